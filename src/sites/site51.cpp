#include "sites/site51.h"

#include "sites/reader_kit.h"
#include "sites/site_hosts.h"

namespace kestrel {

OwnerCut Cut51Owner(const QString &typed)
{
    QString owner = typed;
    if (owner.contains(QLatin1String("http://"))) {
        SkipPast(owner, QStringLiteral("com/"), true);
        CutBefore(owner, QStringLiteral("/"));
    }
    OwnerCut cut;
    cut.owner = owner;
    cut.ownerName = owner;
    return cut;
}

} // namespace kestrel
