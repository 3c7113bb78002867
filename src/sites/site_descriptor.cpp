#include "sites/site_descriptor.h"

#include <algorithm>

namespace kestrel {

const SiteDescriptor *FindSite(int kind)
{
    const auto &sites = Sites();
    return kind >= 0 && kind < int(sites.size()) ? sites[std::size_t(kind)] : nullptr;
}

bool RunListSteps(const SiteDescriptor &site, OwnerCutter cutter, const QString &typed, ListSteps &steps)
{
    if (site.listPlan)
        return site.listPlan(typed, steps);
    if (!cutter)
        return false;
    const OwnerCut cut = cutter(typed);
    steps.SetSubKind(cut.subKind);
    if (cut.ownerName)
        steps.SetOwnerName(*cut.ownerName);
    if (!cut.read)
        return false;
    bool read = steps.Read(cut.subKind, cut.owner);
    const bool fallsBack = site.fallbackAfter == SUB_ANY || site.fallbackAfter == cut.subKind;
    if (site.fallbackSubKind != SUB_UNSET && fallsBack && read && steps.AlbumCount() == 0) {
        steps.SetSubKind(site.fallbackSubKind);
        read = steps.Read(site.fallbackSubKind, cut.owner);
    }
    return read;
}

std::vector<SiteLogin> LoginMenu()
{
    std::vector<SiteLogin> menu;
    for (const SiteDescriptor *site : Sites())
        menu.insert(menu.end(), site->logins.begin(), site->logins.end());
    std::stable_partition(menu.begin(), menu.end(), [](const SiteLogin &login) { return !login.lastInMenu; });
    return menu;
}

QString LoginAddressOf(const SiteLogin &login, const QString &input)
{
    const QString typed = input.trimmed();
    const bool number =
        !typed.isEmpty() && std::all_of(typed.begin(), typed.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return login.appendsTypedNumber && number ? login.address + typed : login.address;
}

QString ReaderKey(const SiteDescriptor &site, const SitePair &pair)
{
    return pair.name.isEmpty() ? site.key : site.key + u'/' + pair.name;
}

QString PageFolderOf(const SiteDescriptor &site, const SitePair &pair)
{
    for (const auto &[subKind, folder] : site.pairPageFolders)
        if (subKind == pair.subKind)
            return folder;
    return site.pageFolder;
}

} // namespace kestrel
