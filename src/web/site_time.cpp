#include "web/site_time.h"

#include <QDateTime>
#include <QTimeZone>

namespace kestrel {

namespace site_time {

namespace {

constexpr qint64 kEarliest = 631152000; // 1990-01-01: anything before is no picture time

} // namespace

} // namespace site_time

qint64 SiteTimeSecs(const QString &raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return 0;
    qint64 secs = 0;
    bool digits = false;
    const qint64 number = text.toLongLong(&digits);
    if (digits) {
        // Eleven, twelve or more than thirteen digits are neither: a number
        // read as seconds would give a time centuries away.
        if (text.size() > 10 && text.size() != 13)
            return 0;
        secs = text.size() == 13 ? number / 1000 : number;
    } else {
        // Date and time of day read apart, so that this machine's zone (and
        // its summer time) plays no part.
        QString normal = text;
        normal.replace(u'/', u'-').replace(u'T', u' ');
        const QStringList parts = normal.split(u' ', Qt::SkipEmptyParts);
        const QDate date = QDate::fromString(parts.value(0), QStringLiteral("yyyy-M-d"));
        QTime time(0, 0);
        if (parts.size() == 2) {
            time = QTime::fromString(parts[1], QStringLiteral("H:mm:ss"));
            if (!time.isValid())
                time = QTime::fromString(parts[1], QStringLiteral("H:mm"));
        }
        if (!date.isValid() || !time.isValid() || parts.size() > 2)
            return 0;
        secs = QDateTime(date, time, QTimeZone(kSiteUtcOffsetSecs)).toSecsSinceEpoch();
    }
    return secs >= site_time::kEarliest ? secs : 0;
}

} // namespace kestrel
