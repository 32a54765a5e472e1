#include "game/plugin/GUID.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QSysInfo>

#include <cstdint>
#include <limits>

namespace {

const QString kZero = QStringLiteral("00000000-0000-0000-0000-000000000000");

bool isAsciiSpace(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Reads a chunk the way strtoul(chunk, 16) does: white space, a sign, "0x", then digits.
uint32_t parseHex(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && isAsciiSpace(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    if (i + 2 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X') &&
        hexValue(s[i + 2]) >= 0)
        i += 2;
    uint32_t value = 0;
    for (; i < s.size(); ++i) {
        const int d = hexValue(s[i]);
        if (d < 0)
            break;
        value = value * 16u + static_cast<uint32_t>(d);
    }
    return negative ? static_cast<uint32_t>(0u - value) : value;
}

QString formatChunk(const QString& chunk, int width) {
    QString hex = QString::number(parseHex(chunk), 16).left(width);
    return hex.rightJustified(width, u'0');
}

QString asciiLower(QString s) {
    for (QChar& c : s)
        if (c.unicode() >= u'A' && c.unicode() <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return s;
}

QString asciiUpper(QString s) {
    for (QChar& c : s)
        if (c.unicode() >= u'a' && c.unicode() <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return s;
}

} // namespace

GUID::GUID(const QString& text)
    : m_GUID(normalise(text)) {}

QString GUID::normalise(const QString& text) {
    const QString p1 = asciiLower(text.mid(0, 8));
    const QString p2 = asciiLower(text.mid(9, 4));
    const QString p3 = asciiLower(text.mid(14, 4));
    const QString p4 = asciiLower(text.mid(19, 4));
    const QString p5 = asciiLower(text.mid(24, 12));
    const QString joined = formatChunk(p1, 8) + u'-' + formatChunk(p2, 4) + u'-' +
                           formatChunk(p3, 4) + u'-' + formatChunk(p4, 4) + u'-' +
                           formatChunk(p5.left(8), 8) + formatChunk(p5.mid(8), 4);
    return asciiUpper(joined);
}

QString GUID::create() {
    static double counter = 0;
    const double random =
        QRandomGenerator::global()->generateDouble() * std::numeric_limits<double>::max();
    const QString source = QString::number(QDateTime::currentMSecsSinceEpoch()) +
                           QSysInfo::buildAbi() + QString::number(random, 'g', 17) +
                           QString::number(counter, 'g', 17);
    counter += 1;
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(source.toUtf8(), QCryptographicHash::Sha1).toHex().toUpper());
    return digest.mid(0, 8) + u'-' + digest.mid(8, 4) + u'-' + digest.mid(12, 4) + u'-' +
           digest.mid(16, 4) + u'-' + digest.mid(20, 12);
}

bool GUID::IsValid() const {
    return m_GUID.size() == 36 && m_GUID != kZero;
}

const GUID& GUID::ERROR() {
    static const GUID value;
    return value;
}

const CLSID& CLSID::ERROR() {
    static const CLSID value;
    return value;
}

const PLUID& PLUID::ERROR() {
    static const PLUID value;
    return value;
}
