// The reader kit: what every site reader uses, so that a reader holds only
// its addresses, markers and decisions.
//
//     PageFetcher page(TEXT_INFLATE | TEXT_UTF8);  // asks for gzip or deflate
//     QString text;
//     if (!page.Fetch(listAddress, text))      // the fetch failed
//         return;
//     for (QStringView item : Items(text, QStringLiteral("\"id\":\""))) {
//         TextCursor cut(item);
//         ST_PERLISTRECORD album;               // a fresh record per album
//         album.name = cut.Take(QStringLiteral("\"name\":\""), QStringLiteral("\""));
//         ...
//         if (!AddAlbumAndGoOn(host, album))
//             return;                           // the user asked to stop
//     }
#pragma once

#include "sites/reader_contract.h"
#include "web/text_cut.h"
#include "web/request_log.h"
#include "web/url_request.h"
#include "web/url_source.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace kestrel {

// ---- Pages ---------------------------------------------------------------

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

// ---- The page loop --------------------------------------------------------
//
// Every paged list goes through ReadPages, so every list ends by the same
// rules: a failed fetch, an empty page, a page read before (any earlier one,
// not only the last), a page without items, a page without a next-page
// marker, the user's stop request, and a ceiling of pages per list.
//
//     PageLoop loop(PageList::Pictures);
//     loop.address = [&](const PageAt &at) { return list + QString::number(at.number); };
//     loop.nextMarkers = {QStringLiteral("下一页")};
//     ReadPages(page, host, loop, [&](ListPage &p) {
//         const QList<QStringView> items = Items(p.text, marker);
//         for (QStringView item : items)
//             if (!AddPictureAndGoOn(host, ...))
//                 return kEndList;
//         return int(items.size());
//     });

// The most pages one list may have; a list that goes on past it is cut
// there (and reported as such).
constexpr int kPageCeiling = 1000;

// The return value of a page reader that ends the list itself.
constexpr int kEndList = -1;

// Which stop request ends the loop: the list read's or the download's.
enum class PageList { Albums, Pictures };

// Where the loop stands when it asks for an address: the page's number
// (1 for the first) and the items the earlier pages held, for sites that
// step by item offset.
struct PageAt {
    int number = 1;
    int offset = 0;
};

// One page as the loop hands it to the reader.
struct ListPage {
    int number = 1;
    int offset = 0;
    QString url;
    // The page. A reader that fetches the page again (after a login) puts
    // the new text here; the loop remembers it as read too.
    QString text;
    // Whether another page follows: set from the next-page markers (true
    // when the loop has none); the reader may clear it.
    bool more = true;
};

struct PageLoop {
    explicit PageLoop(PageList list = PageList::Albums) : list(list) {}

    PageList list;
    std::function<QString(const PageAt &at)> address;
    // A page holding none of these is the last; empty: no marker rule.
    QStringList nextMarkers;
    FetchOptions options;
    // Each page is fetched with its own address as Referer.
    bool refererIsPage = false;
    // A page without items ends the list; lists whose pages may hold no
    // item but still link the next one turn this off.
    bool endWithoutItems = true;
    int maxPages = kPageCeiling;
};

// Reads a page: returns how many items it held (0 ends the list unless the
// loop says otherwise), or kEndList to end the list at once.
using PageReader = std::function<int(ListPage &page)>;

// Fetches the pages one by one and hands each to `read` until an end rule
// applies; tells the host why the loop ended (ReaderHost::PageLoopEnded)
// and returns the same result.
PageLoopResult ReadPages(PageFetcher &fetcher, ReaderHost &host, const PageLoop &loop, const PageReader &read);

// True when the loop ended for a reason that should end the reader too:
// the user's stop request or the reader's own decision.
inline bool EndsReader(const PageLoopResult &result)
{
    return result.end == PageLoopEnd::Stopped || result.end == PageLoopEnd::ReaderStopped;
}

// Collects, on the calling thread and for its lifetime, what the page
// fetches of the readers called meanwhile met: the first problem (no
// answer, a refusal, a page not understood, a login asked), the first page
// read, and whether a page failed for good. The engine opens one around
// each list read and each album's picture read; watches nest.
class ReadWatch {
public:
    // With `firstRetryPauseMs` above 0, a page fetch that fails for a reason
    // that may pass (refused, reset, timed out, cut short, status 5xx or
    // 429) is tried up to three times more, after pauses of that, twice
    // that and four times that (a fetch whose reader asked for tries of its
    // own keeps to those); `stop` returning true ends a pause at once.
    // A "too fast" answer (429, 503, "Retry-After") does not use up those
    // tries: up to six such answers a page are waited out, each pause
    // twice the one before, and the watch's later pages keep a slower pace.
    explicit ReadWatch(int firstRetryPauseMs = 0, std::function<bool()> stop = {});
    ~ReadWatch();
    ReadWatch(const ReadWatch &) = delete;
    ReadWatch &operator=(const ReadWatch &) = delete;

    // Why the reads found nothing: a login asked wins, then the first
    // problem met, then the first page read (which listed nothing).
    WhyEmpty Reason() const;
    // A page that failed for good (no answer, or a status of 400 or above,
    // after any retries): what was read is incomplete. Kind Unknown when
    // none did.
    WhyEmpty FailedPage() const;

private:
    friend struct PageNotes;
    struct Private;
    Private *d;
};

// The reason in one line, e.g. "cannot reach www.example.com: Could not
// resolve host (http://www.example.com/a/)"; "" for Unknown.
QString WhyEmptyText(const WhyEmpty &reason);

// Tells the running watch that the site refused the visitor or asked for a
// login at `address`, in the site's `words`. AskThenLogin does it itself.
void NoteRefusal(const QString &address, const QString &words, bool declined = false);

// ---- Taking pages apart --------------------------------------------------

// A read position in page text. Consuming calls move it forward, others
// leave it; the text itself is never copied, so the page must outlive the
// cursor.
class TextCursor {
public:
    explicit TextCursor(QStringView text) : rest_(text) {}

    // Consuming cut: the text between `begin` and the next `end`; the
    // position moves to just after `begin` (and stays when it is missing,
    // which gives ""). With CUT_TO_END a found `begin` without `end`
    // gives the whole rest.
    QString Take(const QString &begin, const QString &end, int flags = 0);
    // The same cut without moving.
    QString Peek(const QString &begin, const QString &end, int flags = 0) const;
    // The leading decimal number of a consuming cut; 0 when none.
    int TakeNumber(const QString &begin, const QString &end);

    // Moves to the first `marker` (past it with `includeMarker`); false,
    // and no move, when it is missing.
    bool SkipPast(const QString &marker, bool includeMarker = true);
    // Keeps only what precedes the first `marker`; false when missing.
    bool CutBefore(const QString &marker);

    // True when `marker` occurs in the rest at a position after its first
    // character (the usual test for "the page holds this").
    bool HasAfterStart(const QString &marker) const;
    bool Contains(const QString &marker) const { return rest_.contains(marker); }

    QStringView Rest() const { return rest_; }
    bool AtEnd() const { return rest_.isEmpty(); }

private:
    QStringView rest_;
};

// True when `marker` occurs in `text` at index 1 or later.
bool HasAfterStart(QStringView text, const QString &marker);

// The pieces of `text` after each `separator`, as views into it: the items
// of a list page (what precedes the first separator is not an item). Empty
// when the separator does not occur.
QList<QStringView> Items(QStringView text, const QString &separator);

// The decimal number at the start of `text`, after blanks and an optional
// sign; 0 when there is none.
int LeadingNumber(QStringView text);

// True when `text` is one or more of the digits 0 to 9 and nothing else.
bool IsAllDigits(QStringView text);

// ---- Small text fixes ----------------------------------------------------

// Every "\/" becomes "/" (addresses inside JSON).
QString Unslash(QString text);
// JSON text: "\/" becomes "/" and "\uXXXX" its character.
QString JsonText(const QString &text);
// Text without its HTML tags, with entities decoded and ends trimmed.
QString PlainText(const QString &html);

// A cache breaker for addresses (a random fraction, without a line end).
QString CacheBreaker();

// ---- Results and questions -----------------------------------------------

// Adds an album; false when the user has asked the list read to stop, so
// the reader ends at once.
bool AddAlbumAndGoOn(ReaderHost &host, const ST_PERLISTRECORD &album);

// Adds a picture; false when the download was stopped or the album's
// picture list has ended (too many pictures), so the reader ends at once.
// `referer` is the address of the page the picture host wants named as the
// Referer of the picture's request ("" for none).
bool AddPictureAndGoOn(ReaderHost &host, const QString &url, const QString &title, const QString &referer,
                       int albumIndex);

// True when the download was stopped or the album's list has ended.
bool PictureListEnded(const ReaderHost &host);

// Asks a Yes/No `question` under the title "提示"; on Yes opens the login
// browser at `loginUrl` and returns once the user closed it. True on Yes.
bool AskThenLogin(ReaderHost &host, const QString &question, const QString &loginUrl);

// True when the user has asked the list read to stop. Paged list readers
// test it after every page, so pages that list no album cannot keep them
// going.
bool ListReadStopped(const ReaderHost &host);

// ---- Owner names and tokens -----------------------------------------------

// The owner name as the list driver left it, without the separator that
// made it a folder level.
QString OwnerNameOf(const ReaderHost &host);

// An owner name cleaned into a folder name (time stamp kept, see
// MakeFileName) and written to the owner name field.
void SetCleanOwnerName(ReaderHost &host, QString name);

// The g_tk token of Tencent's services: the hash of the "skey" value in
// `cookies` (a cookie line ending with ";"; a value is found after a blank).
QString TencentToken(const QString &cookies);

// ---- Cookies -------------------------------------------------------------

// True when the host of `url` is one of `domains` or lies below one
// ("photo.weibo.com" lies below "weibo.com").
bool HostInDomains(const QString &url, const QStringList &domains);

// The cookies the jar holds for `url`, but only when its host belongs to
// one of the site's `domains`; "" for any other host, so a site's login
// never travels to an address that merely mentions the site.
QString SiteCookies(const QString &url, const QStringList &domains);

// ---- Page dumps ----------------------------------------------------------

// Leaves `text` on disk for the user to look at or send in: the file
// `fileName` ("1.txt" when empty) in the program folder, replaced when it
// exists, UTF-16LE with a byte-order mark. A file that cannot be written is
// skipped quietly.
void WriteTextDump(const QString &fileName, const QString &text);

} // namespace kestrel
