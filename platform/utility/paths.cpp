// Paths shown as text, and text typed as a path.
#include "../utility.h"

#include <cstring>
#include <string>

#include "../ui/cp1252.h"

namespace {

// When from fits with its zero, it is copied whole and 0 returned; otherwise cut keeps its first
// size-1 bytes and not cut gives "", both -1. For example, "abc" into 3 bytes gives "ab".
int copier(const std::string &from, char *to, int size, bool cut) {
    // A null buffer or a size of zero or less is left untouched.
    if (!to || size <= 0) return -1;
    if (from.size() < size_t(size)) {
        std::memcpy(to, from.c_str(), from.size() + 1);
        return 0;
    }
    if (cut) {
        std::memcpy(to, from.data(), size_t(size) - 1);
        to[size - 1] = '\0';
    } else {
        to[0] = '\0';
    }
    return -1;
}

}  // namespace

int PathToText(const char *path, char *text, int size) {
    return copier(zui::pathToCp(path ? path : ""), text, size, true);
}

int TextToPath(const char *text, char *path, int size) {
    return copier(zui::toPath(zui::fromCp(text ? text : "")), path, size, false);
}
