// One exchange through libcurl: the request, its redirects, the answer's
// headers and body under the size limits and time limits, the file; and the
// tries of Fetch around it.
#include "web/url_source.h"

#include "web/answer_rules.h"
#include "web/ca_certs.h"
#include "web/connect_to.h"
#include "web/curl_state.h"
#include "web/inflate.h"
#include "web/replacing_file.h"
#include "web/request_log.h"
#include "web/retry_pause.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace kestrel {

using namespace curlstate;

const char *const kUserAgent = "Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 5.1; Trident/4.0; "
                               ".NET CLR 3.0.04506.648; .NET CLR 3.5.21022; .NET CLR 2.0.50727;)";

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMaxRedirects = 10;
constexpr qsizetype kHeadBytes = 64;
constexpr long kReadBlock = 102400;
// The error words of a compressed answer that does not inflate whole, where
// libcurl, which saw nothing wrong, has none.
constexpr char kDamagedCompressed[] = "damaged compressed answer";

bool IsCertificateError(CURLcode code)
{
    return code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_ISSUER_ERROR
           || code == CURLE_SSL_PINNEDPUBKEYNOTMATCH;
}

// ---- One exchange -------------------------------------------------------------

struct Exchange {
    const URLRequest &request;
    CURLSource &source;

    // The hop under way.
    QUrl hopUrl;
    QByteArray block; // its header block so far
    QList<QByteArray> setCookies;
    QByteArray location;
    QByteArray contentEncoding;
    QByteArray contentType;
    QByteArray retryAfter;
    long status = 0;
    bool headersDone = false;
    bool redirect = false;
    int hops = 0;

    // The final answer.
    bool final = false;
    bool failed = false; // a size limit or the status went wrong
    TransferFault fault = TransferFault::None;
    FileFault fileFault = FileFault::None; // with TransferFault::File
    bool endReached = false;
    bool stream = false;
    bool decode = false; // a picture's encoded body, inflated on its way to the file
    qint64 size = 0;     // bytes of the body (inflated ones when it streams decoded)
    QByteArray head;     // the first bytes of the body, inflated when decoded
    std::unique_ptr<ReplacingFile> file;
    std::unique_ptr<StreamInflater> inflater; // for a decoded body that streams
    qint64 encoded = 0;                       // bytes fed to the inflater

    Clock::time_point lastActivity = Clock::now();
    qint64 received = 0; // bytes of the final answer's body as sent
    curl_off_t lastUploaded = 0;

    Exchange(const URLRequest &r, CURLSource &s) : request(r), source(s) {}

    // Ends the attempt with `why`: the transfer stops reading.
    bool Fail(TransferFault why)
    {
        failed = true;
        fault = why;
        return false;
    }

    bool HeadersEnded()
    {
        headersDone = true;
        CookieJar::Instance().SetCookieHeaders(setCookies, hopUrl);
        redirect =
            (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) && !location.isEmpty();
        if (redirect)
            return true;

        final = true;
        source.headers = QString::fromLatin1(block);
        source.gzip = IsCompressedEncoding(contentEncoding);
        source.status = int(status);
        if (status == 429 || status == 503)
            source.retryAfterMs = RetryAfterMs(retryAfter);
        // An error page is not a picture.
        if (request.picture && status >= 400)
            return Fail(TransferFault::Status);
        decode = request.picture && source.gzip;
        // An encoded picture's announced length is that of the encoded bytes;
        // its limits are checked on what it inflates to.
        const qint64 announced = ContentLength(block);
        if (!decode && announced >= 0 && !SizeAllowed(quint64(announced), request))
            return Fail(TransferFault::Size);
        // Without a marker to cut and without a retry test on the body, the
        // body goes straight into the file (an encoded picture inflated on
        // its way): memory stays flat for any size.
        const bool markersApply = !source.gzip && (!request.beginMarker.isEmpty() || !request.endMarker.isEmpty());
        stream = !request.savePath.isEmpty() && !markersApply && request.minLength == 0 && request.retryText.isEmpty();
        if (announced > (stream ? (request.maxSizeK == 0 ? kFileCeiling : announced) : qint64(kInflateLimit)))
            return Fail(TransferFault::TooLarge);
        return !stream || OpenStream();
    }

    // The file a streamed body goes to, and the inflater on its way.
    bool OpenStream()
    {
        file = std::make_unique<ReplacingFile>(request.savePath, request.saveIn);
        if (!file->Open()) {
            fileFault = file->Fault();
            file.reset();        // a page's file that cannot be written does not change the result ...
            if (request.picture) // ... a picture's does
                return Fail(TransferFault::File);
        }
        if (decode) {
            inflater = std::make_unique<StreamInflater>(
                [this](const char *data, qsizetype length) {
                    if (head.size() < kHeadBytes)
                        head.append(data, std::min<qsizetype>(kHeadBytes - head.size(), length));
                    size += length;
                    return !file || file->Write(data, length);
                },
                kInflateLimit);
        }
        return true;
    }

    size_t Header(const char *data, size_t length)
    {
        lastActivity = Clock::now();
        const QByteArray line(data, qsizetype(length));
        if (line.startsWith("HTTP/")) { // a new answer (an interim 100 too)
            block = line;
            setCookies.clear();
            location.clear();
            contentEncoding.clear();
            contentType.clear();
            retryAfter.clear();
            headersDone = redirect = false;
            const QList<QByteArray> parts = line.simplified().split(' ');
            status = parts.size() > 1 ? parts[1].toLong() : 0;
            return length;
        }
        block += line;
        if (line == "\r\n" || line == "\n") {
            if (status >= 100 && status < 200)
                return length;
            return HeadersEnded() ? length : 0;
        }
        if (StartsWithNoCase(line, "Set-Cookie:"))
            setCookies.append(line.mid(11).trimmed());
        else if (StartsWithNoCase(line, "Location:"))
            location = line.mid(9).trimmed();
        else if (StartsWithNoCase(line, "Content-Encoding:"))
            contentEncoding = line.mid(17).trimmed();
        else if (StartsWithNoCase(line, "Content-Type:"))
            contentType = line.mid(13).trimmed();
        else if (StartsWithNoCase(line, "Retry-After:"))
            retryAfter = line.mid(12).trimmed();
        return length;
    }

    size_t Body(const char *data, size_t length)
    {
        lastActivity = Clock::now();
        if (!final)
            return length; // the body of a redirect
        received += qint64(length);
        if (request.bodyArrived)
            request.bodyArrived(qint64(length));
        if (!inflater && head.size() < kHeadBytes)
            head.append(data, std::min<qsizetype>(kHeadBytes - head.size(), qsizetype(length)));
        const qsizetype n = qsizetype(length);
        const bool going = inflater ? Inflate(data, n) : stream ? Stream(data, n) : Keep(data, n);
        return going && WithinLimits() ? length : 0;
    }

    // An encoded picture's bytes, inflated into its file.
    bool Inflate(const char *data, qsizetype length)
    {
        encoded += length;
        switch (inflater->Feed(data, length)) {
        case StreamInflater::Going:
        case StreamInflater::Ended: return true;
        case StreamInflater::Damaged:
            source.error = QLatin1String(kDamagedCompressed);
            return Fail(TransferFault::Network);
        case StreamInflater::TooLarge: return Fail(TransferFault::TooLarge);
        case StreamInflater::Refused:
            fileFault = file ? file->Fault() : FileFault::Other;
            file.reset();
            return Fail(TransferFault::File);
        }
        return true;
    }

    // Bytes straight into the file.
    bool Stream(const char *data, qsizetype length)
    {
        if (file && !file->Write(data, length)) {
            fileFault = file->Fault();
            file.reset();
            // A full disk: reading on would only waste the transfer.
            if (request.picture)
                return Fail(TransferFault::File);
        }
        size += length;
        // Without an upper limit of its own, a body in a file still ends.
        if (request.maxSizeK == 0 && size > kFileCeiling)
            return Fail(TransferFault::TooLarge);
        return true;
    }

    // Bytes kept in memory, cut by the markers as they come; false once the
    // end marker has arrived (the rest of the answer is never read).
    bool Keep(const char *data, qsizetype length)
    {
        QByteArray &body = source.body;
        const qsizetype before = body.size();
        body.append(data, length);
        endReached = !source.gzip && CutByMarkers(body, before, source.beginMarker, source.endMarker);
        size = body.size();
        return !endReached;
    }

    bool WithinLimits()
    {
        // (An encoded body in memory is held to its limits once inflated.)
        if (request.maxSizeK != 0 && quint64(size) > KiB(request.maxSizeK) && (stream || !decode))
            return Fail(TransferFault::Size);
        // A body held in memory (a page, plain or compressed, or an encoded
        // picture waiting to be inflated) stops at the ceiling of inflated
        // ones.
        if (!stream && size > kInflateLimit)
            return Fail(TransferFault::TooLarge);
        return true;
    }

    void Progress(curl_off_t uploaded)
    {
        if (uploaded != lastUploaded) {
            lastUploaded = uploaded;
            lastActivity = Clock::now();
        }
    }
};

size_t OnHeader(char *data, size_t size, size_t count, void *user)
{
    return static_cast<Exchange *>(user)->Header(data, size * count);
}

size_t OnBody(char *data, size_t size, size_t count, void *user)
{
    return static_cast<Exchange *>(user)->Body(data, size * count);
}

int OnProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded)
{
    static_cast<Exchange *>(user)->Progress(uploaded);
    return 0;
}

int OnConnected(void *user, char *, char *, int, int)
{
    static_cast<Exchange *>(user)->lastActivity = Clock::now();
    return CURL_PREREQFUNC_OK;
}

void LogExchange(const URLRequest &request, const CURLSource &source, int attempts, Clock::time_point started)
{
    RequestRecord record;
    record.method = request.verb;
    record.url = request.url;
    record.status = source.status;
    record.bytes = source.bodySize;
    record.ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
    record.tries = attempts;
    if (source.fault != TransferFault::None)
        record.error = source.error.isEmpty() ? FaultWords(source.fault) : source.error;
    if (source.fault == TransferFault::File)
        record.error =
            QCoreApplication::translate("RequestLog", "%1：%2").arg(record.error, FileFaultWords(source.fileFault));
    RequestLog::Instance().Add(record);
}

// ---- The phases of one attempt ----------------------------------------------

// What stays the same over the hops of one attempt: the caller's header
// lines and cookies, the routing, the time limits.
struct Attempt {
    QUrl start;
    QList<QByteArray> lines; // the caller's header lines, its cookie lines out
    QByteArray givenCookies; // the caller's cookie lines, for its own host
    bool ownContentType = false;
    Slist connectTo;
    QByteArray verb;
    bool sendBody = false;
    QByteArray address; // the hop under way
    char errorText[CURL_ERROR_SIZE] = {};
    QByteArray trusted; // the certificates trusted besides the system's, read by curl in place
    // The three time limits: the answer's wait, the body's reads, the try.
    std::chrono::milliseconds slowWindow{1000};
    Clock::time_point tryEnds;
};

// The handle's options for every hop of the attempt, and the attempt's own
// values.
void SetUp(CURL *easy, Shared &shared, Exchange &ex, Attempt &at)
{
    const URLRequest &request = ex.request;
    at.lines = HeaderLines(request.headers, at.givenCookies);
    for (const QByteArray &line : at.lines)
        at.ownContentType = at.ownContentType || StartsWithNoCase(line, "Content-Type:");
    for (const QString &rule : ConnectToRules())
        Append(at.connectTo, rule.toUtf8());

    curl_easy_setopt(easy, CURLOPT_SHARE, shared.share);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L); // a proxy's answer is not the site's
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);           // followed by the hops, for the cookies of each
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(request.waitTimeoutMs));
    // A body that trickles in (a byte now and then, each within the read
    // limit) would keep the try alive for ever: below kMinBytesPerSecond
    // over a stretch as long as the longest time limit, it ends. A
    // picture's body is held to its own read limit too (the time limit the
    // user set for its site), counted from its first byte on: the server's
    // time to answer is the answer wait's.
    const std::uint32_t longestMs = std::max(request.readTimeoutMs, request.waitTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, kMinBytesPerSecond);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, long((longestMs + 999) / 1000)));
    at.slowWindow = std::chrono::milliseconds(std::max<std::uint32_t>(request.readTimeoutMs, 1000));
    // And whatever the pace, a try ends after a bounded multiple of it, or
    // sooner when the caller gave it less.
    qint64 tryMs = qint64(longestMs) * kTryLimitFactor;
    if (request.tryLimitMs > 0)
        tryMs = std::min<qint64>(tryMs, request.tryLimitMs);
    at.tryEnds = Clock::now() + std::chrono::milliseconds(tryMs);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReadBlock);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &ex);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &ex);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &ex);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, OnConnected);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, &ex);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, at.errorText);
    if (at.connectTo) {
        curl_easy_setopt(easy, CURLOPT_CONNECT_TO, at.connectTo.get());
        // A proxy would take the request past the routing (curl does not
        // apply connect-to through one): routed runs go direct.
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
    }
    if (!ReuseOn())
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    // Certificates the user trusts besides the system's (the bundle holds
    // both); verification itself is never turned off.
    at.trusted = TrustedCertificates();
    if (!at.trusted.isEmpty()) {
        curl_blob blob{const_cast<char *>(at.trusted.constData()), size_t(at.trusted.size()), CURL_BLOB_NOCOPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    }

    at.verb = request.verb.toUpper().toLatin1();
    at.sendBody = !request.postData.isEmpty() || at.verb == "POST";
    at.address = at.start.toEncoded();
}

// One hop's request: its header lines with the cookies for its host, its
// method and body. The list must live until the hop has ended.
Slist SetHop(CURL *easy, Exchange &ex, const Attempt &at)
{
    ex.hopUrl = QUrl::fromEncoded(at.address);
    ex.final = ex.headersDone = ex.redirect = false;
    ex.block.clear();

    Slist headerList;
    for (const QByteArray &line : at.lines)
        Append(headerList, line);
    // The caller's Cookie line belongs to the host it asked for: a
    // redirect to another host gets only what the jar holds for it.
    const bool sameHost = ex.hopUrl.host().compare(at.start.host(), Qt::CaseInsensitive) == 0;
    const QByteArray cookies =
        MergeCookies(sameHost ? at.givenCookies : QByteArray(), CookieJar::Instance().CookiesForUrl(ex.hopUrl));
    if (!cookies.isEmpty())
        Append(headerList, "Cookie: " + cookies);
    Append(headerList, "Expect:"); // the body goes out at once, without a 100 Continue round
    if (at.sendBody && !at.ownContentType)
        Append(headerList, "Content-Type:"); // only what the caller asks for

    const URLRequest &request = ex.request;
    curl_easy_setopt(easy, CURLOPT_URL, at.address.constData());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList.get());
    if (at.sendBody) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.postData.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.postData.constData());
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, at.verb == "POST" ? nullptr : at.verb.constData());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(easy, CURLOPT_NOBODY, at.verb == "HEAD" ? 1L : 0L);
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST,
                         at.verb == "GET" || at.verb == "HEAD" ? nullptr : at.verb.constData());
    }
    return headerList;
}

// Drives one hop here rather than in curl_easy_perform, so that each wait
// has a limit of its own, to the millisecond: until the answer's headers
// are in, no progress for waitTimeoutMs fails; after them, no byte of the
// body for readTimeoutMs; a picture's body below kMinBytesPerSecond over
// its read limit fails; and the whole try ends at its limit. False when a
// limit or the stop check ended it (ex.fault says which); `code` is curl's
// result otherwise.
bool WaitForHop(CURLM *multi, CURL *easy, Exchange &ex, const Attempt &at, const std::function<bool()> &stopCheck,
                CURLcode &code)
{
    const URLRequest &request = ex.request;
    ex.lastActivity = Clock::now();
    curl_multi_add_handle(multi, easy);
    Clock::time_point windowStart{};
    qint64 windowBytes = 0;
    bool ended = true;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK || running == 0)
            break;
        if (stopCheck && stopCheck()) {
            ex.fault = TransferFault::Stopped;
            ended = false;
            break;
        }
        const auto limit = std::chrono::milliseconds(ex.headersDone ? request.readTimeoutMs : request.waitTimeoutMs);
        const auto now = Clock::now();
        const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - ex.lastActivity);
        if (request.picture && ex.final && ex.received > 0) {
            if (windowStart == Clock::time_point{}) {
                windowStart = now;
                windowBytes = ex.received;
            } else if (now - windowStart >= at.slowWindow) {
                const qint64 floor = kMinBytesPerSecond * qint64(at.slowWindow.count()) / 1000;
                if (ex.received - windowBytes < floor) {
                    ex.fault = TransferFault::TimedOut;
                    ended = false;
                    break;
                }
                windowStart = now;
                windowBytes = ex.received;
            }
        }
        if (idle >= limit || now >= at.tryEnds) {
            ex.fault = TransferFault::TimedOut;
            ended = false;
            break;
        }
        auto wait = std::min(limit - idle, std::chrono::duration_cast<std::chrono::milliseconds>(at.tryEnds - now)
                                               + std::chrono::milliseconds(1));
        if (stopCheck)
            wait = std::min<std::chrono::milliseconds>(wait, std::chrono::milliseconds(50));
        curl_multi_poll(multi, nullptr, 0, int(std::max<long long>(1, wait.count())), nullptr);
    }
    code = CURLE_OK;
    int left = 0;
    while (CURLMsg *message = curl_multi_info_read(multi, &left))
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
            code = message->data.result;
    curl_multi_remove_handle(multi, easy);
    return ended;
}

// How a hop ended: the answer came, a redirect is to be followed, or the
// attempt failed (ex.fault).
enum class HopEnd { Answer, Redirect, Failed };

HopEnd EndOfHop(CURL *easy, Exchange &ex, Attempt &at, CURLcode code)
{
    if (ex.failed)
        return HopEnd::Failed;
    if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && ex.endReached)) {
        ex.fault = code == CURLE_OPERATION_TIMEDOUT ? TransferFault::TimedOut
                   : IsCertificateError(code)       ? TransferFault::Certificate
                                                    : TransferFault::Network;
        ex.source.error = QString::fromUtf8(at.errorText[0] ? at.errorText : curl_easy_strerror(code));
        return HopEnd::Failed;
    }
    if (!ex.redirect) {
        if (!ex.final)
            ex.fault = TransferFault::Network;
        return ex.final ? HopEnd::Answer : HopEnd::Failed;
    }
    char *next = nullptr;
    curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &next);
    ex.fault = RedirectFault(next, ++ex.hops, kMaxRedirects);
    if (ex.fault != TransferFault::None)
        return HopEnd::Failed;
    at.address = next;
    if (ex.status == 301 || ex.status == 302 || ex.status == 303) {
        if (at.verb != "HEAD")
            at.verb = "GET";
        at.sendBody = false;
    }
    return HopEnd::Redirect;
}

// The answer's body as a whole, after its last byte: inflated where it was
// held encoded, then held to the size limits and, for a picture and a
// retry test, to the answer rules. Fills ex.fault when it fails.
bool CheckAnswer(Exchange &ex, int flags)
{
    const URLRequest &request = ex.request;
    QByteArray &body = ex.source.body;
    TransferFault fault = TransferFault::None;
    if (ex.inflater && ex.encoded > 0 && ex.inflater->Finish() != StreamInflater::Ended) {
        fault = TransferFault::Network; // the encoded picture was cut before its end
        ex.source.error = QLatin1String(kDamagedCompressed);
    } else if (ex.decode && !ex.stream) {
        QByteArray inflated;
        if (!InflateGzip(inflated, body))
            fault = InflatedSize(body) < 0 ? TransferFault::TooLarge : TransferFault::Network;
        if (fault == TransferFault::Network)
            ex.source.error = QLatin1String(kDamagedCompressed);
        body = inflated;
    } else if (ex.source.gzip && !ex.stream && !body.isEmpty()) {
        fault = CompressedPageFault(body);
        if (fault == TransferFault::Network)
            ex.source.error = QLatin1String(kDamagedCompressed);
    }
    if (fault == TransferFault::None && !ex.stream)
        ex.size = body.size();
    if (fault == TransferFault::None && !SizeAllowed(quint64(ex.size), request))
        fault = TransferFault::Size;
    if (fault == TransferFault::None && request.picture)
        fault = PictureAnswerFault(ex.size, (ex.decode && !ex.stream ? body : ex.head).left(kHeadBytes), ex.contentType,
                                   request.video);
    // A body too short or holding the retry text is tried again by Fetch;
    // it is tested before anything is written, so that it never takes the
    // place of a file.
    if (fault == TransferFault::None && (request.minLength > 0 || !request.retryText.isEmpty())) {
        QByteArray inflated;
        const bool inflate = (flags & FETCH_CACHE_WRITE) && ex.source.gzip && !ex.decode;
        if (inflate)
            InflateGzip(inflated, body);
        if (IsUnwantedBody(inflate ? inflated : body, request.minLength, request.retryText))
            fault = TransferFault::Unwanted;
    }
    ex.fault = fault;
    return fault == TransferFault::None;
}

// The file of a good answer: a streamed one committed, one held in memory
// written. A file that cannot be written does not change the result of a
// page fetch; a picture that is not on disk has failed.
bool CommitFile(Exchange &ex, bool ok)
{
    const URLRequest &request = ex.request;
    bool written = false;
    if (ex.stream) {
        if (ok && ex.file) {
            written = ex.file->Commit();
            if (!written)
                ex.fileFault = ex.file->Fault();
        }
        // otherwise the new file goes with the ReplacingFile, and an
        // existing file of that name stays as it was
    } else if (ok && !request.savePath.isEmpty()) {
        written = WriteReplacingFile(request.savePath, ex.source.body, &ex.fileFault, request.saveIn);
    }
    if (ok && request.picture && !request.savePath.isEmpty() && !written) {
        ex.fault = TransferFault::File;
        return false;
    }
    return ok;
}

} // namespace

bool CURLSource::Transfer(const URLRequest &request, int flags)
{
    body.clear();
    beginMarker = request.beginMarker;
    endMarker = request.endMarker;
    gzip = false;
    bodySize = 0;
    status = 0;
    retryAfterMs = -1;
    fault = TransferFault::None;
    fileFault = FileFault::None;
    error.clear();
    finalUrl.clear();

    Attempt at;
    at.start = QUrl(request.url);
    if (!IsWebAddress(at.start)) {
        fault = TransferFault::Address;
        return false; // nothing was opened
    }
    const CurlUse use;
    if (!use.shared)
        return false; // the program is ending
    CURL *easy = curl_easy_init();
    if (!easy) {
        fault = TransferFault::Network;
        return false;
    }
    CURLM *multi = TakeMulti();
    Exchange ex(request, *this);
    SetUp(easy, *use.shared, ex, at);

    HopEnd end = HopEnd::Failed;
    do {
        const Slist headerList = SetHop(easy, ex, at);
        CURLcode code = CURLE_OK;
        end = WaitForHop(multi, easy, ex, at, stopCheck, code) ? EndOfHop(easy, ex, at, code) : HopEnd::Failed;
    } while (end == HopEnd::Redirect);
    curl_easy_cleanup(easy);
    GiveBackMulti(multi);
    finalUrl = QString::fromUtf8(at.address);

    bool ok = end == HopEnd::Answer && CheckAnswer(ex, flags);
    bodySize = ex.size;
    if (!ok && ex.fault == TransferFault::TooLarge)
        body.clear(); // nothing of it is used: give the memory back now
    ok = CommitFile(ex, ok);
    fault = ok ? TransferFault::None : ex.fault;
    fileFault = fault != TransferFault::File      ? FileFault::None
                : ex.fileFault == FileFault::None ? FileFault::Other
                                                  : ex.fileFault;
    return ok;
}

namespace {
std::atomic<long long> g_pauseUnitMs{1000};
} // namespace

void SetRetryPauseUnit(std::chrono::milliseconds unit) { g_pauseUnitMs = std::max<long long>(unit.count(), 0); }

std::chrono::milliseconds RetryPauseUnit() { return std::chrono::milliseconds(g_pauseUnitMs.load()); }

bool CURLSource::Fetch(const URLRequest &request, int flags)
{
    // A picture's exchange goes into the request log as it ends (pages are
    // logged by the reader kit, with what the reader made of them).
    const auto started = Clock::now();
    int attempts = 0;
    const auto logged = qScopeGuard([&] {
        if (request.picture)
            LogExchange(request, *this, attempts, started);
    });
    // The request's tries, all alike apart; a busy server may ask for a
    // longer pause before the next.
    RetryPolicy policy;
    policy.retries = std::max(int(request.tries) - 1, 0);
    policy.firstPauseMs = int(RetryPauseUnit().count()) * request.retryPauseSec;
    policy.retryAfterCapMs = int(RetryPauseUnit().count()) * kRetryAfterCapSec;
    policy.growth = 1;
    for (int attempt = 0; attempt < request.tries; ++attempt) {
        attempts = attempt + 1;
        if (Transfer(request, flags))
            return true;
        // A refused certificate or an address that is not on the web stays
        // so: no further try, no pause.
        if (fault == TransferFault::Certificate || fault == TransferFault::Address)
            return false;
        // The pause follows every failed attempt, the last one included.
        const bool another = policy.MayTryAgain(attempt);
        const int asked = another && retryAfterMs > 0 ? int(RetryPauseUnit().count() * retryAfterMs / 1000) : -1;
        if (!PauseUnlessStopped(policy.PauseAfter(attempt, asked), stopCheck))
            return false;
    }
    return false;
}

} // namespace kestrel
