/*
 * Works on a copy of the picture in memory: the whole file is read, its first bytes are checked,
 * Exiv2 edits the copy, and only a complete result goes on to replace the file. WritePictureInfo
 * runs these steps in that order, with the Exiv2 part under one process-wide mutex. A failure
 * before the replacing step therefore leaves the old file as it was.
 */
#include "download/picture_info.h"

#include "platform/file_handle.h"
#include "web/replacing_file.h"
#include "web/site_time.h"

#include <QDateTime>
#include <QTimeZone>

// Exiv2 0.27 hands its images over in std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

#include <exception>
#include <mutex>

namespace kestrel {

namespace picture_info {

namespace {

// The sites give their times in China's time; a picture's EXIF time is the
// local time where it was taken.
constexpr int kChinaOffsetSecs = kSiteUtcOffsetSecs;

bool IsWrittenKind(const QByteArray &head)
{
    // In a RIFF file bytes 4 to 7 hold a length that differs from file to file, so they are
    // skipped and "WEBP" is looked for at byte 8. That is why the caller passes 12 bytes; a
    // shorter or empty head simply matches less.
    return head.startsWith("\xFF\xD8") || head.startsWith("\x89PNG")
           || (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP");
}

std::mutex &LibraryMutex()
{
    static std::mutex mutex;
    return mutex;
}

void SetLangAlt(Exiv2::XmpData &xmp, const char *key, const QString &text)
{
    // The "x-default" entry is what readers show when no language fits. Setting the value replaces
    // the whole property, so titles in other languages already there go too.
    Exiv2::LangAltValue value;
    value.read("lang=\"x-default\" " + text.toStdString());
    xmp[key].setValue(&value);
}

} // namespace

} // namespace picture_info

QString ExifTimeText(qint64 secs)
{
    // The fixed offset keeps the text independent of the computer's own time zone: 0 gives
    // "1970:01:01 08:00:00".
    return QDateTime::fromSecsSinceEpoch(secs, QTimeZone(picture_info::kChinaOffsetSecs))
        .toString(QStringLiteral("yyyy:MM:dd HH:mm:ss"));
}

InfoWriteResult WritePictureInfo(const QString &path, const PictureInfo &info, platform::FolderPtr folder)
{
    // A bare path is reached the same way, through the folder it names: the
    // file at its last part is then never a link, a folder or a pipe.
    const qsizetype slash = path.lastIndexOf(u'/');
    // The slash stays in the folder part, so "/a.jpg" opens "/" and not an empty name. Without a
    // slash the index is -1, and mid(0) below takes the whole path as the name.
    if (!folder)
        folder = platform::Folder::Open(slash >= 0 ? path.left(slash + 1) : QStringLiteral("."));
    platform::FileHandle held =
        folder ? platform::FileHandle::OpenForReadingIn(*folder, path.mid(slash + 1)) : platform::FileHandle();
    if (!held.IsOpen() || !held.IsPlainFile())
        return {false, QString::fromUtf8(QT_TRANSLATE_NOOP("PictureInfo", "文件无法读取"))};
    const QByteArray bytes = held.ReadAll(held.Size());
    held.Close();
    // No reason is given here, which is how callers tell a file of another kind from a failure.
    if (!picture_info::IsWrittenKind(bytes.left(12)))
        return {};
    QByteArray written;
    try {
        std::lock_guard lock(picture_info::LibraryMutex());
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        const auto image =
            Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte *>(bytes.constData()), long(bytes.size()));
        if (!image.get())
            return {false, QString::fromUtf8(QT_TRANSLATE_NOOP("PictureInfo", "无法识别的图片"))};
        // Has to come before the edits: writeMetadata writes the sets held in the image, so tags
        // not read first would be lost.
        image->readMetadata();
        if (!info.title.isEmpty())
            picture_info::SetLangAlt(image->xmpData(), "Xmp.dc.title", info.title);
        if (!info.description.isEmpty())
            picture_info::SetLangAlt(image->xmpData(), "Xmp.dc.description", info.description);
        Exiv2::ExifData &exif = image->exifData();
        // A time the camera wrote is kept.
        if (info.takenSecs > 0 && exif.findKey(Exiv2::ExifKey("Exif.Photo.DateTimeOriginal")) == exif.end())
            exif["Exif.Photo.DateTimeOriginal"] = ExifTimeText(info.takenSecs).toStdString();
        image->writeMetadata();
        // The changed file exists only in the image's own memory buffer, so it is copied out from
        // the start before the image goes away.
        Exiv2::BasicIo &io = image->io();
        io.open();
        const long size = io.size();
        written.resize(qsizetype(size));
        io.seek(0, Exiv2::BasicIo::beg);
        const long got = io.read(reinterpret_cast<Exiv2::byte *>(written.data()), size);
        io.close();
        // A short or empty copy must stop here, before it could take the place of a good picture.
        if (got != size || size <= 0)
            return {false, QString::fromUtf8(QT_TRANSLATE_NOOP("PictureInfo", "写出的文件不完整"))};
    } catch (const std::exception &error) {
        return {false, QString::fromLocal8Bit(error.what())};
    }
    if (!WriteReplacingFile(path, written, nullptr, folder))
        return {false, QString::fromUtf8(QT_TRANSLATE_NOOP("PictureInfo", "文件无法写入"))};
    return {true, QString()};
}

} // namespace kestrel

#pragma GCC diagnostic pop
