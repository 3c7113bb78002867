// The Sina blog readers alone, against page fixtures.
#include "garbage_pages.h"
#include "qt_printers.h"
#include "reader_fixture.h"

#include "sites/sina.h"

using namespace kestrel;
using namespace kestrel::test;

namespace sina_reader_test {

const std::string kBlog = "blog.sina.com.cn";
const std::string kPhoto = "photo.blog.sina.com.cn";

// Adds what the picture readers need beforehand: an album in the host, since they are given only
// the host and an album index.
class SinaReaderTest : public ReaderTest {
protected:
    SinaReaderTest() : ReaderTest("sina") {}

    // On a fresh host the new album lands at index 0, the index the tests pass to the picture
    // readers.
    void AddAlbum(const QString &listUrl)
    {
        ST_PERLISTRECORD album;
        album.name = QStringLiteral("游记");
        album.listUrl = listUrl;
        host.AddAlbum(album);
    }
};

TEST_F(SinaReaderTest, ListsTheBlogsPhotoCategories)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));

    GetSinaAlbumList(QStringLiteral("http://blog.sina.com.cn/xiaoming"), host);

    ExpectAlbums(QStringLiteral("categories.expected"));
    EXPECT_EQ(host.ownerName, QStringLiteral("小明的博客"));
    EXPECT_EQ(host.ownerId, QStringLiteral("1234"));
    // The id stored in the host must also be the uid the photo host was asked for. The size is
    // asserted first because asked[0] needs an entry.
    const auto asked = RequestsFor(kPhoto);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Query("uid"), "1234");
    EXPECT_EQ(asked[0].Query("format"), "gsonv");
    ExpectRequests(QStringLiteral("categories.requests"));
}

TEST_F(SinaReaderTest, ReadsCategoryPagesUntilThereIsNoNextPage)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));
    AddAlbum(QStringLiteral("http://photo.blog.sina.com.cn/category/u/1234/s/1"));

    GetSinaPicList(host, 0);

    // Page text comes with its entities decoded, so "&amp;" is "&" by then.
    EXPECT_EQ(host.PictureUrls(), QStringList({"http://s1.sinaimg.cn/orignal/p1&690", "http://s1.sinaimg.cn/bmiddle/p2",
                                               "http://s1.sinaimg.cn/orignal/p3"}));
    ASSERT_EQ(host.pictures.size(), 3u);
    EXPECT_EQ(host.pictures[2].title, QStringLiteral("三"));
    // Two requests for three pictures: the read went on to a second page and asked no third.
    EXPECT_EQ(RequestsFor(kPhoto).size(), 2u);
    ExpectRequests(QStringLiteral("category_pages.requests"));
}

TEST_F(SinaReaderTest, ArticleListsAndTheirTwoLayouts)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));
    GetSinaArticleList(QStringLiteral("http://blog.sina.com.cn/s/articlelist_1234_0"), host);

    // The article without a title is skipped; the owner comes from page 1.
    ASSERT_EQ(host.albums.size(), 3u);
    EXPECT_EQ(host.albums[0].name, QStringLiteral("游记一"));
    EXPECT_EQ(host.albums[0].listUrl, QStringLiteral("http://blog.sina.com.cn/s/blog_1.html"));
    EXPECT_EQ(host.albums[0].picCount, -1);
    EXPECT_EQ(host.albums[2].name, QStringLiteral("游记三"));
    EXPECT_EQ(host.ownerName, QStringLiteral("小明的博客"));
    ExpectRequests(QStringLiteral("articles.requests"));

    // A fresh host drops the three albums and the owner of the first read, so what is checked
    // below comes from the second read alone. The requests are not cleared, so the request list
    // has to be compared before this point.
    host = ScriptedHost();
    GetSinaArticleList(QStringLiteral("http://blog.sina.com.cn/s/articlelist_9_0"), host);
    ASSERT_EQ(host.albums.size(), 1u);
    EXPECT_EQ(host.albums[0].listUrl, QStringLiteral("http://blog.sina.com.cn/s/blog_9.html"));
    EXPECT_EQ(host.ownerName, QStringLiteral("小红"));
}

TEST_F(SinaReaderTest, TakesTheArticlesFirstPictureInEitherForm)
{
    // Both rows route the same article address to a different page file, so only the markup
    // differs between the rounds.
    const struct {
        const char *route; // the article page
        const char *picture;
    } cases[] = {
        // as many links as lazy images
        {"blog.sina.com.cn /s/blog_1.html article_links.html type=text/html;charset=GBK gzip",
         "http://s1.sinaimg.cn/orignal/a1"},
        // counts differ: the lazy form
        {"blog.sina.com.cn /s/blog_1.html article_lazy.html type=text/html;charset=GBK gzip",
         "http://s1.sinaimg.cn/orignal/b1"},
    };
    for (const auto &c : cases) {
        // Each round needs an empty host: AddAlbum would otherwise put the second album at index 1
        // while the reader is still given 0, and the first round's picture would make the count 2.
        host = ScriptedHost();
        server->ClearRequests();
        ServeRoutesFile(QStringLiteral("pages.routes"), QString::fromLatin1(c.route));
        AddAlbum(QStringLiteral("http://blog.sina.com.cn/s/blog_1.html"));
        GetSinaArticlePicList(host, 0);
        EXPECT_EQ(host.PictureUrls(), QStringList{QString::fromLatin1(c.picture)}) << c.route;
        // Guards pictures[0] below. A failed ASSERT leaves the whole test, so later rows would not
        // run.
        ASSERT_EQ(host.pictures.size(), 1u);
        EXPECT_EQ(host.pictures[0].title, QStringLiteral("游记"));
        ExpectRequests(QStringLiteral("article.requests"));
    }
}

TEST_F(SinaReaderTest, PagesThatNeverEndAreNotAskedForever)
{
    // A page that offers a next page but holds nothing ends the read.
    ServeRoutesFile(QStringLiteral("never_ending.routes"));
    AddAlbum(QStringLiteral("http://photo.blog.sina.com.cn/category/u/1/s/1"));
    GetSinaPicList(host, 0);
    EXPECT_TRUE(host.pictures.empty());
    host = ScriptedHost();
    GetSinaArticleList(QStringLiteral("http://blog.sina.com.cn/s/articlelist_1_0"), host);
    EXPECT_TRUE(host.albums.empty());
    // The requests of both reads are counted together, as nothing clears them in between: 2 is one
    // page for each reader.
    EXPECT_EQ(RequestsFor("").size(), 2u);
}

// A stop during the first page asks no second page.
TEST_F(SinaReaderTest, StopsWhenAsked)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));
    const struct {
        const char *name;
        bool pictures;
    } cases[] = {{"category pictures", true}, {"article list", false}};
    for (const auto &c : cases) {
        // Replacing the host puts both stop flags back to running and both thresholds back to -1,
        // so a case sets just the one it needs.
        host = ScriptedHost();
        server->ClearRequests();
        if (c.pictures) {
            AddAlbum(QStringLiteral("http://photo.blog.sina.com.cn/category/u/1234/s/1"));
            // With a threshold of 1, AddPicture raises the flag while recording the first picture.
            // The reader has to look at the flag before adding again, or the count would reach 2.
            host.stopPicturesAfter = 1;
            GetSinaPicList(host, 0);
            EXPECT_EQ(host.pictures.size(), 1u) << c.name;
        } else {
            host.stopListAfter = 1;
            GetSinaArticleList(QStringLiteral("http://blog.sina.com.cn/s/articlelist_1234_0"), host);
            EXPECT_EQ(host.albums.size(), 1u) << c.name;
        }
        EXPECT_EQ(RequestsFor("").size(), 1u) << c.name;
    }
}

// Each call gives one list reader and one picture reader the same pool of page fragments, with a
// start address for each. The album pair and the article pair get separate pools; the next-page
// link text is in both.
TEST(SinaGarbage, ReadersEndQuietly)
{
    FeedGarbageToPair({"blogtitle\">", "</", "articlelist_", "_", "\"category\":\"", "\",", "pic_cnt\":\"",
                       "ctg_url\":\"", "big_url\":\"", "\">下一页", "class=\"pt_border\"", "src=\"", "title=\"",
                       "/small/"},
                      GetSinaAlbumList, GetSinaPicList, QStringLiteral("http://blog.sina.com.cn/a"),
                      QStringLiteral("http://photo.blog.sina.com.cn/category/u/1/s/1"));
    FeedGarbageToPair({"class=\"atc_title\">", "class=\"SG_j_linedot", "title=\"", "href=\"", "\">下一页",
                       "&url=", "real_src =\"", "/mw690/"},
                      GetSinaArticleList, GetSinaArticlePicList,
                      QStringLiteral("http://blog.sina.com.cn/s/articlelist_1_0"),
                      QStringLiteral("http://blog.sina.com.cn/s/blog_1.html"));
}

} // namespace sina_reader_test
