/*
 * Reads page text through views that narrow as it goes, and records which markers were there.
 * Cutting and skipping calls note their marker against the text still left, then hand the work to
 * the text_cut functions. PageText owns the record through a shared pointer, while parts and
 * cursors carry bare pointers to it, so they must not outlive the page or be used after a new
 * Begin on it.
 */
#include "web/text_cursor.h"

namespace kestrel {

void CutNotes::Note(QStringView in, const QString &marker)
{
    if (marker.isEmpty())
        return;
    cut = true;
    // A page can have both a hit and a miss: "a" then "b" searched in "xa" leaves found true and
    // firstMiss "b".
    if (in.contains(marker))
        found = true;
    else if (firstMiss.isEmpty())
        firstMiss = marker;
}

std::shared_ptr<CutNotes> PageText::Begin(QString text)
{
    QString::operator=(std::move(text));
    notes_ = std::make_shared<CutNotes>();
    return notes_;
}

QString TextCursor::Take(const QString &begin, const QString &end, int flags)
{
    // Noted before the cut, which moves the view past `begin`; a later search could report a
    // marker just used as missing.
    Note(begin);
    return CutBetween(rest_, begin, end, flags | CUT_ADVANCE);
}

QString TextCursor::Peek(const QString &begin, const QString &end, int flags) const
{
    Note(begin);
    QStringView copy = rest_;
    return CutBetween(copy, begin, end, flags & ~CUT_ADVANCE);
}

int TextCursor::TakeNumber(const QString &begin, const QString &end) { return LeadingNumber(Take(begin, end)); }

bool TextCursor::SkipPast(const QString &marker, bool includeMarker)
{
    Note(marker);
    return kestrel::SkipPast(rest_, marker, includeMarker) >= 0;
}

bool TextCursor::CutBefore(const QString &marker)
{
    Note(marker);
    return kestrel::CutBefore(rest_, marker) >= 0;
}

bool TextCursor::FirstMatchPastStart(const QString &marker) const
{
    return kestrel::FirstMatchPastStart(rest_, marker);
}

bool FirstMatchPastStart(QStringView text, const QString &marker) { return text.indexOf(marker) >= 1; }

QList<QStringView> Items(QStringView text, const QString &separator)
{
    QList<QStringView> items;
    if (separator.isEmpty())
        return items;
    qsizetype at = text.indexOf(separator);
    while (at >= 0) {
        const qsizetype start = at + separator.size();
        const qsizetype next = text.indexOf(separator, start);
        items.append(text.mid(start, next < 0 ? -1 : next - start));
        at = next;
    }
    return items;
}

QList<PagePart> Items(const PagePart &part, const QString &separator)
{
    QList<PagePart> items;
    if (separator.isEmpty())
        return items;
    if (CutNotes *notes = part.Notes())
        notes->Note(part, separator);
    // The cast picks the plain-view overload; with `part` itself the call would choose this same
    // function and recurse without end.
    for (QStringView item : Items(QStringView(part), separator))
        items.append(PagePart(item, part.Notes()));
    return items;
}

QList<PagePart> Items(const PageText &page, const QString &separator) { return Items(PagePart(page), separator); }

int LeadingNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == u'-' || t[end] == u'+'))
        ++end;
    const qsizetype digits = end;
    while (end < t.size() && t[end] >= u'0' && t[end] <= u'9')
        ++end;
    // "-12px" gives -12; a sign without digits gives 0, and so does a number too large for int.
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
