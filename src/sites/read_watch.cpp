#include "sites/read_watch.h"

#include "sites/page_fetcher.h"
#include "sites/page_notes.h"

#include <algorithm>
#include <limits>

namespace kestrel {

namespace {

// The most "too fast" answers one page waits out before its ordinary tries.
constexpr int kPagePaceTries = 6;

} // namespace

RetryPolicy PageRetryPolicy(int firstPauseMs, qint64 budgetMs)
{
    RetryPolicy policy;
    policy.retries = 3;
    policy.firstPauseMs = std::max(firstPauseMs, 0);
    policy.paceRetries = kPagePaceTries;
    policy.budgetMs = budgetMs;
    return policy;
}

WhyEmpty ReadWatch::Private::Current() const
{
    WhyEmpty reason = login.kind != WhyEmpty::Unknown ? login : problem.kind != WhyEmpty::Unknown ? problem : lastPage;
    if (reason.said.isEmpty() && reason.kind == WhyEmpty::LoginAsked)
        reason.said = said;
    return reason;
}

void ReadWatch::Private::Problem(const WhyEmpty &reason)
{
    if (reason.kind == WhyEmpty::LoginAsked) {
        if (login.kind == WhyEmpty::Unknown)
            login = reason;
    } else if (problem.kind == WhyEmpty::Unknown) {
        problem = reason;
    }
}

void ReadWatch::Private::Failure(const WhyEmpty &reason)
{
    Problem(reason);
    if (failed.kind == WhyEmpty::Unknown)
        failed = reason;
}

void ReadWatch::Private::Missed(const WhyEmpty &reason)
{
    if (missed.kind == WhyEmpty::Unknown)
        missed = reason;
}

void ReadWatch::Private::Opened(PageFetcher &fetcher)
{
    if (open && open != &fetcher)
        CloseOpen();
}

void ReadWatch::Private::CloseOpen()
{
    if (PageFetcher *fetcher = open) {
        open = nullptr;
        fetcher->DoneWithPage();
    }
}

ReadWatch::ReadWatch(ReaderHost &host, const RetryPolicy &policy, std::function<bool()> stop, Retries retries)
        : d(new Private)
{
    d->host = &host;
    d->policy = policy;
    d->paceOnly = retries == PaceOnly;
    d->stop = std::move(stop);
    // One page at a time. A page's own tries end a host that refuses
    // everything, so the pace never gives one up.
    PaceRules rules = PaceRulesFor(1, policy.firstPauseMs);
    rules.floorRefusals = std::numeric_limits<int>::max();
    d->pacer = std::make_unique<HostPacer>(rules);
    d->outer = host.watch_;
    host.watch_ = this;
}

ReadWatch::~ReadWatch()
{
    d->CloseOpen();
    d->host->watch_ = d->outer;
    delete d;
}

WhyEmpty ReadWatch::Reason(int listed) const
{
    d->CloseOpen();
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

WhyEmpty ReadWatch::FailedPage() const { return d->failed; }

int ReadWatch::FallbacksTaken() const { return d->fallbacks; }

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

QList<SlowedHost> ReadWatch::SlowedPages() const { return d->pacer->Slowed(); }

void ReadWatch::BeginReadStep(int site, int subKind)
{
    d->CloseOpen();
    if (d->stepOpen) {
        // What the last reader found stays with it; the next starts afresh.
        ReadStep done = d->step;
        done.reason = d->Current();
        d->steps.append(done);
        d->problem = d->login = d->lastPage = d->failed = d->missed = WhyEmpty{};
        d->said.clear();
    }
    d->stepOpen = true;
    d->step = ReadStep{site, subKind, WhyEmpty{}};
}

void NoteRefusal(ReaderHost &host, const QString &address, const QString &words, bool declined)
{
    ReadWatch *watch = host.OpenWatch();
    if (!watch)
        return;
    WhyEmpty reason;
    reason.kind = WhyEmpty::LoginAsked;
    reason.address = address;
    reason.detail = words;
    reason.declined = declined;
    watch->Notes().Problem(reason);
}

void NoteSiteWords(ReaderHost &host, const QString &address, const QString &words)
{
    ReadWatch *watch = host.OpenWatch();
    if (!watch)
        return;
    ReadWatch::Private &w = watch->Notes();
    if (w.open)
        w.open->PageUnderstood(); // a refusal the reader knows
    if (w.said.isEmpty())
        w.said = words;
    WhyEmpty reason;
    reason.kind = WhyEmpty::SiteSaid;
    reason.address = address;
    reason.said = words;
    w.Problem(reason);
}

} // namespace kestrel
