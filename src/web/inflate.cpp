#include "web/inflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace kestrel {

bool InflateGzip(QByteArray &out, const char *data, qsizetype length)
{
    z_stream stream{};
    // 32 + 15: detect a gzip or zlib header, 32 KiB window.
    if (inflateInit2(&stream, 47) != Z_OK)
        return false;

    const auto *next = reinterpret_cast<const Bytef *>(data);
    qsizetype left = length;
    char buffer[8192];
    int result = Z_OK;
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
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - stream.avail_out));
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END;
}

} // namespace kestrel
