#include "cp1252.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <cstring>

namespace zui {

QString fromCp(const char *text) {
    if (!text) return QString();
    QStringDecoder dec("windows-1252");
    return dec.decode(QByteArrayView(text, qsizetype(std::strlen(text))));
}

QString fromCp(const std::string &text) {
    QStringDecoder dec("windows-1252");
    return dec.decode(QByteArrayView(text.data(), qsizetype(text.size())));
}

std::string toCp(const QString &text) {
    QStringEncoder enc("windows-1252", QStringEncoder::Flag::Default);
    QByteArray bytes = enc.encode(text);
    return std::string(bytes.constData(), size_t(bytes.size()));
}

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

void copyOut(char *dest, const std::string &src, size_t size) {
    if (!dest) return;
    size_t n = src.size();
    if (size > 0 && n >= size) n = size - 1;
    std::memcpy(dest, src.data(), n);
    dest[n] = '\0';
}

}  // namespace zui
