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
    QByteArray block;              // its header block so far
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
    bool failed = false;           // a size limit or the status went wrong
    TransferFault fault = TransferFault::None;
    FileFault fileFault = FileFault::None; // with TransferFault::File
    bool endReached = false;
    bool stream = false;
    bool decode = false;           // a picture's encoded body, inflated on its way to the file
    qint64 size = 0;               // bytes of the body (inflated ones when it streams decoded)
    QByteArray head;               // the first bytes of the body, inflated when decoded
    std::unique_ptr<ReplacingFile> file;
    std::unique_ptr<StreamInflater> inflater; // for a decoded body that streams
    qint64 encoded = 0;            // bytes fed to the inflater

    Clock::time_point lastActivity = Clock::now();
    qint64 received = 0;           // bytes of the final answer's body as sent
    curl_off_t lastUploaded = 0;

    Exchange(const URLRequest &r, CURLSource &s) : request(r), source(s) {}

    bool HeadersEnded()
    {
        headersDone = true;
        CookieJar::Instance().SetCookieHeaders(setCookies, hopUrl);
        redirect = (status == 301 || status == 302 || status == 303 || status == 307 || status == 308)
                   && !location.isEmpty();
        if (redirect)
            return true;

        final = true;
        source.headers = QString::fromLatin1(block);
        source.gzip = IsCompressedEncoding(contentEncoding);
        source.status = int(status);
        if (status == 429 || status == 503)
            source.retryAfterMs = RetryAfterMs(retryAfter);
        // An error page is not a picture.
        if (request.picture && status >= 400) {
            failed = true;
            fault = TransferFault::Status;
            return false;
        }
        decode = request.picture && source.gzip;
        // An encoded picture's announced length is that of the encoded bytes;
        // its limits are checked on what it inflates to.
        const qint64 announced = ContentLength(block);
        if (!decode && announced >= 0 && !SizeAllowed(quint64(announced), request)) {
            failed = true;
            fault = TransferFault::Size;
            return false;
        }
        // Without a marker to cut and without a retry test on the body, the
        // body goes straight into the file (an encoded picture inflated on
        // its way): memory stays flat for any size.
        const bool markersApply = !source.gzip && (!request.beginMarker.isEmpty() || !request.endMarker.isEmpty());
        stream = !request.savePath.isEmpty() && !markersApply && request.minLength == 0
                 && request.retryText.isEmpty();
        if (announced > (stream ? (request.maxSizeK == 0 ? kFileCeiling : announced) : qint64(kInflateLimit))) {
            failed = true;
            fault = TransferFault::TooLarge;
            return false;
        }
        if (stream) {
            file = std::make_unique<ReplacingFile>(request.savePath, request.saveIn);
            if (!file->Open()) {
                fileFault = file->Fault();
                file.reset(); // a page's file that cannot be written does not change the result ...
                if (request.picture) { // ... a picture's does
                    failed = true;
                    fault = TransferFault::File;
                    return false;
                }
            }
        }
        if (stream && decode) {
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
        if (inflater) {
            encoded += qint64(length);
            switch (inflater->Feed(data, qsizetype(length))) {
            case StreamInflater::Going:
            case StreamInflater::Ended:
                break;
            case StreamInflater::Damaged:
                failed = true;
                fault = TransferFault::Network;
                source.error = QStringLiteral("damaged compressed answer");
                return 0;
            case StreamInflater::TooLarge:
                failed = true;
                fault = TransferFault::TooLarge;
                return 0;
            case StreamInflater::Refused:
                fileFault = file ? file->Fault() : FileFault::Other;
                file.reset();
                failed = true;
                fault = TransferFault::File;
                return 0;
            }
        } else if (stream) {
            if (file && !file->Write(data, qint64(length))) {
                fileFault = file->Fault();
                file.reset();
                // A full disk: reading on would only waste the transfer.
                if (request.picture) {
                    failed = true;
                    fault = TransferFault::File;
                    return 0;
                }
            }
            size += qint64(length);
            // Without an upper limit of its own, a body in a file still ends.
            if (request.maxSizeK == 0 && size > kFileCeiling) {
                failed = true;
                fault = TransferFault::TooLarge;
                return 0;
            }
        } else {
            QByteArray &body = source.body;
            const qsizetype before = body.size();
            body.append(data, qsizetype(length));
            if (!source.gzip && CutByMarkers(body, before, source.beginMarker, source.endMarker)) {
                endReached = true;
                size = body.size();
                return 0; // the rest of the answer is never read
            }
            size = body.size();
        }
        // (An encoded body in memory is held to its limits once inflated.)
        if (request.maxSizeK != 0 && quint64(size) > KiB(request.maxSizeK) && (stream || !decode)) {
            failed = true;
            fault = TransferFault::Size;
            return 0;
        }
        // A body held in memory (a page, plain or compressed, or an encoded
        // picture waiting to be inflated) stops at the ceiling of inflated
        // ones.
        if (!stream && size > kInflateLimit) {
            failed = true;
            fault = TransferFault::TooLarge;
            return 0;
        }
        return length;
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
        record.error = QCoreApplication::translate("RequestLog", "%1：%2").arg(record.error, FileFaultWords(source.fileFault));
    RequestLog::Instance().Add(record);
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

    const QUrl start(request.url);
    if (!IsWebAddress(start)) {
        fault = TransferFault::Address;
        return false; // nothing was opened
    }

    const CurlUse use;
    if (!use.shared)
        return false; // the program is ending
    Shared &shared = *use.shared;
    CURL *easy = curl_easy_init();
    if (!easy) {
        fault = TransferFault::Network;
        return false;
    }
    CURLM *multi = TakeMulti();
    Exchange ex(request, *this);

    QByteArray givenCookies;
    const QList<QByteArray> lines = HeaderLines(request.headers, givenCookies);
    bool ownContentType = false;
    for (const QByteArray &line : lines)
        ownContentType = ownContentType || StartsWithNoCase(line, "Content-Type:");
    Slist connectTo;
    for (const QString &rule : ConnectToRules())
        Append(connectTo, rule.toUtf8());

    curl_easy_setopt(easy, CURLOPT_SHARE, shared.share);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L); // a proxy's answer is not the site's
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L); // followed below, for the cookies of each hop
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
    const auto slowWindow = std::chrono::milliseconds(std::max<std::uint32_t>(request.readTimeoutMs, 1000));
    Clock::time_point windowStart{};
    qint64 windowBytes = 0;
    // And whatever the pace, a try ends after a bounded multiple of it, or
    // sooner when the caller gave it less.
    qint64 tryMs = qint64(longestMs) * kTryLimitFactor;
    if (request.tryLimitMs > 0)
        tryMs = std::min<qint64>(tryMs, request.tryLimitMs);
    const auto tryEnds = Clock::now() + std::chrono::milliseconds(tryMs);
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
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    if (connectTo) {
        curl_easy_setopt(easy, CURLOPT_CONNECT_TO, connectTo.get());
        // A proxy would take the request past the routing (curl does not
        // apply connect-to through one): routed runs go direct.
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
    }
    if (!ReuseOn())
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    // Certificates the user trusts besides the system's (the bundle holds
    // both); verification itself is never turned off.
    const QByteArray trusted = TrustedCertificates();
    if (!trusted.isEmpty()) {
        curl_blob blob{const_cast<char *>(trusted.constData()), size_t(trusted.size()), CURL_BLOB_NOCOPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    }

    QByteArray verb = request.verb.toUpper().toLatin1();
    bool sendBody = !request.postData.isEmpty() || verb == "POST";
    QByteArray address = start.toEncoded();
    bool ok = false;

    for (;;) {
        ex.hopUrl = QUrl::fromEncoded(address);
        ex.final = ex.headersDone = ex.redirect = false;
        ex.block.clear();

        Slist headerList;
        for (const QByteArray &line : lines)
            Append(headerList, line);
        // The caller's Cookie line belongs to the host it asked for: a
        // redirect to another host gets only what the jar holds for it.
        const bool sameHost = ex.hopUrl.host().compare(start.host(), Qt::CaseInsensitive) == 0;
        const QByteArray cookies = MergeCookies(sameHost ? givenCookies : QByteArray(),
                                                CookieJar::Instance().CookiesForUrl(ex.hopUrl));
        if (!cookies.isEmpty())
            Append(headerList, "Cookie: " + cookies);
        Append(headerList, "Expect:"); // the body goes out at once, without a 100 Continue round
        if (sendBody && !ownContentType)
            Append(headerList, "Content-Type:"); // only what the caller asks for

        curl_easy_setopt(easy, CURLOPT_URL, address.constData());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList.get());
        if (sendBody) {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.postData.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.postData.constData());
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, verb == "POST" ? nullptr : verb.constData());
        } else {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
            curl_easy_setopt(easy, CURLOPT_NOBODY, verb == "HEAD" ? 1L : 0L);
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST,
                             verb == "GET" || verb == "HEAD" ? nullptr : verb.constData());
        }

        // Drive the exchange here rather than in curl_easy_perform, so that
        // each wait has a limit of its own, to the millisecond: until the
        // answer's headers are in, no progress for waitTimeoutMs fails; after
        // them, no byte of the body for readTimeoutMs.
        ex.lastActivity = Clock::now();
        curl_multi_add_handle(multi, easy);
        bool timedOut = false;
        for (;;) {
            int running = 0;
            if (curl_multi_perform(multi, &running) != CURLM_OK || running == 0)
                break;
            if (stopCheck && stopCheck()) {
                timedOut = true;
                ex.fault = TransferFault::Stopped;
                break;
            }
            const auto limit = std::chrono::milliseconds(ex.headersDone ? request.readTimeoutMs
                                                                         : request.waitTimeoutMs);
            const auto now = Clock::now();
            const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - ex.lastActivity);
            if (request.picture && ex.final && ex.received > 0) {
                if (windowStart == Clock::time_point{}) {
                    windowStart = now;
                    windowBytes = ex.received;
                } else if (now - windowStart >= slowWindow) {
                    const qint64 floor = kMinBytesPerSecond * qint64(slowWindow.count()) / 1000;
                    if (ex.received - windowBytes < floor) {
                        timedOut = true;
                        ex.fault = TransferFault::TimedOut;
                        break;
                    }
                    windowStart = now;
                    windowBytes = ex.received;
                }
            }
            if (idle >= limit || now >= tryEnds) {
                timedOut = true;
                ex.fault = TransferFault::TimedOut;
                break;
            }
            auto wait = std::min(limit - idle, std::chrono::duration_cast<std::chrono::milliseconds>(tryEnds - now)
                                                   + std::chrono::milliseconds(1));
            if (stopCheck)
                wait = std::min<std::chrono::milliseconds>(wait, std::chrono::milliseconds(50));
            curl_multi_poll(multi, nullptr, 0, int(std::max<long long>(1, wait.count())), nullptr);
        }
        CURLcode code = CURLE_OK;
        int left = 0;
        while (CURLMsg *message = curl_multi_info_read(multi, &left))
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
                code = message->data.result;
        curl_multi_remove_handle(multi, easy);

        if (timedOut || ex.failed)
            break;
        if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && ex.endReached)) {
            ex.fault = code == CURLE_OPERATION_TIMEDOUT ? TransferFault::TimedOut
                       : IsCertificateError(code)       ? TransferFault::Certificate
                                                        : TransferFault::Network;
            error = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code));
            break;
        }
        if (!ex.redirect) {
            ok = ex.final;
            if (!ok)
                ex.fault = TransferFault::Network;
            break;
        }

        char *next = nullptr;
        curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &next);
        ex.fault = RedirectFault(next, ++ex.hops, kMaxRedirects);
        if (ex.fault != TransferFault::None)
            break;
        address = next;
        if (ex.status == 301 || ex.status == 302 || ex.status == 303) {
            if (verb != "HEAD")
                verb = "GET";
            sendBody = false;
        }
    }

    curl_easy_cleanup(easy);
    GiveBackMulti(multi);
    finalUrl = QString::fromUtf8(address);

    if (ok && ex.inflater && ex.encoded > 0 && ex.inflater->Finish() != StreamInflater::Ended) {
        ok = false; // the encoded picture was cut before its end
        ex.fault = TransferFault::Network;
        error = QStringLiteral("damaged compressed answer");
    } else if (ok && ex.decode && !ex.stream) {
        QByteArray inflated;
        if (!InflateGzip(inflated, body)) {
            ok = false;
            ex.fault = InflatedSize(body) < 0 ? TransferFault::TooLarge : TransferFault::Network;
        }
        body = inflated;
    } else if (ok && gzip && !ex.stream && !body.isEmpty()) {
        // Page text that would inflate past the ceiling is not taken at all,
        // nor one whose stream is damaged or cut: what could be inflated of
        // it would read as a page that simply ends early.
        switch (CheckInflate(body)) {
        case InflateEnd::Whole:
            break;
        case InflateEnd::TooLarge:
            ok = false;
            ex.fault = TransferFault::TooLarge;
            break;
        case InflateEnd::Damaged:
            ok = false;
            ex.fault = TransferFault::Network;
            error = QStringLiteral("damaged compressed answer");
            break;
        }
    }
    if (ok && !ex.stream) {
        ex.size = body.size();
    }
    bodySize = ex.size;
    if (ok && !SizeAllowed(quint64(ex.size), request)) {
        ok = false;
        ex.fault = TransferFault::Size;
    }
    // An answer with nothing in it, or a web page or other text (an error,
    // a login wall), is not the picture asked for.
    if (ok && request.picture) {
        const QByteArray &head = ex.decode && !ex.stream ? body : ex.head;
        if (ex.size == 0) {
            ok = false;
            ex.fault = TransferFault::Empty;
        } else if (request.video ? IsWebPageNotVideo(head.left(kHeadBytes), ex.contentType)
                                 : IsWebPageNotPicture(head.left(kHeadBytes), ex.contentType)) {
            ok = false;
            ex.fault = TransferFault::NotPicture;
        }
    }
    // A body too short or holding the retry text is tried again by Fetch;
    // it is tested before anything is written, so that it never takes the
    // place of a file.
    if (ok && (request.minLength > 0 || !request.retryText.isEmpty())) {
        QByteArray inflated;
        const bool inflate = (flags & FETCH_CACHE_WRITE) && gzip && !ex.decode;
        if (inflate)
            InflateGzip(inflated, body);
        const QByteArray &tested = inflate ? inflated : body;
        if (quint64(tested.size()) <= request.minLength
            || (!request.retryText.isEmpty() && tested.contains(request.retryText))) {
            ok = false;
            ex.fault = TransferFault::Unwanted;
        }
    }
    if (!ok && ex.fault == TransferFault::TooLarge) {
        body.clear(); // nothing of it is used: give the memory back now
    }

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
        written = WriteReplacingFile(request.savePath, body, &ex.fileFault, request.saveIn);
    }
    // A file that cannot be written does not change the result of a page
    // fetch; a picture that is not on disk has failed.
    if (ok && request.picture && !request.savePath.isEmpty() && !written) {
        ok = false;
        ex.fault = TransferFault::File;
    }
    fault = ok ? TransferFault::None : ex.fault;
    fileFault = fault != TransferFault::File         ? FileFault::None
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
    for (int attempt = 0; attempt < request.tries; ++attempt) {
        attempts = attempt + 1;
        if (Transfer(request, flags))
            return true;
        // A refused certificate or an address that is not on the web stays
        // so: no further try, no pause.
        if (fault == TransferFault::Certificate || fault == TransferFault::Address)
            return false;
        // The pause follows every failed attempt, the last one included; a
        // busy server may ask for a longer one before the next.
        std::chrono::milliseconds pause = RetryPauseUnit() * request.retryPauseSec;
        if (attempt + 1 < request.tries)
            pause = std::max(pause, RetryPauseUnit() * std::max(retryAfterMs, 0) / 1000);
        if (!PauseUnlessStopped(pause, stopCheck))
            return false;
    }
    return false;
}


} // namespace kestrel
