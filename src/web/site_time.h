// The times the sites' pages give: seconds or milliseconds since 1970, or
// a date and time of day in China's time (UTC+8) as the pages write them.
#pragma once

#include <QString>

namespace kestrel {

// The zone the sites write their times in: China's, UTC+8, all year.
constexpr int kSiteUtcOffsetSecs = 8 * 3600;

// Seconds since 1970 UTC of `text`: digits alone are seconds (ten digits or
// fewer) or milliseconds (thirteen); "2019-05-01 16:00:00", "2019-05-01
// 16:00", "2019/05/01 16:00:00" and "2019-05-01" are China's time,
// whatever the zone of this machine. 0 when the text is none of these
// (other runs of digits included) or lies before 1990.
qint64 SiteTimeSecs(const QString &text);

} // namespace kestrel
