#include "web/text_decode.h"

#include "web/codepage.h"
#include "web/text_cut.h"

#include <algorithm>

namespace kestrel {

void DecodeEntities(QString &text)
{
    static const struct {
        const char16_t *entity;
        const char16_t *replacement;
    } kEntities[] = {
        {u"&quot;", u"\""}, {u"&amp;", u"&"},         {u"&lt;", u"<"},  {u"&gt;", u">"},
        {u"&nbsp;", u" "},  {u"&hellip;", u"\u2026"}, {u"&#39;", u"'"},
    };
    if (!text.contains(u'&'))
        return;
    for (const auto &e : kEntities)
        text.replace(QString::fromUtf16(e.entity), QString::fromUtf16(e.replacement));
}

QString StripTags(const QString &text)
{
    QString result = text;
    // The walk stays on `text`, since a view into `result` would go stale as tags are removed.
    QStringView walk(text);
    for (;;) {
        const QString tag = CutBetween(walk, QStringLiteral("<"), QStringLiteral(">"), CUT_ADVANCE);
        if (tag.isEmpty())
            break;
        // Removes every copy of this tag at once; when the walk reaches a later copy, nothing is
        // left to replace.
        result.replace(u'<' + tag + u'>', QString());
    }
    return result;
}

namespace text_decode {

namespace {

int HexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

} // namespace text_decode

QString UnescapeUnicode(const QString &text)
{
    static const QString kEscape = QStringLiteral("\\u");
    const qsizetype n = CountOf(text, kEscape);
    if (n == 0)
        return text;
    QStringList pieces;
    SplitN(text, kEscape, pieces, n);

    QString result = pieces[0];
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QString &piece = pieces[i];
        if (piece.size() < 4) {
            result += piece;
            continue;
        }
        char16_t code = 0;
        for (int k = 0; k < 4; ++k) {
            const int digit = text_decode::HexValue(piece[k]);
            if (digit < 0)
                break;
            // For "0041" the value runs 0, 0, 4, 65, which is "A". A surrogate pair written as two
            // escapes joins up in `result`.
            code = static_cast<char16_t>(code * 16 + digit);
        }
        if (code != 0) // a NUL would cut every later use of the text short
            result += QChar(code);
        result += QStringView(piece).mid(4);
    }
    return result;
}

QString UrlDecodeUtf8(const QString &text)
{
    constexpr qsizetype kLimit = 1024;
    const QByteArray in = WideToGbk(text);
    QByteArray out;
    out.reserve(std::min(in.size(), kLimit));
    for (qsizetype i = 0; i < in.size() && out.size() < kLimit; ++i) {
        if (in[i] != '%') {
            out.append(in[i]);
            continue;
        }
        // A "%" too near the end gets -1 here, as if the digit were wrong, so nothing is read past
        // the end.
        const int hi = i + 1 < in.size() ? text_decode::HexValue(QLatin1Char(in[i + 1])) : -1;
        const int lo = i + 2 < in.size() ? text_decode::HexValue(QLatin1Char(in[i + 2])) : -1;
        if (hi < 0 || lo < 0)
            break;
        // "%E4%BD%A0" adds three bytes that only together form one character, hence the decoding
        // after the loop.
        out.append(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return BytesToWide(out, CP_UTF8);
}

QString Unslash(QString text)
{
    text.replace(QStringLiteral("\\/"), QStringLiteral("/"));
    return text;
}

QString JsonText(const QString &text) { return UnescapeUnicode(Unslash(text)); }

QString PlainText(const QString &html)
{
    QString text = StripTags(html);
    DecodeEntities(text);
    return text.trimmed();
}

} // namespace kestrel
