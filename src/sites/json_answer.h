// Answers in JSON, as the sites' newer services give them: the object
// inside its JSONP wrapper ("_Callback({...});"), read with Qt's parser, so
// that field order and spacing do not matter.
#pragma once

#include "sites/page_fetcher.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringView>

namespace kestrel {

// The JSON object `text` holds, plain or inside a JSONP call (a name, "(",
// the object, ")" and an optional ";"); false when there is none or it does
// not parse.
bool ReadJsonAnswer(QStringView text, QJsonObject &object);

// What a page read with ReadJsonAnswer holds when understood: a JSON
// object. A page without one is a changed page, "JSON" the marker it lacks.
PageSign JsonObjectSign();

// A number given as a JSON number or as digits in a string; `otherwise`
// when it is neither or lies beyond a 64-bit number.
qint64 JsonNumber(const QJsonValue &value, qint64 otherwise = 0);

// A text given as a JSON string or a number ("" for anything else).
QString JsonString(const QJsonValue &value);

// True for true, a non-zero number or "1"/"true".
bool JsonFlag(const QJsonValue &value);

// The site's own words in an answer that says no: its "msg" text, else
// its "message" ("" when it has neither), as JsonMessage reads them from
// a page.
QString JsonWords(const QJsonObject &answer);

// A moment as the sites give it: seconds (or milliseconds) since 1970, as a
// number or digits, or "YYYY-MM-DD hh:mm:ss" on the site's clock, China's;
// 0 when it is none of these (see SiteTimeSecs).
qint64 JsonMoment(const QJsonValue &value);

} // namespace kestrel
