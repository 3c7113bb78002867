#include "web/request_log.h"

#include "platform/file_handle.h"
#include "platform/owner_only.h"
#include "web/replacing_file.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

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

// Query (or fragment) parameters, and among their names those whose value
// is a secret: passwords, tokens, session keys, signatures, tickets. A name
// holding one of the first words anywhere is a secret; a name ending in one
// of the second (so "api_key", "p_skey", "sign", "g_tk", "authcode") is one
// too. Names are matched as the server reads them, percent-decoded.
// A value ends where the address does: at a blank, or at the full-width
// punctuation and quotes that the program's own words put after it (an
// address is followed by "；" or "）" in Chinese, where English has a blank).
const QRegularExpression kParam(
    QStringLiteral("([?&;#])([^=&#;\\s]*)=([^&#;\\s\\x{2018}-\\x{201F}\\x{3000}-\\x{303F}\\x{FF00}-\\x{FFEF}]*)"));
const QRegularExpression kSecretName(
    QStringLiteral("^(?:.*(?:pass|pwd|psw|secret|token|skey|session|cookie|auth|credential|ticket|jwt).*"
                   "|.*(?:key|sign|code|sid|g_tk))$"),
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
// The password of an address's user part: http://user:password@host/.
const QRegularExpression kUserPassword(QStringLiteral("(://[^/?#@\\s:]*):[^/?#@\\s]*@"));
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

bool IsSecretParameterName(const QString &name)
{
    const QString decoded = QUrl::fromPercentEncoding(QString(name).replace(u'+', u' ').toUtf8());
    return kSecretName.match(decoded).hasMatch() || kSecretName.match(name).hasMatch();
}

namespace {

// The parameters of `text` whose value is a secret, first to last: what
// the log masks and the history leaves out.
QList<QRegularExpressionMatch> SecretParameters(const QString &text)
{
    QList<QRegularExpressionMatch> secrets;
    for (auto it = kParam.globalMatch(text); it.hasNext();) {
        QRegularExpressionMatch m = it.next();
        if (IsSecretParameterName(m.captured(2)))
            secrets.append(std::move(m));
    }
    return secrets;
}

} // namespace

QString MaskSecretParameters(const QString &text)
{
    const QList<QRegularExpressionMatch> secrets = SecretParameters(text);
    if (secrets.isEmpty())
        return text;
    QString masked;
    qsizetype done = 0;
    for (const QRegularExpressionMatch &m : secrets) {
        masked += QStringView(text).mid(done, m.capturedStart(3) - done);
        masked += QLatin1String("***");
        done = m.capturedEnd(3);
    }
    return masked + text.mid(done);
}

QString WithoutSecrets(const QString &text)
{
    QString kept = text;
    const QList<QRegularExpressionMatch> secrets = SecretParameters(text);
    // From the last on, so the places of the earlier ones stay true.
    for (auto m = secrets.crbegin(); m != secrets.crend(); ++m) {
        const qsizetype start = m->capturedStart(0);
        const qsizetype end = m->capturedEnd(0);
        const QChar separator = kept.at(start);
        if (separator == u'&' || separator == u';') {
            kept.remove(start, end - start);
            continue;
        }
        // The first parameter: "?" stays for the next one, or goes with it.
        const bool more = end < kept.size() && (kept.at(end) == u'&' || kept.at(end) == u';');
        kept.remove(start + 1, end - start - (more ? 0 : 1));
        if (!more && (start + 1 == kept.size() || kept.at(start + 1) == u'#' || kept.at(start + 1).isSpace()))
            kept.remove(start, 1);
    }
    kept.replace(kUserPassword, QStringLiteral("\\1@"));
    return kept;
}

QString MaskSecrets(const QString &text)
{
    QString masked = MaskSecretParameters(text);
    masked.replace(kUserPassword, QStringLiteral("\\1:***@"));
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
                       .arg(record.ms)
                   + QCoreApplication::translate("RequestLog", "尝试%n次", nullptr, record.tries);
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
        auto opened = std::make_unique<QFile>(path);
        if (!opened->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return;
        // Addresses and what the sites answered are the user's business only.
        platform::MakeOwnerOnly(opened->handle());
        file = std::move(opened);
    }

    // True when the path still names the open file: another run may have
    // shortened it (a new file took the name) or somebody removed it.
    bool StillThere() const { return platform::NamesNative(path, file->handle()); }

    // Takes the lock every run takes on the log before writing (`kind`),
    // on the file the path names at that moment: a run that shortened the
    // log meanwhile has put a new file in its place, and the lines go there.
    bool LockCurrent(platform::LockKind kind)
    {
        for (int attempt = 0; attempt < 8; ++attempt) {
            if (!file || !StillThere())
                OpenFile();
            if (!file)
                return false;
            if (!platform::LockNative(file->handle(), kind))
                return true; // a file system without locks: write all the same
            if (StillThere())
                return true;
            platform::UnlockNative(file->handle());
        }
        return false;
    }

    // Drops the oldest lines so that about half of the limit remains. The
    // kept lines go into a new file that takes the log's name when it is
    // complete, so a run killed at any moment leaves the old log or the new
    // one, never an empty or a half-written one. The lock on the old file
    // holds other runs' lines back meanwhile; they go to the new file.
    void Shorten()
    {
        if (!LockCurrent(platform::LockKind::Exclusive))
            return;
        const int fd = file->handle();
        platform::FileHandle reading = platform::FileHandle::OpenForReading(path);
        if (reading.IsOpen() && reading.IsNamedBy(path) && reading.Size() > maxBytes) { // not shortened meanwhile
            QByteArray text = reading.ReadAll(reading.Size());
            KeepNewestHalf(text, maxBytes);
            ReplacingFile kept(path);
            if (kept.Open()) {
                kept.MakeOwnerOnly();
                if (kept.Write(text))
                    kept.Commit();
            }
        }
        platform::UnlockNative(fd);
        OpenFile();
    }

    void Write(const QString &line)
    {
        const QByteArray bytes = line.toUtf8() + '\n';
        // Appends of every run share the file; a run that shortens it holds
        // it alone meanwhile.
        if (!LockCurrent(platform::LockKind::Shared))
            return;
        file->write(bytes);
        const bool over = file->size() > maxBytes;
        platform::UnlockNative(file->handle());
        if (over)
            Shorten();
    }
};

RequestLog::RequestLog() : d(new Private) {}

RequestLog &RequestLog::Instance()
{
    // Never destroyed: threads that end late may still log.
    static RequestLog *log = new RequestLog;
    return *log;
}

void RequestLog::Add(const RequestRecord &record) { Publish(RequestLine(record)); }

void RequestLog::AddNote(const QString &text) { Publish(MaskSecrets(text)); }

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
    // What a run killed while it shortened the log left beside it.
    if (!path.isEmpty())
        RemoveStaleTemporaryFiles(QFileInfo(path).absolutePath());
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
