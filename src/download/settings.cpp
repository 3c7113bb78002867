/*
 * Keeps the settings block and its file in step. Loading goes through repair and then saving, so
 * the caller gets a block in range and the file is rewritten from it. Zeroes are the starting
 * point and repair turns those out of range into defaults, so a missing file needs no path of its
 * own. The history functions change only the lists in memory; a new entry reaches the file with
 * the next save.
 */
#include "download/settings.h"

#include "web/replacing_file.h"
#include "web/request_log.h"

#include <QFile>

#include <cstring>

namespace kestrel {

bool LoadSettings(SettingsBlock &block, const QString &folder)
{
    std::memset(&block, 0, sizeof block);
    bool read = false;
    QFile file(folder + kSettingsFileName);
    if (file.open(QIODevice::ReadOnly)) {
        // Only a failed read (-1) gives false; an empty file reads 0 bytes and still returns true.
        read = file.read(reinterpret_cast<char *>(&block), sizeof block) >= 0;
        file.close();
    }
    RepairSettings(block);
    SaveSettings(block, folder);
    return read;
}

bool SaveSettings(const SettingsBlock &block, const QString &folder)
{
    // The histories hold what the user typed: the owner's business only.
    ReplacingFile file(folder + kSettingsFileName);
    // The chain stops at the first failure, so Commit is reached only with the whole block
    // written.
    return file.Open() && file.MakeOwnerOnly() && file.Write(reinterpret_cast<const char *>(&block), sizeof block)
           && file.Commit();
}

void RepairSettings(SettingsBlock &block)
{
    // A zeroed slot comes out with 5 threads and 30 s, its size limits still 0.
    for (DownloadSettings &s : block.download) {
        if (s.threadCount == 0 || s.threadCount > kMaxThreads)
            s.threadCount = kDefaultThreads;
        if (s.timeoutSec < kMinTimeoutSec || s.timeoutSec > kMaxSettingNumber)
            s.timeoutSec = kDefaultTimeoutSec;
        if (s.minSizeK > kMaxSettingNumber)
            s.minSizeK = 0;
        if (s.maxSizeK > kMaxSettingNumber)
            s.maxSizeK = 0;
    }
    const auto cut = [](auto &field, int most) { SetFixedText(field, QStringView(FixedText(field)).left(most)); };
    for (NamingRules &r : block.naming) {
        for (auto *field :
             {&r.namePrefix, &r.nameSuffix, &r.replaceFrom, &r.replaceTo, &r.folderPrefix, &r.folderSuffix})
            cut(*field, kMaxNamingText);
        r.switches &= kKnownSwitches;
        if (r.nameSource > NAME_FROM_ADDRESS)
            r.nameSource = NAME_FROM_DESCRIPTION;
        if (r.folderSource > FOLDER_NONE)
            r.folderSource = FOLDER_FROM_ALBUM;
    }
    for (HistoryList *history : {&block.inputHistory, &block.saveHistory}) {
        for (auto &entry : *history)
            cut(entry, kHistoryWidth - 1);
    }
    // Addresses typed before secrets were kept out of the history.
    for (auto &entry : block.inputHistory)
        SetFixedText(entry, WithoutSecrets(FixedText(entry)));
}

bool PushHistory(HistoryList &history, const QString &text)
{
    if (text.size() >= kHistoryWidth)
        return false;
    // A text already listed keeps its place; it is not moved to the front.
    for (const auto &slot : history) {
        if (FixedText(slot).compare(text, Qt::CaseInsensitive) == 0)
            return false;
    }
    // Runs from the last slot down, so each entry is copied before it is overwritten.
    for (int i = kHistorySlots - 1; i > 0; --i)
        std::memcpy(history[i], history[i - 1], sizeof history[i]);
    SetFixedText(history[0], text);
    return true;
}

QStringList HistoryEntries(const HistoryList &history)
{
    QStringList entries;
    for (const auto &slot : history) {
        const QString entry = FixedText(slot);
        if (!entry.isEmpty())
            entries.append(entry);
    }
    return entries;
}

} // namespace kestrel
