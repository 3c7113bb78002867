#include "sites/zol.h"

#include "sites/reader_kit.h"
#include "sites/site_hosts.h"

namespace kestrel {

OwnerCut CutZolOwner(const QString &typed)
{
    QString owner = typed;
    if (owner.contains(QLatin1String("http://"))) {
        SkipPast(owner, QStringLiteral("cn/"), true);
        CutBefore(owner, QStringLiteral("/"));
    }
    OwnerCut cut;
    cut.owner = owner;
    return cut;
}

} // namespace kestrel
