#include "endless_server.h"
#include "pause_unit.h"
#include "slow_build.h"
#include "standin.h"
#include "web/codepage.h"
#include "web/inflate.h"
#include "web/url_source.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <memory>
#include <thread>

using namespace kestrel;
using namespace kestrel::test;

namespace {

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.RouteAllHosts();
        CookieJar::Instance().Close();
        CookieJar::Instance().Clear();
    }

    // A request for `path` on the site host, with short limits.
    static URLRequest Request(const QString &path, std::uint32_t timeoutMs = 3000)
    {
        URLRequest request({}, {}, timeoutMs);
        request.url = QStringLiteral("http://pics.site.test") + path;
        request.retryPauseSec = 0;
        return request;
    }

    static QByteArray ReadFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    StandIn server;
};

TEST(URLRequest, DefaultsAndTheThreeValueConstructor)
{
    const URLRequest r(QStringLiteral("http://a.test/"), QStringLiteral("/tmp/x.jpg"), 20000);
    EXPECT_EQ(r.url, QStringLiteral("http://a.test/"));
    EXPECT_EQ(r.savePath, QStringLiteral("/tmp/x.jpg"));
    EXPECT_EQ(r.verb, QStringLiteral("GET"));
    EXPECT_EQ(r.readTimeoutMs, 20000u);
    EXPECT_EQ(r.waitTimeoutMs, 20000u);
    EXPECT_TRUE(r.headers.isEmpty() && r.beginMarker.isEmpty() && r.endMarker.isEmpty());
    EXPECT_TRUE(r.retryText.isEmpty() && r.postData.isEmpty());
    EXPECT_EQ(r.minSizeK, 0);
    EXPECT_EQ(r.maxSizeK, 0);
    EXPECT_EQ(r.minLength, 0u);
    EXPECT_EQ(r.tries, 1);
    EXPECT_EQ(r.retryPauseSec, 1);
}

// Markers are applied while reading, so the answer also goes out in small,
// separately sent pieces, with markers split between them.
TEST_F(HttpTest, MarkersCutThePlainBodyWhileReading)
{
    struct Case {
        const char *body, *begin, *end, *expected;
    } cases[] = {
        {"xxBEGINaaBEGINkeep", "BEGIN", "", "keep"}, // the second occurrence wins
        {"head<END>tail<END>more", "", "<END>", "head"},    {"<ul><li>one</li>", "<li>", "</li>", "one"},
        {"no markers here", "[[", "]]", "no markers here"}, {"", "a", "b", ""},
    };
    for (const bool pieces : {false, true}) {
        for (const Case &c : cases) {
            StandInReply reply;
            reply.body = c.body;
            if (pieces) {
                reply.pieceSize = 3;
                reply.pieceDelayMs = 2;
            }
            server.Serve("", "/page", reply);
            URLRequest request = Request(QStringLiteral("/page"));
            request.beginMarker = c.begin;
            request.endMarker = c.end;
            CURLSource source;
            ASSERT_TRUE(source.Fetch(request)) << c.body;
            EXPECT_EQ(source.body, QByteArray(c.expected)) << c.body << " pieces " << pieces;
            EXPECT_EQ(source.GetText(TEXT_INFLATE), QString::fromLatin1(c.expected));
        }
    }
}

TEST_F(HttpTest, EndMarkerStopsReadingTheRestOfTheAnswer)
{
    // After the marker the server sends nothing more and holds the
    // connection: a client that went on reading would wait for its read
    // limit and then fail.
    const std::string head = std::string(3000, 'a') + "<END>";
    StandInReply reply;
    reply.body = head + std::string(100000, 'b');
    reply.stallAfter = head.size();
    server.Serve("", "/list", reply);

    URLRequest request = Request(QStringLiteral("/list"), 5000);
    request.endMarker = "<END>";
    CURLSource source;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(source.Fetch(request));
    EXPECT_LT(clock.elapsed(), 2500);
    EXPECT_EQ(source.body, QByteArray(3000, 'a'));
}

TEST_F(HttpTest, GzipAnswerIsCutOnlyWhenTakenAsText)
{
    const std::string text = "junk<b>wanted &amp; kept</b>more";
    StandInReply reply;
    reply.body = text;
    reply.gzip = true;
    server.Serve("", "/gz", reply);

    URLRequest request = Request(QStringLiteral("/gz"));
    request.headers = QStringLiteral("Accept-Encoding: gzip, deflate");
    request.beginMarker = "<b>";
    request.endMarker = "</b>";
    CURLSource source;
    ASSERT_TRUE(source.Fetch(request));
    EXPECT_TRUE(source.gzip);
    EXPECT_EQ(source.body, QByteArray::fromStdString(GzipBytes(text))); // untouched while reading
    EXPECT_EQ(source.GetText(TEXT_INFLATE), QStringLiteral("wanted & kept"));
    EXPECT_NE(source.GetText(0), QStringLiteral("wanted & kept")); // the compressed bytes as they are
}

// Part of a compressed page is not the page: read as text it would end
// early and look whole. Only Content-Encoding says what is compressed.
TEST_F(HttpTest, DamagedGzipPageIsAFailedPageAndOnlyContentEncodingCounts)
{
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "line " + std::to_string(i) + "\n";
    const std::string packed = GzipBytes(text);
    struct Case {
        const char *label;
        std::string body;
        HeaderList headers;
        bool fetched;
        bool gzip;
    } cases[] = {
        {"cut", packed.substr(0, packed.size() / 2), {{"Content-Encoding", "gzip"}}, false, true},
        {"damaged", packed.substr(0, 40) + std::string(200, 'x'), {{"Content-Encoding", "gzip"}}, false, true},
        {"whole", packed, {{"Content-Encoding", "gzip"}}, true, true},
        {"plain, gzip elsewhere",
         text,
         {{"X-Cache", "gzip-cache-miss"}, {"Vary", "Accept-Encoding, gzip"}},
         true,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        StandInReply reply;
        reply.body = c.body;
        reply.headers = c.headers;
        server.Serve("", "/page", reply);
        URLRequest request = Request(QStringLiteral("/page"));
        request.tries = 2;
        server.ClearRequests();
        CURLSource source;
        EXPECT_EQ(source.Fetch(request), c.fetched);
        EXPECT_EQ(source.gzip, c.gzip);
        if (c.fetched) {
            EXPECT_EQ(source.GetText(TEXT_INFLATE), QString::fromStdString(text));
        } else {
            EXPECT_EQ(source.fault, TransferFault::Network);
            EXPECT_EQ(source.error, QStringLiteral("damaged compressed answer")); // the log's words
            EXPECT_TRUE(FaultMayPass(source.fault, source.status));               // retried like a 500
            EXPECT_EQ(server.Requests().size(), 2u);
        }
    }
    // A picture held in memory to be tested (a least length) says the same
    // of its damaged stream as one inflated on its way to the file.
    for (const std::uint32_t minLength : {0u, 1u}) {
        SCOPED_TRACE(minLength);
        StandInReply reply;
        reply.body = packed.substr(0, 40) + std::string(200, 'x');
        reply.headers = {{"Content-Encoding", "gzip"}};
        reply.contentType = "image/jpeg";
        server.Serve("", "/picture", reply);
        QTemporaryDir dir;
        URLRequest request = Request(QStringLiteral("/picture"));
        request.picture = true;
        request.savePath = dir.filePath(QStringLiteral("p.jpg"));
        request.minLength = minLength;
        CURLSource source;
        EXPECT_FALSE(source.Fetch(request));
        EXPECT_EQ(source.fault, TransferFault::Network);
        EXPECT_EQ(source.error, QStringLiteral("damaged compressed answer"));
        EXPECT_FALSE(QFile::exists(request.savePath));
    }

    // The inflater itself still hands over what it could.
    QByteArray out("kept:");
    EXPECT_FALSE(InflateGzip(out, QByteArray::fromStdString(packed.substr(0, packed.size() / 2))));
    EXPECT_TRUE(out.startsWith("kept:line 0\n"));
}

TEST(InflateGzip, GzipAndZlibHeadersAreBothRecognised)
{
    const QByteArray text = "hello hello hello";
    QByteArray gz;
    EXPECT_TRUE(InflateGzip(gz, QByteArray::fromStdString(GzipBytes(text.toStdString()))));
    EXPECT_EQ(gz, text);
    QByteArray zl;
    EXPECT_TRUE(InflateGzip(zl, qCompress(text).mid(4))); // qCompress prefixes a length
    EXPECT_EQ(zl, text);
    QByteArray none;
    EXPECT_FALSE(InflateGzip(none, QByteArray("plain text")));
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(HttpTest, SizeLimits)
{
    struct Case {
        std::size_t size;
        bool chunked; // no Content-Length: only the bytes read can be checked
        int minSizeK, maxSizeK;
        bool accepted;
    } cases[] = {
        {1000, false, 1, 0, false}, {1024, false, 1, 0, true}, {1000, true, 1, 0, false},
        {1024, true, 1, 0, true},   {2048, false, 0, 2, true}, {2049, false, 0, 2, false},
        {2048, true, 0, 2, true},   {2049, true, 0, 2, false}, {300000, true, 0, 0, true},
    };
    for (const Case &c : cases) {
        StandInReply reply;
        reply.body = std::string(c.size, 'x');
        reply.chunked = c.chunked;
        server.Serve("", "/pic", reply);
        URLRequest request = Request(QStringLiteral("/pic"));
        request.minSizeK = c.minSizeK;
        request.maxSizeK = c.maxSizeK;
        CURLSource source;
        EXPECT_EQ(source.Fetch(request), c.accepted)
            << c.size << (c.chunked ? " chunked" : "") << " min " << c.minSizeK << " max " << c.maxSizeK;
    }
}

// Limits are checked before reading (Content-Length) and after every block:
// an answer out of bounds fails without waiting for the rest, which here
// never comes.
TEST_F(HttpTest, SizeLimitsFailWithoutReadingOn)
{
    StandInReply announced;
    announced.body = std::string(1000, 'x');
    announced.stallAfter = 0;
    server.Serve("", "/small", announced);
    StandInReply growing;
    growing.body = std::string(100000, 'x');
    growing.chunked = true;
    growing.stallAfter = 5000;
    server.Serve("", "/large", growing);

    for (const auto &[path, minK, maxK] : {std::tuple{"/small", 1, 0}, std::tuple{"/large", 0, 2}}) {
        URLRequest request = Request(QString::fromLatin1(path), 5000);
        request.minSizeK = minK;
        request.maxSizeK = maxK;
        CURLSource source;
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(source.Fetch(request)) << path;
        EXPECT_LT(clock.elapsed(), 2500) << path;
    }
}

TEST_F(HttpTest, TextDecodingFollowsFlagsAndCharset)
{
    const QByteArray utf8 = "\xE4\xB8\xAD\xE6\x96\x87 &lt;b&gt;";
    const QByteArray gbk = "\xD6\xD0\xCE\xC4 &lt;b&gt;";
    const QByteArray big5 = "\xA4\xA4\xA4\xE5 &lt;b&gt;";
    const QString chinese = QString::fromUtf8("中文 <b>");
    struct Case {
        QByteArray body;
        const char *contentType;
        int flags;
    } cases[] = {
        {utf8, "text/html; charset=utf-8", TEXT_INFLATE | TEXT_UTF8},
        {gbk, "text/html; charset=GBK", TEXT_INFLATE | TEXT_UTF8}, // the header overrides the flags
        {big5, "text/html", TEXT_INFLATE | TEXT_BIG5},
        {gbk, "text/html", TEXT_INFLATE},
        {utf8, "text/html", TEXT_AUTODETECT},
        {gbk, "text/html", TEXT_AUTODETECT},
    };
    for (const Case &c : cases) {
        server.Serve("", "/text", c.body, c.contentType);
        CURLSource source;
        ASSERT_TRUE(source.Fetch(Request(QStringLiteral("/text"))));
        EXPECT_EQ(source.GetText(c.flags), chinese) << c.contentType << " flags " << c.flags;
    }
}

TEST_F(HttpTest, RequestCarriesVerbHeadersAndWholeBody)
{
    server.Serve("", "/post", QByteArray("ok"));
    URLRequest request = Request(QStringLiteral("/post?a=1"));
    request.verb = QStringLiteral("POST");
    request.headers = QStringLiteral("Accept-Encoding: gzip, deflate\r\nReferer: http://pics.site.test/album\r\n");
    for (int i = 0; i < 2500; ++i)
        request.postData += char('a' + i % 26);
    CURLSource source;
    ASSERT_TRUE(source.Fetch(request));

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const StandInRequest &got = requests[0];
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.host, "pics.site.test");
    EXPECT_EQ(got.target, "/post?a=1");
    EXPECT_EQ(got.body, request.postData.toStdString());
    EXPECT_EQ(got.Header("Referer"), "http://pics.site.test/album");
    EXPECT_EQ(got.Header("Accept-Encoding"), "gzip, deflate");
    EXPECT_EQ(got.Header("User-Agent"), kUserAgent);
    EXPECT_FALSE(got.HasHeader("Content-Type")); // only what the caller sends
    EXPECT_FALSE(got.HasHeader("Expect"));

    // The raw header block of the answer, as the server sent it.
    EXPECT_TRUE(source.headers.startsWith(QStringLiteral("HTTP/1.1 200")));
    EXPECT_TRUE(source.headers.contains(QStringLiteral("\r\nContent-Length: 2\r\n")));
    EXPECT_TRUE(source.headers.endsWith(QStringLiteral("\r\n\r\n")));
    EXPECT_FALSE(source.gzip);
}

TEST_F(HttpTest, AddressesThatAreNotWebAddressesFailWithoutAConnection)
{
    server.Serve("", "*", QByteArray("should not be asked"));
    for (const char *url : {"", "pics.site.test/a.jpg", "http:///a.jpg", "ftp://pics.site.test/a.jpg",
                            "file:///etc/passwd", "not an address"}) {
        URLRequest request = Request({});
        request.url = QString::fromLatin1(url);
        CURLSource source;
        source.headers = QStringLiteral("earlier");
        EXPECT_FALSE(source.Transfer(request, 0)) << url;
        EXPECT_EQ(source.headers, QStringLiteral("earlier"));
    }
    EXPECT_TRUE(server.Requests().empty());
}

// A redirect that is not followed says why, in the fault and in the log's
// words: a loop is too many redirects, a file:// address is no web address.
TEST_F(HttpTest, RedirectsNotFollowedSayWhy)
{
    server.Serve("", "/loop", StandInReply::Redirect("http://pics.site.test/loop"));
    server.Serve("", "/local", StandInReply::Redirect("file:///etc/passwd"));
    server.Serve("", "/nowhere", StandInReply::Redirect("ftp://pics.site.test/a.jpg", 301));
    const struct {
        const char *path;
        TransferFault fault;
        const char *words;
    } cases[] = {
        {"/loop", TransferFault::Redirects, "跳转过多"},
        {"/local", TransferFault::RedirectOffWeb, "跳转到非网址"},
        {"/nowhere", TransferFault::RedirectOffWeb, "跳转到非网址"},
    };
    for (const auto &c : cases) {
        CURLSource source;
        EXPECT_FALSE(source.Transfer(Request(QString::fromLatin1(c.path)), 0)) << c.path;
        EXPECT_EQ(source.fault, c.fault) << c.path;
        EXPECT_EQ(FaultWords(source.fault), QString::fromUtf8(c.words)) << c.path;
    }
}

TEST_F(HttpTest, StalledBodyFailsAfterTheReadLimit)
{
    StandInReply reply;
    reply.body = std::string(5000, 'x');
    reply.stallAfter = 100;
    server.Serve("", "/stall", reply);
    URLRequest request = Request(QStringLiteral("/stall"));
    request.readTimeoutMs = 400;
    CURLSource source;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(source.Fetch(request));
    EXPECT_GE(clock.elapsed(), 350);
    EXPECT_LT(clock.elapsed(), 2500);
}

TEST(CURLSource, SilentServerFailsAfterTheWaitLimit)
{
    // Accepts connections (in the kernel's backlog) and never answers.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);

    URLRequest request({}, {}, 400);
    request.url = QStringLiteral("http://127.0.0.1:%1/x").arg(ntohs(address.sin_port));
    request.retryPauseSec = 0;
    CURLSource source;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(source.Fetch(request));
    EXPECT_GE(clock.elapsed(), 350);
    EXPECT_LT(clock.elapsed(), 2500);
    ::close(listener);
}

TEST_F(HttpTest, SavedFileAppearsOnlyAfterEveryCheckPassed)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("pic.jpg"));
    const std::string picture = std::string(300000, 'p') + "END";

    StandInReply cut;
    cut.body = picture;
    cut.cutAfter = 150000;
    server.Serve("", "/cut", cut);
    server.Serve("", "/whole", QByteArray::fromStdString(picture), "image/jpeg");

    // Streamed (nothing to cut) and kept in memory (an end marker to look for).
    for (const bool marker : {false, true}) {
        QFile::remove(target);
        URLRequest request = Request(QStringLiteral("/cut"));
        request.savePath = target;
        if (marker)
            request.endMarker = "NEVER";
        CURLSource source;
        EXPECT_FALSE(source.Fetch(request));
        EXPECT_FALSE(QFile::exists(target));

        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old picture");
        old.close();
        EXPECT_FALSE(source.Fetch(request));
        request.url = QStringLiteral("http://pics.site.test/whole");
        request.minSizeK = 1000; // rejected after reading
        EXPECT_FALSE(source.Fetch(request));
        EXPECT_EQ(ReadFile(target), QByteArray("old picture")) << marker;

        request.minSizeK = 0;
        ASSERT_TRUE(source.Fetch(request));
        EXPECT_EQ(ReadFile(target), QByteArray::fromStdString(picture)) << marker;
        EXPECT_EQ(source.bodySize, qint64(picture.size()));
        EXPECT_EQ(source.body.isEmpty(), !marker); // a streamed body is not kept in memory
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("pic.jpg")});
    }
}

TEST_F(HttpTest, FetchRetriesOnRetryTextAndShortBodies)
{
    std::atomic<int> calls{0};
    server.Route("", "/busy", [&](const StandInRequest &, StandInReply &reply) {
        reply.body = ++calls < 3 ? "server busy" : "album list";
    });
    StandInReply packed;
    packed.body = "server busy";
    packed.gzip = true;
    server.Serve("", "/packed", packed);

    struct Case {
        const char *path;
        int tries;
        const char *retryText;
        unsigned minLength;
        int flags;
        bool result;
        int requests;
    } cases[] = {
        {"/busy", 3, "busy", 0, 0, true, 3},
        {"/busy", 2, "busy", 0, 0, false, 2},
        {"/busy", 2, "", 11, 0, false, 2}, // not longer than minLength
        {"/busy", 2, "", 10, 0, true, 1},
        {"/busy", 0, "", 0, 0, false, 0},
        {"/packed", 2, "busy", 0, 0, true, 1},                  // the raw bytes do not hold it
        {"/packed", 2, "busy", 0, FETCH_CACHE_WRITE, false, 2}, // the inflated ones do
    };
    for (const Case &c : cases) {
        calls = 0;
        server.ClearRequests();
        URLRequest request = Request(QString::fromLatin1(c.path));
        request.tries = std::uint8_t(c.tries);
        request.retryText = c.retryText;
        request.minLength = c.minLength;
        CURLSource source;
        EXPECT_EQ(source.Fetch(request, c.flags), c.result) << c.path << " tries " << c.tries;
        EXPECT_EQ(server.Requests().size(), std::size_t(c.requests)) << c.path << " tries " << c.tries;
        // A failed fetch always says why.
        if (!c.result && c.tries > 0) {
            EXPECT_EQ(source.fault, TransferFault::Unwanted) << c.path << " tries " << c.tries;
        }
    }
}

// A picture whose answer holds the retry text is never written: not over a
// file already there, and no earlier try's file stays when a later one fails.
TEST_F(HttpTest, RetryTextNeverReachesAPicturesFile)
{
    StandInReply busy;
    busy.body = "\xFF\xD8 busy, try later";
    busy.contentType = "image/jpeg";
    StandInReply gone;
    gone.status = 500;
    // The server outlives this test's locals: its handler keeps copies.
    auto calls = std::make_shared<std::atomic<int>>(0);
    server.Route("", "/pic", [busy, gone, calls](const StandInRequest &, StandInReply &reply) {
        reply = ++*calls == 1 ? busy : gone;
    });

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.jpg"));
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "over a saved file" : "no file yet");
        *calls = 0;
        if (existing) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("saved before");
        }
        URLRequest request = Request(QStringLiteral("/pic"));
        request.savePath = file;
        request.picture = true;
        request.retryText = "busy";
        request.tries = 2;
        CURLSource source;
        EXPECT_FALSE(source.Fetch(request, FETCH_CACHE_WRITE | FETCH_NO_RELOAD));
        EXPECT_EQ(source.fault, TransferFault::Status);
        EXPECT_EQ(ReadFile(file), existing ? QByteArray("saved before") : QByteArray("<missing>"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), existing ? 1 : 0);
    }
}

TEST_F(HttpTest, PauseFollowsEveryFailedTryTheLastOneIncluded)
{
    const PauseUnit unit(std::chrono::milliseconds(150));
    server.Serve("", "/busy", QByteArray("busy"));
    URLRequest request = Request(QStringLiteral("/busy"));
    request.tries = 2;
    request.retryText = "busy";
    request.retryPauseSec = 2;
    CURLSource source;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(source.Fetch(request));
    // Two pauses of two units each.
    EXPECT_GE(clock.elapsed(), 4 * 150);
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(HttpTest, StopCheckEndsTheRetryPause)
{
    const PauseUnit unit(std::chrono::milliseconds(1000));
    server.Serve("", "/busy", QByteArray("busy"));
    URLRequest request = Request(QStringLiteral("/busy"));
    request.tries = 3;
    request.retryText = "busy";
    request.retryPauseSec = 30;
    CURLSource source;
    QElapsedTimer clock;
    clock.start();
    // Stop once the first answer is in, however long it took to come.
    source.stopCheck = [&] { return source.body == "busy"; };
    EXPECT_FALSE(source.Fetch(request));
    EXPECT_LT(clock.elapsed(), 2500);
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(HttpTest, RedirectsCarryTheCookiesOfEachHop)
{
    server.Route("a.site.test", "/login", [](const StandInRequest &, StandInReply &reply) {
        reply = StandInReply::Redirect("http://b.site.test/next");
        reply.headers.emplace_back("Set-Cookie", "sid=1; path=/");
    });
    server.Route("b.site.test", "/next", [](const StandInRequest &, StandInReply &reply) {
        reply = StandInReply::Redirect("/final", 303);
        reply.headers.emplace_back("Set-Cookie", "tok=2; path=/");
        reply.headers.emplace_back("Set-Cookie", "skey=@x; domain=site.test; path=/");
    });
    server.Serve("b.site.test", "/final", QByteArray("done"));

    URLRequest request = Request({});
    request.url = QStringLiteral("http://a.site.test/login");
    request.verb = QStringLiteral("POST");
    request.postData = "user=1";
    CURLSource source;
    ASSERT_TRUE(source.Fetch(request));
    EXPECT_EQ(source.body, QByteArray("done"));
    EXPECT_TRUE(source.headers.startsWith(QStringLiteral("HTTP/1.1 200")));

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_FALSE(requests[0].HasHeader("Cookie"));
    EXPECT_EQ(requests[1].Header("Cookie"), "");
    EXPECT_EQ(requests[2].method, "GET"); // a 303 turns the POST into a GET
    EXPECT_EQ(requests[2].Header("Cookie"), "tok=2; skey=@x");

    EXPECT_EQ(GetURLCookies(QStringLiteral("http://a.site.test/")), QStringLiteral("sid=1; skey=@x"));
    EXPECT_EQ(GetURLCookies(QStringLiteral("http://b.site.test/")), QStringLiteral("tok=2; skey=@x"));
    EXPECT_EQ(GetURLCookies(QStringLiteral("http://c.site.test/")), QStringLiteral("skey=@x"));

    // The caller's own cookie line comes first; the jar adds the rest.
    server.ClearRequests();
    request.url = QStringLiteral("http://b.site.test/final");
    request.headers = QStringLiteral("cookie: tok=9; extra=1");
    ASSERT_TRUE(source.Fetch(request));
    EXPECT_EQ(server.Requests().at(0).Header("Cookie"), "tok=9; extra=1; skey=@x");
}

// A reader's own Cookie line is its site's login: it goes with every hop to
// the host first asked, never with a hop to another host (a sibling
// subdomain included), while the jar's cookies still go by domain.
TEST_F(HttpTest, CallersCookieLineStaysWithTheFirstHost)
{
    server.Route("a.site.test", "/go", [](const StandInRequest &, StandInReply &reply) {
        reply = StandInReply::Redirect("/same");
        reply.headers.emplace_back("Set-Cookie", "shared=1; domain=site.test; path=/");
    });
    server.Route("a.site.test", "/same", [](const StandInRequest &, StandInReply &reply) {
        reply = StandInReply::Redirect("http://b.site.test/next");
    });
    server.Route("b.site.test", "/next", [](const StandInRequest &, StandInReply &reply) {
        reply = StandInReply::Redirect("http://elsewhere.test/away");
    });
    server.Route("elsewhere.test", "/away", [](const StandInRequest &, StandInReply &reply) {
        reply = StandInReply::Redirect("http://A.site.test/back");
    });
    server.Serve("a.site.test", "/back", QByteArray("done"));

    URLRequest request = Request({});
    request.url = QStringLiteral("http://a.site.test/go");
    request.headers = QStringLiteral("Cookie: login=secret");
    CURLSource source;
    ASSERT_TRUE(source.Fetch(request));
    EXPECT_EQ(source.body, QByteArray("done"));

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].Header("Cookie"), "login=secret");
    EXPECT_EQ(requests[1].Header("Cookie"), "login=secret; shared=1");
    EXPECT_EQ(requests[2].Header("Cookie"), "shared=1");
    EXPECT_FALSE(requests[3].HasHeader("Cookie"));
    EXPECT_EQ(requests[4].Header("Cookie"), "login=secret; shared=1");
}

} // namespace

TEST_F(HttpTest, PictureRulesAndPageRules)
{
    StandInReply notFound;
    notFound.status = 404;
    notFound.body = "<html>gone</html>";
    StandInReply busy = notFound;
    busy.status = 503;
    StandInReply encoded;
    encoded.body = "\xFF\xD8\xFF picture bytes";
    encoded.contentType = "image/jpeg";
    encoded.gzip = true;
    StandInReply bomb;
    bomb.body = std::string(size_t(kInflateLimit) + 1, ' ');
    bomb.gzip = true;
    StandInReply page;
    page.body = std::string(1 << 20, 'a');
    page.gzip = true;
    server.Serve("", "/404", notFound);
    server.Serve("", "/503", busy);
    server.Serve("", "/encoded", encoded);
    server.Serve("", "/bomb", bomb);
    server.Serve("", "/page", page);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.jpg"));
    struct Case {
        const char *path;
        bool picture;
        bool result;
        TransferFault fault;
        int status;
        QByteArray saved; // "<missing>" when no file may appear
    } cases[] = {
        // An error page is a failed picture and never lands in its file ...
        {"/404", true, false, TransferFault::Status, 404, "<missing>"},
        {"/503", true, false, TransferFault::Status, 503, "<missing>"},
        // ... while a reader's page fetch takes what the server sent.
        {"/404", false, true, TransferFault::None, 404, "<html>gone</html>"},
        // A picture sent gzip-encoded is saved inflated; a page is kept as sent.
        {"/encoded", true, true, TransferFault::None, 200, "\xFF\xD8\xFF picture bytes"},
        {"/encoded", false, true, TransferFault::None, 200,
         QByteArray::fromStdString(GzipBytes("\xFF\xD8\xFF picture bytes"))},
        // Inflating stops at the ceiling, for pictures and pages alike.
        {"/bomb", true, false, TransferFault::TooLarge, 200, "<missing>"},
        // (a page taken as text; one saved to a file is kept raw, never inflated)
        {"/bomb", false, false, TransferFault::TooLarge, 200, "<missing>"},
        {"/page", false, true, TransferFault::None, 200, "<missing>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.picture ? " picture" : " page"));
        QFile::remove(file);
        // The server packs the bomb before it answers, and inflating it is
        // slow in a sanitized build or on a busy machine: no case here waits
        // for a limit, so the limits are generous.
        URLRequest request = Request(QString::fromLatin1(c.path), 20000 * kSlowFactor);
        if (c.picture || c.saved != "<missing>")
            request.savePath = file;
        request.picture = c.picture;
        CURLSource source;
        EXPECT_EQ(source.Fetch(request, FETCH_CACHE_WRITE | FETCH_NO_RELOAD), c.result);
        EXPECT_EQ(source.fault, c.fault);
        EXPECT_EQ(source.status, c.status);
        EXPECT_EQ(ReadFile(file), c.saved);
    }
    // A page within the ceiling reads as text.
    CURLSource source;
    ASSERT_TRUE(source.Fetch(Request(QStringLiteral("/page"))));
    EXPECT_EQ(source.GetText(TEXT_INFLATE).size(), 1 << 20);
}

TEST(InflateGzip, StopsAtTheLimit)
{
    const QByteArray zeros(1 << 20, '\0');
    const QByteArray packed = QByteArray::fromStdString(GzipBytes(zeros.toStdString()));
    QByteArray out;
    EXPECT_FALSE(InflateGzip(out, packed, 1000));
    EXPECT_EQ(out.size(), 1000);
    EXPECT_EQ(InflatedSize(packed, 1000), -1);
    EXPECT_EQ(InflatedSize(packed), zeros.size());
    out.clear();
    EXPECT_TRUE(InflateGzip(out, packed));
    EXPECT_EQ(out, zeros);
}

// A body that comes too slowly, or for too long, ends the try by itself,
// though every byte arrives well within the read limit.
TEST_F(HttpTest, SlowBodiesEndTheTry)
{
    StandInReply trickle; // a byte every 100 ms, for 10 s
    trickle.body = std::string(100, 't');
    trickle.pieceSize = 1;
    trickle.pieceDelayMs = 100;
    server.Serve("", "/trickle", trickle);
    StandInReply steady; // 40 KB/s, fast enough, for a minute
    steady.body = std::string(2400 * 1024, 's');
    steady.pieceSize = 4096;
    steady.pieceDelayMs = 100;
    server.Serve("", "/steady", steady);

    struct Case {
        const char *path;
        std::uint32_t limitMs;
        qint64 atMostMs; // well below what the whole body takes
        bool picture = false;
        std::uint32_t tryLimitMs = 0;
    } cases[] = {
        {"/trickle", 400, 5000}, // under kMinBytesPerSecond for the 1 s speed window
        {"/steady", 150, 20000}, // kTryLimitFactor x 150 ms
        // A picture's speed window is its read limit, not the 20 s answer wait.
        {"/trickle", 1000, 5000, true},
        {"/steady", 20000, 4000, false, 1500}, // the caller's limit for the try
    };
    for (const Case &c : cases) {
        URLRequest request = Request(QString::fromLatin1(c.path), c.limitMs);
        if (c.picture) {
            request.waitTimeoutMs = 20000;
            request.picture = true;
        }
        request.tryLimitMs = c.tryLimitMs;
        CURLSource source;
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(source.Fetch(request)) << c.path;
        EXPECT_EQ(source.fault, TransferFault::TimedOut) << c.path;
        EXPECT_LT(clock.elapsed(), c.atMostMs) << c.path;
    }
}

// Pages are held in memory, so they stop at the ceiling whether plain or
// compressed, and fail saying so; a body going to a file without a size
// limit stops at its own ceiling.
TEST(CURLSource, BodiesStopAtTheirCeiling)
{
    const std::string announced = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 104857600\r\n\r\n";
    const std::string plain = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n";
    const std::string packed = "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nConnection: close\r\n\r\n";
    const std::string picture = "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nConnection: close\r\n\r\n";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.jpg"));
    struct Case {
        std::string head;
        bool toFile;
        qint64 ceiling;
    } cases[] = {
        {announced, false, kInflateLimit},
        {plain, false, kInflateLimit},
        {packed, false, kInflateLimit},
        {picture, true, kFileCeiling},
    };
    for (const Case &c : cases) {
        EndlessServer endless(c.head);
        URLRequest request({}, {}, 5000 * kSlowFactor);
        request.url = endless.Url();
        request.retryPauseSec = 0;
        if (c.toFile) {
            request.savePath = file;
            request.picture = true;
        }
        CURLSource source;
        EXPECT_FALSE(source.Fetch(request, c.toFile ? FETCH_CACHE_WRITE | FETCH_NO_RELOAD : 0)) << c.head;
        EXPECT_EQ(source.fault, TransferFault::TooLarge) << c.head;
        EXPECT_FALSE(FaultText(source.fault, source.status).isEmpty());
        EXPECT_TRUE(source.body.isEmpty());
        EXPECT_FALSE(QFile::exists(file));
        // What the client had not taken yet lies in the sockets' buffers.
        EXPECT_LT(endless.Sent(), c.ceiling + (qint64(32) << 20)) << c.head;
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// A write that fails (here: past the file size limit, as on a full disk)
// ends the transfer at once.
TEST(CURLSource, FailedWriteEndsTheTransfer)
{
    EndlessServer endless("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nConnection: close\r\n\r\n", qint64(1) << 30);
    QTemporaryDir dir;
    URLRequest request({}, {}, 5000);
    request.url = endless.Url();
    request.retryPauseSec = 0;
    request.savePath = dir.filePath(QStringLiteral("p.jpg"));
    request.picture = true;

    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 1 << 20;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    CURLSource source;
    const bool fetched = source.Fetch(request, FETCH_CACHE_WRITE | FETCH_NO_RELOAD);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(fetched);
    EXPECT_EQ(source.fault, TransferFault::File);
    EXPECT_LT(endless.Sent(), qint64(64) << 20);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// A 200 answer without bytes, or with a web page, is not a picture.
TEST_F(HttpTest, EmptyAndHtmlAnswersAreFailedPictures)
{
    struct Case {
        const char *body;
        const char *contentType;
        bool gzip;
        TransferFault fault;
    } cases[] = {
        {"", "image/jpeg", false, TransferFault::Empty},
        {"<html><body>please log in</body></html>", "text/html; charset=utf-8", false, TransferFault::NotPicture},
        {"\xEF\xBB\xBF\r\n  <!DOCTYPE HTML><p>login</p>", "image/jpeg", false, TransferFault::NotPicture},
        {"<!doctype html><p>login</p>", "image/jpeg", true, TransferFault::NotPicture},
        {"<p>login</p>", "text/html", false, TransferFault::NotPicture},
        // A login text that does not open with a tag, HTML after blank lines.
        {"Please log in first.", "text/plain", false, TransferFault::NotPicture},
        {"Please log in first.", "image/jpeg", false, TransferFault::NotPicture},
        {"\xE8\xAF\xB7\xE5\x85\x88\xE7\x99\xBB\xE5\xBD\x95", "application/octet-stream", false,
         TransferFault::NotPicture},
        {"\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n"
         "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n<html>login</html>",
         "image/jpeg", false, TransferFault::NotPicture},
        {"\xFF\xD8\xFF\xE0 jpeg", "text/html", false, TransferFault::None}, // a picture, whatever the type says
        {"\x89PNG\r\n\x1A\n....", "text/plain", true, TransferFault::None},
        {"<svg xmlns='http://www.w3.org/2000/svg'/>", "image/svg+xml", false, TransferFault::None},
        {"\x01\x02unknown binary", "application/octet-stream", false, TransferFault::None},
    };
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.jpg"));
    for (const Case &c : cases) {
        StandInReply reply;
        reply.body = c.body;
        reply.contentType = c.contentType;
        reply.gzip = c.gzip;
        server.Serve("", "/pic", reply);
        QFile::remove(file);
        URLRequest request = Request(QStringLiteral("/pic"));
        request.savePath = file;
        request.picture = true;
        CURLSource source;
        EXPECT_EQ(source.Fetch(request, FETCH_CACHE_WRITE | FETCH_NO_RELOAD), c.fault == TransferFault::None) << c.body;
        EXPECT_EQ(source.fault, c.fault) << c.body;
        EXPECT_EQ(QFile::exists(file), c.fault == TransferFault::None) << c.body;
    }
    // A page may be empty or HTML, of course.
    server.Serve("", "/page", QByteArray());
    CURLSource source;
    EXPECT_TRUE(source.Fetch(Request(QStringLiteral("/page"))));
}

// A symbolic link at a picture's name is replaced, not written through.
TEST_F(HttpTest, PictureReplacesALinkAtItsName)
{
    QTemporaryDir outside;
    QTemporaryDir saveFolder;
    const QString precious = outside.filePath(QStringLiteral("precious.txt"));
    {
        QFile f(precious);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    const QString target = saveFolder.filePath(QStringLiteral("p.jpg"));
    ASSERT_TRUE(QFile::link(precious, target));
    server.Serve("", "/pic", QByteArray("\xFF\xD8 picture"), "image/jpeg");

    for (const bool streamed : {true, false}) {
        if (!streamed) {
            QFile::remove(target);
            ASSERT_TRUE(QFile::link(precious, target));
        }
        URLRequest request = Request(QStringLiteral("/pic"));
        request.savePath = target;
        request.picture = true;
        if (!streamed)
            request.minLength = 1; // tested in memory, then written
        CURLSource source;
        ASSERT_TRUE(source.Fetch(request, FETCH_CACHE_WRITE | FETCH_NO_RELOAD));
        EXPECT_FALSE(QFileInfo(target).isSymLink());
        EXPECT_EQ(ReadFile(target), QByteArray("\xFF\xD8 picture"));
        EXPECT_EQ(ReadFile(precious), QByteArray("keep me"));
    }
    // A name as long as the file system allows still takes a picture.
    URLRequest request = Request(QStringLiteral("/pic"));
    request.savePath = saveFolder.filePath(QString(251, u'n') + QStringLiteral(".jpg"));
    request.picture = true;
    CURLSource source;
    EXPECT_TRUE(source.Fetch(request, FETCH_CACHE_WRITE | FETCH_NO_RELOAD));
    EXPECT_EQ(ReadFile(request.savePath), QByteArray("\xFF\xD8 picture"));
}

TEST_F(HttpTest, RetryAfterOfBusyAnswersIsReadAndCapped)
{
    const QString soon = QDateTime::currentDateTimeUtc().addSecs(30).toString(Qt::RFC2822Date);
    struct Case {
        int status;
        std::string value;
        int minMs, maxMs;
    } cases[] = {
        {503, "2", 2000, 2000},
        {429, "  7 ", 7000, 7000},
        {503, "999999999", kRetryAfterCapSec * 1000, kRetryAfterCapSec * 1000},
        {503, soon.toStdString(), 25000, 30000},
        {503, "soon", -1, -1},
        {200, "2", -1, -1}, // only a busy server's wish counts
        {500, "2", -1, -1},
    };
    for (const Case &c : cases) {
        StandInReply reply;
        reply.status = c.status;
        reply.headers.emplace_back("Retry-After", c.value);
        server.Serve("", "/busy", reply);
        CURLSource source;
        source.Transfer(Request(QStringLiteral("/busy")), 0);
        EXPECT_GE(source.retryAfterMs, c.minMs) << c.status << " " << c.value;
        EXPECT_LE(source.retryAfterMs, c.maxMs) << c.status << " " << c.value;
    }

    // Fetch waits that long before its next try. A page takes a 503 as an
    // answer; here its retry text makes it try again.
    const PauseUnit unit(std::chrono::milliseconds(1000));
    StandInReply busy;
    busy.status = 503;
    busy.body = "busy";
    busy.headers.emplace_back("Retry-After", "1");
    StandInReply done;
    done.body = "done";
    server.Route("", "/twice", FailingFirst(1, busy, done));
    server.ClearRequests();
    URLRequest request = Request(QStringLiteral("/twice"));
    request.tries = 2;
    request.retryText = "busy";
    CURLSource source;
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(source.Fetch(request));
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_EQ(server.Requests().size(), 2u);
}
