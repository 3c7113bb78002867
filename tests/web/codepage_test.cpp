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

TEST(WideToGbk, RoundTripAndMissingCharacters)
{
    EXPECT_EQ(WideToGbk(u"中文a"), QByteArray("\xD6\xD0\xCE\xC4" "a"));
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
        {"a\xE4\xB8\xAD" "b", true},
        {"\xB8\xAD", false},         // continuation where a lead byte is due
        {"\xE4" "a\xAD", false},     // lead byte followed by ASCII
        {"\xD6\xD0\xCE\xC4", false}, // GBK
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsUtf8(c.bytes), c.utf8) << c.bytes.toHex().constData();
}
