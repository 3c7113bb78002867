// The HTTP client every reader and download worker goes through.
//
// One exchange runs on the calling thread and blocks it; every step has its
// own time limit, so a stalled server ends the attempt instead of hanging the
// caller. Cookies come from and go to the process-wide CookieJar, on every
// hop of a redirect. Proxies are taken from the environment (http_proxy,
// https_proxy, no_proxy). Connections and DNS answers are kept for later
// exchanges, from any thread; nothing else carries over.
#pragma once

#include "web/cookie_jar.h"
#include "web/replacing_file.h"
#include "web/url_request.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>

namespace kestrel {

// Why the last attempt of an exchange failed.
enum class TransferFault {
    None,
    Address,        // not an http or https address; nothing was opened
    Network,        // refused, reset, cut short, a damaged or unreadable answer
    TimedOut,       // a wait ran past its limit
    Status,         // a picture answered with status 400 or above
    Size,           // the body lay outside the size limits
    TooLarge,       // past a ceiling: a page (plain or compressed) or an inflated body
                    // over kInflateLimit, a body going to a file over kFileCeiling
    Redirects,      // too many redirects
    Stopped,        // stopCheck asked to stop
    File,           // a picture's file could not be written
    Certificate,    // the server's TLS certificate was not accepted
    Empty,          // a picture answered with no bytes at all
    NotPicture,     // a picture answered with a web page or other text (an error or login page)
    Unwanted,       // the tested body was not longer than minLength, or held the retry text
    RedirectOffWeb, // a redirect to an address that is not on the web (file://, ftp://, none at all)
};

// A try of an exchange moves at least this many bytes per second on
// average, over any stretch as long as its time limit; slower, it ends.
constexpr long kMinBytesPerSecond = 1024;
// A try never lasts longer than this many times its longest time limit.
constexpr int kTryLimitFactor = 20;
// The most bytes a body written straight to its file may have when the
// request sets no upper size limit.
constexpr qint64 kFileCeiling = qint64(256) * 1024 * 1024;
// The longest pause a "Retry-After" of a 429 or 503 answer can ask for.
constexpr int kRetryAfterCapSec = 60;

// Why an exchange failed, in words for the user: "" for None.
QString FaultText(TransferFault fault, int status);

// True when the fault may pass on a later try: refused, reset, timed out,
// cut short, an answer with status 5xx or 429, or one that asked for
// another try with its retry text.
bool FaultMayPass(TransferFault fault, int status);

// How long one second of `retryPauseSec` (and of a "Retry-After") lasts,
// for the whole process (1000 ms). Tests that do not measure the pause
// itself shorten it.
void SetRetryPauseUnit(std::chrono::milliseconds unit);
std::chrono::milliseconds RetryPauseUnit();

// The result of one exchange. A caller keeps one per reader call or download
// worker, and may run several exchanges through it in sequence.
class CURLSource {
public:
    // Up to `request.tries` attempts through Transfer, with a pause of
    // `retryPauseSec` after each failed one (longer when a 429 or 503 answer
    // asked for more with "Retry-After"). A fault that cannot pass on a
    // later try (a refused certificate, an address that is not on the web)
    // ends the attempts at once.
    bool Fetch(const URLRequest &request, int flags = 0);

    // One attempt: the request, its redirects, the answer's header block and
    // body, the marker cuts and size limits, and the file when `savePath` is
    // set. True when nothing failed, the size lies within the limits and the
    // tested body (inflated when FETCH_CACHE_WRITE is given and the answer
    // is gzip) is longer than `minLength` and does not hold `retryText`;
    // otherwise nothing is written. A compressed page whose stream is
    // damaged or cut fails (Network): part of a page is not the page.
    bool Transfer(const URLRequest &request, int flags = 0);

    // The body as text (meaningful after a successful Fetch): inflated with
    // TEXT_INFLATE, cut by the markers when that had not happened while
    // reading, decoded as the flags say (or as GBK whatever they say when
    // the headers hold "charset=GBK"), with HTML entities decoded.
    QString GetText(int flags) const;
    // The same, taking the body: `body` ends empty, and a large page never
    // costs its bytes and its whole text at once.
    QString TakeText(int flags);

    QString headers;        // raw header block of the last answer: status line, header lines, CRLFs
    QString finalUrl;       // the address the last answer came from, after any redirects
    QByteArray body;        // the body, cut by the markers unless it is gzip
    QByteArray beginMarker; // the request's markers, copied at the start of each exchange
    QByteArray endMarker;
    bool gzip = false; // the answer's Content-Encoding is gzip or deflate
    // Bytes of the body. It differs from body.size() when a large answer went
    // straight to the save path: with no marker to cut and no retry test,
    // the body streams into the file as it arrives and `body` stays empty.
    qint64 bodySize = 0;
    int status = 0; // status of the last answer; 0 when none came
    // The pause the last answer asked for with "Retry-After" (seconds, or an
    // HTTP date in any of its three forms), in ms and capped at kRetryAfterCapSec; -1 when it asked
    // for none or was not a 429 or 503.
    int retryAfterMs = -1;
    TransferFault fault = TransferFault::None; // why the last attempt failed
    FileFault fileFault = FileFault::None;     // with TransferFault::File: why the file was not written
    QString error;                             // libcurl's words for a failed last attempt; "" when it has none

    // Polled while an exchange waits and during the retry pause; returning
    // true ends both at once, with a false result.
    std::function<bool()> stopCheck;
};

// A fault in words ("timed out"), for logs and messages; "" for None.
QString FaultWords(TransferFault fault);

// Keep connections open for later exchanges (the default) or close each one
// after its exchange.
void SetConnectionReuse(bool on);
// Closes the connections kept for later exchanges.
void CloseIdleConnections();

// The user agent text sent with every request.
extern const char *const kUserAgent;

} // namespace kestrel
