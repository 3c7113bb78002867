// The base of every reader test: a stand-in that every host name reaches,
// a profile folder of its own (so the cookie jar starts empty), a scripted
// host, and page fixtures read from tests/sites/fixtures/<site>/.
//
//     class QzoneReaderTest : public ReaderTest {
//     protected:
//         QzoneReaderTest() : ReaderTest("qzone") {}
//     };
//     TEST_F(QzoneReaderTest, Lists) {
//         ServeRoutesFile("pages.routes");   // route.store.qq.com /GetRoute route.json ...
//         GetQzoneAlbumList("12345", host);
//         ExpectAlbums("albums.expected");
//         ExpectRequests("albums.requests");
//     }
//
// A `.requests` file holds the requests of one read, in order, one block a
// request and a blank line between blocks:
//
//     GET route.store.qq.com /GetRoute?UIN=12345&version=2&type=json
//     Accept-Encoding: gzip, deflate
//     Referer: http://user.qzone.qq.com/12345
//
// A value written "=*" matches any value that changes from run to run (up
// to the next "&" or the line's end), e.g. "&t=*&g_tk=5381" for a cache
// breaker. A "*" anywhere else is itself ("/meimei*2").
#pragma once

#include "scripted_host.h"
#include "standin.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kestrel::test {

class ReaderTest : public ::testing::Test {
protected:
    explicit ReaderTest(const char *site) : site_(QString::fromLatin1(site)) {}
    void SetUp() override;
    void TearDown() override;

    // The bytes of a fixture file of this site (test fails when missing).
    QByteArray Fixture(const QString &file) const;
    // Answers `host` and `path` with a fixture file, as it stands or gzip.
    // Pages of a site come from its routes tables (ServeRoutesFile); these
    // three are for answers a table cannot give.
    void ServeFixture(const std::string &host, const std::string &path, const QString &file,
                      const std::string &contentType = "text/html", bool gzip = false);
    // A fixed answer that is not a file (pictures, error answers).
    void ServeBytes(const std::string &host, const std::string &path, const QByteArray &body,
                    const std::string &contentType = "text/html", int status = 200);
    // Serves a routes table (the format of tests/fixtures/site_pages.h)
    // whose files are this site's page files.
    void ServeRoutes(const QString &routes);
    // Serves the routes file `file` of this site's page files (a case's own
    // pages: "<case>.routes"), with the lines of `more` after its own: a
    // line of `more` wins over the file's lines for the requests it matches.
    // Serving again replaces every host the table names.
    void ServeRoutesFile(const QString &file, const QString &more = QString());
    // An answer that breaks off: the fetch fails.
    void ServeBroken(const std::string &host, const std::string &path);

    // Compares the albums the reader added with an expected-albums file:
    // one album a line, tab-separated: name, list address, cover, picture
    // count, access flags, then optionally extra text 1, extra text 2,
    // extra number 1, extra number 2.
    void ExpectAlbums(const QString &file) const;

    // Compares the requests the stand-in saw with an expected-requests file
    // kept beside the page files (`<case>.requests`): one request a block,
    // blocks apart by a blank line; a block is "METHOD host target" and the
    // request's Accept-Encoding, Cookie, Content-Type and Referer lines,
    // as far as it sent them. A value written "=*" in the file stands for
    // any value up to the next "&" or line end: a query value that changes
    // from run to run ("t=*" for a cache breaker).
    void ExpectRequests(const QString &file) const;

    // Adds an album named `name` with the list address `listUrl` (and the
    // picture count `picCount`) and reads its pictures with `read`.
    void ReadAlbum(PictureReader read, const QString &name, const QString &listUrl, int picCount = 0);

    // Puts a cookie into the jar.
    static void SetCookie(const QString &domain, const QByteArray &name, const QByteArray &value);

    // Requests the stand-in saw for `host` (all hosts when empty).
    std::vector<StandInRequest> RequestsFor(const std::string &host) const;

    ScriptedHost host;
    std::unique_ptr<StandIn> server;

private:
    QString site_;
    QTemporaryDir profile_;
};

} // namespace kestrel::test
