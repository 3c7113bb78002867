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

namespace cookie_jar {

// The jar's private part holds the store, so its types stay out of the
// unnamed namespace below (GCC warns of a class that holds a file-local type).
struct Change {
    QNetworkCookie cookie;
    bool removed;
};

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
        if (CookieExpired(cookie, QDateTime::currentDateTimeUtc())) {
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

namespace {

bool HasControlChars(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

// What a browser keeps of one cookie's name and value at most.
constexpr qsizetype kMaxCookieBytes = 4096;

} // namespace

} // namespace cookie_jar

bool HasCookieControlBytes(const QByteArray &field)
{
    for (const char c : field)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f)
            return true;
    return false;
}

QByteArray CookieKey(const QNetworkCookie &cookie)
{
    // None of the three holds a tab.
    return cookie.name() + '\t' + cookie.domain().toUtf8() + '\t' + cookie.path().toUtf8();
}

bool CookieExpired(const QNetworkCookie &cookie, const QDateTime &now)
{
    return !cookie.isSessionCookie() && cookie.expirationDate() < now;
}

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
        const qint64 seconds = std::min(cookie.expirationDate().toSecsSinceEpoch(), kLatestCookieExpiry);
        cookie.setExpirationDate(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC));
    }

    const QByteArray name = cookie.name();
    if (name.isEmpty())
        return QStringLiteral("no name");
    if (domain.isEmpty())
        return QStringLiteral("no usable domain");
    if (HasCookieControlBytes(name) || HasCookieControlBytes(cookie.value())
        || cookie_jar::HasControlChars(cookie.path()))
        return QStringLiteral("control characters");
    // A server reads "a;b=1" as two cookies and " a=1" as "a"; a tab would
    // split the name in the store's file.
    if (name.contains('=') || name.contains(';') || name.contains('\t') || name.front() == ' ' || name.back() == ' ')
        return QStringLiteral("a name with \"=\", \";\", a tab or outer spaces");
    if (cookie.value().contains(';'))
        return QStringLiteral("a value with \";\"");
    if (name.size() + cookie.value().size() > cookie_jar::kMaxCookieBytes)
        return QStringLiteral("name and value longer than %1 bytes").arg(cookie_jar::kMaxCookieBytes);
    return {};
}

struct CookieJar::Private {
    mutable std::mutex mutex; // guards everything below but the save state
    cookie_jar::Store store;
    QString path;
    std::uint64_t version = 0; // counts changes of persistent cookies
    std::map<int, Listener> listeners;
    int nextListener = 1;

    std::mutex saveMutex; // one writer of the file at a time
    std::uint64_t savedVersion = 0;
    // What this process changed since the file was last read or written,
    // by CookieKey: the cookie, or none for one that went (or became a
    // session cookie). Another process on the same
    // program folder may have written the file meanwhile: a save applies
    // these to what the file holds then, so neither loses the other's.
    std::map<QByteArray, std::optional<QNetworkCookie>> pending;

    // Runs `change` on the store, then saves and tells the listeners.
    template <class F>
    bool Mutate(F change)
    {
        std::vector<cookie_jar::Change> changes;
        std::vector<Listener> toCall;
        bool persist = false;
        bool result;
        {
            std::lock_guard lock(mutex);
            store.changes.clear();
            store.persistentChanged = false;
            result = change();
            changes.swap(store.changes);
            for (const cookie_jar::Change &c : changes) {
                if (c.removed || c.cookie.isSessionCookie())
                    pending[CookieKey(c.cookie)] = std::nullopt;
                else
                    pending[CookieKey(c.cookie)] = c.cookie;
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
        for (const cookie_jar::Change &c : changes)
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
                    merged[CookieKey(c)] = c;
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
            if (!entry.second.isSessionCookie() && !CookieExpired(entry.second, now))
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
        d->pending.clear();                 // what was loaded is what the file holds ...
        for (const QNetworkCookie &c : own) // ... and these belong in it too
            d->pending[CookieKey(c)] = c;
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

bool CookieJar::Save() { return d->SaveIfChanged(true); }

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

bool OpenCookieJar() { return CookieJar::Instance().Open(ProgramFolder() + kCookieFileName); }

QString GetURLCookies(const QString &url)
{
    const QUrl address(url);
    if (!address.isValid() || address.host().isEmpty())
        return {};
    return CookieJar::Instance().CookieHeader(address);
}

} // namespace kestrel
