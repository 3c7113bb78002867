#include "web/codepage.h"

#include "platform/memory_pages.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kestrel {

namespace codepage {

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

    // One iconv call; false with errno set when it stopped short.
    bool Step(char **in, size_t *inLeft, char **out, size_t *outLeft)
    {
        return iconv(cd_, in, inLeft, out, outLeft) != static_cast<size_t>(-1);
    }
    void Reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }
    void Finish(char **out, size_t *outLeft) { iconv(cd_, nullptr, nullptr, out, outLeft); }

private:
    iconv_t cd_;
};

} // namespace

} // namespace codepage

QByteArray WideToGbk(QStringView text)
{
    if (text.isEmpty())
        return QByteArray();
    // Work on UTF-16LE so that a lone surrogate is one bad unit of two bytes.
    codepage::Converter conv("CP936", "UTF-16LE");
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

namespace codepage {

namespace {

// Gives back to the system the memory pages wholly inside [from, to) of a
// buffer that is read no more; the buffer stays allocated until it is
// freed as usual (its owner never reads that part again).
class PageRelease {
public:
    explicit PageRelease(const char *start) : next_(start) {}
    void UpTo(const char *end) { next_ = platform::DropReadPages(next_, end, kLeast); }

private:
    static constexpr std::size_t kLeast = 1 << 20; // a call for each megabyte at most
    const char *next_;
};

QString Decode(const char *bytes, qsizetype count, unsigned codePage, PageRelease *release)
{
    if (!bytes || count <= 0)
        return QString();
    const char *name = IconvName(codePage);
    if (!name)
        return QString();
    // Straight into the text, in the machine's own order: no byte of the
    // decodings here gives more than one UTF-16 unit (a four-byte UTF-8
    // character gives two), nor does a bad byte (one U+FFFD), so `count`
    // units always suffice, and a large page costs its text and nothing more
    // (the system gives the text's memory only as it is written).
    Converter conv(Q_BYTE_ORDER == Q_BIG_ENDIAN ? "UTF-16BE" : "UTF-16LE", name);
    if (!conv.ok())
        return QString();
    QString text(count, Qt::Uninitialized);
    char *const start = reinterpret_cast<char *>(text.data());
    char *out = start;
    size_t outLeft = static_cast<size_t>(count) * 2;
    char *in = const_cast<char *>(bytes);
    size_t inLeft = static_cast<size_t>(count);
    // A window at a time, so that the decoded bytes can be let go.
    constexpr size_t kWindow = 1 << 20;
    while (inLeft > 0 && outLeft >= 2) {
        const size_t offered = std::min(inLeft, kWindow);
        size_t windowLeft = offered;
        const bool converted = conv.Step(&in, &windowLeft, &out, &outLeft);
        const bool atEnd = offered == inLeft;
        inLeft -= offered - windowLeft;
        if (release)
            release->UpTo(in);
        if (converted)
            continue;
        if (errno == E2BIG)
            break; // cannot happen, by the count above
        // A sequence the window cut: the next window begins with it.
        if (errno == EINVAL && !atEnd && windowLeft < offered)
            continue;
        // EILSEQ, or EINVAL for a sequence cut off at the end: one U+FFFD
        // for one byte, or for the whole cut-off sequence.
        const size_t step = errno == EINVAL && atEnd ? inLeft : 1;
        in += step;
        inLeft -= step;
        const char16_t replacement = u'\uFFFD';
        memcpy(out, &replacement, 2);
        out += 2;
        outLeft -= 2;
        conv.Reset();
    }
    conv.Finish(&out, &outLeft);
    text.resize((out - start) / 2);
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

} // namespace

} // namespace codepage

QString BytesToWide(const char *bytes, qsizetype count, unsigned codePage)
{
    return codepage::Decode(bytes, count, codePage, nullptr);
}

QString BytesToWide(QByteArray &&bytes, unsigned codePage)
{
    QByteArray owned = std::move(bytes);
    bytes = QByteArray();
    // Only a buffer nobody else shares may lose its pages.
    if (!owned.isDetached())
        return BytesToWide(owned.constData(), owned.size(), codePage);
    char *const data = owned.data();
    codepage::PageRelease release(data);
    return codepage::Decode(data, owned.size(), codePage, &release);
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
