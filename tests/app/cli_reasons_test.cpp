// kestrel-cli saying why: -v, the reason of an empty list, the log file, and
// the exit status of an album whose picture list failed.
#include "cli_site_run.h"
#include "qzone_fixtures.h"
#include "site_pages.h"
#include "web/codepage.h"

#include <QFile>

using namespace kestrel;
using namespace kestrel::test;

namespace {

// The body is the same for any status, so the code alone decides what the run reports.
StandInReply Status(int status)
{
    StandInReply reply;
    reply.status = status;
    reply.body = "<html>error</html>";
    return reply;
}

// Shared by the tests below. Its pictures are saved under 小明; album 1 is 春游 (pages under
// /xiaoming/301) and album 2 is 秋天 (under /xiaoming/302).
const QString kOwner = QStringLiteral("http://photo.zol.com.cn/xiaoming/");

// Sets an environment variable for the processes a test starts.
class ScopedEnv {
public:
    // Keeps the pointer and not a copy, so the name must outlive the object; string literals do.
    ScopedEnv(const char *name, const QByteArray &value) : name_(name) { qputenv(name, value); }
    // Unsets the variable and does not put back an earlier value, so two of these for one name
    // must not be nested.
    ~ScopedEnv() { qunsetenv(name_); }

private:
    const char *name_;
};

} // namespace

TEST_F(CliSiteTest, VerboseLinesAndTheLogFileNeverShowSecrets)
{
    ServeSitePages(server, {"zol"});
    // A picture address with a password in it, and a cookie of the site.
    StandInReply album;
    // The list shows a thumbnail. The request expected below has lost the t_s120x90 folder but
    // kept the query, which is how the password gets into a picture request.
    album.body =
        WideToGbk(QStringLiteral("<ul><li id=\"pic_9\"><a href=\"/s9.html\"><img src=\"http://i2.photo.zol-img.com.cn/"
                                 "t_s120x90/g1/302/1.jpg?password=hunter2\" title=\"落叶\" /></a></li></ul>"))
            .toStdString();
    // Comes after ServeSitePages, so that this page answers in place of the site's own.
    server.Serve("photo.zol.com.cn", "/xiaoming/302/p_1.html", album);
    QFile cookies(profile.filePath(QStringLiteral("cookies.txt")));
    ASSERT_TRUE(cookies.open(QIODevice::WriteOnly));
    // Netscape cookie format, split by tabs: the leading dot and TRUE let subdomains such as
    // photo.zol.com.cn have it, FALSE allows plain http, and expiry 0 makes it a session cookie.
    cookies.write(".zol.com.cn\tTRUE\t/\tFALSE\t0\tzolsess\tSECRETCOOKIE42\n");
    // Closing flushes the buffered line to disk before the program is started and reads the file.
    cookies.close();

    Output({QStringLiteral("-v"), QStringLiteral("--cookies"), cookies.fileName(), QStringLiteral("--save"),
            save.path(), QStringLiteral("--albums"), QStringLiteral("2"), kOwner});
    // Without proof that the cookie really went out, its absence from the output below would show
    // nothing.
    bool cookieSent = false;
    for (const StandInRequest &r : server.Requests())
        cookieSent = cookieSent || r.Header("Cookie").find("SECRETCOOKIE42") != std::string::npos;
    EXPECT_TRUE(cookieSent);

    QFile logFile(profile.filePath(QStringLiteral("requests.log")));
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(logFile.readAll());
    // Standard error and the log file must both hold the request lines, with the password's value
    // masked and the rest of the address intact.
    for (const QString &text : {err, log}) {
        EXPECT_TRUE(text.contains(QStringLiteral("GET http://photo.zol.com.cn/xiaoming/album_1.html 200 ")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("GET http://i2.photo.zol-img.com.cn/g1/302/1.jpg?password=*** 200 ")))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("hunter2")));
        EXPECT_FALSE(text.contains(QStringLiteral("SECRETCOOKIE42")));
    }
    EXPECT_EQ(SavedFiles(), QStringList({"小明/秋天/pic.zel", "小明/秋天/落叶.jpg"}));
}

TEST_F(CliSiteTest, AnEmptyListPrintsItsReasonInOneLine)
{
    ServeSitePages(server, {"zol"});
    server.Serve("photo.zol.com.cn", "/xiaoming/album_1.html", Status(403));
    const QString reason = QStringLiteral("什么也没找到：网站拒绝了请求：HTTP 403，"
                                          "http://photo.zol.com.cn/xiaoming/album_1.html");
    // The second argument is the exit status expected: 1, as nothing was found.
    Output({QStringLiteral("-q"), QStringLiteral("--list"), kOwner}, 1);
    // Compared whole: under -q the reason is the only thing on standard error.
    EXPECT_EQ(err, QStringLiteral("kestrel-cli: ") + reason + u'\n');
    // With the request lines, with or without -q, the reason still shows once.
    for (const QStringList &flags :
         {QStringList{QStringLiteral("-v"), QStringLiteral("-q")}, QStringList{QStringLiteral("-v")}}) {
        Output(flags + QStringList{QStringLiteral("--list"), kOwner}, 1);
        // Counted, not compared whole, because the request lines share standard error here.
        EXPECT_EQ(err.count(reason), 1) << err.toStdString();
    }
}

// The request lines' own words follow the language; the address, the
// numbers and the units do not.
TEST_F(CliSiteTest, RequestLinesSpeakTheChosenLanguage)
{
    ServeSitePages(server, {"zol"});
    server.Serve("photo.zol.com.cn", "/xiaoming/album_1.html", Status(403));
    const QString asked = QStringLiteral(" GET http://photo.zol.com.cn/xiaoming/album_1.html 403 ");
    const struct {
        const char *language;
        // The end of the line. A 403 is asked for once only, so English needs its singular; a 500
        // further down is tried four times.
        const char *tries;
    } cases[] = {{"zh_CN", " 尝试1次"}, {"zh_TW", " 嘗試 1 次"}, {"en", " 1 try"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        Output({QStringLiteral("--lang"), QString::fromLatin1(c.language), QStringLiteral("-v"), QStringLiteral("-q"),
                QStringLiteral("--list"), kOwner},
               1);
        // Keeps only the request's own line: the reason names the same address but has no GET
        // before it.
        const QStringList lines = err.split(u'\n').filter(asked);
        ASSERT_EQ(lines.size(), 1) << err.toStdString();
        EXPECT_TRUE(lines.first().contains(QStringLiteral(" B ")) && lines.first().contains(QStringLiteral(" ms ")));
        EXPECT_TRUE(lines.first().endsWith(QString::fromUtf8(c.tries))) << lines.first().toStdString();
    }
}

// The reason speaks the language chosen by --lang, else by the locale.
TEST_F(CliSiteTest, TheReasonSpeaksTheChosenLanguage)
{
    ServeSitePages(server, {"zol"});
    server.Serve("photo.zol.com.cn", "/xiaoming/album_1.html", Status(403));
    const QString page = QStringLiteral("http://photo.zol.com.cn/xiaoming/album_1.html\n");
    // The first three cases choose by LANGUAGE alone. In the last two --lang contradicts it and
    // wins, written once as two arguments and once with an equals sign.
    const struct {
        const char *language; // LANGUAGE
        QStringList args;
        QString says;
    } cases[] = {
        {"zh_CN", {}, QStringLiteral("kestrel-cli: 什么也没找到：网站拒绝了请求：HTTP 403，") + page},
        {"zh_TW", {}, QStringLiteral("kestrel-cli: 找不到任何內容：網站拒絕了要求：HTTP 403，") + page},
        {"en_US", {}, QStringLiteral("kestrel-cli: nothing found: the site refused: HTTP 403 for ") + page},
        {"zh_TW",
         {QStringLiteral("--lang"), QStringLiteral("en")},
         QStringLiteral("kestrel-cli: nothing found: the site refused: HTTP 403 for ") + page},
        {"en",
         {QStringLiteral("--lang=zh_CN")},
         QStringLiteral("kestrel-cli: 什么也没找到：网站拒绝了请求：HTTP 403，") + page},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        const ScopedEnv language("LANGUAGE", c.language);
        Output(c.args + QStringList{QStringLiteral("-q"), QStringLiteral("--list"), kOwner}, 1);
        EXPECT_EQ(err, c.says);
    }
    const ScopedEnv language("LANGUAGE", "en");
    // An unknown language is a usage error, status 2, and the message itself falls back to
    // LANGUAGE.
    Output({QStringLiteral("--lang"), QStringLiteral("fr"), kOwner}, 2);
    EXPECT_TRUE(err.startsWith(QStringLiteral("kestrel-cli: --lang takes zh_CN, zh_TW or en"))) << err.toStdString();
}

// A picture-list page lost for good, by a refusal or by a connection that
// broke off mid-answer, leaves its album incomplete.
TEST_F(CliSiteTest, AnAlbumWhosePictureListFailedEndsWithStatus3Or1)
{
    const ScopedEnv pause("KESTREL_RETRY_PAUSE_MS", "10");
    StandInReply cutShort;
    // The answer breaks off after 100 of its 4096 bytes, so the page is lost without any error
    // status.
    cutShort.body = std::string(4096, ' ');
    cutShort.cutAfter = 100;
    const struct {
        const char *name;
        StandInReply lost;
        // The text after the colon in the second case is left open; only the refusal is pinned
        // down to its number of tries.
        QString reason;
    } cases[] = {
        {"refused", Status(500),
         QStringLiteral("网站拒绝了请求：HTTP 500，http://photo.zol.com.cn/xiaoming/301/p_2.html（已尝试4次）")},
        {"cut short", cutShort, QStringLiteral("无法连接 photo.zol.com.cn：")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(save.path()).removeRecursively();
        // Served anew for each case, since the case before replaced both list pages of album 301.
        ServeSitePages(server, {"zol"});
        server.Serve("photo.zol.com.cn", "/xiaoming/301/p_2.html", c.lost);
        const QStringList args{QStringLiteral("--save"), save.path(), QStringLiteral("--albums"), QStringLiteral("1"),
                               kOwner};
        // Status 3: page 1 still gave a picture, but the album is not whole.
        Output(args, 3);
        EXPECT_TRUE(err.contains(QStringLiteral("1个图集不完整；《春游》不完整：") + c.reason)) << err.toStdString();
        // No pic.zel here, unlike the whole album in the first test: an incomplete album is not
        // given one.
        EXPECT_EQ(SavedFiles(), QStringList({"小明/春游/湖边.jpg"}));

        // Nothing saved: the first page is lost too.
        QDir(save.path()).removeRecursively();
        // Page 2 is still lost from above, so the album now yields no picture and the status drops
        // from 3 to 1.
        server.Serve("photo.zol.com.cn", "/xiaoming/301/p_1.html", c.lost);
        Output(args, 1);
        EXPECT_EQ(SavedFiles(), QStringList());
    }
}

// Pictures refused by their host: the summary names the host, the reason
// with its count and what to do; all of them lost is said as such.
TEST_F(CliSiteTest, LostPicturesNameTheirHostReasonAndAdvice)
{
    const ScopedEnv pause("KESTREL_RETRY_PAUSE_MS", "10");
    ServeSitePages(server, {"zol"});
    // Only the picture host refuses. The list pages still answer, so the album's list is complete
    // and just its pictures are lost.
    server.Serve("i2.photo.zol-img.com.cn", "/*", Status(404));
    Output({QStringLiteral("--save"), save.path(), QStringLiteral("--albums"), QStringLiteral("1"), kOwner}, 1);
    EXPECT_TRUE(err.contains(QStringLiteral("下载结束，图片全部下载失败"))) << err.toStdString();
    // Both failures are gathered under one host and one reason; the expected text stops at the
    // host, leaving open which picture's address is shown.
    EXPECT_TRUE(err.contains(QStringLiteral(
        "i2.photo.zol-img.com.cn 的2张图片未能下载：网站拒绝了请求：HTTP 404，http://i2.photo.zol-img.com.cn/")))
        << err.toStdString();
    // The line breaks on both sides require the advice to stand on a line of its own.
    EXPECT_TRUE(err.contains(QStringLiteral("\n请检查网址是否正确。\n"))) << err.toStdString();
}
