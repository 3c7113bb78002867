// Cleaning up pieces cut out of pages: entities, tags and escapes.
#pragma once

#include <QString>

namespace kestrel {

// Replaces, in this order, &quot; &amp; &lt; &gt; &nbsp; &hellip; &#39;.
// The order is part of the contract: "&amp;lt;" ends as "<", while
// "&amp;quot;" ends as "&quot;".
void DecodeEntities(QString &text);

// The text without its <...> tags. Tags are collected from the start; the
// collection ends at an empty tag "<>" or at a "<" that is never closed, and
// tags after that point stay.
QString StripTags(const QString &text);

// "\u" and four hexadecimal digits become that character.
QString UnescapeUnicode(const QString &text);

// Decodes %XX escapes as UTF-8 bytes. The text goes through GBK first, the
// decoded bytes are bounded to 1024, and decoding stops at a "%" that is not
// followed by two hexadecimal digits.
QString UrlDecodeUtf8(const QString &text);

// Every "\/" becomes "/" (addresses inside JSON).
QString Unslash(QString text);
// JSON text: "\/" becomes "/" and "\uXXXX" its character.
QString JsonText(const QString &text);
// Text without its HTML tags, with entities decoded and ends trimmed.
QString PlainText(const QString &html);

} // namespace kestrel
