// Analysis library of the run-time layer: the one array operation the application uses.
#pragma once

enum { ANALYSIS_NO_ERROR = 0, ANALYSIS_ERR_PARAMETER = -1 };

// outputArray[i] = inputArray[i - shiftBy] for every i where that index lies inside the array;
// the places left free are set to 0.0. A negative shiftBy moves the elements toward index 0.
// input and output may be the same array. Returns 0, or ANALYSIS_ERR_PARAMETER for a null array
// or a negative count.
int Shift(const double inputArray[], int numberOfElements, int shiftBy, double outputArray[]);
