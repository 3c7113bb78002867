// soft.dat as any bytes, and the naming rules it holds applied to any album
// and pictures: every row the download job takes lies inside the save root.
//
// Input: soft.dat \x1E album name \x1E owner name \x1E url \x1E description ...
// (the rules of the first site slot are used; a short file leaves the rest
// zero).
#include "fuzz_input.h"

#include "download/add_picture.h"
#include "download/download_job.h"
#include "download/settings.h"

#include <QFile>

#include <cstring>

using namespace kestrel;
using namespace kestrel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ClearScratch();
    const QList<QByteArray> pieces = Pieces(data, size);
    const QString folder = ScratchFolder();
    {
        QFile file(folder + kSettingsFileName);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly));
        file.write(pieces[0]);
    }

    // Loading repairs and writes the whole block back; loading again reads
    // exactly what was written.
    static SettingsBlock block, again;
    FUZZ_CHECK(LoadSettings(block, folder));
    for (const DownloadSettings &s : block.download) {
        FUZZ_CHECK(s.threadCount >= 1 && s.threadCount <= kMaxThreads);
        FUZZ_CHECK(s.timeoutSec >= kMinTimeoutSec);
    }
    FUZZ_CHECK(QFile(folder + kSettingsFileName).size() == qint64(sizeof block));
    FUZZ_CHECK(LoadSettings(again, folder));
    FUZZ_CHECK(std::memcmp(&block, &again, sizeof block) == 0);
    HistoryEntries(block.inputHistory);
    PushHistory(block.saveHistory, Text(pieces, 1));

    const NamingRules &rules = block.naming[0];
    AlbumContext album;
    album.name = Text(pieces, 1);
    album.ownerName = Text(pieces, 2);
    album.listIndex = int(size % 7);
    album.chosenCount = 1;
    album.albumCount = 7;

    const QString root = folder + QStringLiteral("root");
    DownloadJob job;
    job.reset(root);
    QString lastFirstUrl;
    for (qsizetype i = 3; i < pieces.size() && i < 3 + 2 * 16; i += 2) {
        const qsizetype rows = job.size();
        const AddPictureResult result =
            AddPictureToJob(job, rules, album, lastFirstUrl, Text(pieces, i), Text(pieces, i + 1), QString());
        FUZZ_CHECK(job.size() == rows + (result == AddPictureResult::Added ? 1 : 0));
        if (result == AddPictureResult::ListingEnded)
            break;
    }
    FUZZ_CHECK(job.saveFolder == job.saveRoot || IsInsideFolder(job.saveFolder, job.saveRoot));
    for (qsizetype row = 0; row < job.size(); ++row) {
        FUZZ_CHECK(IsInsideFolder(RowFilePath(job, row), job.saveRoot));
        FUZZ_CHECK(FindPath(job, job.paths[row]) == row); // names are unique regardless of case
    }
    FUZZ_CHECK(IsInsideFolder(AlbumFilePath(job, album.name, QStringLiteral(".txt")), job.saveRoot));
    return 0;
}
