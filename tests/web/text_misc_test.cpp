#include "web/decipher.h"
#include "web/text_misc.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kestrel;

TEST(MakeFileName, CleansNames)
{
    // Dots become full-width ones and slashes vanish, so no path can survive in a name. The
    // fallback "pic" and number applies only when nothing is left after cleaning, as with blanks
    // or forbidden characters alone.
    struct Case {
        const char *in;
        unsigned number;
        bool fallback;
        const char *out;
    } cases[] = {
        {"a.b  c?.jpg", 0, true, "a。b c。jpg"},
        {"", 7, true, "pic7"},
        {"", 7, false, ""},
        {" ../../etc/passwd ", 0, true, "。。。。etcpasswd"},
        {"a\tb\r\nc\x07 &amp;", 0, true, "a_bc &"},
        {"    ", 3, true, "pic3"},
        {"<>:\"|*?", 9, true, "pic9"},
    };
    for (const Case &c : cases) {
        QString name = QString::fromUtf8(c.in);
        MakeFileName(name, c.number, c.fallback);
        EXPECT_EQ(name, QString::fromUtf8(c.out)) << c.in;
    }

    // An overlong name is replaced by the fallback, not shortened.
    QString tooLong(1000, u'x');
    MakeFileName(tooLong, 2, true);
    EXPECT_EQ(tooLong, "pic2");

    QString stamped;
    MakeFileName(stamped, kTimeStampName, true);
    EXPECT_TRUE(QRegularExpression("^\\d{14}$").match(stamped).hasMatch()) << stamped.toStdString();
}

TEST(HashText33, KnownValues)
{
    // The hash starts at 5381 and takes hash * 33 + character at each step: "a" gives 5381 * 33 +
    // 97 = 177670.
    EXPECT_EQ(HashText33(u""), 5381u);
    EXPECT_EQ(HashText33(u"a"), 177670u);
    EXPECT_EQ(HashText33(u"abc"), 193485963u);
    // Long texts wrap around and keep the top bit clear.
    EXPECT_LT(HashText33(QString(5000, u'\xFFFF')), 0x80000000u);
}

TEST(TimeStampAndRandom, Formats)
{
    EXPECT_EQ(TimeStampText(std::time(nullptr)).size(), 14);
    const QString r = RandomFraction();
    EXPECT_TRUE(r.endsWith('\n'));
    bool ok = false;
    const double value = r.trimmed().toDouble(&ok);
    EXPECT_TRUE(ok);
    EXPECT_GE(value, 0.0);
    EXPECT_LE(value, 1.0);
    // Without trimming, the closing newline would count as a seventeenth digit.
    EXPECT_EQ(r.trimmed().section('.', 1).size(), 16);
}

TEST(DecipherText, RoundTripsThroughEveryEscape)
{
    const QString key = QStringLiteral("Kestrel密钥");
    // Characters chosen so that plain XOR key gives 0, 0x0D and 0x0A.
    const QString escapes = QString("K") + QChar('e' ^ 0x0D) + QChar('s' ^ 0x0A) + "trel";
    const QString texts[] = {
        QStringLiteral("欢迎使用 Kestrel\r\n第二行"), escapes, QStringLiteral("a"), QString(), QString(300, u'\u4e2d'),
    };
    for (const QString &text : texts) {
        const QString hex = DecipherText(text, key, DECIPHER_ENCODE);
        EXPECT_TRUE(QRegularExpression("^([0-9A-F]{2})*$").match(hex).hasMatch());
        // No escaped byte may come out as 0, CR or LF (complements FF, F2, F5).
        for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
            const QString pair = hex.mid(i, 2);
            EXPECT_NE(pair, "FF");
            EXPECT_NE(pair, "F2");
            EXPECT_NE(pair, "F5");
        }
        EXPECT_EQ(DecipherText(hex, key, DECIPHER_DECODE), text);
    }
    // Unscrambling garbage gives some text and never crashes.
    DecipherText(QStringLiteral("ZZ00FF"), key, DECIPHER_DECODE);
    DecipherText(QString(2001, u'4'), key, DECIPHER_DECODE);
}
