// Fetching a reader's pages: one HTTP client and request record for the
// length of a reader call, and the page feed that stands in for the network.
#pragma once

#include "sites/read_watch.h"
#include "sites/reader_contract.h"
#include "web/request_log.h"
#include "web/text_cursor.h"
#include "web/url_request.h"
#include "web/url_source.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <memory>

namespace kestrel {

// What a page of one kind holds when the site served the page the reader
// knows, whatever it lists: a JSON answer's success code and data object,
// a title or a container the reader cuts anyway. A page without it, on
// which no cut of the reader found its marker either, was not understood;
// `marker` names it in the reason.
struct PageSign {
    PageSign() = default;
    PageSign(const QString &marker) : marker(marker) {}
    PageSign(const QString &marker, bool (*test)(QStringView page)) : marker(marker), test(test) {}

    QString marker;
    bool (*test)(QStringView page) = nullptr; // null: the page holds `marker`

    bool IsSet() const { return !marker.isEmpty(); }
    bool HeldBy(QStringView page) const { return test ? test(page) : page.contains(marker); }
};

// A JSON (or JSONP) answer that says it succeeded: a "code" of 0 and a
// "data" object, blanks allowed around the colons.
PageSign JsonSuccess();

// The "code" of a JSON answer; false when it has none.
bool JsonCode(QStringView page, int &code);

// The message of a JSON answer (its "msg" or "message" text); "" when it
// has none.
QString JsonMessage(QStringView page);

// A script that sets a variable to an array ("var a=[...]"), blanks
// allowed around the "=".
PageSign ScriptArray();

// What one fetch may change from the fetcher's defaults.
struct FetchOptions {
    QString referer;                 // a Referer line in place of the default one
    QByteArray beginMarker;          // the body is cut to what follows it
    QByteArray endMarker;            // ...and before this
    std::uint32_t minLength = 0;     // retried unless the body is longer
    std::uint8_t tries = 0;          // 0: the fetcher's default (one try)
    int textFlags = -1;              // -1: the fetcher's default
    QByteArray postData;             // sent as a POST when not empty
    QString extraHeaders;            // more header lines for this fetch only
    std::uint8_t retryPauseSec = 0;  // pause after a failed try; 0: one second
    std::uint32_t waitTimeoutMs = 0; // wait for the answer to begin; 0: 20000 ms
    PageSign sign;                   // what the page holds when understood; unset: the fetcher's
    // The site's words for "too fast" in a page that lacks the sign: the
    // page is waited out and asked again like an HTTP 429.
    QStringList tooFastWords;
    // The reader has an address to use when this page fails (a picture's
    // larger version is looked up here, the listed one stays otherwise):
    // losing the page after its retries loses nothing, and the watch counts
    // it as a fallback taken instead of a failed page.
    bool hasFallback = false;
};

// One HTTP client and one request record for the length of a reader call:
// time limit 20000 ms, one try, answers kept in memory, fetch flags 0.
// Every request asks for gzip or deflate answers ("Accept-Encoding: gzip,
// deflate") unless its headers name an encoding of their own. What its
// pages meet goes to the watch open on `host` (ReadWatch), if any.
class PageFetcher {
public:
    // `headers` is more header text of every request (CRLF-separated
    // lines); `textFlags` says how answers become text (TEXT_* of
    // url_request.h).
    explicit PageFetcher(ReaderHost &host, const QString &headers = QString(), int textFlags = TEXT_INFLATE)
            : PageFetcher(&host, headers, textFlags)
    {}
    PageFetcher(ReaderHost &host, int textFlags) : PageFetcher(&host, QString(), textFlags) {}
    // A fetcher outside any reader call (`host` null): no watch hears of
    // its pages, and it neither paces nor retries them.
    PageFetcher(ReaderHost *host, const QString &headers, int textFlags);
    ~PageFetcher();
    PageFetcher(const PageFetcher &) = delete;
    PageFetcher &operator=(const PageFetcher &) = delete;

    // Fetches `url` and hands its text over as a page whose cuts (through
    // a TextCursor on it, or Items) are noted: whether the reader
    // understood the page shows once it is done with it. False when the
    // fetch failed; true with an empty `text` when the page came back
    // empty. The two are different outcomes for most readers.
    bool Fetch(const QString &url, PageText &text, const FetchOptions &options = {});

    // The reader is done with the last page: what its cuts showed (a
    // marker it lacked) goes to the watch and into the page's request-log
    // line. The next fetch, another fetcher's page and the fetcher's end
    // do it too.
    void DoneWithPage();
    // The site answered the open page with words of its own: a refusal the
    // reader knows, so the page was understood.
    void PageUnderstood() { open_.understood = true; }

    // The header text of every request, and how answers become text.
    void SetHeaders(const QString &headers) { headers_ = headers; }
    QString Headers() const { return headers_; }
    void SetTextFlags(int flags) { textFlags_ = flags; }

    // The header block of the last answer (status line first).
    QString AnswerHeaders() const { return source_.headers; }
    // The address of the last fetch.
    QString LastUrl() const { return lastUrl_; }
    // Where its answer came from, after any redirects.
    QString FinalUrl() const { return source_.finalUrl.isEmpty() ? lastUrl_ : source_.finalUrl; }

    // What every good answer of this reader holds, unless a fetch names its
    // own (FetchOptions::sign). A page with it, or on which any cut of the
    // reader found its marker, was understood: yielding nothing, it lists
    // nothing. Without a sign, a page on which every cut missed may be
    // empty or changed, and the reason says both.
    void ExpectMarker(const PageSign &sign) { expected_ = sign; }

private:
    // The page the reader looks at, and what shows it was understood.
    struct OpenPage {
        bool open = false;
        std::shared_ptr<CutNotes> notes;
        QString sign; // the reader's sign, when the page lacks it
        bool understood = false;
    };

    // One try of the request; the page feed in place of the network when
    // one is installed.
    bool TryOnce();
    // The tries of the request, by the open watch's policy and pace.
    bool FetchWithTries(const FetchOptions &options, const PageSign &sign, int flags, int &tries);
    // The fetch ended: its request-log line, and what it means for the
    // watch; `text` is the page handed over, `notes` its cuts' notes.
    void Ended(bool fetched, int tries, qint64 ms, const QString &text, std::shared_ptr<CutNotes> notes,
               const PageSign &sign);
    // The request-log line of the fetch that just ended.
    RequestRecord LineOf(bool fetched, int tries, qint64 ms) const;
    // A fetch that brought no page to read (failed, stopped, a fallback's,
    // refused, too short): what it means for the watch; false for a page.
    bool NoteLost(bool fetched, ReadWatch::Private *w);
    // The page lacked `marker` ("" for an empty page): `kind` is
    // NotUnderstood or EmptyOrChanged.
    void Missed(const QString &marker, WhyEmpty::Kind kind = WhyEmpty::NotUnderstood);
    // The request-log line of the last fetch waits until the reader is done
    // with the page, so that it can say which marker was missing.
    void FlushLine();
    ReadWatch::Private *Watch() const;

    ReaderHost *host_;
    CURLSource source_;
    URLRequest request_;
    QString headers_;
    int textFlags_;
    QString lastUrl_;
    PageSign expected_;
    bool hasFallback_ = false; // of the last fetch
    OpenPage open_;
    ReadWatch *pageWatch_ = nullptr; // the watch the open page is told to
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
