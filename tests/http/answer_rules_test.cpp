// The client's rules on answers, without a server.
#include "web/answer_rules.h"
#include "web/url_source.h"

#include <gtest/gtest.h>

using namespace kestrel;

namespace {

TEST(AnswerRules, ContentLengthAndSizeLimits)
{
    // The number is read past a tab and spaces, and the block needs no closing empty line, as the
    // second row shows. No header gives -1. A number too large for 64 bits is held at 2^62 rather
    // than wrapping round.
    struct Case {
        const char *block;
        qint64 length;
    } lengths[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 1024\r\n\r\n", 1024},
        {"HTTP/1.1 200 OK\r\nContent-Length:\t 7\r\n", 7},
        {"HTTP/1.1 200 OK\r\n\r\n", -1},
        {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n", qint64(1) << 62},
    };
    for (const Case &c : lengths)
        EXPECT_EQ(ContentLength(c.block), c.length) << c.block;

    // The limits are in units of 1024 bytes and both ends are allowed: with 1 and 2, sizes from
    // 1024 to 2048 pass, while 1023 and 2049 do not.
    URLRequest request;
    request.minSizeK = 1;
    request.maxSizeK = 2;
    EXPECT_FALSE(SizeAllowed(1023, request));
    EXPECT_TRUE(SizeAllowed(1024, request));
    EXPECT_TRUE(SizeAllowed(2048, request));
    EXPECT_FALSE(SizeAllowed(2049, request));
    request.maxSizeK = 0; // no upper limit
    EXPECT_TRUE(SizeAllowed(quint64(1) << 40, request));
    request.minSizeK = -1; // compared unsigned: nothing is large enough
    EXPECT_FALSE(SizeAllowed(quint64(1) << 40, request));
}

TEST(AnswerRules, MarkersKeepWhatFollowsTheLastBeginAndStopAtTheEnd)
{
    struct Case {
        QByteArray text;
        // Offset in text where the new bytes start. In the last row "[[" lies at offsets 2 and 3,
        // so a search from 3 would miss it; stepping back by one finds it.
        qsizetype from;
        QByteArray begin, end;
        QByteArray kept;
        bool ended;
    } cases[] = {
        {"a[b[c]d", 0, "[", "]", "c", true},
        {"abc", 0, "[", "]", "abc", false},
        {"x]y", 0, "", "]", "x", true},
        // Only the new bytes are searched, less a marker's length for one
        // that straddles the seam.
        {"ab[[cd", 3, "[[", "", "cd", false},
    };
    for (const Case &c : cases) {
        // CutByMarkers shortens its argument in place, so each row is cut in a copy. In the first
        // row the last "[" is at 3 and the "]" at 5, which leaves "c". With no begin marker found,
        // the text stays whole.
        QByteArray text = c.text;
        EXPECT_EQ(CutByMarkers(text, c.from, c.begin, c.end), c.ended) << c.text.constData();
        EXPECT_EQ(text, c.kept) << c.text.constData();
    }
}

TEST(AnswerRules, RetryAfterSecondsAreCapped)
{
    // 0 is a valid delay, while -1 means the value gave none. The large row is about 10^12 ms,
    // more than an int holds, so the cap must be applied before the seconds become milliseconds.
    struct Case {
        const char *value;
        int ms;
    } cases[] = {
        {"2", 2000},  {" 7 ", 7000}, {"0", 0},   {"999999999", kRetryAfterCapSec * 1000},
        {"soon", -1}, {"", -1},      {"-3", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RetryAfterMs(c.value), c.ms) << c.value;
}

TEST(AnswerRules, RetryAfterDatesInEveryFormHttpAllows)
{
    // 2025-12-15 20:30:00 UTC.
    constexpr qint64 kAt = 1765830600;
    // The clock is passed in, so the rows do not depend on the day: 20:30:20 less 20:30:00 is 20
    // s, or 20000 ms. The 23:00 row lies 9000 s ahead and holds only while kRetryAfterCapSec is no
    // more than that.
    struct Case {
        const char *value;
        qint64 now;
        int ms;
    } cases[] = {
        {"Mon, 15 Dec 2025 20:30:20 GMT", kAt, 20000},  // IMF-fixdate
        {"Monday, 15-Dec-25 20:30:20 GMT", kAt, 20000}, // RFC 850
        {"Mon Dec 15 20:30:20 2025", kAt, 20000},       // asctime
        {"Mon, 15 Dec 2025 20:30:00 GMT", kAt, 0},      // now
        {"Mon, 15 Dec 2025 20:00:00 GMT", kAt, 0},      // past: no pause beyond the usual
        {"Mon, 15 Dec 2025 23:00:00 GMT", kAt, kRetryAfterCapSec * 1000},
        {"Mon, 45 Foo 2025 99:00:00 GMT", kAt, -1},
        {"12:30", kAt, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RetryAfterMs(c.value, c.now), c.ms) << c.value;
}

TEST(AnswerRules, WebPagesAndTextAreNotPictures)
{
    struct Case {
        // A plain literal ends at its first NUL, so the JPEG row gives just four bytes; rows that
        // need the bytes after a NUL state their length. The AVIF literal is in two parts because
        // the f of ftyp would otherwise be read as another digit of \x1C.
        QByteArray head;
        // The type counts where the bytes do not settle it: the same unknown binary passes as
        // application/octet-stream and is refused as text/html. SVG, itself markup, passes under
        // its own type.
        const char *type;
        bool notPicture;
    } cases[] = {
        {"\xFF\xD8\xFF\xE0\0\x10JFIF", "image/jpeg", false},
        {"\x89PNG\r\n\x1A\n\0\0", "text/html", false}, // the bytes decide over a wrong type
        {QByteArray("GIF89a\x01\0", 8), "", false},
        {QByteArray("RIFF\0\0\0\0WEBPVP8 ", 16), "image/webp", false},
        {QByteArray("\0\0\0\x1C"
                    "ftypavif",
                    12),
         "image/avif", false},
        {QByteArray("BM\x36\0\0\0\0\0\0\0\x36\0\0\0", 14), "image/bmp", false},
        {"\x01\x02\x03 some binary", "application/octet-stream", false},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\">", "image/svg+xml", false},
        {"\x01\x02\x03 some binary", "text/html; charset=utf-8", true},
        {"<html><body>login</body></html>", "image/jpeg", true},
        {"need login", "image/jpeg", true},
        {"\r\n\r\n\r\n\r\n\t  \r\n", "", true},
        {"\xC7\xEB\xB5\xC7\xC2\xBC", "image/jpeg", true}, // a GBK text
        {"BM is not enough", "image/bmp", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsWebPageNotPicture(c.head, c.type), c.notPicture) << c.head.toHex().constData() << " " << c.type;
}

// The checks on a whole answer that decide whether it is taken: a picture
// that is nothing or a page, a body to try again, a compressed page cut
// short (which would read as a page that just ends early).
TEST(AnswerRules, WholeAnswersThatAreNotTaken)
{
    const QByteArray jpeg("\xFF\xD8\xFF\xE0\0\x10JFIF", 10);
    EXPECT_EQ(PictureAnswerFault(0, QByteArray(), "image/jpeg"), TransferFault::Empty);
    EXPECT_EQ(PictureAnswerFault(31, "<html>login</html>", "image/jpeg"), TransferFault::NotPicture);
    EXPECT_EQ(PictureAnswerFault(10, jpeg, "text/html"), TransferFault::None);

    EXPECT_TRUE(IsUnwantedBody("12345", 5, QByteArray())); // not longer than the least
    EXPECT_FALSE(IsUnwantedBody("123456", 5, QByteArray()));
    // The body is longer than the least of 0, so it is the text found inside it that makes it
    // unwanted.
    EXPECT_TRUE(IsUnwantedBody("<p>busy, try later</p>", 0, "try later"));
    EXPECT_FALSE(IsUnwantedBody("<p>pictures</p>", 0, "try later"));

    // qCompress gives a zlib stream after four bytes of length.
    QByteArray page;
    for (int i = 0; i < 2000; ++i)
        page += "<p>picture " + QByteArray::number(i) + "</p>";
    const QByteArray packed = qCompress(page).mid(4);
    EXPECT_EQ(CompressedPageFault(packed), TransferFault::None);
    // Half of the stream still inflates without an error, so the fault has to come from never
    // reaching the stream's end.
    EXPECT_EQ(CompressedPageFault(packed.left(packed.size() / 2)), TransferFault::Network);
    EXPECT_EQ(CompressedPageFault("not compressed at all"), TransferFault::Network);
}

TEST(AnswerRules, AVideoIsRefusedOnlyForAWebPageInItsPlace)
{
    // Text alone is no ground for refusal under a video type, but markup is, and so is text under
    // application/octet-stream.
    struct Case {
        QByteArray head;
        const char *type;
        bool notVideo;
    } cases[] = {
        {QByteArray("\0\0\0\x18"
                    "ftypmp42",
                    12),
         "video/mp4", false},
        {QByteArray("\x1A\x45\xDF\xA3\x01\0", 6), "video/webm", false},
        // Bytes that read as text do not make a video a page.
        {"moov mdat free", "video/quicktime", false},
        {"\x01\x02\x03 some binary", "application/octet-stream", false},
        {"<html><body>login</body></html>", "video/mp4", true},
        {"\x01\x02\x03 some binary", "text/html; charset=utf-8", true},
        {"need login", "application/octet-stream", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsWebPageNotVideo(c.head, c.type), c.notVideo) << c.head.toHex().constData() << " " << c.type;
    EXPECT_TRUE(IsWebPageNotPicture("moov mdat free", "video/quicktime")); // as a picture it would be refused
}

TEST(AnswerRules, WebAddressesAndCookieLines)
{
    EXPECT_TRUE(IsWebAddress(QUrl(QStringLiteral("http://a.test/x"))));
    EXPECT_TRUE(IsWebAddress(QUrl(QStringLiteral("https://a.test"))));
    EXPECT_FALSE(IsWebAddress(QUrl(QStringLiteral("ftp://a.test/x"))));
    EXPECT_FALSE(IsWebAddress(QUrl(QStringLiteral("/x/y"))));
    EXPECT_FALSE(IsWebAddress(QUrl(QStringLiteral("http:///x"))));

    QByteArray cookies;
    const QList<QByteArray> lines =
        HeaderLines(QStringLiteral("Referer: r\r\ncookie: a=1\r\n\r\nCookie: b=2\r\nX: y"), cookies);
    EXPECT_EQ(lines, (QList<QByteArray>{"Referer: r", "X: y"}));
    EXPECT_EQ(cookies, "a=1; b=2");
    // The cookies already in the line win: a=9 is dropped because a is named there, and only c is
    // added.
    QNetworkCookie stored("a", "9"), other("c", "3");
    EXPECT_EQ(MergeCookies(cookies, {stored, other}), "a=1; b=2; c=3");
}

} // namespace
