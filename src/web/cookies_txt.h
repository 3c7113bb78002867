// The Netscape cookies.txt format, which browsers' cookie exporters write
// and the cookie store keeps its file in: one cookie a line, seven fields
// separated by tabs (domain, subdomains, path, secure, expiry in seconds
// since 1970, name, value); "#HttpOnly_" before the domain marks an
// HTTP-only cookie, other lines starting with "#" are comments.
#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkCookie>
#include <QString>

namespace kestrel {

// A line of a cookie file that was not taken (blank and comment lines
// aside): its number, counted from 1, and why.
struct SkippedCookieLine {
    int line = 0;
    QString reason;
};

// Cookie file text and back; used by the store's file and by the import.
// Reading keeps the cookies that meet the store's rules (NormaliseCookie),
// unexpired, the last one where a cookie comes twice; what it skips goes
// to `skipped`. What it reads, written and read again, comes back
// unchanged.
QByteArray CookiesToNetscape(const QList<QNetworkCookie> &cookies);
QList<QNetworkCookie> CookiesFromNetscape(const QByteArray &text, QList<SkippedCookieLine> *skipped = nullptr);

// What an import skipped, for a message: "FILE: skipped 2 lines (line 4:
// no usable domain; line 9: expired)", the first few lines named; "" when
// nothing was skipped.
QString SkippedCookieLinesText(const QString &file, const QList<SkippedCookieLine> &skipped);

} // namespace kestrel
