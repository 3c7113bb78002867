#include "sites/taobao.h"

#include "sites/reader_kit.h"
#include "sites/site_hosts.h"

namespace kestrel {

OwnerCut CutTaobaoOwner(const QString &typed)
{
    QString owner = typed;
    if (HasAfterStart(owner, QStringLiteral("search")) || HasAfterStart(owner, QStringLiteral("item."))) {
        // Search pages and single items keep their query, with the paging
        // parameters renamed so the reader sets its own.
        owner.replace(QStringLiteral("pageNum="), QStringLiteral("Zel1="));
        owner.replace(QStringLiteral("viewType="), QStringLiteral("Zel2="));
    } else {
        CutBefore(owner, QStringLiteral("com"));
        owner += QStringLiteral("com/?search=y");
    }
    OwnerCut cut;
    cut.owner = owner;
    return cut;
}

} // namespace kestrel
