// Walks a page of album entries with consuming cuts, as the readers do, on a
// page of N entries and on one twice that size. A linear walk shows a ratio
// near 2; copying the rest of the page at every step would show about 4.
#include "web/text_cut.h"

#include <QString>

#include <chrono>
#include <cstdio>

using namespace kestrel;

namespace {

QString MakePage(int entries)
{
    // About 500 characters per entry, so 10,000 entries make a page of 5 MB
    // as the site sends it.
    const QString filler(420, u'x');
    QString page;
    page.reserve(entries * 520);
    for (int i = 0; i < entries; ++i) {
        page += QStringLiteral("{\"id\" : \"%1\", \"name\" : \"album %1\", \"pad\" : \"").arg(i);
        page += filler;
        page += QStringLiteral("\"},\n");
    }
    return page;
}

double WalkSeconds(const QString &page, int &found)
{
    const auto start = std::chrono::steady_clock::now();
    found = 0;
    QStringView rest(page);
    for (;;) {
        const QString id = CutBetween(rest, QStringLiteral("\"id\" : \""), QStringLiteral("\""), CUT_ADVANCE);
        if (id.isEmpty())
            break;
        const QString name = CutBetween(rest, QStringLiteral("\"name\" : \""), QStringLiteral("\""), CUT_ADVANCE);
        found += name.isEmpty() ? 0 : 1;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The peer: the same walk written by hand with positions and indexOf.
double IndexWalkSeconds(const QString &page, int &found)
{
    const auto start = std::chrono::steady_clock::now();
    const QString idMarker = QStringLiteral("\"id\" : \"");
    const QString nameMarker = QStringLiteral("\"name\" : \"");
    found = 0;
    qsizetype at = 0;
    for (;;) {
        qsizetype p = page.indexOf(idMarker, at);
        if (p < 0)
            break;
        p += idMarker.size();
        const qsizetype q = page.indexOf(u'"', p);
        if (q < 0 || q == p)
            break;
        at = p;
        const QString id = page.mid(p, q - p);
        p = page.indexOf(nameMarker, at);
        if (p < 0)
            break;
        p += nameMarker.size();
        at = p;
        const qsizetype e = page.indexOf(u'"', p);
        found += (e > p && !page.mid(p, e - p).isEmpty()) ? 1 : 0;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <typename Walk>
double BestOf(Walk walk, const QString &page, int rounds, int &found)
{
    double best = 1e9;
    for (int i = 0; i < rounds; ++i)
        best = std::min(best, walk(page, found));
    return best;
}

} // namespace

int main()
{
    const QString small = MakePage(10000);
    const QString large = MakePage(20000);
    int foundSmall = 0, foundLarge = 0;
    int peerSmall = 0, peerLarge = 0;
    const double tSmall = BestOf(WalkSeconds, small, 5, foundSmall);
    const double tLarge = BestOf(WalkSeconds, large, 5, foundLarge);
    const double pSmall = BestOf(IndexWalkSeconds, small, 5, peerSmall);
    const double pLarge = BestOf(IndexWalkSeconds, large, 5, peerLarge);
    std::printf("cut walk, page of %d entries (%.1f M characters): %.2f ms\n", foundSmall, small.size() / 1e6,
                tSmall * 1e3);
    std::printf("cut walk, page of %d entries (%.1f M characters): %.2f ms\n", foundLarge, large.size() / 1e6,
                tLarge * 1e3);
    std::printf("  large/small ratio %.2f (linear = 2.00)\n", tLarge / tSmall);
    std::printf("  against a hand-written indexOf walk: %.2fx (small), %.2fx (large)\n", tSmall / pSmall,
                tLarge / pLarge);
    return foundSmall == 10000 && foundLarge == 20000 && peerSmall == foundSmall ? 0 : 1;
}
