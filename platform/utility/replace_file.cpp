// Saving a file whole: written beside it, synced, then renamed over the file its path names.
#include "../utility.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary file is "<file>.XXXXXXXX.tmp~", the X's drawn at random for each save.
const char SUFFIX[] = ".tmp~";
constexpr size_t RANDOM_CHARS = 8;
static_assert(sizeof(ReplaceFile::temporary) >= sizeof(ReplaceFile::target) + 1 + RANDOM_CHARS + sizeof SUFFIX - 1,
              "the temporary name of any target must fit");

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

// Makes the temporary file under a name nobody can foresee, so that nothing another user
// leaves in the folder takes its place or blocks it. The name goes into r->temporary.
int createTemporary(ReplaceFile *r) {
    static const char LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const size_t base = std::strlen(r->target);
    std::memcpy(r->temporary, r->target, base);
    r->temporary[base] = '.';
    std::memcpy(r->temporary + base + 1 + RANDOM_CHARS, SUFFIX, sizeof SUFFIX);
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[RANDOM_CHARS];
        if (getrandom(random, sizeof random, 0) != ssize_t(sizeof random)) return -1;
        for (size_t i = 0; i < RANDOM_CHARS; ++i) r->temporary[base + 1 + i] = LETTERS[random[i] % 62];
        const int fd = open(r->temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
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
    int fd = open(r->target, O_WRONLY | O_CLOEXEC | (exists ? 0 : O_CREAT | O_EXCL), 0666);
    if (fd < 0) return nullptr;
    // Gathered in memory and written over the file only once complete.
    FILE *f = open_memstream(&r->buffer, &r->size);
    if (!f) {
        int e = errno;
        close(fd);
        if (!exists) unlink(r->target);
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

    int fd = createTemporary(r);
    if (fd < 0) {
        if (folderClosed(errno)) return startInPlace(r, exists);
        return nullptr;
    }
    if (exists) {
        // Owner first: a change of owner clears the set-id bits that the mode then restores.
        // Another user's file cannot keep its owner; it keeps its mode all the same.
        if (fchown(fd, st.st_uid, st.st_gid) != 0) errno = 0;
        fchmod(fd, st.st_mode & 07777);
    }
    r->file = fdopen(fd, "wb");
    if (!r->file) {
        int e = errno;
        close(fd);
        unlink(r->temporary);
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
        ok = ok && reserve(r->fd, r->size) && writeAll(r->fd, r->buffer, r->size) &&
             ftruncate(r->fd, off_t(r->size)) == 0 && fsync(r->fd) == 0;
        ok = close(r->fd) == 0 && ok;
        r->fd = -1;
        // A file this save made goes again when its content could not be written.
        if (!ok && r->created) unlink(r->target);
        releaseInPlace(r);
        return ok ? 0 : -1;
    }
    ok = ok && fsync(fileno(r->file)) == 0;
    ok = std::fclose(r->file) == 0 && ok;
    r->file = nullptr;
    if (ok && std::rename(r->temporary, r->target) != 0) ok = false;
    if (!ok) {
        int e = errno;
        unlink(r->temporary);
        errno = e;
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
        if (r->created) unlink(r->target);
        releaseInPlace(r);
    } else {
        unlink(r->temporary);
    }
}
