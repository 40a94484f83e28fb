// CP1252 <-> Unicode at the boundaries of the run-time layer.
#pragma once
#include <QFile>
#include <QString>
#include <string>

namespace zui {
QString fromCp(const char *text);
QString fromCp(const std::string &text);
std::string toCp(const QString &text);
// "__X" marks the mnemonic X; Qt wants "&X" and a literal "&" doubled.
QString menuText(const char *cpText);
QString menuText(const QString &text);
// The reverse of menuText, for reading an item's name back as the application wrote it.
QString fromMenuText(const QString &qtText);
// Paths are the file system's bytes, not CP1252: QFile::decodeName / encodeName.
QString fromPath(const char *path);
QString fromPath(const std::string &path);
std::string toPath(const QString &path);
// Opens `file` to read the file at `path` when it is a regular file of at most maxSize bytes
// (any size when negative): a FIFO or a device is refused, not waited on. False when refused or
// not opened.
bool openRegular(QFile &file, const QString &path, long long maxSize);
// A path as CP1252 text to show. Bytes that are no UTF-8 (a name made by another program)
// are shown as they stand rather than as replacement marks.
std::string pathToCp(const std::string &path);
// Copies a CP1252 string into a caller's buffer of `size` bytes, zero-terminated: 0, or
// VAL_TEXT_CUT when only what fits was copied; nothing is written into a buffer of no size.
int copyOut(char *dest, int size, const std::string &src);
}  // namespace zui
