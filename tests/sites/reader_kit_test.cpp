// The reader kit: cursor, items, fetcher outcomes, the page feed, cookies.
#include "reader_fixture.h"

#include "sites/qzone.h"
#include "sites/reader_kit.h"
#include "qt_printers.h"

#include <random>

using namespace kestrel;
using namespace kestrel::test;

TEST(ReaderKit, CursorCutsInOrderAndItemsAreViews)
{
    const QString page = QStringLiteral("x<a>1</a><b>22</b><a>3</a>");
    TextCursor cut(page);
    EXPECT_EQ(cut.Peek(QStringLiteral("<a>"), QStringLiteral("<")), QStringLiteral("1"));
    EXPECT_EQ(cut.Take(QStringLiteral("<b>"), QStringLiteral("<")), QStringLiteral("22"));
    // Consumed: the first <a> lies behind the cursor now.
    EXPECT_EQ(cut.Take(QStringLiteral("<a>"), QStringLiteral("<")), QStringLiteral("3"));
    EXPECT_EQ(cut.Take(QStringLiteral("<c>"), QStringLiteral("<")), QString());
    EXPECT_FALSE(cut.AtEnd()); // a missing marker leaves the cursor where it was

    TextCursor numbers(QStringLiteral("total : 12, n: x, m: -3,"));
    EXPECT_EQ(numbers.TakeNumber(QStringLiteral("total :"), QStringLiteral(",")), 12);
    EXPECT_EQ(numbers.TakeNumber(QStringLiteral("n:"), QStringLiteral(",")), 0);
    EXPECT_EQ(numbers.TakeNumber(QStringLiteral("m:"), QStringLiteral(",")), -3);

    const QList<QStringView> items = Items(page, QStringLiteral("<a>"));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].toString(), QStringLiteral("1</a><b>22</b>"));
    EXPECT_EQ(items[1].toString(), QStringLiteral("3</a>"));
    EXPECT_EQ(items[0].data(), page.constData() + 4); // no copy of the page
    EXPECT_TRUE(Items(page, QStringLiteral("<z>")).isEmpty());

    EXPECT_FALSE(HasAfterStart(QStringLiteral("abc"), QStringLiteral("a")));
    EXPECT_TRUE(HasAfterStart(QStringLiteral("xabc"), QStringLiteral("a")));
    EXPECT_TRUE(IsAllDigits(u"0123"));
    EXPECT_FALSE(IsAllDigits(u"12a"));
    EXPECT_FALSE(IsAllDigits(u""));
    EXPECT_EQ(JsonText(QStringLiteral("http:\\/\\/a\\/\\u4e2d")), QStringLiteral("http://a/中"));
    EXPECT_EQ(PlainText(QStringLiteral(" <b>a &amp; b</b> ")), QStringLiteral("a & b"));
}

TEST(ReaderKit, RefererLineIsReplacedAddedOrRemoved)
{
    const QString headers = QStringLiteral("Accept-Encoding: gzip, deflate\r\nReferer: http://a/");
    EXPECT_EQ(WithReferer(headers, QStringLiteral("http://b/")),
              QStringLiteral("Accept-Encoding: gzip, deflate\r\nReferer: http://b/"));
    EXPECT_EQ(WithReferer(headers, QString()), QStringLiteral("Accept-Encoding: gzip, deflate"));
    EXPECT_EQ(WithReferer(QString(), QStringLiteral("http://b/")), QStringLiteral("Referer: http://b/"));
}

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

class PageFetcherTest : public ReaderTest {
protected:
    PageFetcherTest() : ReaderTest("kit") {}
};

TEST_F(PageFetcherTest, FailedFetchDiffersFromEmptyPageAndOptionsLastOneFetch)
{
    ServeBytes("a.example", "/empty", QByteArray());
    ServeBroken("a.example", "/broken");
    ServeBytes("a.example", "/page", QByteArray("<p>one</p><p>two</p>"));

    PageFetcher page(QStringLiteral("Accept-Encoding: gzip, deflate\r\nReferer: http://home/"));
    QString text = QStringLiteral("old");
    EXPECT_TRUE(page.Fetch(QStringLiteral("http://a.example/empty"), text));
    EXPECT_TRUE(text.isEmpty());
    text = QStringLiteral("old");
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
    std::mt19937 random(7);
    const QByteArray pieces[] = {"\"id\" : \"", "\"name\" : \"", "\"priv\" :", "\"total\" :", ",", "\"",
                                 "\"batchId\"", "\"origin_url\" : \"", "\"msg\" : \"", "default\":\"",
                                 "\"nu\":\"", "\\/", "\xff\xfe", "\x1f\x8b", "..", "/"};
    for (int round = 0; round < 300; ++round) {
        QByteArray page;
        const int count = int(random() % 40);
        for (int i = 0; i < count; ++i)
            page += pieces[random() % std::size(pieces)];
        ScopedPageFeed feed([&page](const URLRequest &, CURLSource &answer) {
            answer.body = page;
            return true;
        });
        ScriptedHost host;
        GetQzoneAlbumList(QStringLiteral("1"), host);
        for (const ST_PERLISTRECORD &album : host.albums)
            EXPECT_FALSE(album.name.isEmpty());
        host.ownerId = QStringLiteral("p.example");
        host.currentAlbum = QStringLiteral("v.example");
        ST_PERLISTRECORD album;
        album.listUrl = QStringLiteral("hostUin=1&albumid=a");
        host.albums = {album};
        GetQzonePicList(host, 0);
        EXPECT_LE(host.pictures.size(), size_t(count));
    }
}
