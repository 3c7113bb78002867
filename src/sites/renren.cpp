#include "sites/renren.h"

#include "sites/reader_kit.h"
#include "sites/site_hosts.h"

namespace kestrel {

namespace {

// A user name is looked up for its numeric id on the user's page; false
// when the page cannot be fetched.
bool LookUpRenrenId(const QString &name, bool publicPage, QString &id)
{
    PageFetcher page(QStringLiteral("Accept-Encoding: gzip, deflate"), TEXT_INFLATE | TEXT_UTF8);
    QString text;
    if (!page.Fetch((publicPage ? hosts::kRenrenPageAddress : hosts::kRenrenMainAddress) + u'/' + name, text))
        return false;
    TextCursor cut(text);
    id = cut.Take(QStringLiteral("pid: '"), QStringLiteral("'"));
    if (id.isEmpty())
        id = cut.Take(QStringLiteral("profile_owner ="), QStringLiteral(";"));
    return true;
}

} // namespace

OwnerCut CutRenrenOwner(const QString &typed)
{
    OwnerCut cut;
    QString owner = typed;
    if (HasAfterStart(owner, QStringLiteral("/album-"))) {
        CutBefore(owner, QStringLiteral("?"));
        cut.subKind = SUB_RENREN;
        cut.owner = owner;
        return cut;
    }
    if (owner.contains(hosts::kRenrenZhanHost)) {
        cut.subKind = SUB_RENREN_ZHAN;
        cut.owner = owner;
        return cut;
    }
    const bool publicPage = owner.contains(hosts::kRenrenPageHost);
    cut.subKind = SUB_RENREN;
    SkipPast(owner, QStringLiteral("id="), true);
    for (const char *marker : {"?", "/album", "/profile", "/channel-"})
        CutBefore(owner, QString::fromLatin1(marker));
    const qsizetype slash = owner.lastIndexOf(u'/');
    if (slash > 0)
        owner = owner.mid(slash + 1);
    if (!IsAllDigits(owner) && !LookUpRenrenId(owner, publicPage, owner)) {
        cut.read = false;
        return cut;
    }
    cut.owner = owner.trimmed();
    return cut;
}

} // namespace kestrel
