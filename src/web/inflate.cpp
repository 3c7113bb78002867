#include "web/inflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <utility>

namespace kestrel {

namespace inflating {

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

} // namespace inflating

bool InflateGzip(QByteArray &out, const char *data, qsizetype length, qsizetype limit)
{
    return inflating::InflateInto(data, length, limit, [&out](const char *bytes, qsizetype n) { out.append(bytes, n); })
           == 1;
}

qint64 InflatedSize(const QByteArray &data, qsizetype limit)
{
    qint64 size = 0;
    if (inflating::InflateInto(data.constData(), data.size(), limit, [&size](const char *, qsizetype n) { size += n; })
        < 0)
        return -1;
    return size;
}

InflateEnd CheckInflate(const QByteArray &data, qsizetype limit)
{
    const int result = inflating::InflateInto(data.constData(), data.size(), limit, [](const char *, qsizetype) {});
    return result > 0 ? InflateEnd::Whole : result < 0 ? InflateEnd::TooLarge : InflateEnd::Damaged;
}

struct StreamInflater::Stream {
    z_stream z{};
    bool open = false;
};

StreamInflater::StreamInflater(Sink sink, qsizetype limit)
        : stream_(std::make_unique<Stream>()), sink_(std::move(sink)), limit_(limit)
{
    // 32 + 15: detect a gzip or zlib header, 32 KiB window.
    stream_->open = inflateInit2(&stream_->z, 47) == Z_OK;
    if (!stream_->open)
        state_ = Damaged;
}

StreamInflater::~StreamInflater()
{
    if (stream_->open)
        inflateEnd(&stream_->z);
}

StreamInflater::State StreamInflater::Feed(const char *data, qsizetype length)
{
    z_stream &z = stream_->z;
    char buffer[16384];
    while (state_ == Going && length > 0) {
        const auto piece = static_cast<uInt>(std::min<qsizetype>(length, UINT_MAX));
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        z.avail_in = piece;
        int result = Z_OK;
        // Until zlib has taken the whole piece and has nothing more to give.
        do {
            z.next_out = reinterpret_cast<Bytef *>(buffer);
            z.avail_out = sizeof buffer;
            result = inflate(&z, Z_NO_FLUSH);
            qsizetype n = static_cast<qsizetype>(sizeof buffer - z.avail_out);
            if (produced_ + n > limit_) {
                n = qsizetype(limit_ - produced_);
                state_ = TooLarge;
            }
            if (n > 0 && !sink_(buffer, n)) {
                state_ = Refused;
                break;
            }
            produced_ += n;
            if (state_ != Going)
                break;
            if (result == Z_STREAM_END) {
                state_ = Ended;
            } else if (result != Z_OK && !(result == Z_BUF_ERROR && z.avail_in == 0)) {
                state_ = Damaged;
            }
        } while (state_ == Going && (z.avail_in > 0 || z.avail_out == 0));
        data += piece;
        length -= piece;
    }
    return state_;
}

} // namespace kestrel
