#include "web/decipher.h"

#include "web/codepage.h"

namespace kestrel {

namespace decipher {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

QByteArray Unscramble(const QByteArray &hex, const QByteArray &key)
{
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    // An odd last digit is ignored, and the first non-hex character ends the reading; the bytes
    // before it are still decoded.
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        const int hi = HexDigit(hex[i]);
        const int lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0)
            break;
        // The cast keeps the low eight bits: "B4" is 180, whose complement ends in 0x4B.
        bytes.append(static_cast<char>(~(hi * 16 + lo)));
    }

    QByteArray out;
    out.reserve(bytes.size());
    qsizetype k = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char keyByte = key[k];
        const char d = bytes[i];
        if (d == keyByte) {
            if (++i >= bytes.size())
                break; // an escape cut off at the end
            switch (bytes[i]) {
            case '1': out.append(keyByte); break;
            case '2': out.append(static_cast<char>(keyByte ^ 0x0D)); break;
            default: out.append(static_cast<char>(keyByte ^ 0x0A)); break;
            }
        } else {
            out.append(static_cast<char>(d ^ keyByte));
        }
        // Moves once per decoded byte, not per byte read, so an escape pair uses up one key byte,
        // in step with Scramble's `i % key.size()`.
        k = (k + 1) % key.size();
    }
    return out;
}

QByteArray Scramble(const QByteArray &plain, const QByteArray &key)
{
    static const char kHex[] = "0123456789ABCDEF";
    QByteArray hex;
    hex.reserve(plain.size() * 2);
    const auto put = [&hex](char byte) {
        const auto complement = static_cast<unsigned char>(~byte);
        hex.append(kHex[complement >> 4]);
        hex.append(kHex[complement & 0x0F]);
    };
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const char keyByte = key[i % key.size()];
        const char x = static_cast<char>(plain[i] ^ keyByte);
        switch (x) {
        case 0x00:
            put(keyByte);
            put('1');
            break;
        case 0x0D:
            put(keyByte);
            put('2');
            break;
        case 0x0A:
            put(keyByte);
            put('3');
            break;
        default: put(x); break;
        }
    }
    return hex;
}

} // namespace

} // namespace decipher

QString DecipherText(const QString &input, const QString &key, int direction)
{
    const QByteArray in = WideToGbk(input);
    const QByteArray keyBytes = WideToGbk(key);
    if (keyBytes.isEmpty())
        return direction == DECIPHER_DECODE ? QString() : QString::fromLatin1(in);
    if (direction == DECIPHER_DECODE)
        return BytesToWide(decipher::Unscramble(in, keyBytes), CP_GBK);
    return QString::fromLatin1(decipher::Scramble(in, keyBytes));
}

} // namespace kestrel
