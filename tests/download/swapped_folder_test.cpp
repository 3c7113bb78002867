// A folder on the way to an album's files swapped for a link while the
// album downloads: whatever step the swap comes before, nothing is written
// where the link points. The swap comes from the hook that runs before
// every step on a folder, so each step in turn is tried, not left to timing.
#include "download/add_picture.h"
#include "download/album_info.h"
#include "download/download_pool.h"
#include "download/post_process.h"
#include "download/resume_record.h"
#include "download/saved_rows.h"
#include "download/shot_times.h"
#include "platform/folder.h"
#include "web/replacing_file.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <atomic>

#include <gtest/gtest.h>

using namespace kestrel;

namespace {

const QByteArray kPng("\x89PNG picture", 12);

QByteArray Jpeg()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// One album of three pictures with every side file, through the steps the
// download driver takes: the title file, the pictures (saved as the HTTP
// client saves them) with their title and time written into them and their
// lines in the resume record, the memory of the newest, the extension and
// time fixes, the album information, the download list. Before step `swapAt`
// (counted from 1), `swapped` is moved aside and a link to `outside` takes
// its name. Returns the steps the album took.
int DownloadAlbum(const QString &chosen, const QString &swapped, const QString &outside, int swapAt)
{
    std::atomic<int> steps{0};
    platform::Folder::SetStepHook([&] {
        if (++steps == swapAt) {
            QDir().rename(swapped, swapped + QStringLiteral(".moved"));
            QFile::link(outside, swapped);
        }
    });
    DownloadJob job;
    job.reset(chosen + QStringLiteral("owner/"), chosen);
    NamingRules rules{};
    rules.switches = SWITCH_TITLE_FILE;
    AlbumContext album;
    album.name = QStringLiteral("Trip");
    QString lastFirstUrl;
    RowFacts facts;
    facts.takenSecs = 1262304000;
    for (const char *url : {"http://h/1", "http://h/2", "http://h/3"})
        AddPictureToJob(job, rules, album, lastFirstUrl, QString::fromLatin1(url), QStringLiteral("pic"), QString(),
                        DescriptionKind::Title, facts);
    const auto record = std::make_shared<ResumeRecord>(job.saveFolder, job.albumFolder);
    const RowsToFetch rows = SplitSavedRows(job, *record, false);
    FinishSteps finish;
    finish.embedInfo = finish.shotTime = true;
    PoolSettings settings;
    settings.threadCount = 1;
    const QByteArray jpeg = Jpeg();
    DownPicFunc(rows.job, settings, {}, KeepingFetch(rows, record, finish, [&jpeg](const URLRequest &request) {
                    return WriteReplacingFile(request.savePath, jpeg, nullptr, request.saveIn)
                               ? FetchResult(FetchOutcome::Saved)
                               : FetchResult();
                }));
    WriteLastFirstUrl(job.urls.first(), job);
    FixFormats(job);
    FixOrder(job);
    ApplyShotTimes(job, *record);
    AlbumFacts facts2;
    facts2.name = album.name;
    WriteAlbumInfo(facts2, job, *record);
    ExportThunderList(job, AlbumFilePath(job, album.name, QStringLiteral(".lst")));
    platform::Folder::SetStepHook(nullptr);
    return steps;
}

QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

} // namespace

TEST(SwappedFolder, NoSwapAtAnyStepLeadsAWriteOutside)
{
    // Unswapped, the album writes everything it should.
    int steps = 0;
    {
        QTemporaryDir save, outside;
        const QString chosen = save.path() + u'/';
        steps = DownloadAlbum(chosen, QString(), outside.path(), 0);
        QStringList written = Entries(chosen + QStringLiteral("owner/Trip"));
        written.sort();
        EXPECT_EQ(written, QStringList({".kestrel.saved", "Trip.json", "Trip.lst", "Trip.txt", "pic (1).jpg",
                                        "pic (2).jpg", "pic.jpg", "pic.zel"}));
    }
    ASSERT_GT(steps, 10);
    for (const char *level : {"owner", "owner/Trip"}) {
        for (int at = 1; at <= steps; ++at) {
            QTemporaryDir save, outside;
            const QString chosen = save.path() + u'/';
            ASSERT_TRUE(QDir().mkpath(chosen + QStringLiteral("owner")));
            if (QString::fromLatin1(level) == QLatin1String("owner/Trip")) {
                ASSERT_TRUE(QDir().mkpath(chosen + QStringLiteral("owner/Trip")));
            }
            DownloadAlbum(chosen, chosen + QString::fromLatin1(level), outside.path(), at);
            EXPECT_EQ(Entries(outside.path()), QStringList()) << level << " swapped before step " << at;
        }
    }
}

// A row whose folder went missing after it was listed: the folder is made
// again below the save root and the picture saved; a plain file standing
// in the folder's place makes the row fail as unwritable, not as a link.
TEST(SwappedFolder, AFolderGoneMissingIsMadeAgain)
{
    QTemporaryDir save;
    const QString root = save.path() + u'/';
    DownloadJob job;
    job.reset(root);
    job.urls = QStringList{"http://h/1", "http://h/2"};
    job.paths = QStringList{"gone/a.jpg", "blocked/b.jpg"};
    job.referers = QStringList{"", ""};
    QFile blocker(root + QStringLiteral("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PoolSettings settings;
    settings.threadCount = 1;
    QStringList failures;
    PoolCallbacks callbacks;
    callbacks.pictureFailed = [&failures](int row, const QString &reason) {
        failures << QStringLiteral("%1: %2").arg(row).arg(reason);
    };
    DownPicFunc(job, settings, callbacks, [](const URLRequest &request) {
        return WriteReplacingFile(request.savePath, kPng, nullptr, request.saveIn) ? FetchResult(FetchOutcome::Saved)
                                                                                   : FetchResult();
    });
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("gone/a.jpg")));
    EXPECT_EQ(failures, QStringList({QStringLiteral("1: 文件无法写入")}));
}
