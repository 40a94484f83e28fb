// String helpers of the formatting library that the application uses; CP1252 bytes.
#pragma once

#include <cstddef>

// Position of `pattern` in buffer[start .. start+count) (count -1: to the end), or -1.
// caseSensitive 0 compares letters regardless of case; fromRight 1 finds the last match.
int FindPattern(const char *buffer, int start, int count, const char *pattern, int caseSensitive,
                int fromRight);
// Compares a from aStart with b from bStart over b's length (length 0: the whole strings);
// 0 when equal, <0 or >0 otherwise.
int CompareStrings(const char *a, int aStart, const char *b, int bStart, int caseSensitive);
void StringUpperCase(char *text);
int StringLength(const char *text);
// Copies count bytes (-1: to the end) of src from srcIndex to dest at destIndex, zero-terminated,
// within dest's destSize bytes (or the array's size). src and dest may overlap. 0, or -1 when
// the text was cut to fit (or destIndex lies past the buffer: nothing is written).
int CopyString(char *dest, int destIndex, const char *src, int srcIndex, int count, int destSize);
template <std::size_t N>
int CopyString(char (&dest)[N], int destIndex, const char *src, int srcIndex, int count) {
    return CopyString(dest, destIndex, src, srcIndex, count, int(N));
}
