<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>AboutBox</name>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Kestrel 相册整本下载工具</source>
        <translation>Kestrel album downloader</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>版本号：%1</source>
        <translation>Version %1</translation>
    </message>
</context>
<context>
    <name>CliText</name>
    <message>
        <source>QQ号、用户名，或主页、相册的网址。</source>
        <translation>A QQ number, a user id or the address of a home page or album.</translation>
    </message>
    <message>
        <source>站点编号（0-%1）或名称（%2）。</source>
        <translation>Site by number (0-%1) or name (%2).</translation>
    </message>
    <message>
        <source>列出相册后退出。</source>
        <translation>Print the album list and exit.</translation>
    </message>
    <message>
        <source>下载这些相册：all，或编号如 1,3-5。</source>
        <translation>Download these albums: all, or numbers such as 1,3-5.</translation>
    </message>
    <message>
        <source>保存路径。</source>
        <translation>Save folder.</translation>
    </message>
    <message>
        <source>先导入 Netscape 格式的 cookies.txt 文件。</source>
        <translation>Import a Netscape cookies.txt file first.</translation>
    </message>
    <message>
        <source>把 HOST:PORT 转到 HOST2:PORT2（可重复）。</source>
        <translation>Route HOST:PORT to HOST2:PORT2 (repeatable).</translation>
    </message>
    <message>
        <source>所有提问都回答“是”。</source>
        <translation>Answer every question with yes.</translation>
    </message>
    <message>
        <source>所有提问都回答“否”。</source>
        <translation>Answer every question with no.</translation>
    </message>
    <message>
        <source>本次同时下载的数量（1-15）。</source>
        <translation>Transfers at once for this run (1-15).</translation>
    </message>
    <message>
        <source>只为每个相册写出下载列表（.lst），不下载。</source>
        <translation>Write each album&apos;s download list (.lst) instead of downloading.</translation>
    </message>
    <message>
        <source>按文件内容修正下载文件的扩展名。</source>
        <translation>Give downloaded files the extension of their content.</translation>
    </message>
    <message>
        <source>只输出消息和相册列表。</source>
        <translation>Print only messages and the list.</translation>
    </message>
    <message>
        <source>每个请求结束时输出一行（方法、网址、状态、字节数、毫秒、尝试次数、缺少的内容）。</source>
        <translation>Print a line for every request as it ends (method, address, status, bytes, milliseconds, tries, what was missing).</translation>
    </message>
    <message>
        <source>请只给出一个 OWNER（见 --help）</source>
        <translation>give exactly one OWNER (see --help)</translation>
    </message>
    <message>
        <source>--yes 和 --no 不能同时使用</source>
        <translation>--yes and --no exclude each other</translation>
    </message>
    <message>
        <source>未知站点：%1</source>
        <translation>unknown site: %1</translation>
    </message>
    <message>
        <source>--threads 只接受 1 到 15</source>
        <translation>--threads takes 1 to 15</translation>
    </message>
    <message>
        <source>--connect-to 规则有误：%1</source>
        <translation>bad --connect-to rule: %1</translation>
    </message>
    <message>
        <source>无法读取 %1</source>
        <translation>cannot read %1</translation>
    </message>
    <message>
        <source>--albums 有误：%1</source>
        <translation>bad --albums: %1</translation>
    </message>
    <message>
        <source>没有该编号的相册</source>
        <translation>no album of that number</translation>
    </message>
    <message>
        <source>已被 %1 终止，未下载完的文件已删除</source>
        <translation>stopped by %1; unfinished files were removed</translation>
    </message>
    <message>
        <source>逐个下载文件中的 OWNER（每行一个，空行和以 # 开头的行不算；- 为标准输入），默认下载全部相册。</source>
        <translation>Download each OWNER of the file in turn (one a line; blank lines and lines starting with # are passed over; - is standard input), all albums unless told otherwise.</translation>
    </message>
    <message>
        <source>已保存过的图片也重新下载。</source>
        <translation>Download pictures saved before again too.</translation>
    </message>
    <message>
        <source>文件时间用站点给出的拍摄或上传时间（优先于“修正图片顺序”）。</source>
        <translation>Give files the time the site says the picture was taken or uploaded (wins over “Fix Picture Order”).</translation>
    </message>
    <message>
        <source>为每个相册写出相册信息文件（.json）。</source>
        <translation>Write an album information file (.json) for each album.</translation>
    </message>
    <message>
        <source>把标题、说明和拍摄时间写入 JPEG、PNG、WebP 图片。</source>
        <translation>Write titles, descriptions and times into JPEG, PNG and WebP pictures.</translation>
    </message>
    <message>
        <source>使用 --input 时不要再给出 OWNER</source>
        <translation>give no OWNER together with --input</translation>
    </message>
    <message>
        <source>%1 中没有 OWNER</source>
        <translation>%1 holds no OWNER</translation>
    </message>
    <message>
        <source>什么也没有下载</source>
        <translation>nothing downloaded</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>共%1个：%2</source>
        <translation>all %1: %2</translation>
    </message>
    <message>
        <source>== 第%1/%2个：%3</source>
        <translation>== %1 of %2: %3</translation>
    </message>
    <message>
        <source>整本下载网络相册。

退出状态：
  0  选中的图片都已保存或按设置跳过（大小限制、以前下载过），或已列出相册
  1  什么也没找到，或一张也没保存
  2  用法错误
  3  部分图片下载失败、某个相册的图片列表未能读全，或某个下载列表未能写入；其余已保存
  130、143  被 Ctrl-C 或 SIGTERM 终止，未下载完的文件已删除</source>
        <translation>Downloads whole on-line photo albums.

Exit status:
  0  every chosen picture was saved or skipped on purpose (size limits,
     downloaded before), or the list was printed
  1  nothing was found, or nothing was saved
  2  usage error
  3  some pictures failed, an album&apos;s picture list could not be read
     whole, or a download list could not be written; the others were saved
  130, 143  stopped by Ctrl-C or SIGTERM; unfinished files were removed</translation>
    </message>
</context>
<context>
    <name>ConsoleHost</name>
    <message>
        <source>-&gt; 是</source>
        <translation>-&gt; yes</translation>
    </message>
    <message>
        <source>-&gt; 否</source>
        <translation>-&gt; no</translation>
    </message>
    <message>
        <source>需要登录: %1
请在浏览器中登录后导出 cookies.txt，再用 --cookies 导入后重试。</source>
        <translation>Login needed: %1
Log in with a browser, export cookies.txt, then try again with --cookies.</translation>
    </message>
    <message>
        <source>保存路径: %1</source>
        <translation>Save folder: %1</translation>
    </message>
    <message numerus="yes">
        <source>  %n张图片：保存 %1，跳过 %2，失败 %3，用时 %4 秒</source>
        <translation>
            <numerusform>  %n picture: %1 saved, %2 skipped, %3 failed, %4 s</numerusform>
            <numerusform>  %n pictures: %1 saved, %2 skipped, %3 failed, %4 s</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>，另有%n张已保存过</source>
        <translation>
            <numerusform>, and %n saved before</numerusform>
            <numerusform>, and %n saved before</numerusform>
        </translation>
    </message>
    <message>
        <source>  %1张图片、%2个视频：保存 %3，跳过 %4，失败 %5，用时 %6 秒</source>
        <translation>  pictures %1, videos %2: %3 saved, %4 skipped, %5 failed, %6 s</translation>
    </message>
</context>
<context>
    <name>DlgFind</name>
    <message>
        <source>相册搜索</source>
        <translation>Find Album</translation>
    </message>
    <message>
        <source>区分大小写</source>
        <translation>Match case</translation>
    </message>
    <message>
        <source>全字匹配</source>
        <translation>Whole text</translation>
    </message>
    <message>
        <source>上一个</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>下一个</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>关键字:</source>
        <translation>Keyword:</translation>
    </message>
    <message>
        <source>找不到“%1”</source>
        <translation>Cannot find &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>DlgSettings</name>
    <message>
        <source>确 定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>设置 - %1</source>
        <translation>Settings - %1</translation>
    </message>
    <message>
        <source>下载参数设置</source>
        <translation>Download Settings</translation>
    </message>
    <message>
        <source>线程数(1~15)：</source>
        <translation>Transfers (1-15):</translation>
    </message>
    <message>
        <source>超时(S, &gt;=10)：</source>
        <translation>Timeout (s, &gt;=10):</translation>
    </message>
    <message>
        <source>图片最小值(K)：</source>
        <translation>Smallest picture (KB):</translation>
    </message>
    <message>
        <source>图片最大值(K)：</source>
        <translation>Largest picture (KB):</translation>
    </message>
    <message>
        <source>参数错误</source>
        <translation>Invalid value</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>File Names</translation>
    </message>
    <message>
        <source>前缀</source>
        <translation>Prefix</translation>
    </message>
    <message>
        <source>后缀</source>
        <translation>Suffix</translation>
    </message>
    <message>
        <source>替换为</source>
        <translation>Replace with</translation>
    </message>
    <message>
        <source>相册路径(相册名)</source>
        <translation>Album Folder (album name)</translation>
    </message>
    <message>
        <source>相册名</source>
        <translation>Album name</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;#&quot;&gt;前后缀说明&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;#&quot;&gt;About prefixes and suffixes&lt;/a&gt;</translation>
    </message>
    <message>
        <source>描述</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>网址</source>
        <translation>Address</translation>
    </message>
</context>
<context>
    <name>DlgWebOpen</name>
    <message>
        <source>登录成功后手动关闭对话框</source>
        <translation>Close this window once you have logged in</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>网址：</source>
        <translation>Address:</translation>
    </message>
</context>
<context>
    <name>FrontEnd</name>
    <message>
        <source>程序文件夹（soft.dat、Cookie、tmp）。</source>
        <translation>Program folder (soft.dat, cookies, tmp).</translation>
    </message>
    <message>
        <source>显示版本号后退出。</source>
        <translation>Print the version and exit.</translation>
    </message>
    <message>
        <source>无法使用程序文件夹：%1</source>
        <translation>Cannot use the program folder: %1</translation>
    </message>
</context>
<context>
    <name>FrontEndSetup</name>
    <message>
        <source>除系统证书外，还信任这个 PEM 文件里的证书（可重复）。</source>
        <translation>Trust the certificates in this PEM file besides the system&apos;s (may be repeated).</translation>
    </message>
    <message>
        <source>无法从 %1 读取证书</source>
        <translation>Cannot read certificates from %1</translation>
    </message>
</context>
<context>
    <name>GridTexts</name>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>数量</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>加密相册</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>私密相册</source>
        <translation>Private</translation>
    </message>
    <message>
        <source>好友可见</source>
        <translation>Friends only</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
</context>
<context>
    <name>KestrelWindow</name>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>预览图</source>
        <translation>Previews</translation>
    </message>
    <message>
        <source>查找</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>Kestrel：输入QQ号、用户名或相册网址，一次下载整本相册</source>
        <translation>Kestrel: enter a QQ number, user id or album address to download whole albums</translation>
    </message>
    <message>
        <source>程序有更新</source>
        <translation>Update available</translation>
    </message>
    <message>
        <source>选中相册后点“下载”，图片按相册存入保存路径</source>
        <translation>Pick albums and click &quot;Download&quot;; each album gets its own folder</translation>
    </message>
    <message>
        <source>Kestrel 主页</source>
        <translation>Kestrel home page</translation>
    </message>
    <message>
        <source>支持 Kestrel</source>
        <translation>Support Kestrel</translation>
    </message>
    <message>
        <source>保存路径:</source>
        <translation>Save to:</translation>
    </message>
    <message>
        <source>登录</source>
        <translation>Log In</translation>
    </message>
    <message>
        <source>自定义登录</source>
        <translation>Custom Login</translation>
    </message>
    <message>
        <source>下载参数设置</source>
        <translation>Download Settings</translation>
    </message>
    <message>
        <source>文件名设置</source>
        <translation>File Name Settings</translation>
    </message>
    <message>
        <source>只生成迅雷下载列表</source>
        <translation>Only Write a Thunder List</translation>
    </message>
    <message>
        <source>生成图片原始名文件</source>
        <translation>Write Original Picture Names</translation>
    </message>
    <message>
        <source>修正图片顺序</source>
        <translation>Fix Picture Order</translation>
    </message>
    <message>
        <source>修正图片格式</source>
        <translation>Fix Picture Formats</translation>
    </message>
    <message>
        <source>不下载以前下载过的图片</source>
        <translation>Skip Pictures Downloaded Before</translation>
    </message>
    <message>
        <source>下载完成后打开保存路径</source>
        <translation>Open Save Folder When Done</translation>
    </message>
    <message>
        <source>只下载淘宝宝贝主图</source>
        <translation>Only Main Taobao Item Pictures</translation>
    </message>
    <message>
        <source>导入/导出</source>
        <translation>Import/Export</translation>
    </message>
    <message>
        <source>导入下载文件并开始下载</source>
        <translation>Import Download File and Start</translation>
    </message>
    <message>
        <source>导出下载文件</source>
        <translation>Export Download File</translation>
    </message>
    <message>
        <source>导出迅雷下载列表</source>
        <translation>Export Thunder List</translation>
    </message>
    <message>
        <source>辅助功能</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>文件处理</source>
        <translation>File Tool</translation>
    </message>
    <message>
        <source>请求日志</source>
        <translation>Request Log</translation>
    </message>
    <message>
        <source>界面语言（重新启动后生效）</source>
        <translation>Language (after restart)</translation>
    </message>
    <message>
        <source>无法保存界面语言的设置</source>
        <translation>Cannot save the language setting</translation>
    </message>
    <message>
        <source>界面语言将在重新启动 Kestrel 后生效</source>
        <translation>The language changes when Kestrel is restarted</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>使用说明</source>
        <translation>User Guide</translation>
    </message>
    <message>
        <source>软件咨询</source>
        <translation>Questions</translation>
    </message>
    <message>
        <source>问题反馈</source>
        <translation>Report a Problem</translation>
    </message>
    <message>
        <source>版本信息</source>
        <translation>About Kestrel</translation>
    </message>
    <message>
        <source>请选择文件保存目录：</source>
        <translation>Choose a save folder:</translation>
    </message>
    <message>
        <source>正在启动 Kestrel，请稍候……</source>
        <translation>Starting Kestrel…</translation>
    </message>
    <message>
        <source>设置</source>
        <comment>chooses the save folder</comment>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>无法打开：这台电脑上没有可以打开它的程序。
请手动打开：
%1</source>
        <translation>Cannot open it: no program on this computer opens it.
Open it yourself:
%1</translation>
    </message>
    <message>
        <source>怎么办？</source>
        <translation>What can I do?</translation>
    </message>
    <message>
        <source>已保存的图片也重新下载</source>
        <translation>Download Saved Pictures Again</translation>
    </message>
    <message>
        <source>文件时间用拍摄时间（优先于“修正图片顺序”）</source>
        <translation>Set File Times to When Taken (Wins over “Fix Picture Order”)</translation>
    </message>
    <message>
        <source>生成相册信息文件（.json）</source>
        <translation>Write Album Information File (.json)</translation>
    </message>
    <message>
        <source>把标题和说明写入图片</source>
        <translation>Write Titles and Descriptions into Pictures</translation>
    </message>
    <message>
        <source>相册整本下载工具  %1</source>
        <translation>Album downloader  %1</translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>界面语言：zh_CN（简体中文）、zh_TW（繁体中文）或 en（英语）。</source>
        <translation>Language: zh_CN (Simplified Chinese), zh_TW (Traditional Chinese) or en (English).</translation>
    </message>
    <message>
        <source>--lang 只接受 zh_CN、zh_TW 或 en：%1</source>
        <translation>--lang takes zh_CN, zh_TW or en: %1</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>无法写入帮助页面：%1</source>
        <translation>Cannot write the help page: %1</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Question</translation>
    </message>
    <message>
        <source>正在下载图片，是否停止下载并退出?</source>
        <translation>Pictures are being downloaded. Stop the download and quit?</translation>
    </message>
    <message>
        <source>关闭窗口后相册列表将不再保留，是否退出?</source>
        <translation>The album list will be gone once the window closes. Quit?</translation>
    </message>
</context>
<context>
    <name>MyGridCtrl</name>
    <message>
        <source>关键字不能为空</source>
        <translation>Enter a keyword</translation>
    </message>
</context>
<context>
    <name>PictureInfo</name>
    <message>
        <source>文件无法读取</source>
        <translation>the file cannot be read</translation>
    </message>
    <message>
        <source>无法识别的图片</source>
        <translation>the picture is not recognised</translation>
    </message>
    <message>
        <source>写出的文件不完整</source>
        <translation>the file written is incomplete</translation>
    </message>
    <message>
        <source>文件无法写入</source>
        <translation>the file cannot be written</translation>
    </message>
</context>
<context>
    <name>PoolReasons</name>
    <message>
        <source>下载出错</source>
        <translation>the download failed</translation>
    </message>
    <message>
        <source>视频尚未就绪，网站还不能播放它</source>
        <translation>the video is not ready yet: the site cannot play it</translation>
    </message>
    <message>
        <source>网站没有给出视频的地址</source>
        <translation>the site gave no address for the video</translation>
    </message>
    <message>
        <source>保存位置在保存文件夹之外</source>
        <translation>its file would lie outside the save folder</translation>
    </message>
    <message>
        <source>保存位置经过符号链接</source>
        <translation>its file would be written through a symbolic link</translation>
    </message>
    <message>
        <source>服务器一再拒绝：请求过于频繁</source>
        <translation>the server kept refusing: too many requests</translation>
    </message>
</context>
<context>
    <name>ReaderTexts</name>
    <message>
        <source>输入网址有误，应该输入相册网址或首页网址</source>
        <translation>This address cannot be used: enter the address of an album or of a home page.</translation>
    </message>
    <message>
        <source>该相册为非公开,如果该相册为私密相册,登录帐号后重新获取相册列表可下载</source>
        <translation>This album is not public. If it is a private album of yours, log in and get the album list again to download it.</translation>
    </message>
    <message>
        <source>为非公开相册,是否进行验证？

验证成功后请手动关闭验证框</source>
        <translation>This album is not public. Verify your access?

Once verified, close the verification window yourself.</translation>
    </message>
    <message>
        <source>加密或非公开空间，是否进行身份验证?
(验证成功后请重新获取相册列表)</source>
        <translation>This Qzone has a password or is not public. Verify who you are?
(Once verified, get the album list again.)</translation>
    </message>
    <message>
        <source>加密相册，是否输入密码？</source>
        <translation>This album has a password. Enter it?</translation>
    </message>
    <message>
        <source>QQ空间相册错误1</source>
        <translation>Qzone album error 1</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Question</translation>
    </message>
    <message>
        <source>错误原因：
1.你没有登录你的人人帐号(在登录菜单里登录,登录时需要勾上下次自动登录)
2.你没有该相册的访问权限.</source>
        <translation>Possible causes:
1. You are not logged in to your Renren account (log in from the Log In menu and tick &quot;remember me&quot;).
2. You have no access to this album.</translation>
    </message>
    <message>
        <source>加密相册,是否输入密码</source>
        <translation>This album has a password. Enter it?</translation>
    </message>
    <message>
        <source>获取信息出错,请将程序目录下的log.err文件发给作者,以便修改</source>
        <translation>Reading the page failed. Please send the file log.err in the program folder to the developers so they can mend it.</translation>
    </message>
    <message>
        <source>获取信息出错(2),请将程序目录下的log.err文件发给作者,以便修改</source>
        <translation>Reading the item page failed (2). Please send the file log.err in the program folder to the developers so they can mend it.</translation>
    </message>
    <message>
        <source>没有在这件宝贝的页面上找到图片</source>
        <translation>No picture was found on this item&apos;s page.</translation>
    </message>
    <message>
        <source>请先在登录菜单里登录你的又拍帐号,登录时勾上下次自动登录</source>
        <translation>First log in to your Yupoo account from the Log In menu, ticking &quot;remember me&quot;.</translation>
    </message>
</context>
<context>
    <name>RequestLog</name>
    <message>
        <source>Kestrel 已启动</source>
        <translation>Kestrel started</translation>
    </message>
    <message numerus="yes">
        <source>尝试%n次</source>
        <translation>
            <numerusform>%n try</numerusform>
            <numerusform>%n tries</numerusform>
        </translation>
    </message>
    <message>
        <source>没有可用的文字</source>
        <translation>no usable text</translation>
    </message>
    <message>
        <source>缺少“%1”</source>
        <translation>no &quot;%1&quot;</translation>
    </message>
    <message>
        <source>失败，改用读取器的备用地址</source>
        <translation>failed; the reader&apos;s fallback is used</translation>
    </message>
    <message>
        <source>限速：等待%1毫秒后再试 %2</source>
        <translation>pace: waiting %1 ms before trying %2 again</translation>
    </message>
    <message>
        <source>不是网址</source>
        <translation>not a web address</translation>
    </message>
    <message>
        <source>连接失败</source>
        <translation>connection failed</translation>
    </message>
    <message>
        <source>超时</source>
        <translation>timed out</translation>
    </message>
    <message>
        <source>服务器回答错误状态</source>
        <translation>refused with an error status</translation>
    </message>
    <message>
        <source>大小超出范围</source>
        <translation>size outside the limits</translation>
    </message>
    <message>
        <source>回答过大</source>
        <translation>too large</translation>
    </message>
    <message>
        <source>跳转过多</source>
        <translation>too many redirects</translation>
    </message>
    <message>
        <source>已停止</source>
        <translation>stopped</translation>
    </message>
    <message>
        <source>文件未写入</source>
        <translation>file not written</translation>
    </message>
    <message>
        <source>证书被拒绝</source>
        <translation>certificate refused</translation>
    </message>
    <message>
        <source>空回答</source>
        <translation>empty answer</translation>
    </message>
    <message>
        <source>是网页，不是图片</source>
        <translation>a web page, not a picture</translation>
    </message>
    <message>
        <source>回答过短或要求重试</source>
        <translation>answer too short or asking to retry</translation>
    </message>
    <message>
        <source>限速：%1 拒绝了%2次，一次只传一个时仍连续被拒：放弃</source>
        <translation>pace: %1 refused %2 times, the last ones in a row at one at a time: giving up</translation>
    </message>
    <message>
        <source>限速：%1 拒绝（%2）：现在同时%3个，每%4毫秒开始一个</source>
        <translation>pace: %1 refused (%2): now %3 at once, a start every %4 ms</translation>
    </message>
    <message>
        <source>过快</source>
        <translation>too fast</translation>
    </message>
    <message>
        <source>磁盘已满</source>
        <translation>disk full</translation>
    </message>
    <message>
        <source>只读文件系统</source>
        <translation>read-only file system</translation>
    </message>
    <message>
        <source>没有写入权限</source>
        <translation>no permission</translation>
    </message>
    <message>
        <source>写入出错</source>
        <translation>write error</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>限速：%1 一再拒绝这一个地址，其他照常：只放慢它 %2</source>
        <translation>pace: %1 keeps refusing this one address and serves the others: slowing only it, %2</translation>
    </message>
    <message>
        <source>跳转到非网址</source>
        <translation>redirect to an address not on the web</translation>
    </message>
</context>
<context>
    <name>RequestLogWindow</name>
    <message>
        <source>请求日志</source>
        <translation>Request Log</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>SiteHints</name>
    <message>
        <source>1、没有获取到相册，可能是因为空间不是公开的，可以先在登录菜单里登录你有访问权限的QQ号后重试

2、下载QQ空间相册请直接输入QQ号进行下载

3、下载群相册请输入群空间网址或者群相册网址进行下载</source>
        <translation>1. No albums came: the Qzone may not be public. Log in from the Log In menu with a QQ number that may see it, then try again.

2. For Qzone albums, enter the QQ number itself.

3. For group albums, enter the address of the group&apos;s space or of a group album.</translation>
    </message>
    <message>
        <source>1、没有获取到相册，需要你在登录菜单里登录一个人人帐号(登录时勾上下次自动登录)后重新获取</source>
        <translation>1. No albums came: log in to a Renren account from the Log In menu (tick &quot;remember me&quot; when you log in), then get the list again.</translation>
    </message>
    <message>
        <source>没有获取到相册，请在登录菜单里登录新浪(微博)帐号后重试,登录时勾上下次自动登录</source>
        <translation>No albums came: log in to a Sina (Weibo) account from the Log In menu, then try again; tick &quot;remember me&quot; when you log in.</translation>
    </message>
</context>
<context>
    <name>SiteNames</name>
    <message>
        <source>QQ空间/群</source>
        <translation>Qzone/QQ Groups</translation>
    </message>
    <message>
        <source>百度</source>
        <translation>Baidu</translation>
    </message>
    <message>
        <source>网易</source>
        <translation>NetEase</translation>
    </message>
    <message>
        <source>人人</source>
        <translation>Renren</translation>
    </message>
    <message>
        <source>新浪/微博</source>
        <translation>Sina/Weibo</translation>
    </message>
    <message>
        <source>新浪微博</source>
        <translation>Sina Weibo</translation>
    </message>
    <message>
        <source>又拍</source>
        <translation>Yupoo</translation>
    </message>
    <message>
        <source>淘宝</source>
        <translation>Taobao</translation>
    </message>
    <message>
        <source>美空</source>
        <translation>Moko</translation>
    </message>
    <message>
        <source>宝宝树</source>
        <translation>Babytree</translation>
    </message>
</context>
<context>
    <name>StatusTexts</name>
    <message>
        <source>终止获取</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>获取相册</source>
        <translation>Get Albums</translation>
    </message>
    <message>
        <source>终止下载</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>下载</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>相册列表</source>
        <translation>Albums</translation>
    </message>
    <message>
        <source>相册列表(共%1个)</source>
        <translation>Albums (%1)</translation>
    </message>
    <message>
        <source>正在获取相册列表，请稍等...</source>
        <translation>Getting the album list...</translation>
    </message>
    <message>
        <source>正在下载第%1/%2个图集</source>
        <translation>Downloading album %1 of %2</translation>
    </message>
    <message>
        <source>已开始下载图片</source>
        <translation>Downloading pictures</translation>
    </message>
    <message>
        <source>已下载%1/%2......</source>
        <translation>Downloaded %1/%2...</translation>
    </message>
    <message>
        <source>(失败%1张)</source>
        <translation> (%1 failed)</translation>
    </message>
    <message>
        <source>下载已终止</source>
        <translation>Download stopped</translation>
    </message>
    <message>
        <source>下载结束，部分图片下载失败</source>
        <translation>Download ended; some pictures failed</translation>
    </message>
    <message>
        <source>下载结束，部分相册需要密码或登录</source>
        <translation>Download ended; some albums need a password or login</translation>
    </message>
    <message>
        <source>下载完毕</source>
        <translation>Download complete</translation>
    </message>
    <message>
        <source>已保存%1张，跳过%2张，失败%3张</source>
        <translation>%1 saved, %2 skipped, %3 failed</translation>
    </message>
    <message>
        <source>，取消%1张</source>
        <translation>, %1 cancelled</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>第%1/%2个图集 - Kestrel</source>
        <translation>Album %1 of %2 - Kestrel</translation>
    </message>
    <message>
        <source>%v/%m个图集</source>
        <translation>%v/%m albums</translation>
    </message>
    <message>
        <source>请输入QQ号、用户名或相册所在页面的网址</source>
        <translation>Enter a QQ number, a user id or the address of an album page</translation>
    </message>
    <message>
        <source>该站点请输入以http://开头的网址(主页、相册或博客地址)</source>
        <translation>For this site, enter an address starting with http:// (home page, album or blog)</translation>
    </message>
    <message>
        <source>暂不支持该站点的相册下载，请关注后续版本</source>
        <translation>This site is not supported yet</translation>
    </message>
    <message>
        <source>请先在相册列表中选择要下载的相册</source>
        <translation>Pick the albums to download first</translation>
    </message>
    <message>
        <source>请先设置保存路径</source>
        <translation>Choose a save folder first</translation>
    </message>
    <message>
        <source>保存路径不存在：%1</source>
        <translation>The save folder does not exist: %1</translation>
    </message>
    <message>
        <source>请检测设置的保存路径是否有误</source>
        <translation>Check the save folder setting</translation>
    </message>
    <message>
        <source>模式转换未完成,是否中断?</source>
        <translation>The view is still switching. Stop it?</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>无法连接 %1：%2（%3）</source>
        <translation>cannot reach %1: %2 (%3)</translation>
    </message>
    <message>
        <source>无法接收应答：%1（%2）</source>
        <translation>the answer could not be taken: %1 (%2)</translation>
    </message>
    <message>
        <source>网站拒绝了请求：HTTP %1，%2</source>
        <translation>the site refused: HTTP %1 for %2</translation>
    </message>
    <message>
        <source>网站要求登录或密码%1：%2（%3）</source>
        <translation>the site asks for a login or a password%1: %2 (%3)</translation>
    </message>
    <message>
        <source>，已拒绝</source>
        <translation>, declined</translation>
    </message>
    <message>
        <source>页面已读取，但没有可用的文字：状态 %1，%2 B，%3</source>
        <translation>page read but without usable text: status %1, %2 B, %3</translation>
    </message>
    <message>
        <source>网站没有列出任何内容：%1</source>
        <translation>the site lists nothing: %1</translation>
    </message>
    <message>
        <source>什么也没找到：</source>
        <translation>nothing found: </translation>
    </message>
    <message>
        <source>相册列表可能不完整：</source>
        <translation>the list may be incomplete: </translation>
    </message>
    <message>
        <source>《%1》不完整：</source>
        <translation>《%1》 incomplete: </translation>
    </message>
    <message>
        <source>《%1》什么也没找到：</source>
        <translation>《%1》 nothing found: </translation>
    </message>
    <message>
        <source>已生成下载列表：%1</source>
        <translation>Download list written: %1</translation>
    </message>
    <message>
        <source>已生成%1个下载列表，位于%2下的各图集文件夹</source>
        <translation>%1 download lists written, in the album folders under %2</translation>
    </message>
    <message>
        <source>页面已读取，但无法识别：状态 %1，%2，%4 中没有“%3”（网站可能已改版）</source>
        <translation>page read but not understood: status %1, %2, no &quot;%3&quot; in %4 (the site may have changed its pages)</translation>
    </message>
    <message>
        <source>下载结束，部分下载列表未能写入</source>
        <translation>Done; some download lists could not be written</translation>
    </message>
    <message>
        <source>下载列表已生成</source>
        <translation>Download lists written</translation>
    </message>
    <message>
        <source>每%1秒1张</source>
        <translation>1 picture every %1 s</translation>
    </message>
    <message>
        <source>每秒%1张</source>
        <translation>%1 pictures a second</translation>
    </message>
    <message>
        <source>保存路径无法写入(只读或没有写入权限)：%1</source>
        <translation>Cannot write to the save folder (read-only or no permission): %1</translation>
    </message>
    <message>
        <source>每%1秒1页</source>
        <translation>1 page every %1 s</translation>
    </message>
    <message>
        <source>请检查网络连接、代理（http_proxy、https_proxy）或防火墙，然后再试。</source>
        <translation>Check the network, a proxy (http_proxy, https_proxy) or a firewall, then try again.</translation>
    </message>
    <message>
        <source>请稍后再试；如果一再出现，请检查网络连接或代理。</source>
        <translation>Try again later; if it keeps happening, check the network or a proxy.</translation>
    </message>
    <message>
        <source>请检查网址；HTTP 403 常常表示需要登录：请从“登录”菜单登录后再试。</source>
        <translation>Check the address; HTTP 403 often means a login is needed: log in from the Log In menu and try again.</translation>
    </message>
    <message>
        <source>网站暂时出错，请稍后再试。</source>
        <translation>The site has a passing fault: try again later.</translation>
    </message>
    <message>
        <source>请检查网址是否正确。</source>
        <translation>Check that the address is right.</translation>
    </message>
    <message>
        <source>请从“登录”菜单登录该网站，然后再试。</source>
        <translation>Log in to the site from the Log In menu, then try again.</translation>
    </message>
    <message>
        <source>网站可能已改版：请更新 Kestrel；如果最新版本仍然如此，请从“帮助”菜单的“问题反馈”报告这一行。</source>
        <translation>The site may have changed its pages: update Kestrel; if the newest version says the same, report this line (Help &gt; Report a Problem).</translation>
    </message>
    <message>
        <source>相册主人没有你可以看到的相册或图片；私密的相册需要先登录。</source>
        <translation>The owner has no albums or pictures you may see; private albums need a login first.</translation>
    </message>
    <message>
        <source>下载结束，磁盘已满，部分图片未能保存</source>
        <translation>Download ended; the disk is full, some pictures were not saved</translation>
    </message>
    <message>
        <source>下载结束，部分图片无法写入文件</source>
        <translation>Download ended; some pictures could not be written</translation>
    </message>
    <message>
        <source>，%1张图片改用备用地址</source>
        <translation>, %1 from their fallback address</translation>
    </message>
    <message>
        <source>页面已读取，其中没有“%1”：可能确实没有内容，也可能网站已改版（状态 %2，%3，%4）</source>
        <translation>page read, without &quot;%1&quot;: either there is nothing, or the site has changed its pages (status %2, %3, %4)</translation>
    </message>
    <message>
        <source>网站回复：“%1”（%2）</source>
        <translation>the site answered: &quot;%1&quot; (%2)</translation>
    </message>
    <message>
        <source>相册列表显示该相册没有图片：%1</source>
        <translation>the album list shows no pictures in this album: %1</translation>
    </message>
    <message>
        <source>；网站回复：“%1”</source>
        <translation>; the site answered: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>QQ群相册</source>
        <translation>QQ group albums</translation>
    </message>
    <message>
        <source>QQ空间</source>
        <translation>Qzone</translation>
    </message>
    <message>
        <source>宝宝树用户页</source>
        <translation>Babytree user page</translation>
    </message>
    <message>
        <source>宝宝树主页</source>
        <translation>Babytree home page</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>没有读取任何页面</source>
        <translation>no page was read</translation>
    </message>
    <message>
        <source>如果相册主人确实有你可以看到的相册或图片，网站可能已改版：请更新 Kestrel，或从“帮助”菜单的“问题反馈”报告这一行。</source>
        <translation>If the owner does have albums or pictures you may see, the site may have changed its pages: update Kestrel, or report this line (Help &gt; Report a Problem).</translation>
    </message>
    <message>
        <source>请按网站的回复处理，例如登录、检查网址或稍后再试。</source>
        <translation>Do what the site&apos;s answer asks: log in, check the address or try again later.</translation>
    </message>
    <message>
        <source>这个相册本来就没有图片，无需处理。</source>
        <translation>The album has no pictures: there is nothing to do.</translation>
    </message>
    <message>
        <source>每秒%1页</source>
        <translation>%1 pages a second</translation>
    </message>
    <message>
        <source>，已有%1张</source>
        <translation>, %1 there already</translation>
    </message>
    <message>
        <source>；信息未写入%1张：%2</source>
        <translation>; information not written into %1: %2</translation>
    </message>
    <message>
        <source>已保存%1张图片、%2个视频，跳过%3张，失败%4张</source>
        <translation>pictures saved: %1, videos saved: %2, skipped: %3, failed: %4</translation>
    </message>
    <message>
        <source>QQ空间（新版接口）</source>
        <translation>Qzone (today&apos;s services)</translation>
    </message>
    <message>
        <source>微博相册</source>
        <translation>Weibo albums</translation>
    </message>
    <message>
        <source>微博图片墙</source>
        <translation>Weibo image wall</translation>
    </message>
    <message numerus="yes">
        <source>（已尝试%n次）</source>
        <translation>
            <numerusform> after %n try</numerusform>
            <numerusform> after %n tries</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已终止获取相册列表，已获取%n个，列表可能不完整</source>
        <translation>
            <numerusform>Stopped after %n album; the list may be incomplete</numerusform>
            <numerusform>Stopped after %n albums; the list may be incomplete</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>获取相册列表完成，共%n个</source>
        <translation>
            <numerusform>Album list done: %n album</numerusform>
            <numerusform>Album list done: %n albums</numerusform>
        </translation>
    </message>
    <message>
        <source>未获取相册列表</source>
        <translation>No album list was fetched</translation>
    </message>
    <message numerus="yes">
        <source>已获取到%n张图片信息</source>
        <translation>
            <numerusform>Found %n picture</numerusform>
            <numerusform>Found %n pictures</numerusform>
        </translation>
    </message>
    <message>
        <source>下载结束，图片全部下载失败</source>
        <translation>Download ended; every picture failed</translation>
    </message>
    <message numerus="yes">
        <source>%n个下载列表未能写入</source>
        <translation>
            <numerusform>%n download list could not be written</numerusform>
            <numerusform>%n download lists could not be written</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>，%n个图集不完整</source>
        <translation>
            <numerusform>, %n album incomplete</numerusform>
            <numerusform>, %n albums incomplete</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>；%n个相册需要密码或登录，未下载</source>
        <translation>
            <numerusform>; %n album needs a password or login, not downloaded</numerusform>
            <numerusform>; %n albums need a password or login, not downloaded</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 的%n张图片未能下载：</source>
        <translation>
            <numerusform>%n picture from %1 failed: </numerusform>
            <numerusform>%n pictures from %1 failed: </numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>（另有%n张因其他原因失败）</source>
        <translation>
            <numerusform> (and %n more for other reasons)</numerusform>
            <numerusform> (and %n more for other reasons)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>磁盘已满，%n张图片未能写入：%1</source>
        <translation>
            <numerusform>disk full, %n picture not written: %1</numerusform>
            <numerusform>disk full, %n pictures not written: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>文件夹只读，%n张图片未能写入：%1</source>
        <translation>
            <numerusform>folder is read-only, %n picture not written: %1</numerusform>
            <numerusform>folder is read-only, %n pictures not written: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>没有写入权限，%n张图片未能写入：%1</source>
        <translation>
            <numerusform>no permission to write, %n picture not written: %1</numerusform>
            <numerusform>no permission to write, %n pictures not written: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n张图片无法写入文件：%1</source>
        <translation>
            <numerusform>%n picture could not be written: %1</numerusform>
            <numerusform>%n pictures could not be written: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 嫌请求过快（拒绝%n次），已放慢到%2</source>
        <translation>
            <numerusform>%1 refused requests as too fast (%n time); slowed down to %2</numerusform>
            <numerusform>%1 refused requests as too fast (%n times); slowed down to %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 嫌翻页过快（拒绝%n次），已放慢到%2</source>
        <translation>
            <numerusform>%1 refused pages as too fast (%n time); slowed down to %2</numerusform>
            <numerusform>%1 refused pages as too fast (%n times); slowed down to %2</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 B</source>
        <translation>%1 B</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 GB</translation>
    </message>
    <message>
        <source>%1秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1分%2秒</source>
        <translation>%1 min %2 s</translation>
    </message>
    <message>
        <source>%1小时%2分</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>已接收 %1，%2/秒</source>
        <translation>%1 received, %2/s</translation>
    </message>
    <message>
        <source>，还需约 %1</source>
        <translation>, about %1 left</translation>
    </message>
    <message>
        <source>没有设置保存路径</source>
        <translation>No save folder is set</translation>
    </message>
    <message>
        <source>没有选择相册</source>
        <translation>No album is chosen</translation>
    </message>
    <message>
        <source>保存路径无法写入（只读或没有写入权限）：%1</source>
        <translation>The save folder cannot be written to (read-only or no permission): %1</translation>
    </message>
    <message>
        <source>无法创建保存路径：%1</source>
        <translation>The save folder cannot be made: %1</translation>
    </message>
    <message>
        <source>未开始下载</source>
        <translation>The download did not start</translation>
    </message>
    <message numerus="yes">
        <source>%n张图片未能下载：</source>
        <translation>
            <numerusform>%n picture failed: </numerusform>
            <numerusform>%n pictures failed: </numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 一再拒绝请求（%n次），其余%2张图片未下载</source>
        <translation>
            <numerusform>%1 kept refusing (%n time); the other %2 not downloaded</numerusform>
            <numerusform>%1 kept refusing (%n times); the other %2 not downloaded</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 一再拒绝请求（%n次），被拒的图片未下载</source>
        <translation>
            <numerusform>%1 kept refusing (%n time); the refused pictures were not downloaded</numerusform>
            <numerusform>%1 kept refusing (%n times); the refused pictures were not downloaded</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>WindowOptionsText</name>
    <message>
        <source>把 HOST:PORT 转到 HOST2:PORT2（可重复）；&quot;::127.0.0.1:8080&quot; 把所有站点都转到本机服务器。</source>
        <translation>Route HOST:PORT to HOST2:PORT2 (repeatable); &quot;::127.0.0.1:8080&quot; sends every site to a local server.</translation>
    </message>
    <message>
        <source>先导入 Netscape 格式的 cookies.txt 文件。</source>
        <translation>Import a Netscape cookies.txt file first.</translation>
    </message>
    <message>
        <source>Kestrel：整本下载网络相册。</source>
        <translation>Kestrel: downloads whole on-line photo albums.</translation>
    </message>
    <message>
        <source>放进输入框的主人或相册网址。</source>
        <translation>Owner or album address to put into the input box.</translation>
    </message>
    <message>
        <source>--connect-to 规则有误：%1</source>
        <translation>bad --connect-to rule: %1</translation>
    </message>
    <message>
        <source>无法读取 %1</source>
        <translation>cannot read %1</translation>
    </message>
</context>
</TS>
