// Every site reader of the reader table, and every owner cutting, on pages
// made of the fuzzer's bytes: the reader kit's page fetcher answers from
// the input (no network). Each album and picture a reader adds goes into a
// download job, and every row must land inside the save root.
//
// Input: selector byte, owner text \x1E page \x1E page ... The selector
// picks the owner cutting or the reader pair (the pairs first); the pages
// answer the fetches in order, and a fetch after the last page fails. A
// page starting with the gzip magic is served as gzip.
#include "fuzz_input.h"

#include "download/add_picture.h"
#include "download/download_job.h"
#include "download/settings.h"
#include "sites/reader_kit.h"
#include "sites/reader_table.h"
#include "scripted_host.h"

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

Selection Select(const ReaderTable &table, std::uint8_t selector)
{
    static const std::vector<OwnerCutter> cutters = [&table] {
        std::vector<OwnerCutter> all;
        for (int kind = 0; kind < kSiteKindCount; ++kind)
            if (OwnerCutter c = table.Cutter(kind))
                all.push_back(c);
        return all;
    }();
    const auto &pairs = table.Pairs();
    const std::size_t count = pairs.size() + cutters.size();
    if (count == 0)
        return {};
    const std::size_t at = selector % count;
    if (at < pairs.size())
        return {&pairs[at], nullptr};
    return {nullptr, cutters[at - pairs.size()]};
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const ReaderTable table = ReaderTable::Default();
    const Selection chosen = Select(table, data[0]);
    if (!chosen.pair && !chosen.cutter)
        return 0;
    ClearScratch();

    const QList<QByteArray> pieces = Pieces(data + 1, size - 1);
    const QString owner = Text(pieces, 0);
    qsizetype next = 1;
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
        const ReadWatch watch;
        if (chosen.pair->list)
            chosen.pair->list(owner, host);
        FUZZ_CHECK(watch.Reason().kind == WhyEmpty::Unknown || !WhyEmptyText(watch.Reason()).isEmpty());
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
        const ReadWatch watch;
        if (chosen.pair->pictures)
            chosen.pair->pictures(host, index);
        if (host.pictures.size() == before && chosen.pair->picturesWhenNone)
            chosen.pair->picturesWhenNone(host, index);
        (void)WhyEmptyText(watch.FailedPage());
        (void)WhyEmptyText(watch.Reason());
    }
    for (const auto &picture : host.pictures)
        FUZZ_CHECK(picture.albumIndex >= 0 && picture.albumIndex < int(host.albums.size()));
    CheckInsideSaveRoot(host);
    return 0;
}
