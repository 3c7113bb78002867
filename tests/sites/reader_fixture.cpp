/*
 * Runs readers against local page files and checks both what they collected and what they asked
 * for. SetUp points the shared program folder and cookie jar at this test and starts the server,
 * so the Serve methods, which register replies on it, work only after that. A reader then fills
 * the host with albums, while the server records the requests. ExpectAlbums compares the first
 * with a file, ExpectRequests the second, and TearDown gives the shared state back.
 */
#include "reader_fixture.h"

#include "site_pages.h"

#include "fixture_paths.h"
#include "web/cookie_jar.h"
#include "web/program_folder.h"
#include "web/url_source.h"

#include <QFile>
#include <QNetworkCookie>
#include <QRegularExpression>

namespace kestrel::test {

void ReaderTest::SetUp()
{
    SetProgramFolder(profile_.path());
    CookieJar::Instance().Close();
    CookieJar::Instance().Clear();
    server = std::make_unique<StandIn>(true);
    server->RouteAllHosts();
}

void ReaderTest::TearDown()
{
    // Idle connections go before the server they may lead to. The program folder is reset here
    // because the temporary folder behind it is deleted with the fixture object, after TearDown.
    CloseIdleConnections();
    server.reset();
    CookieJar::Instance().Clear();
    SetProgramFolder(QString());
}

QByteArray ReaderTest::Fixture(const QString &file) const
{
    QFile f(QString::fromUtf8(kPageFilesRoot) + u'/' + site_ + u'/' + file);
    // This check does not stop the test: a missing file is reported as a failure and the caller
    // carries on with empty bytes.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << "missing fixture " << f.fileName().toStdString();
    return f.readAll();
}

void ReaderTest::ServeFixture(const std::string &hostName, const std::string &path, const QString &file,
                              const std::string &contentType, bool gzip)
{
    StandInReply reply;
    reply.contentType = contentType;
    reply.body = Fixture(file).toStdString();
    reply.gzip = gzip;
    server->Serve(hostName, path, reply);
}

void ReaderTest::ServeBytes(const std::string &hostName, const std::string &path, const QByteArray &body,
                            const std::string &contentType, int status)
{
    StandInReply reply;
    reply.contentType = contentType;
    reply.body = body.toStdString();
    reply.status = status;
    server->Serve(hostName, path, reply);
}

void ReaderTest::ServeRoutes(const QString &routes)
{
    // The qualifier is needed, since the member of the same name hides the free function that
    // parses the table.
    test::ServeRoutes(*server, QString::fromUtf8(kPageFilesRoot) + u'/' + site_, routes,
                      QStringLiteral("the routes of a %1 test").arg(site_));
}

void ReaderTest::ServeRoutesFile(const QString &file, const QString &more)
{
    const QString folder = QString::fromUtf8(kPageFilesRoot) + u'/' + site_;
    // The added line end keeps the first line of the extra text from joining the file's last line
    // when that has none.
    const QString text = QString::fromUtf8(Fixture(file)) + u'\n' + more;
    test::ServeRoutes(*server, folder, text, QStringLiteral("%1/%2 and the lines after it").arg(site_, file));
}

void ReaderTest::ServeBroken(const std::string &hostName, const std::string &path)
{
    StandInReply reply;
    reply.body = "{\"broken";
    // The reply announces 400 bytes but breaks off after 4 of the 8 in its body, so the reader can
    // never receive the promised length.
    reply.contentLength = 400;
    reply.cutAfter = 4;
    server->Serve(hostName, path, reply);
}

void ReaderTest::ExpectAlbums(const QString &file) const
{
    const QStringList lines = QString::fromUtf8(Fixture(file)).split(u'\n', Qt::SkipEmptyParts);
    // A wrong count leaves this method at once, which keeps the index into the albums below in
    // range.
    ASSERT_EQ(host.albums.size(), size_t(lines.size())) << "albums added";
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList f = lines[i].split(u'\t');
        const ST_PERLISTRECORD &a = host.albums[size_t(i)];
        // A column missing at the end of a line reads as empty text, and so as 0 where a number is
        // expected. The extra columns are compared only when a sixth column is present.
        const auto field = [&f](int n) { return n < f.size() ? f[n] : QString(); };
        const std::string where = "album " + std::to_string(i) + " of " + file.toStdString();
        EXPECT_EQ(a.name, field(0)) << where;
        EXPECT_EQ(a.listUrl, field(1)) << where;
        EXPECT_EQ(a.cover, field(2)) << where;
        EXPECT_EQ(a.picCount, field(3).toInt()) << where;
        EXPECT_EQ(a.access, field(4).toInt()) << where;
        if (f.size() > 5) {
            EXPECT_EQ(a.extra1, field(5)) << where;
            EXPECT_EQ(a.extra2, field(6)) << where;
            EXPECT_EQ(a.extraNum1, field(7).toInt()) << where;
            EXPECT_EQ(a.extraNum2, field(8).toInt()) << where;
        }
    }
}

void ReaderTest::ExpectRequests(const QString &file) const
{
    QStringList blocks;
    for (const StandInRequest &r : server->Requests()) {
        QString block = QString::fromStdString(r.method + ' ' + r.host + ' ' + r.target);
        // The headers are written in this fixed order, whatever order they were sent in, so
        // expected files must list them the same way.
        for (const char *name : {"Accept-Encoding", "Cookie", "Content-Type", "Referer"}) {
            if (r.HasHeader(name))
                block +=
                    QStringLiteral("\n%1: %2").arg(QString::fromLatin1(name), QString::fromStdString(r.Header(name)));
        }
        blocks << block;
    }
    const QString actual = blocks.join(QStringLiteral("\n\n"));
    const QString expected = QString::fromUtf8(Fixture(file)).trimmed();
    const QString wildcard = QStringLiteral("=*");
    if (!expected.contains(wildcard)) {
        EXPECT_EQ(actual, expected) << "requests sent, against " << file.toStdString() << ":\n" << actual.toStdString();
        return;
    }
    // Each "=*" matches "=" and the rest of a changing value.
    QStringList pieces = expected.split(wildcard);
    // The pieces are escaped so that characters such as "?" and "." match only themselves.
    // Splitting drops the "=", and the join puts it back: "&t=*&g_tk=5381" becomes "&t" and
    // "&g_tk=5381", then "&t=[^&\n]*&g_tk=5381". The anchored pattern must cover the whole text,
    // so an extra request fails too.
    for (QString &piece : pieces)
        piece = QRegularExpression::escape(piece);
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(pieces.join(QStringLiteral("=[^&\n]*"))));
    EXPECT_TRUE(pattern.match(actual).hasMatch()) << "requests sent, against " << file.toStdString() << ":\n"
                                                  << actual.toStdString() << "\nexpected:\n"
                                                  << expected.toStdString();
}

void ReaderTest::ReadAlbum(PictureReader read, const QString &name, const QString &listUrl, int picCount)
{
    ST_PERLISTRECORD album;
    album.name = name;
    album.listUrl = listUrl;
    album.picCount = picCount;
    host.AddAlbum(album);
    // The reader takes an album by index, and the one just added is the last.
    read(host, int(host.albums.size()) - 1);
}

void ReaderTest::SetCookie(const QString &domain, const QByteArray &name, const QByteArray &value)
{
    QNetworkCookie cookie(name, value);
    cookie.setDomain(domain);
    cookie.setPath(QStringLiteral("/"));
    CookieJar::Instance().InsertCookie(cookie);
}

std::vector<StandInRequest> ReaderTest::RequestsFor(const std::string &hostName) const
{
    std::vector<StandInRequest> found;
    for (const StandInRequest &r : server->Requests()) {
        if (hostName.empty() || r.host == hostName)
            found.push_back(r);
    }
    return found;
}

} // namespace kestrel::test
