// The text toolkit and the reader kit's cursor on any text and markers:
// cuts, splits, decoders and file-name cleaning.
//
// Input: text \x1E begin \x1E end \x1E replace-from \x1E replace-to
#include "fuzz_input.h"

#include "sites/reader_kit.h"
#include "web/text_cut.h"
#include "web/text_decode.h"
#include "web/text_misc.h"

using namespace kestrel;
using namespace kestrel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QList<QByteArray> pieces = Pieces(data, size);
    const QString text = Text(pieces, 0);
    const QString begin = Text(pieces, 1);
    const QString end = Text(pieces, 2);

    // A consuming walk ends, and every cut is a piece of the text.
    QStringView rest = text;
    for (int steps = 0;; ++steps) {
        FUZZ_CHECK(steps <= text.size() + 1);
        const qsizetype before = rest.size();
        const QString cut = CutBetween(rest, begin, end, CUT_ADVANCE | (steps % 2 ? CUT_TO_END : 0));
        FUZZ_CHECK(cut.size() <= before);
        if (cut.isEmpty())
            break;
        FUZZ_CHECK(text.contains(cut));
        FUZZ_CHECK(rest.size() < before || begin.isEmpty());
        if (begin.isEmpty())
            break; // an empty begin matches at 0: the walk would stand still
    }
    CutBetween(text, begin, end);

    QString copy = text;
    SkipPast(copy, begin, true);
    copy = text;
    CutBefore(copy, end);
    QStringView view = text;
    SkipPast(view, begin, false);
    CutBefore(view, end);
    TextBefore(text, begin);
    if (!begin.isEmpty())
        CountOf(text, begin);

    QStringList split;
    if (!begin.isEmpty()) {
        const qsizetype n = Split(split, text, begin);
        FUZZ_CHECK(n == 0 ? split.isEmpty() : split.size() == n + 1);
        SplitN(text, begin, split, qsizetype(end.size() % 8));
        FUZZ_CHECK(split.size() == end.size() % 8 + 1);
    }
    QString replaced = text;
    ReplaceList(replaced, Text(pieces, 3), Text(pieces, 4));

    QString decoded = text;
    DecodeEntities(decoded);
    StripTags(text);
    UnescapeUnicode(text);
    UrlDecodeUtf8(text);
    HashText33(text);

    // A cleaned name is one level of a path: no separator, no NUL, never "."
    // or "..".
    for (const bool fallback : {false, true}) {
        QString name = text;
        MakeFileName(name, fallback ? kTimeStampName : 0, fallback);
        FUZZ_CHECK(!name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(0)));
        FUZZ_CHECK(name != QLatin1String(".") && name != QLatin1String(".."));
        FUZZ_CHECK(!fallback || !name.isEmpty());
    }

    TextCursor cursor(text);
    cursor.Peek(begin, end);
    cursor.TakeNumber(begin, end);
    cursor.Take(begin, end, CUT_TO_END);
    cursor.SkipPast(end);
    cursor.CutBefore(begin);
    cursor.FirstMatchPastStart(begin);
    if (!begin.isEmpty()) {
        for (QStringView item : Items(text, begin))
            LeadingNumber(item);
    }
    IsAllDigits(text);
    JsonText(text);
    PlainText(text);
    return 0;
}
