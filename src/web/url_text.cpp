// The body of an answer as text.
#include "web/url_source.h"

#include "web/answer_rules.h"
#include "web/codepage.h"
#include "web/inflate.h"
#include "web/text_decode.h"

#include <utility>

namespace kestrel {

namespace url_text {

namespace {

// Decodes `bytes` (the body, or its inflated form) as GetText says; with
// `own`, the bytes are this call's alone and are let go as they decode.
QString BodyText(QByteArray &bytes, bool own, bool gzip, const QString &headers, const QByteArray &beginMarker,
                 const QByteArray &endMarker, int flags)
{
    if (gzip) // the markers were not applied while reading
        CutByMarkers(bytes, 0, beginMarker, endMarker);

    unsigned codePage = CP_ANSI;
    if (!headers.contains(QLatin1String("charset=GBK"))) {
        if (flags & TEXT_UTF8)
            codePage = CP_UTF8;
        else if (flags & TEXT_EUCKR)
            codePage = CP_EUCKR;
        else if (flags & TEXT_BIG5)
            codePage = CP_BIG5;
        else if (flags & TEXT_AUTODETECT)
            codePage = IsUtf8(bytes) ? CP_UTF8 : CP_ANSI;
    }
    QString text = own ? BytesToWide(std::move(bytes), codePage) : BytesToWide(bytes, codePage);
    DecodeEntities(text);
    return text;
}

} // namespace

} // namespace url_text

QString CURLSource::GetText(int flags) const
{
    QByteArray bytes;
    if ((flags & TEXT_INFLATE) && gzip)
        InflateGzip(bytes, body); // whole: Transfer refuses a damaged stream
    else
        bytes = body;
    return url_text::BodyText(bytes, false, gzip, headers, beginMarker, endMarker, flags);
}

QString CURLSource::TakeText(int flags)
{
    QByteArray bytes;
    if ((flags & TEXT_INFLATE) && gzip) {
        InflateGzip(bytes, body); // whole: Transfer refuses a damaged stream
        body = QByteArray();
    } else {
        bytes = std::exchange(body, QByteArray());
    }
    return url_text::BodyText(bytes, true, gzip, headers, beginMarker, endMarker, flags);
}

} // namespace kestrel
