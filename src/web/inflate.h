// Inflating gzip (or zlib) encoded answers.
#pragma once

#include <QByteArray>

#include <functional>
#include <memory>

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

// How a stream inflated, or would.
enum class InflateEnd {
    Whole,    // it ended properly within the limit
    Damaged,  // it is damaged, or cut before its end
    TooLarge, // it inflates to more than the limit
};
InflateEnd CheckInflate(const QByteArray &data, qsizetype limit = kInflateLimit);

// Inflates a stream that arrives in pieces, handing what comes out to a sink
// as it comes, so that no more than a few KiB of it are ever held.
class StreamInflater {
public:
    // Takes the inflated bytes; returns false to stop (a write that failed).
    using Sink = std::function<bool(const char *data, qsizetype length)>;
    enum State {
        Going,    // more input is welcome
        Ended,    // the stream ended properly; input after its end is ignored
        Damaged,  // not a gzip or zlib stream, or damaged
        TooLarge, // more than the limit came out; the sink got the limit
        Refused,  // the sink refused a piece
    };

    explicit StreamInflater(Sink sink, qsizetype limit = kInflateLimit);
    ~StreamInflater();
    StreamInflater(const StreamInflater &) = delete;
    StreamInflater &operator=(const StreamInflater &) = delete;

    State Feed(const char *data, qsizetype length);
    // The state once the input has ended: a stream still going was cut.
    State Finish() const { return state_ == Going ? Damaged : state_; }
    State state() const { return state_; }
    qint64 produced() const { return produced_; }

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
    Sink sink_;
    qsizetype limit_;
    qint64 produced_ = 0;
    State state_ = Going;
};

} // namespace kestrel
