#include "sites/qq_group.h"

#include "web/text_cut.h"

namespace kestrel {

QString CutQqGroupOwner(QString owner)
{
    SkipPast(owner, QStringLiteral("!/"), true);
    for (const char *marker : {"/", "?", "#"})
        CutBefore(owner, QString::fromLatin1(marker));
    return owner;
}

} // namespace kestrel
