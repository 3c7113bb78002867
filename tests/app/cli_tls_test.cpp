// kestrel-cli over https: the stand-in's certificate is trusted only
// through --ca-certs, and verification is never off.
#include "cli_site_run.h"
#include "site_pages.h"

using namespace kestrel;
using namespace kestrel::test;

TEST_F(CliSiteTest, HttpsNeedsTheCertificateOfItsIssuer)
{
    ServeSitePages(server, {"weibo", "weibo_today"});
    const QStringList args = {QStringLiteral("--list"), QStringLiteral("http://weibo.com/u/6002")};

    // Trusted through --ca-certs: the image wall is read.
    EXPECT_EQ(Output(args), QStringLiteral("0001\t湖畔\t未知\t\n"));

    // Without it the certificate is refused, and the reason says so.
    trustTestCa = false;
    const CliRun refused = Cli(args);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_TRUE(refused.err.contains(QStringLiteral("微博图片墙：无法连接 weibo.com：SSL certificate problem")))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("https://weibo.com/ajax/profile/info?uid=6002")))
        << refused.err.toStdString();

    // A file that holds no certificate, or one cut short, is a usage error:
    // a bundle the client cannot import would fail every secure exchange.
    QFile notPem(profile.path() + QStringLiteral("/not.pem"));
    ASSERT_TRUE(notPem.open(QIODevice::WriteOnly));
    notPem.write("no certificate here\n");
    notPem.close();
    QFile testCa(StandIn::CaFile());
    ASSERT_TRUE(testCa.open(QIODevice::ReadOnly));
    QFile cutPem(profile.path() + QStringLiteral("/cut.pem"));
    ASSERT_TRUE(cutPem.open(QIODevice::WriteOnly));
    cutPem.write(testCa.readAll().left(500));
    cutPem.close();
    for (const QString &file :
         {notPem.fileName(), cutPem.fileName(), profile.path() + QStringLiteral("/missing.pem")}) {
        const CliRun bad = Cli(QStringList{QStringLiteral("--ca-certs"), file} + args);
        EXPECT_EQ(bad.exitCode, 2) << file.toStdString();
        EXPECT_TRUE(bad.err.contains(QStringLiteral("无法从 %1 读取证书").arg(file))) << bad.err.toStdString();
    }
}
