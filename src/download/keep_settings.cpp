/*
 * Turns each site's mask of keep switches into text lines and back, through one key table both
 * directions share. Saving writes only the set bits and replaces the whole file, while loading
 * starts from all clear, so an absent line means off. Lines the loader skipped are gone after the
 * next save.
 */
#include "download/keep_settings.h"

#include "web/replacing_file.h"

#include <QDir>
#include <QFile>

namespace kestrel {

namespace keep_settings {

namespace {

// A key renamed here no longer matches lines already saved, and its switch then loads as off.
constexpr struct {
    KeepSwitch bit;
    const char *key;
} kKeys[] = {
    {KEEP_REDOWNLOAD, "redownload"},
    {KEEP_SHOT_TIMES, "shotTimes"},
    {KEEP_WRITE_INFO, "writeInfo"},
    {KEEP_EMBED_INFO, "embedInfo"},
};

} // namespace

} // namespace keep_settings

// The file is a few lines of "site.key=0|1", e.g. "3.shotTimes=1": read by
// hand, so that a broken line costs that line only.
KeepSwitches LoadKeepSwitches(const QString &folder)
{
    KeepSwitches switches{};
    QFile file(QDir(folder).filePath(kKeepSettingsFile));
    if (!file.open(QIODevice::ReadOnly))
        return switches;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        const qsizetype dot = line.indexOf('.');
        const qsizetype equals = line.indexOf('=');
        // In "3.shotTimes=1" dot is 1 and equals 11, leaving a key of 9 characters; the heading
        // line has no '=' and drops out here.
        if (dot <= 0 || equals <= dot)
            continue;
        bool ok = false;
        const int site = line.left(dot).toInt(&ok);
        if (!ok || site < 0 || site >= kSiteSlots)
            continue;
        const QByteArray key = line.mid(dot + 1, equals - dot - 1);
        const bool on = line.mid(equals + 1) == "1";
        for (const auto &known : keep_settings::kKeys) {
            // Bits are only added: a later "=0" does not clear an earlier "=1".
            if (key == known.key && on)
                switches[std::size_t(site)] |= known.bit;
        }
    }
    return switches;
}

bool SaveKeepSwitches(const KeepSwitches &switches, const QString &folder)
{
    QByteArray text = "# What Kestrel keeps besides the pictures, per site number.\n";
    for (int site = 0; site < kSiteSlots; ++site) {
        for (const auto &known : keep_settings::kKeys) {
            if (switches[std::size_t(site)] & known.bit)
                text += QByteArray::number(site) + '.' + known.key + "=1\n";
        }
    }
    return WriteReplacingFile(QDir(folder).filePath(kKeepSettingsFile), text);
}

} // namespace kestrel
