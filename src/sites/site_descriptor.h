// A site as one unit: everything the program knows of a site apart from its
// readers' steps. Each site's file defines its descriptor; the ordered list
// of descriptors (site_list.cpp) gives the site selector's names, the
// console's site keys, recognition, the reader table, the list driver's
// fallbacks and hints, and the login menu.
#pragma once

#include "sites/reader_table.h"
#include "sites/site_kind.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace kestrel {

// One item of the login menu. The items stand in the order of the sites;
// the window numbers them itself.
struct SiteLogin {
    QString menuText; // the item's text: a source text of the translation context "SiteNames" where it is a word
    QString address;  // where the login browser opens
    // The input box text is appended when it is a number (a QQ number).
    bool appendsTypedNumber = false;
    // The item comes after those of every other site.
    bool lastInMenu = false;
};

// One reader pair of a site, as its descriptor lists it (the reader table
// adds the site's kind).
struct SitePair {
    int subKind = SUB_ANY;
    // The pair's name within its site, for the fuzz target's reader keys
    // ("qq/group"); "" for a site's only pair.
    QString name;
    ListReader list = nullptr;
    PictureReader pictures = nullptr;
    // Tried when `pictures` added no picture of an album.
    PictureReader picturesWhenNone = nullptr;
};

// An owner as a user types it, and the pair of the site it reaches.
struct SiteExample {
    QString typed;
    QString pair; // the pair's name; "" for a site's only pair
};

// What the list driver offers a site that runs its own list steps.
class ListSteps {
public:
    virtual ~ListSteps() = default;
    // Calls the list reader of `subKind` with `owner`; false when the site
    // has none (the user has been told).
    virtual bool Read(int subKind, const QString &owner) = 0;
    // True when the site has a list reader for `subKind`.
    virtual bool HasReader(int subKind) const = 0;
    virtual int AlbumCount() const = 0;
    virtual void SetOwnerName(const QString &name) = 0;
    virtual void SetSubKind(int subKind) = 0;
};

// A site's own list steps for the typed text (trimmed, "https://" read as
// "http://"); true when a list reader was called.
using ListPlan = bool (*)(const QString &typed, ListSteps &steps);

struct SiteDescriptor {
    SiteDescriptor(SiteKind kind, const QString &key, const QString &name, const QStringList &domains)
            : kind(kind), key(key), name(name), domains(domains)
    {}

    SiteKind kind;
    QString key; // the console's name of the site ("qq")
    // The site selector's entry: a source text of the translation context
    // "SiteNames" (QT_TRANSLATE_NOOP) where it is a word; a number or a
    // Latin brand stands as it is.
    QString name;
    QStringList domains; // domain fragments that recognise an address, in order

    // How the typed text becomes the list reader's owner text; null for a
    // site with list steps of its own.
    OwnerCutter cutter = nullptr;
    // The reader pairs by sub-kind.
    std::vector<SitePair> pairs;
    // List steps of the site's own (QQ: personal space, then group); null:
    // cut the owner, call the list reader of the cut's sub-kind.
    ListPlan listPlan = nullptr;
    // Read with the same owner text when the first list reader found no
    // album (SUB_UNSET: none), after the reader of `fallbackAfter` only
    // (SUB_ANY: after any).
    int fallbackSubKind = SUB_UNSET;
    int fallbackAfter = SUB_ANY;
    // A bare owner without "http://" is read (a QQ number); other sites
    // need an address.
    bool takesBareOwner = false;

    // Shown when the list stays empty ("" for none), only after the reader
    // of `hintSubKind` when that is not SUB_ANY.
    QString emptyListHint;
    int hintSubKind = SUB_ANY;

    std::vector<SiteLogin> logins;

    // The folder of the site's test pages under tests/sites/fixtures (its
    // owner cutting's and those of its pairs without a folder of their
    // own); the fuzz target's seeds are made from them.
    QString pageFolder;
    // Pairs whose pages lie in a folder of their own, by sub-kind.
    std::vector<std::pair<int, QString>> pairPageFolders;

    // Owners as users type them: recognition and the owner cutting must
    // take each to its pair (every site with a cutter has one per pair).
    std::vector<SiteExample> examples;

    // What the reader of a sub-kind is called when the list driver tries
    // several in turn (`listPlan`, `fallbackSubKind`): source texts of the
    // translation context "StatusTexts" (QT_TRANSLATE_NOOP), by sub-kind.
    std::vector<std::pair<int, const char *>> stepNames;

    // The site's albums are shop items: the "main pictures only" switch
    // applies to it.
    bool offersMainPicturesOnly = false;

    // The name of the reader of `subKind` among the site's steps; null
    // when it has none.
    const char *StepName(int subKind) const
    {
        for (const auto &[kind, name] : stepNames)
            if (kind == subKind)
                return name;
        return nullptr;
    }

    // The hint for a list that stayed empty after the reader of `subKind`.
    QString EmptyListHint(int subKind) const
    {
        return hintSubKind == SUB_ANY || hintSubKind == subKind ? emptyListHint : QString();
    }
};

// Every site, in SiteKind order (the order of the site selector and of the
// settings file's slots).
const std::vector<const SiteDescriptor *> &Sites();

// The name of `kind` in the code ("QQ", "Site56"); null for a kind that
// names no site.
const char *SiteKindName(int kind);

// The descriptor of `kind`; null for a kind that names no site.
const SiteDescriptor *FindSite(int kind);

// Runs the list steps of `site` for `typed`: its own plan, or the owner
// cutting by `cutter` (the table's, which tests may replace) and the list
// reader of the cut's sub-kind, then the fallback. True when a list reader
// was called.
bool RunListSteps(const SiteDescriptor &site, OwnerCutter cutter, const QString &typed, ListSteps &steps);

// The login menu: every site's items in the order of the sites, those
// marked last at the end.
std::vector<SiteLogin> LoginMenu();

// The address a login menu item opens, given the input box text.
QString LoginAddressOf(const SiteLogin &login, const QString &input);

// The reader key of a pair ("qq/group", or "baidu" for a site's only
// pair), as the fuzz target names its readers.
QString ReaderKey(const SiteDescriptor &site, const SitePair &pair);

// The folder of a pair's test pages: its own or its site's.
QString PageFolderOf(const SiteDescriptor &site, const SitePair &pair);

} // namespace kestrel
