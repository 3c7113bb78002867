// The per-site download parameters and naming rules, the two input
// histories, and soft.dat, which holds all of them as one raw block.
#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace kestrel {

constexpr int kSiteSlots = 24;     // slots in soft.dat; the site kinds use the first ones
constexpr int kFieldWidth = 40;    // characters of a naming text, NUL included
constexpr int kHistorySlots = 5;   // entries of each history, newest first
constexpr int kHistoryWidth = 400; // characters of a history entry, NUL included
constexpr int kDefaultThreads = 5;
constexpr int kMaxThreads = 15;
constexpr int kDefaultTimeoutSec = 30;
constexpr int kMinTimeoutSec = 10;
// The settings dialog shows the numbers as signed 16-bit values: anything
// above this shows as a negative number and is not a value it offers.
constexpr int kMaxSettingNumber = 32767;
// Characters of a naming text the file-name dialog stores.
constexpr int kMaxNamingText = 38;
constexpr std::uint16_t kKnownSwitches = 0x7F;

inline const QString kSettingsFileName = QStringLiteral("soft.dat");

struct DownloadSettings {
    std::uint16_t minSizeK;    // smaller pictures are not kept; 0 = no limit
    std::uint16_t maxSizeK;    // larger pictures are not kept; 0 = no limit
    std::uint16_t threadCount; // transfers at once, 1 to 15
    std::uint16_t timeoutSec;  // read time limit per picture, 10 or more
};

// The per-site option switches, bits of NamingRules::switches.
enum OptionSwitch : std::uint16_t {
    SWITCH_FIX_FORMATS = 0x01, // give files the extension of their content
    SWITCH_FIX_ORDER = 0x02,   // stamp file times in album order
    SWITCH_TITLE_FILE = 0x04,  // write the picture-title file
    SWITCH_LIST_ONLY = 0x08,   // write a download list instead of downloading
    SWITCH_OPEN_FOLDER = 0x10, // open the save folder when done
    SWITCH_TAOBAO_MAIN = 0x20, // Taobao: main pictures only
    SWITCH_SKIP_OLD = 0x40,    // stop at the picture remembered in pic.zel
};

enum NameSource : std::uint8_t { NAME_FROM_DESCRIPTION = 0, NAME_FROM_NUMBER = 1, NAME_FROM_ADDRESS = 2 };
enum FolderSource : std::uint8_t { FOLDER_FROM_ALBUM = 0, FOLDER_NONE = 1 };

struct NamingRules {
    char16_t namePrefix[kFieldWidth];
    char16_t nameSuffix[kFieldWidth];
    char16_t replaceFrom[kFieldWidth]; // a text, or a list separated by "|"
    char16_t replaceTo[kFieldWidth];
    char16_t folderPrefix[kFieldWidth];
    char16_t folderSuffix[kFieldWidth];
    std::uint16_t switches;    // the site's option switches
    std::uint8_t nameSource;   // NameSource
    std::uint8_t folderSource; // FolderSource
};

using HistoryList = char16_t[kHistorySlots][kHistoryWidth];

// Exactly the bytes of soft.dat: little-endian numbers, UTF-16LE texts.
struct SettingsBlock {
    DownloadSettings download[kSiteSlots];
    NamingRules naming[kSiteSlots];
    HistoryList inputHistory;
    HistoryList saveHistory;
};

static_assert(std::endian::native == std::endian::little, "soft.dat is read and written as raw little-endian bytes");
static_assert(sizeof(DownloadSettings) == 8);
static_assert(sizeof(NamingRules) == 484);
static_assert(offsetof(NamingRules, nameSuffix) == 80);
static_assert(offsetof(NamingRules, replaceFrom) == 160);
static_assert(offsetof(NamingRules, replaceTo) == 240);
static_assert(offsetof(NamingRules, folderPrefix) == 320);
static_assert(offsetof(NamingRules, folderSuffix) == 400);
static_assert(offsetof(NamingRules, switches) == 480);
static_assert(offsetof(NamingRules, nameSource) == 482);
static_assert(offsetof(NamingRules, folderSource) == 483);
static_assert(offsetof(SettingsBlock, download) == 0);
static_assert(offsetof(SettingsBlock, naming) == 192);
static_assert(offsetof(SettingsBlock, inputHistory) == 11808);
static_assert(offsetof(SettingsBlock, saveHistory) == 15808);
static_assert(sizeof(SettingsBlock) == 19808);

// A fixed text field: up to its first NUL, or its full width when it has none.
// The units are taken as they stand: a leading U+FEFF or U+FFFE is text,
// not a byte-order mark to drop or to swap the rest by.
template <std::size_t N>
QString FixedText(const char16_t (&field)[N])
{
    std::size_t n = 0;
    while (n < N && field[n] != u'\0')
        ++n;
    return QString(reinterpret_cast<const QChar *>(field), static_cast<qsizetype>(n));
}

// Stores at most N - 1 characters of `text` and fills the rest with NULs.
template <std::size_t N>
void SetFixedText(char16_t (&field)[N], QStringView text)
{
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(text.size()), N - 1);
    for (std::size_t i = 0; i < N; ++i)
        field[i] = i < n ? text[static_cast<qsizetype>(i)].unicode() : u'\0';
}

// Zeroes the block, reads soft.dat from `folder` (a short file leaves the rest
// zero, a long one is read up to the block's size), repairs what is out of
// range and saves, so the file on disk is whole afterwards. Returns true
// when a file was read.
bool LoadSettings(SettingsBlock &block, const QString &folder);

// Writes the whole block to soft.dat in `folder`, through a temporary file
// renamed over the old one, so a crash never leaves half a file behind.
bool SaveSettings(const SettingsBlock &block, const QString &folder);

// Puts every value back into the range the settings dialogs accept: thread
// counts of 0 or above 15 become 5; time limits below 10 s or above 32767 s
// become 30; size limits above 32767 KiB become 0 (no limit); unknown
// switch bits and name or folder sources are cleared; naming texts are cut
// to 38 characters and history entries to 399, each ending in a NUL.
void RepairSettings(SettingsBlock &block);

// Puts `text` in front of the history unless it is 400 characters or
// longer, or already there (compared without regard to case). The oldest
// entry drops out. True when the history changed.
bool PushHistory(HistoryList &history, const QString &text);

// The non-empty entries, newest first.
QStringList HistoryEntries(const HistoryList &history);

} // namespace kestrel
