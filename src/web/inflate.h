// Inflating gzip (or zlib) encoded answers.
#pragma once

#include <QByteArray>

namespace kestrel {

// The most bytes any answer may inflate to. Real album pages are a few
// hundred KiB; a compressed answer that grows past this is hostile or broken.
constexpr qsizetype kInflateLimit = qsizetype(48) * 1024 * 1024;

// Appends the inflated form of `length` bytes at `data` to `out`; the header
// (gzip or zlib) is detected from the data. True only when the stream ended
// properly within `limit` inflated bytes; on a damaged or cut stream what
// could be inflated stays in `out`, and inflating stops once `limit` bytes
// were appended.
bool InflateGzip(QByteArray &out, const char *data, qsizetype length, qsizetype limit = kInflateLimit);
inline bool InflateGzip(QByteArray &out, const QByteArray &data, qsizetype limit = kInflateLimit)
{
    return InflateGzip(out, data.constData(), data.size(), limit);
}

// The size `data` inflates to, without keeping the bytes: -1 when it would
// exceed `limit`. A damaged stream gives the size of what could be inflated.
qint64 InflatedSize(const QByteArray &data, qsizetype limit = kInflateLimit);

} // namespace kestrel
