/*
 * Moves a double array by a number of places with memmove, so the shift also works in place, and
 * sets every vacated place to 0.0.
 */
#include "analysis.h"

#include <cstdlib>
#include <cstring>

int Shift(const double inputArray[], int numberOfElements, int shiftBy, double outputArray[]) {
    if (!inputArray || !outputArray || numberOfElements < 0) return ANALYSIS_ERR_PARAMETER;
    const long n = numberOfElements;
    // The shift is clamped to the length: n = 5 and shiftBy = -7 give k = 5 and kept = 0, so all
    // five places become 0.0.
    const long k = std::labs((long)shiftBy) < n ? std::labs((long)shiftBy) : n;
    const size_t kept = size_t(n - k) * sizeof(double);
    // memmove: the two arrays are often the same one.
    if (shiftBy < 0) {
        if (kept) std::memmove(outputArray, inputArray + k, kept);
        for (long i = n - k; i < n; ++i) outputArray[i] = 0.0;
    } else {
        if (kept) std::memmove(outputArray + k, inputArray, kept);
        for (long i = 0; i < k; ++i) outputArray[i] = 0.0;
    }
    return ANALYSIS_NO_ERROR;
}
