/*
 * Converts text between CP1252 bytes and Qt's UTF-16, turns menu mnemonics between the
 * application's "__X" form and Qt's "&X" form, and wraps path encoding, opening regular files and
 * copying into caller buffers. decode and toCp share one pair of lookup tables, built on first
 * use, so the thousands of conversions in a run never touch the codec again.
 */
#include "cp1252.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <cstring>
#include <unistd.h>

#include "../userint.h"
#include "../utility.h"

namespace zui {

namespace {

// One decoding of the 256 bytes, done once: the list and the workbook convert thousands of rows.
struct Cp1252Tables {
    // One UTF-16 unit per byte, indexed by the byte's unsigned value; a byte the decoder yields
    // nothing for maps to its own value.
    char16_t toUnicode[256];
    QHash<char16_t, char> fromUnicode;
    Cp1252Tables() {
        QStringDecoder dec("windows-1252");
        for (int b = 0; b < 256; ++b) {
            char byte = char(b);
            QString u = dec.decode(QByteArrayView(&byte, 1));
            toUnicode[b] = u.isEmpty() ? char16_t(b) : char16_t(u.at(0).unicode());
            // Only bytes 0x80 and above enter the reverse map, because toCp writes ASCII directly
            // without a lookup.
            if (b >= 0x80) fromUnicode.insert(toUnicode[b], byte);
        }
    }
};

const Cp1252Tables &tables() {
    // A function-local static, so the tables are built on the first call and C++ makes that
    // initialisation happen once even across threads.
    static const Cp1252Tables t;
    return t;
}

QString decode(const char *text, size_t n) {
    const Cp1252Tables &t = tables();
    QString out(qsizetype(n), Qt::Uninitialized);
    QChar *d = out.data();
    // The cast to unsigned char makes bytes above 0x7F index 128 to 255 instead of a negative
    // slot.
    for (size_t i = 0; i < n; ++i) d[i] = QChar(t.toUnicode[static_cast<unsigned char>(text[i])]);
    return out;
}

}  // namespace

QString fromCp(const char *text) {
    // A null pointer gives an empty QString rather than reaching strlen.
    if (!text) return QString();
    return decode(text, std::strlen(text));
}

QString fromCp(const std::string &text) { return decode(text.data(), text.size()); }

std::string toCp(const QString &text) {
    const Cp1252Tables &t = tables();
    std::string out;
    out.reserve(size_t(text.size()));
    for (QChar c : text) {
        char16_t u = c.unicode();
        if (u < 0x80) {
            out.push_back(char(u));
        } else if (u < 0x100 && (u >= 0xA0)) {
            out.push_back(char(u));  // Latin-1 range above 0x9F is the same in CP1252
        } else {
            // U+0080 to U+009F and anything above U+00FF go through the reverse map; a character
            // with no CP1252 byte, such as U+4E2D, becomes '?'.
            auto it = t.fromUnicode.find(u);
            out.push_back(it == t.fromUnicode.end() ? '?' : *it);
        }
    }
    return out;
}

// Every '&' is doubled and each "__" pair becomes one '&'; a lone '_' is kept. Example: "Save __As
// & Exit" becomes "Save &As && Exit".
QString menuText(const QString &t) {
    QString out;
    out.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == '&') {
            out += "&&";
        } else if (t[i] == '_' && i + 1 < t.size() && t[i + 1] == '_') {
            out += '&';
            ++i;
        } else {
            out += t[i];
        }
    }
    return out;
}

QString menuText(const char *cpText) { return menuText(fromCp(cpText)); }

// "&&" gives '&' and a single '&' gives "__". Example: "&Open && Close" becomes "__Open & Close",
// which menuText turns back into the same Qt text.
QString fromMenuText(const QString &t) {
    QString out;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == '&' && i + 1 < t.size() && t[i + 1] == '&') {
            out += '&';
            ++i;
        } else if (t[i] == '&') {
            out += "__";
        } else {
            out += t[i];
        }
    }
    return out;
}

QString fromPath(const char *path) { return path ? QFile::decodeName(QByteArray(path)) : QString(); }

QString fromPath(const std::string &path) {
    return QFile::decodeName(QByteArray(path.data(), qsizetype(path.size())));
}

std::string toPath(const QString &path) { return QFile::encodeName(path).toStdString(); }

bool openRegular(QFile &file, const QString &path, long long maxSize) {
    // A negative descriptor means refused or not opened.
    const int fd = OpenRegularFile(QFile::encodeName(path).constData(), 0, maxSize);
    if (fd < 0) return false;
    // On success the QFile owns the descriptor and closes it; when open fails the descriptor is
    // closed here so it does not leak.
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return true;
    ::close(fd);
    return false;
}

std::string pathToCp(const std::string &path) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(QByteArrayView(path.data(), qsizetype(path.size())));
    // Bytes that are not valid UTF-8 are returned untouched rather than converted.
    return utf8.hasError() ? path : toCp(text);
}

// Example: size 4 and "abcd" gives "abc", a zero and VAL_TEXT_CUT; size 4 and "abc" copies all
// three plus the zero and returns 0. A null dest or a size below 1 writes nothing.
int copyOut(char *dest, int size, const std::string &src) {
    if (!dest || size < 1) return VAL_TEXT_CUT;
    const bool cut = src.size() >= size_t(size);
    const size_t n = cut ? size_t(size) - 1 : src.size();
    std::memcpy(dest, src.data(), n);
    dest[n] = '\0';
    return cut ? VAL_TEXT_CUT : 0;
}

}  // namespace zui
