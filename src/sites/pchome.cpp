#include "sites/pchome.h"

#include "sites/reader_kit.h"
#include "sites/site_hosts.h"

namespace kestrel {

OwnerCut CutPchomeOwner(const QString &typed)
{
    QString owner = typed;
    SkipPast(owner, QStringLiteral("com.tw/"), true);
    for (const char *marker : {"/", "&", "*", "?"})
        CutBefore(owner, QString::fromLatin1(marker));
    OwnerCut cut;
    cut.owner = owner;
    cut.ownerName = owner;
    return cut;
}

} // namespace kestrel
