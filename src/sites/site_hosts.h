// Host names and fixed addresses of the sites' services. They are settings:
// tests and demos point the HTTP client's routing at a local stand-in and
// keep these names.
#pragma once

#include <QString>
#include <QStringList>

namespace kestrel::hosts {

// Domain fragments that site recognition looks for.
inline const QString kQqDomain = QStringLiteral("qq.com/");
inline const QString kBaiduDomain = QStringLiteral("baidu.com/");
inline const QString kNetEaseDomain = QStringLiteral("163.com/");
inline const QString kRenrenDomain = QStringLiteral("renren.com/");
// No slash at the end, unlike the other domain fragments here, so "sina.com.cn/" matches as well
// as "sina.com/".
inline const QString kSinaDomain = QStringLiteral("sina.com");
inline const QString kWeiboDomain = QStringLiteral("weibo.com/");
inline const QString kSite56Domain = QStringLiteral("56.com/");
inline const QString kPocoDomain = QStringLiteral("poco.cn/");
inline const QString kYupooDomain = QStringLiteral("yupoo.com/");
inline const QString kSite51Domain = QStringLiteral("51.com/");
inline const QString kZolDomain = QStringLiteral("zol.com.cn/");
inline const QString kPCHomeDomain = QStringLiteral("pchome.com.tw/");
inline const QString kTaobaoDomain = QStringLiteral("taobao.com/");
// TaobaoSite lists this after kTaobaoDomain, so addresses on either domain get the same readers.
inline const QString kTmallDomain = QStringLiteral("tmall.com/");
inline const QString kMokoDomain = QStringLiteral("moko.cc/");
inline const QString kBabytreeDomain = QStringLiteral("babytree.com/");

// QQ
inline const QString kQzonePersonalHost = QStringLiteral("user.qzone.qq.com");
inline const QString kQzoneGroupHost = QStringLiteral("qun.qzone.qq.com");
inline const QString kQzoneUserSpace = QStringLiteral("http://user.qzone.qq.com/");
inline const QString kQzoneRouteService = QStringLiteral("http://route.store.qq.com");
// The space's services as they answer today, behind the user-space proxy.
inline const QString kQzoneUserSpaceSecure = QStringLiteral("https://user.qzone.qq.com/");
inline const QString kQzoneAlbumListV3 =
    QStringLiteral("https://user.qzone.qq.com/proxy/domain/photo.qzone.qq.com/fcgi-bin/fcg_list_album_v3");
inline const QString kQzonePhotoServiceH5 =
    QStringLiteral("https://h5.qzone.qq.com/proxy/domain/photo.qzone.qq.com/fcgi-bin/");

// NetEase, Renren, 56, Yupoo, Moko
inline const QString kNetEasePpSuffix = QStringLiteral("pp.163.com");
inline const QString kRenrenZhanHost = QStringLiteral("zhan.renren.com");
inline const QString kRenrenPageHost = QStringLiteral("page.renren.com");
inline const QString kRenrenPageAddress = QStringLiteral("http://page.renren.com");
inline const QString kRenrenMainAddress = QStringLiteral("http://www.renren.com");
// Ends without a slash because the 56 readers append paths that start with one, such as
// "/album/index.php?user=".
inline const QString kSite56PhotoHost = QStringLiteral("http://photo.56.com");
inline const QString kYupooUserSubdomain = QStringLiteral(".v.yupoo.com");
// The same host stands bare in kYupooMainHostName, and the second host in kYupooSecondHostName;
// each pair must go on naming one host.
inline const QString kYupooMainHost = QStringLiteral("http://www.yupoo.com");
inline const QString kYupooSecondHost = QStringLiteral("http://x.yupoo.com");
inline const QString kMokoHome = QStringLiteral("http://www.moko.cc");

// Login pages of the login menu.
inline const QString kLoginBaidu = QStringLiteral("http://hi.baidu.com/");
inline const QString kLoginNetEase = QStringLiteral("http://reg.163.com/");
inline const QString kLoginRenren = QStringLiteral("http://www.renren.com/");
inline const QString kLoginYupoo = QStringLiteral("http://www.yupoo.com/account/login/");
inline const QString kLoginMoko =
    QStringLiteral("http://www.moko.cc/jsps/common/login.jsp?tourl=http%3A%2F%2Fwww.moko.cc%2F");
inline const QString kLoginWeibo = QStringLiteral("http://weibo.com/");
inline const QString kLoginCustom = QStringLiteral("about:blank");

// ZOL, PCHome, Moko, Babytree
inline const QString kZolPhotoHost = QStringLiteral("http://photo.zol.com.cn");
inline const QString kPCHomePhotoHost = QStringLiteral("http://photo.pchome.com.tw");
inline const QString kBabytreeHomeHost = QStringLiteral("http://home.babytree.com");
inline const QString kBabytreeMainHost = QStringLiteral("http://www.babytree.com");
// QQ group albums, Weibo albums, Taobao shop items
inline const QString kQqGroupSite = QStringLiteral("http://qun.qzone.qq.com/");
inline const QString kQqGroupPhotoService = QStringLiteral("http://qun.photo.qq.com");
inline const QString kWeiboPhotoService = QStringLiteral("http://photo.weibo.com");
inline const QStringList kWeiboCookieDomains = {QStringLiteral("weibo.com")};
// Weibo as it answers today: the profile service, the picture host (which
// serves only requests naming Weibo as the referring page) and the login
// services a visitor without a login is sent to.
inline const QString kWeiboProfileService = QStringLiteral("https://weibo.com/ajax/profile/");
inline const QString kWeiboHome = QStringLiteral("https://weibo.com/");
inline const QString kWeiboLargePictures = QStringLiteral("https://wx1.sinaimg.cn/large/");
inline const QStringList kWeiboLoginHosts = {QStringLiteral("passport.weibo.com"), QStringLiteral("login.sina.com.cn")};
inline const QString kTaobaoDescriptionHost = QStringLiteral("http://dsc.taobaocdn.com/");
// NetEase albums and pp, Renren albums and zhan, Sina blog.
inline const QString kNetEaseAlbumSite = QStringLiteral("http://photo.163.com");
inline const QString kNetEaseResourceHost = QStringLiteral("http://b.bst.126.net");
inline const QString kNetEasePhotoStore = QStringLiteral("bimg.126.net"); // paths with "/photo/"
inline const QString kNetEasePictureStore = QStringLiteral("ph.126.net"); // every other path
inline const QString kRenrenPhotoSite = QStringLiteral("http://photo.renren.com");
inline const QString kRenrenZhanAddress = QStringLiteral("http://zhan.renren.com");
inline const QString kSinaBlogPhotoService = QStringLiteral("http://photo.blog.sina.com.cn");
// Baidu, 56, POCO, Yupoo, 51: the services their readers ask.
inline const QString kBaiduAlbumService = QStringLiteral("http://xiangce.baidu.com");
inline const QString kPocoUserHost = QStringLiteral("http://my.poco.cn");
inline const QString kYupooMainHostName = QStringLiteral("www.yupoo.com");
inline const QString kYupooSecondHostName = QStringLiteral("x.yupoo.com");
inline const QString kSite51HomeHost = QStringLiteral("http://home.51.com");

} // namespace kestrel::hosts
