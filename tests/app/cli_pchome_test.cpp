// kestrel-cli against the PCHome stand-in: list, download, the saved tree.
#include "cli_site_run.h"
#include "qzone_fixtures.h"
#include "site_pages.h"

#include <QFile>

using namespace kestrel::test;

TEST_F(CliSiteTest, PchomeListsAndDownloadsWithEachPhotoPageAsReferer)
{
    ServeSitePages(server, {"pchome"});
    const QString owner = QStringLiteral("http://photo.pchome.com.tw/meimei");
    EXPECT_EQ(Output({QStringLiteral("--list"), owner}), QStringLiteral("0001\t海灘假期\t   2\t\n0002\t夜景\t   1\t\n"));
    Output({QStringLiteral("-q"), QStringLiteral("--save"), save.path(), QStringLiteral("--albums"), QStringLiteral("all"),
            QStringLiteral("--no"), owner});
    // The stand-in serves pictures only with the photo page as Referer.
    EXPECT_EQ(SavedFiles(), QStringList({"meimei/夜景/pic.zel", "meimei/夜景/燈火.jpg", "meimei/海灘假期/pic.zel",
                                    "meimei/海灘假期/夕陽.jpg", "meimei/海灘假期/海灘.jpg"}));
    EXPECT_EQ(Saved(QStringLiteral("meimei/夜景/燈火.jpg")), JpegPicture(20 * 1024));
    for (const StandInRequest &r : server.Requests()) {
        // rfind with position 0 matches at the start only, so this takes paths beginning with
        // /pic/. Those containing "cover" are not held to the rule.
        if (r.path.rfind("/pic/", 0) == 0 && r.path.find("cover") == std::string::npos) {
            EXPECT_EQ(r.Header("Referer").rfind("http://photo.pchome.com.tw/meimei/", 0), 0u) << r.path;
        }
    }
}
