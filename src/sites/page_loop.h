// The page loop: every paged list goes through ReadPages, so every list
// ends by the same rules: a failed fetch, an empty page, a page read before
// (any earlier one, not only the last), a page without items, a page
// without a next-page marker, the user's stop request, and a ceiling of
// pages per list.
//
//     PageLoop loop(PageList::Pictures);
//     loop.address = [&](const PageAt &at) { return list + QString::number(at.number); };
//     loop.nextMarkers = {QStringLiteral("下一页")};
//     ReadPages(page, host, loop, [&](ListPage &p) {
//         const QList<PagePart> items = Items(p.text, marker);
//         for (PagePart item : items)
//             if (!AddPictureAndGoOn(host, ...))
//                 return kEndList;
//         return int(items.size());
//     });
#pragma once

#include "sites/page_fetcher.h"
#include "sites/reader_contract.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kestrel {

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
    PageText text;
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

} // namespace kestrel
