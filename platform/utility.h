// Utility library of the run-time layer: the program's directory, files, delays, the clock and
// the beep. Paths are CP1252 bytes with '/' separators.
#pragma once

// The program's directory (no trailing '/'): $ZEPHIRAK_HOME, else the executable's directory.
int GetProjectDir(char *directory);
int Delay(double seconds);
int CVI_CopyFile(const char *source, const char *target);
int CVI_DeleteFile(const char *path);
// 1 when the file exists (size set), 0 when it does not.
int GetFileInfo(const char *path, long *size);
int GetFileDate(const char *path, int *month, int *day, int *year);
// 0 when the directory exists and became the current one.
int SetDir(const char *directory);
int GetDir(char *directory);
int CVI_GetSystemTime(int *hours, int *minutes, int *seconds);
void CVI_Beep(void);
