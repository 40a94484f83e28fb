/*
 * String helpers over CP1252 bytes: search, comparison, upper-casing, length and a bounded copy.
 * Case-blind search and comparison both go through the same fold, which maps lower-case letters to
 * upper case.
 */
#include "../formatio.h"

#include <algorithm>
#include <cstring>

namespace {
// Case folding over CP1252: ASCII letters and the accented Latin-1 letters.
unsigned char fold(unsigned char c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    // Bytes 0xE0 to 0xFE, except the division sign 0xF7, map 32 lower, to 0xC0 to 0xDE; 0xFF is
    // left unchanged.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    return c;
}
}  // namespace

int FindPattern(const char *buffer, int start, int count, const char *pattern, int caseSensitive,
                int fromRight) {
    if (!buffer || !pattern || start < 0) return -1;
    int len = int(std::strlen(buffer));
    if (start > len) return -1;
    // The end is kept inside the text: start 2 and count 10 on a 6-byte buffer search bytes 2 to
    // 5.
    int end = count < 0 ? len : std::min(len, start + count);
    int plen = int(std::strlen(pattern));
    // An empty pattern never matches.
    if (plen == 0 || end - start < plen) return -1;
    auto matchAt = [&](int i) {
        for (int k = 0; k < plen; ++k) {
            unsigned char a = static_cast<unsigned char>(buffer[i + k]);
            unsigned char b = static_cast<unsigned char>(pattern[k]);
            if (caseSensitive ? a != b : fold(a) != fold(b)) return false;
        }
        return true;
    };
    if (fromRight) {
        for (int i = end - plen; i >= start; --i)
            if (matchAt(i)) return i;
    } else {
        for (int i = start; i <= end - plen; ++i)
            if (matchAt(i)) return i;
    }
    return -1;
}

int CompareStrings(const char *a, int aStart, const char *b, int bStart, int caseSensitive) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(a) + aStart;
    const unsigned char *q = reinterpret_cast<const unsigned char *>(b) + bStart;
    for (;; ++p, ++q) {
        unsigned char x = caseSensitive ? *p : fold(*p);
        unsigned char y = caseSensitive ? *q : fold(*q);
        if (x != y) return x < y ? -1 : 1;
        // Equal bytes down to both zero bytes mean equal strings; a shorter string compares below
        // a longer one that starts the same.
        if (!x) return 0;
    }
}

void StringUpperCase(char *text) {
    for (; text && *text; ++text) *text = char(fold(static_cast<unsigned char>(*text)));
}

int StringLength(const char *text) { return text ? int(std::strlen(text)) : 0; }

int CopyString(char *dest, int destIndex, const char *src, int srcIndex, int count, int destSize) {
    if (!dest || destIndex < 0 || destIndex >= destSize) return -1;
    int len = int(std::strlen(src));
    if (srcIndex > len) srcIndex = len;
    int n = count < 0 ? len - srcIndex : std::min(count, len - srcIndex);
    // One byte is kept for the zero: destSize 8 and destIndex 5 give room 2, so a 4-byte text is
    // cut to 2 bytes and -1 is returned.
    const int room = destSize - 1 - destIndex;
    const bool cut = n > room;
    if (cut) n = room;
    std::memmove(dest + destIndex, src + srcIndex, size_t(n));
    dest[destIndex + n] = '\0';
    return cut ? -1 : 0;
}
