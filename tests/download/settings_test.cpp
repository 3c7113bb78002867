/*
 * Checks the settings block against the bytes of soft.dat. The fixture gives a test its own
 * temporary folder and a zeroed block; a test prepares raw bytes or a block, calls LoadSettings,
 * and looks at the block, the file or both, because loading also repairs values and writes the
 * file back. Offsets are spelled out as numbers, so a changed field layout fails here. The
 * remaining tests need no fixture: one checks file modes, the others the fixed-width text and
 * history helpers in memory.
 */
#include "download/settings.h"
#include "web/program_folder.h"
#include "web/request_log.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/stat.h>

using namespace kestrel;

namespace {

class SettingsFile : public ::testing::Test {
protected:
    QString folder() const { return dir.path() + '/'; }
    QString path() const { return folder() + "soft.dat"; }

    QByteArray readFile() const
    {
        QFile f(path());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    void writeFile(const QByteArray &bytes) const
    {
        // WriteOnly truncates, so a shorter input leaves no tail of the file before it, and f
        // closes on return, before LoadSettings opens the path.
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    template <typename T>
    static T at(const QByteArray &bytes, qsizetype offset)
    {
        T value;
        // Copied rather than cast, because the offset need not be aligned for T. The caller makes
        // sure that offset plus the size of T stays within the bytes.
        std::memcpy(&value, bytes.constData() + offset, sizeof value);
        return value;
    }

    QTemporaryDir dir;
    SettingsBlock block{};
};

} // namespace

TEST_F(SettingsFile, FirstStartWritesDefaults)
{
    EXPECT_FALSE(LoadSettings(block, folder()));
    const QByteArray bytes = readFile();
    // 24 sites of 8 bytes, 24 naming records of 484 and two histories of 4000 make 192 + 11616 +
    // 8000 = 19808. ASSERT, because at() reads without a bounds check.
    ASSERT_EQ(bytes.size(), 19808);
    for (int site = 0; site < kSiteSlots; ++site) {
        EXPECT_EQ(at<quint16>(bytes, site * 8 + 0), 0);
        EXPECT_EQ(at<quint16>(bytes, site * 8 + 2), 0);
        EXPECT_EQ(at<quint16>(bytes, site * 8 + 4), 5);
        EXPECT_EQ(at<quint16>(bytes, site * 8 + 6), 30);
    }
    // Everything after the download settings is zero: empty texts, switches 0.
    EXPECT_EQ(bytes.mid(192).count('\0'), 19808 - 192);
}

TEST_F(SettingsFile, RepairsAndWritesBack)
{
    QByteArray bytes(19808, '\0');
    for (int site = 0; site < kSiteSlots; ++site) {
        // Sizes, threads, seconds. Threads 0 and 16 lie just outside 1 to 15 and 9 s just below
        // the least time limit of 10, while both sizes are valid and must survive the repair.
        const quint16 values[4] = {1, 2, quint16(site == 3 ? 0 : 16), 9};
        std::memcpy(bytes.data() + site * 8, values, sizeof values);
    }
    std::memcpy(bytes.data() + 8 * 7 + 4, "\x0C\x00\x0A\x00", 4); // site 7: 12 threads, 10 s
    writeFile(bytes);

    EXPECT_TRUE(LoadSettings(block, folder()));
    EXPECT_EQ(block.download[3].threadCount, 5);
    EXPECT_EQ(block.download[3].timeoutSec, 30);
    EXPECT_EQ(block.download[3].minSizeK, 1);
    EXPECT_EQ(block.download[3].maxSizeK, 2);
    EXPECT_EQ(block.download[7].threadCount, 12);
    EXPECT_EQ(block.download[7].timeoutSec, 10);

    const QByteArray saved = readFile();
    EXPECT_EQ(at<quint16>(saved, 3 * 8 + 4), 5);
    EXPECT_EQ(at<quint16>(saved, 3 * 8 + 6), 30);
}

TEST_F(SettingsFile, ShortLongAndGarbageFilesLoadWhole)
{
    const QByteArray inputs[] = {
        QByteArray("\x03\x00\x04\x00", 4), // short: the rest stays zero
        QByteArray(30000, '\xFF'),         // long garbage
        QByteArray(19808, '\x41'),         // no NUL anywhere
    };
    for (const QByteArray &input : inputs) {
        writeFile(input);
        LoadSettings(block, folder());
        EXPECT_EQ(readFile().size(), 19808);
        for (const DownloadSettings &s : block.download) {
            EXPECT_GE(s.threadCount, 1);
            EXPECT_LE(s.threadCount, 15);
            EXPECT_GE(s.timeoutSec, 10);
        }
    }
    // The last file: every text field was full width; each is cut to what
    // the dialogs store.
    EXPECT_EQ(FixedText(block.naming[0].namePrefix), QString(38, QChar(0x4141)));
    EXPECT_EQ(FixedText(block.saveHistory[4]), QString(399, QChar(0x4141)));
    // The five entries are identical here and still count as five: PushHistory refuses duplicates,
    // loading does not remove them.
    EXPECT_EQ(HistoryEntries(block.inputHistory).size(), 5);
}

TEST_F(SettingsFile, GarbageValuesComeBackIntoRange)
{
    // The fill byte doubles into each 16-bit value: 0xFF gives 65535 and 0x80 gives 32896, both
    // above 32767, so sizes fall to 0 and the time limit to 30; 0x02 gives 514, which only the
    // thread count refuses. Of the switches the low seven bits stay, so 0x80 becomes 0. A name
    // source of 2 is valid, a folder source of 2 is not and becomes 0.
    const struct {
        char fill;
        int threads, timeout, minSize, maxSize, switches, nameSource, folderSource;
    } cases[] = {
        {'\xFF', 5, 30, 0, 0, 0x7F, 0, 0},
        {'\x80', 5, 30, 0, 0, 0x00, 0, 0},      // 0x8080 everywhere
        {'\x01', 5, 257, 257, 257, 0x01, 1, 1}, // 0x0101: in range but for the thread count
        {'\x02', 5, 514, 514, 514, 0x02, 2, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.fill));
        writeFile(QByteArray(19808, c.fill));
        LoadSettings(block, folder());
        for (int site = 0; site < kSiteSlots; ++site) {
            const DownloadSettings &d = block.download[site];
            EXPECT_EQ(d.threadCount, c.threads);
            EXPECT_EQ(d.timeoutSec, c.timeout);
            EXPECT_EQ(d.minSizeK, c.minSize);
            EXPECT_EQ(d.maxSizeK, c.maxSize);
            const NamingRules &r = block.naming[site];
            EXPECT_EQ(r.switches, c.switches);
            EXPECT_EQ(r.nameSource, c.nameSource);
            EXPECT_EQ(r.folderSource, c.folderSource);
            EXPECT_LE(FixedText(r.folderSuffix).size(), 38);
        }
        // What was repaired is what was saved.
        SettingsBlock again{};
        LoadSettings(again, folder());
        // A second load must change nothing, so repair settles in one pass; comparing bytes also
        // covers what lies behind a text's terminator.
        EXPECT_EQ(std::memcmp(&again, &block, sizeof block), 0);
    }
}

TEST_F(SettingsFile, FieldsLandAtTheirOffsets)
{
    // Starts from the defaults, since a zeroed block has 0 threads and would be repaired on the
    // load below, failing the final comparison.
    LoadSettings(block, folder());
    block.download[0].minSizeK = 0x1234;
    SetFixedText(block.naming[0].namePrefix, u"前缀");
    block.naming[23].folderSource = FOLDER_NONE;
    ASSERT_TRUE(PushHistory(block.inputHistory, "12345"));
    ASSERT_TRUE(PushHistory(block.saveHistory, "/home/me/pics/"));
    ASSERT_TRUE(SaveSettings(block, folder()));

    const QByteArray bytes = readFile();
    ASSERT_EQ(bytes.size(), 19808);
    EXPECT_EQ(at<quint16>(bytes, 0), 0x1234);
    EXPECT_EQ(bytes.mid(192, 6), QByteArray("\x4d\x52\x00\x7f\x00\x00", 6)); // 前 U+524D, 缀 U+7F00
    EXPECT_EQ(bytes.at(192 + 23 * 484 + 483), 1);
    // The literal is split because \0 followed by a digit would be read as one longer octal
    // escape.
    EXPECT_EQ(bytes.mid(11808, 12), QByteArray("1\0"
                                               "2\0"
                                               "3\0"
                                               "4\0"
                                               "5\0\0\0",
                                               12));
    EXPECT_EQ(bytes.mid(15808, 4), QByteArray("/\0h\0", 4));

    SettingsBlock again{};
    LoadSettings(again, folder());
    EXPECT_EQ(std::memcmp(&again, &block, sizeof block), 0);
}

// Texts are raw UTF-16LE units: one that begins with what looks like a
// byte-order mark keeps it, and the rest keeps its byte order, through any
// number of starts (each start repairs and writes the file again).
TEST_F(SettingsFile, TextsLedByByteOrderMarksStayAsTheyAre)
{
    const std::u16string texts[] = {u"\uFEFFA", u"\uFFFEAB", u"\uFEFF\uFEFF", u"\uFFFE", u"A\uFEFF"};
    for (const std::u16string &text : texts) {
        const QString expected(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
        block = SettingsBlock{};
        SetFixedText(block.naming[0].namePrefix, expected);
        SetFixedText(block.inputHistory[0], expected);
        ASSERT_TRUE(SaveSettings(block, folder()));
        for (int start = 0; start < 3; ++start) {
            ASSERT_TRUE(LoadSettings(block, folder()));
            EXPECT_EQ(FixedText(block.naming[0].namePrefix), expected) << "start " << start;
            EXPECT_EQ(HistoryEntries(block.inputHistory).value(0), expected) << "start " << start;
        }
        const QByteArray bytes = readFile();
        EXPECT_EQ(bytes.mid(192, 2 * qsizetype(text.size())),
                  QByteArray(reinterpret_cast<const char *>(text.data()), 2 * qsizetype(text.size())));
    }
}

// The data folder, soft.dat and the request log are their owner's alone,
// whatever the umask leaves to others.
TEST(OwnerOnly, DataFolderSettingsAndLogWhateverTheUmask)
{
    QTemporaryDir dir;
    // 022 would leave a plain new folder at 0755 and a file at 0644, so the modes below must come
    // from the program. The umask belongs to the whole process and is put back afterwards.
    const mode_t before = ::umask(022);
    // A subfolder is used because QTemporaryDir makes its own folder 0700 already.
    const QString data = dir.path() + QStringLiteral("/data");
    SetProgramFolder(data);
    const QString folder = ProgramFolder();
    SettingsBlock block{};
    LoadSettings(block, folder);
    RequestLog::Instance().SetFile(folder + QStringLiteral("requests.log"));
    RequestLog::Instance().AddNote(QStringLiteral("a line"));
    // The log and the program folder are process-wide; both are let go before the temporary folder
    // is removed.
    RequestLog::Instance().SetFile(QString());
    SetProgramFolder(QString());
    ::umask(before);

    const auto mode = [](const QString &path) {
        struct stat info {};
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    };
    EXPECT_EQ(mode(data), 0700);
    EXPECT_EQ(mode(folder + QStringLiteral("soft.dat")), 0600);
    EXPECT_EQ(mode(folder + QStringLiteral("requests.log")), 0600);
}

TEST(FixedText, StoresAtMostWidthLessOne)
{
    char16_t field[kFieldWidth];
    SetFixedText(field, QString(50, u'x'));
    EXPECT_EQ(FixedText(field), QString(39, u'x'));
    SetFixedText(field, u"ab");
    EXPECT_EQ(FixedText(field), "ab");
    EXPECT_EQ(field[39], u'\0');
}

TEST(PushHistory, NewestFirstWithoutDuplicates)
{
    HistoryList history{};
    for (const char *entry : {"1", "2", "3", "4", "5", "6"})
        EXPECT_TRUE(PushHistory(history, entry));
    EXPECT_EQ(HistoryEntries(history), QStringList({"6", "5", "4", "3", "2"}));

    EXPECT_FALSE(PushHistory(history, "4"));
    HistoryList named{};
    EXPECT_TRUE(PushHistory(named, "Album"));
    EXPECT_FALSE(PushHistory(named, "ALBUM")); // case does not count
    // A history entry is refused, not cut: 400 characters leave no room for the terminator in 400
    // units, 399 just fit.
    EXPECT_FALSE(PushHistory(named, QString(400, u'x')));
    EXPECT_TRUE(PushHistory(named, QString(399, u'x')));
    EXPECT_EQ(HistoryEntries(named), QStringList({QString(399, u'x'), "Album"}));
}
