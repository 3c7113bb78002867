/*
 * Fetches a site's pages, walks paged lists, cuts the pages apart and hands albums and pictures to
 * the host, noting along the way why a read came out empty. ReadPages calls Fetch for each page
 * and gives the text to the reader; the reader's cuts report their markers to PageNotes, which
 * stores the findings in the innermost ReadWatch. The watch and the open page are thread-local, so
 * a watch, its fetches and its cuts must share a thread. A fetch's log line waits in the fetcher
 * until the next fetch or its destruction, so that the first cut can still add a note.
 */
#include "sites/reader_kit.h"

#include "web/cookie_jar.h"
#include "web/host_pace.h"
#include "web/program_folder.h"
#include "web/replacing_file.h"
#include "web/text_decode.h"
#include "web/text_misc.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSet>
#include <QFile>
#include <QUrl>

#include <chrono>
#include <limits>
#include <mutex>
#include <thread>

namespace kestrel {

namespace {

// Guards g_feed only while it is copied or set. The copy is called after the lock is gone, so a
// slow feed holds up no other thread and may itself call SetPageFeed.
std::mutex g_feedMutex;
PageFeed g_feed;

PageFeed CurrentFeed()
{
    std::lock_guard<std::mutex> lock(g_feedMutex);
    return g_feed;
}

} // namespace

// Takes effect with the next try, even inside a running Fetch, since each try copies the feed
// anew. An unset feed sends fetches back to the network.
void SetPageFeed(PageFeed feed)
{
    std::lock_guard<std::mutex> lock(g_feedMutex);
    g_feed = std::move(feed);
}

// ---- Pages ---------------------------------------------------------------

PageFetcher::PageFetcher(const QString &headers, int textFlags)
    : request_(QString(), QString(), 20000), headers_(headers), textFlags_(textFlags)
{
}

PageFetcher::~PageFetcher()
{
    // The last page has no later Fetch to push its line into the log. This also lets go of t_page
    // before it would point to a dead fetcher.
    FlushLine();
}

// ---- What the pages told ---------------------------------------------------

struct ReadWatch::Private {
    // The pause before the first retry; later ones double from it. Zero or less turns off both the
    // retries and the slower pace.
    int firstPauseMs = 0;
    // The loop's pace once a host said "too fast": the least time between
    // two page fetches, narrowed by 1/32 with every page that comes.
    double gapMs = 0;
    // The earliest start of the next fetch, moved only while gapMs is above zero.
    std::chrono::steady_clock::time_point nextStart{};
    std::function<bool()> stop;
    ReadWatch *outer = nullptr;
    // Each slot keeps the first reason of its sort, and Unknown marks it as free. `failed` holds
    // pages that could not be had, and is filled besides `problem`, not instead of it.
    WhyEmpty problem, login, firstPage, failed;
};

namespace {

thread_local ReadWatch *t_watch = nullptr;

// The page the reader on this thread is looking at, until its first cut
// tells whether the page held what the reader needed.
struct OpenPage {
    // Points into the caller's text without keeping it alive. Only the address is compared; the
    // text is not read through it.
    const QChar *begin = nullptr;
    qsizetype size = 0;
    PageFetcher *fetcher = nullptr;
};
thread_local OpenPage t_page;

// Tells failures that may pass from final ones: a 503 or 429 answer, a network fault or a timeout
// is worth another try, a 404 or an oversized body is not.
bool Passing(bool fetched, const CURLSource &source)
{
    if (fetched)
        return source.status >= 500 || source.status == 429;
    return source.fault == TransferFault::Network || source.fault == TransferFault::TimedOut;
}

} // namespace

struct PageNotes {
    static ReadWatch::Private *Watch() { return t_watch ? t_watch->d : nullptr; }

    // The first reason stays and later ones are dropped, so the report names the page where the
    // trouble began. Login questions have a slot of their own, so an earlier problem cannot hide
    // them.
    static void Problem(const WhyEmpty &reason)
    {
        if (ReadWatch::Private *w = Watch()) {
            if (reason.kind == WhyEmpty::LoginAsked) {
                if (w->login.kind == WhyEmpty::Unknown)
                    w->login = reason;
            } else if (w->problem.kind == WhyEmpty::Unknown) {
                w->problem = reason;
            }
        }
    }

    // A "too fast" answer slows the page loop instead of using up the
    // page's tries: up to this many such answers a page, each pause twice
    // the one before (or the longer one the site asked for).
    static constexpr int kPaceTries = 6;

    // Waits, before a page fetch, for the loop's pace.
    static void KeepPace()
    {
        ReadWatch::Private *w = Watch();
        if (!w || w->gapMs <= 0)
            return;
        using Clock = std::chrono::steady_clock;
        // Sleeps in slices of at most 50 ms so that a stop is noticed soon. A stop ends the wait
        // but not the fetch that follows it.
        while (Clock::now() < w->nextStart && !(w->stop && w->stop()))
            std::this_thread::sleep_for(std::min<Clock::duration>(w->nextStart - Clock::now(), std::chrono::milliseconds(50)));
        // The gap counts from the start of a fetch, not from its end: with a gap of 400 ms and a
        // fetch of 300 ms, the next one waits only 100 ms.
        w->nextStart = Clock::now() + std::chrono::microseconds(qint64(w->gapMs * 1000));
    }

    // A page came: the pace widens no more and narrows a little.
    static void Came()
    {
        if (ReadWatch::Private *w = Watch(); w && w->gapMs > 0) {
            // A gap of 1000 ms becomes 968.75 ms after one good page. Below 1 ms it is set to
            // zero, which ends the pacing after some 218 good pages in a row.
            w->gapMs -= w->gapMs / 32;
            if (w->gapMs < 1)
                w->gapMs = 0;
        }
    }

    // True when the fetch should be tried again (after the pause). A reader
    // that asked for tries of its own has had them.
    static bool Again(bool fetched, const CURLSource &source, const URLRequest &request, int tries, int &paceTries)
    {
        ReadWatch::Private *w = Watch();
        // Without a watch, or with a pause of zero, the first answer stands.
        if (!w || w->firstPauseMs <= 0 || request.tries > 1 || !Passing(fetched, source))
            return false;
        // Once the pace tries are used up, a further "too fast" answer counts as an ordinary
        // failure. A page refused that way each time is thus fetched at most 10 times: 6 pace
        // tries, then 4 ordinary ones.
        const bool tooFast = TooFastAnswer(source.status, source.retryAfterMs) && paceTries < kPaceTries;
        // `tries` counts both sorts, so the difference is the number of ordinary tries; the fourth
        // one gives up.
        if (!tooFast && tries - paceTries >= 4)
            return false;
        // Both sorts start at step 0. With a first pause of 500 ms, ordinary failures wait 500,
        // 1000 and 2000 ms, while six "too fast" answers climb from 500 to 16000 ms, unless the
        // site asks for more.
        const int step = tooFast ? paceTries++ : tries - paceTries - 1;
        using Clock = std::chrono::steady_clock;
        // A busy server may ask for a longer pause ("Retry-After").
        const qint64 pauseMs = std::max<qint64>(qint64(w->firstPauseMs) << std::min(step, 8), source.retryAfterMs);
        // The gap starts at the first pause and doubles with each refusal: 500, 1000, 2000 ms. One
        // that had narrowed to 100 ms goes back to 500, not to 200.
        if (tooFast) {
            // The pages after this one keep to a slower pace too.
            w->gapMs = std::max(w->gapMs * 2, double(w->firstPauseMs));
            RequestLog::Instance().AddNote(QStringLiteral("pace: %1 refused (%2): waiting %3 ms, then a page every %4 ms")
                                               .arg(QUrl(request.url).host())
                                               .arg(source.status)
                                               .arg(pauseMs)
                                               .arg(qRound(w->gapMs)));
        }
        const auto until = Clock::now() + std::chrono::milliseconds(pauseMs);
        while (Clock::now() < until) {
            // A stop gives up the retry at once, and Fetch goes on with the answer it already has.
            if (w->stop && w->stop())
                return false;
            std::this_thread::sleep_for(
                std::min<Clock::duration>(until - Clock::now(), std::chrono::milliseconds(50)));
        }
        // Asked once more because a stop may come during the last slice, or when there was no
        // pause at all.
        return !(w->stop && w->stop());
    }

    // A fetch ended: note its line and what it means for the watch.
    static void Ended(PageFetcher &page, bool fetched, int tries, qint64 ms, const QString &text)
    {
        // The line is only filled in here. FlushLine hands it to the log later, which leaves time
        // for Missed to write its note.
        const CURLSource &source = page.source_;
        RequestRecord &line = page.pending_;
        // Starts from an empty record, or the note of the page before would stick to this one.
        line = RequestRecord{};
        line.method = page.request_.verb;
        line.url = page.lastUrl_;
        line.status = source.status;
        line.bytes = source.bodySize;
        line.ms = ms;
        line.tries = tries;
        // Takes the transfer's own words first, then the words for its fault, and "no answer" when
        // it gave neither.
        if (!fetched)
            line.error = !source.error.isEmpty()               ? source.error
                         : source.fault != TransferFault::None ? FaultWords(source.fault)
                                                               : QStringLiteral("no answer");
        page.hasPending_ = true;

        WhyEmpty reason;
        reason.address = page.lastUrl_;
        reason.status = source.status;
        reason.bytes = source.bodySize;
        reason.tries = tries;
        if (!fetched && (source.fault == TransferFault::Unwanted || source.fault == TransferFault::None)
            && source.status > 0 && source.status < 400) {
            // The answer came but was shorter than the reader takes (or held
            // its retry text): a page read, not a failed one.
            line.error.clear();
            Missed(page, QString());
            return;
        }
        if (!fetched) {
            if (source.fault == TransferFault::Stopped)
                return; // the user's stop is no fault of the site
            // With these two faults the site did answer, so the page counts as failed and not as
            // unreachable.
            const bool reached = source.fault == TransferFault::TooLarge || source.fault == TransferFault::Size;
            reason.kind = reached ? WhyEmpty::Failed : WhyEmpty::Unreachable;
            reason.detail = line.error;
            Failure(reason);
            return;
        }
        // An error page is a refusal for the watch, although Fetch returns true for it and hands
        // its text to the caller.
        if (source.status >= 400) {
            reason.kind = WhyEmpty::Refused;
            Failure(reason);
            return;
        }
        // Kept as a fallback: if nothing goes wrong later, a read without results means that the
        // site lists nothing.
        if (ReadWatch::Private *w = Watch(); w && w->firstPage.kind == WhyEmpty::Unknown) {
            w->firstPage = reason;
            w->firstPage.kind = WhyEmpty::ListsNothing;
        }
        // An expected_ marker settles here whether the page was usable, so no first cut is awaited
        // for it.
        if (text.isEmpty() || (!page.expected_.isEmpty() && !text.contains(page.expected_))) {
            Missed(page, text.isEmpty() ? QString() : page.expected_);
            return;
        }
        // The range is that of the caller's own buffer. If the caller changes the text, it may
        // move elsewhere, and cuts of it are then ignored as some other text.
        if (page.expected_.isEmpty())
            t_page = OpenPage{text.constData(), text.size(), &page};
    }

    static void Failure(const WhyEmpty &reason)
    {
        // `problem` may already be taken by a page that was merely not understood; `failed` still
        // records the first page that could not be had.
        Problem(reason);
        if (ReadWatch::Private *w = Watch(); w && w->failed.kind == WhyEmpty::Unknown)
            w->failed = reason;
    }

    // The page lacked `marker` ("" for an empty page).
    static void Missed(PageFetcher &page, const QString &marker)
    {
        // Works from the pending line, so it must run after Ended has filled that line and before
        // FlushLine gives it away.
        page.pending_.note = marker.isEmpty() ? QStringLiteral("no usable text")
                                              : QStringLiteral("no \"%1\"").arg(marker);
        WhyEmpty reason;
        reason.kind = WhyEmpty::NotUnderstood;
        reason.address = page.pending_.url;
        reason.status = page.pending_.status;
        reason.bytes = page.pending_.bytes;
        reason.tries = page.pending_.tries;
        reason.detail = marker;
        Problem(reason);
    }

    // The reader cut `in` by `marker`: the first cut of the open page
    // decides whether it was understood.
    static void Cut(QStringView in, const QString &marker)
    {
        OpenPage &open = t_page;
        if (!open.fetcher || marker.isEmpty())
            return;
        // The two pointers may belong to unrelated buffers, where a plain < promises no order;
        // std::less does.
        const std::less<const QChar *> before;
        const QChar *at = in.data();
        // The end position still counts as inside, since an empty rest of the page points there.
        if (!at || before(at, open.begin) || before(open.begin + open.size, at))
            return; // some other text
        PageFetcher *page = open.fetcher;
        // Closed before the test, so that only the first cut judges the page. Later misses are
        // ordinary, as when a loop runs out of items.
        open = OpenPage{};
        if (!in.contains(marker))
            Missed(*page, marker);
    }
};

ReadWatch::ReadWatch(int firstRetryPauseMs, std::function<bool()> stop) : d(new Private)
{
    d->firstPauseMs = firstRetryPauseMs;
    d->stop = std::move(stop);
    // Remembers the watch it covers before taking its place. Until this one is gone, findings go
    // to it alone, so nested watches must end in reverse order on the thread that made them.
    d->outer = t_watch;
    t_watch = this;
}

ReadWatch::~ReadWatch()
{
    t_watch = d->outer;
    delete d;
}

WhyEmpty ReadWatch::Reason() const
{
    // A login question outranks a problem, and a problem outranks the first good page. If nothing
    // was noted the kind is Unknown, which WhyEmptyText turns into an empty text.
    if (d->login.kind != WhyEmpty::Unknown)
        return d->login;
    if (d->problem.kind != WhyEmpty::Unknown)
        return d->problem;
    return d->firstPage;
}

WhyEmpty ReadWatch::FailedPage() const
{
    // Independent of Reason(), so a list that brought results can still be known to be incomplete,
    // as when ReadPages hits its page ceiling.
    return d->failed;
}

void NoteRefusal(const QString &address, const QString &words, bool declined)
{
    // Without a watch on this thread the reason is dropped.
    WhyEmpty reason;
    reason.kind = WhyEmpty::LoginAsked;
    reason.address = address;
    reason.detail = words;
    reason.declined = declined;
    PageNotes::Problem(reason);
}

QString WhyEmptyText(const WhyEmpty &reason)
{
    const QString host = QUrl(reason.address).host();
    // Rounded up, so 1 byte shows as 1 KB and 1025 bytes as 2 KB.
    const QString kb = QString::number((reason.bytes + 1023) / 1024);
    QString text;
    switch (reason.kind) {
    case WhyEmpty::Unknown: return QString();
    case WhyEmpty::Unreachable:
        // One arg call fills in all three texts, so a percent sign followed by digits in the
        // address is not taken for a placeholder. An address without a host is shown whole.
        text = QStringLiteral("cannot reach %1: %2 (%3)").arg(host.isEmpty() ? reason.address : host, reason.detail,
                                                              reason.address);
        break;
    case WhyEmpty::Failed:
        text = QStringLiteral("the answer could not be taken: %1 (%2)").arg(reason.detail, reason.address);
        break;
    case WhyEmpty::Refused:
        text = QStringLiteral("the site refused: HTTP %1 for %2").arg(reason.status).arg(reason.address);
        if (reason.tries > 1)
            text += QStringLiteral(" after %1 tries").arg(reason.tries);
        break;
    case WhyEmpty::LoginAsked:
        // Only the first line of the question is used, to keep the report on one line.
        text = QStringLiteral("the site asks for a login or a password%1: %2 (%3)")
                   .arg(reason.declined ? QStringLiteral(", declined") : QString(),
                        reason.detail.section(u'\n', 0, 0).trimmed(), reason.address);
        break;
    case WhyEmpty::NotUnderstood:
        if (reason.detail.isEmpty())
            text = QStringLiteral("page read but without usable text: status %1, %2 B, %3")
                       .arg(reason.status)
                       .arg(reason.bytes)
                       .arg(reason.address);
        else
            text = QStringLiteral("page read but not understood: status %1, %2 KB, no \"%3\" in %4 "
                                  "(the site may have changed its pages)")
                       .arg(QString::number(reason.status), kb, reason.detail, reason.address);
        break;
    case WhyEmpty::ListsNothing:
        text = QStringLiteral("the site lists nothing: %1").arg(reason.address);
        break;
    }
    // Masked last, when the address and the site's words are both in the sentence.
    return MaskSecrets(text);
}

// ---- Fetching ----------------------------------------------------------------

void PageFetcher::FlushLine()
{
    // Closes the open page first: once its line is in the log, a late cut could no longer add a
    // note to it.
    if (t_page.fetcher == this)
        t_page = OpenPage{};
    if (!hasPending_)
        return;
    hasPending_ = false;
    RequestLog::Instance().Add(pending_);
}

bool PageFetcher::Fetch(const QString &url, QString &text, const FetchOptions &options)
{
    // Must come before the text and the address change, while the open page and the pending line
    // still belong to the last fetch.
    FlushLine();
    text.clear();
    lastUrl_ = url;
    request_.url = url;
    // Without a referer the fetcher's own headers stay as they are, including any Referer line
    // among them.
    request_.headers = options.referer.isEmpty() ? headers_ : WithReferer(headers_, options.referer);
    if (!request_.headers.contains(QLatin1String("Accept-Encoding:"), Qt::CaseInsensitive))
        request_.headers = request_.headers.isEmpty() ? kAcceptEncoding
                                                      : kAcceptEncoding + QStringLiteral("\r\n") + request_.headers;
    // WithReferer leaves no line end behind its last header, so one is added or the first extra
    // header would run into it.
    if (!options.extraHeaders.isEmpty()) {
        if (!request_.headers.isEmpty() && !request_.headers.endsWith(QLatin1String("\r\n")))
            request_.headers += QLatin1String("\r\n");
        request_.headers += options.extraHeaders;
    }
    request_.beginMarker = options.beginMarker;
    request_.endMarker = options.endMarker;
    request_.minLength = options.minLength;
    // Zero or negative options fall back to 1 try, 1 second and 20000 ms. Anything above one try
    // also switches off the retries of the loop below.
    request_.tries = options.tries > 0 ? options.tries : 1;
    request_.retryPauseSec = options.retryPauseSec > 0 ? options.retryPauseSec : 1;
    request_.waitTimeoutMs = options.waitTimeoutMs > 0 ? options.waitTimeoutMs : 20000;
    request_.postData = options.postData;
    request_.verb = options.postData.isEmpty() ? QStringLiteral("GET") : QStringLiteral("POST");

    const auto started = std::chrono::steady_clock::now();
    bool fetched;
    int tries = 0;
    int paceTries = 0;
    do {
        ++tries;
        // Inside the loop, so retries keep to the pace as well.
        PageNotes::KeepPace();
        if (const PageFeed feed = CurrentFeed()) {
            // source_ is used again for each fetch; without this, a feed that sets only the body
            // would seem to answer with the last page's status or fault.
            source_.headers.clear();
            source_.body.clear();
            source_.gzip = false;
            source_.status = 0;
            source_.fault = TransferFault::None;
            source_.error.clear();
            source_.beginMarker = request_.beginMarker;
            source_.endMarker = request_.endMarker;
            fetched = feed(request_, source_);
            source_.bodySize = source_.body.size();
        } else {
            fetched = source_.Fetch(request_, 0);
        }
    } while (PageNotes::Again(fetched, source_, request_, tries, paceTries));
    // An error answer must not narrow the pace, although it counts as fetched.
    if (fetched && source_.status < 400)
        PageNotes::Came();
    // After a failed fetch the text stays empty. Negative flags in the options mean the fetcher's
    // own.
    if (fetched)
        text = source_.GetText(options.textFlags >= 0 ? options.textFlags : textFlags_);
    // Covers the tries, the pauses between them and the decoding of the text.
    const qint64 ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    // Comes last because it may keep a pointer into the finished text.
    PageNotes::Ended(*this, fetched, tries, ms, text);
    return fetched;
}

QString WithReferer(const QString &headers, const QString &referer)
{
    QStringList lines;
    // Existing Referer lines go in any spelling of case, so at most one is sent. "A: 1" and
    // "Referer: x" with the new address y give "A: 1" and "Referer: y"; an empty address just
    // removes the old one.
    for (const QString &line : headers.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (!line.startsWith(QLatin1String("Referer:"), Qt::CaseInsensitive))
            lines.append(line);
    }
    if (!referer.isEmpty())
        lines.append(QStringLiteral("Referer: ") + referer);
    return lines.join(QStringLiteral("\r\n"));
}

QString RefererLine(const QString &address)
{
    return address.isEmpty() ? QString() : QStringLiteral("Referer: ") + address;
}

// ---- The page loop --------------------------------------------------------

namespace {

QByteArray PageDigest(const QString &text)
{
    // Hashes the UTF-16 units as they lie in memory. The loop then keeps 32 bytes for a page
    // instead of its whole text.
    return QCryptographicHash::hash(QByteArrayView(reinterpret_cast<const char *>(text.constData()),
                                                   text.size() * qsizetype(sizeof(QChar))),
                                    QCryptographicHash::Sha256);
}

bool StopRequested(const ReaderHost &host, PageList list)
{
    // Album lists and picture lists are stopped by different flags of the host.
    return list == PageList::Albums ? ListReadStopped(host) : PictureListEnded(host);
}

} // namespace

PageLoopResult ReadPages(PageFetcher &fetcher, ReaderHost &host, const PageLoop &loop, const PageReader &read)
{
    PageLoopResult result;
    // Each way out of the loop passes through here, so the host hears of the end exactly once.
    const auto finish = [&](PageLoopEnd end) {
        result.end = end;
        host.PageLoopEnded(result);
        return result;
    };

    QSet<QByteArray> seen;
    PageAt at;
    for (;; ++at.number) {
        // Tested before the address is built: with maxPages at 3, three pages are read and a
        // fourth is not asked for.
        if (result.pages >= loop.maxPages) {
            // What was read is kept, but the list is not whole: say so.
            WhyEmpty reason;
            reason.kind = WhyEmpty::Failed;
            reason.address = result.lastUrl;
            reason.detail = QStringLiteral("the list goes on past %1 pages; reading stopped there").arg(loop.maxPages);
            PageNotes::Failure(reason);
            return finish(PageLoopEnd::Ceiling);
        }
        ListPage page;
        page.number = at.number;
        page.offset = at.offset;
        page.url = loop.address(at);
        result.lastUrl = page.url;
        FetchOptions options = loop.options;
        if (loop.refererIsPage)
            options.referer = page.url;
        // Fails only when no answer could be taken; the text of an HTTP error page goes on to the
        // reader.
        if (!fetcher.Fetch(page.url, page.text, options))
            return finish(PageLoopEnd::FetchFailed);
        if (page.text.isEmpty())
            return finish(PageLoopEnd::Done);
        QByteArray digest = PageDigest(page.text);
        // Some sites answer a number past the end with a page already shown. Comparing contents
        // ends the loop there, even though the addresses differ.
        if (seen.contains(digest))
            return finish(PageLoopEnd::Repeated);
        seen.insert(digest);
        ++result.pages;

        // Given markers decide alone whether there are more pages, and one of them is enough.
        if (!loop.nextMarkers.isEmpty()) {
            page.more = false;
            for (const QString &marker : loop.nextMarkers)
                page.more = page.more || page.text.contains(marker);
        }
        const int items = read(page);
        // The reader gives the same value for a user's stop and for its own decision, so the
        // host's flag is asked which it was.
        if (items == kEndList)
            return finish(StopRequested(host, loop.list) ? PageLoopEnd::Stopped : PageLoopEnd::ReaderStopped);
        // A page fetched again by the reader counts as read too.
        digest = PageDigest(page.text);
        seen.insert(digest);
        // Needed for pages that add nothing, since the reader then has had no occasion to notice a
        // stop.
        if (StopRequested(host, loop.list))
            return finish(PageLoopEnd::Stopped);
        if ((items <= 0 && loop.endWithoutItems) || !page.more)
            return finish(PageLoopEnd::Done);
        // Sites that page by offset go on by what was really found: 30 items and then 20 put the
        // third page at 50. A negative count moves nothing.
        at.offset += qMax(items, 0);
    }
}

// ---- Taking pages apart --------------------------------------------------

QString TextCursor::Take(const QString &begin, const QString &end, int flags)
{
    // The marker is reported before the cut, while rest_ still shows the text in which it is
    // looked for.
    PageNotes::Cut(rest_, begin);
    return CutBetween(rest_, begin, end, flags | CUT_ADVANCE);
}

QString TextCursor::Peek(const QString &begin, const QString &end, int flags) const
{
    PageNotes::Cut(rest_, begin);
    // The cut works on a copy and with the advance flag cleared, so rest_ stays put. It still
    // counts as the first cut of the page.
    QStringView copy = rest_;
    return CutBetween(copy, begin, end, flags & ~CUT_ADVANCE);
}

int TextCursor::TakeNumber(const QString &begin, const QString &end)
{
    return LeadingNumber(Take(begin, end));
}

bool TextCursor::SkipPast(const QString &marker, bool includeMarker)
{
    PageNotes::Cut(rest_, marker);
    return kestrel::SkipPast(rest_, marker, includeMarker) >= 0;
}

bool TextCursor::CutBefore(const QString &marker)
{
    PageNotes::Cut(rest_, marker);
    return kestrel::CutBefore(rest_, marker) >= 0;
}

bool TextCursor::HasAfterStart(const QString &marker) const
{
    // Does not report to PageNotes: asking whether a marker is there says nothing against the page
    // when it is not.
    return kestrel::HasAfterStart(rest_, marker);
}

bool HasAfterStart(QStringView text, const QString &marker)
{
    // Looks at the first occurrence only: false for a marker at position 0 as well as for a
    // missing one.
    return text.indexOf(marker) >= 1;
}

QList<QStringView> Items(QStringView text, const QString &separator)
{
    QList<QStringView> items;
    // An empty separator matches without moving forward, so the loop below would not end.
    if (separator.isEmpty())
        return items;
    PageNotes::Cut(text, separator);
    // Text before the first separator is dropped: "head;a;b" split at ";" gives "a" and "b". The
    // items are views, so the text must outlive them.
    qsizetype at = text.indexOf(separator);
    while (at >= 0) {
        const qsizetype start = at + separator.size();
        const qsizetype next = text.indexOf(separator, start);
        items.append(text.mid(start, next < 0 ? -1 : next - start));
        at = next;
    }
    return items;
}

int LeadingNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == u'-' || t[end] == u'+'))
        ++end;
    const qsizetype digits = end;
    while (end < t.size() && t[end] >= u'0' && t[end] <= u'9')
        ++end;
    // "12px" gives 12. A lone sign, a text without leading digits and a number too large for int
    // give 0.
    return end > digits ? t.left(end).toInt() : 0;
}

bool IsAllDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        // Accepts only 0 to 9, not the digits of other scripts that QChar::isDigit would take.
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// ---- Small text fixes ----------------------------------------------------

QString Unslash(QString text)
{
    text.replace(QStringLiteral("\\/"), QStringLiteral("/"));
    return text;
}

QString JsonText(const QString &text)
{
    return UnescapeUnicode(Unslash(text));
}

QString PlainText(const QString &html)
{
    // Tags go before entities are decoded, so that an escaped "&lt;b&gt;" stays as visible text
    // instead of being stripped as a tag.
    QString text = StripTags(html);
    DecodeEntities(text);
    return text.trimmed();
}

QString CacheBreaker()
{
    return RandomFraction().trimmed();
}

// ---- Results and questions -----------------------------------------------

bool AddAlbumAndGoOn(ReaderHost &host, const ST_PERLISTRECORD &album)
{
    // The album is handed over before the flag is asked, so false does not mean that it was lost.
    host.AddAlbum(album);
    return host.ListStopFlag() != LIST_STOP;
}

bool PictureListEnded(const ReaderHost &host)
{
    const int stop = host.DownloadStopFlag();
    return stop == DOWN_STOP || stop == DOWN_END_ALBUM;
}

bool AddPictureAndGoOn(ReaderHost &host, const QString &url, const QString &title, const QString &referer,
                       int albumIndex)
{
    host.AddPicture(url, title, RefererLine(referer), albumIndex);
    return !PictureListEnded(host);
}

bool AskThenLogin(ReaderHost &host, const QString &question, const QString &loginUrl)
{
    const bool yes = host.ShowMessage(question, QStringLiteral("提示"), BOX_YESNO) == ANSWER_YES;
    // Noted for both answers, so the watch can name the login even if the read stays empty after a
    // Yes.
    NoteRefusal(loginUrl, question, !yes);
    if (!yes)
        return false;
    host.SendLogin(loginUrl);
    return true;
}

bool ListReadStopped(const ReaderHost &host)
{
    return host.ListStopFlag() == LIST_STOP;
}

// ---- Owner names and tokens -----------------------------------------------

QString OwnerNameOf(const ReaderHost &host)
{
    QString name = host.OwnerName();
    // Takes off a whole run of separators of either kind; a name made of nothing else becomes
    // empty.
    while (name.endsWith(u'/') || name.endsWith(u'\\'))
        name.chop(1);
    return name;
}

void SetCleanOwnerName(ReaderHost &host, QString name)
{
    MakeFileName(name, kTimeStampName, true);
    host.SetOwnerName(name);
}

QString TencentToken(const QString &cookies)
{
    // The space before the name keeps longer cookie names that end the same way, such as p_skey,
    // from matching.
    return QString::number(HashText33(CutBetween(cookies, QStringLiteral(" skey="), QStringLiteral(";"))));
}

// ---- Cookies -------------------------------------------------------------

bool HostInDomains(const QString &url, const QStringList &domains)
{
    // An address without a scheme has no host for QUrl and so belongs to no domain.
    const QString host = QUrl(url.trimmed()).host().toLower();
    if (host.isEmpty())
        return false;
    for (const QString &domain : domains) {
        const QString d = domain.toLower();
        // The added dot matters: "photo.weibo.com" lies below "weibo.com", but "myweibo.com" does
        // not.
        if (host == d || host.endsWith(u'.' + d))
            return true;
    }
    return false;
}

QString SiteCookies(const QString &url, const QStringList &domains)
{
    return HostInDomains(url, domains) ? GetURLCookies(url) : QString();
}

// ---- Page dumps ----------------------------------------------------------

void WriteTextDump(const QString &fileName, const QString &text)
{
    const QString name = fileName.isEmpty() ? QStringLiteral("1.txt") : fileName;
    QByteArray bytes("\xFF\xFE", 2);
    bytes.reserve(2 + text.size() * 2);
    // Low byte first whatever the machine's own order: "A" becomes 41 00. A character outside the
    // basic plane is written as its two surrogates.
    for (QChar unit : text) {
        const char16_t u = unit.unicode();
        bytes.append(char(u & 0xFF));
        bytes.append(char(u >> 8));
    }
    // Written whole beside the old copy and put in its place, never through
    // a link that stands at its name.
    WriteReplacingFile(QDir(ProgramFolder()).filePath(name), bytes);
}

} // namespace kestrel
