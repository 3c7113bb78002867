// What to fetch and how: the request record every reader and download worker
// fills before an exchange, and the flags of the exchange and of its text.
#pragma once

#include "platform/folder.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace kestrel {

// Flags of CURLSource::Fetch and CURLSource::Transfer.
enum FetchFlags {
    // Fetch tests the inflated body (not the raw one) of a gzip answer.
    // Site readers pass 0, download workers pass both flags. There is no
    // HTTP cache here, so the flags change nothing on the wire.
    FETCH_CACHE_WRITE = 1,
    FETCH_NO_RELOAD = 2,
};

// Flags of CURLSource::GetText. The decodings are tried in the order UTF-8,
// EUC-KR, Big5, autodetect; the first one set wins, none set means GBK (the
// program's ANSI code page).
enum TextFlags {
    TEXT_INFLATE = 1, // inflate a gzip answer first
    TEXT_UTF8 = 2,
    TEXT_EUCKR = 4,
    TEXT_BIG5 = 8,
    TEXT_AUTODETECT = 16, // UTF-8 when the bytes are UTF-8 with a non-ASCII character, else GBK
};

struct URLRequest {
    // The address, the save path and one time limit for both waits. Callers
    // build it as URLRequest({}, {}, 20000) and set the fields they need.
    URLRequest(const QString &address = {}, const QString &file = {}, std::uint32_t timeoutMs = 20000)
            : url(address), savePath(file), readTimeoutMs(timeoutMs), waitTimeoutMs(timeoutMs)
    {}

    QString url; // absolute http or https address
    QString verb = QStringLiteral("GET");
    QString headers;        // extra request header lines, CRLF-separated
    QByteArray beginMarker; // the body is cut to what follows the last one seen
    QByteArray endMarker;   // the body is cut before it; reading stops once it has arrived
    QByteArray retryText;   // Fetch tries again when the tested body holds it
    QString savePath;       // file the body goes to; empty = memory only
    // When set, the file is the last part of savePath inside this open
    // folder, never reached through a link (savePath then only names it).
    platform::FolderPtr saveIn;
    QByteArray postData;            // request body; empty = none
    std::uint32_t readTimeoutMs;    // longest wait for any byte of the body
    std::uint32_t waitTimeoutMs;    // longest wait while connecting, sending and awaiting the answer
    std::int32_t minSizeK = 0;      // smallest accepted body, in KiB
    std::int32_t maxSizeK = 0;      // largest accepted body, in KiB; 0 = no limit
    std::uint32_t minLength = 0;    // Fetch retries unless the tested body is longer
    std::uint8_t tries = 1;         // attempts of Fetch
    std::uint8_t retryPauseSec = 1; // pause after each failed attempt
    // The longest one attempt may last, all its waits together; 0 leaves it
    // at kTryLimitFactor times the longer of the two time limits.
    std::uint32_t tryLimitMs = 0;
    // A picture download: an answer with status 400 or above fails and its
    // body (an error page) is never saved, nor a web page or other text; a
    // body sent with "Content-Encoding: gzip" or "deflate" is saved inflated
    // as it arrives; a file that cannot be written fails the attempt; a
    // body that trickles in ends by the read time limit.
    bool picture = false;
    // With `picture`: the file is a video, so only a web page in its place
    // is refused, never its own kind of content.
    bool video = false;
    // Told the size of each piece of the answer's body as it arrives (the
    // final answer's, before inflating), on the exchange's thread; none when
    // empty.
    std::function<void(qint64 bytes)> bodyArrived;
};

} // namespace kestrel
