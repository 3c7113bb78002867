// cookies.txt as any bytes: parsed, written and parsed again without
// change, and imported into the store, saved and loaded back whole.
#include "fuzz_input.h"

#include "web/cookie_jar.h"

#include <QFile>

#include <algorithm>

using namespace kestrel;
using namespace kestrel::fuzz;

namespace {

QList<QNetworkCookie> Sorted(QList<QNetworkCookie> cookies)
{
    std::sort(cookies.begin(), cookies.end(),
              [](const QNetworkCookie &a, const QNetworkCookie &b) { return a.toRawForm() < b.toRawForm(); });
    return cookies;
}

QList<QNetworkCookie> Persistent(const QList<QNetworkCookie> &cookies)
{
    QList<QNetworkCookie> kept;
    for (const QNetworkCookie &c : cookies)
        if (!c.isSessionCookie())
            kept.append(c);
    return Sorted(kept);
}

void Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ClearScratch();
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));

    const QList<QNetworkCookie> parsed = CookiesFromNetscape(text);
    for (const QNetworkCookie &c : parsed)
        FUZZ_CHECK(!c.name().isEmpty() && !c.domain().isEmpty());
    FUZZ_CHECK(CookiesFromNetscape(CookiesToNetscape(parsed)) == parsed);

    CookieJar &jar = CookieJar::Instance();
    jar.Close();
    jar.Clear();
    const QString imported = ScratchFolder() + QStringLiteral("cookies.txt");
    const QString store = ScratchFolder() + QStringLiteral("store/cookies.dat");
    Write(imported, text);
    const int taken = jar.ImportNetscape(imported);
    FUZZ_CHECK(taken >= 0 && taken <= parsed.size());
    // Whatever the store took, it sends as a header line of its own: no line
    // break can ride along into the request.
    for (const QNetworkCookie &c : jar.AllCookies()) {
        const QByteArray pair = c.toRawForm(QNetworkCookie::NameAndValueOnly);
        FUZZ_CHECK(!pair.contains('\r') && !pair.contains('\n') && !pair.contains('\0'));
    }
    FUZZ_CHECK(jar.Open(store));
    FUZZ_CHECK(jar.Save());
    const QList<QNetworkCookie> before = Persistent(jar.AllCookies());

    jar.Close();
    jar.Clear();
    FUZZ_CHECK(jar.Open(store));
    const QList<QNetworkCookie> after = Persistent(jar.AllCookies());
    FUZZ_CHECK(after == before);
    jar.Close();
    jar.Clear();
    return 0;
}
