#include "download/settings.h"

#include <QFile>
#include <QSaveFile>

#include <cstring>

namespace kestrel {

bool LoadSettings(SettingsBlock &block, const QString &folder)
{
    std::memset(&block, 0, sizeof block);
    bool read = false;
    QFile file(folder + kSettingsFileName);
    if (file.open(QIODevice::ReadOnly)) {
        read = file.read(reinterpret_cast<char *>(&block), sizeof block) >= 0;
        file.close();
    }
    RepairSettings(block);
    SaveSettings(block, folder);
    return read;
}

bool SaveSettings(const SettingsBlock &block, const QString &folder)
{
    QSaveFile file(folder + kSettingsFileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(reinterpret_cast<const char *>(&block), sizeof block) != qint64(sizeof block)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void RepairSettings(SettingsBlock &block)
{
    for (DownloadSettings &s : block.download) {
        if (s.threadCount == 0 || s.threadCount > kMaxThreads)
            s.threadCount = kDefaultThreads;
        if (s.timeoutSec < kMinTimeoutSec)
            s.timeoutSec = kDefaultTimeoutSec;
    }
}

bool PushHistory(HistoryList &history, const QString &text)
{
    if (text.size() >= kHistoryWidth)
        return false;
    for (const auto &slot : history) {
        if (FixedText(slot).compare(text, Qt::CaseInsensitive) == 0)
            return false;
    }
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
