// What the page fetches of the readers met: why a read found nothing, and
// whether a page was lost for good.
#pragma once

#include "sites/reader_contract.h"
#include "web/host_pace.h"

#include <QList>
#include <QString>

#include <functional>

namespace kestrel {

// Collects, on the calling thread and for its lifetime, what the page
// fetches of the readers called meanwhile met: the first problem (no
// answer, a refusal, a page not understood, a login asked), the last page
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
    // tries: a few such answers a page are waited out, each pause twice the
    // one before, and the watch's later pages keep a slower pace.
    // With `retries` PaceOnly, only those "too fast" answers are waited out
    // and tried again; any other failure is the page's end, as without a
    // pause.
    enum Retries { AllPassing, PaceOnly };
    explicit ReadWatch(int firstRetryPauseMs = 0, std::function<bool()> stop = {}, Retries retries = AllPassing);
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

private:
    friend struct PageNotes;
    friend void BeginReadStep(int site, int subKind);
    struct Private;
    Private *d;
};

// Tells the running watch that the site refused the visitor or asked for a
// login at `address`, in the site's `words`. AskThenLogin does it itself.
void NoteRefusal(const QString &address, const QString &words, bool declined = false);

// Tells the running watch that the site answered the page at `address`
// with a refusal or an error message of its own, `words`: the page was
// understood, and the reason carries the words.
void NoteSiteWords(const QString &address, const QString &words);

// Tells the running watch that the reader of `subKind` of `site` starts:
// what the readers before it met is kept apart (ReadWatch::Steps).
void BeginReadStep(int site, int subKind);

} // namespace kestrel
