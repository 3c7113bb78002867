/*
 * Makes names that fit the file system, and small values such as time stamps, hashes and cache
 * breakers. MakeFileName settles which characters stay and FitFileName how many bytes; fitting
 * belongs after cleaning, since a "." grows there from one byte to three in UTF-8. The helpers
 * share no changing state.
 */
#include "web/text_misc.h"

#include <QFile>
#include <QStringList>

#include "web/text_decode.h"

#include <cstdio>

namespace kestrel {

void MakeFileName(QString &name, unsigned number, bool fallback)
{
    // Decoded first, because "&lt;" or "&quot;" yields characters that the removal below must
    // still catch.
    DecodeEntities(name);
    while (name.contains(QStringLiteral("  ")))
        name.replace(QStringLiteral("  "), QStringLiteral(" "));
    // Trims tabs off the ends before inner ones become "_".
    name = name.trimmed();
    name.replace(u'.', u'\u3002');
    static const QString kForbidden = QStringLiteral("\r\n\\/:*?\"<>|");
    name.removeIf([](QChar c) { return kForbidden.contains(c); });
    name.replace(u'\t', u'_');
    name.remove(QChar(0x0007));
    // A NUL cannot be part of a file name anywhere.
    name.remove(QChar(0));
    // Removed characters can bare a blank at either end, as in "? name".
    name = name.trimmed();

    if (fallback && (name.isEmpty() || name.size() >= 1000)) {
        name = number == kTimeStampName ? TimeStampText(std::time(nullptr)) : QStringLiteral("pic%1").arg(number);
    }
}

QString FitFileName(const QString &stem, const QString &tail, int maxBytes)
{
    const auto bytes = [](QStringView text) { return QFile::encodeName(text.toString()).size(); };
    // With 10 bytes and the tail ".jpg", 6 are left: two CJK characters of 3 bytes.
    const qsizetype room = maxBytes - bytes(tail);
    if (bytes(stem) <= room)
        return stem;
    // Walk whole characters (a surrogate pair is one) while they fit.
    qsizetype used = 0, end = 0;
    while (end < stem.size()) {
        // Half a surrogate pair has no valid encoding, so both units are kept or dropped together.
        const qsizetype step = stem.at(end).isHighSurrogate() && end + 1 < stem.size() ? 2 : 1;
        const qsizetype size = bytes(QStringView(stem).mid(end, step));
        if (used + size > room)
            break;
        used += size;
        end += step;
    }
    return stem.left(end).trimmed();
}

QString FitPathParts(const QString &path)
{
    QStringList parts = path.split(u'/');
    for (QString &part : parts)
        part = FitFileName(part);
    return parts.join(u'/');
}

QString TimeStampText(std::time_t t)
{
    std::tm local{};
#ifdef _WIN32
    if (localtime_s(&local, &t) != 0)
        return QString();
#else
    if (!localtime_r(&t, &local))
        return QString();
#endif
    char buffer[32];
    const size_t n = std::strftime(buffer, sizeof buffer, "%Y%m%d%H%M%S", &local);
    return n ? QString::fromLatin1(buffer, static_cast<qsizetype>(n)) : QString();
}

std::uint32_t HashText33(QStringView text)
{
    std::uint32_t h = 5381;
    // Wraps modulo 2^32; "a" gives 5381 * 33 + 97 = 177670.
    for (QChar c : text)
        h = h * 33u + c.unicode();
    return h & 0x7FFFFFFFu;
}

QString RandomFraction()
{
    // The classic C library generator (seed * 214013 + 2531011, bits 16 to
    // 30), seeded with the current second: one draw, no shared state.
    const auto seed = static_cast<std::uint32_t>(std::time(nullptr));
    // Seed 0 would give 2531011 >> 16 = 38, and so 38 / 32767, about 0.00116.
    const std::uint32_t r = ((seed * 214013u + 2531011u) >> 16) & 0x7FFFu;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%0.16f\n", r / 32767.0);
    return QString::fromLatin1(buffer);
}

QString CacheBreaker() { return RandomFraction().trimmed(); }

} // namespace kestrel
