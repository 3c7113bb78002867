// The reader kit: cursor, items, fetcher outcomes, the page feed, cookies.
#include "garbage_pages.h"
#include "page_feed.h"
#include "reader_fixture.h"

#include "qt_printers.h"
#include "sites/qzone.h"
#include "sites/reader_kit.h"

#include <QElapsedTimer>
#include <QUrl>
#include <QUrlQuery>

#include <optional>
#include <random>

using namespace kestrel;
using namespace kestrel::test;

// Walks one small page through the cursor and the item splitter, then checks the small text
// helpers on their edge cases.
TEST(ReaderKit, CursorCutsInOrderAndItemsAreViews)
{
    const QString page = QStringLiteral("x<a>1</a><b>22</b><a>3</a>");
    TextCursor cut(page);
    EXPECT_EQ(cut.Peek(QStringLiteral("<a>"), QStringLiteral("<")), QStringLiteral("1"));
    // This cut moves the cursor beyond the "22", so the next search for <a> starts after the first
    // one and finds the second, giving "3" instead of "1".
    EXPECT_EQ(cut.Take(QStringLiteral("<b>"), QStringLiteral("<")), QStringLiteral("22"));
    // Consumed: the first <a> lies behind the cursor now.
    EXPECT_EQ(cut.Take(QStringLiteral("<a>"), QStringLiteral("<")), QStringLiteral("3"));
    // After the last cut the closing "</a>" is still unread, so the cursor is not at its end, and
    // the failed search must not push it there.
    EXPECT_EQ(cut.Take(QStringLiteral("<c>"), QStringLiteral("<")), QString());
    EXPECT_FALSE(cut.AtEnd()); // a missing marker leaves the cursor where it was

    TextCursor numbers(QStringLiteral("total : 12, n: x, m: -3,"));
    EXPECT_EQ(numbers.TakeNumber(QStringLiteral("total :"), QStringLiteral(",")), 12);
    // A field that is no number gives 0, the same as a real 0, and the cursor still moves on far
    // enough for "m:" to be found.
    EXPECT_EQ(numbers.TakeNumber(QStringLiteral("n:"), QStringLiteral(",")), 0);
    EXPECT_EQ(numbers.TakeNumber(QStringLiteral("m:"), QStringLiteral(",")), -3);

    // An item runs from behind its marker to the next marker or the end of the page. The "x"
    // before the first marker belongs to no item.
    const QList<QStringView> items = Items(page, QStringLiteral("<a>"));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].toString(), QStringLiteral("1</a><b>22</b>"));
    EXPECT_EQ(items[1].toString(), QStringLiteral("3</a>"));
    // The offset 4 is the "x" plus the three characters of "<a>". Since items point into the page,
    // the page must outlive them and stay unchanged.
    EXPECT_EQ(items[0].data(), page.constData() + 4); // no copy of the page
    EXPECT_TRUE(Items(page, QStringLiteral("<z>")).isEmpty());

    // A match at position 0 counts as none; the same letter at position 1 counts.
    EXPECT_FALSE(FirstMatchPastStart(QStringLiteral("abc"), QStringLiteral("a")));
    EXPECT_TRUE(FirstMatchPastStart(QStringLiteral("xabc"), QStringLiteral("a")));
    EXPECT_TRUE(IsAllDigits(u"0123"));
    EXPECT_FALSE(IsAllDigits(u"12a"));
    // Empty text is not a number, though it holds no character that is not a digit.
    EXPECT_FALSE(IsAllDigits(u""));
    EXPECT_EQ(JsonText(QStringLiteral("http:\\/\\/a\\/\\u4e2d")), QStringLiteral("http://a/中"));
    EXPECT_EQ(PlainText(QStringLiteral(" <b>a &amp; b</b> ")), QStringLiteral("a & b"));
}

// The header text has "\r\n" between its lines and none at the end. Taking the Referer away must
// also take the break before it, and adding one to empty headers must not put a break in front.
TEST(ReaderKit, RefererLineIsReplacedAddedOrRemoved)
{
    const QString headers = QStringLiteral("Accept-Encoding: gzip, deflate\r\nReferer: http://a/");
    EXPECT_EQ(WithReferer(headers, QStringLiteral("http://b/")),
              QStringLiteral("Accept-Encoding: gzip, deflate\r\nReferer: http://b/"));
    EXPECT_EQ(WithReferer(headers, QString()), QStringLiteral("Accept-Encoding: gzip, deflate"));
    EXPECT_EQ(WithReferer(QString(), QStringLiteral("http://b/")), QStringLiteral("Referer: http://b/"));
}

// A host belongs to a domain when it equals it or ends in it after a dot, in any letter case.
// "notweibo.com" ends in the right letters but lacks the dot, "weibo.com.evil.example" only begins
// with them, and a name in the path does not count. Text without a host belongs nowhere.
TEST(ReaderKit, SiteCookiesGoOnlyToTheSitesOwnHosts)
{
    const QStringList weibo = {QStringLiteral("weibo.com"), QStringLiteral("sina.com.cn")};
    EXPECT_TRUE(HostInDomains(QStringLiteral("http://weibo.com/u/1"), weibo));
    EXPECT_TRUE(HostInDomains(QStringLiteral("http://photo.weibo.com/x"), weibo));
    EXPECT_TRUE(HostInDomains(QStringLiteral("https://WWW.Sina.com.cn/"), weibo));
    EXPECT_FALSE(HostInDomains(QStringLiteral("http://elsewhere.example/weibo.com/u/1"), weibo));
    EXPECT_FALSE(HostInDomains(QStringLiteral("http://notweibo.com/"), weibo));
    EXPECT_FALSE(HostInDomains(QStringLiteral("http://weibo.com.evil.example/"), weibo));
    EXPECT_FALSE(HostInDomains(QStringLiteral("garbage"), weibo));
}

// The tests on this fixture put their answers together in code, so none of them reads a page file
// of "kit".
class PageFetcherTest : public ReaderTest {
protected:
    PageFetcherTest() : ReaderTest("kit") {}
};

TEST_F(PageFetcherTest, FailedFetchDiffersFromEmptyPageAndOptionsLastOneFetch)
{
    ServeBytes("a.example", "/empty", QByteArray());
    ServeBroken("a.example", "/broken");
    ServeBytes("a.example", "/page", QByteArray("<p>one</p><p>two</p>"));

    PageFetcher page(host, QStringLiteral("Accept-Encoding: gzip, deflate\r\nReferer: http://home/"));
    PageText text;
    text.Begin(QStringLiteral("old"));
    EXPECT_TRUE(page.Fetch(QStringLiteral("http://a.example/empty"), text));
    EXPECT_TRUE(text.isEmpty());
    text.Begin(QStringLiteral("old"));
    EXPECT_FALSE(page.Fetch(QStringLiteral("http://a.example/broken"), text));
    EXPECT_TRUE(text.isEmpty());

    FetchOptions options;
    options.referer = QStringLiteral("http://other/");
    options.endMarker = "</p>";
    EXPECT_TRUE(page.Fetch(QStringLiteral("http://a.example/page"), text, options));
    EXPECT_EQ(text, QStringLiteral("<p>one"));
    EXPECT_TRUE(page.Fetch(QStringLiteral("http://a.example/page"), text));
    EXPECT_EQ(text, QStringLiteral("<p>one</p><p>two</p>"));

    const auto requests = RequestsFor("a.example");
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[2].Header("Referer"), "http://other/");
    EXPECT_EQ(requests[3].Header("Referer"), "http://home/");
}

// Readers fed garbage from memory end quietly: no crash, nothing added
// that was not in the page.
TEST(ReaderKit, QzoneReadersSurviveGarbagePages)
{
    GarbagePages garbage({"\"id\" : \"", "\"name\" : \"", "\"priv\" :", "\"total\" :", "\"batchId\"",
                          "\"origin_url\" : \"", "\"msg\" : \"", "default\":\"", "\"nu\":\""},
                         3, 7);
    for (int round = 0; round < 300; ++round) {
        const int count = garbage.Next();
        ScriptedHost host;
        GetQzoneAlbumList(QStringLiteral("1"), host);
        // Garbage may still yield albums, but an album without a name must not be among them.
        for (const ST_PERLISTRECORD &album : host.albums)
            EXPECT_FALSE(album.name.isEmpty());
        garbage.Added(host.albums.size());
        host.ownerId = QStringLiteral("p.example");
        host.currentAlbum = QStringLiteral("v.example");
        ST_PERLISTRECORD album;
        album.listUrl = QStringLiteral("hostUin=1&albumid=a");
        // The picture reader is given album 0, so the list is replaced by one known album,
        // whatever the album reader made of the garbage.
        host.albums = {album};
        garbage.Rewind();
        GetQzonePicList(host, 0);
        // The count returned for this round is the upper limit: a picture beyond it would be made
        // up or added twice.
        EXPECT_LE(host.pictures.size(), size_t(count));
        garbage.Added(host.pictures.size());
    }
}

// ---- The page loop ----------------------------------------------------------

namespace reader_kit_test {

struct LoopCase {
    const char *name;
    std::vector<std::optional<const char *>> pages; // page n is pages[n-1]; nothing: the fetch fails
    bool markers = false;                           // "NEXT" marks a next page
    bool endWithoutItems = true;
    int maxPages = kPageCeiling;
    bool endless = false;  // every page past the list is a new one with items and NEXT
    int stopAfterPage = 0; // the user stops while this page is read
    int endListAtPage = 0; // the reader ends the list at this page
    PageLoopEnd end;
    // Pages that count as read. An empty, failed or repeated page is asked for but not counted,
    // which is why `asked` can be one higher.
    int pagesRead;
    int asked;
};

TEST(PageLoop, EveryEndRule)
{
    using E = PageLoopEnd;
    const LoopCase cases[] = {
        {"last page has no next marker",
         {"<i><i>NEXT", "<i>NEXT", "<i>"},
         true,
         true,
         kPageCeiling,
         false,
         0,
         0,
         E::Done,
         3,
         3},
        {"an empty page ends", {"<i>", "<i>2", ""}, false, true, kPageCeiling, false, 0, 0, E::Done, 2, 3},
        {"a page without items ends", {"<i>", "none"}, false, true, kPageCeiling, false, 0, 0, E::Done, 2, 2},
        {"a list may read past a page without items",
         {"<i>NEXT", "none NEXT", "<i>"},
         true,
         false,
         kPageCeiling,
         false,
         0,
         0,
         E::Done,
         3,
         3},
        {"a failed fetch", {"<i>", std::nullopt}, false, true, kPageCeiling, false, 0, 0, E::FetchFailed, 1, 2},
        {"the page before again", {"<i>a NEXT", "<i>a NEXT"}, true, true, kPageCeiling, false, 0, 0, E::Repeated, 1, 2},
        {"two pages alternating",
         {"<i>a NEXT", "<i>b NEXT", "<i>a NEXT", "<i>b NEXT"},
         true,
         true,
         kPageCeiling,
         false,
         0,
         0,
         E::Repeated,
         2,
         3},
        {"new pages for ever end at the ceiling", {}, true, true, 5, true, 0, 0, E::Ceiling, 5, 5},
        {"a stop while a page is read", {}, true, true, kPageCeiling, true, 2, 0, E::Stopped, 2, 2},
        {"the reader ends the list", {}, true, true, kPageCeiling, true, 0, 3, E::ReaderStopped, 3, 3},
    };
    for (const LoopCase &c : cases) {
        SCOPED_TRACE(c.name);
        CappedPageFeed feed(
            [&c](const QString &url) -> std::optional<QByteArray> {
                const int n = QUrlQuery(QUrl(url)).queryItemValue(QStringLiteral("n")).toInt();
                if (n <= int(c.pages.size())) {
                    const auto &page = c.pages[std::size_t(n - 1)];
                    return page ? std::optional<QByteArray>(QByteArray(*page)) : std::nullopt;
                }
                return c.endless ? QByteArray("<i>page ") + QByteArray::number(n) + " NEXT" : QByteArray();
            },
            50);
        ScriptedHost host;
        PageFetcher fetcher(host);
        PageLoop loop;
        loop.address = [](const PageAt &at) {
            return QStringLiteral("http://list.test/p?n=%1&o=%2").arg(at.number).arg(at.offset);
        };
        if (c.markers)
            loop.nextMarkers = {QStringLiteral("NEXT")};
        loop.endWithoutItems = c.endWithoutItems;
        loop.maxPages = c.maxPages;
        ReadWatch watch(host);
        const PageLoopResult result = ReadPages(fetcher, host, loop, [&](ListPage &page) {
            if (page.number == c.stopAfterPage)
                host.StopList();
            if (page.number == c.endListAtPage)
                return kEndList;
            return int(page.text.count(QStringLiteral("<i>")));
        });
        EXPECT_EQ(int(result.end), int(c.end));
        EXPECT_EQ(result.pages, c.pagesRead);
        EXPECT_EQ(feed.Asked().size(), c.asked);
        EXPECT_EQ(result.lastUrl, feed.Asked().value(feed.Asked().size() - 1));
        // The host hears of every end, with the same result.
        ASSERT_EQ(host.pageLoops.size(), 1u);
        EXPECT_EQ(int(host.pageLoops[0].end), int(c.end));
        // A list cut at the ceiling is an incomplete read, like a failed page.
        const WhyEmpty failed = watch.FailedPage();
        if (c.end == E::Ceiling) {
            EXPECT_TRUE(failed.detail.contains(QStringLiteral("past %1 pages").arg(c.maxPages)))
                << failed.detail.toStdString();
        } else if (c.end != E::FetchFailed) {
            EXPECT_EQ(int(failed.kind), int(WhyEmpty::Unknown));
        }
    }
}

TEST(PageLoop, StepsByNumberAndItemOffsetAndTakesPagesFetchedAgain)
{
    const QByteArray pages[] = {"<i><i>NEXT", "<i>NEXT", "<i><i><i>"};
    CappedPageFeed feed(
        [&pages](const QString &url) -> std::optional<QByteArray> {
            const int n = QUrlQuery(QUrl(url)).queryItemValue(QStringLiteral("n")).toInt();
            return n >= 1 && n <= 3 ? pages[n - 1] : QByteArray();
        },
        10);
    ScriptedHost host;
    PageFetcher fetcher(host);
    PageLoop loop(PageList::Pictures);
    loop.address = [](const PageAt &at) {
        return QStringLiteral("http://list.test/p?n=%1&o=%2").arg(at.number).arg(at.offset);
    };
    loop.nextMarkers = {QStringLiteral("NEXT")};
    QStringList seen;
    const PageLoopResult result = ReadPages(fetcher, host, loop, [&](ListPage &page) {
        seen << QStringLiteral("%1@%2:%3").arg(page.number).arg(page.offset).arg(page.url);
        return int(page.text.count(QStringLiteral("<i>")));
    });
    EXPECT_EQ(result.end, PageLoopEnd::Done);
    EXPECT_EQ(seen, QStringList({QStringLiteral("1@0:http://list.test/p?n=1&o=0"),
                                 QStringLiteral("2@2:http://list.test/p?n=2&o=2"),
                                 QStringLiteral("3@3:http://list.test/p?n=3&o=3")}));

    // A page the reader fetched again (after a login) counts as read: the
    // same page coming back next ends the list.
    const QByteArray again[] = {"login NEXT", "<i>NEXT", "<i>NEXT"};
    CappedPageFeed second(
        [&again](const QString &url) -> std::optional<QByteArray> {
            if (url.endsWith(QLatin1String("again")))
                return QByteArray("<i>NEXT");
            const int n = QUrlQuery(QUrl(url)).queryItemValue(QStringLiteral("n")).toInt();
            return n >= 1 && n <= 3 ? again[n - 1] : QByteArray();
        },
        10);
    ScriptedHost other;
    const PageLoopResult repeated = ReadPages(fetcher, other, loop, [&](ListPage &page) {
        if (page.number == 1 && !fetcher.Fetch(QStringLiteral("http://list.test/again"), page.text))
            return kEndList;
        return int(page.text.count(QStringLiteral("<i>")));
    });
    EXPECT_EQ(repeated.end, PageLoopEnd::Repeated);
    EXPECT_EQ(repeated.pages, 1);
}

TEST(PageLoop, AStoppedDownloadEndsAPictureList)
{
    CappedPageFeed feed([](const QString &url) { return std::optional<QByteArray>(url.toUtf8() + " <i><i>NEXT"); }, 10);
    ScriptedHost host;
    host.stopPicturesAfter = 3;
    host.pictureStopValue = DOWN_END_ALBUM;
    ST_PERLISTRECORD album;
    host.AddAlbum(album);
    PageFetcher fetcher(host);
    PageLoop loop(PageList::Pictures);
    loop.address = [](const PageAt &at) { return QStringLiteral("http://list.test/p%1").arg(at.number); };
    loop.nextMarkers = {QStringLiteral("NEXT")};
    const PageLoopResult result = ReadPages(fetcher, host, loop, [&](ListPage &page) {
        for (int i = 0; i < 2; ++i) {
            if (!AddPictureAndGoOn(host, page.url, QString(), page.url, 0))
                return kEndList;
        }
        return 2;
    });
    EXPECT_EQ(result.end, PageLoopEnd::Stopped);
    EXPECT_EQ(feed.Asked().size(), 2);
    ASSERT_EQ(host.pictures.size(), 3u);
    // The picture's referer is an address; the host gets it as a header line.
    EXPECT_EQ(host.pictures[0].referer, QStringLiteral("Referer: http://list.test/p1"));
}

TEST(PageLoop, EveryPageAsksForGzipUnlessItNamesItsEncoding)
{
    QStringList headers;
    ScopedPageFeed feed([&headers](const URLRequest &request, CURLSource &answer) {
        headers << request.headers;
        answer.body = "x";
        return true;
    });
    ScriptedHost host;
    PageText text;
    PageFetcher plain(host);
    plain.Fetch(QStringLiteral("http://a.test/"), text);
    FetchOptions referred;
    referred.referer = QStringLiteral("http://a.test/home");
    plain.Fetch(QStringLiteral("http://a.test/"), text, referred);
    PageFetcher own(host, QStringLiteral("Accept-Encoding: identity"));
    own.Fetch(QStringLiteral("http://a.test/"), text);
    EXPECT_EQ(headers, QStringList({QStringLiteral("Accept-Encoding: gzip, deflate"),
                                    QStringLiteral("Accept-Encoding: gzip, deflate\r\nReferer: http://a.test/home"),
                                    QStringLiteral("Accept-Encoding: identity")}));
}

// A list page that a busy server asks to fetch later waits as long as it
// asked; one whose compressed stream is cut is a failed page, tried again,
// not a short one.
// "Too many requests" slows the page loop down instead of failing the page
// after its four tries; a host that never stops refusing still ends.
TEST_F(PageFetcherTest, TooFastAnswersSlowTheLoopInsteadOfFailingIt)
{
    StandInReply tooFast;
    tooFast.status = 429;
    tooFast.body = "too many requests";
    StandInReply page;
    page.body = "<p>pictures</p>";
    server->Route("a.example", "/list", FailingFirst(5, tooFast, page));
    server->Serve("a.example", "/never", tooFast);

    ReadWatch watch(host, PageRetryPolicy(10));
    PageFetcher fetcher(host);
    PageText got;
    EXPECT_TRUE(fetcher.Fetch(QStringLiteral("http://a.example/list"), got));
    EXPECT_EQ(got, QStringLiteral("<p>pictures</p>"));
    EXPECT_EQ(int(watch.FailedPage().kind), int(WhyEmpty::Unknown));

    QElapsedTimer clock;
    clock.start();
    fetcher.Fetch(QStringLiteral("http://a.example/never"), got);
    EXPECT_EQ(RequestsFor("a.example").size(), 6u + 10u); // six waited out, then the four ordinary tries
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_NE(int(watch.FailedPage().kind), int(WhyEmpty::Unknown));
    // The watch tells who slowed its pages and how far: the gap doubles
    // from the first pause up to eight of them.
    const QList<SlowedHost> slowed = watch.SlowedPages();
    ASSERT_EQ(slowed.size(), 1);
    EXPECT_EQ(slowed[0].host, QStringLiteral("a.example"));
    EXPECT_EQ(slowed[0].refusals, 5 + 10); // the ordinary tries were refused too
    EXPECT_EQ(slowed[0].slowest, 80);
}

TEST_F(PageFetcherTest, BusyAndDamagedPagesAreTriedAgain)
{
    StandInReply busy;
    busy.status = 503;
    busy.headers.emplace_back("Retry-After", "1");
    StandInReply page;
    page.body = "<p>pictures</p>";
    server->Route("a.example", "/busy", FailingFirst(1, busy, page));
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "<p>picture " + std::to_string(i) + "</p>";
    const std::string packed = GzipBytes(text);
    StandInReply cut;
    cut.body = packed.substr(0, packed.size() / 2);
    cut.headers.emplace_back("Content-Encoding", "gzip");
    server->Serve("a.example", "/cut", cut);

    ReadWatch watch(host, PageRetryPolicy(10));
    PageFetcher fetcher(host);
    PageText got;
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(fetcher.Fetch(QStringLiteral("http://a.example/busy"), got));
    EXPECT_GE(clock.elapsed(), 950); // the second the server asked for, not 10 ms
    EXPECT_EQ(got, QStringLiteral("<p>pictures</p>"));

    EXPECT_FALSE(fetcher.Fetch(QStringLiteral("http://a.example/cut"), got));
    EXPECT_TRUE(got.isEmpty());
    EXPECT_EQ(RequestsFor("a.example").size(), 2u + 4u); // the cut page: four tries
    EXPECT_NE(int(watch.FailedPage().kind), int(WhyEmpty::Unknown));
}

} // namespace reader_kit_test

namespace reader_kit_test {

// A page's tries and pauses together end by the watch's budget, as a
// picture's do: a "Retry-After" longer than what is left ends the page at
// once, and a shorter one is waited out only while time is left for it.
TEST_F(PageFetcherTest, APagesTriesAndPausesEndByItsBudget)
{
    struct Case {
        const char *name;
        const char *retryAfter;
        int budgetMs;
        std::size_t asked;
    } cases[] = {
        {"an hour asked for", "3600", 60000, 1},
        {"a second asked for, 1.5 s left", "1", 1500, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StandInReply tooFast;
        tooFast.status = 429;
        tooFast.headers.emplace_back("Retry-After", c.retryAfter);
        server->Serve("a.example", "/list", tooFast);
        server->ClearRequests();
        ReadWatch watch(host, PageRetryPolicy(10, c.budgetMs));
        PageFetcher fetcher(host);
        PageText got;
        QElapsedTimer clock;
        clock.start();
        fetcher.Fetch(QStringLiteral("http://a.example/list"), got);
        EXPECT_LT(clock.elapsed(), c.budgetMs);
        EXPECT_EQ(RequestsFor("a.example").size(), c.asked);
        EXPECT_EQ(int(watch.FailedPage().kind), int(WhyEmpty::Refused));
    }
}

} // namespace reader_kit_test

namespace reader_kit_test {

// What a page's cuts found travels with the page object: a copy of it, a
// piece of it (an item, a cursor's rest) and an item's own cursor all tell
// the watch, and a page fetched after it starts afresh.
TEST(PageText, CopiesAndPiecesOfAPageNoteItsCuts)
{
    ScopedPageFeed feed([](const URLRequest &request, CURLSource &answer) {
        answer.status = 200;
        answer.body = request.url.endsWith(QLatin1String("/list")) ? "<ul><li>a</li><li>b</li></ul>" : "<p>x</p>";
        return true;
    });
    const auto reasonAfter = [](const std::function<void(const PageText &page)> &cut) {
        ScriptedHost host;
        ReadWatch watch(host);
        PageFetcher fetcher(host);
        PageText page;
        EXPECT_TRUE(fetcher.Fetch(QStringLiteral("http://a.example/list"), page));
        cut(page);
        return watch.Reason(3);
    };
    // An item's cursor misses: the page was understood, the marker is named.
    const WhyEmpty fromItems = reasonAfter([](const PageText &page) {
        const PageText copy = page;
        for (PagePart item : Items(TextCursor(copy).Rest(), QStringLiteral("<li>")))
            (void)TextCursor(item).Take(QStringLiteral("src=\""), kQuote);
    });
    EXPECT_EQ(int(fromItems.kind), int(WhyEmpty::NotUnderstood));
    EXPECT_EQ(fromItems.detail, QStringLiteral("src=\""));
    // Every cut missed: empty or changed, named by the first marker missed.
    const WhyEmpty missed = reasonAfter([](const PageText &page) {
        TextCursor cut(page);
        (void)cut.Take(QStringLiteral("<ol>"), QStringLiteral("</ol>"));
        (void)Items(page, QStringLiteral("<dl>"));
    });
    EXPECT_EQ(int(missed.kind), int(WhyEmpty::NotUnderstood)); // three were listed
    EXPECT_EQ(missed.detail, QStringLiteral("<ol>"));
}

} // namespace reader_kit_test
