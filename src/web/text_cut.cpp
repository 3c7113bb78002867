/*
 * Finds markers by exact search and narrows or copies the text around them. The QStringView forms
 * move just the caller's view, while the QString forms of SkipPast and CutBefore edit the string
 * itself, which makes views into it stale. Split takes its count from CountOf and hands it to
 * SplitN, so both must find the same separators.
 */
#include "web/text_cut.h"

namespace kestrel {

QString CutBetween(QStringView &source, const QString &begin, const QString &end, int flags)
{
    const qsizetype at = source.indexOf(begin);
    if (at < 0)
        return QString();

    const QStringView rest = source.mid(at + begin.size());
    // Moves before the end is looked for, so a walk gets past a begin that has no end. The end
    // marker stays ahead in the source: with a quote as both markers, "a","b" gives a, and the
    // next cut gives the comma.
    if (flags & CUT_ADVANCE)
        source = rest;

    const qsizetype stop = rest.indexOf(end);
    if (stop >= 0)
        return rest.left(stop).toString();
    return (flags & CUT_TO_END) ? rest.toString() : QString();
}

QString CutBetween(const QString &source, const QString &begin, const QString &end, int flags)
{
    QStringView view(source);
    return CutBetween(view, begin, end, flags & ~CUT_ADVANCE);
}

qsizetype SkipPast(QStringView &text, const QString &marker, bool includeMarker)
{
    const qsizetype at = text.indexOf(marker);
    if (at >= 0)
        text = text.mid(includeMarker ? at + marker.size() : at);
    // The position counts in the text as it was before the move.
    return at;
}

qsizetype SkipPast(QString &text, const QString &marker, bool includeMarker)
{
    const qsizetype at = text.indexOf(marker);
    if (at >= 0)
        text.remove(0, includeMarker ? at + marker.size() : at);
    return at;
}

qsizetype CutBefore(QStringView &text, const QString &marker)
{
    const qsizetype at = text.indexOf(marker);
    if (at >= 0)
        text = text.left(at);
    return at;
}

qsizetype CutBefore(QString &text, const QString &marker)
{
    const qsizetype at = text.indexOf(marker);
    if (at >= 0)
        text.truncate(at);
    return at;
}

QString TextBefore(QStringView text, const QString &marker)
{
    const qsizetype at = text.indexOf(marker);
    return at >= 0 ? text.left(at).toString() : QString();
}

qsizetype CountOf(QStringView text, const QString &part)
{
    // An empty part is found again at the same place, so the loop would not end.
    if (part.isEmpty())
        return 0;
    qsizetype count = 0;
    for (qsizetype at = text.indexOf(part); at >= 0; at = text.indexOf(part, at + part.size()))
        ++count;
    return count;
}

void SplitN(QStringView text, const QString &separator, QStringList &pieces, qsizetype n)
{
    // The text must not be a view into pieces, whose strings are released here.
    pieces.clear();
    pieces.reserve(n + 1);
    QStringView rest = text;
    for (qsizetype i = 0; i <= n; ++i) {
        const qsizetype at = separator.isEmpty() ? -1 : rest.indexOf(separator);
        if (at >= 0) {
            pieces.append(rest.left(at).toString());
            rest = rest.mid(at + separator.size());
        } else {
            // The rest no longer moves once the separator has run out: "a,b" with n = 3 gives a,
            // b, b, b.
            pieces.append(rest.toString());
        }
    }
}

qsizetype Split(QStringList &pieces, QStringView text, const QString &separator)
{
    pieces.clear();
    const qsizetype n = CountOf(text, separator);
    if (n == 0)
        return 0;
    SplitN(text, separator, pieces, n);
    return n;
}

void ReplaceList(QString &text, const QString &from, const QString &to)
{
    const auto replaceOne = [&text](const QString &a, const QString &b) {
        // With an empty search text, QString::replace would insert b around every character.
        if (!a.isEmpty())
            text.replace(a, b);
    };
    // Equal counts include zero, which makes lists of one entry. Later pairs see what earlier ones
    // wrote: a|b to b|c turns "ab" into "bb", then "cc".
    if (from.count(u'|') == to.count(u'|')) {
        const QStringList fromList = from.split(u'|');
        const QStringList toList = to.split(u'|');
        for (qsizetype i = 0; i < fromList.size(); ++i)
            replaceOne(fromList[i], toList[i]);
    } else {
        replaceOne(from, to);
    }
}

} // namespace kestrel
