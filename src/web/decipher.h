// The reversible scrambling that keeps a few of the program's own texts out
// of plain sight in the binary.
#pragma once

#include <QString>

namespace kestrel {

enum DecipherDirection {
    DECIPHER_DECODE = 0, // scrambled hex text -> plain text
    DECIPHER_ENCODE = 1, // plain text -> scrambled hex text
};

// Decoding reads `input` as pairs of upper-case hex digits, each the
// complement of a byte, and XORs the bytes with the GBK bytes of `key`, with
// escapes for the bytes that would otherwise come out as 0, CR or LF.
// Encoding is its exact inverse, so its output never holds those bytes.
QString DecipherText(const QString &input, const QString &key, int direction);

} // namespace kestrel
