// What a download keeps besides the pictures: the record of what was
// saved, the split of an album into kept and fetched rows, the pictures'
// own times, the album's information file and the information written
// into the pictures.
#include "download/add_picture.h"
#include "download/album_info.h"
#include "download/keep_settings.h"
#include "download/picture_info.h"
#include "download/resume_record.h"
#include "download/saved_rows.h"
#include "download/shot_times.h"
#include "web/site_time.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kestrel;

namespace {

// A file that cannot be opened reads as empty bytes, so a missing file and an empty one look the
// same to the checks.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening with WriteOnly cuts an existing file to nothing first, which lets the tests replace a
// record or picture whole. The file is closed on return, before the caller reads the path again.
// Folders are not made here, so they must exist already.
bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The last line of `url` among `lines`; an empty picture when none.
SavedPicture LastOf(const QList<RecordLine> &lines, const QString &url)
{
    SavedPicture last;
    // The loop runs to the end instead of stopping at the first match, because a later line of an
    // address replaces an earlier one.
    for (const RecordLine &line : lines) {
        if (line.url == url)
            last = line.picture;
    }
    return last;
}

// Each test gets its own temporary folder with an empty album two levels below it, and a job
// without rows that saves there. The folder goes away with the fixture.
class KeepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The closing slash lets the tests append a file name directly; the link test has to chop
        // it off again.
        album = dir.path() + QStringLiteral("/owner/album/");
        ASSERT_TRUE(QDir().mkpath(album));
        job.reset(dir.path() + QStringLiteral("/owner/"));
        job.saveFolder = album;
    }

    // Adds one entry to each of the four parallel lists. They must grow together, since a row
    // number picks the same picture out of all of them.
    void AddRow(const QString &url, const QString &name, const RowFacts &facts = {})
    {
        job.urls << url;
        job.paths << name;
        job.referers << QString();
        job.facts << facts;
    }

    QTemporaryDir dir;
    QString album;
    DownloadJob job;
};

} // namespace

// Cuts a three-line record at each byte, as a crash during a write could, and checks both what is
// read from the rest and what an added line makes of it. Damaged and repeated lines follow.
TEST(ResumeRecordText, ACutAtAnyByteKeepsTheWholeLinesAndTheNextLineStandsAlone)
{
    // Texts with a tab, a line end and a backslash, which the line escapes.
    const QByteArray lines[] = {
        ResumeRecordLine(QStringLiteral("http://h/1.jpg"), {QStringLiteral("海边.jpg"), 1200}),
        ResumeRecordLine(QStringLiteral("http://h/2?a=\tb"), {QStringLiteral("a\\b\nc.jpg"), 7}),
        ResumeRecordLine(QStringLiteral("http://h/3.jpg"), {QStringLiteral("/abs/3.jpg"), 0}),
    };
    // Each line brings its own line end, so the three are joined without a separator.
    const QByteArray text = lines[0] + lines[1] + lines[2];
    ASSERT_EQ(ParseResumeRecord(text).size(), 3);
    EXPECT_EQ(LastOf(ParseResumeRecord(text), QStringLiteral("http://h/2?a=\tb")).name, QStringLiteral("a\\b\nc.jpg"));

    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    // Both ends are included: cut 0 leaves an empty file and cut text.size() leaves the record
    // uncut.
    for (qsizetype cut = 0; cut <= text.size(); ++cut) {
        SCOPED_TRACE(cut);
        // Lines whole before the cut; and those that lack no more than
        // their line end, which the next line added supplies.
        int complete = 0, whole = 0;
        for (qsizetype end = 0; const QByteArray &line : lines) {
            // `end` is the running offset just past each line. With a first line of 40 bytes, cut
            // 40 makes it complete and whole, cut 39 makes it whole but not complete, and cut 38
            // makes it neither.
            end += line.size();
            complete += end <= cut ? 1 : 0;
            whole += end - 1 <= cut ? 1 : 0;
        }
        // A line that lacks its line end is not counted yet, even if all its text is there, so the
        // number to expect is `complete` and not `whole`.
        EXPECT_EQ(ParseResumeRecord(text.left(cut)).size(), complete);

        // The record file as a crash left it, and a line added after.
        ASSERT_TRUE(WriteAll(folder + kResumeRecordFile, text.left(cut)));
        {
            // The block ends the record's life before the file is read back below.
            ResumeRecord record(folder);
            EXPECT_EQ(record.Count(), complete);
            // Add is given just an address and a name. The size of 5 expected below comes from
            // this file on disk, so it must be written first.
            ASSERT_TRUE(WriteAll(folder + QStringLiteral("new.jpg"), "12345"));
            ASSERT_TRUE(record.Add(QStringLiteral("http://h/new"), QStringLiteral("new.jpg")));
        }
        const QList<RecordLine> after = ParseResumeRecord(ReadAll(folder + kResumeRecordFile));
        // The added line must not run together with the torn rest before it. For a 40-byte first
        // line cut at 39, the record opened with 0 lines, yet afterwards the file holds 2: the old
        // one, completed, and the new one.
        EXPECT_EQ(after.size(), whole + 1);
        EXPECT_EQ(LastOf(after, QStringLiteral("http://h/new")).size, 5);
    }

    // A damaged byte costs its line only; a later line of an address wins.
    QByteArray damaged = text;
    // The offset falls inside the second line, 12 bytes past the end of the first, so the lines on
    // both sides stay intact.
    damaged[lines[0].size() + 12] = 'X';
    const QByteArray again = ResumeRecordLine(QStringLiteral("http://h/1.jpg"), {QStringLiteral("海边.png"), 1300});
    const QList<RecordLine> read = ParseResumeRecord(damaged + again);
    EXPECT_EQ(read.size(), 3);
    EXPECT_TRUE(LastOf(read, QStringLiteral("http://h/2?a=\tb")).name.isEmpty());
    EXPECT_EQ(LastOf(read, QStringLiteral("http://h/1.jpg")).name, QStringLiteral("海边.png"));

    // One address under two names keeps both; a name recorded again takes
    // its new size.
    ASSERT_TRUE(WriteAll(folder + kResumeRecordFile,
                         lines[0] + again
                             + ResumeRecordLine(QStringLiteral("http://h/1.jpg"), {QStringLiteral("海边.jpg"), 5})));
    // The file holds the jpg with size 1200, the png with 1300, then the jpg again with 5. Find
    // merges by name: the jpg stays first and takes size 5. Neither picture exists in this folder,
    // so the answer rests on the record alone.
    const QList<SavedPicture> both = ResumeRecord(folder).Find(QStringLiteral("http://h/1.jpg"));
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both[0].name, QStringLiteral("海边.jpg"));
    EXPECT_EQ(both[0].size, 5);
    EXPECT_EQ(both[1].name, QStringLiteral("海边.png"));
}

// Builds one row for each way that listing, record and disk can agree or differ, splits the job,
// and compares the kept and fetched rows with the table.
TEST_F(KeepTest, RowsTheRecordHoldsAreKeptWhileTheirFilesExist)
{
    struct Row {
        const char *name;     // the row's file name
        const char *recorded; // the name the record holds, or nullptr
        const char *onDisk;   // the file there, or nullptr
        bool kept;
    } rows[] = {
        {"same.jpg", "same.jpg", "same.jpg", true},
        {"changed.jpg", "changed.jpg", "changed.jpg", true}, // another size now: kept as it is
        {"gone.jpg", "gone.jpg", nullptr, false},
        {"fixed.jpg", "fixed.png", "fixed.png", true},    // renamed by the format fix
        {"renamed.jpg", "other.jpg", "other.jpg", false}, // the naming rules changed
        {"new.jpg", nullptr, "new.jpg", false},           // a file the record does not know
    };
    // One address listed twice, under two names, both saved before.
    const QString twice = QStringLiteral("http://h/twice");
    {
        ResumeRecord record(album);
        for (const Row &row : rows) {
            AddRow(QStringLiteral("http://h/") + QLatin1String(row.name), QString::fromUtf8(row.name));
            // The file is written before the row is recorded, as in a real download. For gone.jpg
            // there is no file at all, and Add must still accept the line.
            if (row.onDisk) {
                ASSERT_TRUE(WriteAll(album + QString::fromUtf8(row.onDisk), "picture"));
            }
            if (row.recorded) {
                ASSERT_TRUE(
                    record.Add(QStringLiteral("http://h/") + QLatin1String(row.name), QString::fromUtf8(row.recorded)));
            }
        }
    }
    // Written after the record is closed, so the record holds the 7 bytes of "picture" while the
    // file now has 21. A different size alone must not cause a fetch that would overwrite the
    // edit.
    ASSERT_TRUE(WriteAll(album + QStringLiteral("changed.jpg"), "the person's own edit"));
    {
        // Opening the record a second time must add to the lines from the first block, not replace
        // them; the split below needs both sets.
        ResumeRecord record(album);
        for (const QString &name : {QStringLiteral("x.jpg"), QStringLiteral("x (1).jpg")}) {
            AddRow(twice, name);
            ASSERT_TRUE(WriteAll(album + name, "picture"));
            ASSERT_TRUE(record.Add(twice, name));
        }
    }

    const ResumeRecord record(album);
    // SplitSavedRows changes the job it is given: a kept row takes the name its file has now, as
    // when fixed.jpg becomes fixed.png. The copy leaves `job` as listed for the second split
    // below.
    DownloadJob listed = job;
    const RowsToFetch split = SplitSavedRows(listed, record, false);
    QList<qsizetype> fetched;
    for (qsizetype i = 0; i < qsizetype(std::size(rows)); ++i) {
        SCOPED_TRACE(rows[i].name);
        if (!rows[i].kept)
            fetched.append(i);
        if (rows[i].kept) {
            EXPECT_EQ(listed.paths[i], QString::fromUtf8(rows[i].recorded)); // the file as it is now
        }
    }
    // rowOf leads from a row of the smaller job back to its row in the listing. Here it is 2, 4,
    // 5, for gone.jpg, renamed.jpg and new.jpg.
    EXPECT_EQ(split.rowOf, fetched);
    // Rows 0, 1 and 3 of the table, and both rows of the address listed twice, each matched to its
    // own name.
    EXPECT_EQ(split.kept, 5);
    ASSERT_EQ(split.job.size(), fetched.size());
    EXPECT_EQ(split.job.urls.first(), QStringLiteral("http://h/gone.jpg"));
    EXPECT_EQ(split.job.saveFolder, album);

    // Told to fetch everything, nothing is kept.
    DownloadJob again = job;
    EXPECT_EQ(SplitSavedRows(again, record, true).job.size(), job.size());
}

// Puts names that lead out of the album into both the record and the earlier information file,
// next to one proper name, and checks that each reader of those names accepts the proper one
// alone.
TEST_F(KeepTest, ARecordOrInformationFileNamingFilesOutsideTheAlbumCountsNoneOfThem)
{
    // Files that exist, outside the album folder and inside it.
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/owner/other")));
    for (const QString &file : {dir.path() + QStringLiteral("/outside.jpg"),
                                dir.path() + QStringLiteral("/owner/other/x.jpg"), album + QStringLiteral("own.jpg")})
        ASSERT_TRUE(WriteAll(file, "picture"));
    // The names leave the album in different ways: by climbing, by climbing after a folder that
    // does not exist, by an absolute path, and through a link. The last has no ".." in it, so its
    // text alone looks harmless.
    const QString outsideNames[] = {
        QStringLiteral("../../outside.jpg"),     QStringLiteral("../other/x.jpg"),
        QStringLiteral("sub/../../other/x.jpg"), dir.path() + QStringLiteral("/outside.jpg"),
        QStringLiteral("/etc/hostname"),
        QStringLiteral("linked/x.jpg"), // through a link to the other album
    };
    ASSERT_TRUE(QFile::link(dir.path() + QStringLiteral("/owner/other"), album + QStringLiteral("linked")));
    // A record as someone may have left it: garbage around the lines.
    QByteArray text = QByteArray(300, '\0') + "\n" + QByteArray(1 << 20, 'x') + "\n\xff\xfe\n";
    QJsonArray earlier;
    for (int i = 0; const QString &name : outsideNames) {
        const QString url = QStringLiteral("http://h/out%1").arg(i++);
        text += ResumeRecordLine(url, {name, 7});
        earlier.append(QJsonObject{{"file", name}, {"address", url}});
    }
    text += ResumeRecordLine(QStringLiteral("http://h/own"), {QStringLiteral("own.jpg"), 7});
    earlier.append(QJsonObject{{"file", "own.jpg"}, {"address", "http://h/own"}});
    ASSERT_TRUE(WriteAll(album + kResumeRecordFile, text));

    const ResumeRecord record(album);
    // All seven lines are read, the six outside names included. Names are judged when they are
    // used, not when the record is parsed, so Count must not be taken for a number of saved files.
    EXPECT_EQ(record.Count(), qsizetype(std::size(outsideNames)) + 1);
    // Only the album's own file is there from before.
    EXPECT_EQ(SavedBeyondListing(job, record), 1);
    for (const QString &name : outsideNames)
        EXPECT_FALSE(IsSavedFile(job, name)) << name.toStdString();
    // With no rows in the job, the outside names could enter the new file through the earlier list
    // or the record, and both are closed to them.
    const QJsonArray pictures =
        QJsonDocument::fromJson(
            AlbumInfoJson({}, job, record, QJsonDocument(QJsonObject{{"pictures", earlier}}).toJson()))
            .object()
            .value("pictures")
            .toArray();
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures[0].toObject().value("file"), "own.jpg");
}

TEST_F(KeepTest, ALinkedAlbumFolderKeepsNoneOfWhatItsRecordNames)
{
    // The album folder itself swapped for a link to a folder with a record
    // and the file it names: nothing there is the album's.
    const QString outside = dir.path() + QStringLiteral("/outside/");
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(WriteAll(outside + QStringLiteral("1.jpg"), "picture"));
    ASSERT_TRUE(WriteAll(outside + kResumeRecordFile,
                         ResumeRecordLine(QStringLiteral("http://h/1"), {QStringLiteral("1.jpg"), 7})));
    // The folder must be gone before a link can take its name.
    ASSERT_TRUE(QDir(album).removeRecursively());
    // The closing slash is chopped off because a link cannot be made at a name that ends in one.
    ASSERT_TRUE(QFile::link(outside, album.chopped(1)));
    AddRow(QStringLiteral("http://h/1"), QStringLiteral("1.jpg"));
    // The held root has to come first: the reset below drops it from the job for good, so the
    // second round works from the path alone.
    for (const bool heldRoot : {true, false}) {
        SCOPED_TRACE(heldRoot ? "root held open" : "by path");
        if (!heldRoot)
            job.rootFolder.reset();
        const ResumeRecord record(album);
        EXPECT_FALSE(IsSavedFile(job, QStringLiteral("1.jpg")));
        // The record's line, the row and the file all agree by name, so nothing but the link
        // itself can be the ground for fetching the row again.
        const RowsToFetch rows = SplitSavedRows(job, record, false);
        EXPECT_EQ(rows.kept, 0);
        EXPECT_EQ(rows.job.size(), 1);
    }
}

// Puts a pipe, a folder and a link in turn at each name the keeping steps use, runs those steps,
// and checks that they neither wait, nor follow the link, nor take in its content.
TEST_F(KeepTest, WhatStandsAtTheRecordsOrTheAlbumFilesNameIsNeverOpenedUnlessAFile)
{
    const QString outside = dir.path() + QStringLiteral("/outside.txt");
    ASSERT_TRUE(WriteAll(outside, ResumeRecordLine(QStringLiteral("http://h/1"), {QStringLiteral("1.jpg"), 7})));
    ASSERT_TRUE(WriteAll(album + QStringLiteral("1.jpg"), "picture"));
    AddRow(QStringLiteral("http://h/1"), QStringLiteral("1.jpg"));
    // The order matters: names[0], the record, and names[1], the information file, are picked out
    // by position in the checks below.
    const QString names[] = {album + kResumeRecordFile, album + QStringLiteral("旅行.json"), album + kLastFirstUrlFile,
                             album + QStringLiteral("2.jpg")};
    enum Kind { Pipe, Folder, Link };
    // A write into a pipe the check let go of fails instead of ending the test.
    const auto pipeSignal = std::signal(SIGPIPE, SIG_IGN);
    for (const Kind kind : {Pipe, Folder, Link}) {
        for (const QString &name : names) {
            SCOPED_TRACE(testing::Message() << kind << " " << name.toStdString());
            switch (kind) {
            case Pipe: ASSERT_EQ(mkfifo(QFile::encodeName(name).constData(), 0600), 0); break;
            case Folder: ASSERT_TRUE(QDir().mkdir(name)); break;
            case Link: ASSERT_TRUE(QFile::link(outside, name)); break;
            }
            // Opening a pipe would wait for a writer: the check gives it one
            // when the step is not done in time, so that it fails instead.
            auto step = std::async(std::launch::async, [&] {
                // All the steps run in each round, though just one name is blocked, so a trouble
                // at one name also shows if it holds up the others.
                ResumeRecord record(album);
                const bool added = record.Add(QStringLiteral("http://h/1"), QStringLiteral("1.jpg"));
                // The album's name in these facts gives the information file its name, 旅行.json,
                // which must match names[1].
                const AlbumFacts facts{QStringLiteral("qq"), {}, {}, QStringLiteral("旅行"), {}, 1};
                WriteAlbumInfo(facts, job, record);
                ReadLastFirstUrl(album);
                // Nothing is written in any round: 2.jpg is either missing or is the pipe, the
                // folder or the link to a text file.
                EXPECT_FALSE(WritePictureInfo(album + QStringLiteral("2.jpg"), {QStringLiteral("t"), {}, 0}).written);
                return std::pair(record.Count(), added);
            });
            if (step.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
                ADD_FAILURE() << "the step waits on what stands at the name";
                // Opening the pipe for reading and writing at once lets go a step that waits for
                // the other end. It is repeated because the step may open the name more than once,
                // and without it step.get() below would hang.
                while (step.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
                    close(open(QFile::encodeName(name).constData(), O_RDWR | O_NONBLOCK));
            }
            const auto [count, added] = step.get();
            if (name == names[0]) {
                EXPECT_EQ(count, 0); // the outside file's line is not taken
                EXPECT_FALSE(added);
            }
            // Had a write gone through the link, the outside file would have changed; its one line
            // must still be there as written.
            EXPECT_EQ(ReadAll(outside), ResumeRecordLine(QStringLiteral("http://h/1"), {QStringLiteral("1.jpg"), 7}));
            if (name == names[1] && kind != Folder) { // replaced like the other side files, never followed
                EXPECT_TRUE(QFileInfo(name).isFile() && !QFileInfo(name).isSymLink());
            }
            // All four names are cleared, not just the one of this round, since the steps may have
            // made the others. The link test comes first because isDir() follows links; removing a
            // link leaves its target alone.
            for (const QString &made : names) {
                if (!QFileInfo(made).isSymLink() && QFileInfo(made).isDir())
                    ASSERT_TRUE(QDir(made).removeRecursively());
                else
                    QFile::remove(made);
            }
        }
    }
    std::signal(SIGPIPE, pipeSignal);
}

// Carries the cut record through to the split: however much of the record is lost, the lines
// before the cut still save their rows from being fetched.
TEST_F(KeepTest, ARecordCutAnywhereResumesWithTheLinesItKept)
{
    for (int i = 1; i <= 3; ++i) {
        AddRow(QStringLiteral("http://h/%1").arg(i), QStringLiteral("%1.jpg").arg(i));
        ASSERT_TRUE(WriteAll(album + job.paths.last(), "picture"));
    }
    QList<qsizetype> ends; // where each line of the record ends
    {
        ResumeRecord record(album);
        for (qsizetype row = 0; row < job.size(); ++row) {
            ASSERT_TRUE(record.Add(job.urls[row], job.paths[row]));
            // The size is taken while the record is still open, so this also needs Add to have
            // written its line to the file by the time it returns.
            ends.append(QFileInfo(album + kResumeRecordFile).size());
        }
    }
    const QByteArray text = ReadAll(album + kResumeRecordFile);
    for (qsizetype cut = 0; cut <= text.size(); ++cut) {
        SCOPED_TRACE(cut);
        ASSERT_TRUE(WriteAll(album + kResumeRecordFile, text.left(cut)));
        // A line counts when its end lies at or before the cut. With the cut exactly at ends[0],
        // one row is kept and rowOf is 1, 2, even though all three pictures are still on disk.
        const qsizetype whole = std::count_if(ends.begin(), ends.end(), [cut](qsizetype end) { return end <= cut; });
        DownloadJob listed = job;
        const RowsToFetch rows = SplitSavedRows(listed, ResumeRecord(album), false);
        EXPECT_EQ(rows.kept, whole);
        // The rows after the cut are fetched again, in order.
        ASSERT_EQ(rows.rowOf.size(), job.size() - whole);
        for (qsizetype i = 0; i < rows.rowOf.size(); ++i)
            EXPECT_EQ(rows.rowOf[i], whole + i);
    }
}

// Runs the fetch that KeepingFetch wraps around a pretend download, and checks that the saved
// picture gets its own time and a line in the record, while the failed one leaves no line.
TEST_F(KeepTest, AFetchedPictureIsFinishedThenRecorded)
{
    const qint64 taken = 1556697600; // 2019-05-01 08:00 UTC
    AddRow(QStringLiteral("http://h/1"), QStringLiteral("1.jpg"), {false, taken, QStringLiteral("海边"), QString()});
    AddRow(QStringLiteral("http://h/2"), QStringLiteral("2.jpg"));
    const auto record = std::make_shared<ResumeRecord>(album);
    DownloadJob listed = job;
    // The record is still empty, so both rows go on to the fetch.
    const RowsToFetch rows = SplitSavedRows(listed, *record, false);
    FinishSteps steps;
    steps.shotTime = true;
    // A fetch that saves the first and loses the second.
    const RowFetch fetch = KeepingFetch(rows, record, steps, [](const URLRequest &request) -> FetchResult {
        if (!request.url.endsWith(u'1'))
            return FetchOutcome::Failed;
        WriteAll(request.savePath, "a picture");
        return FetchOutcome::Saved;
    });
    for (qsizetype row = 0; row < rows.job.size(); ++row) {
        URLRequest request;
        request.url = rows.job.urls[row];
        // Address and path both come from the split job, whose row numbers are the ones counted
        // here, not those of the listing.
        request.savePath = RowFilePath(rows.job, row);
        fetch(request);
    }
    const QList<RecordLine> saved = ParseResumeRecord(ReadAll(album + kResumeRecordFile));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].url, QStringLiteral("http://h/1"));
    EXPECT_EQ(saved[0].picture.name, QStringLiteral("1.jpg"));
    // The 9 bytes of "a picture", as the pretend download wrote them.
    EXPECT_EQ(saved[0].picture.size, 9);
    // ApplyShotTimes is not called in this test; the time was set during the fetch because
    // steps.shotTime is on.
    EXPECT_EQ(QFileInfo(album + QStringLiteral("1.jpg")).lastModified().toSecsSinceEpoch(), taken);
}

TEST_F(KeepTest, SiteTimesReadTheSameInAnyZoneAndBecomeFileTimes)
{
    // This machine's zone must play no part: one far from China's, with
    // summer time.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "America/New_York");
    // The C library takes up a changed TZ through this call, so it follows each change of the
    // variable.
    tzset();
    // Text without a zone is read as China's time, 8 hours ahead of UTC: 16:00 there is 08:00 UTC,
    // or 1556697600. A date alone means midnight, 16 hours (57600 seconds) earlier, or 1556640000.
    // Bare numbers count with 10 digits as seconds or 13 as milliseconds, and 0 stands for no
    // usable time.
    struct Case {
        const char *text;
        qint64 secs;
    } cases[] = {
        {"1556697600", 1556697600},          // seconds
        {"1556697600123", 1556697600},       // milliseconds
        {"2019-05-01 16:00:00", 1556697600}, // China's time
        {"2019/05/01 16:00", 1556697600},
        {"2019-5-1 16:00:00", 1556697600},
        {"2019-03-10 02:30:00", 1552156200}, // an hour New York's clocks skip
        {"2019-05-01", 1556640000},
        {"", 0},
        {"昨天 16:00", 0},
        {"2019-13-01 10:00", 0},
        {"12", 0},          // no picture time
        {"15566976001", 0}, // neither seconds nor milliseconds
        {"155669760012", 0},
        {"15566976001234", 0},
        {"1556697600123456", 0}, // microseconds, not read as milliseconds
    };
    for (const Case &c : cases)
        EXPECT_EQ(SiteTimeSecs(QString::fromUtf8(c.text)), c.secs) << c.text;

    AddRow(QStringLiteral("http://h/1"), QStringLiteral("1.jpg"),
           {false, SiteTimeSecs(QStringLiteral("2019-05-01 16:00:00")), QString(), QString()});
    AddRow(QStringLiteral("http://h/2"), QStringLiteral("2.jpg"), {false, 1300000000, QString(), QString()});
    AddRow(QStringLiteral("http://h/3"), QStringLiteral("3.jpg")); // no time told
    AddRow(QStringLiteral("http://h/4"), QStringLiteral("4.jpg"), {false, 1300000000, QString(), QString()});
    ResumeRecord record(album);
    for (int i = 1; i <= 4; ++i) {
        ASSERT_TRUE(WriteAll(album + QStringLiteral("%1.jpg").arg(i), "x"));
        if (i != 4) // not saved: its file is not this download's
            record.Add(QStringLiteral("http://h/%1").arg(i), QStringLiteral("%1.jpg").arg(i));
    }
    // Taken after the file is written and before the times are applied, so that any touch of the
    // picture without a time would show.
    const QDateTime before = QFileInfo(album + QStringLiteral("3.jpg")).lastModified();
    ApplyShotTimes(job, record);
    EXPECT_EQ(QFileInfo(album + QStringLiteral("1.jpg")).lastModified().toSecsSinceEpoch(), 1556697600);
    EXPECT_EQ(QFileInfo(album + QStringLiteral("2.jpg")).lastModified().toSecsSinceEpoch(), 1300000000);
    EXPECT_EQ(QFileInfo(album + QStringLiteral("3.jpg")).lastModified(), before);
    // The fourth picture has a time and a file but no line in the record, and that line is what
    // gives ApplyShotTimes leave to touch a file.
    EXPECT_NE(QFileInfo(album + QStringLiteral("4.jpg")).lastModified().toSecsSinceEpoch(), 1300000000);

    // An unset variable and an empty one are different settings, so a null value is undone by
    // removing TZ rather than by setting it to nothing.
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
}

// Writes the information file twice: first for a job with a picture, a video and a failure, then
// for a later job that lists something else, to see what is carried over.
TEST_F(KeepTest, TheAlbumFileHoldsTheSavedPicturesAndVideosAndKeepsEarlierOnes)
{
    AddRow(QStringLiteral("http://h/1"), QStringLiteral("海边.jpg"),
           {false, 1556697600, QStringLiteral("海边"), QStringLiteral("夏天的海")});
    AddRow(QStringLiteral("http://h/2"), QStringLiteral("视频.mp4"), {true, 0, QStringLiteral("视频"), QString()});
    AddRow(QStringLiteral("http://h/3"), QStringLiteral("失败.jpg"), {false, 0, QStringLiteral("失败"), QString()});
    ResumeRecord record(album);
    // The third row gets neither a file nor a record line, which is how a failed picture looks to
    // WriteAlbumInfo.
    for (qsizetype row : {0, 1}) {
        ASSERT_TRUE(WriteAll(album + job.paths[row], "x"));
        record.Add(job.urls[row], job.paths[row]);
    }
    const AlbumFacts facts{QStringLiteral("qq"),   QStringLiteral("12345"), QStringLiteral("小明"),
                           QStringLiteral("旅行"), QStringLiteral("A1"),    3};
    ASSERT_TRUE(WriteAlbumInfo(facts, job, record));

    const QJsonObject root = QJsonDocument::fromJson(ReadAll(album + QStringLiteral("旅行.json"))).object();
    // Whole objects are compared, so an extra or missing key fails as well as a wrong value. The
    // count of 3 is the one given in the facts, not the 2 pictures saved.
    EXPECT_EQ(root.value("album").toObject(), QJsonObject({{"site", "qq"},
                                                           {"owner", "12345"},
                                                           {"ownerName", "小明"},
                                                           {"name", "旅行"},
                                                           {"address", "A1"},
                                                           {"count", 3}}));
    const QJsonArray pictures = root.value("pictures").toArray();
    ASSERT_EQ(pictures.size(), 2); // the failed picture is not among them
    EXPECT_EQ(pictures[0].toObject(), QJsonObject({{"file", "海边.jpg"},
                                                   {"address", "http://h/1"},
                                                   {"title", "海边"},
                                                   {"description", "夏天的海"},
                                                   {"time", "2019-05-01T08:00:00Z"},
                                                   {"kind", "picture"}}));
    EXPECT_EQ(pictures[1].toObject().value("kind"), "video");
    // A row with time 0 must have the key with a null value; a missing key would be undefined in
    // Qt's JSON, for which isNull() is false.
    EXPECT_TRUE(pictures[1].toObject().value("time").isNull());

    // A later download that lists only a new picture keeps the earlier
    // ones whose files are still there.
    ASSERT_TRUE(QFile::remove(album + QStringLiteral("视频.mp4")));
    DownloadJob later;
    later.reset(job.saveRoot);
    later.saveFolder = album;
    later.urls << QStringLiteral("http://h/9");
    later.paths << QStringLiteral("新.jpg");
    later.referers << QString();
    later.facts << RowFacts{};
    ASSERT_TRUE(WriteAll(album + QStringLiteral("新.jpg"), "x"));
    record.Add(QStringLiteral("http://h/9"), QStringLiteral("新.jpg"));
    ASSERT_TRUE(WriteAlbumInfo(facts, later, record));
    const QJsonArray kept =
        QJsonDocument::fromJson(ReadAll(album + QStringLiteral("旅行.json"))).object().value("pictures").toArray();
    ASSERT_EQ(kept.size(), 2);
    // The rows of the present job come first and the earlier pictures follow. 海边.jpg is not in
    // this job, so it is there through what was kept from before.
    EXPECT_EQ(kept[0].toObject().value("file"), "新.jpg");
    EXPECT_EQ(kept[1].toObject().value("file"), "海边.jpg");
}

namespace {

// Encodes in memory; the format must be named, as there is no file suffix to tell it by.
QByteArray Encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A 1x1 lossless WebP, byte by byte (no WebP writer is at hand here).
QByteArray TinyWebp()
{
    static const unsigned char kWebp[] = {'R',  'I',  'F',  'F',  0x1A, 0x00, 0x00, 0x00, 'W',  'E',  'B',  'P',
                                          'V',  'P',  '8',  'L',  0x0D, 0x00, 0x00, 0x00, 0x2F, 0x00, 0x00, 0x00,
                                          0x10, 0x07, 0x10, 0x11, 0x11, 0x88, 0x88, 0xFE, 0x07, 0x00};
    // The size is passed because the array has no closing zero and holds zero bytes inside, where
    // a plain string would end.
    return QByteArray(reinterpret_cast<const char *>(kWebp), sizeof kWebp);
}

} // namespace

TEST_F(KeepTest, PicturesCarryTheirTitleDescriptionAndTimeWithTheirImageUntouched)
{
    QImage image(16, 8, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 16, y * 32, 90));
    const PictureInfo info{QStringLiteral("海边"), QStringLiteral("夏天的海"), 1556697600};
    // EXIF text carries no zone here, so the time is written as China's: 08:00 UTC becomes 16:00.
    const QByteArray exifTime = ExifTimeText(info.takenSecs).toUtf8();
    EXPECT_EQ(exifTime, "2019:05:01 16:00:00");

    struct Case {
        const char *name;
        QByteArray bytes;
        bool exifReadable; // the EXIF block is stored as plain bytes
    } cases[] = {
        {"a.jpg", Encoded(image, "JPG"), true},
        {"a.png", Encoded(image, "PNG"), false},
        {"a.webp", TinyWebp(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = album + QString::fromUtf8(c.name);
        ASSERT_TRUE(WriteAll(path, c.bytes));
        const InfoWriteResult result = WritePictureInfo(path, info);
        ASSERT_TRUE(result.written) << result.reason.toStdString();
        const QByteArray now = ReadAll(path);
        // On failure the size is printed instead of the picture's bytes.
        EXPECT_TRUE(now.contains("<dc:title>")) << now.size();
        EXPECT_TRUE(now.contains(QStringLiteral("夏天的海").toUtf8()));
        if (c.exifReadable) {
            EXPECT_TRUE(now.contains(exifTime));
        }
        if (QString::fromUtf8(c.name).endsWith(QStringLiteral(".webp")))
            continue;
        // The picture is compared with the decoded first bytes, not with `image`, because JPEG
        // loses detail when it is encoded; what must not change is the result of decoding.
        const QImage back = QImage::fromData(now);
        const QImage before = QImage::fromData(c.bytes);
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), before.convertToFormat(QImage::Format_RGB32));
    }

    // A time the file carries already is kept.
    const QString jpeg = album + QStringLiteral("a.jpg");
    // This file already carries the first title and time from the loop above. The title is
    // replaced, but the time of 1300000000 must not take the earlier one's place.
    ASSERT_TRUE(WritePictureInfo(jpeg, {QStringLiteral("再一次"), QString(), 1300000000}).written);
    const QByteArray twice = ReadAll(jpeg);
    EXPECT_TRUE(twice.contains(exifTime));
    EXPECT_FALSE(twice.contains(ExifTimeText(1300000000).toUtf8()));
    EXPECT_TRUE(twice.contains(QStringLiteral("再一次").toUtf8()));

    // A file the library refuses keeps its bytes and says why; a file of
    // another kind is left alone without a word.
    const QByteArray broken = QByteArray("\xFF\xD8\xFF\xE1\xFF\xFF", 6) + QByteArray(40, 'z');
    ASSERT_TRUE(WriteAll(album + QStringLiteral("broken.jpg"), broken));
    const InfoWriteResult refused = WritePictureInfo(album + QStringLiteral("broken.jpg"), info);
    EXPECT_FALSE(refused.written);
    // The reason is how a caller tells the two unwritten cases apart: text here for a picture that
    // was refused, empty below for a kind that is not handled.
    EXPECT_FALSE(refused.reason.isEmpty());
    EXPECT_EQ(ReadAll(album + QStringLiteral("broken.jpg")), broken);
    ASSERT_TRUE(WriteAll(album + QStringLiteral("a.gif"), "GIF89a......"));
    const InfoWriteResult gif = WritePictureInfo(album + QStringLiteral("a.gif"), info);
    EXPECT_FALSE(gif.written);
    EXPECT_TRUE(gif.reason.isEmpty());
}

TEST(KeepSettingsFile, SwitchesRoundTripPerSiteAndBrokenLinesCostThemselvesOnly)
{
    QTemporaryDir dir;
    // The braces clear all switches, so the comparison also shows a switch that turns up at a site
    // where none was set.
    KeepSwitches switches{};
    switches[0] = KEEP_SHOT_TIMES | KEEP_WRITE_INFO;
    switches[13] = KEEP_REDOWNLOAD | KEEP_EMBED_INFO;
    ASSERT_TRUE(SaveKeepSwitches(switches, dir.path()));
    EXPECT_EQ(LoadKeepSwitches(dir.path()), switches);

    // Replaces the file saved above, so the switches of sites 0 and 13 must be gone from the next
    // load. Of the six lines, just the first and last set anything: the others have no switch, a
    // site number that is not taken, an unknown switch and a switch turned off. The last line
    // counts even without a line end.
    ASSERT_TRUE(WriteAll(dir.path() + u'/' + kKeepSettingsFile,
                         "3.shotTimes=1\nbroken\n99.writeInfo=1\n4.nothing=1\n4.embedInfo=0\n5.writeInfo=1"));
    KeepSwitches read{};
    read[3] = KEEP_SHOT_TIMES;
    read[5] = KEEP_WRITE_INFO;
    EXPECT_EQ(LoadKeepSwitches(dir.path()), read);
}
