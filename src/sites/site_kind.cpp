#include "sites/site_kind.h"

#include "sites/site_hosts.h"

namespace kestrel {

QStringList SiteNames()
{
    return {
        QStringLiteral("QQ空间/群"), QStringLiteral("百度"),     QStringLiteral("网易"),
        QStringLiteral("人人"),      QStringLiteral("新浪/微博"), QStringLiteral("56"),
        QStringLiteral("POCO"),      QStringLiteral("又拍"),     QStringLiteral("51"),
        QStringLiteral("ZOL"),       QStringLiteral("PCHome"),   QStringLiteral("淘宝"),
        QStringLiteral("美空"),      QStringLiteral("宝宝树"),
    };
}

QString PlainAddress(const QString &text)
{
    QString plain = text;
    plain.replace(QLatin1String("https://"), QLatin1String("http://"), Qt::CaseInsensitive);
    return plain;
}

int RecognizeSite(const QString &typed)
{
    const QString input = PlainAddress(typed);
    if (!input.contains(QLatin1String("http://")))
        return -1;
    static const struct {
        const QString &fragment;
        int kind;
    } kOrder[] = {
        {hosts::kQqDomain, QQ},         {hosts::kBaiduDomain, Baidu}, {hosts::kNetEaseDomain, NetEase},
        {hosts::kRenrenDomain, Renren}, {hosts::kSinaDomain, Sina},   {hosts::kWeiboDomain, Sina},
        {hosts::k56Domain, Site56},     {hosts::kPocoDomain, Poco},   {hosts::kYupooDomain, Yupoo},
        {hosts::k51Domain, Site51},     {hosts::kZolDomain, Zol},     {hosts::kPchomeDomain, PCHome},
        {hosts::kTaobaoDomain, Taobao}, {hosts::kTmallDomain, Taobao}, {hosts::kMokoDomain, Moko},
        {hosts::kBabytreeDomain, Babytree},
    };
    for (const auto &entry : kOrder) {
        if (input.indexOf(entry.fragment) >= 1)
            return entry.kind;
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
    static const char *const kKeys[kSiteKindCount] = {
        "qq", "baidu", "netease", "renren", "sina", "56", "poco",
        "yupoo", "51", "zol", "pchome", "taobao", "moko", "babytree",
    };
    const QString key = text.trimmed().toLower();
    for (int kind = 0; kind < kSiteKindCount; ++kind) {
        if (key == QLatin1String(kKeys[kind]))
            return kind;
    }
    const QStringList names = SiteNames();
    const qsizetype at = names.indexOf(text.trimmed());
    return at >= 0 ? int(at) : -1;
}

} // namespace kestrel
