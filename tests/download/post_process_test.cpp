/*
 * Checks the steps that run on a download job once its files are on disk: renaming by content,
 * stamping file times, exporting the address list and creating folders. Each test fills the
 * fixture's shared job with rows, puts files where those rows point, calls the function under
 * test, then compares both the job's paths and the disk. Several tests also set up targets that
 * must be refused, such as symbolic links, a linked album folder or a path outside the root, and
 * check that nothing there changed.
 */
#include "download/post_process.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrel;

namespace {

// The root sits one level below the temporary folder, so a test can place files beside it that are
// outside the job's root yet still removed at the end. Paths are joined by plain concatenation,
// which is why the root and save folder end in a slash.
class PostProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + "/root/";
        ASSERT_TRUE(QDir().mkpath(root + "album"));
        job.reset(root);
        job.saveFolder = root + "album/";
    }

    // Replaces the whole content of an existing file but creates no folders, so the parent must
    // exist. A failed assertion here leaves only this helper; the calling test runs on.
    void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Appends to the three lists together so that one index means the same row in each. The row
    // has to be in the job before its file is written, because the file's path is looked up by row
    // index. Facts are not filled in here.
    void addRow(const QString &path, const QByteArray *content)
    {
        job.urls << "http://h/" + path;
        job.paths << path;
        job.referers << "";
        if (content)
            write(RowFilePath(job, job.size() - 1), *content);
    }

    QTemporaryDir dir;
    QString root;
    DownloadJob job;
};

} // namespace

TEST_F(PostProcess, FixFormatsRenamesByContent)
{
    // Heads with zero bytes inside need an explicit length, or the QByteArray would end at the
    // first zero. Rows 5 and 8 agree in their first four bytes; the fifth decides, 0 giving tga
    // and 1 giving cur.
    const struct {
        const char *name;
        QByteArray head; // empty: no file
        const char *expected;
    } cases[] = {
        {"1.jpg", QByteArray("\x89PNG\r\n\x1A\n", 8), "1.png"},
        {"2.jpg", QByteArray("\xFF\xD8\xFF\xE0", 4), "2.jpg"},
        {"3.jpg", "GIF89a", "3.gif"},
        {"4.jpg", "BM", "4.bmp"},
        {"5.jpg", QByteArray("\0\0\x02\0\0\0\0", 7), "5.tga"},
        {"6.jpg", QByteArray("\0\0\x10\0\0", 5), "6.tga"},
        {"7.jpg", QByteArray("\0\0\x01\0\x01", 5), "7.ico"},
        {"8.jpg", QByteArray("\0\0\x02\0\x01", 5), "8.cur"},
        {"9.jpg", "II*\0", "9.tiff"},
        {"10.jpg", "MM", "10.tiff"},
        {"11.jpg", "<html>", "11.jpg"},     // unknown content keeps the name
        {"12.jpg", "\x89", "12.jpg"},       // too short to tell
        {"13.jpg", QByteArray(), "13.jpg"}, // never downloaded
    };
    for (const auto &c : cases)
        addRow(c.name, c.head.isEmpty() ? nullptr : &c.head);

    FixFormats(job);
    // Rows were added in table order, so one index serves both the job and the cases.
    for (qsizetype i = 0; i < job.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(job.paths[i], cases[i].expected);
        EXPECT_EQ(QFileInfo::exists(job.saveFolder + cases[i].expected), !cases[i].head.isEmpty());
    }
}

TEST_F(PostProcess, FixFormatsLeavesVideosAlone)
{
    const QByteArray tgaLike("\0\0\x02\0\0\0\0", 7); // opens like a TGA picture
    addRow("clip.mp4", &tgaLike);
    addRow("still.jpg", &tgaLike);
    // Both files hold the same bytes, so the video flag on row 0 is all that separates the name
    // that stays from the one that changes.
    job.facts.resize(2);
    job.facts[0].video = true;
    FixFormats(job);
    EXPECT_EQ(job.paths, QStringList({"clip.mp4", "still.tga"}));
}

TEST_F(PostProcess, FixFormatsKeepsAbsoluteRowsAndFailedRenames)
{
    const QByteArray png("\x89PNG", 4);
    // The row is added without content because its folder does not exist yet; the file is written
    // separately once the folder is made.
    addRow(root + "elsewhere.d/pic.jpg", nullptr);
    ASSERT_TRUE(QDir().mkpath(root + "elsewhere.d"));
    write(root + "elsewhere.d/pic.jpg", png);
    addRow(root + "no.ext/pic", nullptr); // the dot in the folder is not an extension
    ASSERT_TRUE(QDir().mkpath(root + "no.ext"));
    write(root + "no.ext/pic", png);
    addRow("taken.jpg", &png); // taken.png already exists: the rename fails
    write(job.saveFolder + "taken.png", "old");

    FixFormats(job);
    EXPECT_EQ(job.paths[0], root + "elsewhere.d/pic.png");
    EXPECT_EQ(job.paths[1], root + "no.ext/pic.png");
    EXPECT_TRUE(QFileInfo::exists(root + "no.ext/pic.png"));
    // The row must go on naming the file that is really on disk, so a failed rename leaves the
    // path as it was.
    EXPECT_EQ(job.paths[2], "taken.jpg");
    EXPECT_TRUE(QFileInfo::exists(job.saveFolder + "taken.jpg"));
}

TEST_F(PostProcess, FixOrderStampsMinutesApart)
{
    const QByteArray data("x");
    addRow("a.jpg", &data);
    addRow("missing.jpg", nullptr);
    addRow("c.jpg", &data);
    addRow(root + "abs.jpg", &data);

    // The base time is taken inside the call, so it can only be bracketed by readings before and
    // after.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    FixOrder(job);
    const qint64 after = QDateTime::currentSecsSinceEpoch();

    const QFileInfo first(job.saveFolder + "a.jpg");
    const qint64 t = first.lastModified().toSecsSinceEpoch();
    EXPECT_GE(t, before);
    EXPECT_LE(t, after);
    EXPECT_EQ(first.lastRead().toSecsSinceEpoch(), t);
    EXPECT_FALSE(QFileInfo::exists(job.saveFolder + "missing.jpg"));
    // The missing row still uses up its minute: row 2 is 2 x 60 = 120 seconds before row 0, and
    // row 3 is 180.
    EXPECT_EQ(QFileInfo(job.saveFolder + "c.jpg").lastModified().toSecsSinceEpoch(), t - 120);
    EXPECT_EQ(QFileInfo(root + "abs.jpg").lastModified().toSecsSinceEpoch(), t - 180);
}

TEST_F(PostProcess, PathFormsReachTheFileButNeverALinkAtItsName)
{
    QString picture = job.saveFolder + "real.jpg";
    write(picture, QByteArray("\x89PNG", 4));
    const QString link = job.saveFolder + "link.jpg";
    // The link dangles until the rename below creates real.png. From then on it leads to an
    // existing picture, so the later refusals come from the link itself and not from a missing
    // target.
    ASSERT_TRUE(QFile::link(job.saveFolder + "real.png", link));

    EXPECT_TRUE(FixExtension(picture));
    EXPECT_EQ(picture, job.saveFolder + "real.png");
    // The path is passed by reference and rewritten on success, so a copy is used to show that a
    // refusal leaves it untouched.
    QString linked = link;
    EXPECT_FALSE(FixExtension(linked));
    EXPECT_EQ(linked, link);
    EXPECT_TRUE(QFileInfo(link).isSymLink());

    EXPECT_TRUE(SetFileTimes(picture, 1300000000));
    EXPECT_EQ(QFileInfo(picture).lastModified().toSecsSinceEpoch(), 1300000000);
    EXPECT_FALSE(SetFileTimes(link, 1200000000)); // the file behind it keeps its time
    EXPECT_EQ(QFileInfo(picture).lastModified().toSecsSinceEpoch(), 1300000000);
    EXPECT_FALSE(SetFileTimes(picture, 0));
    EXPECT_FALSE(SetFileTimes(job.saveFolder + "missing.jpg", 1300000000));
    EXPECT_FALSE(SetFileTimes(root + "no/such/folder.jpg", 1300000000));
}

TEST_F(PostProcess, FixesNeverReachAFileThroughALinkedAlbumFolder)
{
    const QString outside = dir.path() + "/outside/";
    ASSERT_TRUE(QDir().mkpath(outside));
    write(outside + "1.jpg", QByteArray("\x89PNG", 4));
    // A known old time makes any stamp that slips through the link visible.
    const QDateTime old = QDateTime::fromSecsSinceEpoch(1200000000);
    {
        QFile file(outside + "1.jpg");
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(QFile::link(outside, root + "linked"));
    for (const bool heldRoot : {true, false}) {
        SCOPED_TRACE(heldRoot ? "root held open" : "by path");
        job.reset(root);
        // The second pass drops the held root folder, so the same refusals must also hold when
        // files are reached by path alone.
        if (!heldRoot)
            job.rootFolder.reset();
        job.saveFolder = root + "linked/";
        // The PNG head under a .jpg name gives the renaming step real work, so an unchanged name
        // means it was refused.
        addRow("1.jpg", nullptr);
        FixFormats(job);
        EXPECT_FALSE(SetRowFileTimes(job, 0, 1300000000));
        FixOrder(job);
        EXPECT_EQ(job.paths[0], "1.jpg");
        EXPECT_TRUE(QFileInfo::exists(outside + "1.jpg"));
        EXPECT_EQ(QFileInfo(outside + "1.jpg").lastModified(), old);
    }
}

TEST_F(PostProcess, ThunderListIsGbkWithCrLf)
{
    job.urls = {"http://h/1.jpg", QString::fromUtf16(u"http://h/图.jpg")};
    const QString list = job.saveFolder + "album.lst";
    write(list, "an older and longer list file");
    ASSERT_TRUE(ExportThunderList(job, list));
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The non-ASCII character takes two bytes in GBK, and the last line also ends in CR LF.
    EXPECT_EQ(f.readAll(), QByteArray("http://h/1.jpg\r\nhttp://h/\xCD\xBC.jpg\r\n"));

    // This target is in the root's parent folder, so it is refused and no file is left behind.
    EXPECT_FALSE(ExportThunderList(job, dir.path() + "/outside.lst"));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/outside.lst"));
    EXPECT_FALSE(ExportThunderList(job, root + "no/such/folder/x.lst"));
}

TEST_F(PostProcess, EnsureFolderPathCreatesChainOrNamesFirstFailure)
{
    // The path is an in-out argument: surrounding spaces are trimmed and a closing slash is added.
    QString path = "  " + root + "a/b/c  ";
    QString failed;
    EXPECT_TRUE(EnsureFolderPath(path, &failed));
    EXPECT_EQ(path, root + "a/b/c/");
    EXPECT_TRUE(QFileInfo(root + "a/b/c").isDir());

    // A level that is a regular file cannot become a folder (this holds even
    // for root, unlike a read-only folder).
    write(root + "file", "x");
    path = root + "file/sub/";
    EXPECT_FALSE(EnsureFolderPath(path, &failed));
    // The level reported is the one that blocked the chain, not the full path asked for, and it
    // carries no closing slash.
    EXPECT_EQ(failed, root + "file");
    EXPECT_FALSE(QFileInfo::exists(root + "file/sub"));
}
