#include "sites/site56.h"

#include "sites/reader_kit.h"
#include "sites/site_hosts.h"

namespace kestrel {

OwnerCut Cut56Owner(const QString &typed)
{
    // The user name names the owner's folder; the reader gets the address
    // of the user's album index.
    QString name = typed;
    SkipPast(name, QStringLiteral("album/"), true);
    for (const char *marker : {"&", "/", "?"})
        CutBefore(name, QString::fromLatin1(marker));
    OwnerCut cut;
    cut.ownerName = name;
    cut.owner = hosts::k56PhotoHost + QStringLiteral("/album/index.php?user=") + name;
    return cut;
}

} // namespace kestrel
