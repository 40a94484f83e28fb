// Utility library of the run-time layer: the program's directory, files, delays, the clock and
// the beep.
// Paths are the file system's own bytes (UTF-8 here), with '/' separators, never CP1252 text: a
// path goes from the file dialog to fopen unchanged. Only what a path shows on screen is text.
#pragma once

#include <cstddef>
#include <cstdio>

// The size of a buffer that holds any path the system takes, its terminating zero included.
#define MAX_PATHNAME_LEN 4096

// The program's directory (no trailing '/'): $ZEPHIRAK_HOME, else the executable's directory,
// into a buffer of `size` bytes or an array; a directory that does not fit gives "" and -1.
int GetProjectDir(char *directory, int size);
template <std::size_t N>
int GetProjectDir(char (&directory)[N]) {
    return GetProjectDir(directory, int(N));
}
int Delay(double seconds);
int CVI_CopyFile(const char *source, const char *target);
int CVI_DeleteFile(const char *path);
// 1 when the file exists (size set), 0 when it does not.
int GetFileInfo(const char *path, long *size);
int GetFileDate(const char *path, int *month, int *day, int *year);
// 0 when the directory exists and became the current one.
int SetDir(const char *directory);
// The current directory, as GetProjectDir gives its directory.
int GetDir(char *directory, int size);
template <std::size_t N>
int GetDir(char (&directory)[N]) {
    return GetDir(directory, int(N));
}
int CVI_GetSystemTime(int *hours, int *minutes, int *seconds);
void CVI_Beep(void);

// Opens a file by name to read only when it is a regular file of at most maxSize bytes (any size
// when maxSize is negative): a FIFO, a device or a folder is refused at once, never waited on or
// read without end. writable 1 opens it to read and write. The descriptor, or -1 with errno set
// (EINVAL for what is no regular file, EFBIG for a file past maxSize).
int OpenRegularFile(const char *path, int writable, long long maxSize);
// The same as a stream: "rb", or "r+b" to read and write.
FILE *OpenRegularStream(const char *path, const char *mode, long long maxSize);

// A path as CP1252 text to show (the title, a menu, a text field); what CP1252 cannot show
// becomes '?', and a name that is no UTF-8 is shown byte for byte. 0, or -1 when the text was
// cut to size bytes.
int PathToText(const char *path, char *text, int size);
// Text typed by the user (CP1252) as a path. 0, or -1 when the path does not fit size bytes
// (path is then "").
int TextToPath(const char *text, char *path, int size);

// Saving a file whole. The new content goes to a temporary file beside the file the path names,
// "<file>.XXXXXXXX.tmp~" with a new random part each time (symbolic links followed, so a link
// keeps pointing at its file), readable by its owner only, reaches the disk, and only then takes
// the file's place. A new file then gets what any new file gets in its folder (the kernel applies
// the umask or the folder's default ACL); the user's own file keeps its mode and its group; another
// user's file keeps its owner and mode where the owner can be kept (root), else it becomes the
// user's, in its group where the user may keep it, and at most as open as the old file and a new
// file there both are. A group that cannot be kept gets no rights. A file system that refuses a
// change of mode leaves the mode it gives. In a sticky folder that every user may write, a link
// is followed only when it belongs to the user or to the folder's owner, as the kernel does;
// another's is refused (EACCES). What is already in the folder, a temporary file a killed save
// left included, is left as it is. When the folder takes no new file but the file itself can be
// written (a read-only folder), the content is written over the file in place, all at once, once
// complete and once the file has taken room for all of it. A file that exists but cannot be
// written is refused. SIGTERM, SIGHUP and SIGINT (unless ignored or caught elsewhere) remove the
// temporary files in flight, and a file this save made in place, before they end the program.
typedef struct {
    FILE *file;  // where the new content is written
    int inPlace;
    int fd;      // in place: the file itself
    int created; // in place: the file did not exist before
    char *buffer;
    size_t size;
    unsigned mode;          // the file's mode once complete
    unsigned given;         // the mode the temporary file was made with
    unsigned owner, group;  // the old file's owner and group to keep, (unsigned)-1 for none
    int slot;               // its place among the files a fatal signal removes, -1 for none
    char target[MAX_PATHNAME_LEN];
    char temporary[MAX_PATHNAME_LEN + 16];
} ReplaceFile;
// The stream for the new content; null (errno set) when the file cannot be written at all.
FILE *BeginReplaceFile(const char *path, ReplaceFile *r);
// 0 when the new content is on disk under the path. -1 when it could not be written: the old
// file is as it was and no temporary file is left.
int EndReplaceFile(ReplaceFile *r);
// Gives up the new content: the old file stays as it was.
void CancelReplaceFile(ReplaceFile *r);
