// Fetching a reader's pages: one HTTP client and request record for the
// length of a reader call, and the page feed that stands in for the network.
#pragma once

#include "web/request_log.h"
#include "web/url_request.h"
#include "web/url_source.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace kestrel {

// What one fetch may change from the fetcher's defaults.
struct FetchOptions {
    QString referer;           // a Referer line in place of the default one
    QByteArray beginMarker;    // the body is cut to what follows it
    QByteArray endMarker;      // ...and before this
    std::uint32_t minLength = 0; // retried unless the body is longer
    std::uint8_t tries = 0;    // 0: the fetcher's default (one try)
    int textFlags = -1;        // -1: the fetcher's default
    QByteArray postData;       // sent as a POST when not empty
    QString extraHeaders;      // more header lines for this fetch only
    std::uint8_t retryPauseSec = 0; // pause after a failed try; 0: one second
    std::uint32_t waitTimeoutMs = 0; // wait for the answer to begin; 0: 20000 ms
    // The reader has an address to use when this page fails (a picture's
    // larger version is looked up here, the listed one stays otherwise):
    // losing the page after its retries loses nothing, and the watch counts
    // it as a fallback taken instead of a failed page.
    bool hasFallback = false;
};

// One HTTP client and one request record for the length of a reader call:
// time limit 20000 ms, one try, answers kept in memory, fetch flags 0.
// Every request asks for gzip or deflate answers ("Accept-Encoding: gzip,
// deflate") unless its headers name an encoding of their own.
class PageFetcher {
public:
    // `headers` is more header text of every request (CRLF-separated
    // lines); `textFlags` says how answers become text (TEXT_* of
    // url_request.h).
    explicit PageFetcher(const QString &headers = QString(), int textFlags = TEXT_INFLATE);
    explicit PageFetcher(int textFlags) : PageFetcher(QString(), textFlags) {}
    ~PageFetcher();
    PageFetcher(const PageFetcher &) = delete;
    PageFetcher &operator=(const PageFetcher &) = delete;

    // Fetches `url` and takes its text. False when the fetch failed; true
    // with an empty `text` when the page came back empty. The two are
    // different outcomes for most readers.
    bool Fetch(const QString &url, QString &text, const FetchOptions &options = {});

    // The header text of every request, and how answers become text.
    void SetHeaders(const QString &headers) { headers_ = headers; }
    QString Headers() const { return headers_; }
    void SetTextFlags(int flags) { textFlags_ = flags; }

    // The header block of the last answer (status line first).
    QString AnswerHeaders() const { return source_.headers; }
    // The raw body of the last answer.
    QByteArray AnswerBody() const { return source_.body; }
    // The address of the last fetch.
    QString LastUrl() const { return lastUrl_; }

    // The marker every good answer of this reader holds. A page without it
    // was not understood ("the site may have changed its pages"); a page
    // with it that yields nothing lists nothing. Without one, the first
    // marker the reader cuts the page by decides.
    void ExpectMarker(const QString &marker) { expected_ = marker; }

private:
    friend struct PageNotes;
    // The request-log line of the last fetch waits until the reader has
    // looked at the page, so that it can say which marker was missing.
    void FlushLine();

    CURLSource source_;
    URLRequest request_;
    QString headers_;
    int textFlags_;
    QString lastUrl_;
    QString expected_;
    bool hasFallback_ = false; // of the last fetch
    RequestRecord pending_;
    bool hasPending_ = false;
};

// Header text with its Referer line set to the address `referer` (added
// when missing, removed when `referer` is empty).
QString WithReferer(const QString &headers, const QString &referer);

// The header line that names `address` as the referring page; "" for "".
QString RefererLine(const QString &address);

// The header every page request carries unless it names its own encoding.
inline const QString kAcceptEncoding = QStringLiteral("Accept-Encoding: gzip, deflate");

// Where pages come from instead of the network: a feed fills the answer
// (`answer.headers`, `answer.body`, `answer.gzip`) and returns whether the
// exchange succeeded. Tests and fuzz targets install one to hand a reader
// its pages from memory; null (the default) is the network. The feed is
// process-wide: install it before readers run and remove it after.
using PageFeed = std::function<bool(const URLRequest &request, CURLSource &answer)>;
void SetPageFeed(PageFeed feed);

// Installs a feed for the life of a scope.
class ScopedPageFeed {
public:
    explicit ScopedPageFeed(PageFeed feed) { SetPageFeed(std::move(feed)); }
    ~ScopedPageFeed() { SetPageFeed(nullptr); }
    ScopedPageFeed(const ScopedPageFeed &) = delete;
    ScopedPageFeed &operator=(const ScopedPageFeed &) = delete;
};

} // namespace kestrel
