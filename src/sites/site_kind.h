// The supported sites, in the order of the site selector. Each site kind is
// a position in the site list (site_list.cpp), which checks the order.
#pragma once

#include <QString>
#include <QStringList>

namespace kestrel {

enum SiteKind {
    QQ = 0,
    Baidu = 1,
    NetEase = 2,
    Renren = 3,
    Sina = 4,
    Site56 = 5,
    Poco = 6,
    Yupoo = 7,
    Site51 = 8,
    Zol = 9,
    PCHome = 10,
    Taobao = 11,
    Moko = 12,
    Babytree = 13,
    // One past the last site: a new site's kind goes just before it.
    SiteKindEnd
};
constexpr int kSiteKindCount = SiteKindEnd;

// The names shown in the site selector, in SiteKind order.
QStringList SiteNames();

// The text with every "https://" read as "http://" and the scheme and host
// name of every address in lower case: secure and upper-case addresses are
// recognised and cut like their plain form. Paths and queries keep their case.
QString PlainAddress(const QString &text);

// The site whose domain an entered address names, or -1. Only texts holding
// "http://" (or "https://") are looked at; a domain must stand at index 1 or
// later. Case does not matter.
int RecognizeSite(const QString &input);

// Kind from a name or number as typed on a command line ("qq", "7"), or -1.
int SiteKindFromText(const QString &text);

// The console's names of the sites, in SiteKind order ("qq", "baidu", ...).
QStringList SiteKeys();

} // namespace kestrel
