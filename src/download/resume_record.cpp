#include "download/resume_record.h"

#include "platform/file_handle.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace kestrel {

namespace resume_record {

namespace {

// A line is "<check> <size>\t<name>\t<address>\n": the check is eight hex
// digits of the FNV-1a hash of what follows the space. Tabs, line ends and
// backslashes in the texts are written as \t, \n, \r and \\.
quint32 LineCheck(const QByteArray &body)
{
    quint32 hash = 2166136261u;
    for (const char c : body) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

QByteArray Escaped(const QString &text)
{
    QByteArray out;
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::optional<QString> Unescaped(const QByteArray &field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        if (++i >= field.size())
            return std::nullopt;
        switch (field[i]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: return std::nullopt;
        }
    }
    return QString::fromUtf8(out);
}

} // namespace

} // namespace resume_record

QByteArray ResumeRecordLine(const QString &url, const SavedPicture &picture)
{
    const QByteArray body = QByteArray::number(picture.size) + '\t' + resume_record::Escaped(picture.name) + '\t'
                            + resume_record::Escaped(url);
    return QByteArray::number(resume_record::LineCheck(body), 16).rightJustified(8, '0') + ' ' + body + '\n';
}

QList<RecordLine> ParseResumeRecord(const QByteArray &text)
{
    QList<RecordLine> lines;
    qsizetype start = 0;
    for (qsizetype end = text.indexOf('\n'); end >= 0; start = end + 1, end = text.indexOf('\n', start)) {
        // A line without its end was cut: it is never taken.
        const QByteArray line = text.mid(start, end - start);
        if (line.size() < 10 || line[8] != ' ')
            continue;
        bool ok = false;
        const quint32 check = line.left(8).toUInt(&ok, 16);
        const QByteArray body = line.mid(9);
        if (!ok || check != resume_record::LineCheck(body))
            continue;
        const QList<QByteArray> fields = body.split('\t');
        if (fields.size() != 3)
            continue;
        const qint64 size = fields[0].toLongLong(&ok);
        const std::optional<QString> name = resume_record::Unescaped(fields[1]);
        const std::optional<QString> url = resume_record::Unescaped(fields[2]);
        if (!ok || size < 0 || !name || !url || name->isEmpty() || url->isEmpty())
            continue;
        lines.append({*url, {*name, size}});
    }
    return lines;
}

ResumeRecord::ResumeRecord(const QString &folder, platform::FolderPtr held)
        : folder_(folder), held_(std::move(held)), file_(folder + kResumeRecordFile)
{
    const platform::FolderPtr in = held_ ? held_ : platform::Folder::Open(folder_);
    if (!in)
        return;
    // A link, a folder or a pipe standing at the record's name is never
    // read: only a plain file of the album is its record.
    platform::FileHandle existing = platform::FileHandle::OpenForReadingIn(*in, kResumeRecordFile);
    if (!existing.IsOpen() || !existing.IsPlainFile())
        return;
    const QByteArray text = existing.ReadAll(existing.Size());
    for (const RecordLine &line : ParseResumeRecord(text))
        Take(line);
    endsOpen_ = !text.isEmpty() && !text.endsWith('\n');
}

void ResumeRecord::Take(const RecordLine &line)
{
    QList<SavedPicture> &names = pictures_[line.url];
    for (SavedPicture &known : names) {
        if (known.name == line.picture.name) {
            known = line.picture;
            return;
        }
    }
    names.append(line.picture);
}

QList<SavedPicture> ResumeRecord::Find(const QString &url) const
{
    std::lock_guard lock(mutex_);
    return pictures_.value(url);
}

QList<QString> ResumeRecord::Urls() const
{
    std::lock_guard lock(mutex_);
    return pictures_.keys();
}

qsizetype ResumeRecord::Count() const
{
    std::lock_guard lock(mutex_);
    return pictures_.size();
}

bool ResumeRecord::Add(const QString &url, const QString &name)
{
    const QString path = QDir::isAbsolutePath(name) ? name : folder_ + name;
    const SavedPicture picture{name, QFileInfo(path).size()};
    std::lock_guard lock(mutex_);
    if (!file_.isOpen()) {
        if (!held_)
            held_ = platform::Folder::Open(folder_);
        // Never written through a link, nor into a folder or a pipe,
        // standing at the record's name.
        platform::FileHandle opened =
            held_ ? platform::FileHandle::OpenForAppendIn(*held_, kResumeRecordFile) : platform::FileHandle();
        if (!opened.IsOpen() || !opened.IsPlainFile()
            || !file_.open(opened.Native(), QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle))
            return false;
        opened.Release(); // the QFile closes it
    }
    // A record cut inside a line gets that line ended first, so the new
    // line stands on its own (the cut one fails its check).
    const QByteArray line = (endsOpen_ ? QByteArray("\n") : QByteArray()) + ResumeRecordLine(url, picture);
    if (file_.write(line) != line.size() || !file_.flush()) {
        endsOpen_ = true; // part of it may be there
        return false;
    }
    endsOpen_ = false;
    Take({url, picture});
    return true;
}

} // namespace kestrel
