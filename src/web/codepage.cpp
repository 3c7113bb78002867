#include "web/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace kestrel {

namespace {

const char *IconvName(unsigned codePage)
{
    switch (codePage) {
    case CP_GBK: return "CP936";
    case CP_BIG5: return "CP950";
    case CP_EUCKR: return "EUC-KR";
    case CP_UTF8: return "UTF-8";
    default: return nullptr;
    }
}

// One iconv conversion; `onBadInput` is written in place of each input unit
// that cannot be converted, and the walk goes on after it.
class Converter {
public:
    Converter(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (ok())
            iconv_close(cd_);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // `badInputStep` tells how many input bytes one unconvertible unit takes.
    template <typename StepFn>
    QByteArray run(const char *in, size_t inLeft, StepFn badInputStep, const QByteArray &onBadInput)
    {
        QByteArray out;
        std::vector<char> buffer(4096);
        char *inPtr = const_cast<char *>(in);
        while (inLeft > 0) {
            char *outPtr = buffer.data();
            size_t outLeft = buffer.size();
            const size_t rc = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            out.append(buffer.data(), buffer.size() - outLeft);
            if (rc != static_cast<size_t>(-1))
                continue;
            if (errno == E2BIG)
                continue;
            // EILSEQ, or EINVAL for a sequence cut off at the end, which
            // counts as one bad unit however long it is.
            const size_t step = errno == EINVAL ? inLeft : std::min(badInputStep(inPtr, inLeft), inLeft);
            inPtr += step;
            inLeft -= step;
            out.append(onBadInput);
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        char *outPtr = buffer.data();
        size_t outLeft = buffer.size();
        iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);
        out.append(buffer.data(), buffer.size() - outLeft);
        return out;
    }

private:
    iconv_t cd_;
};

} // namespace

QByteArray WideToGbk(QStringView text)
{
    if (text.isEmpty())
        return QByteArray();
    // Work on UTF-16LE so that a lone surrogate is one bad unit of two bytes.
    Converter conv("CP936", "UTF-16LE");
    if (!conv.ok())
        return text.toLatin1();
    QByteArray units(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) {
        for (qsizetype i = 0; i + 1 < units.size(); i += 2)
            std::swap(units[i], units[i + 1]);
    }
    // A character outside GBK is one "?", whether it takes one unit or two.
    const auto unitBytes = [](const char *at, size_t left) -> size_t {
        const auto unit = [at](size_t i) {
            return static_cast<char16_t>(static_cast<unsigned char>(at[i])
                                         | (static_cast<unsigned char>(at[i + 1]) << 8));
        };
        if (left >= 4 && QChar::isHighSurrogate(unit(0)) && QChar::isLowSurrogate(unit(2)))
            return 4;
        return 2;
    };
    return conv.run(units.constData(), static_cast<size_t>(units.size()), unitBytes, QByteArrayLiteral("?"));
}

QString BytesToWide(const char *bytes, qsizetype count, unsigned codePage)
{
    if (!bytes || count <= 0)
        return QString();
    const char *name = IconvName(codePage);
    if (!name)
        return QString();
    Converter conv("UTF-16LE", name);
    if (!conv.ok())
        return QString();
    static const QByteArray kReplacement("\xFD\xFF", 2); // U+FFFD in UTF-16LE
    const QByteArray utf16 = conv.run(bytes, static_cast<size_t>(count),
                                      [](const char *, size_t) -> size_t { return 1; }, kReplacement);
    QString text(utf16.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        text[i] = QChar(static_cast<char16_t>(static_cast<unsigned char>(utf16[2 * i])
                                              | (static_cast<unsigned char>(utf16[2 * i + 1]) << 8)));
    }
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

bool IsUtf8(const char *bytes, qsizetype count)
{
    if (!bytes)
        return false;
    int pending = 0;
    bool sawHighByte = false;
    for (qsizetype i = 0; i < count; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x80)
            sawHighByte = true;
        if (pending > 0) {
            if (b < 0x80 || b > 0xBF)
                return false;
            --pending;
            continue;
        }
        if (b < 0x80)
            continue;
        if (b <= 0xBF)
            return false;
        if (b <= 0xDF)
            pending = 1;
        else if (b <= 0xEF)
            pending = 2;
        else if (b <= 0xF7)
            pending = 3;
        else if (b <= 0xFB)
            pending = 4;
        else if (b <= 0xFD)
            pending = 5;
        else
            pending = 4;
    }
    return pending == 0 && sawHighByte;
}

} // namespace kestrel
