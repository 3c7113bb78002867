#include "web/text_decode.h"

#include <gtest/gtest.h>

using namespace kestrel;

TEST(DecodeEntities, OrderMatters)
{
    // The first two rows fix the order: &quot; is decoded before &amp;, and &amp; before &lt;. So
    // "&amp;lt;" goes through "&lt;" to "<", while "&amp;quot;" stops at "&quot;".
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"&amp;lt;", "<"},
        {"&amp;quot;", "&quot;"},
        {"&quot;a&quot; &gt; b&nbsp;&hellip;&#39;", "\"a\" > b \u2026'"},
        {"no entities", "no entities"},
        {"&unknown; &", "&unknown; &"},
    };
    for (const Case &c : cases) {
        QString text = QString::fromUtf8(c.in);
        DecodeEntities(text);
        EXPECT_EQ(text, QString::fromUtf8(c.out)) << c.in;
    }
}

TEST(StripTags, RemovesTagsUntilTheWalkEnds)
{
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"<b>bold</b> and <i>it</i>", "bold and it"},
        {"<a href=\"x\">link</a><a href=\"x\">again</a>", "linkagain"},
        {"plain", "plain"},
        {"<b>x</b><>y<i>z</i>", "x<>y<i>z</i>"}, // an empty tag ends the walk
        {"<b>x</b> 3 < 4", "x 3 < 4"},           // an unclosed "<" ends it too
    };
    for (const Case &c : cases)
        EXPECT_EQ(StripTags(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(UnescapeUnicode, Cases)
{
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"x\\u4e2dy", "x中y"},        {"x\\u4e", "x4e"},
        {"\\u4E2D\\u6587", "中文"},   {"a\\u4eZZb", "aNb"}, // reading stops at the first non-hex digit
        {"no escapes", "no escapes"}, {"\\u", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UnescapeUnicode(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(UrlDecodeUtf8, DecodesAndStaysInBounds)
{
    EXPECT_EQ(UrlDecodeUtf8("%E4%B8%AD%E6%96%87.jpg"), QString::fromUtf8("中文.jpg"));
    // A malformed escape ends the decoding, and the text behind it is lost.
    EXPECT_EQ(UrlDecodeUtf8("a%2Fb%zz-rest"), "a/b");
    EXPECT_EQ(UrlDecodeUtf8("50%"), "50");
    EXPECT_EQ(UrlDecodeUtf8(""), "");
    // Far more than the 1024-byte bound: the result stops at it.
    const QString longText = QString("%41").repeated(5000);
    EXPECT_EQ(UrlDecodeUtf8(longText), QString(1024, u'A'));
}
