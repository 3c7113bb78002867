// Code-page conversions between page bytes and program text.
#pragma once

#include <QByteArray>
#include <QString>

namespace kestrel {

// The code pages the sites use, by their Windows numbers.
enum CodePage : unsigned {
    CP_GBK = 936, // also the ANSI code page
    CP_BIG5 = 950,
    CP_EUCKR = 51949,
    CP_UTF8 = 65001,
};
constexpr unsigned CP_ANSI = CP_GBK;

// GBK bytes of `text`; a character GBK lacks becomes "?".
QByteArray WideToGbk(QStringView text);

// Decodes `count` bytes (not NUL-terminated) in `codePage`. The text ends at
// its first NUL character; bytes that decode to nothing give "". Malformed
// sequences become a replacement character rather than failing the whole text.
QString BytesToWide(const char *bytes, qsizetype count, unsigned codePage);
inline QString BytesToWide(const QByteArray &bytes, unsigned codePage)
{
    return BytesToWide(bytes.constData(), bytes.size(), codePage);
}
// The same, for bytes no longer needed: the memory of what has been decoded
// goes back to the system as the decoding walks on, so that a large page
// never costs its bytes and its whole text at once. `bytes` ends empty.
QString BytesToWide(QByteArray &&bytes, unsigned codePage);

// True when the bytes are valid UTF-8 (in the loose sense of the old
// five- and six-byte forms) and hold at least one multi-byte sequence.
bool IsUtf8(const char *bytes, qsizetype count);
inline bool IsUtf8(const QByteArray &bytes) { return IsUtf8(bytes.constData(), bytes.size()); }

} // namespace kestrel
