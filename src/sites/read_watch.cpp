#include "sites/read_watch.h"

#include "sites/page_fetcher.h"
#include "sites/page_notes.h"
#include "web/host_pace.h"
#include "web/request_log.h"
#include "web/retry_pause.h"
#include "web/text_cursor.h"

#include <QCoreApplication>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace kestrel {

struct ReadWatch::Private {
    int firstPauseMs = 0;
    bool paceOnly = false;
    // The loop's pace once a host said "too fast": the least time between
    // two page fetches, narrowed by 1/32 with every page that comes.
    double gapMs = 0;
    std::chrono::steady_clock::time_point nextStart{};
    std::function<bool()> stop;
    ReadWatch *outer = nullptr;
    WhyEmpty problem, login, lastPage, failed;
    QList<SlowedHost> slowed; // hosts whose pages were refused for pace
    int fallbacks = 0; // pages with a fallback that failed
    // The first marker a cut missed on a page that was understood: what an
    // album that should have had pictures lacked.
    WhyEmpty missed;
    // The site's own words, the first it gave.
    QString said;
    // The readers of a read that tries several: those done, and the one
    // running.
    QList<ReadStep> steps;
    bool stepOpen = false;
    ReadStep step;

    WhyEmpty Current() const
    {
        WhyEmpty reason = login.kind != WhyEmpty::Unknown     ? login
                          : problem.kind != WhyEmpty::Unknown ? problem
                                                              : lastPage;
        if (reason.said.isEmpty() && reason.kind == WhyEmpty::LoginAsked)
            reason.said = said;
        return reason;
    }
};

namespace {

thread_local ReadWatch *t_watch = nullptr;

// The page the reader on this thread is looking at, and what its cuts have
// shown of it so far.
struct OpenPage {
    const QChar *begin = nullptr;
    qsizetype size = 0;
    PageFetcher *fetcher = nullptr;
    QString sign;        // the reader's sign, when the page lacks it
    bool understood = false;
    bool cut = false;    // a cut of the page was seen
    QString firstMiss;   // the marker of the first cut that found nothing
};
thread_local OpenPage t_page;

// A reason about the page of the request line `line`.
WhyEmpty PageReason(const RequestRecord &line, WhyEmpty::Kind kind, const QString &detail)
{
    WhyEmpty reason;
    reason.kind = kind;
    reason.address = line.url;
    reason.status = line.status;
    reason.bytes = line.bytes;
    reason.tries = line.tries;
    reason.detail = detail;
    return reason;
}

bool Passing(bool fetched, const CURLSource &source)
{
    if (fetched)
        return source.status >= 500 || source.status == 429;
    return source.fault == TransferFault::Network || source.fault == TransferFault::TimedOut;
}

} // namespace

void PageNotes::Problem(const WhyEmpty &reason)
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

void PageNotes::KeepPace()
{
    ReadWatch::Private *w = Watch();
    if (!w || w->gapMs <= 0)
        return;
    using Clock = std::chrono::steady_clock;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(w->nextStart - Clock::now());
    if (left.count() > 0)
        PauseUnlessStopped(left, w->stop);
    w->nextStart = Clock::now() + std::chrono::microseconds(qint64(w->gapMs * 1000));
}

void PageNotes::Came()
{
    if (ReadWatch::Private *w = Watch(); w && w->gapMs > 0) {
        w->gapMs -= w->gapMs / 32;
        if (w->gapMs < 1)
            w->gapMs = 0;
    }
}

bool PageNotes::Again(bool fetched, const CURLSource &source, const URLRequest &request, int tries, int &paceTries,
                      bool saidTooFast)
{
    ReadWatch::Private *w = Watch();
    if (!w || w->firstPauseMs <= 0 || request.tries > 1 || !(saidTooFast || Passing(fetched, source)))
        return false;
    const bool refused = saidTooFast || TooFastAnswer(source.status, source.retryAfterMs);
    const QString host = QUrl(request.url).host().toLower();
    auto slowed = std::find_if(w->slowed.begin(), w->slowed.end(), [&](const SlowedHost &s) { return s.host == host; });
    if (refused) {
        // Every such answer counts, the ones past the waited-out few too.
        if (slowed == w->slowed.end())
            slowed = w->slowed.insert(w->slowed.end(), SlowedHost{host, 1});
        ++slowed->refusals;
    }
    if (saidTooFast && paceTries >= kPaceTries)
        return false; // the page goes to the reader, which tells the site's words
    if (!refused && w->paceOnly)
        return false;
    const bool tooFast = refused && paceTries < kPaceTries;
    if (!tooFast && tries - paceTries >= 4)
        return false;
    const int step = tooFast ? paceTries++ : tries - paceTries - 1;
    // A busy server may ask for a longer pause ("Retry-After").
    const qint64 pauseMs = std::max<qint64>(qint64(w->firstPauseMs) << std::min(step, 8), source.retryAfterMs);
    if (tooFast) {
        // The pages after this one keep to a slower pace too.
        w->gapMs = std::clamp(w->gapMs * 2, double(w->firstPauseMs), 8.0 * w->firstPauseMs);
        slowed->gapMs = qRound(w->gapMs);
        slowed->slowest = std::max(slowed->slowest, slowed->gapMs);
        RequestLog::Instance().AddNote(QCoreApplication::translate("RequestLog", "限速：%1 拒绝（%2）：等待%3毫秒，之后每%4毫秒一页")
                                           .arg(host)
                                           .arg(saidTooFast ? QCoreApplication::translate("RequestLog", "页面说操作过快")
                                                            : QString::number(source.status))
                                           .arg(pauseMs)
                                           .arg(qRound(w->gapMs)));
    }
    return PauseUnlessStopped(std::chrono::milliseconds(pauseMs), w->stop);
}

void PageNotes::Ended(PageFetcher &page, bool fetched, int tries, qint64 ms, const QString &text,
                      const PageSign &sign)
{
    // Another fetcher's page is done with once this one comes.
    if (t_page.fetcher && t_page.fetcher != &page)
        Closed(*t_page.fetcher);

    const CURLSource &source = page.source_;
    RequestRecord &line = page.pending_;
    line = RequestRecord{};
    line.method = page.request_.verb;
    line.url = page.lastUrl_;
    line.status = source.status;
    line.bytes = source.bodySize;
    line.ms = ms;
    line.tries = tries;
    if (!fetched)
        line.error = !source.error.isEmpty()               ? source.error
                     : source.fault != TransferFault::None ? FaultWords(source.fault)
                                                           : QStringLiteral("no answer");
    page.hasPending_ = true;

    WhyEmpty reason = PageReason(line, WhyEmpty::Unknown, QString());
    if (!fetched && (source.fault == TransferFault::Unwanted || source.fault == TransferFault::None)
        && source.status > 0 && source.status < 400) {
        // The answer came but was shorter than the reader takes (or held
        // its retry text): a page read, not a failed one.
        line.error.clear();
        Missed(page, QString());
        return;
    }
    if (!fetched && source.fault == TransferFault::Stopped)
        return; // the user's stop is no fault of the site
    if (page.hasFallback_ && (!fetched || source.status >= 400)) {
        // The reader goes on with what it had: nothing is lost.
        line.note = QCoreApplication::translate("RequestLog", "失败，改用读取器的备用地址");
        if (ReadWatch::Private *w = Watch())
            ++w->fallbacks;
        return;
    }
    if (!fetched) {
        const bool reached = source.fault == TransferFault::TooLarge || source.fault == TransferFault::Size;
        reason.kind = reached ? WhyEmpty::Failed : WhyEmpty::Unreachable;
        reason.detail = line.error;
        Failure(reason);
        return;
    }
    if (source.status >= 400) {
        reason.kind = WhyEmpty::Refused;
        Failure(reason);
        return;
    }
    if (ReadWatch::Private *w = Watch()) {
        // What lists nothing is the last page read: the list after its route.
        w->lastPage = reason;
        w->lastPage.kind = WhyEmpty::ListsNothing;
    }
    if (text.isEmpty()) {
        Missed(page, QString());
        return;
    }
    // Whether the page was understood shows once the reader is done with
    // it: by the sign, or by any cut that found its marker.
    t_page = OpenPage{};
    t_page.begin = text.constData();
    t_page.size = text.size();
    t_page.fetcher = &page;
    if (sign.IsSet()) {
        if (sign.HeldBy(text))
            t_page.understood = true;
        else
            t_page.sign = sign.marker;
    }
    SetCutListener(&PageNotes::Cut);
}

void PageNotes::Failure(const WhyEmpty &reason)
{
    Problem(reason);
    if (ReadWatch::Private *w = Watch(); w && w->failed.kind == WhyEmpty::Unknown)
        w->failed = reason;
}

void PageNotes::Missed(PageFetcher &page, const QString &marker, WhyEmpty::Kind kind)
{
    page.pending_.note = marker.isEmpty() ? QCoreApplication::translate("RequestLog", "没有可用的文字")
                                          : QCoreApplication::translate("RequestLog", "缺少“%1”").arg(marker);
    Problem(PageReason(page.pending_, kind, marker));
}

void PageNotes::Cut(QStringView in, const QString &marker)
{
    OpenPage &open = t_page;
    if (!open.fetcher || marker.isEmpty())
        return;
    const std::less<const QChar *> before;
    const QChar *at = in.data();
    if (!at || before(at, open.begin) || before(open.begin + open.size, at))
        return; // some other text
    open.cut = true;
    if (in.contains(marker))
        open.understood = true;
    else if (open.firstMiss.isEmpty())
        open.firstMiss = marker;
}

void PageNotes::Closed(const PageFetcher &page)
{
    if (t_page.fetcher != &page)
        return;
    const OpenPage open = t_page;
    t_page = OpenPage{};
    PageFetcher &fetcher = *open.fetcher;
    if (open.understood) {
        ReadWatch::Private *w = Watch();
        if (w && !open.firstMiss.isEmpty() && w->missed.kind == WhyEmpty::Unknown)
            w->missed = PageReason(fetcher.pending_, WhyEmpty::NotUnderstood, open.firstMiss);
        return;
    }
    if (!open.sign.isEmpty())
        Missed(fetcher, open.sign);
    else if (open.cut)
        Missed(fetcher, open.firstMiss, WhyEmpty::EmptyOrChanged);
}

void PageNotes::SiteSaid(const QString &words)
{
    if (t_page.fetcher)
        t_page.understood = true; // a refusal the reader knows
    if (ReadWatch::Private *w = Watch(); w && w->said.isEmpty())
        w->said = words;
}

ReadWatch::Private *PageNotes::Watch()
{
    return t_watch ? t_watch->d : nullptr;
}

ReadWatch::ReadWatch(int firstRetryPauseMs, std::function<bool()> stop, Retries retries) : d(new Private)
{
    d->firstPauseMs = firstRetryPauseMs;
    d->paceOnly = retries == PaceOnly;
    d->stop = std::move(stop);
    d->outer = t_watch;
    t_watch = this;
}

ReadWatch::~ReadWatch()
{
    if (t_page.fetcher)
        PageNotes::Closed(*t_page.fetcher);
    t_watch = d->outer;
    delete d;
}

WhyEmpty ReadWatch::Reason(int listed) const
{
    if (t_page.fetcher && t_watch == this)
        PageNotes::Closed(*t_page.fetcher);
    WhyEmpty reason = d->Current();
    const bool unsure = reason.kind == WhyEmpty::NotUnderstood || reason.kind == WhyEmpty::EmptyOrChanged
                        || reason.kind == WhyEmpty::ListsNothing;
    if (listed == 0 && unsure) {
        // The album list said there is nothing here.
        reason.kind = WhyEmpty::AlbumEmpty;
        reason.detail.clear();
    } else if (listed > 0 && reason.kind == WhyEmpty::EmptyOrChanged) {
        reason.kind = WhyEmpty::NotUnderstood;
    } else if (listed > 0 && reason.kind == WhyEmpty::ListsNothing && d->missed.kind != WhyEmpty::Unknown) {
        reason = d->missed;
    }
    return reason;
}

WhyEmpty ReadWatch::FailedPage() const
{
    return d->failed;
}

int ReadWatch::FallbacksTaken() const
{
    return d->fallbacks;
}

QList<ReadStep> ReadWatch::Steps() const
{
    QList<ReadStep> steps = d->steps;
    if (d->stepOpen) {
        ReadStep step = d->step;
        step.reason = Reason();
        steps.append(step);
    }
    return steps;
}

QList<SlowedHost> ReadWatch::SlowedPages() const
{
    return d->slowed;
}

void NoteRefusal(const QString &address, const QString &words, bool declined)
{
    WhyEmpty reason;
    reason.kind = WhyEmpty::LoginAsked;
    reason.address = address;
    reason.detail = words;
    reason.declined = declined;
    PageNotes::Problem(reason);
}

void NoteSiteWords(const QString &address, const QString &words)
{
    PageNotes::SiteSaid(words);
    WhyEmpty reason;
    reason.kind = WhyEmpty::SiteSaid;
    reason.address = address;
    reason.said = words;
    PageNotes::Problem(reason);
}

void BeginReadStep(int site, int subKind)
{
    ReadWatch::Private *w = PageNotes::Watch();
    if (!w)
        return;
    if (t_page.fetcher)
        PageNotes::Closed(*t_page.fetcher);
    if (w->stepOpen) {
        // What the last reader found stays with it; the next starts afresh.
        ReadStep done = w->step;
        done.reason = w->Current();
        w->steps.append(done);
        w->problem = w->login = w->lastPage = w->failed = w->missed = WhyEmpty{};
        w->said.clear();
    }
    w->stepOpen = true;
    w->step = ReadStep{site, subKind, WhyEmpty{}};
}

} // namespace kestrel
