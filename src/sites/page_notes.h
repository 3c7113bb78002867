// Inside the reader kit: what the fetcher, the page loop and the cursor
// tell the read watch of the current thread. Readers never include this.
#pragma once

#include "sites/read_watch.h"
#include "sites/reader_contract.h"

#include <QString>
#include <QStringView>

namespace kestrel {

class PageFetcher;
struct PageSign;
class CURLSource;
struct URLRequest;

struct PageNotes {
    // The watch open on this thread; null when none is.
    static ReadWatch::Private *Watch();
    // A problem the running watch keeps when it is the first of its kind.
    static void Problem(const WhyEmpty &reason);
    // A page lost for good: a problem, and what makes a read incomplete.
    static void Failure(const WhyEmpty &reason);
    // True when the fetch should be tried again (after the pause). A reader
    // that asked for tries of its own has had them.
    // A "too fast" answer (429, 503, "Retry-After") does not use up the
    // page's tries: up to kPaceTries of them a page are waited out, each
    // pause twice the one before, and the watch's later pages keep a slower
    // pace; `paceTries` counts them.
    // `saidTooFast`: the page came, but in the site's words for "too fast".
    static bool Again(bool fetched, const CURLSource &source, const URLRequest &request, int tries, int &paceTries,
                      bool saidTooFast = false);
    static constexpr int kPaceTries = 6;
    // Waits, before a page fetch, for the watch's pace.
    static void KeepPace();
    // A page came: the watch's pace narrows a little.
    static void Came();
    // A fetch ended: note its line and what it means for the watch.
    static void Ended(PageFetcher &page, bool fetched, int tries, qint64 ms, const QString &text,
                      const PageSign &sign);
    // The page lacked `marker` ("" for an empty page): `kind` is
    // NotUnderstood or EmptyOrChanged.
    static void Missed(PageFetcher &page, const QString &marker, WhyEmpty::Kind kind = WhyEmpty::NotUnderstood);
    // The reader cut `in` by `marker`: a cut of the open page that finds
    // its marker shows the page was understood.
    static void Cut(QStringView in, const QString &marker);
    // The fetcher is done with its page (a new fetch, or its end): what
    // its cuts showed is told to the watch.
    static void Closed(const PageFetcher &page);
    // The site answered the open page with words of its own.
    static void SiteSaid(const QString &words);
};

} // namespace kestrel
