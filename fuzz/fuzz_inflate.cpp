// Inflating answers: any bytes as a gzip or zlib stream, and any bytes
// packed by zlib and inflated again.
#include "fuzz_input.h"

#include "web/inflate.h"

#include <zlib.h>

using namespace kestrel;

namespace {

QByteArray Pack(const QByteArray &data, int windowBits)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

    QByteArray out("kept");
    InflateGzip(out, input);
    FUZZ_CHECK(out.startsWith("kept")); // inflating appends

    // What zlib packs comes back whole, under either header; a stream cut
    // short gives a prefix and says so.
    for (const int windowBits : {15 + 16, 15}) {
        const QByteArray packed = Pack(input, windowBits);
        FUZZ_CHECK(!packed.isEmpty());
        QByteArray whole;
        FUZZ_CHECK(InflateGzip(whole, packed));
        FUZZ_CHECK(whole == input);
        QByteArray part;
        FUZZ_CHECK(!InflateGzip(part, packed.left(packed.size() / 2)));
        FUZZ_CHECK(input.startsWith(part));
    }
    return 0;
}
