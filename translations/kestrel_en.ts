<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>GridTexts</name>
    <message>
        <source>序号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数量</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>备注</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加密相册</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>私密相册</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>好友可见</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未知</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatusTexts</name>
    <message>
        <source>终止获取</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>获取相册</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>终止下载</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下载</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>相册列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>相册列表(共%1个)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在获取相册列表，请稍等...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>获取相册列表完成，共%1个</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>nothing found: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the list may be incomplete: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在下载第%1/%2个图集</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已获取到%1张图片信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已开始下载图片</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已下载%1/%2......</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(失败%1张)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下载已终止</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下载结束，部分图片下载失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下载结束，部分相册需要密码或登录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下载完毕</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已保存%1张，跳过%2张，失败%3张</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>，取消%1张</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>，%1个图集不完整</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>；%1个相册需要密码或登录，未下载</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>；</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>《%1》 incomplete: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>《%1》 nothing found: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第%1/%2个图集 - Kestrel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%v/%m个图集</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入QQ号、用户名或相册所在页面的网址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该站点请输入以http://开头的网址(主页、相册或博客地址)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂不支持该站点的相册下载，请关注后续版本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先在相册列表中选择要下载的相册</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先设置保存路径</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存路径不存在：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请检测设置的保存路径是否有误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模式转换未完成,是否中断?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
