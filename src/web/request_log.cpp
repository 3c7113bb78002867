#include "web/request_log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <map>
#include <memory>
#include <mutex>

namespace kestrel {

namespace {

// What a log past its size keeps: its newest lines, at most half of
// `maxBytes`, from a line start.
void KeepNewestHalf(QByteArray &text, qint64 maxBytes)
{
    const qint64 keep = maxBytes / 2;
    if (text.size() <= keep)
        return;
    const qsizetype newline = text.indexOf('\n', text.size() - keep);
    text = text.mid(newline < 0 ? text.size() : newline + 1);
}

// Query (or fragment) parameters whose value is a secret: passwords,
// tokens, session keys, signatures, tickets. A name holding one of the
// first words anywhere is a secret; a name ending in one of the second
// (so "api_key", "p_skey", "sign", "g_tk", "authcode") is one too.
// A value ends where the address does: at a blank, or at the full-width
// punctuation and quotes that the program's own words put after it (an
// address is followed by "；" or "）" in Chinese, where English has a blank).
const QRegularExpression kSecretParam(
    QStringLiteral("([?&;#](?:[^=&#;\\s]*(?:pass|pwd|psw|secret|token|skey|session|cookie|auth|credential|ticket|jwt)"
                   "[^=&#;\\s]*|[^=&#;\\s]*(?:key|sign|code|sid|g_tk))=)"
                   "[^&#;\\s\\x{2018}-\\x{201F}\\x{3000}-\\x{303F}\\x{FF00}-\\x{FFEF}]*"),
    QRegularExpression::CaseInsensitiveOption);
// The password of an address's user part: http://user:password@host/.
const QRegularExpression kUserPassword(QStringLiteral("(://[^/?#@\\s:]*:)[^/?#@\\s]*@"));
const QRegularExpression kCookieLine(QStringLiteral("(cookie:)[^\\r\\n]*"), QRegularExpression::CaseInsensitiveOption);

// The time stamps of the lines: the local wall clock to the millisecond.
// The C library's time-zone code takes a lock of its own on every call,
// shared with every other thread that asks for the local time; so the
// offset from UTC is asked for once, then again only once an hour (for a
// change to summer time), and each stamp is plain arithmetic.
class LocalClock {
public:
    QString Stamp()
    {
        using namespace std::chrono;
        const qint64 now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
        if (!known_ || now - readAt_ >= kRereadMs || now < readAt_) {
            offsetMs_ = qint64(QDateTime::fromMSecsSinceEpoch(now).offsetFromUtc()) * 1000;
            readAt_ = now;
            known_ = true;
        }
        constexpr qint64 kDayMs = 24 * 3600 * 1000;
        qint64 ms = (now + offsetMs_) % kDayMs;
        if (ms < 0)
            ms += kDayMs;
        const QLatin1Char zero('0');
        return QStringLiteral("%1:%2:%3.%4 ")
            .arg(ms / 3600000, 2, 10, zero)
            .arg(ms / 60000 % 60, 2, 10, zero)
            .arg(ms / 1000 % 60, 2, 10, zero)
            .arg(ms % 1000, 3, 10, zero);
    }

private:
    static constexpr qint64 kRereadMs = 3600 * 1000;
    bool known_ = false;
    qint64 readAt_ = 0;
    qint64 offsetMs_ = 0;
};

} // namespace

QString MaskSecrets(const QString &text)
{
    QString masked = text;
    masked.replace(kSecretParam, QStringLiteral("\\1***"));
    masked.replace(kUserPassword, QStringLiteral("\\1***@"));
    masked.replace(kCookieLine, QStringLiteral("\\1 ***"));
    return masked;
}

QString RequestLine(const RequestRecord &record)
{
    // The method, the address, the numbers and libcurl's words stay as
    // they are; the log's own words speak the user's language.
    QString line = QStringLiteral("%1 %2 %3 %4 B %5 ms ")
                       .arg(record.method.isEmpty() ? QStringLiteral("GET") : record.method, record.url)
                       .arg(record.status)
                       .arg(record.bytes)
                       .arg(record.ms) +
                   QCoreApplication::translate("RequestLog", "尝试%n次", nullptr, record.tries);
    if (!record.error.isEmpty())
        line += QStringLiteral(" [%1]").arg(record.error);
    if (!record.note.isEmpty())
        line += QStringLiteral(" (%1)").arg(record.note);
    return MaskSecrets(line);
}

struct RequestLog::Private {
    mutable std::mutex mutex;
    QStringList lines;
    std::map<int, std::shared_ptr<std::function<void(const QString &)>>> listeners;
    int nextId = 1;
    QString path;
    qint64 maxBytes = kDefaultFileBytes;
    std::unique_ptr<QFile> file;
    LocalClock clock;

    void OpenFile()
    {
        file.reset();
        if (path.isEmpty())
            return;
        // Read and write, for shortening in place: another run on the same
        // program folder appends to this very file, and its lines must not
        // go to a file that was replaced under it.
        auto opened = std::make_unique<QFile>(path);
        if (opened->open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
            file = std::move(opened);
    }

#ifdef Q_OS_UNIX
    // True when the path still names the open file (another program may
    // have removed or replaced it).
    bool StillThere() const
    {
        struct stat named {}, open {};
        return ::stat(QFile::encodeName(path).constData(), &named) == 0 && ::fstat(file->handle(), &open) == 0
               && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
    }

    // Drops the oldest lines so that about half of the limit remains, in
    // place, while no other run appends.
    void Shorten()
    {
        const int fd = file->handle();
        if (::flock(fd, LOCK_EX) != 0)
            return;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && info.st_size > maxBytes) { // not shortened by another run meanwhile
            QByteArray text(qsizetype(info.st_size), Qt::Uninitialized);
            const ssize_t got = ::pread(fd, text.data(), size_t(text.size()), 0);
            text.truncate(got < 0 ? 0 : qsizetype(got));
            KeepNewestHalf(text, maxBytes);
            if (::ftruncate(fd, 0) == 0) {
                const char *at = text.constData();
                qsizetype left = text.size();
                while (left > 0) {
                    const ssize_t n = ::write(fd, at, size_t(left)); // appends: the file is empty
                    if (n <= 0)
                        break;
                    at += n;
                    left -= n;
                }
            }
        }
        ::flock(fd, LOCK_UN);
    }

    void Write(const QString &line)
    {
        if (file && !StillThere())
            OpenFile();
        if (!file)
            return;
        const int fd = file->handle();
        const QByteArray bytes = line.toUtf8() + '\n';
        // Appends of every run share the file; a run that shortens it holds
        // it alone meanwhile.
        ::flock(fd, LOCK_SH);
        file->write(bytes);
        struct stat info {};
        const bool over = ::fstat(fd, &info) == 0 && info.st_size > maxBytes;
        ::flock(fd, LOCK_UN);
        if (over)
            Shorten();
    }
#else
    // Drops the oldest lines so that about half of the limit remains.
    void Shorten()
    {
        file.reset();
        QFile in(path);
        QByteArray text;
        if (in.open(QIODevice::ReadOnly))
            text = in.readAll();
        in.close();
        KeepNewestHalf(text, maxBytes);
        QSaveFile out(path);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(text);
            out.commit();
        }
        OpenFile();
    }

    void Write(const QString &line)
    {
        if (!file)
            return;
        file->write(line.toUtf8() + '\n');
        file->flush();
        if (file->size() > maxBytes)
            Shorten();
    }
#endif
};

RequestLog::RequestLog() : d(new Private) {}

RequestLog &RequestLog::Instance()
{
    // Never destroyed: threads that end late may still log.
    static RequestLog *log = new RequestLog;
    return *log;
}

void RequestLog::Add(const RequestRecord &record)
{
    Publish(RequestLine(record));
}

void RequestLog::AddNote(const QString &text)
{
    Publish(MaskSecrets(text));
}

void RequestLog::Publish(const QString &text)
{
    std::vector<std::shared_ptr<std::function<void(const QString &)>>> listeners;
    QString line;
    {
        std::lock_guard lock(d->mutex);
        line = d->clock.Stamp() + text;
        d->lines.append(line);
        if (d->lines.size() > kMemoryLines)
            d->lines.removeFirst();
        d->Write(line);
        for (const auto &entry : d->listeners)
            listeners.push_back(entry.second);
    }
    for (const auto &listener : listeners)
        (*listener)(line);
}

int RequestLog::AddListener(std::function<void(const QString &line)> listener)
{
    std::lock_guard lock(d->mutex);
    const int id = d->nextId++;
    d->listeners[id] = std::make_shared<std::function<void(const QString &)>>(std::move(listener));
    return id;
}

void RequestLog::RemoveListener(int id)
{
    std::lock_guard lock(d->mutex);
    d->listeners.erase(id);
}

QStringList RequestLog::Lines() const
{
    std::lock_guard lock(d->mutex);
    return d->lines;
}

void RequestLog::Clear()
{
    std::lock_guard lock(d->mutex);
    d->lines.clear();
}

void RequestLog::SetFile(const QString &path, qint64 maxBytes)
{
    std::lock_guard lock(d->mutex);
    d->path = path;
    d->maxBytes = std::max<qint64>(maxBytes, 1024);
    d->OpenFile();
    if (d->file && d->file->size() > d->maxBytes)
        d->Shorten();
}

QString RequestLog::FilePath() const
{
    std::lock_guard lock(d->mutex);
    return d->path;
}

} // namespace kestrel
