/*
 * Walks a paged list: each round builds an address, fetches the page, hands it to the caller's
 * reader, then decides whether another round follows. The result and the set of page digests
 * belong to one call, so nothing carries over between lists. Every exit goes through finish, which
 * tells the host before the caller gets the result.
 */
#include "sites/page_loop.h"

#include "sites/page_notes.h"
#include "sites/reader_steps.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QSet>

namespace kestrel {

namespace {

QByteArray PageDigest(const QString &text)
{
    // size() counts UTF-16 units, so it is scaled to bytes; otherwise only the first half of the
    // page would be compared.
    return QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char *>(text.constData()), text.size() * qsizetype(sizeof(QChar))),
        QCryptographicHash::Sha256);
}

bool StopRequested(const ReaderHost &host, PageList list)
{
    return list == PageList::Albums ? ListReadStopped(host) : PictureListEnded(host);
}

} // namespace

PageLoopResult ReadPages(PageFetcher &fetcher, ReaderHost &host, const PageLoop &loop, const PageReader &read)
{
    PageLoopResult result;
    const auto finish = [&](PageLoopEnd end) {
        result.end = end;
        host.PageLoopEnded(result);
        return result;
    };

    QSet<QByteArray> seen;
    PageAt at;
    for (;; ++at.number) {
        // Tested before the fetch: with maxPages 1000, page 1000 is still read and page 1001 is
        // never asked for.
        if (result.pages >= loop.maxPages) {
            // What was read is kept, but the list is not whole: say so.
            WhyEmpty reason;
            reason.kind = WhyEmpty::Failed;
            reason.address = result.lastUrl;
            reason.detail = QStringLiteral("the list goes on past %1 pages; reading stopped there").arg(loop.maxPages);
            if (ReadWatch *watch = host.OpenWatch())
                watch->Notes().Failure(reason);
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
        if (!fetcher.Fetch(page.url, page.text, options))
            return finish(PageLoopEnd::FetchFailed);
        if (page.text.isEmpty())
            return finish(PageLoopEnd::Done);
        QByteArray digest = PageDigest(page.text);
        if (seen.contains(digest))
            return finish(PageLoopEnd::Repeated);
        seen.insert(digest);
        ++result.pages;

        if (!loop.nextMarkers.isEmpty()) {
            page.more = false;
            for (const QString &marker : loop.nextMarkers)
                page.more = page.more || page.text.contains(marker);
        }
        const int items = read(page);
        if (items == kEndList)
            return finish(StopRequested(host, loop.list) ? PageLoopEnd::Stopped : PageLoopEnd::ReaderStopped);
        // A page fetched again by the reader counts as read too.
        digest = PageDigest(page.text);
        seen.insert(digest);
        // The reader may return a normal count although a stop was requested meanwhile; testing
        // this first keeps such a list from being reported as Done.
        if (StopRequested(host, loop.list))
            return finish(PageLoopEnd::Stopped);
        if ((items <= 0 && loop.endWithoutItems) || !page.more)
            return finish(PageLoopEnd::Done);
        // Pages of 20 and then 15 items give the offsets 0, 20 and 35.
        at.offset += qMax(items, 0);
    }
}

} // namespace kestrel
