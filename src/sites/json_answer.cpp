#include "sites/json_answer.h"

#include "web/site_time.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <limits>

namespace kestrel {

namespace {

// The part of a JSONP answer between its call's parentheses; the text
// itself when it opens with "{" already.
QStringView Unwrapped(QStringView text)
{
    text = text.trimmed();
    if (text.startsWith(u'{'))
        return text;
    const qsizetype open = text.indexOf(u'(');
    if (open <= 0)
        return {};
    for (QChar c : text.left(open)) {
        if (!c.isLetterOrNumber() && c != u'_' && c != u'$' && c != u'.')
            return {};
    }
    QStringView inner = text.mid(open + 1).trimmed();
    if (inner.endsWith(u';'))
        inner.chop(1);
    inner = inner.trimmed();
    if (!inner.endsWith(u')'))
        return {};
    inner.chop(1);
    return inner.trimmed();
}

bool HoldsJsonObject(QStringView page)
{
    QJsonObject object;
    return ReadJsonAnswer(page, object);
}

} // namespace

bool ReadJsonAnswer(QStringView text, QJsonObject &object)
{
    const QStringView inner = Unwrapped(text);
    if (!inner.startsWith(u'{'))
        return false;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(inner.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    object = document.object();
    return true;
}

PageSign JsonObjectSign() { return PageSign(QStringLiteral("JSON"), HoldsJsonObject); }

qint64 JsonNumber(const QJsonValue &value, qint64 otherwise)
{
    if (value.isDouble()) {
        // Whole numbers keep every digit (ids and page keys run past what a
        // double holds exactly); others are cut to whole ones when they fit.
        constexpr qint64 kNone = std::numeric_limits<qint64>::min();
        if (const qint64 whole = value.toInteger(kNone); whole != kNone)
            return whole;
        const double number = value.toDouble();
        return std::abs(number) < 9.2e18 ? qint64(number) : otherwise;
    }
    if (value.isString()) {
        bool ok = false;
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return number;
    }
    return otherwise;
}

QString JsonString(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        constexpr qint64 kNone = std::numeric_limits<qint64>::min();
        const qint64 whole = value.toInteger(kNone);
        return whole != kNone ? QString::number(whole) : QString::number(value.toDouble());
    }
    return QString();
}

bool JsonFlag(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0;
    const QString text = value.toString().trimmed();
    return text == u"1" || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QString JsonWords(const QJsonObject &answer)
{
    for (const char *key : {"msg", "message"}) {
        const QString words = answer.value(QLatin1String(key)).toString();
        if (!words.isEmpty())
            return words;
    }
    return QString();
}

qint64 JsonMoment(const QJsonValue &value)
{
    // Read as the pages' texts are: seconds or milliseconds, or a date and
    // time of day on the site's own clock, China's.
    return SiteTimeSecs(value.isDouble() ? JsonString(value) : value.toString());
}

} // namespace kestrel
