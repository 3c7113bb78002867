// Marker cutting and splitting: how the readers take values out of page text.
//
// Positions are character indexes from 0; a failed search gives -1. Searches
// are exact and case-sensitive. A reader that walks a whole page keeps a
// QStringView on it and lets the consuming calls move the view forward, so a
// walk costs time linear in the page: nothing copies the rest of the page.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace kestrel {

// The double quote, the end marker of most cuts out of HTML and JSON.
inline const QString kQuote = QStringLiteral("\"");
// The apostrophe, the end marker of cuts out of script text.
inline const QString kApostrophe = QStringLiteral("'");

enum CutFlags {
    CUT_ADVANCE = 1, // move the source to just after the begin marker
    CUT_TO_END = 2,  // a found begin without its end gives the whole rest
};

// The text between the first `begin` and the first `end` after it. An empty
// `begin` matches at 0; an empty `end` matches at once, so the result is "".
// With CUT_ADVANCE the source moves to just after `begin` (it stays when
// `begin` is absent); a walk ends when the result comes back empty.
QString CutBetween(QStringView &source, const QString &begin, const QString &end, int flags = 0);
// The same on a text that stays as it is (CUT_ADVANCE has no effect here).
QString CutBetween(const QString &source, const QString &begin, const QString &end, int flags = 0);

// Finds `marker`; when found at p, the text becomes its part from p (from
// just after the marker when `includeMarker` is set). Returns p or -1.
qsizetype SkipPast(QStringView &text, const QString &marker, bool includeMarker);
qsizetype SkipPast(QString &text, const QString &marker, bool includeMarker);

// Finds `marker`; when found at p, the text becomes its first p characters.
qsizetype CutBefore(QStringView &text, const QString &marker);
qsizetype CutBefore(QString &text, const QString &marker);

// The part of `text` before the first `marker`; "" when it is absent.
QString TextBefore(QStringView text, const QString &marker);

// Non-overlapping occurrences of `part` (which must not be empty).
qsizetype CountOf(QStringView text, const QString &part);

// Exactly n + 1 pieces: each is what precedes the next `separator`; once
// the separator runs out, every further piece is the whole remaining text.
void SplitN(QStringView text, const QString &separator, QStringList &pieces, qsizetype n);

// Cuts at every `separator`: returns how many there are and leaves that many
// plus one pieces, or 0 and no pieces. Piece 0 is what precedes the first
// separator, so readers take pieces 1 to n as the items.
qsizetype Split(QStringList &pieces, QStringView text, const QString &separator);

// Replaces `from` by `to` in `text`. When both hold the same number of "|",
// they are lists, replaced pair by pair in order; otherwise the whole texts.
void ReplaceList(QString &text, const QString &from, const QString &to);

} // namespace kestrel
