#include "sites/site_kind.h"

#include "sites/site_descriptor.h"

#include <QRegularExpression>

namespace kestrel {

QStringList SiteNames()
{
    QStringList names;
    for (const SiteDescriptor *site : Sites())
        names.append(site->name);
    return names;
}

QStringList SiteKeys()
{
    QStringList keys;
    for (const SiteDescriptor *site : Sites())
        keys.append(site->key);
    return keys;
}

QString PlainAddress(const QString &text)
{
    // Scheme and host name have no case, so they are lowered; the path and
    // the query keep theirs, which the site may depend on.
    static const QRegularExpression address(QStringLiteral("https?://[^/?#\\s]*"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString plain;
    qsizetype done = 0;
    for (auto it = address.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        plain += QStringView(text).mid(done, match.capturedStart() - done);
        plain += match.captured().toLower();
        done = match.capturedEnd();
    }
    plain += QStringView(text).mid(done);
    plain.replace(QLatin1String("https://"), QLatin1String("http://"));
    return plain;
}

int RecognizeSite(const QString &typed)
{
    const QString input = PlainAddress(typed);
    if (!input.contains(QLatin1String("http://")))
        return -1;
    // The sites in their order, each with its fragments in theirs.
    for (const SiteDescriptor *site : Sites()) {
        for (const QString &fragment : site->domains) {
            if (input.indexOf(fragment, 0, Qt::CaseInsensitive) >= 1)
                return site->kind;
        }
    }
    return -1;
}

int SiteKindFromText(const QString &text)
{
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    // A site number; a number that is none may still be a site's name ("56").
    if (isNumber && number >= 0 && number < kSiteKindCount)
        return number;
    const QString typed = text.trimmed();
    const QString key = typed.toLower();
    for (const SiteDescriptor *site : Sites()) {
        if (key == site->key || typed == site->name)
            return site->kind;
    }
    return -1;
}

} // namespace kestrel
