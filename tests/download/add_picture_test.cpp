#include "download/add_picture.h"
#include "download/post_process.h"
#include "web/text_misc.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kestrel;

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so compare against
// non-empty bytes when the file must exist.
QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the low byte first whatever the machine's own order, so "o" becomes 6F 00. No byte order
// mark is added; callers put FF FE in front where the file should have one.
QByteArray Utf16Le(const QString &text)
{
    QByteArray bytes;
    for (QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

// GoogleTest builds a new fixture for each test, so rules, album and the temporary folder never
// carry over from one test to the next.
class AddPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The trailing slash matters: the tests append names straight to root. Root also sits one
        // level below the temporary folder, so a test can see whether anything was created beside
        // it.
        root = dir.path() + "/root/";
        ASSERT_TRUE(QDir().mkpath(root));
        job.reset(root);
        album.name = "Trip";
        // Counted from zero: index 4 shows up as album number 5 in the expected names.
        album.listIndex = 4;
    }

    // Calls in a row act like one listing, because job, rules, album and lastFirstUrl are all
    // passed on from the previous call.
    AddPictureResult add(const QString &url, const QString &description = QString(),
                         DescriptionKind kind = DescriptionKind::Title)
    {
        return AddPictureToJob(job, rules, album, lastFirstUrl, url, description, "Referer: x", kind);
    }

    QTemporaryDir dir;
    QString root;
    DownloadJob job;
    NamingRules rules{};
    AlbumContext album;
    // Lives outside the job, so job.reset() leaves it alone.
    QString lastFirstUrl;
};

struct NameCase {
    const char *label;
    NameSource source;
    const char16_t *prefix;
    const char16_t *suffix;
    const char16_t *replaceFrom;
    const char16_t *replaceTo;
    const char *url;
    const char16_t *description;
    int earlierRows; // rows already in the job, so the picture's serial is this + 1
    const char16_t *expected;
};

const NameCase kNameCases[] = {
    {"prefix, suffix, serial placeholder", NAME_FROM_DESCRIPTION, u"a_", u"_?2", u"", u"", "http://h/p", u"My.Photo", 2,
     u"a_My。Photo_3.jpg"},
    {"last part of the address", NAME_FROM_ADDRESS, u"", u"", u"", u"", "http://h/img/123.png", u"ignored", 0,
     u"123。png.jpg"},
    {"address without slash", NAME_FROM_ADDRESS, u"", u"", u"", u"", "nothing", u"ignored", 4, u"5.jpg"},
    {"address whose only slash comes first", NAME_FROM_ADDRESS, u"", u"", u"", u"", "/x.png", u"ignored", 0, u"1.jpg"},
    {"serial number", NAME_FROM_NUMBER, u"p", u"", u"", u"", "http://h/p", u"ignored", 6, u"p7.jpg"},
    {"every placeholder", NAME_FROM_NUMBER, u"?1-?3-?4-?5-?6-?7-?8-", u"", u"", u"", "u", u"", 0,
     u"Trip-5-11-12-2-9-Bob-1.jpg"},
    {"replacement list after the placeholders", NAME_FROM_DESCRIPTION, u"?1 ", u"", u"Trip|cat", u"T|dog", "u", u"cat",
     0, u"T dog.jpg"},
    {"characters a file name cannot hold", NAME_FROM_DESCRIPTION, u"", u"", u"", u"", "u", u"a/b\\c:d*e?f\"g<h>i|j", 0,
     u"abcdefghij.jpg"},
};

} // namespace

TEST_F(AddPicture, NamesFollowTheRules)
{
    album.extra1 = 11;
    album.extra2 = 12;
    album.chosenCount = 2;
    album.albumCount = 9;
    album.ownerName = "Bob";
    for (const NameCase &c : kNameCases) {
        SCOPED_TRACE(c.label);
        job.reset(root);
        // All three lists must grow together, since one index describes one row across them. The
        // filler names differ from every expected name, so they change only the serial.
        for (int i = 0; i < c.earlierRows; ++i) {
            job.urls << "earlier";
            job.paths << QString("earlier%1.jpg").arg(i);
            job.referers << "";
        }
        // The rules object is reused, so each field the table varies is set again, even to empty
        // text; otherwise a prefix from one case would leak into the next.
        rules.nameSource = c.source;
        SetFixedText(rules.namePrefix, QString::fromUtf16(c.prefix));
        SetFixedText(rules.nameSuffix, QString::fromUtf16(c.suffix));
        SetFixedText(rules.replaceFrom, QString::fromUtf16(c.replaceFrom));
        SetFixedText(rules.replaceTo, QString::fromUtf16(c.replaceTo));

        ASSERT_EQ(add(c.url, QString::fromUtf16(c.description)), AddPictureResult::Added);
        EXPECT_EQ(job.paths.last(), QString::fromUtf16(c.expected));
        EXPECT_EQ(job.urls.last(), c.url);
        EXPECT_EQ(job.referers.last(), "Referer: x");
    }
}

TEST_F(AddPicture, EmptyDescriptionBecomesTimeStamp)
{
    ASSERT_EQ(add("u", ""), AddPictureResult::Added);
    EXPECT_TRUE(QRegularExpression("^\\d{14}\\.jpg$").match(job.paths.last()).hasMatch())
        << job.paths.last().toStdString();
}

TEST_F(AddPicture, DuplicateNamesGetCounters)
{
    for (const char *description : {"x", "x", "x", "X", "x.png", "x.png"})
        add("u", description);
    // Names are compared without regard to case, so "X" collides with "x" and takes counter 3
    // while keeping its own capital. The counter goes before the extension.
    EXPECT_EQ(job.paths, QStringList({"x.jpg", "x (1).jpg", "x (2).jpg", "X (3).jpg", "x。png.jpg", "x。png (1).jpg"}));
}

TEST_F(AddPicture, VideosKeepTheExtensionOfTheirAddress)
{
    RowFacts video;
    video.video = true;
    const struct {
        const char *url, *description;
        bool isVideo;
        const char *expected;
    } cases[] = {
        {"https://v.qpic.cn/video/3.f20.mp4?vkey=abc", "浪花", true, "浪花.mp4"},
        {"https://wx1.sinaimg.cn/large/p002.jpg", "p002", false, "p002.jpg"},
        {"https://livephoto.us.sinaimg.cn/p002.MOV#t=1", "p002", true, "p002.mov"}, // beside its picture
        {"https://v.example/play?id=7", "无后缀", true, "无后缀.mp4"},
        {"https://v.example/cover.jpg", "封面", true, "封面.mp4"}, // never a picture's
        {"https://v.example/a.mp4", "浪花", true, "浪花 (1).mp4"},
        {"https://v.example/a.mp4", "浪花.mp4", true, "浪花 (2).mp4"},
        {"https://v.example/clip.webm", "clip.jpg", true, "clip.webm"},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(AddPictureToJob(job, rules, album, lastFirstUrl, QString::fromUtf8(c.url),
                                  QString::fromUtf8(c.description), QString(), DescriptionKind::Title,
                                  c.isVideo ? video : RowFacts{}),
                  AddPictureResult::Added)
            << c.url;
        EXPECT_EQ(job.paths.last(), QString::fromUtf8(c.expected)) << c.url;
        EXPECT_EQ(job.facts.last().video, c.isVideo) << c.url;
    }
    // Named by their address: the address's own extension, once.
    rules.nameSource = NAME_FROM_ADDRESS;
    for (const auto &[url, expected] : {std::pair{"https://v.example/v/reel.webm", "reel.webm"},
                                        std::pair{"https://v.example/v/still.jpg", "still.mp4"}}) {
        AddPictureToJob(job, rules, album, lastFirstUrl, QString::fromUtf8(url), QString(), QString(),
                        DescriptionKind::Title, video);
        EXPECT_EQ(job.paths.last(), QString::fromUtf8(expected)) << url;
    }
}

// Names taken some other way are still seen, counters included: a name that
// came in as "x (2)" pushes the counter of "x" past it.
TEST_F(AddPicture, CountersSkipNamesTakenOtherwise)
{
    for (const char *description : {"x (2)", "x", "x", "x", "X (1)", "x"})
        add("u", description);
    // "x (2)" is taken first, so the later plain "x" rows get no counter, then 1, then 3. "X (1)"
    // collides with "x (1)" and gets a counter of its own, and the last "x" moves on to 4.
    EXPECT_EQ(job.paths, QStringList({"x (2).jpg", "x.jpg", "x (1).jpg", "x (3).jpg", "X (1) (1).jpg", "x (4).jpg"}));
    EXPECT_EQ(FindPath(job, "X (3).JPG"), 3);
    EXPECT_EQ(FindPath(job, "x (5).jpg"), -1);
    // Rows appended by hand are found too.
    job.urls << "v";
    job.paths << "hand.jpg";
    job.referers << "";
    // Six rows were added above, so the one appended by hand has index 6. A lookup that knew only
    // names added through add() would miss it.
    EXPECT_EQ(FindPath(job, "HAND.jpg"), 6);
    add("u", "hand");
    EXPECT_EQ(job.paths.last(), "hand (1).jpg");
}

// Files the listing writes into the album folder replace a link at their
// name; the file it points to stays as it was.
TEST_F(AddPicture, SideFilesReplaceLinksAtTheirNames)
{
    rules.switches = SWITCH_TITLE_FILE;
    const QString outside = dir.path() + "/outside.txt";
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    ASSERT_TRUE(QDir().mkpath(root + "Trip"));
    ASSERT_TRUE(QFile::link(outside, root + "Trip/Trip.txt"));
    ASSERT_TRUE(QFile::link(outside, root + "Trip/pic.zel"));
    add("u1", "one");
    add("u2", "two");
    ASSERT_TRUE(WriteLastFirstUrl("u1", job.saveFolder));
    // Writing through either link would have overwritten this text.
    EXPECT_EQ(ReadBytes(outside), QByteArray("keep"));
    EXPECT_EQ(ReadBytes(root + "Trip/Trip.txt"), QByteArray("\xFF\xFE", 2) + Utf16Le("one\r\ntwo\r\n"));
    EXPECT_EQ(ReadLastFirstUrl(job.saveFolder), "u1");
}

TEST_F(AddPicture, APipeAtTheTitleFilesNameNeverHoldsTheAlbumUp)
{
    rules.switches = SWITCH_TITLE_FILE;
    for (const bool heldFolder : {true, false}) {
        SCOPED_TRACE(heldFolder ? "through the held folder" : "by path");
        job.reset(root);
        if (!heldFolder)
            job.rootFolder.reset();
        ASSERT_EQ(add("u1", "one"), AddPictureResult::Added);
        const QString title = job.saveFolder + "Trip.txt";
        ASSERT_TRUE(QFile::remove(title));
        ASSERT_EQ(mkfifo(QFile::encodeName(title).constData(), 0600), 0);
        auto second = std::async(std::launch::async, [this] { return add("u2", "two"); });
        if (second.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "the title line waits for a reader of the pipe";
            while (second.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
                close(open(QFile::encodeName(title).constData(), O_RDWR | O_NONBLOCK));
        }
        EXPECT_EQ(second.get(), AddPictureResult::Added);
        ASSERT_TRUE(QFile::remove(title));
    }
}

TEST_F(AddPicture, SideFilesByPathAreNeverWrittenThroughALinkedAlbumFolder)
{
    const QString outside = dir.path() + "/outside/";
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QFile::link(outside, root + "Trip"));
    for (const bool heldRoot : {true, false}) {
        SCOPED_TRACE(heldRoot ? "root held open" : "by path");
        job.reset(root);
        if (!heldRoot)
            job.rootFolder.reset();
        job.saveFolder = root + "Trip/";
        job.urls << "u1";
        job.paths << "1.jpg";
        EXPECT_FALSE(WriteLastFirstUrl("u1", job));
        EXPECT_FALSE(ExportThunderList(job, AlbumFilePath(job, "Trip", ".lst")));
        EXPECT_EQ(QDir(outside).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }
}

TEST_F(AddPicture, ALinkedAlbumFoldersMemoryEndsNoListing)
{
    rules.switches = SWITCH_SKIP_OLD;
    const QString outside = dir.path() + "/outside/";
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(WriteLastFirstUrl("u1", outside));
    ASSERT_TRUE(QFile::link(outside, root + "Trip"));
    for (const bool heldRoot : {true, false}) {
        SCOPED_TRACE(heldRoot ? "root held open" : "by path");
        job.reset(root);
        if (!heldRoot)
            job.rootFolder.reset();
        EXPECT_EQ(add("u1"), AddPictureResult::Added);
        EXPECT_EQ(lastFirstUrl, QString());
    }
}

// A path is used as given only if it is marked as a target and still lies inside the root once
// ".." is resolved. A target with no extension gets ".jpg".
TEST_F(AddPicture, OnlyAMarkedPathInsideTheSaveRootIsATarget)
{
    const DescriptionKind path = DescriptionKind::TargetPath, title = DescriptionKind::Title;
    const struct {
        QString description;
        DescriptionKind kind;
        QString expected;
    } cases[] = {
        {root + "kept/pic.PNG", path, root + "kept/pic.PNG"},
        {root + "kept/pic", path, root + "kept/pic.jpg"},
        {root + "kept/../pic.gif", path, root + "pic.gif"},
        // Not inside the root: named like any description.
        {root + "../escape.png", path, "Trip/"},
        {"/etc/passwd", path, "Trip/"},
        {dir.path() + "/rootlike/x.png", path, "Trip/"},
        // A title from a page is a name, wherever it points.
        {root + "other album/old.jpg", title, "Trip/"},
        {root + "pic.zel", title, "Trip/"},
        {"../../pic.zel", title, "Trip/"},
        {"C:\\Windows\\x.jpg", title, "Trip/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.description.toStdString());
        job.reset(root);
        ASSERT_EQ(add("u", c.description, c.kind), AddPictureResult::Added);
        const QString file = RowFilePath(job, 0);
        // An expected value ending in a slash names only the folder: the row must then hold a
        // plain file name, whose exact spelling this test leaves open.
        if (c.expected.endsWith('/')) {
            EXPECT_FALSE(QDir::isAbsolutePath(job.paths[0]));
            EXPECT_FALSE(job.paths[0].contains('/'));
            EXPECT_EQ(file, root + c.expected + job.paths[0]);
        } else {
            EXPECT_EQ(job.paths[0], c.expected);
        }
    }
}

TEST_F(AddPicture, LongNamesFitTheFileSystem)
{
    // Limits apply to encoded bytes, not characters: 0x6C34 takes three bytes in UTF-8.
    const auto bytes = [](const QString &name) { return QFile::encodeName(name).size(); };
    const QString cjk86 = QString(86, QChar(0x6C34)); // 258 bytes
    // The expected lengths follow from 255 bytes per name. 251 letters plus ".jpg" make exactly
    // 255. 83 three-byte characters plus 4 make 253, while 84 would make 256. With " (1).jpg", 8
    // bytes, 82 fit at 254. Twelve equal titles end at counter 11, leaving 246 letters. 62
    // four-byte characters plus 4 make 252.
    const struct {
        QString title;
        QString albumName;
        int pictures; // the same title this many times
        QString lastName;
    } cases[] = {
        {QString(300, 'a'), "Trip", 1, QString(251, 'a') + ".jpg"},
        {QString(251, 'a'), "Trip", 1, QString(251, 'a') + ".jpg"},
        {cjk86, "Trip", 1, QString(83, QChar(0x6C34)) + ".jpg"},
        // The duplicate suffix is kept; the stem gives way.
        {cjk86, "Trip", 2, QString(82, QChar(0x6C34)) + " (1).jpg"},
        {QString(300, 'b'), "Trip", 12, QString(246, 'b') + " (11).jpg"},
        // A character outside the BMP is never split.
        {QStringLiteral("\U0001F600").repeated(100), "Trip", 1, QStringLiteral("\U0001F600").repeated(62) + ".jpg"},
        {"x", cjk86, 1, "x.jpg"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title.left(3).toStdString());
        job.reset(root);
        album.name = c.albumName;
        for (int i = 0; i < c.pictures; ++i)
            ASSERT_EQ(add("u", c.title), AddPictureResult::Added);
        EXPECT_EQ(job.paths.last(), c.lastName);
        EXPECT_LE(bytes(job.paths.last()), kMaxNameBytes);
        const QString folder = QDir(job.saveFolder).dirName();
        EXPECT_LE(bytes(folder), kMaxNameBytes);
        EXPECT_TRUE(QFileInfo(job.saveFolder).isDir());
        // The file can be written.
        QFile file(RowFilePath(job, job.size() - 1));
        // Opening the file is the real proof: it needs both a name the file system accepts and a
        // folder that already exists.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << file.errorString().toStdString();
        // So can the album's side files.
        QFile side(AlbumFilePath(job, album.name, ".txt"));
        EXPECT_TRUE(side.open(QIODevice::WriteOnly));
    }
}

TEST_F(AddPicture, HostileNamesStayInsideSaveRoot)
{
    // Separators and ".." arrive by two routes, through the album and owner names that
    // placeholders insert and through the rule texts themselves, so cleaning must cover the
    // expanded result.
    album.name = QString("../..") + QChar(0) + "/x";
    album.ownerName = "../../../tmp/owned";
    SetFixedText(rules.folderPrefix, u"../?1/");
    SetFixedText(rules.namePrefix, u"?8/?1/");
    rules.nameSource = NAME_FROM_NUMBER;

    ASSERT_EQ(add("u"), AddPictureResult::Added);
    EXPECT_TRUE(job.saveFolder.startsWith(root));
    // One slash more than root means exactly one folder level, however many separators the names
    // contained.
    EXPECT_EQ(job.saveFolder.count('/'), root.count('/') + 1);
    EXPECT_TRUE(QFileInfo(job.saveFolder).isDir());
    EXPECT_TRUE(IsInsideFolder(RowFilePath(job, 0), root));
    EXPECT_FALSE(job.paths[0].contains('/'));
    // Nothing was created next to the root.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList("root"));
}

TEST_F(AddPicture, AlbumFolderFromRules)
{
    // Folder "?2" is the album number, unlike in picture names.
    SetFixedText(rules.folderPrefix, u"f_");
    SetFixedText(rules.folderSuffix, u"_?2");
    add("u", "a");
    // Album index 4 gives the 5.
    EXPECT_EQ(job.saveFolder, root + "f_Trip_5/");
    EXPECT_TRUE(QFileInfo(job.saveFolder).isDir());

    // Later pictures do not nest the folder again.
    add("u", "b");
    EXPECT_EQ(job.saveFolder, root + "f_Trip_5/");

    job.reset(root);
    // Clears the folder prefix and suffix set above.
    rules = NamingRules{};
    rules.folderSource = FOLDER_NONE;
    add("u", "a");
    EXPECT_EQ(job.saveFolder, root);
}

TEST_F(AddPicture, SkipOldEndsListingAtRememberedPicture)
{
    rules.switches = SWITCH_SKIP_OLD;
    ASSERT_TRUE(QDir().mkpath(root + "Trip"));
    // The memory must sit in the folder the rules will choose for album "Trip", or the listing
    // would not find it.
    ASSERT_TRUE(WriteLastFirstUrl("http://h/newest.jpg", root + "Trip/"));

    EXPECT_EQ(add("http://h/newest.jpg", "n"), AddPictureResult::ListingEnded);
    // The remembered picture itself adds no row.
    EXPECT_EQ(job.size(), 0);
    EXPECT_EQ(lastFirstUrl, "http://h/newest.jpg");

    // Newer pictures are added until the remembered one comes up.
    job.reset(root);
    EXPECT_EQ(add("http://h/newer.jpg", "a"), AddPictureResult::Added);
    EXPECT_EQ(add("http://h/newest.jpg", "b"), AddPictureResult::ListingEnded);
    EXPECT_EQ(job.urls, QStringList("http://h/newer.jpg"));

    // Without the switch the memory is read but not acted on.
    job.reset(root);
    rules.switches = 0;
    EXPECT_EQ(add("http://h/newest.jpg", "n"), AddPictureResult::Added);
}

TEST_F(AddPicture, LastFirstUrlFileIsRawUtf16)
{
    const QString url = QString::fromUtf16(u"http://h/图.jpg");
    ASSERT_TRUE(WriteLastFirstUrl(url, root));
    // Unlike the title file, this one has no byte order mark.
    EXPECT_EQ(ReadBytes(root + "pic.zel"), Utf16Le(url));
    EXPECT_EQ(ReadLastFirstUrl(root), url);
    ASSERT_TRUE(WriteLastFirstUrl("b", root));
    // The shorter second address must leave nothing of the first behind. The explicit length keeps
    // the zero byte in the expected data.
    EXPECT_EQ(ReadBytes(root + "pic.zel"), QByteArray("b\0", 2));
    EXPECT_EQ(ReadLastFirstUrl(root + "missing/"), QString());
}

TEST_F(AddPicture, TitleFileHoldsOneLinePerPicture)
{
    rules.switches = SWITCH_TITLE_FILE;
    album.name = "My.Trip";
    const QStringList titles = {"one", QString::fromUtf16(u"二"), ""};
    // A second download of the album replaces the file rather than adding to it.
    for (int run = 0; run < 2; ++run) {
        job.reset(root);
        for (const QString &title : titles)
            add("u", title);
    }
    // The mark appears once, at the start, and the empty title still takes a line, so line numbers
    // match picture rows.
    const QByteArray expected = QByteArray("\xFF\xFE", 2) + Utf16Le(QString::fromUtf16(u"one\r\n二\r\n\r\n"));
    EXPECT_EQ(ReadBytes(job.saveFolder + QString::fromUtf16(u"My。Trip.txt")), expected);
}
