<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>AboutBox</name>
    <message>
        <source>关于</source>
        <translation>關於</translation>
    </message>
    <message>
        <source>Kestrel 相册整本下载工具</source>
        <translation>Kestrel 相簿整本下載工具</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>版本号：%1</source>
        <translation>版本：%1</translation>
    </message>
</context>
<context>
    <name>CliText</name>
    <message>
        <source>QQ号、用户名，或主页、相册的网址。</source>
        <translation>QQ 號碼、使用者名稱，或首頁、相簿的網址。</translation>
    </message>
    <message>
        <source>站点编号（0-%1）或名称（%2）。</source>
        <translation>網站編號（0-%1）或名稱（%2）。</translation>
    </message>
    <message>
        <source>列出相册后退出。</source>
        <translation>列出相簿後結束。</translation>
    </message>
    <message>
        <source>下载这些相册：all，或编号如 1,3-5。</source>
        <translation>下載這些相簿：all，或編號如 1,3-5。</translation>
    </message>
    <message>
        <source>保存路径。</source>
        <translation>儲存資料夾。</translation>
    </message>
    <message>
        <source>先导入 Netscape 格式的 cookies.txt 文件。</source>
        <translation>先匯入 Netscape 格式的 cookies.txt 檔案。</translation>
    </message>
    <message>
        <source>把 HOST:PORT 转到 HOST2:PORT2（可重复）。</source>
        <translation>將 HOST:PORT 轉至 HOST2:PORT2（可重複）。</translation>
    </message>
    <message>
        <source>所有提问都回答“是”。</source>
        <translation>所有詢問都回答「是」。</translation>
    </message>
    <message>
        <source>所有提问都回答“否”。</source>
        <translation>所有詢問都回答「否」。</translation>
    </message>
    <message>
        <source>本次同时下载的数量（1-15）。</source>
        <translation>本次同時下載的數量（1-15）。</translation>
    </message>
    <message>
        <source>只为每个相册写出下载列表（.lst），不下载。</source>
        <translation>只為每個相簿寫出下載清單（.lst），不下載。</translation>
    </message>
    <message>
        <source>按文件内容修正下载文件的扩展名。</source>
        <translation>依檔案內容修正下載檔案的副檔名。</translation>
    </message>
    <message>
        <source>只输出消息和相册列表。</source>
        <translation>只輸出訊息和相簿清單。</translation>
    </message>
    <message>
        <source>每个请求结束时输出一行（方法、网址、状态、字节数、毫秒、尝试次数、缺少的内容）。</source>
        <translation>每個要求結束時輸出一行（方法、網址、狀態、位元組數、毫秒、嘗試次數、缺少的內容）。</translation>
    </message>
    <message>
        <source>请只给出一个 OWNER（见 --help）</source>
        <translation>請只提供一個 OWNER（見 --help）</translation>
    </message>
    <message>
        <source>--yes 和 --no 不能同时使用</source>
        <translation>--yes 和 --no 不能同時使用</translation>
    </message>
    <message>
        <source>未知站点：%1</source>
        <translation>未知的網站：%1</translation>
    </message>
    <message>
        <source>--threads 只接受 1 到 15</source>
        <translation>--threads 只接受 1 到 15</translation>
    </message>
    <message>
        <source>--connect-to 规则有误：%1</source>
        <translation>--connect-to 規則有誤：%1</translation>
    </message>
    <message>
        <source>无法读取 %1</source>
        <translation>無法讀取 %1</translation>
    </message>
    <message>
        <source>--albums 有误：%1</source>
        <translation>--albums 有誤：%1</translation>
    </message>
    <message>
        <source>没有该编号的相册</source>
        <translation>沒有這個編號的相簿</translation>
    </message>
    <message>
        <source>已被 %1 终止，未下载完的文件已删除</source>
        <translation>已被 %1 終止，未下載完的檔案已刪除</translation>
    </message>
    <message>
        <source>逐个下载文件中的 OWNER（每行一个，空行和以 # 开头的行不算；- 为标准输入），默认下载全部相册。</source>
        <translation>逐一下載檔案中的 OWNER（每行一個，空行和以 # 開頭的行不算；- 為標準輸入），預設下載全部相簿。</translation>
    </message>
    <message>
        <source>已保存过的图片也重新下载。</source>
        <translation>已儲存過的圖片也重新下載。</translation>
    </message>
    <message>
        <source>文件时间用站点给出的拍摄或上传时间（优先于“修正图片顺序”）。</source>
        <translation>檔案時間用網站給出的拍攝或上傳時間（優先於「修正圖片順序」）。</translation>
    </message>
    <message>
        <source>为每个相册写出相册信息文件（.json）。</source>
        <translation>為每個相簿寫出相簿資訊檔（.json）。</translation>
    </message>
    <message>
        <source>把标题、说明和拍摄时间写入 JPEG、PNG、WebP 图片。</source>
        <translation>把標題、說明和拍攝時間寫入 JPEG、PNG、WebP 圖片。</translation>
    </message>
    <message>
        <source>使用 --input 时不要再给出 OWNER</source>
        <translation>使用 --input 時不要再給出 OWNER</translation>
    </message>
    <message>
        <source>%1 中没有 OWNER</source>
        <translation>%1 中沒有 OWNER</translation>
    </message>
    <message>
        <source>什么也没有下载</source>
        <translation>什麼也沒有下載</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>共%1个：%2</source>
        <translation>共 %1 個：%2</translation>
    </message>
    <message>
        <source>== 第%1/%2个：%3</source>
        <translation>== 第 %1/%2 個：%3</translation>
    </message>
    <message>
        <source>整本下载网络相册。

退出状态：
  0  选中的图片都已保存或按设置跳过（大小限制、以前下载过），或已列出相册
  1  什么也没找到，或一张也没保存
  2  用法错误
  3  部分图片下载失败、某个相册的图片列表未能读全，或某个下载列表未能写入；其余已保存
  130、143  被 Ctrl-C 或 SIGTERM 终止，未下载完的文件已删除</source>
        <translation>整本下載網路相簿。

結束狀態：
  0  選取的圖片都已儲存或依設定略過（大小限制、以前下載過），或已列出相簿
  1  什麼也沒找到，或一張也沒儲存
  2  用法錯誤
  3  部分圖片下載失敗、某個相簿的圖片清單未能讀完，或某個下載清單未能寫入；其餘已儲存
  130、143  被 Ctrl-C 或 SIGTERM 終止，未下載完的檔案已刪除</translation>
    </message>
</context>
<context>
    <name>ConsoleHost</name>
    <message>
        <source>-&gt; 是</source>
        <translation>-&gt; 是</translation>
    </message>
    <message>
        <source>-&gt; 否</source>
        <translation>-&gt; 否</translation>
    </message>
    <message>
        <source>需要登录: %1
请在浏览器中登录后导出 cookies.txt，再用 --cookies 导入后重试。</source>
        <translation>需要登入：%1
請在瀏覽器中登入後匯出 cookies.txt，再用 --cookies 匯入後重試。</translation>
    </message>
    <message>
        <source>保存路径: %1</source>
        <translation>儲存資料夾：%1</translation>
    </message>
    <message numerus="yes">
        <source>  %n张图片：保存 %1，跳过 %2，失败 %3，用时 %4 秒</source>
        <translation>
            <numerusform>  %n 張圖片：儲存 %1，略過 %2，失敗 %3，費時 %4 秒</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>，另有%n张已保存过</source>
        <translation>
            <numerusform>，另有 %n 張已儲存過</numerusform>
        </translation>
    </message>
    <message>
        <source>  %1张图片、%2个视频：保存 %3，跳过 %4，失败 %5，用时 %6 秒</source>
        <translation>  %1 張圖片、%2 個影片：儲存 %3，略過 %4，失敗 %5，費時 %6 秒</translation>
    </message>
</context>
<context>
    <name>DlgFind</name>
    <message>
        <source>相册搜索</source>
        <translation>搜尋相簿</translation>
    </message>
    <message>
        <source>区分大小写</source>
        <translation>區分大小寫</translation>
    </message>
    <message>
        <source>全字匹配</source>
        <translation>全字比對</translation>
    </message>
    <message>
        <source>上一个</source>
        <translation>上一個</translation>
    </message>
    <message>
        <source>下一个</source>
        <translation>下一個</translation>
    </message>
    <message>
        <source>关键字:</source>
        <translation>關鍵字：</translation>
    </message>
    <message>
        <source>找不到“%1”</source>
        <translation>找不到「%1」</translation>
    </message>
</context>
<context>
    <name>DlgSettings</name>
    <message>
        <source>确 定</source>
        <translation>確 定</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>设置 - %1</source>
        <translation>設定 - %1</translation>
    </message>
    <message>
        <source>下载参数设置</source>
        <translation>下載設定</translation>
    </message>
    <message>
        <source>线程数(1~15)：</source>
        <translation>同時下載數 (1~15)：</translation>
    </message>
    <message>
        <source>超时(S, &gt;=10)：</source>
        <translation>逾時 (秒, &gt;=10)：</translation>
    </message>
    <message>
        <source>图片最小值(K)：</source>
        <translation>圖片最小 (KB)：</translation>
    </message>
    <message>
        <source>图片最大值(K)：</source>
        <translation>圖片最大 (KB)：</translation>
    </message>
    <message>
        <source>参数错误</source>
        <translation>設定值有誤</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>檔案名稱</translation>
    </message>
    <message>
        <source>前缀</source>
        <translation>前置字</translation>
    </message>
    <message>
        <source>后缀</source>
        <translation>後置字</translation>
    </message>
    <message>
        <source>替换为</source>
        <translation>取代為</translation>
    </message>
    <message>
        <source>相册路径(相册名)</source>
        <translation>相簿資料夾（相簿名稱）</translation>
    </message>
    <message>
        <source>相册名</source>
        <translation>相簿名稱</translation>
    </message>
    <message>
        <source>无</source>
        <translation>無</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;#&quot;&gt;前后缀说明&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;#&quot;&gt;前置字與後置字說明&lt;/a&gt;</translation>
    </message>
    <message>
        <source>描述</source>
        <translation>描述</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>編號</translation>
    </message>
    <message>
        <source>网址</source>
        <translation>網址</translation>
    </message>
</context>
<context>
    <name>DlgWebOpen</name>
    <message>
        <source>登录成功后手动关闭对话框</source>
        <translation>登入成功後請自行關閉視窗</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>開啟</translation>
    </message>
    <message>
        <source>网址：</source>
        <translation>網址：</translation>
    </message>
</context>
<context>
    <name>FrontEnd</name>
    <message>
        <source>程序文件夹（soft.dat、Cookie、tmp）。</source>
        <translation>程式資料夾（soft.dat、Cookie、tmp）。</translation>
    </message>
    <message>
        <source>显示版本号后退出。</source>
        <translation>顯示版本後結束。</translation>
    </message>
    <message>
        <source>无法使用程序文件夹：%1</source>
        <translation>無法使用程式資料夾：%1</translation>
    </message>
</context>
<context>
    <name>FrontEndSetup</name>
    <message>
        <source>除系统证书外，还信任这个 PEM 文件里的证书（可重复）。</source>
        <translation>除系統憑證外，還信任這個 PEM 檔案裡的憑證（可重複）。</translation>
    </message>
    <message>
        <source>无法从 %1 读取证书</source>
        <translation>無法從 %1 讀取憑證</translation>
    </message>
</context>
<context>
    <name>GridTexts</name>
    <message>
        <source>序号</source>
        <translation>編號</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>名稱</translation>
    </message>
    <message>
        <source>数量</source>
        <translation>數量</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>備註</translation>
    </message>
    <message>
        <source>加密相册</source>
        <translation>加密相簿</translation>
    </message>
    <message>
        <source>私密相册</source>
        <translation>私人相簿</translation>
    </message>
    <message>
        <source>好友可见</source>
        <translation>好友可見</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>未知</translation>
    </message>
</context>
<context>
    <name>KestrelWindow</name>
    <message>
        <source>设置</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>開啟</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>全選</translation>
    </message>
    <message>
        <source>预览图</source>
        <translation>預覽圖</translation>
    </message>
    <message>
        <source>查找</source>
        <translation>尋找</translation>
    </message>
    <message>
        <source>Kestrel：输入QQ号、用户名或相册网址，一次下载整本相册</source>
        <translation>Kestrel：輸入 QQ 號碼、使用者名稱或相簿網址，一次下載整本相簿</translation>
    </message>
    <message>
        <source>程序有更新</source>
        <translation>有新版本</translation>
    </message>
    <message>
        <source>选中相册后点“下载”，图片按相册存入保存路径</source>
        <translation>選取相簿後按「下載」，圖片依相簿存入儲存資料夾</translation>
    </message>
    <message>
        <source>Kestrel 主页</source>
        <translation>Kestrel 首頁</translation>
    </message>
    <message>
        <source>支持 Kestrel</source>
        <translation>支持 Kestrel</translation>
    </message>
    <message>
        <source>保存路径:</source>
        <translation>儲存資料夾：</translation>
    </message>
    <message>
        <source>登录</source>
        <translation>登入</translation>
    </message>
    <message>
        <source>自定义登录</source>
        <translation>自訂登入</translation>
    </message>
    <message>
        <source>下载参数设置</source>
        <translation>下載設定</translation>
    </message>
    <message>
        <source>文件名设置</source>
        <translation>檔案名稱設定</translation>
    </message>
    <message>
        <source>只生成迅雷下载列表</source>
        <translation>只產生迅雷下載清單</translation>
    </message>
    <message>
        <source>生成图片原始名文件</source>
        <translation>產生圖片原始名稱檔</translation>
    </message>
    <message>
        <source>修正图片顺序</source>
        <translation>修正圖片順序</translation>
    </message>
    <message>
        <source>修正图片格式</source>
        <translation>修正圖片格式</translation>
    </message>
    <message>
        <source>不下载以前下载过的图片</source>
        <translation>不下載以前下載過的圖片</translation>
    </message>
    <message>
        <source>下载完成后打开保存路径</source>
        <translation>下載完成後開啟儲存資料夾</translation>
    </message>
    <message>
        <source>只下载淘宝宝贝主图</source>
        <translation>只下載淘寶商品主圖</translation>
    </message>
    <message>
        <source>导入/导出</source>
        <translation>匯入/匯出</translation>
    </message>
    <message>
        <source>导入下载文件并开始下载</source>
        <translation>匯入下載檔並開始下載</translation>
    </message>
    <message>
        <source>导出下载文件</source>
        <translation>匯出下載檔</translation>
    </message>
    <message>
        <source>导出迅雷下载列表</source>
        <translation>匯出迅雷下載清單</translation>
    </message>
    <message>
        <source>辅助功能</source>
        <translation>輔助工具</translation>
    </message>
    <message>
        <source>文件处理</source>
        <translation>檔案處理</translation>
    </message>
    <message>
        <source>请求日志</source>
        <translation>要求記錄</translation>
    </message>
    <message>
        <source>界面语言（重新启动后生效）</source>
        <translation>介面語言（重新啟動後生效）</translation>
    </message>
    <message>
        <source>无法保存界面语言的设置</source>
        <translation>無法儲存介面語言設定</translation>
    </message>
    <message>
        <source>界面语言将在重新启动 Kestrel 后生效</source>
        <translation>介面語言將在重新啟動 Kestrel 後生效</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>說明</translation>
    </message>
    <message>
        <source>使用说明</source>
        <translation>使用說明</translation>
    </message>
    <message>
        <source>软件咨询</source>
        <translation>軟體諮詢</translation>
    </message>
    <message>
        <source>问题反馈</source>
        <translation>問題回報</translation>
    </message>
    <message>
        <source>版本信息</source>
        <translation>版本資訊</translation>
    </message>
    <message>
        <source>请选择文件保存目录：</source>
        <translation>請選擇儲存資料夾：</translation>
    </message>
    <message>
        <source>正在启动 Kestrel，请稍候……</source>
        <translation>正在啟動 Kestrel，請稍候……</translation>
    </message>
    <message>
        <source>设置</source>
        <comment>chooses the save folder</comment>
        <translation>瀏覽...</translation>
    </message>
    <message>
        <source>无法打开：这台电脑上没有可以打开它的程序。
请手动打开：
%1</source>
        <translation>無法開啟：這台電腦上沒有可以開啟它的程式。
請自行開啟：
%1</translation>
    </message>
    <message>
        <source>怎么办？</source>
        <translation>怎麼辦？</translation>
    </message>
    <message>
        <source>已保存的图片也重新下载</source>
        <translation>已儲存的圖片也重新下載</translation>
    </message>
    <message>
        <source>文件时间用拍摄时间（优先于“修正图片顺序”）</source>
        <translation>檔案時間用拍攝時間（優先於「修正圖片順序」）</translation>
    </message>
    <message>
        <source>生成相册信息文件（.json）</source>
        <translation>產生相簿資訊檔（.json）</translation>
    </message>
    <message>
        <source>把标题和说明写入图片</source>
        <translation>把標題和說明寫入圖片</translation>
    </message>
    <message>
        <source>相册整本下载工具  %1</source>
        <translation>相簿整本下載工具  %1</translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>界面语言：zh_CN（简体中文）、zh_TW（繁体中文）或 en（英语）。</source>
        <translation>介面語言：zh_CN（簡體中文）、zh_TW（繁體中文）或 en（英文）。</translation>
    </message>
    <message>
        <source>--lang 只接受 zh_CN、zh_TW 或 en：%1</source>
        <translation>--lang 只接受 zh_CN、zh_TW 或 en：%1</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>无法写入帮助页面：%1</source>
        <translation>無法寫入說明頁面：%1</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>正在下载图片，是否停止下载并退出?</source>
        <translation>正在下載圖片，要停止下載並結束嗎？</translation>
    </message>
    <message>
        <source>关闭窗口后相册列表将不再保留，是否退出?</source>
        <translation>關閉視窗後相簿清單將不再保留，要結束嗎？</translation>
    </message>
</context>
<context>
    <name>MyGridCtrl</name>
    <message>
        <source>关键字不能为空</source>
        <translation>關鍵字不可空白</translation>
    </message>
</context>
<context>
    <name>PictureInfo</name>
    <message>
        <source>文件无法读取</source>
        <translation>檔案無法讀取</translation>
    </message>
    <message>
        <source>无法识别的图片</source>
        <translation>無法辨識的圖片</translation>
    </message>
    <message>
        <source>写出的文件不完整</source>
        <translation>寫出的檔案不完整</translation>
    </message>
    <message>
        <source>文件无法写入</source>
        <translation>檔案無法寫入</translation>
    </message>
</context>
<context>
    <name>PoolReasons</name>
    <message>
        <source>下载出错</source>
        <translation>下載出錯</translation>
    </message>
    <message>
        <source>视频尚未就绪，网站还不能播放它</source>
        <translation>影片尚未就緒，網站還不能播放它</translation>
    </message>
    <message>
        <source>网站没有给出视频的地址</source>
        <translation>網站沒有給出影片的位址</translation>
    </message>
    <message>
        <source>保存位置在保存文件夹之外</source>
        <translation>儲存位置在儲存資料夾之外</translation>
    </message>
    <message>
        <source>保存位置经过符号链接</source>
        <translation>儲存位置經過符號連結</translation>
    </message>
    <message>
        <source>服务器一再拒绝：请求过于频繁</source>
        <translation>伺服器一再拒絕：要求過於頻繁</translation>
    </message>
</context>
<context>
    <name>ReaderTexts</name>
    <message>
        <source>输入网址有误，应该输入相册网址或首页网址</source>
        <translation>輸入的網址有誤，應該輸入相簿網址或首頁網址</translation>
    </message>
    <message>
        <source>该相册为非公开,如果该相册为私密相册,登录帐号后重新获取相册列表可下载</source>
        <translation>此相簿不公開；如果是私密相簿，登入帳號後重新取得相簿清單即可下載</translation>
    </message>
    <message>
        <source>为非公开相册,是否进行验证？

验证成功后请手动关闭验证框</source>
        <translation>此相簿不公開，要進行驗證嗎？

驗證成功後請自行關閉驗證視窗</translation>
    </message>
    <message>
        <source>加密或非公开空间，是否进行身份验证?
(验证成功后请重新获取相册列表)</source>
        <translation>加密或不公開的空間，要進行身分驗證嗎？
（驗證成功後請重新取得相簿清單）</translation>
    </message>
    <message>
        <source>加密相册，是否输入密码？</source>
        <translation>加密相簿，要輸入密碼嗎？</translation>
    </message>
    <message>
        <source>QQ空间相册错误1</source>
        <translation>QQ空間相簿錯誤 1</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>错误原因：
1.你没有登录你的人人帐号(在登录菜单里登录,登录时需要勾上下次自动登录)
2.你没有该相册的访问权限.</source>
        <translation>錯誤原因：
1. 你沒有登入人人網帳號（請從「登入」選單登入，登入時勾選下次自動登入）
2. 你沒有此相簿的存取權限。</translation>
    </message>
    <message>
        <source>加密相册,是否输入密码</source>
        <translation>加密相簿，要輸入密碼嗎？</translation>
    </message>
    <message>
        <source>获取信息出错,请将程序目录下的log.err文件发给作者,以便修改</source>
        <translation>讀取資訊出錯，請將程式資料夾中的 log.err 檔案寄給開發者，以便修正</translation>
    </message>
    <message>
        <source>获取信息出错(2),请将程序目录下的log.err文件发给作者,以便修改</source>
        <translation>讀取資訊出錯（2），請將程式資料夾中的 log.err 檔案寄給開發者，以便修正</translation>
    </message>
    <message>
        <source>没有在这件宝贝的页面上找到图片</source>
        <translation>在這件商品的頁面上找不到圖片</translation>
    </message>
    <message>
        <source>请先在登录菜单里登录你的又拍帐号,登录时勾上下次自动登录</source>
        <translation>請先從「登入」選單登入你的又拍帳號，登入時勾選下次自動登入</translation>
    </message>
</context>
<context>
    <name>RequestLog</name>
    <message>
        <source>Kestrel 已启动</source>
        <translation>Kestrel 已啟動</translation>
    </message>
    <message numerus="yes">
        <source>尝试%n次</source>
        <translation>
            <numerusform>嘗試 %n 次</numerusform>
        </translation>
    </message>
    <message>
        <source>没有可用的文字</source>
        <translation>沒有可用的文字</translation>
    </message>
    <message>
        <source>缺少“%1”</source>
        <translation>缺少「%1」</translation>
    </message>
    <message>
        <source>失败，改用读取器的备用地址</source>
        <translation>失敗，改用讀取器的備用網址</translation>
    </message>
    <message>
        <source>限速：等待%1毫秒后再试 %2</source>
        <translation>限速：等待%1毫秒後再試 %2</translation>
    </message>
    <message>
        <source>不是网址</source>
        <translation>不是網址</translation>
    </message>
    <message>
        <source>连接失败</source>
        <translation>連線失敗</translation>
    </message>
    <message>
        <source>超时</source>
        <translation>逾時</translation>
    </message>
    <message>
        <source>服务器回答错误状态</source>
        <translation>伺服器回應錯誤狀態</translation>
    </message>
    <message>
        <source>大小超出范围</source>
        <translation>大小超出範圍</translation>
    </message>
    <message>
        <source>回答过大</source>
        <translation>回應過大</translation>
    </message>
    <message>
        <source>跳转过多</source>
        <translation>重新導向過多</translation>
    </message>
    <message>
        <source>已停止</source>
        <translation>已停止</translation>
    </message>
    <message>
        <source>文件未写入</source>
        <translation>檔案未寫入</translation>
    </message>
    <message>
        <source>证书被拒绝</source>
        <translation>憑證被拒絕</translation>
    </message>
    <message>
        <source>空回答</source>
        <translation>空白回應</translation>
    </message>
    <message>
        <source>是网页，不是图片</source>
        <translation>是網頁，不是圖片</translation>
    </message>
    <message>
        <source>回答过短或要求重试</source>
        <translation>回應過短或要求重試</translation>
    </message>
    <message>
        <source>限速：%1 拒绝了%2次，一次只传一个时仍连续被拒：放弃</source>
        <translation>限速：%1 拒絕了%2次，一次只傳一個時仍連續被拒：放棄</translation>
    </message>
    <message>
        <source>限速：%1 拒绝（%2）：现在同时%3个，每%4毫秒开始一个</source>
        <translation>限速：%1 拒絕（%2）：現在同時%3個，每%4毫秒開始一個</translation>
    </message>
    <message>
        <source>过快</source>
        <translation>過快</translation>
    </message>
    <message>
        <source>磁盘已满</source>
        <translation>磁碟已滿</translation>
    </message>
    <message>
        <source>只读文件系统</source>
        <translation>唯讀檔案系統</translation>
    </message>
    <message>
        <source>没有写入权限</source>
        <translation>沒有寫入權限</translation>
    </message>
    <message>
        <source>写入出错</source>
        <translation>寫入錯誤</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>限速：%1 一再拒绝这一个地址，其他照常：只放慢它 %2</source>
        <translation>限速：%1 一再拒絕這一個地址，其他照常：只放慢它 %2</translation>
    </message>
    <message>
        <source>跳转到非网址</source>
        <translation>重新導向到非網址</translation>
    </message>
</context>
<context>
    <name>RequestLogWindow</name>
    <message>
        <source>请求日志</source>
        <translation>要求記錄</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>複製</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>關閉</translation>
    </message>
</context>
<context>
    <name>SiteHints</name>
    <message>
        <source>1、没有获取到相册，可能是因为空间不是公开的，可以先在登录菜单里登录你有访问权限的QQ号后重试

2、下载QQ空间相册请直接输入QQ号进行下载

3、下载群相册请输入群空间网址或者群相册网址进行下载</source>
        <translation>1、沒有取得相簿，可能是因為空間沒有公開，可以先在「登入」選單登入有存取權限的 QQ 號碼後再試一次

2、下載 QQ 空間相簿請直接輸入 QQ 號碼

3、下載群組相簿請輸入群組空間網址或群組相簿網址</translation>
    </message>
    <message>
        <source>1、没有获取到相册，需要你在登录菜单里登录一个人人帐号(登录时勾上下次自动登录)后重新获取</source>
        <translation>1、沒有取得相簿，需要先在「登入」選單登入一個人人網帳號（登入時勾選下次自動登入）後重新取得</translation>
    </message>
    <message>
        <source>没有获取到相册，请在登录菜单里登录新浪(微博)帐号后重试,登录时勾上下次自动登录</source>
        <translation>沒有取得相簿，請在「登入」選單登入新浪（微博）帳號後再試一次，登入時請勾選下次自動登入</translation>
    </message>
</context>
<context>
    <name>SiteNames</name>
    <message>
        <source>QQ空间/群</source>
        <translation>QQ空間/群組</translation>
    </message>
    <message>
        <source>百度</source>
        <translation>百度</translation>
    </message>
    <message>
        <source>网易</source>
        <translation>網易</translation>
    </message>
    <message>
        <source>人人</source>
        <translation>人人網</translation>
    </message>
    <message>
        <source>新浪/微博</source>
        <translation>新浪/微博</translation>
    </message>
    <message>
        <source>新浪微博</source>
        <translation>新浪微博</translation>
    </message>
    <message>
        <source>又拍</source>
        <translation>又拍</translation>
    </message>
    <message>
        <source>淘宝</source>
        <translation>淘寶</translation>
    </message>
    <message>
        <source>美空</source>
        <translation>美空</translation>
    </message>
    <message>
        <source>宝宝树</source>
        <translation>寶寶樹</translation>
    </message>
</context>
<context>
    <name>StatusTexts</name>
    <message>
        <source>终止获取</source>
        <translation>停止取得</translation>
    </message>
    <message>
        <source>获取相册</source>
        <translation>取得相簿</translation>
    </message>
    <message>
        <source>终止下载</source>
        <translation>停止下載</translation>
    </message>
    <message>
        <source>下载</source>
        <translation>下載</translation>
    </message>
    <message>
        <source>相册列表</source>
        <translation>相簿清單</translation>
    </message>
    <message>
        <source>相册列表(共%1个)</source>
        <translation>相簿清單（共 %1 個）</translation>
    </message>
    <message>
        <source>正在获取相册列表，请稍等...</source>
        <translation>正在取得相簿清單，請稍候...</translation>
    </message>
    <message>
        <source>正在下载第%1/%2个图集</source>
        <translation>正在下載第 %1/%2 個相簿</translation>
    </message>
    <message>
        <source>已开始下载图片</source>
        <translation>已開始下載圖片</translation>
    </message>
    <message>
        <source>已下载%1/%2......</source>
        <translation>已下載 %1/%2......</translation>
    </message>
    <message>
        <source>(失败%1张)</source>
        <translation>（失敗 %1 張）</translation>
    </message>
    <message>
        <source>下载已终止</source>
        <translation>下載已停止</translation>
    </message>
    <message>
        <source>下载结束，部分图片下载失败</source>
        <translation>下載結束，部分圖片下載失敗</translation>
    </message>
    <message>
        <source>下载结束，部分相册需要密码或登录</source>
        <translation>下載結束，部分相簿需要密碼或登入</translation>
    </message>
    <message>
        <source>下载完毕</source>
        <translation>下載完成</translation>
    </message>
    <message>
        <source>已保存%1张，跳过%2张，失败%3张</source>
        <translation>已儲存 %1 張，略過 %2 張，失敗 %3 張</translation>
    </message>
    <message>
        <source>，取消%1张</source>
        <translation>，取消 %1 張</translation>
    </message>
    <message>
        <source>；</source>
        <translation>；</translation>
    </message>
    <message>
        <source>第%1/%2个图集 - Kestrel</source>
        <translation>第 %1/%2 個相簿 - Kestrel</translation>
    </message>
    <message>
        <source>%v/%m个图集</source>
        <translation>%v/%m 個相簿</translation>
    </message>
    <message>
        <source>请输入QQ号、用户名或相册所在页面的网址</source>
        <translation>請輸入 QQ 號碼、使用者名稱或相簿頁面的網址</translation>
    </message>
    <message>
        <source>该站点请输入以http://开头的网址(主页、相册或博客地址)</source>
        <translation>此網站請輸入以 http:// 開頭的網址（首頁、相簿或部落格網址）</translation>
    </message>
    <message>
        <source>暂不支持该站点的相册下载，请关注后续版本</source>
        <translation>目前尚不支援此網站的相簿下載，請留意後續版本</translation>
    </message>
    <message>
        <source>请先在相册列表中选择要下载的相册</source>
        <translation>請先在相簿清單中選取要下載的相簿</translation>
    </message>
    <message>
        <source>请先设置保存路径</source>
        <translation>請先設定儲存資料夾</translation>
    </message>
    <message>
        <source>保存路径不存在：%1</source>
        <translation>儲存資料夾不存在：%1</translation>
    </message>
    <message>
        <source>请检测设置的保存路径是否有误</source>
        <translation>請檢查儲存資料夾的設定是否有誤</translation>
    </message>
    <message>
        <source>模式转换未完成,是否中断?</source>
        <translation>模式切換尚未完成，是否中斷？</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>无法连接 %1：%2（%3）</source>
        <translation>無法連線至 %1：%2（%3）</translation>
    </message>
    <message>
        <source>无法接收应答：%1（%2）</source>
        <translation>無法接收回應：%1（%2）</translation>
    </message>
    <message>
        <source>网站拒绝了请求：HTTP %1，%2</source>
        <translation>網站拒絕了要求：HTTP %1，%2</translation>
    </message>
    <message>
        <source>网站要求登录或密码%1：%2（%3）</source>
        <translation>網站要求登入或密碼%1：%2（%3）</translation>
    </message>
    <message>
        <source>，已拒绝</source>
        <translation>，已拒絕</translation>
    </message>
    <message>
        <source>页面已读取，但没有可用的文字：状态 %1，%2 B，%3</source>
        <translation>頁面已讀取，但沒有可用的文字：狀態 %1，%2 B，%3</translation>
    </message>
    <message>
        <source>网站没有列出任何内容：%1</source>
        <translation>網站沒有列出任何內容：%1</translation>
    </message>
    <message>
        <source>什么也没找到：</source>
        <translation>找不到任何內容：</translation>
    </message>
    <message>
        <source>相册列表可能不完整：</source>
        <translation>相簿清單可能不完整：</translation>
    </message>
    <message>
        <source>《%1》不完整：</source>
        <translation>《%1》不完整：</translation>
    </message>
    <message>
        <source>《%1》什么也没找到：</source>
        <translation>《%1》找不到任何內容：</translation>
    </message>
    <message>
        <source>已生成下载列表：%1</source>
        <translation>已產生下載清單：%1</translation>
    </message>
    <message>
        <source>已生成%1个下载列表，位于%2下的各图集文件夹</source>
        <translation>已產生 %1 個下載清單，位於 %2 下的各相簿資料夾</translation>
    </message>
    <message>
        <source>页面已读取，但无法识别：状态 %1，%2，%4 中没有“%3”（网站可能已改版）</source>
        <translation>頁面已讀取，但無法辨識：狀態 %1，%2，%4 中沒有「%3」（網站可能已改版）</translation>
    </message>
    <message>
        <source>下载结束，部分下载列表未能写入</source>
        <translation>下載結束，部分下載清單未能寫入</translation>
    </message>
    <message>
        <source>下载列表已生成</source>
        <translation>下載清單已產生</translation>
    </message>
    <message>
        <source>每%1秒1张</source>
        <translation>每 %1 秒 1 張</translation>
    </message>
    <message>
        <source>每秒%1张</source>
        <translation>每秒 %1 張</translation>
    </message>
    <message>
        <source>保存路径无法写入(只读或没有写入权限)：%1</source>
        <translation>儲存資料夾無法寫入（唯讀或沒有寫入權限）：%1</translation>
    </message>
    <message>
        <source>每%1秒1页</source>
        <translation>每 %1 秒 1 頁</translation>
    </message>
    <message>
        <source>请检查网络连接、代理（http_proxy、https_proxy）或防火墙，然后再试。</source>
        <translation>請檢查網路連線、Proxy（http_proxy、https_proxy）或防火牆，然後再試一次。</translation>
    </message>
    <message>
        <source>请稍后再试；如果一再出现，请检查网络连接或代理。</source>
        <translation>請稍後再試；如果一再發生，請檢查網路連線或 Proxy。</translation>
    </message>
    <message>
        <source>请检查网址；HTTP 403 常常表示需要登录：请从“登录”菜单登录后再试。</source>
        <translation>請檢查網址；HTTP 403 通常表示需要登入：請從「登入」選單登入後再試一次。</translation>
    </message>
    <message>
        <source>网站暂时出错，请稍后再试。</source>
        <translation>網站暫時發生錯誤，請稍後再試。</translation>
    </message>
    <message>
        <source>请检查网址是否正确。</source>
        <translation>請檢查網址是否正確。</translation>
    </message>
    <message>
        <source>请从“登录”菜单登录该网站，然后再试。</source>
        <translation>請從「登入」選單登入該網站，然後再試一次。</translation>
    </message>
    <message>
        <source>网站可能已改版：请更新 Kestrel；如果最新版本仍然如此，请从“帮助”菜单的“问题反馈”报告这一行。</source>
        <translation>網站可能已經改版：請更新 Kestrel；如果最新版本仍然如此，請從「說明」選單的「問題回報」回報這一行。</translation>
    </message>
    <message>
        <source>相册主人没有你可以看到的相册或图片；私密的相册需要先登录。</source>
        <translation>相簿擁有者沒有你可以看到的相簿或相片；私人相簿需要先登入。</translation>
    </message>
    <message>
        <source>下载结束，磁盘已满，部分图片未能保存</source>
        <translation>下載結束，磁碟已滿，部分圖片未能儲存</translation>
    </message>
    <message>
        <source>下载结束，部分图片无法写入文件</source>
        <translation>下載結束，部分圖片無法寫入檔案</translation>
    </message>
    <message>
        <source>，%1张图片改用备用地址</source>
        <translation>，%1 張圖片改用備用網址</translation>
    </message>
    <message>
        <source>页面已读取，其中没有“%1”：可能确实没有内容，也可能网站已改版（状态 %2，%3，%4）</source>
        <translation>頁面已讀取，其中沒有「%1」：可能確實沒有內容，也可能網站已改版（狀態 %2，%3，%4）</translation>
    </message>
    <message>
        <source>网站回复：“%1”（%2）</source>
        <translation>網站回覆：「%1」（%2）</translation>
    </message>
    <message>
        <source>相册列表显示该相册没有图片：%1</source>
        <translation>相簿清單顯示該相簿沒有圖片：%1</translation>
    </message>
    <message>
        <source>；网站回复：“%1”</source>
        <translation>；網站回覆：「%1」</translation>
    </message>
    <message>
        <source>QQ群相册</source>
        <translation>QQ群相簿</translation>
    </message>
    <message>
        <source>QQ空间</source>
        <translation>QQ空間</translation>
    </message>
    <message>
        <source>宝宝树用户页</source>
        <translation>寶寶樹使用者頁面</translation>
    </message>
    <message>
        <source>宝宝树主页</source>
        <translation>寶寶樹首頁</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>没有读取任何页面</source>
        <translation>沒有讀取任何頁面</translation>
    </message>
    <message>
        <source>如果相册主人确实有你可以看到的相册或图片，网站可能已改版：请更新 Kestrel，或从“帮助”菜单的“问题反馈”报告这一行。</source>
        <translation>如果相簿擁有者確實有你可以看到的相簿或相片，網站可能已經改版：請更新 Kestrel，或從「說明」選單的「問題回報」回報這一行。</translation>
    </message>
    <message>
        <source>请按网站的回复处理，例如登录、检查网址或稍后再试。</source>
        <translation>請依網站的回覆處理，例如登入、檢查網址或稍後再試。</translation>
    </message>
    <message>
        <source>这个相册本来就没有图片，无需处理。</source>
        <translation>這本相簿本來就沒有相片，不需要處理。</translation>
    </message>
    <message>
        <source>每秒%1页</source>
        <translation>每秒 %1 頁</translation>
    </message>
    <message>
        <source>，已有%1张</source>
        <translation>，已有 %1 張</translation>
    </message>
    <message>
        <source>；信息未写入%1张：%2</source>
        <translation>；資訊未寫入 %1 張：%2</translation>
    </message>
    <message>
        <source>已保存%1张图片、%2个视频，跳过%3张，失败%4张</source>
        <translation>已儲存 %1 張圖片、%2 個影片，略過 %3 張，失敗 %4 張</translation>
    </message>
    <message>
        <source>QQ空间（新版接口）</source>
        <translation>QQ空間（新版介面）</translation>
    </message>
    <message>
        <source>微博相册</source>
        <translation>微博相簿</translation>
    </message>
    <message>
        <source>微博图片墙</source>
        <translation>微博圖片牆</translation>
    </message>
    <message numerus="yes">
        <source>（已尝试%n次）</source>
        <translation>
            <numerusform>（已嘗試 %n 次）</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已终止获取相册列表，已获取%n个，列表可能不完整</source>
        <translation>
            <numerusform>已停止取得相簿清單，已取得 %n 個，清單可能不完整</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>获取相册列表完成，共%n个</source>
        <translation>
            <numerusform>相簿清單取得完成，共 %n 個</numerusform>
        </translation>
    </message>
    <message>
        <source>未获取相册列表</source>
        <translation>未取得相簿清單</translation>
    </message>
    <message numerus="yes">
        <source>已获取到%n张图片信息</source>
        <translation>
            <numerusform>已取得 %n 張圖片的資訊</numerusform>
        </translation>
    </message>
    <message>
        <source>下载结束，图片全部下载失败</source>
        <translation>下載結束，圖片全部下載失敗</translation>
    </message>
    <message numerus="yes">
        <source>%n个下载列表未能写入</source>
        <translation>
            <numerusform>%n 個下載清單未能寫入</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>，%n个图集不完整</source>
        <translation>
            <numerusform>，%n 個相簿不完整</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>；%n个相册需要密码或登录，未下载</source>
        <translation>
            <numerusform>；%n 個相簿需要密碼或登入，未下載</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 的%n张图片未能下载：</source>
        <translation>
            <numerusform>%1 的 %n 張圖片未能下載：</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>（另有%n张因其他原因失败）</source>
        <translation>
            <numerusform>（另有 %n 張因其他原因失敗）</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>磁盘已满，%n张图片未能写入：%1</source>
        <translation>
            <numerusform>磁碟已滿，%n 張圖片未能寫入：%1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>文件夹只读，%n张图片未能写入：%1</source>
        <translation>
            <numerusform>資料夾唯讀，%n 張圖片未能寫入：%1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>没有写入权限，%n张图片未能写入：%1</source>
        <translation>
            <numerusform>沒有寫入權限，%n 張圖片未能寫入：%1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n张图片无法写入文件：%1</source>
        <translation>
            <numerusform>%n 張圖片無法寫入檔案：%1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 嫌请求过快（拒绝%n次），已放慢到%2</source>
        <translation>
            <numerusform>%1 認為要求過於頻繁（拒絕 %n 次），已放慢至%2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 嫌翻页过快（拒绝%n次），已放慢到%2</source>
        <translation>
            <numerusform>%1 認為翻頁過於頻繁（拒絕 %n 次），已放慢至%2</numerusform>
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
        <translation>%1 秒</translation>
    </message>
    <message>
        <source>%1分%2秒</source>
        <translation>%1 分 %2 秒</translation>
    </message>
    <message>
        <source>%1小时%2分</source>
        <translation>%1 小時 %2 分</translation>
    </message>
    <message>
        <source>已接收 %1，%2/秒</source>
        <translation>已接收 %1，每秒 %2</translation>
    </message>
    <message>
        <source>，还需约 %1</source>
        <translation>，還需約 %1</translation>
    </message>
    <message>
        <source>没有设置保存路径</source>
        <translation>沒有設定儲存資料夾</translation>
    </message>
    <message>
        <source>没有选择相册</source>
        <translation>沒有選取相簿</translation>
    </message>
    <message>
        <source>保存路径无法写入（只读或没有写入权限）：%1</source>
        <translation>儲存資料夾無法寫入（唯讀或沒有寫入權限）：%1</translation>
    </message>
    <message>
        <source>无法创建保存路径：%1</source>
        <translation>無法建立儲存資料夾：%1</translation>
    </message>
    <message>
        <source>未开始下载</source>
        <translation>未開始下載</translation>
    </message>
    <message numerus="yes">
        <source>%n张图片未能下载：</source>
        <translation>
            <numerusform>%n 張圖片未能下載：</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 一再拒绝请求（%n次），其余%2张图片未下载</source>
        <translation>
            <numerusform>%1 一再拒絕要求（%n 次），其餘 %2 張圖片未下載</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 一再拒绝请求（%n次），被拒的图片未下载</source>
        <translation>
            <numerusform>%1 一再拒絕要求（%n 次），被拒的圖片未下載</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>WindowOptionsText</name>
    <message>
        <source>把 HOST:PORT 转到 HOST2:PORT2（可重复）；&quot;::127.0.0.1:8080&quot; 把所有站点都转到本机服务器。</source>
        <translation>將 HOST:PORT 轉至 HOST2:PORT2（可重複）；&quot;::127.0.0.1:8080&quot; 將所有網站轉至本機伺服器。</translation>
    </message>
    <message>
        <source>先导入 Netscape 格式的 cookies.txt 文件。</source>
        <translation>先匯入 Netscape 格式的 cookies.txt 檔案。</translation>
    </message>
    <message>
        <source>Kestrel：整本下载网络相册。</source>
        <translation>Kestrel：整本下載網路相簿。</translation>
    </message>
    <message>
        <source>放进输入框的主人或相册网址。</source>
        <translation>放入輸入框的使用者或相簿網址。</translation>
    </message>
    <message>
        <source>--connect-to 规则有误：%1</source>
        <translation>--connect-to 規則有誤：%1</translation>
    </message>
    <message>
        <source>无法读取 %1</source>
        <translation>無法讀取 %1</translation>
    </message>
</context>
</TS>
