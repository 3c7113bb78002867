// The cookie store that the HTTP client and the login browser share.
//
// One store per process, safe to use from any thread. Every answer's
// Set-Cookie lines land here, every request sends what the store holds for
// its address, and the login browser copies its cookies in (and may follow
// changes through a listener). Domain and path matching, expiry and the
// checks on what a server may set are those of QNetworkCookieJar; every
// cookie, whichever way it comes in, also meets NormaliseCookie's rules, so
// that the store's file gives back exactly what the store held.
//
// Persistence: once Open() has named a file, the store loads it and writes
// it again after every change of a persistent cookie, in the Netscape
// cookies.txt format (cookies_txt.h) with mode 0600. Session cookies (no expiry) live in
// memory only, as in a browser: they end with the program.
#pragma once

#include "web/cookies_txt.h"

#include <QDateTime>
#include <QList>
#include <QNetworkCookie>
#include <QString>
#include <QUrl>

#include <functional>

namespace kestrel {

// The store's file name in the program folder.
inline const QString kCookieFileName = QStringLiteral("cookies.dat");

// The rules every cookie meets before the store takes it, whichever way it
// comes (a server's answer, the login browser, a file): a name without "=",
// ";", tabs or outer spaces; no control characters; a domain that names a
// host, kept lower case with international names in the form the address
// of a request shows them; a path; name and value within 4096 bytes; an
// expiry in whole seconds and not past the year 9999. The cookie is brought
// into that form; "" then, else why it cannot be kept.
QString NormaliseCookie(QNetworkCookie &cookie);

// The latest expiry a cookie keeps, 9999-12-31 23:59:59 UTC, in seconds
// since 1970: later ones are taken as this one.
constexpr qint64 kLatestCookieExpiry = 253402300799;

// True when `field` holds a control character other than a tab: it would
// carry a NUL or a line break into a request's Cookie header or the file.
bool HasCookieControlBytes(const QByteArray &field);

// What tells one cookie from another: its name, domain and path. A cookie
// with the key of one held replaces it.
QByteArray CookieKey(const QNetworkCookie &cookie);

// True when a persistent cookie's expiry lies before `now`.
bool CookieExpired(const QNetworkCookie &cookie, const QDateTime &now);

class CookieJar {
public:
    static CookieJar &Instance();

    // Cookies a server sent with an answer from `url`, checked as a browser
    // checks them (domain, public suffixes); an expired one deletes its
    // namesake. True when at least one was stored.
    bool SetCookiesFromUrl(const QList<QNetworkCookie> &cookies, const QUrl &url);
    // The same from raw Set-Cookie header values.
    bool SetCookieHeaders(const QList<QByteArray> &setCookieValues, const QUrl &url);

    // The cookies to send to `url`, longest path first.
    QList<QNetworkCookie> CookiesForUrl(const QUrl &url) const;
    // Those cookies as a request header value: "name=value; name=value", or
    // "" when there is none.
    QString CookieHeader(const QUrl &url) const;

    // Adds or replaces (same name, domain and path) a cookie without a
    // server's checks, as a browser's own store does; an expired cookie
    // deletes its namesake instead. A cookie that NormaliseCookie refuses
    // (one without a domain, say) is not taken.
    bool InsertCookie(const QNetworkCookie &cookie);
    bool DeleteCookie(const QNetworkCookie &cookie);
    QList<QNetworkCookie> AllCookies() const;
    void Clear();

    // Reads `path` (when it exists) into the store and keeps it as the
    // store's file from now on. False when an existing file cannot be read.
    bool Open(const QString &path);
    // Stops saving; the cookies stay in memory.
    void Close();
    QString FilePath() const;
    // Writes the persistent, unexpired cookies to the store's file now.
    bool Save();

    // Adds the cookies of a Netscape cookies.txt file (what browsers' cookie
    // exporters write, "#HttpOnly_" lines included). Returns how many were
    // taken, or -1 when the file cannot be read; the lines that were not
    // taken, and why, go to `skipped`.
    int ImportNetscape(const QString &path, QList<SkippedCookieLine> *skipped = nullptr);

    // Listeners hear every change, on the thread that made it, after the
    // store has been updated: the cookie and whether it was removed.
    using Listener = std::function<void(const QNetworkCookie &cookie, bool removed)>;
    int Subscribe(Listener listener);
    void Unsubscribe(int id);

    CookieJar(const CookieJar &) = delete;
    CookieJar &operator=(const CookieJar &) = delete;

private:
    CookieJar();
    ~CookieJar();
    struct Private;
    Private *d;
};

// Opens the store's file in the program folder; the front ends call it at
// start.
bool OpenCookieJar();

// The cookies of `url` as "name=value; name=value"; "" when there is none
// or the address cannot be read.
QString GetURLCookies(const QString &url);

} // namespace kestrel
