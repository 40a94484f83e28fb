/*
 * Run-time helpers over POSIX and Qt: the program's directory, delays, files opened only when they
 * are regular, whole-file copies, file size and date, the current directory, the clock and the
 * beep. The delay, the clock and the beep go through variables in zplat_test: a scale on every
 * delay, a clock that replaces the system time while its hour is not negative, and a count of
 * beeps. CVI_CopyFile reads its source through OpenRegularStream and writes through
 * BeginReplaceFile and EndReplaceFile, so the target changes only once the whole copy has been
 * written.
 */
#include "../utility.h"

#include <QApplication>
#include <QThread>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zui {
void pumpNonInput(int milliseconds);
}
namespace zplat_test {
extern int g_clockH, g_clockM, g_clockS;
extern double g_delayScale;
extern int g_beeps;
}

int GetProjectDir(char *directory, int size) {
    if (!directory || size < 1) return -1;
    std::string dir;
    if (const char *home = std::getenv("ZEPHIRAK_HOME"); home && *home) {
        dir = home;
    } else {
        char exe[PATH_MAX];
        // readlink writes no terminating zero, so the last '/' is searched only within the n bytes
        // it returned; a failed readlink or a name with no '/' gives ".". For example,
        // "/opt/z/bin/app" gives "/opt/z/bin".
        ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        const char *slash = n > 0 ? static_cast<const char *>(::memrchr(exe, '/', size_t(n))) : nullptr;
        dir = slash ? std::string(exe, size_t(slash - exe)) : std::string(".");
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // Cut, it would name another folder.
    if (dir.size() >= size_t(size)) {
        directory[0] = '\0';
        return -1;
    }
    std::memcpy(directory, dir.c_str(), dir.size() + 1);
    return 0;
}

int Delay(double seconds) {
    // A scale of zero, or a delay of zero or less, returns at once without waiting.
    double s = seconds * zplat_test::g_delayScale;
    if (s <= 0) return 0;
    // The milliseconds are truncated: 0.0015 s waits 1 ms.
    int ms = int(s * 1000.0);
    // With an application the wait goes through zui::pumpNonInput; without one the thread only
    // sleeps.
    if (QApplication::instance()) zui::pumpNonInput(ms);
    else QThread::msleep(ulong(ms));
    return 0;
}

int OpenRegularFile(const char *path, int writable, long long maxSize) {
    // A device is not even opened (opening some of them does something). Without O_NONBLOCK the
    // open would wait for a FIFO's writer; a regular file takes no notice of it. What the path
    // names is checked again once open, in case it changed in between.
    struct stat avant {};
    // A path that stat cannot read is not refused here; the open below then gives its error.
    if (stat(path, &avant) == 0 && !S_ISREG(avant.st_mode)) {
        errno = EINVAL;
        return -1;
    }
    int fd = open(path, (writable ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    int erreur = 0;
    // These checks use the descriptor actually opened. A maxSize of 0 admits only an empty file,
    // and a negative maxSize admits any size.
    if (fstat(fd, &st) != 0) erreur = errno;
    else if (!S_ISREG(st.st_mode)) erreur = EINVAL;
    else if (maxSize >= 0 && st.st_size > maxSize) erreur = EFBIG;
    if (erreur != 0) {
        close(fd);
        errno = erreur;
        return -1;
    }
    return fd;
}

FILE *OpenRegularStream(const char *path, const char *mode, long long maxSize) {
    // Any '+' in the mode opens the file to read and write; every other mode, null included, opens
    // it to read only.
    const bool writable = mode && std::strchr(mode, '+');
    int fd = OpenRegularFile(path, writable, maxSize);
    if (fd < 0) return nullptr;
    FILE *f = fdopen(fd, writable ? "r+b" : "rb");
    // When fdopen fails, the descriptor is closed with errno kept, and null is returned.
    if (!f) {
        int erreur = errno;
        close(fd);
        errno = erreur;
    }
    return f;
}

int CVI_CopyFile(const char *source, const char *target) {
    // -1 when the source cannot be opened, -2 when the target cannot be begun, -3 when reading or
    // writing failed (the target is cancelled), -4 when the save failed at its end.
    FILE *in = OpenRegularStream(source, "rb", -1);
    if (!in) return -1;
    ReplaceFile r;
    FILE *out = BeginReplaceFile(target, &r);
    if (!out) {
        std::fclose(in);
        return -2;
    }
    char block[65536];
    size_t n;
    bool ok = true;
    while (ok && (n = std::fread(block, 1, sizeof block, in)) > 0) ok = std::fwrite(block, 1, n, out) == n;
    // ferror tells a read error from the end of the file; either way the source is closed before
    // the target is finished.
    ok = ok && !std::ferror(in);
    std::fclose(in);
    if (!ok) {
        CancelReplaceFile(&r);
        return -3;
    }
    return EndReplaceFile(&r) == 0 ? 0 : -4;
}

int CVI_DeleteFile(const char *path) { return std::remove(path) == 0 ? 0 : -1; }

int GetFileInfo(const char *path, long *size) {
    struct stat st {};
    // A missing path and a path that names no regular file (a folder, for instance) both give 0,
    // with the size set to 0.
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (size) *size = 0;
        return 0;
    }
    if (size) *size = long(st.st_size);
    return 1;
}

int GetFileDate(const char *path, int *month, int *day, int *year) {
    struct stat st {};
    if (stat(path, &st) != 0) return -1;
    std::tm tm {};
    // The modification time in local time; tm_mon counts from 0 and tm_year from 1900.
    localtime_r(&st.st_mtime, &tm);
    *month = tm.tm_mon + 1;
    *day = tm.tm_mday;
    *year = tm.tm_year + 1900;
    return 0;
}

int SetDir(const char *directory) { return chdir(directory) == 0 ? 0 : -1; }

int GetDir(char *directory, int size) {
    if (!directory || size < 1) return -1;
    // getcwd fails when the directory with its zero does not fit in size bytes; the buffer then
    // holds "".
    if (!getcwd(directory, size_t(size))) {
        directory[0] = '\0';
        return -1;
    }
    return 0;
}

int CVI_GetSystemTime(int *hours, int *minutes, int *seconds) {
    // A test clock set with an hour of zero or more replaces the system time.
    if (zplat_test::g_clockH >= 0) {
        *hours = zplat_test::g_clockH;
        *minutes = zplat_test::g_clockM;
        *seconds = zplat_test::g_clockS;
        return 0;
    }
    std::time_t now = std::time(nullptr);
    std::tm tm {};
    localtime_r(&now, &tm);
    *hours = tm.tm_hour;
    *minutes = tm.tm_min;
    *seconds = tm.tm_sec;
    return 0;
}

void CVI_Beep(void) {
    // Every call is counted, even without an application, when nothing sounds.
    zplat_test::g_beeps++;
    if (QApplication::instance()) QApplication::beep();
}
