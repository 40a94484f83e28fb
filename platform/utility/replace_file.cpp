// Saving a file whole: written beside it, synced, then renamed over the file its path names.
#include "../utility.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char SUFFIXE[] = ".tmp~";

// The path with its symbolic links followed to the file they name, which need not exist yet
// (a link may point at a file still to be made). false with errno set on a loop or a link
// that cannot be read.
bool suivre_liens(const char *path, std::string *out) {
    std::string p = path;
    for (int sauts = 0; sauts < 40; ++sauts) {
        struct stat st {};
        if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *out = p;
            return true;
        }
        char lien[PATH_MAX];
        ssize_t n = readlink(p.c_str(), lien, sizeof lien - 1);
        if (n < 0) return false;
        lien[n] = '\0';
        if (lien[0] == '/') {
            p = lien;
        } else {
            size_t barre = p.rfind('/');
            p = barre == std::string::npos ? std::string(lien) : p.substr(0, barre + 1) + lien;
        }
    }
    errno = ELOOP;
    return false;
}

bool ecrire_tout(int fd, const char *data, size_t size) {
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
void synchroniser_dossier(const char *target) {
    std::string dossier = target;
    size_t barre = dossier.rfind('/');
    dossier = barre == std::string::npos ? "." : (barre == 0 ? "/" : dossier.substr(0, barre));
    int fd = open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// The folder takes no new file, or the temporary file's name is too long for it.
bool dossier_ferme(int erreur) { return erreur == EACCES || erreur == EPERM || erreur == ENAMETOOLONG; }

FILE *en_place(ReplaceFile *r, bool existe) {
    int fd = open(r->target, O_WRONLY | O_CLOEXEC | (existe ? 0 : O_CREAT | O_EXCL), 0666);
    if (fd < 0) return nullptr;
    // Gathered in memory and written over the file only once complete.
    FILE *f = open_memstream(&r->buffer, &r->size);
    if (!f) {
        int e = errno;
        close(fd);
        if (!existe) unlink(r->target);
        errno = e;
        return nullptr;
    }
    r->inPlace = 1;
    r->fd = fd;
    r->created = existe ? 0 : 1;
    r->file = f;
    return f;
}

// The file takes room for the whole of its new content before any of it is written, so that a
// disk that is full (or a size it may not pass) leaves the old content as it was. What a failed
// reservation may have added past the old content is taken off again.
bool reserver(int fd, size_t size) {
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

void liberer_en_place(ReplaceFile *r) {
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
    std::string cible;
    if (!path || !*path) {
        errno = ENOENT;
        return nullptr;
    }
    if (!suivre_liens(path, &cible)) return nullptr;
    if (cible.size() + sizeof SUFFIXE > sizeof r->temporary) {
        errno = ENAMETOOLONG;
        return nullptr;
    }
    std::memcpy(r->target, cible.c_str(), cible.size() + 1);
    std::memcpy(r->temporary, cible.c_str(), cible.size());
    std::memcpy(r->temporary + cible.size(), SUFFIXE, sizeof SUFFIXE);

    struct stat st {};
    const bool existe = stat(r->target, &st) == 0;
    if (existe) {
        if (!S_ISREG(st.st_mode)) {
            errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
            return nullptr;
        }
        // A file the user may not write is not replaced behind his back.
        if (access(r->target, W_OK) != 0) return nullptr;
    } else if (errno != ENOENT) {
        return nullptr;
    }

    // What a killed save left behind goes first.
    unlink(r->temporary);
    int fd = open(r->temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (dossier_ferme(errno)) return en_place(r, existe);
        return nullptr;
    }
    if (existe) {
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
        ok = ok && reserver(r->fd, r->size) && ecrire_tout(r->fd, r->buffer, r->size) &&
             ftruncate(r->fd, off_t(r->size)) == 0 && fsync(r->fd) == 0;
        ok = close(r->fd) == 0 && ok;
        r->fd = -1;
        // A file this save made goes again when its content could not be written.
        if (!ok && r->created) unlink(r->target);
        liberer_en_place(r);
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
    synchroniser_dossier(r->target);
    return 0;
}

void CancelReplaceFile(ReplaceFile *r) {
    if (!r->file) return;
    std::fclose(r->file);
    r->file = nullptr;
    if (r->inPlace) {
        if (r->created) unlink(r->target);
        liberer_en_place(r);
    } else {
        unlink(r->temporary);
    }
}
