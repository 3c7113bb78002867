#include "web/codepage.h"

#include <gtest/gtest.h>

using namespace kestrel;

TEST(BytesToWide, CodePagesAndNul)
{
    struct Case {
        QByteArray bytes;
        unsigned codePage;
        const char *text;
    } cases[] = {
        {QByteArray("\xD6\xD0\xCE\xC4"), CP_GBK, "中文"},
        {QByteArray("\xA4\xA4\xA4\xE5"), CP_BIG5, "中文"},
        {QByteArray("\xC7\xD1\xB1\xDB"), CP_EUCKR, "한글"},
        {QByteArray("\xE4\xB8\xAD\0tail", 8), CP_UTF8, "中"},
        {QByteArray("abc"), 12345, ""},
        {QByteArray(), CP_UTF8, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BytesToWide(c.bytes, c.codePage), QString::fromUtf8(c.text)) << c.codePage;
}

TEST(BytesToWide, MalformedInputNeverFails)
{
    const QString text = BytesToWide(QByteArray("ok\xFF\xD6"), CP_GBK);
    EXPECT_TRUE(text.startsWith("ok"));
    EXPECT_EQ(BytesToWide(QByteArray("\xE4\xB8"), CP_UTF8), QString(QChar(0xFFFD)));
}

// Large text is decoded a megabyte at a time (giving up the memory of the
// bytes behind when allowed): a character cut by that step, a bad byte beside it and a sequence cut off at the very end
// come out as for a short text, whether the bytes are kept or given up as they go.
TEST(BytesToWide, LargeTextAcrossTheDecodingSteps)
{
    constexpr qsizetype kStep = 1 << 20;
    struct Case {
        unsigned codePage;
        QByteArray character; // its bytes
        const char16_t *decoded;
        QByteArray tail; // after it, at the end
        const char16_t *tailDecoded;
    } cases[] = {
        {CP_UTF8, "\xE4\xB8\xAD", u"中",
         "\xFF"
         "ok\xE4\xB8",
         u"\uFFFDok\uFFFD"},
        {CP_GBK, "\xD6\xD0", u"中",
         "\xFF"
         "ok\xD6",
         u"\uFFFDok\uFFFD"},
    };
    for (const Case &c : cases) {
        for (qsizetype cut = 1; cut < c.character.size(); ++cut) {
            const QByteArray bytes = QByteArray(3 * kStep - cut, 'a') + c.character + c.tail;
            const QString expected =
                QString(3 * kStep - cut, u'a') + QString::fromUtf16(c.decoded) + QString::fromUtf16(c.tailDecoded);
            SCOPED_TRACE(c.codePage);
            SCOPED_TRACE(cut);
            EXPECT_TRUE(BytesToWide(bytes, c.codePage) == expected);
            QByteArray given = bytes;
            given.detach();
            EXPECT_TRUE(BytesToWide(std::move(given), c.codePage) == expected);
            EXPECT_TRUE(given.isEmpty());
        }
    }
}

TEST(WideToGbk, RoundTripAndMissingCharacters)
{
    EXPECT_EQ(WideToGbk(u"中文a"), QByteArray("\xD6\xD0\xCE\xC4"
                                              "a"));
    EXPECT_EQ(WideToGbk(u"a\U0001F600b"), QByteArray("a?b")); // no GBK form
    EXPECT_EQ(WideToGbk(QString(QChar(0xD800))), QByteArray("?"));
}

TEST(IsUtf8, Cases)
{
    struct Case {
        QByteArray bytes;
        bool utf8;
    } cases[] = {
        {"plain ascii", false},
        {"\xE4\xB8\xAD", true},
        {"\xE4\xB8", false},
        {"a\xE4\xB8\xAD"
         "b",
         true},
        {"\xB8\xAD", false}, // continuation where a lead byte is due
        {"\xE4"
         "a\xAD",
         false},                     // lead byte followed by ASCII
        {"\xD6\xD0\xCE\xC4", false}, // GBK
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsUtf8(c.bytes), c.utf8) << c.bytes.toHex().constData();
}
