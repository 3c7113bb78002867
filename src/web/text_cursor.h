// Reading page text front to back: a cursor that cuts values by their
// markers, the items of a list, and numbers.
#pragma once

#include "web/text_cut.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace kestrel {

// A read position in page text. Consuming calls move it forward, others
// leave it; the text itself is never copied, so the page must outlive the
// cursor.
class TextCursor {
public:
    explicit TextCursor(QStringView text) : rest_(text) {}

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

    QStringView Rest() const { return rest_; }
    bool AtEnd() const { return rest_.isEmpty(); }

private:
    QStringView rest_;
};

// True when the first `marker` in `text` starts at index 1 or later; one at
// index 0 counts as absent, even when it occurs again later.
bool FirstMatchPastStart(QStringView text, const QString &marker);

// The pieces of `text` after each `separator`, as views into it: the items
// of a list page (what precedes the first separator is not an item). Empty
// when the separator does not occur.
QList<QStringView> Items(QStringView text, const QString &separator);

// The decimal number at the start of `text`, after blanks and an optional
// sign; 0 when there is none.
int LeadingNumber(QStringView text);

// True when `text` is one or more of the digits 0 to 9 and nothing else.
bool IsAllDigits(QStringView text);

// Every cut a cursor or Items makes by a marker is told to the listener,
// if one is set: the text cut and the marker. The reader kit listens, to
// learn from a reader's first cut of a page whether the page held what the
// reader looks for. Process-wide; the listener must be safe on any thread.
using CutListener = void (*)(QStringView in, const QString &marker);
void SetCutListener(CutListener listener);

} // namespace kestrel
