#include "web/inflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace kestrel {

namespace {

// Runs the stream through `sink` piece by piece. 1 when it ended properly,
// 0 when it is damaged or cut, -1 when more than `limit` bytes came out.
template <typename Sink>
int InflateInto(const char *data, qsizetype length, qsizetype limit, Sink &&sink)
{
    z_stream stream{};
    // 32 + 15: detect a gzip or zlib header, 32 KiB window.
    if (inflateInit2(&stream, 47) != Z_OK)
        return 0;

    const auto *next = reinterpret_cast<const Bytef *>(data);
    qsizetype left = length;
    qsizetype produced = 0;
    char buffer[8192];
    int result = Z_OK;
    bool tooLarge = false;
    while (result == Z_OK) {
        if (stream.avail_in == 0 && left > 0) {
            const auto piece = static_cast<uInt>(std::min<qsizetype>(left, UINT_MAX));
            stream.next_in = const_cast<Bytef *>(next);
            stream.avail_in = piece;
            next += piece;
            left -= piece;
        }
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        qsizetype n = static_cast<qsizetype>(sizeof buffer - stream.avail_out);
        if (produced + n > limit) {
            n = limit - produced;
            tooLarge = true;
        }
        sink(buffer, n);
        produced += n;
        if (tooLarge)
            break;
    }
    inflateEnd(&stream);
    if (tooLarge)
        return -1;
    return result == Z_STREAM_END ? 1 : 0;
}

} // namespace

bool InflateGzip(QByteArray &out, const char *data, qsizetype length, qsizetype limit)
{
    return InflateInto(data, length, limit, [&out](const char *bytes, qsizetype n) { out.append(bytes, n); }) == 1;
}

qint64 InflatedSize(const QByteArray &data, qsizetype limit)
{
    qint64 size = 0;
    if (InflateInto(data.constData(), data.size(), limit, [&size](const char *, qsizetype n) { size += n; }) < 0)
        return -1;
    return size;
}

} // namespace kestrel
