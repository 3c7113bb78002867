// Every site reader of the reader table, and every owner cutting, on pages
// made of the fuzzer's bytes: the reader kit's page fetcher answers from
// the input (no network). Each album and picture a reader adds goes into a
// download job, and every row must land inside the save root.
//
// Input: reader \x1E owner text \x1E page \x1E page ... The first piece
// names the reader by its key: "baidu" (a site's only pair), "qq/group" (a
// pair by its name) or "qq/cut" (the owner cutting), so a saved input keeps
// naming the same reader whatever else changes. A first piece that names no
// reader picks one by its first byte, for the fuzzer's own inputs. The
// pages answer the fetches in order, and a fetch after the last page fails.
// A page starting with the gzip magic is served as gzip.
//
// Set in the environment, these make the target print what it knows and
// exit, one item a line:
//   KESTREL_LIST_READERS       its reader keys
//   KESTREL_LIST_PAGE_FOLDERS  each folder of test pages with the keys of
//                              the readers that read them ("sina sina/blog
//                              sina/article sina/cut"), for make-seeds.sh
//   KESTREL_LIST_SITES         each site's kind as the code names it and its
//                              key ("Site56 56"), for the layering check
#include "fuzz_input.h"

#include "app/status_texts.h"
#include "download/add_picture.h"
#include "download/download_job.h"
#include "download/settings.h"
#include "scripted_host.h"
#include "sites/reader_kit.h"
#include "sites/reader_table.h"
#include "sites/site_descriptor.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

using namespace kestrel;
using namespace kestrel::fuzz;
using kestrel::test::ScriptedHost;

namespace {

// Pictures a reader may add per run before the host ends the listing, and
// albums read per run: enough to reach every path, bounded for speed.
constexpr int kPictureLimit = 200;
constexpr int kAlbumLimit = 4;

struct Selection {
    const ReaderPair *pair = nullptr;
    OwnerCutter cutter = nullptr;
};

// Every reader in site order: per site its owner cutting, then its pairs,
// each with its key.
std::vector<std::pair<QString, Selection>> AllSelections(const ReaderTable &table)
{
    std::vector<std::pair<QString, Selection>> all;
    for (const SiteDescriptor *site : Sites()) {
        if (OwnerCutter cutter = table.Cutter(site->kind))
            all.push_back({site->key + QStringLiteral("/cut"), {nullptr, cutter}});
        for (const SitePair &pair : site->pairs) {
            if (const ReaderPair *found = table.Find(site->kind, pair.subKind))
                all.push_back({ReaderKey(*site, pair), {found, nullptr}});
        }
    }
    return all;
}

const std::vector<std::pair<QString, Selection>> &Readers()
{
    static const ReaderTable table = ReaderTable::Default();
    static const std::vector<std::pair<QString, Selection>> all = AllSelections(table);
    return all;
}

Selection Select(const QByteArray &first)
{
    const QString name = QString::fromUtf8(first.trimmed());
    for (const auto &[key, selection] : Readers()) {
        if (key == name)
            return selection;
    }
    const auto &all = Readers();
    return all.empty() || first.isEmpty() ? Selection{} : all[std::uint8_t(first[0]) % all.size()].second;
}

// Naming that keeps the reader's own texts in the file names, so that what
// a page says reaches the path: the description, the album folder.
NamingRules DescriptionRules()
{
    NamingRules rules{};
    rules.nameSource = NAME_FROM_DESCRIPTION;
    rules.folderSource = FOLDER_FROM_ALBUM;
    return rules;
}

void CheckInsideSaveRoot(const ScriptedHost &host)
{
    static const NamingRules rules = DescriptionRules();
    const QString root = ScratchFolder() + QStringLiteral("root");
    for (int index = 0; index < int(host.albums.size()); ++index) {
        const ST_PERLISTRECORD &record = host.albums[std::size_t(index)];
        AlbumContext album;
        album.name = record.name;
        album.listIndex = index;
        album.extra1 = record.extraNum1;
        album.extra2 = record.extraNum2;
        album.chosenCount = 1;
        album.albumCount = int(host.albums.size());
        album.ownerName = host.ownerName;
        DownloadJob job;
        job.reset(root);
        QString lastFirstUrl;
        for (const auto &picture : host.pictures) {
            if (picture.albumIndex != index)
                continue;
            AddPictureToJob(job, rules, album, lastFirstUrl, picture.url, picture.title, picture.referer);
        }
        FUZZ_CHECK(job.saveFolder == job.saveRoot || IsInsideFolder(job.saveFolder, job.saveRoot));
        for (qsizetype row = 0; row < job.size(); ++row)
            FUZZ_CHECK(IsInsideFolder(RowFilePath(job, row), job.saveRoot));
        FUZZ_CHECK(IsInsideFolder(AlbumFilePath(job, album.name, QStringLiteral(".lst")), job.saveRoot));
    }
}

// Page folders of several sites' pages and the readers they are pages of.
const std::vector<std::pair<QString, QStringList>> kSharedPageFolders = {
    // Empty, changed and refusing answers of several readers.
    {QStringLiteral("outcomes"),
     {QStringLiteral("qq/qzone"), QStringLiteral("qq/group"), QStringLiteral("babytree/home"),
      QStringLiteral("babytree/user"), QStringLiteral("zol"), QStringLiteral("netease/photo")}},
};

// Every page folder with the readers of its pages, the sites' own first,
// in site order.
std::vector<std::pair<QString, QStringList>> PageFolders()
{
    std::vector<std::pair<QString, QStringList>> folders;
    const auto add = [&folders](const QString &folder, const QString &key) {
        for (auto &[name, keys] : folders) {
            if (name == folder) {
                keys.append(key);
                return;
            }
        }
        folders.push_back({folder, {key}});
    };
    for (const SiteDescriptor *site : Sites()) {
        if (site->cutter)
            add(site->pageFolder, site->key + QStringLiteral("/cut"));
        for (const SitePair &pair : site->pairs)
            add(PageFolderOf(*site, pair), ReaderKey(*site, pair));
    }
    folders.insert(folders.end(), kSharedPageFolders.begin(), kSharedPageFolders.end());
    return folders;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (std::getenv("KESTREL_LIST_READERS")) {
        for (const auto &reader : Readers())
            std::printf("%s\n", qPrintable(reader.first));
        std::exit(0);
    }
    if (std::getenv("KESTREL_LIST_PAGE_FOLDERS")) {
        for (const auto &[folder, keys] : PageFolders())
            std::printf("%s %s\n", qPrintable(folder), qPrintable(keys.join(u' ')));
        std::exit(0);
    }
    if (std::getenv("KESTREL_LIST_SITES")) {
        for (const SiteDescriptor *site : Sites())
            std::printf("%s %s\n", SiteKindName(site->kind), qPrintable(site->key));
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QList<QByteArray> pieces = Pieces(data, size);
    const Selection chosen = Select(pieces[0]);
    if (!chosen.pair && !chosen.cutter)
        return 0;
    ClearScratch();

    const QString owner = Text(pieces, 1);
    qsizetype next = 2;
    ScopedPageFeed feed([&pieces, &next](const URLRequest &, CURLSource &answer) {
        if (next >= pieces.size())
            return false;
        answer.body = pieces[next++];
        answer.gzip = answer.body.startsWith("\x1f\x8b");
        answer.headers = QStringLiteral("HTTP/1.1 200 OK\r\n\r\n");
        return true;
    });

    if (chosen.cutter) {
        const OwnerCut cut = chosen.cutter(owner);
        (void)cut;
        return 0;
    }

    ScriptedHost host;
    host.inputText = owner;
    host.stopPicturesAfter = kPictureLimit;
    host.pictureStopValue = DOWN_END_ALBUM;
    // The reasons are worked out as the engine does, on every input.
    {
        const ReadWatch watch(host);
        if (chosen.pair->list)
            chosen.pair->list(owner, host);
        FUZZ_CHECK(watch.Reason().kind == WhyEmpty::Unknown || !ReasonText(watch.Reason()).isEmpty());
    }
    // A picture reader runs on what the list gave, or on one album record
    // made from the owner text when it gave nothing.
    if (host.albums.empty()) {
        ST_PERLISTRECORD album;
        album.name = owner;
        album.listUrl = owner;
        host.AddAlbum(album);
    }
    const int albums = std::min<int>(int(host.albums.size()), kAlbumLimit);
    for (int index = 0; index < albums; ++index) {
        const std::size_t before = host.pictures.size();
        const ReadWatch watch(host);
        if (chosen.pair->pictures)
            chosen.pair->pictures(host, index);
        if (host.pictures.size() == before && chosen.pair->picturesWhenNone)
            chosen.pair->picturesWhenNone(host, index);
        (void)ReasonText(watch.FailedPage());
        (void)ReasonText(watch.Reason());
    }
    for (const auto &picture : host.pictures)
        FUZZ_CHECK(picture.albumIndex >= 0 && picture.albumIndex < int(host.albums.size()));
    CheckInsideSaveRoot(host);
    return 0;
}
