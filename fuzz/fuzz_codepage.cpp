// Code-page conversion of any bytes, in every code page the sites use.
#include "fuzz_input.h"

#include "web/codepage.h"

using namespace kestrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    const qsizetype count = qsizetype(size);
    IsUtf8(bytes, count);
    for (const unsigned codePage : {unsigned(CP_GBK), unsigned(CP_BIG5), unsigned(CP_EUCKR), unsigned(CP_UTF8), 1u}) {
        const QString text = BytesToWide(bytes, count, codePage);
        FUZZ_CHECK(!text.contains(QChar(0)));
        // Text that came from GBK goes back to GBK without growing beyond
        // two bytes a character.
        if (codePage == CP_GBK)
            FUZZ_CHECK(WideToGbk(text).size() <= 2 * text.size());
    }
    WideToGbk(QString::fromUtf16(reinterpret_cast<const char16_t *>(data), qsizetype(size / 2)));
    return 0;
}
