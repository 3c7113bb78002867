// Inflating gzip (or zlib) encoded answers.
#pragma once

#include <QByteArray>

namespace kestrel {

// Appends the inflated form of `length` bytes at `data` to `out`; the header
// (gzip or zlib) is detected from the data. True only when the stream ended
// properly; on a damaged or cut stream what could be inflated stays in `out`.
bool InflateGzip(QByteArray &out, const char *data, qsizetype length);
inline bool InflateGzip(QByteArray &out, const QByteArray &data)
{
    return InflateGzip(out, data.constData(), data.size());
}

} // namespace kestrel
