/*
 * Turns cookies into the tab-separated lines of a cookies.txt file and back. Reading takes each
 * line through the same steps: split into fields, check the expiry, build a cookie, then let
 * NormaliseCookie and CookieExpired judge it. A line that fails a step is noted with its number
 * and reason, and reading goes on. A second pass over the survivors settles duplicates by
 * CookieKey. No state is kept between calls.
 */
#include "web/cookies_txt.h"

#include "web/cookie_jar.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace kestrel {

namespace cookies_txt {

namespace {

QByteArray BoolField(bool value) { return value ? QByteArrayLiteral("TRUE") : QByteArrayLiteral("FALSE"); }

// The expiry field: whole seconds since 1970 (a fraction is dropped), 0 or
// nothing for a session cookie. False when it is no such number.
bool ReadExpiry(const QByteArray &field, qint64 &seconds)
{
    // "1700000000.5" gives 1700000000, while "1.2.3" fails because the part after the first point
    // is not all digits.
    QByteArray digits = field.trimmed();
    const qsizetype point = digits.indexOf('.');
    if (point >= 0) {
        const QByteArray fraction = digits.mid(point + 1);
        if (!std::all_of(fraction.cbegin(), fraction.cend(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        digits.truncate(point);
    }
    // A blank field means a session cookie, but "." or ".5" has a point without whole seconds and
    // is refused.
    if (digits.isEmpty()) {
        seconds = 0;
        return point < 0;
    }
    // A sign is no digit, so "-1" is refused rather than read as a time before 1970.
    if (!std::all_of(digits.cbegin(), digits.cend(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    bool ok = false;
    seconds = digits.toLongLong(&ok);
    // On overflow toLongLong gives 0, which would turn a far-future cookie into a session cookie;
    // hence the test of ok.
    if (!ok || seconds > kLatestCookieExpiry)
        seconds = kLatestCookieExpiry; // too many digits for any date
    return true;
}

} // namespace

} // namespace cookies_txt

QString SkippedCookieLinesText(const QString &file, const QList<SkippedCookieLine> &skipped)
{
    if (skipped.isEmpty())
        return {};
    constexpr qsizetype kNamed = 5;
    QStringList named;
    // With seven skipped lines, five are named and "..." follows, while the count still says
    // seven.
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

QByteArray CookiesToNetscape(const QList<QNetworkCookie> &cookies)
{
    QByteArray text = "# Netscape HTTP Cookie File\n"
                      "# Kestrel's cookie store. Lines: domain, subdomains, path, secure,\n"
                      "# expiry (seconds since 1970), name, value; separated by tabs.\n\n";
    for (const QNetworkCookie &c : cookies) {
        const QString domain = c.domain();
        if (c.isHttpOnly())
            text += "#HttpOnly_";
        // The second field repeats what the domain's leading dot says. The value comes last, so a
        // tab inside it can be put together again on reading.
        text += domain.toUtf8() + '\t' + cookies_txt::BoolField(domain.startsWith(u'.')) + '\t'
                + (c.path().isEmpty() ? QByteArray("/") : c.path().toUtf8()) + '\t'
                + cookies_txt::BoolField(c.isSecure()) + '\t'
                + QByteArray::number(c.isSessionCookie() ? 0 : c.expirationDate().toSecsSinceEpoch()) + '\t' + c.name()
                + '\t' + c.value() + '\n';
    }
    return text;
}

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
    // Counts blank and comment lines too, so that a reported number is the line's place in the
    // file.
    int number = 0;
    for (QByteArray line : text.split('\n')) {
        ++number;
        // Left in place, the carriage return of a CRLF file would count as a control character and
        // cost the whole line.
        if (line.endsWith('\r'))
            line.chop(1);
        bool httpOnly = false;
        // Must come before the test for "#", which would drop these cookies as comments.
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
        if (std::any_of(fields.cbegin(), fields.cend(), HasCookieControlBytes)) {
            skip(number, QStringLiteral("control characters"));
            continue;
        }
        qint64 expiry = 0;
        if (!cookies_txt::ReadExpiry(fields[4], expiry)) {
            skip(number, QStringLiteral("an expiry that is no time"));
            continue;
        }

        QString domain = QString::fromUtf8(fields[0]);
        // The flag wins over the dot: "example.com" with TRUE becomes ".example.com", and
        // ".example.com" with FALSE loses its dot.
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
        // Changes the cookie in place, so the keys compared below have the domain's final form and
        // a path.
        const QString problem = NormaliseCookie(cookie);
        if (!problem.isEmpty()) {
            skip(number, problem);
            continue;
        }
        // Dropped before duplicates are settled, so an expired line cannot displace an earlier
        // live cookie with its key.
        if (CookieExpired(cookie, now)) {
            skip(number, QStringLiteral("expired"));
            continue;
        }
        entries.push_back({cookie, number});
    }

    // A cookie named again (same name, domain and path) replaces the first.
    QHash<QByteArray, std::size_t> last;
    // Later inserts overwrite earlier ones: if entries 0 and 2 share a key, 2 stays and 0 is
    // reported as skipped.
    for (std::size_t i = 0; i < entries.size(); ++i)
        last.insert(CookieKey(entries[i].cookie), i);
    QList<QNetworkCookie> cookies;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const QNetworkCookie &c = entries[i].cookie;
        const std::size_t kept = last.value(CookieKey(c));
        if (kept == i)
            cookies.append(c);
        else
            skip(entries[i].line, QStringLiteral("the same cookie again on line %1").arg(entries[kept].line));
    }
    if (skipped) {
        // Duplicates were noted after all other skips, so the list is out of line order until
        // sorted.
        std::sort(skips.begin(), skips.end(),
                  [](const SkippedCookieLine &a, const SkippedCookieLine &b) { return a.line < b.line; });
        *skipped = skips;
    }
    return cookies;
}

} // namespace kestrel
