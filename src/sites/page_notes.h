// Inside the reader kit: what a read watch keeps, as the fetcher and the
// page loop tell it. Readers never include this.
#pragma once

#include "sites/read_watch.h"
#include "sites/reader_contract.h"
#include "web/host_pace.h"
#include "web/retry_pause.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace kestrel {

class PageFetcher;

struct ReadWatch::Private {
    ReaderHost *host = nullptr;
    ReadWatch *outer = nullptr; // the watch this one hides while it is open
    RetryPolicy policy;         // the pages' tries; no pause: none
    bool paceOnly = false;
    std::function<bool()> stop;
    // The pages' pace, per host: a page loop is a host with one transfer
    // at a time.
    std::unique_ptr<HostPacer> pacer;

    WhyEmpty problem, login, lastPage, failed;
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
    // The fetcher whose page the reader looks at: one page at a time, the
    // one fetched last.
    PageFetcher *open = nullptr;

    bool Retries() const { return policy.firstPauseMs > 0; }
    WhyEmpty Current() const;
    // A problem kept when it is the first of its kind.
    void Problem(const WhyEmpty &reason);
    // A page lost for good: a problem, and what makes a read incomplete.
    void Failure(const WhyEmpty &reason);
    // A page was understood but a cut of it missed `reason.detail`.
    void Missed(const WhyEmpty &reason);
    // `fetcher` has a new page: the page of any other fetcher is done.
    void Opened(PageFetcher &fetcher);
    // The open page, if any, is done with: what its cuts showed is told.
    void CloseOpen();
};

} // namespace kestrel
