// SETTINGSBLOCK: the input method's 68,620-byte shared settings and state block. One copy lives
// in a named mapping that every process with the module maps, and the click palette, tray
// manager and handwriting programs map it too, so every field below is a contract between
// deliverables: the byte offsets are asserted after the struct.
//
// Integers are little-endian 32-bit unless marked; window handles are stored as 32-bit values
// (Windows handles fit 32 bits in every process); narrow texts are Shift-JIS with a zero.
//
// Byte map (offset size content):
//   0      4      per-user settings flag                 4     260  settings file path
//   264    2      module version word                    266   262  install folder
//   528    4      OS class                               532   160  workstation user (wchar[80])
//   692    80     logon domain (wchar[40])               772   448  OPTIONIMAGE
//   1220   81     current style name                     1301  260  current style file path
//   1564   80     tool bar / key-guide bar placements    1644  24   candidate window
//   1668   12     guide window                           1680  20   comment window
//   1700   88     click palette                          1788  2016 click-palette tabs 9 x 224
//   3804   32     click-palette font name                3836  1024 ENGINEOPTIONS (open image)
//   4860   76     unused                                 4936  ...  comment marks, symbol texts
//   5194   1620   dictionary-set names 10 x wchar[81]    6814  15600 dictionary paths 6x10x260
//   22414  810    macro-controller names 10 x 81         23224 400  macro-controller ids 10 x 40
//   23624  4      key table loaded                       23628 64   key row-set index 16 x 2 w
//   23692  8000   key rows 800 x 5 words                 31692 4    romaji table loaded
//   31696  9192   ROMAJITBL                              40888 480  display colours 40 x 12
//   41368  480    colour sources 40 x 12                 41848 104  on/off keys 13 x 4 words
//   41952  56     TRAYSTATE                              42008 60   HANDOVERAREA
//   42068  280    string-box descriptor                  42348 12312 history ring 1
//   54660  12312  history ring 2                         66972 4    created mark
//   66976  4      palette open mode                      66980 4    wide platform
//   66984  4      Windows version word                   66988 112  APPBARSTATE
//   67100  4      settings change counter                67104 4    make-default confirmation
//   67108  40     macro-controller key                   67148 256  ESCTEXTAREA
//   67404  52     HWSETTINGS                             67456 16   homonym window sizes
//   67472  36     HWBARINFO                              67508 48   width-learning options
//   67556  1024   deleted-candidate list image           68580 40   unused
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/decision_hist.h"
#include "common/romaji_table_image.h"

namespace ovra {

constexpr uint32_t kSettingsBlockSize = 68620;

// OS class word (+528).
constexpr uint32_t kOsClass95 = 1;
constexpr uint32_t kOsClass98 = 2;
constexpr uint32_t kOsClassNt3 = 0x80010000u;
constexpr uint32_t kOsClassNt4 = 0x80020000u;

#pragma pack(push, 1)

// +772: the module's option values as read from the settings file (448 bytes).
struct OPTIONIMAGE {
  int32_t fileValid;           // 772 the settings file's identity matched
  int32_t keyboardType;        // 776 キーボードタイプ
  int32_t inheritInputMode;    // 780 入力モード継承
  int32_t inheritConvMode;     // 784 変換モード継承
  int32_t zOrderFix;           // 788 Ｚオーダー補正
  int32_t historySave;         // 792 確定語保存 (0 off, 1 memory, 2 learned only, 3 all)
  int32_t reserved796;         // 796
  int32_t paletteSendMode;     // 800 文字パレット 送信方式
  int32_t inputUpdate;         // 804 入力文字更新
  int32_t candUpdate;          // 808 候補ウィンドウ更新
  int32_t scrollUpdate;        // 812 スクロールバー更新
  int32_t kanaNextCand;        // 816 カナ入力時次候補選択
  int32_t candSizeFixed;       // 820 候補表示サイズ可変
  int32_t candSize;            // 824 候補表示サイズ
  int32_t candZoom;            // 828 候補表示拡大倍率
  int32_t candTempZoom;        // 832 候補表示一時拡大倍率
  int32_t convCandMaxChars;    // 836 変換候補ウィンドウ最大表示文字数
  int32_t complCandMaxChars;   // 840 省入力候補ウィンドウ最大表示文字数
  int32_t histCandMaxChars;    // 844 確定履歴候補ウィンドウ最大表示文字数
  int32_t menuSetNameMax;      // 848 メニュー辞書セット名最大表示文字数
  int32_t menuOlixNameMax;     // 852 メニューOLIX名最大表示文字数
  int32_t buttonSize;          // 856 ボタンサイズ
  int32_t buttonCount;         // 860 ボタン数
  int32_t buttons[64];         // 864 ボタン列
  int32_t toolTips;            // 1120 ツールヒント表示
  uint32_t color32Fg;          // 1124 foreground of display colour 32
  int32_t partialUndoErase;    // 1128 部分確定アンドゥ時消去
  int32_t vkTableSelection;    // 1132 virtual-key table selection word
  int32_t memoryAdjust;        // 1136 使用メモリ調整バイト数
  int32_t showWhenOff;         // 1140 日本語入力オフで表示
  int32_t caretModeShow;       // 1144 カーソル位置モード表示
  int32_t caretModeTime;       // 1148 カーソル位置モード表示時間
  int32_t contextAroundCaret;  // 1152 カーソル位置の前後を参照して変換
  int32_t startControl;        // 1156 起動制御
  int32_t undoSendMode;        // 1160 確定アンドゥ送信方式
  int32_t olixDelay;           // 1164 ＯＬＩＸ起動遅延時間
  int32_t olixClipboard;       // 1168 ＯＬＩＸクリップボード優先
  int32_t reloadRequest;       // 1172 set by the reload escape, cleared by every attach
  int32_t paletteBackground;   // 1176 パレット背景
  int32_t greyDisabled;        // 1180 無効機能ボタンを淡色表示
  int32_t caretModeDetail;     // 1184 カーソル位置モード表示詳細
  int32_t reconvertWhenOff;    // 1188 日本語入力オフで再変換
  int32_t reconvertExtend;     // 1192 再変換文字列拡張
  int32_t homonymDelay;        // 1196 同音語用例の遅延表示
  int32_t noTrayStore;         // 1200 トレイ格納の抑制
  int32_t forcePredictPos;     // 1204 推測変換候補の入力位置強制表示
  int32_t infoWindowCompat;    // 1208 情報の窓対応
  int32_t consoleCandControl;  // 1212 コマンドプロンプト上候補数制御
  int32_t noShutdownBlock;     // 1216 シャットダウンの抑制
};

// +1564: tool bar and function-key guide bar (80 bytes).
struct TOOLBARPLACE {
  int32_t paletteState;         // 1564 状態 (palette 0 / tray 1)
  int32_t paletteSize;          // 1568 パレットサイズ
  int32_t paletteButtons;       // 1572 通常表示ボタン数
  int32_t palettePos[2];        // 1576 パレット位置
  int32_t paletteTaskbar;       // 1584 タスクバー化
  int32_t paletteTaskbarEdge;   // 1588 タスクバー化位置
  int32_t paletteVertical;      // 1592 表示モード
  int32_t keyGuidePos[2];       // 1596 パレット位置
  int32_t keyGuideSize;         // 1604 表示サイズ
  int32_t notLoaded1608;        // 1608
  int32_t keyGuideVertical;     // 1612 表示モード
  int32_t keyGuideTaskbar;      // 1616 タスクバー化
  int32_t keyGuideTaskbarEdge;  // 1620 タスクバー化位置
  int32_t keyGuideOneLine;      // 1624 １行表示
  int32_t keyGuideShown;        // 1628 キーガイド表示
  int32_t keyGuideInitial;      // 1632 初期表示状態
  int32_t handwritingShown;     // 1636 (0 at creation)
  int32_t attachMark;           // 1640 (-1 at every attach)
};

struct CANDWNDPLACE {
  int32_t vertFixed;   // 1644 縦書き固定位置表示
  int32_t vertPos[2];  // 1648 縦書きウィンドウ位置
  int32_t horzFixed;   // 1656 横書き固定位置表示
  int32_t horzPos[2];  // 1660 横書きウィンドウ位置
};

struct GUIDEWNDPLACE {
  int32_t pos[2];  // 1668
  int32_t fixed;   // 1676
};

struct COMMENTWNDPLACE {
  int32_t pos[2];   // 1680
  int32_t size[2];  // 1688
  int32_t fixed;    // 1696
};

struct CLICKPALETTEPLACE {
  int32_t pos[2];       // 1700 ウィンドウ位置
  int32_t size[2];      // 1708 ウィンドウサイズ
  int32_t tabCount;     // 1716 タブ数
  int32_t selTab;       // 1720 選択タブ
  int32_t kanjiNumbers;  // 1724 日時シート数字タイプ (1 kanji)
  int32_t dateFormat;   // 1728 日時シート日付フォーマット
  int32_t timeFormat;   // 1732 日時シート時刻フォーマット
  int32_t appendWeekday;  // 1736 日時シート曜日
  int32_t kanaInColumns;  // 1740 かな並び (0 rows)
  int32_t numbersDescending;  // 1744 数字並び (0 ascending)
  int32_t sheetHalfWidth[9];  // 1748 タブ１文字種 … タブ９文字種 (1 half width)
  int32_t state;        // 1784 (0 at creation)
};

struct CLICKPALETTETAB {
  char title[10];       // +0
  uint8_t pad10[2];
  int32_t horizontal;   // +12 0 when laid out vertically
  int32_t leftToRight;  // +16 0 when right to left
  char chars[180];      // +20
  uint8_t pad200[20];
  int32_t blockDisplay;  // +220
};

// +3836: the engine's open image (a copy becomes each engine instance's open block). Its
// layout belongs to the engine; the settings file's items give the bytes they fill, and the
// offset fields below hold offsets from the start of SETTINGSBLOCK.
struct ENGINEOPTIONS {
  uint8_t b[1024];
};

struct DISPCOLOR {
  uint32_t fg;  // COLORREF 0x00BBGGRR
  uint32_t bg;
  int32_t underline;
};

constexpr int32_t kColorSourceEmpty = 15;
constexpr int32_t kColorSourceFgSystem = 0x2;
constexpr int32_t kColorSourceBgSystem = 0x1;
struct COLORSOURCE {
  int32_t flags;      // bit 1 fg is a system colour, bit 0 bg is one; 15 an empty entry
  int32_t fgSysIndex;
  int32_t bgSysIndex;
};

// The notification icon and the tray manager (OVRA13MN), written by both sides.
struct TRAYSTATE {
  int32_t iconShown;      // 41952 trayIconShown: the module regards the icon as shown
  uint32_t trayWnd;       // 41956 trayManagerWnd: the tray manager's window
  uint32_t clickTarget;   // 41960 trayTargetWnd: the UI window that gets clicks and bar moves
  int32_t word41964;
  int32_t foregroundWnd;  // 41968 trayForegroundWnd: brought to the front on a click
  int32_t attachCount;    // 41972 trayAttachCount
  int32_t hasTaskbar;     // 41976 trayHasTaskbar: the module's cached "the task bar exists"
  int32_t clickPending;   // 41980 trayClickPending
  int32_t iconId;         // 41984 trayIconId: icon resource shown, -1 none
  int32_t endSession;     // 41988 trayShutdown: Windows is ending
  int32_t managerMapped;  // 41992 trayManagerMapped
  int32_t word41996;
  int32_t word42000;
  int32_t word42004;
};

struct HANDOVERAREA {
  uint32_t paletteProcess;  // 42008
  uint32_t target;          // 42012
  uint32_t prevTarget;      // 42016
  uint32_t uiWnd;           // 42020
  int32_t switching;        // 42024
  char16_t ch;              // 42028
  char16_t chEnd;           // 42030
  char narrow[3];           // 42032
  char face[32];            // 42035
  uint8_t pad;
};

struct STRINGBOXDESC {
  uint32_t process;         // 42068
  uint32_t target;          // 42072
  uint32_t prevTarget;      // 42076
  int32_t historyChanged;   // 42080
  uint32_t ring1Address;    // 42084
  int32_t textOffset;       // 42088 (44)
  int32_t textCapacity;     // 42092 (101)
  uint32_t uiWnd;           // 42096
  int32_t switching;        // 42100
  int32_t recording;        // 42104
  int32_t faceOffset;       // 42108 (246)
  char16_t text[101];       // 42112
  char face[34];            // 42314
};

// The docked bars. `rects` holds barThickness (+0), paletteBarRect (+4), keyGuideBarRect
// (+20) and the four barNotifyRects (+36, entry = edge; a shell move writes entry 0 for the
// palette bar, 1 for the key-guide bar), each rectangle as left, top, right, bottom.
struct APPBARSTATE {
  int32_t word66988;
  int32_t paletteEdge;   // 66992 paletteBarEdge: 0 left, 1 top, 2 right, 3 bottom, 4+ none
  int32_t keyGuideEdge;  // 66996 keyGuideBarEdge
  uint8_t rects[100];    // 67000
};

struct ESCTEXTAREA {
  uint32_t process;   // 67148
  uint32_t target;    // 67152
  int32_t word67156;  // cleared with each text
  int32_t word67160;
  int32_t switching;  // 67164
  char16_t text[100];  // 67168
  char16_t textEnd;    // 67368
  char face[32];       // 67370
  uint8_t pad[2];
};

struct HWSETTINGS {
  int32_t taskbar;           // 67404 タスクバー化
  int32_t pos[2];            // 67408 ウィンドウ位置
  int32_t size[2];           // 67416 ウィンドウサイズ
  int32_t taskbarEdge;       // 67424 タスクバー化位置
  int32_t autoRecognize;     // 67428 自動認識実行
  int32_t delay;             // 67432 認識までの時間
  int32_t halfCandidates;    // 67436 半角候補の追加
  int32_t fullScreenNotice;  // 67440 フルスクリーンモードに関する確認メッセージ表示
  int32_t windowsColors;     // 67444 Windowsの色の使用
  int32_t inkColor;          // 67448 手書き文字の色
  int32_t backColor;         // 67452 背景色
};

struct WIDTHLEARNOPTS {
  uint32_t bits;         // 67508 半角全角学習
  char symbols[40];      // 67512 半角記号学習文字
  uint32_t terminator;   // 67552 (its first byte ends a 40-byte symbol text)
};

struct SETTINGSBLOCK {
  int32_t perUser;               // 0
  char envFile[260];             // 4
  uint16_t moduleVersion;        // 264
  char installFolder[262];       // 266
  uint32_t osClass;              // 528
  char16_t userName[80];         // 532
  char16_t logonDomain[40];      // 692
  OPTIONIMAGE opt;               // 772
  char styleName[81];            // 1220
  char styleFile[260];           // 1301
  uint8_t pad1561[3];
  TOOLBARPLACE toolbar;          // 1564
  CANDWNDPLACE candWnd;          // 1644
  GUIDEWNDPLACE guideWnd;        // 1668
  COMMENTWNDPLACE commentWnd;    // 1680
  CLICKPALETTEPLACE clickPalette;  // 1700
  CLICKPALETTETAB clickTabs[9];  // 1788
  char clickFont[32];            // 3804
  ENGINEOPTIONS engine;          // 3836
  uint8_t unused4860[76];
  char16_t commentMark1[2];      // 4936
  char16_t commentMark2[2];      // 4940
  char16_t commentMark[8];       // 4944
  char16_t halfSymbols[39];      // 4960
  char16_t fullSymbols[39];      // 5038
  char16_t learnSymbols[39];     // 5116
  char16_t dicSetNames[10][81];  // 5194
  char dicPaths[6][10][260];     // 6814 user, system, auxiliary 1-4
  char olixNames[10][81];        // 22414
  char olixIds[10][40];          // 23224
  int32_t keyTableLoaded;        // 23624
  uint16_t keyRowSets[16][2];    // 23628
  KEYASSIGNROW keyRows[800];     // 23692
  int32_t romajiLoaded;          // 31692
  ROMAJITBL romaji;              // 31696
  DISPCOLOR colors[40];          // 40888
  COLORSOURCE colorSources[40];  // 41368
  uint16_t onOffKeys[13][4];     // 41848 on/off keys of the 13 key states (input contexts)
  TRAYSTATE tray;                // 41952
  HANDOVERAREA handover;         // 42008
  STRINGBOXDESC stringBox;       // 42068
  DECISIONHIST history[2];       // 42348, 54660
  int32_t createdMark;           // 66972
  int32_t paletteOpenMode;       // 66976
  int32_t widePlatform;          // 66980
  int32_t windowsVersion;        // 66984
  APPBARSTATE appBar;            // 66988
  int32_t changeCounter;         // 67100
  int32_t makeDefaultConfirm;    // 67104
  char olixKey[40];              // 67108
  ESCTEXTAREA escText;           // 67148
  HWSETTINGS handwriting;        // 67404
  int32_t homonymSizes[2][2];    // 67456 horizontal (w, h), vertical (w, h)
  uint8_t hwBarInfo[36];         // 67472
  WIDTHLEARNOPTS widthLearn;     // 67508
  uint8_t deletedCands[1024];    // 67556
  uint8_t unused68580[40];
};

#pragma pack(pop)

static_assert(sizeof(OPTIONIMAGE) == 448);
static_assert(sizeof(TOOLBARPLACE) == 80);
static_assert(sizeof(CLICKPALETTEPLACE) == 88);
static_assert(sizeof(CLICKPALETTETAB) == 224);
static_assert(offsetof(CLICKPALETTETAB, horizontal) == 12);
static_assert(offsetof(CLICKPALETTETAB, leftToRight) == 16);
static_assert(offsetof(CLICKPALETTETAB, chars) == 20);
static_assert(offsetof(CLICKPALETTETAB, blockDisplay) == 220);
static_assert(sizeof(TRAYSTATE) == 56);
static_assert(sizeof(HANDOVERAREA) == 60);
static_assert(sizeof(STRINGBOXDESC) == 280);
static_assert(sizeof(APPBARSTATE) == 112);
static_assert(sizeof(ESCTEXTAREA) == 256);
static_assert(sizeof(HWSETTINGS) == 52);
static_assert(sizeof(WIDTHLEARNOPTS) == 48);
static_assert(sizeof(SETTINGSBLOCK) == kSettingsBlockSize);

#define OVRA_SB_AT(field, offset) static_assert(offsetof(SETTINGSBLOCK, field) == (offset), #field)
OVRA_SB_AT(envFile, 4);
OVRA_SB_AT(moduleVersion, 264);
OVRA_SB_AT(installFolder, 266);
OVRA_SB_AT(osClass, 528);
OVRA_SB_AT(userName, 532);
OVRA_SB_AT(logonDomain, 692);
OVRA_SB_AT(opt, 772);
OVRA_SB_AT(opt.keyboardType, 776);
OVRA_SB_AT(opt.inheritInputMode, 780);
OVRA_SB_AT(opt.historySave, 792);
OVRA_SB_AT(opt.paletteSendMode, 800);
OVRA_SB_AT(opt.candSize, 824);
OVRA_SB_AT(opt.menuOlixNameMax, 852);
OVRA_SB_AT(opt.buttonCount, 860);
OVRA_SB_AT(opt.buttons, 864);
OVRA_SB_AT(opt.toolTips, 1120);
OVRA_SB_AT(opt.color32Fg, 1124);
OVRA_SB_AT(opt.vkTableSelection, 1132);
OVRA_SB_AT(opt.startControl, 1156);
OVRA_SB_AT(opt.olixDelay, 1164);
OVRA_SB_AT(opt.olixClipboard, 1168);
OVRA_SB_AT(opt.reloadRequest, 1172);
OVRA_SB_AT(opt.paletteBackground, 1176);
OVRA_SB_AT(opt.noShutdownBlock, 1216);
OVRA_SB_AT(styleName, 1220);
OVRA_SB_AT(styleFile, 1301);
OVRA_SB_AT(toolbar, 1564);
OVRA_SB_AT(toolbar.notLoaded1608, 1608);
OVRA_SB_AT(toolbar.keyGuideShown, 1628);
OVRA_SB_AT(toolbar.keyGuideInitial, 1632);
OVRA_SB_AT(toolbar.handwritingShown, 1636);
OVRA_SB_AT(toolbar.attachMark, 1640);
OVRA_SB_AT(candWnd, 1644);
OVRA_SB_AT(candWnd.vertPos, 1648);
OVRA_SB_AT(candWnd.horzFixed, 1656);
OVRA_SB_AT(candWnd.horzPos, 1660);
OVRA_SB_AT(guideWnd, 1668);
OVRA_SB_AT(guideWnd.fixed, 1676);
OVRA_SB_AT(commentWnd, 1680);
OVRA_SB_AT(commentWnd.size, 1688);
OVRA_SB_AT(commentWnd.fixed, 1696);
OVRA_SB_AT(clickPalette, 1700);
OVRA_SB_AT(clickPalette.tabCount, 1716);
OVRA_SB_AT(clickPalette.selTab, 1720);
OVRA_SB_AT(clickPalette.kanjiNumbers, 1724);
OVRA_SB_AT(clickPalette.numbersDescending, 1744);
OVRA_SB_AT(clickPalette.sheetHalfWidth, 1748);
OVRA_SB_AT(clickPalette.state, 1784);
OVRA_SB_AT(clickTabs, 1788);
OVRA_SB_AT(clickFont, 3804);
OVRA_SB_AT(engine, 3836);
OVRA_SB_AT(commentMark1, 4936);
OVRA_SB_AT(commentMark2, 4940);
OVRA_SB_AT(commentMark, 4944);
OVRA_SB_AT(halfSymbols, 4960);
OVRA_SB_AT(fullSymbols, 5038);
OVRA_SB_AT(learnSymbols, 5116);
OVRA_SB_AT(dicSetNames, 5194);
OVRA_SB_AT(dicPaths, 6814);
OVRA_SB_AT(dicPaths[1], 9414);
OVRA_SB_AT(dicPaths[2], 12014);
OVRA_SB_AT(dicPaths[5], 19814);
OVRA_SB_AT(olixNames, 22414);
OVRA_SB_AT(olixIds, 23224);
OVRA_SB_AT(keyTableLoaded, 23624);
OVRA_SB_AT(keyRowSets, 23628);
OVRA_SB_AT(keyRows, 23692);
OVRA_SB_AT(romajiLoaded, 31692);
OVRA_SB_AT(romaji, 31696);
OVRA_SB_AT(romaji.index, 31704);
OVRA_SB_AT(romaji.entries, 32088);
OVRA_SB_AT(romaji.text, 34288);
OVRA_SB_AT(colors, 40888);
OVRA_SB_AT(colorSources, 41368);
OVRA_SB_AT(onOffKeys, 41848);
OVRA_SB_AT(tray, 41952);
OVRA_SB_AT(tray.trayWnd, 41956);
OVRA_SB_AT(tray.attachCount, 41972);
OVRA_SB_AT(tray.clickTarget, 41960);
OVRA_SB_AT(tray.foregroundWnd, 41968);
OVRA_SB_AT(tray.hasTaskbar, 41976);
OVRA_SB_AT(tray.clickPending, 41980);
OVRA_SB_AT(tray.iconId, 41984);
OVRA_SB_AT(tray.endSession, 41988);
OVRA_SB_AT(tray.managerMapped, 41992);
OVRA_SB_AT(tray.word41996, 41996);
OVRA_SB_AT(handover, 42008);
OVRA_SB_AT(handover.switching, 42024);
OVRA_SB_AT(handover.ch, 42028);
OVRA_SB_AT(handover.narrow, 42032);
OVRA_SB_AT(handover.face, 42035);
OVRA_SB_AT(stringBox, 42068);
OVRA_SB_AT(stringBox.historyChanged, 42080);
OVRA_SB_AT(stringBox.ring1Address, 42084);
OVRA_SB_AT(stringBox.uiWnd, 42096);
OVRA_SB_AT(stringBox.recording, 42104);
OVRA_SB_AT(stringBox.faceOffset, 42108);
OVRA_SB_AT(stringBox.text, 42112);
OVRA_SB_AT(stringBox.face, 42314);
OVRA_SB_AT(history, 42348);
OVRA_SB_AT(history[1], 54660);
OVRA_SB_AT(createdMark, 66972);
OVRA_SB_AT(paletteOpenMode, 66976);
OVRA_SB_AT(widePlatform, 66980);
OVRA_SB_AT(windowsVersion, 66984);
OVRA_SB_AT(appBar, 66988);
OVRA_SB_AT(appBar.paletteEdge, 66992);
OVRA_SB_AT(appBar.keyGuideEdge, 66996);
OVRA_SB_AT(appBar.rects, 67000);
OVRA_SB_AT(changeCounter, 67100);
OVRA_SB_AT(makeDefaultConfirm, 67104);
OVRA_SB_AT(olixKey, 67108);
OVRA_SB_AT(escText, 67148);
OVRA_SB_AT(escText.switching, 67164);
OVRA_SB_AT(escText.text, 67168);
OVRA_SB_AT(escText.textEnd, 67368);
OVRA_SB_AT(escText.face, 67370);
OVRA_SB_AT(handwriting, 67404);
OVRA_SB_AT(handwriting.taskbarEdge, 67424);
OVRA_SB_AT(handwriting.fullScreenNotice, 67440);
OVRA_SB_AT(handwriting.backColor, 67452);
OVRA_SB_AT(homonymSizes, 67456);
OVRA_SB_AT(hwBarInfo, 67472);
OVRA_SB_AT(widthLearn, 67508);  // with the deleted-candidate list: the engine's 1,072-byte image
OVRA_SB_AT(widthLearn.symbols, 67512);
OVRA_SB_AT(widthLearn.terminator, 67552);
OVRA_SB_AT(deletedCands, 67556);
#undef OVRA_SB_AT

// Offsets inside the engine option image that the settings block itself fills (block
// offsets; the image starts at 3836). Texts placed after the image are referred to by offset
// fields holding block offsets, which the sender of an open block turns into pointers.
constexpr uint32_t kEngineImageAt = 3836;
constexpr uint32_t kEngineImageEnd = 4860;
constexpr uint32_t kEoKeyboardType = 3836;      // 16-bit: low word of the keyboard type
constexpr uint32_t kEoMKeyboard = 3856;         // Ｍ式キーボード対応 (from the style)
constexpr uint32_t kEoCommentMark1 = 3924;      // -> 4936
constexpr uint32_t kEoCommentMark2 = 3928;      // -> 4940
constexpr uint32_t kEoOlixNoInput = 3948;       // + h: 未入力起動 of macro entry h
constexpr uint32_t kEoCommentMark = 3964;       // -> 4944
constexpr uint32_t kEoFullSymbols = 4004;       // -> 5038
constexpr uint32_t kEoHalfSymbols = 4008;       // -> 4960
constexpr uint32_t kEoLearnSymbols = 4056;      // -> 5116
constexpr uint32_t kEoSetNames = 4092;          // + 4k -> 5194 + 162k
constexpr uint32_t kEoSetPaths = 4156;          // + 64j + 4k -> dicPaths[j][k]  (j = 0..5)
constexpr uint32_t kEoSetPathStride = 64;
constexpr uint32_t kEoSetLearn = 4540;          // + k, and the other per-set choices below

// Bytes of a block, for code that works by offset (the settings reader and the tests).
inline uint8_t* BlockBytes(SETTINGSBLOCK* block) { return reinterpret_cast<uint8_t*>(block); }
inline const uint8_t* BlockBytes(const SETTINGSBLOCK* block) {
  return reinterpret_cast<const uint8_t*>(block);
}

}  // namespace ovra
