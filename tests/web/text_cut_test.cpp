#include "web/text_cut.h"

#include <gtest/gtest.h>

using namespace kestrel;

TEST(CutBetween, WalksAListUntilTheResultIsEmpty)
{
    const QString page = QStringLiteral("a[1]b[2]");
    QStringView rest(page);
    // An advancing cut leaves the view right behind the begin marker, not behind the end marker:
    // "1]b[2]" here, then "2]". The third call finds no "[" and leaves the view alone, so an empty
    // result ends the walk.
    EXPECT_EQ(CutBetween(rest, "[", "]", CUT_ADVANCE), "1");
    EXPECT_EQ(CutBetween(rest, "[", "]", CUT_ADVANCE), "2");
    EXPECT_EQ(CutBetween(rest, "[", "]", CUT_ADVANCE), "");
    EXPECT_EQ(rest, u"2]");
}

TEST(CutBetween, FoundBeginWithMissingEnd)
{
    // The two flags act independently: CUT_TO_END alone decides the result when the end is
    // missing, CUT_ADVANCE alone decides whether the view moves.
    struct Case {
        int flags;
        const char *result;
        const char16_t *restAfter;
    } cases[] = {
        {0, "", u"x<a>tail"},
        {CUT_TO_END, "tail", u"x<a>tail"},
        {CUT_ADVANCE, "", u"tail"},
        {CUT_ADVANCE | CUT_TO_END, "tail", u"tail"},
    };
    for (const Case &c : cases) {
        const QString page = QStringLiteral("x<a>tail");
        QStringView rest(page);
        EXPECT_EQ(CutBetween(rest, "<a>", "</a>", c.flags), c.result) << c.flags;
        EXPECT_EQ(rest, QStringView(c.restAfter)) << c.flags;
    }
}

TEST(CutBetween, MissingBeginAndEmptyMarkers)
{
    const QString page = QStringLiteral("abc");
    QStringView rest(page);
    EXPECT_EQ(CutBetween(rest, "z", "c", CUT_ADVANCE | CUT_TO_END), "");
    EXPECT_EQ(rest, u"abc");
    EXPECT_EQ(CutBetween(page, "", "c"), "ab"); // empty begin matches at 0
    EXPECT_EQ(CutBetween(page, "a", ""), "");   // empty end matches at once
    EXPECT_EQ(CutBetween(page, "a", "", CUT_TO_END), "");
    // The end marker is searched only after the begin marker.
    EXPECT_EQ(CutBetween(QStringLiteral("]x[y]"), "[", "]"), "y");
}

TEST(SkipPastAndCutBefore, MoveTheTextOrLeaveIt)
{
    QString text = QStringLiteral("head=1;tail");
    // The return value is the marker's position in the text before the change, -1 when absent; the
    // last argument says whether the marker itself goes too.
    EXPECT_EQ(SkipPast(text, "=", false), 4);
    EXPECT_EQ(text, "=1;tail");
    EXPECT_EQ(SkipPast(text, "=", true), 0);
    EXPECT_EQ(text, "1;tail");
    EXPECT_EQ(SkipPast(text, "#", true), -1);
    EXPECT_EQ(text, "1;tail");
    EXPECT_EQ(CutBefore(text, ";"), 1);
    EXPECT_EQ(text, "1");
    EXPECT_EQ(CutBefore(text, ";"), -1);
    EXPECT_EQ(text, "1");

    const QString page = QStringLiteral("k:v,w");
    QStringView view(page);
    EXPECT_EQ(SkipPast(view, ":", true), 1);
    EXPECT_EQ(CutBefore(view, ","), 1);
    EXPECT_EQ(view, u"v");

    EXPECT_EQ(TextBefore(page, ","), "k:v");
    EXPECT_EQ(TextBefore(page, "#"), "");
}

TEST(Split, PiecesAndCounts)
{
    struct Case {
        const char *text;
        const char *separator;
        qsizetype count;
        QStringList pieces;
    } cases[] = {
        {"abc", ",", 0, {}},
        {",a,b", ",", 2, {"", "a", "b"}},
        {"x||y||", "||", 2, {"x", "y", ""}},
        {"aaa", "aa", 1, {"", "a"}}, // occurrences do not overlap
        {"", ",", 0, {}},
    };
    for (const Case &c : cases) {
        // The stale entry shows that the list is emptied even when no separator is found.
        QStringList pieces{QStringLiteral("stale")};
        EXPECT_EQ(Split(pieces, QString::fromUtf8(c.text), c.separator), c.count) << c.text;
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }
    QStringList pieces;
    // A count of 3 asks for four pieces; when the text runs out, the last piece is repeated.
    SplitN(u"a,b", ",", pieces, 3);
    EXPECT_EQ(pieces, QStringList({"a", "b", "b", "b"}));
    EXPECT_EQ(CountOf(u"abab", "ab"), 2);
}

TEST(ReplaceList, PairsOrWholeTexts)
{
    struct Case {
        const char *text, *from, *to, *result;
    } cases[] = {
        {"abc", "a|b", "1|2", "12c"},   {"abc a|b", "a|b", "1", "abc 1"}, // bar counts differ: the literal text
        {"abc", "a||b", "1||2", "12c"},                                   // an empty piece replaces nothing
        {"aab", "a|1", "1|x", "xxb"},                                     // pairs apply in order
        {"abc", "", "z", "abc"},
    };
    for (const Case &c : cases) {
        QString text = QString::fromUtf8(c.text);
        ReplaceList(text, c.from, c.to);
        EXPECT_EQ(text, c.result) << c.text << " " << c.from;
    }
}
