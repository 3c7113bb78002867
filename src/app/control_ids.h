// Control, command and message numbers of the main window. Every widget
// carries its number as its objectName, so tests and hosts find it by id.
#pragma once

namespace kestrel {

enum ControlId {
    IDC_SAVE_PATH = 1000,   // save folder combo (remembers the save history)
    IDC_INPUT = 1001,       // owner input combo (remembers the input history)
    IDC_SITE = 1002,        // site selector
    IDC_GRID = 1003,        // album grid
    IDC_GET_LIST = 1004,    // "获取相册" / "终止获取"
    IDC_DOWNLOAD = 1005,    // "下载" / "终止下载"
    IDC_STATUS2 = 1006,     // second status line: download progress
    IDC_BROWSE = 1007,      // "设置"
    IDC_OPEN = 1008,        // "打开"
    IDC_STATUS1 = 1009,     // first status line
    IDC_SPONSOR = 1010,     // sponsor link
    IDC_ALBUM_GROUP = 1011, // "相册列表" frame
    IDC_SELECT_ALL = 1012,  // "全选"
    IDC_BANNER = 1013,      // banner line
    IDC_PREVIEW = 1014,     // "预览图"
    IDC_UPDATE = 1030,      // "<a>程序有更新</a>"
    IDC_NOTICE = 1031,      // notice line
    IDC_MAKER = 1032,       // maker's link
    IDC_FIND = 1034,        // "<a>查找</a>"
};

enum MenuCommand {
    ID_FEEDBACK = 32772,
    ID_CONSULT = 32773,
    ID_SKIP_OLD = 32774,
    ID_VERSION = 32775,
    ID_DOWNLOAD_SETTINGS = 32778,
    ID_NAME_SETTINGS = 32779,
    // The sites' items of the login menu (LoginMenu()) take the numbers
    // from ID_LOGIN_FIRST on, in the menu's order, up to ID_LOGIN_LAST.
    ID_LOGIN_FIRST = 32781,
    ID_LOGIN_LAST = 32794,
    ID_LOGIN_CUSTOM = 32795,
    ID_FIX_ORDER = 32799,
    ID_FIX_FORMATS = 32800,
    ID_LIST_ONLY = 32802,
    ID_TITLE_FILE = 32804,
    ID_HELP = 32806,
    ID_FILE_TOOL = 32807,
    ID_TAOBAO_MAIN = 32808,
    ID_EXPORT_FILE = 32809,
    ID_EXPORT_THUNDER = 32810,
    ID_IMPORT_FILE = 32811,
    ID_OPEN_AFTER = 32812,
    // What a download keeps besides the pictures (settings of their own).
    ID_REDOWNLOAD = 32820,
    ID_SHOT_TIMES = 32821,
    ID_WRITE_INFO = 32822,
    ID_EMBED_INFO = 32823,
    ID_ABOUT = 16,
};

// The window's private messages, kept by number: the front end carries them
// as queued or blocking calls onto the window thread.
enum WindowMessage {
    WM_WORKER_END = 1437,   // a worker pool ended
    WM_LOGIN = 1438,        // a reader asks for the login browser
    WM_STARTUP_DONE = 1439, // start-up finished: close the splash, show the window
};

} // namespace kestrel
