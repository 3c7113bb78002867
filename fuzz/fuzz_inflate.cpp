// Inflating answers: any bytes as a gzip or zlib stream, whole and fed in
// pieces as they arrive from the network, under a small ceiling; and any
// bytes packed by zlib and inflated again, whole, cut and damaged.
//
// The first byte picks the ceiling (its value times 64 bytes, so that
// streams reach it) and the size of the pieces fed to the streaming
// inflater (1 to 256 bytes).
#include "fuzz_input.h"

#include "web/inflate.h"

#include <zlib.h>

#include <algorithm>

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

// The streaming inflater over `stream` in pieces of `piece` bytes must
// agree with the whole-buffer one under the same ceiling.
void CompareStreaming(const QByteArray &stream, qsizetype piece, qsizetype limit)
{
    QByteArray whole;
    const bool ended = InflateGzip(whole, stream, limit);
    const InflateEnd end = CheckInflate(stream, limit);

    QByteArray streamed;
    StreamInflater inflater(
        [&streamed](const char *bytes, qsizetype n) {
            streamed.append(bytes, n);
            return true;
        },
        limit);
    for (qsizetype at = 0; at < stream.size() && inflater.state() == StreamInflater::Going; at += piece)
        inflater.Feed(stream.constData() + at, std::min(piece, stream.size() - at));
    const StreamInflater::State state = inflater.Finish();

    FUZZ_CHECK(streamed.size() <= limit);
    FUZZ_CHECK(inflater.produced() == streamed.size());
    FUZZ_CHECK(ended == (end == InflateEnd::Whole));
    FUZZ_CHECK((state == StreamInflater::Ended) == ended);
    FUZZ_CHECK((state == StreamInflater::TooLarge) == (end == InflateEnd::TooLarge));
    // What came out is the same bytes, however the input was cut (a
    // damaged stream may be noticed a little later in pieces).
    if (state != StreamInflater::Damaged)
        FUZZ_CHECK(streamed == whole);
    else
        FUZZ_CHECK(whole.startsWith(streamed) || streamed.startsWith(whole));
    // A stream that inflates past the ceiling is cut at it exactly.
    if (state == StreamInflater::TooLarge)
        FUZZ_CHECK(streamed.size() == limit);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype limit = qsizetype(data[0]) * 64 + 1;
    const qsizetype piece = qsizetype(data[0] % 255) + 1;
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    QByteArray out("kept");
    InflateGzip(out, input);
    FUZZ_CHECK(out.startsWith("kept")); // inflating appends
    CompareStreaming(input, piece, limit);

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
        CompareStreaming(packed, piece, limit);
        CompareStreaming(packed.left(packed.size() / 2), piece, limit);
        // A byte changed in the middle: whatever comes out, the inflaters
        // agree and nothing passes the ceiling.
        QByteArray damaged = packed;
        damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x55);
        CompareStreaming(damaged, piece, limit);
    }
    return 0;
}
