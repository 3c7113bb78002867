/*
 * Checks the process-wide cookie jar and the reading and writing of Netscape cookie files. Cookies
 * go in by Set-Cookie headers, a server's answer, InsertCookie or an imported file, and are looked
 * for again in the Cookie text for an address, in the jar's list or in its file. Open ties the jar
 * to a file, which then takes up changes as they are made; Close before Clear empties memory and
 * leaves the file for the next Open. The fixture's tests share one jar, so each starts and ends
 * with it closed and empty.
 */
#include "standin.h"
#include "web/cookie_jar.h"
#include "web/url_source.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <tuple>
#include <vector>

using namespace kestrel;
using namespace kestrel::test;

namespace {

class CookieJarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        jar.Close();
        jar.Clear();
    }
    void TearDown() override
    {
        // The test's temporary folder is already removed here, as it went when the test body
        // returned, so a jar left open still names a file that is gone until Close.
        jar.Close();
        jar.Clear();
    }

    // An expiresIn of 0 leaves the date unset, which makes a session cookie; other values are
    // seconds from now. The path is always "/", so cookies made here with the same name and domain
    // count as the same one, whatever their value or expiry.
    static QNetworkCookie Cookie(const char *name, const char *value, const char *domain, qint64 expiresIn = 0)
    {
        QNetworkCookie c(name, value);
        c.setDomain(QString::fromLatin1(domain));
        c.setPath(QStringLiteral("/"));
        if (expiresIn != 0)
            c.setExpirationDate(QDateTime::currentDateTimeUtc().addSecs(expiresIn));
        return c;
    }

    CookieJar &jar = CookieJar::Instance();
};

TEST_F(CookieJarTest, GetURLCookiesMatchesDomainAndPath)
{
    EXPECT_EQ(GetURLCookies(QStringLiteral("http://user.qzone.qq.com/123")), QString());
    EXPECT_EQ(GetURLCookies(QStringLiteral("not an address")), QString());

    jar.SetCookieHeaders({"uin=o123; domain=qq.com; path=/", "skey=@k; domain=qq.com; path=/", "deep=1; path=/photo"},
                         QUrl(QStringLiteral("http://user.qzone.qq.com/photo/list")));
    EXPECT_EQ(GetURLCookies(QStringLiteral("http://user.qzone.qq.com/photo/a")),
              QStringLiteral("deep=1; uin=o123; skey=@k")); // longest path first
    EXPECT_EQ(GetURLCookies(QStringLiteral("http://h5.qzone.qq.com/")), QStringLiteral("uin=o123; skey=@k"));
    // A domain has to match the end of the host; qq.com at its front does not count.
    EXPECT_EQ(GetURLCookies(QStringLiteral("http://qq.com.evil.test/")), QString());

    // A server may not set cookies for another site or a public suffix, and
    // an expired Set-Cookie removes its namesake.
    jar.SetCookieHeaders({"a=1; domain=other.test", "b=2; domain=com"},
                         QUrl(QStringLiteral("http://user.qzone.qq.com/")));
    jar.SetCookieHeaders({"skey=gone; domain=qq.com; path=/; expires=Thu, 01 Jan 1970 00:00:00 GMT"},
                         QUrl(QStringLiteral("http://user.qzone.qq.com/")));
    EXPECT_EQ(GetURLCookies(QStringLiteral("http://h5.qzone.qq.com/")), QStringLiteral("uin=o123"));
    EXPECT_EQ(GetURLCookies(QStringLiteral("http://other.test/")), QString());
}

TEST_F(CookieJarTest, FileKeepsPersistentCookiesWithOwnerOnlyAccess)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QString(kCookieFileName));
    ASSERT_TRUE(jar.Open(path));

    // Cookies set by a server's answer land in the file at once.
    StandIn server;
    server.RouteAllHosts();
    server.Route("", "/login", [](const StandInRequest &, StandInReply &reply) {
        reply.headers.emplace_back("Set-Cookie", "skey=@kept; Max-Age=3600; path=/");
        reply.headers.emplace_back("Set-Cookie", "session=1; path=/");
    });
    URLRequest request({}, {}, 3000);
    request.url = QStringLiteral("http://photo.site.test/login");
    ASSERT_TRUE(CURLSource().Fetch(request));

    // Checked while the jar is still open, so the file cannot have come from Close.
    ASSERT_TRUE(QFile::exists(path));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Start again from the file: the session cookie has ended.
    jar.Close();
    // Memory is emptied and seen to be empty first, so what the jar gives after Open can come only
    // from the file.
    jar.Clear();
    EXPECT_EQ(GetURLCookies(QStringLiteral("http://photo.site.test/")), QString());
    ASSERT_TRUE(jar.Open(path));
    EXPECT_EQ(GetURLCookies(QStringLiteral("http://photo.site.test/")), QStringLiteral("skey=@kept"));
    EXPECT_EQ(GetURLCookies(QStringLiteral("http://other.site.test/")), QString()); // host-only

    // Deleting it rewrites the file.
    ASSERT_TRUE(jar.DeleteCookie(jar.AllCookies().value(0)));
    jar.Close();
    ASSERT_TRUE(jar.Open(path));
    EXPECT_TRUE(jar.AllCookies().isEmpty());
}

// Two runs on one program folder: each saves its own changes onto what the
// file holds when it saves, so neither wipes the other's cookies, and what
// one run removed the other does not bring back.
TEST_F(CookieJarTest, TwoRunsOnOneFileKeepEachOthersCookies)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(kCookieFileName);
    ASSERT_TRUE(jar.Open(path));
    ASSERT_TRUE(jar.InsertCookie(Cookie("gone", "1", ".example.com", 3600)));
    ASSERT_TRUE(jar.InsertCookie(Cookie("kept", "1", ".example.com", 3600)));

    constexpr int kEach = 60;
    // After the fork each process has its own copy of the jar, and they meet only in the file. A
    // save made from memory alone would drop the other's latest cookies.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child has no EXPECT, since a failure counted in its copy of the test would not reach the
    // parent's; what it did is judged from the file. It leaves by _exit, so that it neither goes
    // on with the remaining tests nor runs the destructor of dir, which would delete the folder
    // while the parent still uses it.
    if (child == 0) {
        // The other run: the same file, cookies of its own, one removal.
        for (int i = 0; i < kEach; ++i)
            jar.InsertCookie(Cookie(("child" + std::to_string(i)).c_str(), "1", ".example.com", 3600));
        // Made without an expiry, yet it still finds the stored cookie: name, domain and path are
        // enough.
        jar.DeleteCookie(Cookie("gone", "1", ".example.com"));
        ::_exit(0);
    }
    for (int i = 0; i < kEach; ++i)
        EXPECT_TRUE(jar.InsertCookie(Cookie(("parent" + std::to_string(i)).c_str(), "1", ".example.com", 3600)));
    int status = 0;
    // The wait makes sure that all the child's saves are in the file before the last insert and
    // the count.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // One more change of this run, after the other has ended.
    EXPECT_TRUE(jar.InsertCookie(Cookie("last", "1", ".example.com", 3600)));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QNetworkCookie> saved = CookiesFromNetscape(file.readAll());
    QStringList names;
    for (const QNetworkCookie &c : saved)
        names.append(QString::fromLatin1(c.name()));
    // 60 from each run, kept and last: 122. A cookie written twice would raise the count and a
    // lost one lower it.
    EXPECT_EQ(names.size(), 2 * kEach + 2) << names.join(u' ').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("child0")) && names.contains(QStringLiteral("child59")));
    EXPECT_TRUE(names.contains(QStringLiteral("parent0")) && names.contains(QStringLiteral("parent59")));
    EXPECT_TRUE(names.contains(QStringLiteral("kept")));
    EXPECT_FALSE(names.contains(QStringLiteral("gone")));
}

TEST_F(CookieJarTest, ImportsNetscapeCookieFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cookies.txt"));
    const qint64 later = QDateTime::currentSecsSinceEpoch() + 86400;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Three lines count: uin, p_skey and sid. #HttpOnly_ marks a cookie and not a comment, an
    // expiry of 0 means a session cookie, and the line that expired at second 1000 is dropped with
    // the broken one.
    file.write("# Netscape HTTP Cookie File\n"
               "# a comment\n"
               "\n"
               ".qq.com\tTRUE\t/\tFALSE\t"
               + QByteArray::number(later)
               + "\tuin\to123\r\n"
                 "#HttpOnly_.qq.com\tTRUE\t/\tTRUE\t"
               + QByteArray::number(later)
               + "\tp_skey\tsecret\n"
                 "photo.163.test\tFALSE\t/album\tFALSE\t0\tsid\tabc\n"
                 ".old.test\tTRUE\t/\tFALSE\t1000\tgone\t1\n"
                 "broken line without tabs\n");
    file.close();

    EXPECT_EQ(jar.ImportNetscape(path), 3);
    EXPECT_EQ(GetURLCookies(QStringLiteral("http://user.qzone.qq.com/")), QStringLiteral("uin=o123"));
    EXPECT_EQ(GetURLCookies(QStringLiteral("https://user.qzone.qq.com/")),
              QStringLiteral("uin=o123; p_skey=secret")); // secure: https only
    EXPECT_EQ(GetURLCookies(QStringLiteral("http://photo.163.test/album/1")), QStringLiteral("sid=abc"));
    EXPECT_EQ(GetURLCookies(QStringLiteral("http://photo.163.test/other")), QString());
    // FALSE in the second field keeps the cookie to that very host, so a host below it gets
    // nothing.
    EXPECT_EQ(GetURLCookies(QStringLiteral("http://x.photo.163.test/album/1")), QString());
    EXPECT_EQ(GetURLCookies(QStringLiteral("http://old.test/")), QString());
    // A file that cannot be read gives -1, not a count of 0.
    EXPECT_EQ(jar.ImportNetscape(dir.filePath(QStringLiteral("missing.txt"))), -1);

    // What the store writes reads back the same.
    const QList<QNetworkCookie> all = jar.AllCookies();
    // sid is a session cookie and has to come back too, so CookiesToNetscape writes those as well,
    // though the jar's own file does not bring them back.
    const QList<QNetworkCookie> back = CookiesFromNetscape(CookiesToNetscape(all));
    ASSERT_EQ(back.size(), all.size());
    for (int i = 0; i < all.size(); ++i) {
        EXPECT_EQ(back[i].name(), all[i].name());
        EXPECT_EQ(back[i].domain(), all[i].domain());
        EXPECT_EQ(back[i].isHttpOnly(), all[i].isHttpOnly());
        EXPECT_EQ(back[i].isSecure(), all[i].isSecure());
        EXPECT_EQ(back[i].isSessionCookie(), all[i].isSessionCookie());
    }
}

// A control byte in an imported line would ride into the Cookie header (a
// NUL cuts it, a bare CR may start a header line of its own), and a domain
// of just "." names no host: such lines are skipped, their neighbours kept.
TEST(CookieFile, LinesWithControlBytesOrNoDomainAreSkipped)
{
    // The first literal states its 32 bytes, or it would end at the NUL and lose the x and the
    // newline. In the third a single CR before the LF is the line's ending, but the other CR stays
    // in the value and has the line refused.
    const QByteArray lines[] = {
        QByteArray(".qq.com\tTRUE\t/\tFALSE\t0\tuin\to1\0x\n", 32),
        ".qq.com\tTRUE\t/\tFALSE\t0\tuin\to1\rX-Evil: 1\n",
        ".qq.com\tTRUE\t/\tFALSE\t0\tuin\to1\r\r\n",
        ".qq.com\tTRUE\t/\tFALSE\t0\tu\x01in\to1\n",
        ".qq.com\tTRUE\t/p\x7f\tFALSE\t0\tuin\to1\n",
        ".\tFALSE\t/\tFALSE\t0\tuin\to1\n",
        ".\tTRUE\t/\tFALSE\t0\tuin\to1\n",
    };
    for (const QByteArray &line : lines) {
        // Each line is followed by a good one, so exactly one cookie named ok shows both that the
        // bad line was skipped and that reading went on after it.
        const QList<QNetworkCookie> cookies = CookiesFromNetscape(line + "a.test\tFALSE\t/\tFALSE\t0\tok\t1\n");
        ASSERT_EQ(cookies.size(), 1) << line.toPercentEncoding().constData();
        EXPECT_EQ(cookies[0].name(), "ok");
    }
    // Tabs inside a value stay part of it.
    const QList<QNetworkCookie> tabbed = CookiesFromNetscape("a.test\tFALSE\t/\tFALSE\t0\tk\tx\ty\r\n");
    ASSERT_EQ(tabbed.size(), 1);
    EXPECT_EQ(tabbed[0].value(), "x\ty");
}

// Each line of a cookie file is either kept, in the one form the store
// holds, or skipped with a reason; what is kept comes back unchanged from
// the store's file, and a Set-Cookie or the login browser meets the same
// rules.
TEST_F(CookieJarTest, CookieLinesAreKeptInOneFormOrSkipped)
{
    constexpr qint64 k2100 = 4102444800;     // 2100-01-01
    constexpr qint64 kLatest = 253402300799; // 9999-12-31 23:59:59
    struct Row {
        QByteArray line;
        const char *skipped; // part of the reason; nullptr when kept
        const char *domain = "";
        qint64 expiry = k2100; // 0: a session cookie
        QByteArray value = "v";
    };
    const QByteArray later = "\t" + QByteArray::number(k2100) + "\t";
    // TRUE in the second field adds the leading dot (n2), and domains come out in lower case and
    // in Unicode, not xn-- form. Dates past kLatest are held at it, a fraction of a second is
    // dropped, and 0 or an empty field means a session cookie. A missing value field is an empty
    // value, but five fields are no cookie line. n15 and its value make 4096 bytes and are kept; k
    // with 4096 makes 4097 and is refused.
    const Row rows[] = {
        {".qq.com\tTRUE\t/\tFALSE" + later + "n1\tv", nullptr, ".qq.com"},
        {"qq.com\tTRUE\t/\tFALSE" + later + "n2\tv", nullptr, ".qq.com"},
        {"QQ.Com\tFALSE\t/\tFALSE" + later + "n3\tv", nullptr, "qq.com"},
        {"xn--bcher-kva.de\tFALSE\t/\tFALSE" + later + "n4\tv", nullptr, "bücher.de"},
        {"127.0.0.1\tFALSE\t/\tFALSE" + later + "n5\tv", nullptr, "127.0.0.1"},
        {"#HttpOnly_.qq.com\tTRUE\t/\tTRUE" + later + "n6\tv", nullptr, ".qq.com"},
        {"a.test\tFALSE\t/\tFALSE\t99999999999999999999\tn7\tv", nullptr, "a.test", kLatest},
        {"a.test\tFALSE\t/\tFALSE\t9223372036854775\tn8\tv", nullptr, "a.test", kLatest},
        {"a.test\tFALSE\t/\tFALSE\t" + QByteArray::number(k2100) + ".75\tn9\tv", nullptr, "a.test"},
        {"a.test\tFALSE\t/\tFALSE\t0\tn10\tv", nullptr, "a.test", 0},
        {"a.test\tFALSE\t/\tFALSE\t\tn11\tv", nullptr, "a.test", 0},
        {"a.test\tFALSE\t/\tFALSE" + later + "n12", nullptr, "a.test", k2100, ""},
        {"a.test\tFALSE\t/\tFALSE" + later + "n13\t x\ty ", nullptr, "a.test", k2100, " x\ty "},
        {"a.test\tFALSE\t/\tFALSE" + later + "a b\tv", nullptr, "a.test"},
        {"a.test\tFALSE\t/\tFALSE" + later + "n15\t" + QByteArray(4093, 'x'), nullptr, "a.test", k2100,
         QByteArray(4093, 'x')},

        {"a.test\tFALSE\t/\tFALSE\t-5\tk\tv", "expiry"},
        {"a.test\tFALSE\t/\tFALSE\t1e12\tk\tv", "expiry"},
        {"a.test\tFALSE\t/\tFALSE\tsoon\tk\tv", "expiry"},
        {"a.test\tFALSE\t/\tFALSE\t1000\tk\tv", "expired"},
        {"#HttpOnly_#HttpOnly_a.test\tFALSE\t/\tFALSE" + later + "k\tv", "domain"},
        {"#HttpOnly_#a.test\tFALSE\t/\tFALSE" + later + "k\tv", "domain"},
        {".#HttpOnly_a.test\tFALSE\t/\tFALSE" + later + "k\tv", "domain"},
        {" a.test\tFALSE\t/\tFALSE" + later + "k\tv", "domain"},
        {"a b.test\tFALSE\t/\tFALSE" + later + "k\tv", "domain"},
        {"..a.test\tTRUE\t/\tFALSE" + later + "k\tv", "domain"},
        {"\tTRUE\t/\tFALSE" + later + "k\tv", "domain"},
        {"a.test\tFALSE\t/\tFALSE" + later + "\tv", "no name"},
        {"a.test\tFALSE\t/\tFALSE" + later + "a=b\tv", "name"},
        {"a.test\tFALSE\t/\tFALSE" + later + "a;b\tv", "name"},
        {"a.test\tFALSE\t/\tFALSE" + later + " k\tv", "name"},
        {"a.test\tFALSE\t/\tFALSE" + later + "k\tx;y", "value"},
        {"a.test\tFALSE\t/\tFALSE" + later + "k\t" + QByteArray(4096, 'x'), "4096"},
        {"a.test\tFALSE\t/\tFALSE\t0", "not a cookie line"},
    };

    QByteArray file;
    int kept = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line.left(80).toPercentEncoding().constData());
        file += row.line + "\r\n";
        QList<SkippedCookieLine> skipped;
        const QList<QNetworkCookie> cookies = CookiesFromNetscape(row.line + '\n', &skipped);
        if (row.skipped) {
            EXPECT_TRUE(cookies.isEmpty());
            ASSERT_EQ(skipped.size(), 1);
            EXPECT_EQ(skipped[0].line, 1);
            EXPECT_TRUE(skipped[0].reason.contains(QLatin1String(row.skipped))) << qPrintable(skipped[0].reason);
            continue;
        }
        ++kept;
        EXPECT_TRUE(skipped.isEmpty());
        ASSERT_EQ(cookies.size(), 1);
        EXPECT_EQ(cookies[0].domain(), QString::fromUtf8(row.domain));
        EXPECT_EQ(cookies[0].value(), row.value);
        EXPECT_EQ(cookies[0].isSessionCookie() ? 0 : cookies[0].expirationDate().toSecsSinceEpoch(), row.expiry);
        const QList<QNetworkCookie> back = CookiesFromNetscape(CookiesToNetscape(cookies));
        EXPECT_EQ(back, cookies);
        EXPECT_EQ(back.value(0).isHttpOnly(), cookies[0].isHttpOnly());
    }

    // The whole file through the store: the skipped lines are named, and
    // what was taken survives a save and a reload unchanged. A cookie named
    // twice keeps its last line.
    file += ".qq.com\tTRUE\t/\tFALSE" + later + "n1\tlast\n";
    QTemporaryDir dir;
    const QString imported = dir.filePath(QStringLiteral("cookies.txt"));
    QFile out(imported);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();
    QList<SkippedCookieLine> skipped;
    EXPECT_EQ(jar.ImportNetscape(imported, &skipped), kept);
    ASSERT_EQ(skipped.size(), int(std::size(rows)) - kept + 1);
    EXPECT_EQ(skipped[0].line, 1);
    EXPECT_EQ(skipped[0].reason, QStringLiteral("the same cookie again on line %1").arg(std::size(rows) + 1));
    EXPECT_EQ(skipped.back().line, int(std::size(rows)));
    EXPECT_EQ(GetURLCookies(QStringLiteral("http://www.qq.com/")), QStringLiteral("n2=v; n1=last"));

    // Set-Cookie and the login browser are held to the same rules.
    const QUrl site(QStringLiteral("http://www.a.test/"));
    EXPECT_FALSE(jar.SetCookieHeaders({"a\tb=1; Max-Age=3600"}, site));
    EXPECT_TRUE(jar.SetCookieHeaders({"fresh=1; Max-Age=3600"}, site));
    EXPECT_FALSE(jar.InsertCookie(Cookie("k", "v", "#x.test", 3600)));
    EXPECT_TRUE(jar.InsertCookie(Cookie("upper", "v", ".A.TEST", 3600)));
    EXPECT_EQ(GetURLCookies(QStringLiteral("http://www.a.test/")), QStringLiteral("fresh=1; upper=v"));

    // Session cookies are left out because the file does not bring them back, and the list is
    // sorted so that the order in the jar does not matter.
    const auto persistent = [this] {
        QList<QNetworkCookie> all;
        for (const QNetworkCookie &c : jar.AllCookies())
            if (!c.isSessionCookie())
                all.append(c);
        std::sort(all.begin(), all.end(), [](const QNetworkCookie &a, const QNetworkCookie &b) {
            return std::tuple(a.name(), a.domain(), a.path()) < std::tuple(b.name(), b.domain(), b.path());
        });
        return all;
    };
    const QString store = dir.filePath(QString(kCookieFileName));
    ASSERT_TRUE(jar.Open(store));
    ASSERT_TRUE(jar.Save());
    const QList<QNetworkCookie> before = persistent();
    jar.Close();
    jar.Clear();
    ASSERT_TRUE(jar.Open(store));
    const QList<QNetworkCookie> after = persistent();
    EXPECT_EQ(after, before);
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].isHttpOnly(), before[i].isHttpOnly()) << after[i].name().constData();
}

TEST_F(CookieJarTest, ListenersHearRealChangesOnly)
{
    std::vector<std::pair<QByteArray, bool>> heard;
    // The callback holds heard by reference and the jar outlives the test, so Unsubscribe has to
    // come before heard goes, or a later change would write to a dead vector.
    const int id =
        jar.Subscribe([&](const QNetworkCookie &c, bool removed) { heard.emplace_back(c.value(), removed); });

    const QNetworkCookie first = Cookie("skey", "1", ".qq.com", 3600);
    EXPECT_TRUE(jar.InsertCookie(first));
    EXPECT_TRUE(jar.InsertCookie(first)); // an echo of the same cookie
    EXPECT_TRUE(jar.InsertCookie(Cookie("skey", "2", ".qq.com", 3600)));
    // first still has the value 1, but it names the stored cookie, and listeners get the one
    // removed, with value 2. A second removal finds nothing, returns false and is not heard.
    EXPECT_TRUE(jar.DeleteCookie(first));
    EXPECT_FALSE(jar.DeleteCookie(first));
    EXPECT_FALSE(jar.InsertCookie(Cookie("nodomain", "1", "")));
    jar.Unsubscribe(id);
    jar.InsertCookie(first);

    const std::vector<std::pair<QByteArray, bool>> expected{{"1", false}, {"2", false}, {"2", true}};
    EXPECT_EQ(heard, expected);
}

} // namespace
