#include "web/cookie_jar.h"

#include "platform/owner_only.h"
#include "web/program_folder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHostAddress>
#include <QLockFile>
#include <QNetworkCookieJar>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#ifdef Q_OS_UNIX
#endif

namespace kestrel {

namespace {

struct Change {
    QNetworkCookie cookie;
    bool removed;
};

bool IsExpired(const QNetworkCookie &cookie, const QDateTime &now)
{
    return !cookie.isSessionCookie() && cookie.expirationDate() < now;
}

// QNetworkCookieJar does the matching; this subclass opens its protected
// parts to the store and notes every change it makes. It is only ever used
// with the store's mutex held.
class Store : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::allCookies;
    using QNetworkCookieJar::setAllCookies;

    std::vector<Change> changes;
    bool persistentChanged = false;

    bool insertCookie(const QNetworkCookie &given) override
    {
        QNetworkCookie cookie = given;
        const bool storable = NormaliseCookie(cookie).isEmpty();
        const QList<QNetworkCookie> all = allCookies();
        const QNetworkCookie *old = nullptr;
        for (const QNetworkCookie &c : all) {
            if (c.hasSameIdentifier(cookie)) {
                old = &c;
                break;
            }
        }
        if (IsExpired(cookie, QDateTime::currentDateTimeUtc())) {
            if (!old)
                return false;
            QNetworkCookieJar::deleteCookie(cookie);
            Note(*old, true);
            return false;
        }
        if (!storable)
            return false;
        // An identical copy changes nothing, so a browser that echoes what
        // it was given does not start a loop of notifications.
        if (old && *old == cookie && old->isHttpOnly() == cookie.isHttpOnly())
            return true;
        if (old && !old->isSessionCookie())
            persistentChanged = true;
        QNetworkCookieJar::insertCookie(cookie);
        Note(cookie, false);
        return true;
    }

    bool Remove(const QNetworkCookie &given)
    {
        QNetworkCookie cookie = given;
        NormaliseCookie(cookie); // the form it was stored in
        const QList<QNetworkCookie> all = allCookies();
        for (const QNetworkCookie &c : all) {
            if (c.hasSameIdentifier(cookie)) {
                QNetworkCookieJar::deleteCookie(c);
                Note(c, true);
                return true;
            }
        }
        return false;
    }

private:
    void Note(const QNetworkCookie &cookie, bool removed)
    {
        changes.push_back({cookie, removed});
        if (!cookie.isSessionCookie())
            persistentChanged = true;
    }
};

QByteArray BoolField(bool value) { return value ? QByteArrayLiteral("TRUE") : QByteArrayLiteral("FALSE"); }

// A control character (tabs aside): it would carry a NUL or a line break
// into the Cookie request header or the store's file.
bool HasControlBytes(const QByteArray &field)
{
    for (const char c : field)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f)
            return true;
    return false;
}

bool HasControlChars(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

// What a browser keeps of one cookie's name and value at most.
constexpr qsizetype kMaxCookieBytes = 4096;
// 9999-12-31 23:59:59 UTC: later expiries are taken as this one.
constexpr qint64 kLatestExpiry = 253402300799;

} // namespace

QString NormaliseCookie(QNetworkCookie &cookie)
{
    // The domain in the form a request's address shows its host: lower
    // case, international names as QUrl gives them. Anything that is no
    // host name (spaces, "#", "/", empty labels...) is refused: such a
    // cookie would match no address, and a "#" would make its line in the
    // file a comment.
    const bool dot = cookie.domain().startsWith(u'.');
    const QString host = cookie.domain().mid(dot ? 1 : 0);
    const QHostAddress address(host);
    QString domain;
    if (!address.isNull())
        domain = address.toString();
    else if (const QByteArray ace = QUrl::toAce(host); !ace.isEmpty())
        domain = QUrl::fromAce(ace);
    if (!domain.isEmpty())
        cookie.setDomain(dot ? u'.' + domain : domain);
    if (cookie.path().isEmpty())
        cookie.setPath(QStringLiteral("/"));
    // The file keeps whole seconds.
    if (!cookie.isSessionCookie()) {
        const qint64 seconds = std::min(cookie.expirationDate().toSecsSinceEpoch(), kLatestExpiry);
        cookie.setExpirationDate(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC));
    }

    const QByteArray name = cookie.name();
    if (name.isEmpty())
        return QStringLiteral("no name");
    if (domain.isEmpty())
        return QStringLiteral("no usable domain");
    if (HasControlBytes(name) || HasControlBytes(cookie.value()) || HasControlChars(cookie.path()))
        return QStringLiteral("control characters");
    // A server reads "a;b=1" as two cookies and " a=1" as "a"; a tab would
    // split the name in the store's file.
    if (name.contains('=') || name.contains(';') || name.contains('\t') || name.front() == ' ' || name.back() == ' ')
        return QStringLiteral("a name with \"=\", \";\", a tab or outer spaces");
    if (cookie.value().contains(';'))
        return QStringLiteral("a value with \";\"");
    if (name.size() + cookie.value().size() > kMaxCookieBytes)
        return QStringLiteral("name and value longer than %1 bytes").arg(kMaxCookieBytes);
    return {};
}

struct CookieJar::Private {
    mutable std::mutex mutex; // guards everything below but the save state
    Store store;
    QString path;
    std::uint64_t version = 0; // counts changes of persistent cookies
    std::map<int, Listener> listeners;
    int nextListener = 1;

    std::mutex saveMutex; // one writer of the file at a time
    std::uint64_t savedVersion = 0;
    // What this process changed since the file was last read or written,
    // by identifier (name, domain, path): the cookie, or none for one that
    // went (or became a session cookie). Another process on the same
    // program folder may have written the file meanwhile: a save applies
    // these to what the file holds then, so neither loses the other's.
    std::map<QByteArray, std::optional<QNetworkCookie>> pending;

    static QByteArray Key(const QNetworkCookie &c)
    {
        return c.name() + '\t' + c.domain().toUtf8() + '\t' + c.path().toUtf8();
    }

    // Runs `change` on the store, then saves and tells the listeners.
    template <class F>
    bool Mutate(F change)
    {
        std::vector<Change> changes;
        std::vector<Listener> toCall;
        bool persist = false;
        bool result;
        {
            std::lock_guard lock(mutex);
            store.changes.clear();
            store.persistentChanged = false;
            result = change();
            changes.swap(store.changes);
            for (const Change &c : changes) {
                if (c.removed || c.cookie.isSessionCookie())
                    pending[Key(c.cookie)] = std::nullopt;
                else
                    pending[Key(c.cookie)] = c.cookie;
            }
            if (store.persistentChanged) {
                ++version;
                persist = !path.isEmpty();
            }
            if (!changes.empty())
                for (const auto &entry : listeners)
                    toCall.push_back(entry.second);
        }
        if (persist)
            SaveIfChanged();
        for (const Change &c : changes)
            for (const Listener &listener : toCall)
                listener(c.cookie, c.removed);
        return result;
    }

    bool SaveIfChanged(bool force = false)
    {
        std::lock_guard saveLock(saveMutex);
        QString file;
        std::map<QByteArray, std::optional<QNetworkCookie>> changed;
        std::uint64_t current;
        {
            std::lock_guard lock(mutex);
            file = path;
            current = version;
            if (file.isEmpty() || (!force && current == savedVersion))
                return !file.isEmpty();
            changed = pending;
        }

        // Other runs on this program folder write the same file: one at a
        // time, each reading what the file holds now and applying only its
        // own changes to it.
        QDir().mkpath(QFileInfo(file).absolutePath());
        QLockFile lockFile(file + QStringLiteral(".lock"));
        lockFile.setStaleLockTime(30000);
        if (!lockFile.tryLock(10000))
            return false;
        std::map<QByteArray, QNetworkCookie> merged;
        {
            QFile in(file);
            if (in.open(QIODevice::ReadOnly))
                for (const QNetworkCookie &c : CookiesFromNetscape(in.readAll()))
                    merged[Key(c)] = c;
        }
        for (const auto &[key, cookie] : changed) {
            if (cookie)
                merged[key] = *cookie;
            else
                merged.erase(key);
        }
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QList<QNetworkCookie> keep;
        for (const auto &entry : merged)
            if (!entry.second.isSessionCookie() && !IsExpired(entry.second, now))
                keep.append(entry.second);

        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        platform::MakeOwnerOnly(out.handle());
        out.write(CookiesToNetscape(keep));
        if (!out.commit())
            return false;
        savedVersion = current;
        std::lock_guard lock(mutex);
        // Changes made while the file was written stay pending.
        for (const auto &[key, cookie] : changed) {
            const auto at = pending.find(key);
            if (at != pending.end() && at->second.has_value() == cookie.has_value()
                && (!cookie || (*at->second == *cookie)))
                pending.erase(at);
        }
        return true;
    }
};

CookieJar::CookieJar() : d(new Private) {}

CookieJar::~CookieJar() { delete d; }

CookieJar &CookieJar::Instance()
{
    // Never destroyed: workers may still use it while the process ends.
    static CookieJar *jar = new CookieJar;
    return *jar;
}

bool CookieJar::SetCookiesFromUrl(const QList<QNetworkCookie> &cookies, const QUrl &url)
{
    if (cookies.isEmpty())
        return false;
    return d->Mutate([&] { return d->store.setCookiesFromUrl(cookies, url); });
}

bool CookieJar::SetCookieHeaders(const QList<QByteArray> &setCookieValues, const QUrl &url)
{
    QList<QNetworkCookie> cookies;
    for (const QByteArray &value : setCookieValues)
        cookies += QNetworkCookie::parseCookies(value);
    return SetCookiesFromUrl(cookies, url);
}

QList<QNetworkCookie> CookieJar::CookiesForUrl(const QUrl &url) const
{
    std::lock_guard lock(d->mutex);
    return d->store.cookiesForUrl(url);
}

QString CookieJar::CookieHeader(const QUrl &url) const
{
    QByteArray header;
    for (const QNetworkCookie &c : CookiesForUrl(url)) {
        if (!header.isEmpty())
            header += "; ";
        header += c.toRawForm(QNetworkCookie::NameAndValueOnly);
    }
    return QString::fromLatin1(header);
}

bool CookieJar::InsertCookie(const QNetworkCookie &cookie)
{
    if (cookie.domain().isEmpty() || cookie.name().isEmpty())
        return false;
    QNetworkCookie c = cookie;
    if (c.path().isEmpty())
        c.setPath(QStringLiteral("/"));
    return d->Mutate([&] { return d->store.insertCookie(c); });
}

bool CookieJar::DeleteCookie(const QNetworkCookie &cookie)
{
    return d->Mutate([&] { return d->store.Remove(cookie); });
}

QList<QNetworkCookie> CookieJar::AllCookies() const
{
    std::lock_guard lock(d->mutex);
    return d->store.allCookies();
}

void CookieJar::Clear()
{
    d->Mutate([&] {
        for (const QNetworkCookie &c : d->store.allCookies())
            d->store.Remove(c);
        return true;
    });
}

bool CookieJar::Open(const QString &path)
{
    QList<QNetworkCookie> loaded;
    if (QFile::exists(path)) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        loaded = CookiesFromNetscape(in.readAll());
    }
    QList<QNetworkCookie> own; // persistent cookies held before
    {
        std::lock_guard lock(d->mutex);
        d->path.clear(); // loading must not write the file
        for (const QNetworkCookie &c : d->store.allCookies())
            if (!c.isSessionCookie())
                own.append(c);
    }
    d->Mutate([&] {
        for (const QNetworkCookie &c : loaded)
            d->store.insertCookie(c);
        return true;
    });
    {
        std::lock_guard saveLock(d->saveMutex);
        std::lock_guard lock(d->mutex);
        d->path = path;
        d->savedVersion = d->version;
        d->pending.clear(); // what was loaded is what the file holds ...
        for (const QNetworkCookie &c : own) // ... and these belong in it too
            d->pending[Private::Key(c)] = c;
    }
    // Persistent cookies the store held before belong in the file too.
    if (!own.isEmpty())
        d->SaveIfChanged(true);
    return true;
}

void CookieJar::Close()
{
    std::lock_guard lock(d->mutex);
    d->path.clear();
}

QString CookieJar::FilePath() const
{
    std::lock_guard lock(d->mutex);
    return d->path;
}

bool CookieJar::Save()
{
    return d->SaveIfChanged(true);
}

int CookieJar::ImportNetscape(const QString &path, QList<SkippedCookieLine> *skipped)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return -1;
    const QList<QNetworkCookie> cookies = CookiesFromNetscape(in.readAll(), skipped);
    int taken = 0;
    d->Mutate([&] {
        for (const QNetworkCookie &c : cookies)
            if (d->store.insertCookie(c))
                ++taken;
        return taken > 0;
    });
    return taken;
}

int CookieJar::Subscribe(Listener listener)
{
    std::lock_guard lock(d->mutex);
    const int id = d->nextListener++;
    d->listeners.emplace(id, std::move(listener));
    return id;
}

void CookieJar::Unsubscribe(int id)
{
    std::lock_guard lock(d->mutex);
    d->listeners.erase(id);
}

QString SkippedCookieLinesText(const QString &file, const QList<SkippedCookieLine> &skipped)
{
    if (skipped.isEmpty())
        return {};
    constexpr qsizetype kNamed = 5;
    QStringList named;
    for (qsizetype i = 0; i < std::min(skipped.size(), kNamed); ++i)
        named.append(QStringLiteral("line %1: %2").arg(skipped[i].line).arg(skipped[i].reason));
    if (skipped.size() > kNamed)
        named.append(QStringLiteral("..."));
    return QStringLiteral("%1: skipped %2 %3 (%4)")
        .arg(file)
        .arg(skipped.size())
        .arg(skipped.size() == 1 ? QStringLiteral("line") : QStringLiteral("lines"))
        .arg(named.join(QStringLiteral("; ")));
}

bool OpenCookieJar()
{
    return CookieJar::Instance().Open(ProgramFolder() + kCookieFileName);
}

QString GetURLCookies(const QString &url)
{
    const QUrl address(url);
    if (!address.isValid() || address.host().isEmpty())
        return {};
    return CookieJar::Instance().CookieHeader(address);
}

QByteArray CookiesToNetscape(const QList<QNetworkCookie> &cookies)
{
    QByteArray text = "# Netscape HTTP Cookie File\n"
                      "# Kestrel's cookie store. Lines: domain, subdomains, path, secure,\n"
                      "# expiry (seconds since 1970), name, value; separated by tabs.\n\n";
    for (const QNetworkCookie &c : cookies) {
        const QString domain = c.domain();
        if (c.isHttpOnly())
            text += "#HttpOnly_";
        text += domain.toUtf8() + '\t' + BoolField(domain.startsWith(u'.')) + '\t'
                + (c.path().isEmpty() ? QByteArray("/") : c.path().toUtf8()) + '\t'
                + BoolField(c.isSecure()) + '\t'
                + QByteArray::number(c.isSessionCookie() ? 0 : c.expirationDate().toSecsSinceEpoch())
                + '\t' + c.name() + '\t' + c.value() + '\n';
    }
    return text;
}

namespace {

// The expiry field: whole seconds since 1970 (a fraction is dropped), 0 or
// nothing for a session cookie. False when it is no such number.
bool ReadExpiry(const QByteArray &field, qint64 &seconds)
{
    QByteArray digits = field.trimmed();
    const qsizetype point = digits.indexOf('.');
    if (point >= 0) {
        const QByteArray fraction = digits.mid(point + 1);
        if (!std::all_of(fraction.cbegin(), fraction.cend(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        digits.truncate(point);
    }
    if (digits.isEmpty()) {
        seconds = 0;
        return point < 0;
    }
    if (!std::all_of(digits.cbegin(), digits.cend(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    bool ok = false;
    seconds = digits.toLongLong(&ok);
    if (!ok || seconds > kLatestExpiry)
        seconds = kLatestExpiry; // too many digits for any date
    return true;
}

} // namespace

QList<QNetworkCookie> CookiesFromNetscape(const QByteArray &text, QList<SkippedCookieLine> *skipped)
{
    struct Entry {
        QNetworkCookie cookie;
        int line;
    };
    std::vector<Entry> entries;
    QList<SkippedCookieLine> skips;
    const auto skip = [&skips](int line, QString reason) { skips.append({line, std::move(reason)}); };
    const QDateTime now = QDateTime::currentDateTimeUtc();
    int number = 0;
    for (QByteArray line : text.split('\n')) {
        ++number;
        if (line.endsWith('\r'))
            line.chop(1);
        bool httpOnly = false;
        if (line.startsWith("#HttpOnly_")) {
            httpOnly = true;
            line.remove(0, 10);
        } else if (line.trimmed().isEmpty() || line.startsWith('#')) {
            continue;
        }
        QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 6) // some exporters drop an empty value's field
            fields.append(QByteArray());
        if (fields.size() < 7) {
            skip(number, QStringLiteral("not a cookie line"));
            continue;
        }
        if (std::any_of(fields.cbegin(), fields.cend(), HasControlBytes)) {
            skip(number, QStringLiteral("control characters"));
            continue;
        }
        qint64 expiry = 0;
        if (!ReadExpiry(fields[4], expiry)) {
            skip(number, QStringLiteral("an expiry that is no time"));
            continue;
        }

        QString domain = QString::fromUtf8(fields[0]);
        const bool subdomains = fields[1].toUpper() == "TRUE";
        if (subdomains && !domain.startsWith(u'.'))
            domain.prepend(u'.');
        else if (!subdomains && domain.startsWith(u'.'))
            domain.remove(0, 1);

        QNetworkCookie cookie(fields[5], fields.mid(6).join('\t'));
        cookie.setDomain(domain);
        cookie.setPath(QString::fromUtf8(fields[2]));
        cookie.setSecure(fields[3].toUpper() == "TRUE");
        cookie.setHttpOnly(httpOnly);
        if (expiry > 0)
            cookie.setExpirationDate(QDateTime::fromSecsSinceEpoch(expiry, Qt::UTC));
        const QString problem = NormaliseCookie(cookie);
        if (!problem.isEmpty()) {
            skip(number, problem);
            continue;
        }
        if (IsExpired(cookie, now)) {
            skip(number, QStringLiteral("expired"));
            continue;
        }
        entries.push_back({cookie, number});
    }

    // A cookie named again (same name, domain and path) replaces the first.
    // None of the three holds a tab.
    const auto identifier = [](const QNetworkCookie &c) {
        return c.name() + '\t' + c.domain().toUtf8() + '\t' + c.path().toUtf8();
    };
    QHash<QByteArray, std::size_t> last;
    for (std::size_t i = 0; i < entries.size(); ++i)
        last.insert(identifier(entries[i].cookie), i);
    QList<QNetworkCookie> cookies;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const QNetworkCookie &c = entries[i].cookie;
        const std::size_t kept = last.value(identifier(c));
        if (kept == i)
            cookies.append(c);
        else
            skip(entries[i].line, QStringLiteral("the same cookie again on line %1").arg(entries[kept].line));
    }
    if (skipped) {
        std::sort(skips.begin(), skips.end(),
                  [](const SkippedCookieLine &a, const SkippedCookieLine &b) { return a.line < b.line; });
        *skipped = skips;
    }
    return cookies;
}

} // namespace kestrel
