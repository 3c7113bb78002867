/*
 * Walks page text through a view that narrows with each consuming cut. A cut first reports the
 * view and its marker to the process-wide listener, then lets the free functions of text_cut do
 * the work, so the listener sees the text as it was before the cut. Take and Peek return copies,
 * while Items returns views that last only as long as the text.
 */
#include "web/text_cursor.h"

#include <atomic>

namespace kestrel {

namespace {

std::atomic<CutListener> g_cutListener{nullptr};

void TellCut(QStringView in, const QString &marker)
{
    // One load serves both test and call, so clearing the listener in between cannot cause a null
    // call.
    if (const CutListener listener = g_cutListener.load(std::memory_order_relaxed))
        listener(in, marker);
}

} // namespace

void SetCutListener(CutListener listener)
{
    g_cutListener.store(listener, std::memory_order_relaxed);
}

QString TextCursor::Take(const QString &begin, const QString &end, int flags)
{
    TellCut(rest_, begin);
    return CutBetween(rest_, begin, end, flags | CUT_ADVANCE);
}

QString TextCursor::Peek(const QString &begin, const QString &end, int flags) const
{
    TellCut(rest_, begin);
    QStringView copy = rest_;
    return CutBetween(copy, begin, end, flags & ~CUT_ADVANCE);
}

int TextCursor::TakeNumber(const QString &begin, const QString &end)
{
    return LeadingNumber(Take(begin, end));
}

bool TextCursor::SkipPast(const QString &marker, bool includeMarker)
{
    TellCut(rest_, marker);
    return kestrel::SkipPast(rest_, marker, includeMarker) >= 0;
}

bool TextCursor::CutBefore(const QString &marker)
{
    TellCut(rest_, marker);
    return kestrel::CutBefore(rest_, marker) >= 0;
}

bool TextCursor::FirstMatchPastStart(const QString &marker) const
{
    return kestrel::FirstMatchPastStart(rest_, marker);
}

bool FirstMatchPastStart(QStringView text, const QString &marker)
{
    return text.indexOf(marker) >= 1;
}

QList<QStringView> Items(QStringView text, const QString &separator)
{
    QList<QStringView> items;
    // An empty separator matches wherever the search starts, so the loop below would never move
    // on.
    if (separator.isEmpty())
        return items;
    TellCut(text, separator);
    qsizetype at = text.indexOf(separator);
    while (at >= 0) {
        const qsizetype start = at + separator.size();
        const qsizetype next = text.indexOf(separator, start);
        // "x,a,b" cut at ",": at = 1 gives start 2 and next 3, hence "a"; then next is -1 and mid
        // takes the rest, "b".
        items.append(text.mid(start, next < 0 ? -1 : next - start));
        at = next;
    }
    return items;
}

int LeadingNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == u'-' || t[end] == u'+'))
        ++end;
    const qsizetype digits = end;
    while (end < t.size() && t[end] >= u'0' && t[end] <= u'9')
        ++end;
    // toInt refuses "12px" as a whole, so it gets sign and digits only; a number too large for int
    // also gives 0.
    return end > digits ? t.left(end).toInt() : 0;
}

bool IsAllDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace kestrel
