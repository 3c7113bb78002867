// kestrel-demo-site: serves every site's stand-in on 127.0.0.1 so Kestrel can
// be tried without a network. It prints the port, the TLS port and the test
// CA's file, then the options to give kestrel-cli, and serves until it is
// stopped.
#include "qzone_fixtures.h"
#include "site_pages.h"
#include "standin.h"

#include <QGuiApplication>

#include <cstdio>
#include <thread>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the fixtures draw their pictures with Qt

    kestrel::test::QzoneFixtureOptions options;
    options.manyCount = 60;
    options.pictureBytes = 40 * 1024;
    kestrel::test::StandIn server(true);
    kestrel::test::ServeQzone(server, options);
    // Every other site from its page files, in one call: sites that share a
    // host share its route (Renren's picture host serves Renren zhan too).
    kestrel::test::ServeSitePages(server, kestrel::test::ServedSites());

    const QString cliOptions = server.ClientArguments().join(u' ');
    std::fprintf(stderr,
                 "Qzone stand-in on 127.0.0.1:%d, TLS on 127.0.0.1:%d (owners 12345, 20001, 666, 777, 30001)\n"
                 "Also: http://photo.zol.com.cn/xiaoming/ http://photo.pchome.com.tw/meimei "
                 "http://www.moko.cc/lily/ http://home.babytree.com/u123 http://home.babytree.com/u456\n"
                 "QQ group 80001: http://qun.qzone.qq.com/group#!/80001/photo\n"
                 "Weibo: http://weibo.com/u/5001 (albums), http://weibo.com/u/6002 (image wall, a live photo)\n"
                 "Taobao shop: http://shop55.taobao.com/\n"
                 "Also: http://photo.163.com/demo163/ http://www.renren.com/100/profile\n"
                 "      http://zhan.renren.com/democlub?tagId=5 http://blog.sina.com.cn/demoblog\n"
                 "Also: http://xiangce.baidu.com/xiaoming, http://photo.56.com/album/zhangsan,\n"
                 "  http://my.poco.cn/album/album_index.php?user_id=12345, http://www.yupoo.com/photos/lily/albums/,\n"
                 "  http://photo.51.com/zhangsan/\n"
                 "Owner 12345's album 家人 needs a password: downloading it in the window opens the login\n"
                 "  browser on a password page (filled in); after 确定 and closing the browser it downloads.\n"
                 "Owner 30001 is listed only by today's Qzone services, after a login (the QQ login menu's\n"
                 "  page, or a p_skey cookie for .qzone.qq.com): two albums with a video each, one not ready.\n"
                 "Try: kestrel-cli %s --list 12345\n",
                 server.Port(), server.TlsPort(), qPrintable(cliOptions));
    kestrel::test::ServeUntilStopped(server);
    return 0;
}
