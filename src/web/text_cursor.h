// Reading page text front to back: a cursor that cuts values by their
// markers, the items of a list, and numbers.
#pragma once

#include "web/text_cut.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <memory>

namespace kestrel {

// What the cuts of one page found: whether a cut by a marker was made at
// all, whether one of them found its marker, and the marker of the first
// that did not. Whoever handed out the page reads them once the reader is
// done with it, to tell a page the reader understood from one that changed.
struct CutNotes {
    bool cut = false;
    bool found = false;
    QString firstMiss;

    // A cut of `in` by `marker` ("" notes nothing).
    void Note(QStringView in, const QString &marker);
};

class PageText;

// A piece of a page (an item of its list, what a cursor on it has left):
// a QStringView whose cuts, through a TextCursor or Items, go into the
// page's notes. Taken as a plain QStringView (or copied into a QString) it
// notes nothing.
class PagePart : public QStringView {
public:
    PagePart() = default;
    PagePart(QStringView view, CutNotes *notes) : QStringView(view), notes_(notes) {}
    PagePart(const PageText &page); // the whole page

    CutNotes *Notes() const { return notes_; }

private:
    CutNotes *notes_ = nullptr;
};

// The text of a page as a fetcher hands it out, with the notes of the cuts
// made in it. Every new page (Begin) starts notes of its own; copies share
// them.
class PageText : public QString {
public:
    PageText() = default;

    // Replaces the text by a new page's, with fresh notes, and returns them.
    std::shared_ptr<CutNotes> Begin(QString text);
    CutNotes *Notes() const { return notes_.get(); }

private:
    std::shared_ptr<CutNotes> notes_;
};

inline PagePart::PagePart(const PageText &page) : QStringView(page), notes_(page.Notes()) {}

// A read position in page text. Consuming calls move it forward, others
// leave it; the text itself is never copied, so the page must outlive the
// cursor.
class TextCursor {
public:
    explicit TextCursor(QStringView text) : rest_(text) {}
    // A cursor on a page, or a piece of it: its cuts are noted.
    explicit TextCursor(const PagePart &part) : rest_(part), notes_(part.Notes()) {}
    explicit TextCursor(const PageText &page) : rest_(page), notes_(page.Notes()) {}

    // Consuming cut: the text between `begin` and the next `end`; the
    // position moves to just after `begin` (and stays when it is missing,
    // which gives ""). With CUT_TO_END a found `begin` without `end`
    // gives the whole rest.
    QString Take(const QString &begin, const QString &end, int flags = 0);
    // The same cut without moving.
    QString Peek(const QString &begin, const QString &end, int flags = 0) const;
    // The leading decimal number of a consuming cut; 0 when none.
    int TakeNumber(const QString &begin, const QString &end);

    // Moves to the first `marker` (past it with `includeMarker`); false,
    // and no move, when it is missing.
    bool SkipPast(const QString &marker, bool includeMarker = true);
    // Keeps only what precedes the first `marker`; false when missing.
    bool CutBefore(const QString &marker);

    // True when the first `marker` of the rest starts past its first
    // character: a marker at the very start counts as absent, even when it
    // occurs again later (the usual test for "the page holds this").
    bool FirstMatchPastStart(const QString &marker) const;
    bool Contains(const QString &marker) const { return rest_.contains(marker); }

    // What is left, a piece of the page the cursor was made on.
    PagePart Rest() const { return PagePart(rest_, notes_); }
    bool AtEnd() const { return rest_.isEmpty(); }

private:
    void Note(const QString &marker) const
    {
        if (notes_)
            notes_->Note(rest_, marker);
    }

    QStringView rest_;
    CutNotes *notes_ = nullptr;
};

// True when the first `marker` in `text` starts at index 1 or later; one at
// index 0 counts as absent, even when it occurs again later.
bool FirstMatchPastStart(QStringView text, const QString &marker);

// The pieces of `text` after each `separator`, as views into it: the items
// of a list page (what precedes the first separator is not an item). Empty
// when the separator does not occur.
QList<QStringView> Items(QStringView text, const QString &separator);
// The same for a page or a piece of it: the items are pieces of the page,
// and the cut is noted.
QList<PagePart> Items(const PagePart &part, const QString &separator);
QList<PagePart> Items(const PageText &page, const QString &separator);

// The decimal number at the start of `text`, after blanks and an optional
// sign; 0 when there is none.
int LeadingNumber(QStringView text);

// True when `text` is one or more of the digits 0 to 9 and nothing else.
bool IsAllDigits(QStringView text);

} // namespace kestrel
