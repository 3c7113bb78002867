// What the page fetches of the readers met: why a read found nothing, and
// whether a page was lost for good.
#pragma once

#include "sites/reader_contract.h"
#include "web/host_pace.h"
#include "web/retry_pause.h"

#include <QList>
#include <QString>

#include <functional>

namespace kestrel {

// The tries of a page: up to three more after a failure that may pass
// (refused, reset, timed out, cut short, status 5xx or 429), after pauses
// of `firstPauseMs`, twice that and four times that; a "too fast" answer
// (429, 503, "Retry-After", the site's words for it) uses up none of them,
// up to six a page, the pages' pace spacing them. With `budgetMs`, a page's
// tries and pauses together end by it. `firstPauseMs` 0: no try again.
RetryPolicy PageRetryPolicy(int firstPauseMs, qint64 budgetMs = 0);

// Collects what the page fetches of the readers run on `host` met while it
// is open: the first problem (no answer, a refusal, a page not understood,
// a login asked), the last page read, and whether a page failed for good.
// The engine opens one around each list read and each album's picture read;
// watches nest (the inner one collects until it closes).
class ReadWatch {
public:
    // Pages are tried again by `policy` (PageRetryPolicy); `stop` returning
    // true ends a pause at once. Once a host said "too fast", the watch's
    // later pages of that host keep the slower pace it learned (HostPace,
    // one page at a time). With `retries` PaceOnly, only those "too fast"
    // answers are waited out and tried again; any other failure is the
    // page's end, as without a pause.
    enum Retries { AllPassing, PaceOnly };
    explicit ReadWatch(ReaderHost &host, const RetryPolicy &policy = PageRetryPolicy(0),
                       std::function<bool()> stop = {}, Retries retries = AllPassing);
    ~ReadWatch();
    ReadWatch(const ReadWatch &) = delete;
    ReadWatch &operator=(const ReadWatch &) = delete;

    // Why the reads found nothing: a login asked wins, then the first
    // problem met, then the last page read (which listed nothing).
    // `listed` is how many items the read was expected to give (the
    // picture count the album list gave; -1: not known): for 0 the read
    // was empty as expected; above 0, a page that was understood but gave
    // nothing names the marker it lacked.
    WhyEmpty Reason(int listed = -1) const;
    // A page that failed for good (no answer, or a status of 400 or above,
    // after any retries): what was read is incomplete. Kind Unknown when
    // none did.
    WhyEmpty FailedPage() const;
    // Pages fetched with a fallback (FetchOptions::hasFallback) that failed
    // for good, so that the reader used what it had instead.
    int FallbacksTaken() const;
    // The readers run since BeginReadStep was first called, in order, each
    // with why it found nothing; empty when it never was.
    QList<ReadStep> Steps() const;
    // The hosts whose pages were refused for asking too fast, in the order
    // first met: the refusals and the widest gap between pages it came to
    // (atOnce is 1: the loop asks one page at a time).
    QList<SlowedHost> SlowedPages() const;

    // Inside the reader kit (page_notes.h).
    struct Private;
    Private &Notes() { return *d; }

    // The reader of `subKind` of `site` starts: what the readers before it
    // met is kept apart (Steps).
    void BeginReadStep(int site, int subKind);

private:
    Private *d;
};

// Tells the watch open on `host` that the site refused the visitor or asked
// for a login at `address`, in the site's `words`. AskThenLogin does it
// itself.
void NoteRefusal(ReaderHost &host, const QString &address, const QString &words, bool declined = false);

// Tells the watch open on `host` that the site answered the page at
// `address` with a refusal or an error message of its own, `words`: the
// page was understood, and the reason carries the words.
void NoteSiteWords(ReaderHost &host, const QString &address, const QString &words);

} // namespace kestrel
