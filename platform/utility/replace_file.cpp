// Saving a file whole: written beside it, synced, then renamed over the file its path names.
#include "../utility.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "../testing.h"

namespace {

// The temporary file is "<file>.XXXXXXXX.tmp~", the X's drawn at random for each save.
const char SUFFIX[] = ".tmp~";
constexpr size_t RANDOM_CHARS = 8;
static_assert(sizeof(ReplaceFile::temporary) >= sizeof(ReplaceFile::target) + 1 + RANDOM_CHARS + sizeof SUFFIX - 1,
              "the temporary name of any target must fit");

// ---- the files in flight, removed when a signal ends the program --------------------------

// What a signal handler removes: names in fixed buffers, each marked only while its file exists
// and is not yet the saved file. Saves run on one thread, the handler on any.
constexpr int IN_FLIGHT = 8;
struct InFlight {
    std::atomic<int> used{0};
    char name[sizeof(ReplaceFile::temporary)];
};
InFlight inFlight[IN_FLIGHT];
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads the marks");
// A save is making, renaming or removing a file in flight (a handler waits for it); a signal is
// ending the program (no save makes a file then).
std::atomic<int> changing{0}, ending{0};
const int ENDING_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT};

void removeInFlight(int signal) {
    ending = 1;
    while (changing) sched_yield();
    for (InFlight &f : inFlight)
        if (f.used) unlink(f.name);
    // Then the end that the signal would have made.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(signal, &byDefault, nullptr);
    raise(signal);
}

// A disposition someone else chose (ignored under nohup, or caught) is left alone.
void catchEndingSignals() {
    static bool caught = false;
    if (caught) return;
    caught = true;
    for (int s : ENDING_SIGNALS) {
        struct sigaction current {};
        if (sigaction(s, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
        struct sigaction action {};
        action.sa_handler = removeInFlight;
        sigemptyset(&action.sa_mask);
        for (int t : ENDING_SIGNALS) sigaddset(&action.sa_mask, t);
        sigaction(s, &action, nullptr);
    }
}

// While it lives, this thread takes none of the ending signals and a handler on another thread
// waits: a file in flight and its mark change together.
class Changing {
public:
    Changing() {
        sigset_t signals;
        sigemptyset(&signals);
        for (int s : ENDING_SIGNALS) sigaddset(&signals, s);
        pthread_sigmask(SIG_BLOCK, &signals, &was_);
        changing = 1;
    }
    ~Changing() {
        changing = 0;
        pthread_sigmask(SIG_SETMASK, &was_, nullptr);
    }
    Changing(const Changing &) = delete;
    Changing &operator=(const Changing &) = delete;
    bool programEnding() const { return ending != 0; }

private:
    sigset_t was_;
};

// Inside a Changing. -1 when every place is taken: that file is then not removed by a signal.
int mark(const char *name) {
    for (int i = 0; i < IN_FLIGHT; ++i) {
        if (inFlight[i].used) continue;
        // The names come from ReplaceFile's own buffers, which are no longer than this one.
        const size_t n = std::min(std::strlen(name), sizeof inFlight[i].name - 1);
        std::memcpy(inFlight[i].name, name, n);
        inFlight[i].name[n] = '\0';
        inFlight[i].used = 1;
        return i;
    }
    return -1;
}

void unmark(ReplaceFile *r) {
    if (r->slot >= 0) inFlight[r->slot].used = 0;
    r->slot = -1;
}

// Removes a file in flight (errno kept).
void removeFile(ReplaceFile *r, const char *name) {
    const int e = errno;
    Changing c;
    unlink(name);
    unmark(r);
    errno = e;
}

// fchmod, refused as some file systems do (FUSE shares, phones) where a test asks for it. A
// refused change of mode never fails a save: the file keeps the mode the file system gives.
int setMode(int fd, mode_t mode) {
    if (zplat_test::modeChangesRefused()) {
        errno = EPERM;
        return -1;
    }
    return fchmod(fd, mode);
}

// Whether a file of ours may be given this group: root, or a member of it.
bool mayTakeGroup(gid_t group) {
    if (geteuid() == 0 || getegid() == group) return true;
    const int n = getgroups(0, nullptr);
    if (n <= 0) return false;
    std::vector<gid_t> groups(static_cast<size_t>(n));
    const int got = getgroups(n, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

// ---- the file and its temporary --------------------------------------------------------------

std::string folderOf(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

// The kernel's rule for links in shared folders, kept here because the links are followed here
// and not by the kernel (which may not apply it at all): in a sticky folder that every user may
// write, only a link of this user or of the folder's owner is followed.
bool mayFollow(const std::string &path, const struct stat &link) {
    if (link.st_uid == geteuid()) return true;
    struct stat folder {};
    if (stat(folderOf(path).c_str(), &folder) != 0) return false;
    const mode_t shared = S_ISVTX | S_IWOTH;
    return (folder.st_mode & shared) != shared || link.st_uid == folder.st_uid;
}

// The path with its symbolic links followed to the file they name, which need not exist yet
// (a link may point at a file still to be made). false with errno set on a loop, a link that
// cannot be read, or another user's link in a shared folder (EACCES).
bool followLinks(const char *path, std::string *out) {
    std::string p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *out = p;
            return true;
        }
        if (!mayFollow(p, st)) {
            errno = EACCES;
            return false;
        }
        char target[PATH_MAX];
        ssize_t n = readlink(p.c_str(), target, sizeof target - 1);
        if (n < 0) return false;
        target[n] = '\0';
        if (target[0] == '/') {
            p = target;
        } else {
            size_t slash = p.rfind('/');
            p = slash == std::string::npos ? std::string(target) : p.substr(0, slash + 1) + target;
        }
    }
    errno = ELOOP;
    return false;
}

// The random part of a temporary name (tests may queue what it is).
bool draw(char *part) {
    static const char LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    if (zplat_test::takeTemporaryName(part)) return true;
    unsigned char random[RANDOM_CHARS];
    if (getrandom(random, sizeof random, 0) != ssize_t(sizeof random)) return false;
    for (size_t i = 0; i < RANDOM_CHARS; ++i) part[i] = LETTERS[random[i] % 62];
    return true;
}

// Makes the temporary file under a name nobody can foresee, so that nothing another user
// leaves in the folder takes its place or blocks it: a name already taken, by a file or a link,
// is drawn again. The name goes into r->temporary. It is made with `mode` through the kernel, so
// that the umask and the folder's default ACL apply as to any new file; what it got goes into
// r->given, and it is then its owner's alone until it is the saved file.
int createTemporary(ReplaceFile *r, mode_t mode) {
    const size_t base = std::strlen(r->target);
    std::memcpy(r->temporary, r->target, base);
    r->temporary[base] = '.';
    std::memcpy(r->temporary + base + 1 + RANDOM_CHARS, SUFFIX, sizeof SUFFIX);
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (!draw(r->temporary + base + 1)) return -1;
        Changing c;
        if (c.programEnding()) {
            errno = EINTR;
            return -1;
        }
        const int fd = open(r->temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        r->slot = mark(r->temporary);
        struct stat st {};
        r->given = fstat(fd, &st) == 0 ? st.st_mode & 07777 : mode & 0600;
        setMode(fd, 0600);
        return fd;
    }
    return -1;
}

// The saved file's owner, group and mode, given once it has taken the file's place, so that its
// content was nobody else's before. The user's own file keeps its mode and its group; another
// user's keeps both where its owner can be kept (root), else it is the user's and at most as
// open as the old file and a new file there both are. A group that cannot be kept gets no
// rights. Owner first: a change of owner clears the set-id bits that the mode then restores.
void takeFinalMode(const ReplaceFile *r, int fd) {
    mode_t mode = r->mode;
    bool ownerKept = false;
    if (r->owner != unsigned(-1)) {
        ownerKept = fchown(fd, r->owner, r->group) == 0;
        if (!ownerKept) mode = r->given;
    }
    if (!ownerKept && r->group != unsigned(-1)) {
        struct stat st {};
        const bool same = fstat(fd, &st) == 0 && st.st_gid == gid_t(r->group);
        if (!same && fchown(fd, gid_t(-1), r->group) != 0) mode &= ~mode_t(070);
    }
    setMode(fd, mode);
}

bool writeAll(int fd, const char *data, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

// The folder's entry for the file reaches the disk too, so that the rename survives a power cut.
void syncFolder(const char *target) {
    int fd = open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// The folder takes no new file, or the temporary file's name is too long for it.
bool folderClosed(int error) { return error == EACCES || error == EPERM || error == ENAMETOOLONG; }

FILE *startInPlace(ReplaceFile *r, bool exists) {
    int fd;
    {
        Changing c;
        if (c.programEnding()) {
            errno = EINTR;
            return nullptr;
        }
        fd = open(r->target, O_WRONLY | O_CLOEXEC | (exists ? 0 : O_CREAT | O_EXCL), 0666);
        // A file made here is in flight until its content is in.
        if (fd >= 0 && !exists) r->slot = mark(r->target);
    }
    if (fd < 0) return nullptr;
    // Gathered in memory and written over the file only once complete.
    FILE *f = open_memstream(&r->buffer, &r->size);
    if (!f) {
        int e = errno;
        close(fd);
        if (!exists) removeFile(r, r->target);
        errno = e;
        return nullptr;
    }
    r->inPlace = 1;
    r->fd = fd;
    r->created = exists ? 0 : 1;
    r->file = f;
    return f;
}

// The file takes room for the whole of its new content before any of it is written, so that a
// disk that is full (or a size it may not pass) leaves the old content as it was. What a failed
// reservation may have added past the old content is taken off again.
bool reserve(int fd, size_t size) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return false;
    if (off_t(size) <= st.st_size) return true;
    const int e = posix_fallocate(fd, 0, off_t(size));
    if (e == 0) return true;
    const int ignored = ftruncate(fd, st.st_size);
    (void)ignored;
    errno = e;
    return false;
}

void releaseInPlace(ReplaceFile *r) {
    std::free(r->buffer);
    r->buffer = nullptr;
    r->size = 0;
    if (r->fd >= 0) close(r->fd);
    r->fd = -1;
}

}  // namespace

FILE *BeginReplaceFile(const char *path, ReplaceFile *r) {
    std::memset(r, 0, sizeof *r);
    r->fd = -1;
    r->slot = -1;
    r->owner = r->group = unsigned(-1);
    catchEndingSignals();
    std::string resolved;
    if (!path || !*path) {
        errno = ENOENT;
        return nullptr;
    }
    if (!followLinks(path, &resolved)) return nullptr;
    if (resolved.size() >= sizeof r->target) {
        errno = ENAMETOOLONG;
        return nullptr;
    }
    std::memcpy(r->target, resolved.c_str(), resolved.size() + 1);

    struct stat st {};
    const bool exists = stat(r->target, &st) == 0;
    if (exists) {
        if (!S_ISREG(st.st_mode)) {
            errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
            return nullptr;
        }
        // A file the user may not write is not replaced behind his back.
        if (access(r->target, W_OK) != 0) return nullptr;
    } else if (errno != ENOENT) {
        return nullptr;
    }

    // Made as the file will be: its old mode, or a new file's, and no rights for a group it
    // cannot keep.
    mode_t made = 0666;
    if (exists) {
        made = st.st_mode & 0777;
        if (!mayTakeGroup(st.st_gid)) made &= ~mode_t(070);
    }
    int fd = createTemporary(r, made);
    if (fd < 0) {
        if (folderClosed(errno)) return startInPlace(r, exists);
        return nullptr;
    }
    if (exists) {
        r->mode = st.st_mode & 07777;
        if (st.st_uid != geteuid()) r->owner = st.st_uid;
        r->group = st.st_gid;
    } else {
        r->mode = r->given;
    }
    r->file = fdopen(fd, "wb");
    if (!r->file) {
        int e = errno;
        close(fd);
        removeFile(r, r->temporary);
        errno = e;
        return nullptr;
    }
    return r->file;
}

int EndReplaceFile(ReplaceFile *r) {
    if (!r->file) return -1;
    bool ok = std::fflush(r->file) == 0 && !std::ferror(r->file);
    if (r->inPlace) {
        ok = std::fclose(r->file) == 0 && ok;
        r->file = nullptr;
        {
            // An ending signal waits for the whole content: the file is the old one or the new.
            Changing c;
            ok = ok && !c.programEnding() && reserve(r->fd, r->size) && writeAll(r->fd, r->buffer, r->size) &&
                 ftruncate(r->fd, off_t(r->size)) == 0 && fsync(r->fd) == 0;
            if (ok) unmark(r);
        }
        ok = close(r->fd) == 0 && ok;
        r->fd = -1;
        // A file this save made goes again when its content could not be written.
        if (!ok && r->created) removeFile(r, r->target);
        releaseInPlace(r);
        return ok ? 0 : -1;
    }
    // The descriptor outlives the stream: the mode is given after the rename.
    int fd = -1;
    ok = ok && fsync(fileno(r->file)) == 0 && (fd = fcntl(fileno(r->file), F_DUPFD_CLOEXEC, 0)) >= 0;
    ok = std::fclose(r->file) == 0 && ok;
    r->file = nullptr;
    if (ok) {
        Changing c;
        zplat_test::renameProbe(r->temporary);
        ok = !c.programEnding() && std::rename(r->temporary, r->target) == 0;
        if (ok) {
            unmark(r);
            takeFinalMode(r, fd);
        }
    }
    if (fd >= 0) close(fd);
    if (!ok) {
        removeFile(r, r->temporary);
        return -1;
    }
    syncFolder(r->target);
    return 0;
}

void CancelReplaceFile(ReplaceFile *r) {
    if (!r->file) return;
    std::fclose(r->file);
    r->file = nullptr;
    if (r->inPlace) {
        if (r->created) removeFile(r, r->target);
        releaseInPlace(r);
    } else {
        removeFile(r, r->temporary);
    }
}
