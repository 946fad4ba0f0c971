/*
 * Holds the menus as static, writable tables and turns them into texts, enable states, check marks
 * and escapes. PrepareMenus writes the state of a MenuEnvironment into the tables; MenuItemText,
 * MenuEntryGrayed and ImeMenuItems then read them, so it has to run before a menu is built.
 * Entries run a key function, open a submenu or name a handler, and MenuHandlerAction translates
 * the mode handlers into escapes for the caller to send. The tables are shared, so preparing them
 * for another environment replaces the earlier state.
 */
#include "ime/ui/ime_menu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/imeesc.h"
#include "ime/ui/key_label.h"
#include "platform/cp932.h"

namespace ovra::ui {
namespace {

// ImeMenuItems lists an entry when its mask shares a bit with the requested type; with the eight
// low bits set, an entry passes for a type that has one of them.
constexpr int32_t kSepMask = 0xFF;

// The parameter order differs from the field order of IMEMENUDEF. The defaults give an enabled,
// unchecked entry without dots or submenu; to set the check mark the defaults before it have to be
// spelled out, as in the first entry of g_inputMode.
constexpr IMEMENUDEF Item(const char16_t* text, int32_t kf, int32_t handler, int32_t command,
                          int32_t mask, int32_t enable = 1, int32_t ellipsis = 0,
                          int32_t bitmap = 0, IMEMENUDEF* submenu = nullptr, int32_t checked = 0) {
  return IMEMENUDEF{checked, ellipsis, enable, bitmap, kf, handler, text, submenu, command, mask};
}
constexpr IMEMENUDEF Sep(int32_t enable = 1, int32_t command = 0) {
  return IMEMENUDEF{0, 0, enable, 0, kKfNone, 0, nullptr, nullptr, command, kSepMask};
}
// The loops over a table run until keyFunction is kKfEnd and have no other bound, so a table has
// to finish with this entry.
constexpr IMEMENUDEF End() { return IMEMENUDEF{0, 0, 0, 0, kKfEnd, 0, nullptr, nullptr, 0, 0}; }
// An entry that runs its key function.
constexpr IMEMENUDEF Kf(const char16_t* text, int32_t kf, int32_t command, int32_t mask,
                        int32_t enable = kEnableAsk, int32_t ellipsis = 0, int32_t bitmap = 0) {
  return Item(text, kf, kHandlerRunKeyFunction, command, mask, enable, ellipsis, bitmap);
}

// Texts built at run time.
char16_t g_punctText[2][40] = {u"、。「」・ (&A)", u"，．［］／ (&B)"};
// Both g_dicSet and g_convEdit point to these ten buffers, so one CopyText in PrepareMenus changes
// both menus. They are empty until then.
char16_t g_setText[10][128];
char16_t g_macroText[10][128];

// Command numbers start at a multiple of 256 for a submenu, 256 here and 512 for the next one, so
// that FindMenuEntry's first match is the right one.
IMEMENUDEF g_inputMode[] = {
    Item(u"漢字入力(&K)", kKfNone, kHInputMode1, 256, 1, 1, 0, 0, nullptr, 1),
    Item(u"半角入力(&H)", kKfNone, kHInputMode2, 257, 1),
    Item(u"コード入力(&C)", kKfNone, kHInputMode3, 258, 1),
    Item(u"記号入力(&G)", kKfNone, kHInputMode4, 259, 1),
    End(),
};

// The menu order is not that of the kind numbers: half-width katakana, kind 4, stands before
// full-width alphanumerics, kind 3. Check marks are therefore placed by handler and not by
// position. The plain, fixed and alphabet groups share one mark.
IMEMENUDEF g_charKind[] = {
    Item(u"ひらがな(&H)", kKfNone, kHCharKind1, 512, 1, 1, 0, 0, nullptr, 1),
    Item(u"全角カタカナ(&K)", kKfNone, kHCharKind2, 513, 1),
    Item(u"半角カタカナ(&A)", kKfNone, kHCharKind4, 514, 1),
    Item(u"全角英数(&Z)", kKfNone, kHCharKind3, 515, 1),
    Item(u"半角英数(&E)", kKfNone, kHCharKind5, 516, 1),
    Sep(),
    Item(u"ひらがな固定(&R)", kKfNone, kHFixedKind1, 517, 1),
    Item(u"全角カタカナ固定(&T)", kKfNone, kHFixedKind2, 518, 1),
    Item(u"半角カタカナ固定(&N)", kKfNone, kHFixedKind4, 519, 1),
    Item(u"全角英数固定(&L)", kKfNone, kHFixedKind3, 520, 1),
    Item(u"半角英数固定(&S)", kKfNone, kHFixedKind5, 521, 1),
    Sep(1, 512),
    Item(u"全角英字(&J)", kKfNone, kHAlphaFull, 522, 1),
    Item(u"半角英字(&I)", kKfNone, kHAlphaHalf, 523, 1),
    End(),
};

IMEMENUDEF g_convMode[] = {
    Item(u"連文節変換(&R)", kKfNone, kHConvClause, 768, 2, 1, 0, 0, nullptr, 1),
    Item(u"複合語変換･固有名詞優先(&K)", kKfNone, kHConvProper, 769, 2),
    Item(u"複合語変換･氏名優先(&S)", kKfNone, kHConvPerson, 770, 2),
    Item(u"複合語変換･地名優先(&T)", kKfNone, kHConvPlace, 771, 2),
    Item(u"自動変換(&J)", kKfNone, kHConvAuto, 772, 2),
    End(),
};

// g_ime does not open this table, so FindMenuEntry finds commands 1024 to 1027 when it is passed
// this table itself.
IMEMENUDEF g_okurigana[] = {
    Item(u"本則(&H)", kKfNone, kHOkuri0, 1024, 0x20, 1, 0, 0, nullptr, 1),
    Item(u"省く(&A)", kKfNone, kHOkuri1, 1025, 0x20),
    Item(u"送る(&O)", kKfNone, kHOkuri2, 1026, 0x20),
    Item(u"全て(&S)", kKfNone, kHOkuri3, 1027, 0x20),
    End(),
};

IMEMENUDEF g_romaji[] = {
    Item(u"ローマ字漢字入力(&R)", kKfNone, kHRomaji, 1280, 1, 1, 0, 0, nullptr, 1),
    Item(u"カナ漢字入力(&K)", kKfNone, kHKana, 1281, 1),
    End(),
};

IMEMENUDEF g_halfInput[] = {
    Item(u"通常半角入力(&N)", kKfNone, kHHalf0, 1536, 1, 1, 0, 0, nullptr, 1),
    Item(u"発音半角入力(&P)", kKfNone, kHHalf1, 1537, 1),
    Item(u"独語半角入力(&G)", kKfNone, kHHalf3, 1538, 1),
    Item(u"仏語半角入力(&F)", kKfNone, kHHalf4, 1539, 1),
    End(),
};

IMEMENUDEF g_colloquial[] = {
    Item(u"口語体優先する(&P)", kKfNone, kHColloquialOn, 1792, 2, 1, 0, 0, nullptr, 1),
    Item(u"口語体優先しない(&N)", kKfNone, kHColloquialOff, 1793, 2),
    End(),
};

IMEMENUDEF g_punct[] = {
    Item(g_punctText[0], kKfNone, kHPunctA, 2048, 0x20, 1, 0, 0, nullptr, 1),
    Item(g_punctText[1], kKfNone, kHPunctB, 2049, 0x20),
    End(),
};

IMEMENUDEF g_letterCase[] = {
    Item(u"英小(&S)", kKfNone, kHCaseLower, 4352, 1, 1, 0, 0, nullptr, 1),
    Item(u"英大(&L)", kKfNone, kHCaseUpper, 4353, 1),
    Item(u"カナ(&K)", kKfNone, kHCaseKana, 4354, 1),
    End(),
};

IMEMENUDEF g_help[] = {
    Kf(u"ヘルプ(&H)", 185, 4864, 0x10, kEnableAsk, 1),
    Kf(u"PALINDROVAのホームページ(&W)", 186, 4865, 0x10, kEnableAsk, 1),
    Sep(),
    Kf(u"バージョン情報(&A)", 187, 4866, 0x10, kEnableAsk, 1),
    End(),
};

// Entries 0 to 9 are the macros; entry 10 is the placeholder that PrepareMenus shows grayed when
// no macro has a name.
IMEMENUDEF g_macro[] = {
    Kf(g_macroText[0], 145, 4096, 0x48), Kf(g_macroText[1], 146, 4097, 0x48),
    Kf(g_macroText[2], 147, 4098, 0x48), Kf(g_macroText[3], 148, 4099, 0x48),
    Kf(g_macroText[4], 149, 4100, 0x48), Kf(g_macroText[5], 150, 4101, 0x48),
    Kf(g_macroText[6], 151, 4102, 0x48), Kf(g_macroText[7], 152, 4103, 0x48),
    Kf(g_macroText[8], 153, 4104, 0x48), Kf(g_macroText[9], 154, 4105, 0x48),
    Item(u"（登録なし）", kKfNone, kHandlerNone, 0, kSepMask, kEnableHidden),
    End(),
};

IMEMENUDEF g_dicSet[] = {
    Kf(g_setText[0], 17, 2304, 0x20), Kf(g_setText[1], 18, 2305, 0x20),
    Kf(g_setText[2], 19, 2306, 0x20), Kf(g_setText[3], 20, 2307, 0x20),
    Kf(g_setText[4], 21, 2308, 0x20), Kf(g_setText[5], 22, 2309, 0x20),
    Kf(g_setText[6], 23, 2310, 0x20), Kf(g_setText[7], 24, 2311, 0x20),
    Kf(g_setText[8], 25, 2312, 0x20), Kf(g_setText[9], 26, 2313, 0x20),
    End(),
};

// Nine entries and a separator come first, so the sets occupy 10 to 19. PrepareMenus writes enable
// states through this index, so an entry inserted above has to move it.
constexpr int kConvEditSetsAt = 10;    // first dictionary-set entry of the editing menu
// After the sets come a separator at 20 and three commit entries at 21 to 23.
constexpr int kConvEditPredictAt = 24;  // "推測変換確定(&S)"
IMEMENUDEF g_convEdit[] = {
    Kf(u"変換/次候補(&C)", 8, 4608, 8),
    Kf(u"省入力変換(&Y)", 158, 4609, 8),
    Kf(u"ひらがな(後)変換(&H)", 12, 4610, 8),
    Kf(u"カタカナ(後)変換(&K)", 13, 4611, 8),
    Kf(u"半角(後)変換(&A)", 14, 4612, 8),
    Kf(u"全角無変換(後)変換(&Z)", 15, 4613, 8),
    Kf(u"半角無変換(後)変換(&E)", 11, 4614, 8),
    Kf(u"部首変換(&B)", 6, 4615, 8),
    Kf(u"再変換(&V)", 159, 4616, 8),
    Sep(),
    Kf(g_setText[0], 17, 2304, 8), Kf(g_setText[1], 18, 2305, 8),
    Kf(g_setText[2], 19, 2306, 8), Kf(g_setText[3], 20, 2307, 8),
    Kf(g_setText[4], 21, 2308, 8), Kf(g_setText[5], 22, 2309, 8),
    Kf(g_setText[6], 23, 2310, 8), Kf(g_setText[7], 24, 2311, 8),
    Kf(g_setText[8], 25, 2312, 8), Kf(g_setText[9], 26, 2313, 8),
    Sep(),
    Kf(u"全文確定(&M)", 29, 4621, 8),
    Kf(u"部分確定(&P)", 27, 4622, 8),
    Kf(u"1音確定(&O)", 10, 4623, 8),
    Kf(u"推測変換確定(&S)", 60, 4632, 8, kEnableHidden),
    Kf(u"先頭1文字確定(&T)", 48, 4624, 8),
    Kf(u"末尾1文字確定(&G)", 49, 4625, 8),
    Kf(u"全文字削除(&X)", 30, 4626, 8),
    Kf(u"注目文節削除(&D)", 59, 4631, 8),
    Kf(u"変換取消(&L)", 50, 4627, 8),
    Kf(u"入力誤り位置ジャンプ(&J)", 47, 4628, 8),
    Sep(),
    Kf(u"文節区切り収縮(&S)", 53, 4617, 8),
    Kf(u"文節区切り伸張(&F)", 52, 4618, 8),
    Kf(u"文節前移動(&Y)", 55, 4619, 8),
    Kf(u"文節後移動(&N)", 54, 4620, 8),
    Sep(),
    Kf(u"確定アンドゥ(&U)", 32, 4629, 8),
    Kf(u"確定リピート(&R)", 31, 4630, 8),
    End(),
};

// Separators count as positions: SetPaletteMenuState and PrepareMenus address the docking entry as
// 0 and the orientation as 2, and PrepareMenus the key guide as 4.
IMEMENUDEF g_palette[] = {
    Item(u"タスクバーと結合(&L)", kKfNone, kHToolBarTray, 8192, 4),
    Sep(),
    Item(u"縦型表示(&V)", kKfNone, kHToolBarVertical, 8193, 4),
    Sep(),
    Kf(u"ファンクションキーガイド(&F)", KF_KEY_GUIDE, 8194, 4, kEnableAsk, 1, 1),
    End(),
};

// The guide bar's right-click menu.
IMEMENUDEF g_guideBar[] = {
    Item(u"閉じる(&C)", kKfNone, kHGuideBarClose, 0, 0),
    Sep(),
    Item(u"タスクバーと結合(&L)", kKfNone, kHGuideBarDock, 0, 0),
    Sep(),
    Item(u"縦型表示(&V)", kKfNone, kHGuideBarVertical, 0, 0),
    End(),
};

// Counted from 0 in g_ime with separators: seven mode entries, a separator, editing and macros
// come before this one.
constexpr int kImeIdeaVeinAt = 10;
constexpr int kImePaletteAt = 13;
// Root of the menu tree: FindMenuEntry starts here when given no table, and ImeMenuItems matches a
// parent id against these commands. The mode entries just open a submenu, while editing, macros
// and help have both a submenu and a key function to run.
IMEMENUDEF g_ime[] = {
    Item(u"文字入力モード(&I)", 88, kHandlerNone, 1, 1, kEnableAsk, 0, 0, g_inputMode),
    Item(u"入力文字種(&N)", 35, kHandlerNone, 2, 1, kEnableAsk, 0, 0, g_charKind),
    Item(u"漢字変換モード(&C)", 82, kHandlerNone, 3, 2, kEnableAsk, 0, 0, g_convMode),
    Item(u"句読点モード(&K)", 36, kHandlerNone, 4, 0x20, kEnableAsk, 0, 0, g_punct),
    Item(u"半角入力モード(&J)", 102, kHandlerNone, 5, 1, kEnableAsk, 0, 0, g_halfInput),
    Item(u"漢字入力モード(&B)", 81, kHandlerNone, 7, 1, kEnableAsk, 0, 0, g_romaji),
    Item(u"口語体優先モード(&G)", 80, kHandlerNone, 8, 2, kEnableAsk, 0, 0, g_colloquial),
    Sep(),
    Item(u"変換･編集(&E)", 92, kHandlerRunKeyFunction, 17, 0x20, kEnableAsk, 0, 0, g_convEdit),
    Item(u"マクロ(&A)", KF_MACRO_MENU, kHandlerRunKeyFunction, 18, 0x48, kEnableAsk, 0, 0, g_macro),
    Kf(u"アイデアベイン(&V)", KF_IDEA_VEIN, 33, 0x48, kEnableHidden, 1, 1),
    Kf(u"単語登録(&W)", KF_REGISTER_WORD, 19, 8, kEnableAsk, 1, 1),
    Sep(),
    Item(u"パレット(&P)", kKfNone, kHandlerNone, 20, 4, 1, 0, 0, g_palette),
    Sep(),
    Kf(u"文字パレット(&M)", KF_CHAR_PALETTE, 21, 0x48, kEnableAsk, 1, 1),
    Kf(u"クリックパレット(&Q)", KF_CLICK_PALETTE, 22, 0x48, kEnableAsk, 1, 1),
    Kf(u"手書き文字入力(&T)", KF_HANDWRITING, 34, 0x48, kEnableAsk, 1, 1),
    Kf(u"文字列ボックス(&S)", KF_STRING_BOX, 23, 0x48, kEnableAsk, 1, 1),
    Kf(u"プロパティ(&R)", KF_PROPERTIES, 24, 4, kEnableAsk, 1, 1),
    Kf(u"辞書ユーティリティ(&U)", KF_DIC_UTILITY, 25, 8, kEnableAsk, 1, 1),
    Kf(u"AI辞書トレーナー(&L)", KF_AI_TRAINER, 35, 8, kEnableAsk, 1, 1),
    Item(u"ヘルプ(&H)", KF_HELP, kHandlerRunKeyFunction, 32, 0x10, kEnableAsk, 0, 1, g_help),
    End(),
};

// Menus of the candidate, comment and guide windows (no command numbers, no mask); the
// candidate window's entries ask the engine whether their key functions can run.
IMEMENUDEF g_candSingle[] = {
    Kf(u"次候補移動(&N)", 8, 0, 0), Kf(u"前候補移動(&B)", 9, 0, 0),
    Kf(u"次候補群表示(&F)", 62, 0, 0), Kf(u"前候補群表示(&R)", 63, 0, 0),
    Kf(u"次グループ移動(&G)", 118, 0, 0), Kf(u"前グループ移動(&P)", 119, 0, 0),
    Sep(),
    Kf(u"全候補表示(&W)", 28, 0, 0),
    Sep(),
    Kf(u"先頭文字並べ替え(&S)", 142, 0, 0), Kf(u"末尾文字並べ替え(&E)", 143, 0, 0),
    Sep(),
    Item(u"表示位置を固定(&X)", kKfNone, kHCandPin, 0, 0),
    Item(u"拡大表示(&Z)", kKfNone, kHCandZoom, 0, 0),
    Sep(kEnableHidden),
    Item(u"省入力候補へ切替(&0)", kKfNone, kHCandSwitch, 0, 0, kEnableHidden),
    Kf(u"別読みに変更(&Y)", 93, 0, 0, kEnableHidden),
    Sep(kEnableHidden),
    Kf(u"同音語用例表示(&H)", 94, 0, 0, kEnableHidden),
    Kf(u"同音語用例非表示(&C)", 95, 0, 0, kEnableHidden),
    End(),
};

IMEMENUDEF g_candMulti[] = {
    Kf(u"次候補移動(&N)", 168, 0, 0), Kf(u"前候補移動(&B)", 170, 0, 0),
    Kf(u"次行候補移動(&D)", 171, 0, 0), Kf(u"前行候補移動(&U)", 172, 0, 0),
    Kf(u"次候補群表示(&F)", 62, 0, 0), Kf(u"前候補群表示(&R)", 63, 0, 0),
    Kf(u"次グループ移動(&G)", 118, 0, 0), Kf(u"前グループ移動(&P)", 119, 0, 0),
    Sep(),
    Kf(u"選択確定(&M)", 173, 0, 0), Kf(u"選択取消(&L)", 174, 0, 0),
    Sep(),
    Kf(u"先頭文字並べ替え(&S)", 142, 0, 0), Kf(u"末尾文字並べ替え(&E)", 143, 0, 0),
    Sep(),
    Item(u"拡大表示(&Z)", kKfNone, kHCandZoom, 0, 0),
    Sep(kEnableHidden),
    Item(u"省入力候補へ切替(&0)", kKfNone, kHCandSwitch, 0, 0, kEnableHidden),
    Kf(u"別読みに変更(&Y)", 93, 0, 0, kEnableHidden),
    End(),
};

IMEMENUDEF g_comment[] = {
    Item(u"表示位置を固定(&X)", kKfNone, kHCommentPin, 0, 0),
    End(),
};

// g_guideCode, g_guideList and g_guideListCancel point to this one table, so a check mark set here
// shows in the three of them.
IMEMENUDEF g_guideCodeSystem[] = {
    Item(u"JIS(&J)", kKfNone, kHGuideJis, 0, 0),
    Item(u"シフトJIS(&S)", kKfNone, kHGuideSjis, 0, 0, 1, 0, 0, nullptr, 1),
    Item(u"区点(&K)", kKfNone, kHGuideKuten, 0, 0),
    End(),
};

// The entries have an enable of 1, so MenuEntryGrayed does not ask the engine about them.
IMEMENUDEF g_guideCode[] = {
    Kf(u"コード変換(&C)", 8, 0, 0, 1),
    Sep(),
    Kf(u"確定(&M)", 29, 0, 0, 1),
    Kf(u"入力取消(&L)", 30, 0, 0, 1),
    Sep(),
    Item(u"コード体系(&Y)", 103, kHandlerNone, 0, 0, 1, 0, 0, g_guideCodeSystem),
    Item(u"表示位置を固定(&X)", kKfNone, kHGuidePin, 0, 0),
    Sep(),
    Kf(u"文字パレット(&P)", KF_CHAR_PALETTE, 0, 0, 1, 1, 1),
    End(),
};

IMEMENUDEF g_guideList[] = {
    Kf(u"次候補移動(&N)", 110, 0, 0, 1), Kf(u"前候補移動(&B)", 111, 0, 0, 1),
    Kf(u"次候補群表示(&F)", 112, 0, 0, 1), Kf(u"前候補群表示(&R)", 113, 0, 0, 1),
    Kf(u"次区点表示(&K)", 114, 0, 0, 1), Kf(u"前区点表示(&V)", 115, 0, 0, 1),
    Kf(u"先頭表示(&T)", 116, 0, 0, 1), Kf(u"外字先頭表示(&G)", 117, 0, 0, 1),
    Sep(),
    Kf(u"確定(&M)", 109, 0, 0, 1),
    Sep(),
    Item(u"コード体系(&Y)", 103, kHandlerNone, 0, 0, 1, 0, 0, g_guideCodeSystem),
    Item(u"表示位置を固定(&X)", kKfNone, kHGuidePin, 0, 0),
    Sep(),
    Kf(u"文字パレット(&P)", KF_CHAR_PALETTE, 0, 0, 1, 1, 1),
    End(),
};

// Same as g_guideList except that the single confirm entry, 109, gives way to a yes and a no
// answer.
IMEMENUDEF g_guideListCancel[] = {
    Kf(u"次候補移動(&N)", 110, 0, 0, 1), Kf(u"前候補移動(&B)", 111, 0, 0, 1),
    Kf(u"次候補群表示(&F)", 112, 0, 0, 1), Kf(u"前候補群表示(&R)", 113, 0, 0, 1),
    Kf(u"次区点表示(&K)", 114, 0, 0, 1), Kf(u"前区点表示(&V)", 115, 0, 0, 1),
    Kf(u"先頭表示(&T)", 116, 0, 0, 1), Kf(u"外字先頭表示(&G)", 117, 0, 0, 1),
    Sep(),
    Kf(u"確定(&M)", KF_ANSWER_YES, 0, 0, 1),
    Kf(u"取消(&L)", KF_ANSWER_NO, 0, 0, 1),
    Sep(),
    Item(u"コード体系(&Y)", 103, kHandlerNone, 0, 0, 1, 0, 0, g_guideCodeSystem),
    Item(u"表示位置を固定(&X)", kKfNone, kHGuidePin, 0, 0),
    Sep(),
    Kf(u"文字パレット(&P)", KF_CHAR_PALETTE, 0, 0, 1, 1, 1),
    End(),
};

// The position in this array is the table id, so the order has to follow the kMenu constants; the
// first slot holds no table.
IMEMENUDEF* const kTables[kMenuTableCount] = {
    nullptr,       g_ime,         g_inputMode, g_charKind,   g_convMode,       g_okurigana,
    g_romaji,      g_halfInput,   g_colloquial, g_punct,     g_letterCase,     g_help,
    g_macro,       g_dicSet,      g_convEdit,  g_palette,    g_candSingle,     g_candMulti,
    g_comment,     g_guideCodeSystem, g_guideCode, g_guideList, g_guideListCancel,
    g_guideBar,
};

// Makes a table's check mark sit on entry `index` of its entries with a handler (one per table).
void CheckOnly(IMEMENUDEF* table, int index) {
  // An index of -1 matches no entry and clears the marks of the whole table.
  for (int i = 0; table[i].keyFunction != kKfEnd; ++i) table[i].checked = i == index ? 1 : 0;
}

// PrepareSubmenuEnables uses the result directly as an index, which relies on the handler being in
// the table; CheckHandler can take the -1.
int IndexOfHandler(const IMEMENUDEF* table, int32_t handler) {
  for (int i = 0; table[i].keyFunction != kKfEnd; ++i)
    if (table[i].handler == handler) return i;
  return -1;
}

void CheckHandler(IMEMENUDEF* table, int32_t handler) {
  CheckOnly(table, IndexOfHandler(table, handler));
}

// Without queries, or for a negative key function, the answer is no, so entries that ask come out
// grayed.
bool Available(const MenuEnvironment& env, int32_t kf) {
  return env.queries && kf >= 0 && env.queries->nGetProp(kf) != 0;
}

void SetEnables(IMEMENUDEF* table, int32_t value) {
  for (int i = 0; table[i].keyFunction != kKfEnd; ++i)
    if (!IsSeparator(table[i])) table[i].enable = value;
}

// cap counts the closing zero: a cap of 40 keeps at most 39 characters. It must be at least 1,
// because cap - 1 is unsigned. Writing in place keeps the pointers held by the tables valid.
void CopyText(char16_t* out, size_t cap, const std::u16string& text) {
  size_t n = std::min(text.size(), cap - 1);
  std::memcpy(out, text.data(), n * sizeof(char16_t));
  out[n] = 0;
}

std::u16string Number(int n) {
  std::u16string s;
  for (char c : std::to_string(n)) s += char16_t(c);
  return s;
}

// A name cut to `limit` characters with "..." after it when it was longer (-1 = no limit).
std::u16string CutName(std::u16string name, int32_t limit) {
  // The cut to 80 comes before the limit and adds no dots: a name of 100 characters with limit -1
  // ends as 80 plain characters, while limit 5 turns "abcdefgh" into "abcde...".
  if (name.size() > 80) name.resize(80);
  if (limit >= 0 && name.size() > size_t(limit)) {
    name.resize(size_t(limit));
    name += u"...";
  }
  return name;
}

std::u16string Utf16OfSjis(const std::string& bytes) {
  // The name ends at the first zero byte or after 81 bytes, so padding behind it is not converted.
  size_t n = strnlen(bytes.data(), std::min<size_t>(bytes.size(), 81));
  return platform::cp932::ToUtf16(std::string_view(bytes.data(), n));
}

}  // namespace

// The caller gets the shared table itself, so changes made through the pointer affect later users
// of the menu.
IMEMENUDEF* MenuTable(int32_t id) {
  if (id <= kMenuNone || id >= kMenuTableCount) return nullptr;
  return kTables[id];
}

int32_t MenuTableIdOf(const IMEMENUDEF* table) {
  for (int32_t id = kMenuNone + 1; id < kMenuTableCount; ++id)
    if (kTables[id] == table) return id;
  return kMenuNone;
}

int MenuEntryCount(const IMEMENUDEF* table) {
  int n = 0;
  while (table && table[n].keyFunction != kKfEnd) ++n;
  return n;
}

// An unknown request gives kMenuNone, which MenuTable in turn answers with null.
int32_t MenuForUiRequest(int32_t request) {
  switch (request) {
    case kUiReqInputModeMenu: return kMenuInputMode;
    case kUiReqCharKindMenu: return kMenuCharKind;
    case kUiReqRomajiMenu: return kMenuRomaji;
    case kUiReqConvModeMenu: return kMenuConvMode;
    case kUiReqHalfInputMenu: return kMenuHalfInput;
    case kUiReqPunctMenu: return kMenuPunct;
    case kUiReqOkuriganaMenu: return kMenuOkurigana;
    case kUiReqColloquialMenu: return kMenuColloquial;
    case kUiReqDicSetMenu: return kMenuDicSet;
    case kUiReqMacroMenu: return kMenuMacro;
    case kUiReqConvEditMenu: return kMenuConvEdit;
    case kUiReqHelpMenu: return kMenuHelp;
    default: return kMenuNone;
  }
}

// Text and handler change together, because the entry names the action a click will take: when
// docked it reads as a detach entry and carries kHToolBarUndock.
void SetPaletteMenuState(bool docked, bool vertical) {
  g_palette[0].text = docked ? u"タスクバーから分離(&S)" : u"タスクバーと結合(&L)";
  g_palette[0].handler = docked ? kHToolBarUndock : kHToolBarTray;
  g_palette[2].text = vertical ? u"横型表示(&H)" : u"縦型表示(&V)";
  g_palette[2].handler = vertical ? kHToolBarHorizontal : kHToolBarVertical;
}

void SetGuideBarMenuState(bool docked, bool vertical) {
  g_guideBar[2].text = docked ? u"タスクバーから分離(&S)" : u"タスクバーと結合(&L)";
  g_guideBar[2].handler = docked ? kHGuideBarUndock : kHGuideBarDock;
  g_guideBar[4].text = vertical ? u"横型表示(&H)" : u"縦型表示(&V)";
  g_guideBar[4].handler = vertical ? kHGuideBarHorizontal : kHGuideBarVertical;
}

// Describes what to do and sends nothing. The result starts with both escapes zero and capsLock
// -1; second is filled just for the compound modes and capsLock for the two letter cases. Handlers
// outside the switch, such as those of the tool bar, return false with the cleared result.
bool MenuHandlerAction(int32_t handler, MenuAction* a) {
  *a = MenuAction{{0, 0}, {0, 0}, -1};
  auto one = [&](uint32_t code, int32_t value) {
    a->first = {code, value};
    return true;
  };
  switch (handler) {
    case kHInputMode1: return one(IMEESC_SETINPUTMODE, 1);
    case kHInputMode2: return one(IMEESC_SETINPUTMODE, 2);
    case kHInputMode3: return one(IMEESC_SETINPUTMODE, 3);
    case kHInputMode4: return one(IMEESC_SETINPUTMODE, 4);
    case kHCharKind1: return one(IMEESC_SETCHARTYPE, 1);
    case kHCharKind2: return one(IMEESC_SETCHARTYPE, 2);
    case kHCharKind3: return one(IMEESC_SETCHARTYPE, 3);
    case kHCharKind4: return one(IMEESC_SETCHARTYPE, 4);
    case kHCharKind5: return one(IMEESC_SETCHARTYPE, 5);
    case kHFixedKind1: return one(IMEESC_SETFIXEDCHARTYPE, 1);
    case kHFixedKind2: return one(IMEESC_SETFIXEDCHARTYPE, 2);
    case kHFixedKind3: return one(IMEESC_SETFIXEDCHARTYPE, 3);
    case kHFixedKind4: return one(IMEESC_SETFIXEDCHARTYPE, 4);
    case kHFixedKind5: return one(IMEESC_SETFIXEDCHARTYPE, 5);
    case kHAlphaFull: return one(IMEESC_SETALPHATYPE, 3);
    case kHAlphaHalf: return one(IMEESC_SETALPHATYPE, 5);
    case kHConvClause: return one(IMEESC_SETKANJICONVMODE, 0);
    case kHConvAuto: return one(IMEESC_SETKANJICONVMODE, 2);
    case kHConvProper:
    case kHConvPerson:
    case kHConvPlace:
      // The three handlers must be consecutive: the distance from kHConvProper is the detail, 0
      // for proper nouns, 1 for persons and 2 for places, the numbering PrepareMenus uses to set
      // the check mark.
      a->first = {IMEESC_SETCOMPOUNDDETAIL, handler - kHConvProper};
      a->second = {IMEESC_SETKANJICONVMODE, 1};
      return true;
    case kHOkuri0: return one(IMEESC_SETOKURIGANA, 0);
    case kHOkuri1: return one(IMEESC_SETOKURIGANA, 1);
    case kHOkuri2: return one(IMEESC_SETOKURIGANA, 2);
    case kHOkuri3: return one(IMEESC_SETOKURIGANA, 3);
    case kHRomaji: return one(IMEESC_SETROMAJI, 1);
    case kHKana: return one(IMEESC_SETROMAJI, 0);
    case kHHalf0: return one(IMEESC_SETHALFINPUT, 0);
    case kHHalf1: return one(IMEESC_SETHALFINPUT, 1);
    case kHHalf3: return one(IMEESC_SETHALFINPUT, 3);
    case kHHalf4: return one(IMEESC_SETHALFINPUT, 4);
    case kHColloquialOn: return one(IMEESC_SETCOLLOQUIAL, 1);
    case kHColloquialOff: return one(IMEESC_SETCOLLOQUIAL, 0);
    case kHPunctA: return one(IMEESC_SETPUNCTSTYLE, 1);
    case kHPunctB: return one(IMEESC_SETPUNCTSTYLE, 0);
    case kHCaseLower:
    case kHCaseUpper:
      // Both cases switch the kana lock off and differ in the Caps Lock state they ask for.
      a->first = {IMEESC_EXECFUNCTION, KF_KANA_LOCK_OFF};
      a->capsLock = handler == kHCaseUpper ? 1 : 0;
      return true;
    case kHCaseKana: return one(IMEESC_EXECFUNCTION, KF_KANA_LOCK_ON);
    default: return false;
  }
}

// Searches depth first, looking into an entry's submenu before testing the entry's own command.
// Hidden and grayed entries are found as well, so a match does not show that the command can run
// now.
IMEMENUDEF* FindMenuEntry(IMEMENUDEF* table, int32_t command) {
  if (command == 0) return nullptr;  // entries without a command number are never chosen by one
  if (!table) table = g_ime;
  for (int i = 0; table[i].keyFunction != kKfEnd; ++i) {
    if (table[i].submenu) {
      if (IMEMENUDEF* found = FindMenuEntry(table[i].submenu, command)) return found;
    }
    // Separators must be excluded here: the second one in g_charKind carries 512, the number of
    // the hiragana entry.
    if (!IsSeparator(table[i]) && table[i].command == command) return &table[i];
  }
  return nullptr;
}

// A null submenu refreshes the eight tables listed; otherwise just the given one, and a table not
// listed, such as g_macro, is left unchanged. One key function decides for a whole table: if the
// engine refuses 82, the entries of g_convMode become 0.
void PrepareSubmenuEnables(const MenuEnvironment& env, IMEMENUDEF* submenu) {
  static const struct {
    IMEMENUDEF* table;
    int32_t kf;
  } kSubmenus[] = {{g_inputMode, 88}, {g_charKind, 35}, {g_convMode, 82}, {g_okurigana, 84},
                   {g_romaji, 81},    {g_halfInput, 102}, {g_punct, 36}, {g_colloquial, 80}};
  for (const auto& s : kSubmenus) {
    if (submenu && submenu != s.table) continue;
    SetEnables(s.table, Available(env, s.kf) ? 1 : 0);
    if (s.table == g_charKind) {
      bool romaji = env.priv && env.priv->romaji != 0;
      // Set after SetEnables, which would overwrite it: the two alphabet entries depend on romaji
      // input, and without a private block they are grayed.
      g_charKind[IndexOfHandler(g_charKind, kHAlphaFull)].enable = romaji ? 1 : 0;
      g_charKind[IndexOfHandler(g_charKind, kHAlphaHalf)].enable = romaji ? 1 : 0;
    }
  }
}

// This is the one entry of g_ime that switches between hidden and shown, so a counting call to
// ImeMenuItems for the top level needs no other preparation.
void PrepareIdeaVein(const MenuEnvironment& env) {
  g_ime[kImeIdeaVeinAt].enable = env.macroKeyFound ? kEnableAsk : kEnableHidden;
}

// Without a private block the mode check marks keep their earlier state, the dictionary sets lose
// their mark and the punctuation flags count as 15. Texts are rewritten in their buffers, so the
// tables that point to them show the new wording.
void PrepareMenus(const MenuEnvironment& env) {
  const IMCPRIVATE* p = env.priv;
  // 1. Check marks.
  if (p) {
    switch (p->inputMode) {
      case 1: CheckHandler(g_inputMode, kHInputMode1); break;
      case 2: CheckHandler(g_inputMode, kHInputMode2); break;
      case 3: CheckHandler(g_inputMode, kHInputMode3); break;
      default: CheckHandler(g_inputMode, kHInputMode4); break;
    }
    static const int32_t kKinds[5] = {kHCharKind1, kHCharKind2, kHCharKind3, kHCharKind4,
                                      kHCharKind5};
    static const int32_t kFixed[5] = {kHFixedKind1, kHFixedKind2, kHFixedKind3, kHFixedKind4,
                                      kHFixedKind5};
    // Values 1 to 4 map to 0 to 3; 5 and anything unexpected fall to index 4, half-width
    // alphanumerics, so the index stays inside the arrays.
    auto kindIndex = [](int32_t v) { return v >= 1 && v <= 4 ? v - 1 : 4; };
    // With neither bit set the plain kind is marked, with 0x10 the fixed kind, and with 0x20 alone
    // the alphabet kind. If both are set the fixed kind wins.
    if (!(p->charKindFlags & 0x30))
      CheckHandler(g_charKind, kKinds[kindIndex(p->charKind)]);
    else if (p->charKindFlags & 0x10)
      CheckHandler(g_charKind, kFixed[kindIndex(p->fixedCharKind)]);
    else
      CheckHandler(g_charKind, p->alphaKind == 3 ? kHAlphaFull : kHAlphaHalf);
    if (p->convMode == 0)
      CheckHandler(g_convMode, kHConvClause);
    else if (p->convMode == 1)
      CheckHandler(g_convMode, p->compoundDetail == 0   ? kHConvProper
                               : p->compoundDetail == 1 ? kHConvPerson
                                                        : kHConvPlace);
    else
      CheckHandler(g_convMode, kHConvAuto);
    CheckHandler(g_punct, p->punctSet ? kHPunctA : kHPunctB);
    // There is no entry for mode 2; like 4 it marks the last entry.
    CheckHandler(g_halfInput, p->halfMode == 0   ? kHHalf0
                              : p->halfMode == 1 ? kHHalf1
                              : p->halfMode == 3 ? kHHalf3
                                                 : kHHalf4);
    CheckHandler(g_okurigana, p->okurigana == 0   ? kHOkuri0
                              : p->okurigana == 1 ? kHOkuri1
                              : p->okurigana == 2 ? kHOkuri2
                                                  : kHOkuri3);
    CheckHandler(g_romaji, p->romaji ? kHRomaji : kHKana);
    CheckHandler(g_colloquial, p->colloquial ? kHColloquialOn : kHColloquialOff);
  }
  // Kana lock takes precedence over Caps Lock. Both come from env, so this mark is set even when p
  // is null.
  CheckHandler(g_letterCase, env.kanaLock ? kHCaseKana : env.capsLock ? kHCaseUpper : kHCaseLower);

  // 2. Enable states of the submenus.
  PrepareSubmenuEnables(env, nullptr);

  // 3. Punctuation texts: item A the current set, item B the other, position by position.
  int32_t flags = p ? p->punctFlags : 15;
  // A set bit gives item A the first mark of the pair and item B the second. With flags 12, A
  // reads "、。［］／" and B "，．「」・"; with 15 the texts equal the initial ones.
  static const struct {
    int32_t bit;
    const char16_t* on;
    const char16_t* off;
  } kMarks[] = {{8, u"、", u"，"}, {4, u"。", u"．"}, {2, u"「」", u"［］"}, {1, u"・", u"／"}};
  std::u16string a, b;
  for (const auto& m : kMarks) {
    a += (flags & m.bit) ? m.on : m.off;
    b += (flags & m.bit) ? m.off : m.on;
  }
  CopyText(g_punctText[0], 40, a + u" (&A)");
  CopyText(g_punctText[1], 40, b + u" (&B)");

  // 4. Dictionary-set texts.
  for (int n = 0; n < 10; ++n) {
    int shown = n == 9 ? 0 : n + 1;
    std::u16string text;
    // Set 1 named 医学 gives "[医学]変換(&1)"; undefined, it gives "辞書セット1変換(&1)". The tenth set is
    // shown as 0.
    if (env.setDefined[n])
      text = u"[" + CutName(env.setNames[n], env.setNameLimit) + u"]変換(&" + Number(shown) + u")";
    else
      text = u"辞書セット" + Number(shown) + u"変換(&" + Number(shown) + u")";
    CopyText(g_setText[n], 128, text);
    // An undefined set disappears from the editing menu, while its entry in g_dicSet stays listed.
    g_convEdit[kConvEditSetsAt + n].enable = env.setDefined[n] ? kEnableAsk : kEnableHidden;
    g_dicSet[n].checked = p && p->currentSet == n ? 1 : 0;
  }

  // 5. Macro texts.
  int lastNamed = -1;
  for (int n = 0; n < 10; ++n) {
    int shown = n == 9 ? 0 : n + 1;
    std::u16string name = Utf16OfSjis(env.macroNames[n]);
    std::u16string text;
    if (!name.empty()) {
      lastNamed = n;
      text = Number(shown) + u":[" + CutName(name, env.macroNameLimit) + u"](&" + Number(shown) + u")";
    } else {
      text = Number(shown) + u":(&" + Number(shown) + u")";
    }
    CopyText(g_macroText[n], 128, text);
  }
  // Gaps stay visible: with names for macros 1 and 3, entries 1 to 3 are shown, the second as
  // "2:(&2)", and the rest are hidden.
  for (int n = 0; n < 10; ++n) g_macro[n].enable = n <= lastNamed ? kEnableAsk : kEnableHidden;
  // 0 shows the placeholder grayed; a named macro hides it.
  g_macro[10].enable = lastNamed < 0 ? 0 : kEnableHidden;

  // 6. Committing the predicted text is offered only while its tip is shown.
  g_convEdit[kConvEditPredictAt].enable = env.tipExists ? kEnableAsk : kEnableHidden;

  // 7. The palette menu.
  IMEMENUDEF& tray = g_palette[0];
  IMEMENUDEF& vertical = g_palette[2];
  IMEMENUDEF& guide = g_palette[4];
  tray.enable = env.windowsNt3 ? 0 : (env.trayDocked ? 0 : 1);
  vertical.enable = env.trayDocked ? 0 : 1;
  guide.enable = kEnableAsk;
  // With a context, and unless the tool bar is kept, the key guide needs the context to be open.
  if (env.hasContext && !env.keepToolBar) guide.enable = env.contextOpen ? kEnableAsk : 0;
  // The submenu can be opened if at least one of its three entries is usable. The guide entry
  // counts when the engine can run it and the context test has not set it to 0; with a docked bar
  // it is the one entry left.
  g_ime[kImePaletteAt].enable =
      (tray.enable == 1 || vertical.enable == 1 ||
       (Available(env, KF_KEY_GUIDE) && guide.enable != 0)) ? 1 : 0;

  // 8. The macro controller's program.
  PrepareIdeaVein(env);
}

// kEnableHidden also returns false, so hidden entries have to be filtered out first, as
// ImeMenuItems does.
bool MenuEntryGrayed(const MenuEnvironment& env, const IMEMENUDEF& e) {
  if (e.enable == 0) return true;
  if (e.enable == kEnableAsk) return !Available(env, e.keyFunction);
  return false;
}

namespace {
// A tab and the label of the key assigned to the entry's key function, or nothing.
std::u16string KeySuffix(const MenuEnvironment& env, const IMEMENUDEF& e) {
  if (!env.queries || e.keyFunction < 0) return {};
  uint16_t key = env.queries->pGetKeyListB(e.keyFunction);
  std::u16string label = KeyLabel(key, env.keyboardType);
  // A key without a label is treated like no key, so that no bare tab ends the text.
  if (key == kNoKey || label.empty()) return {};
  return u"\t" + label;
}
}  // namespace

std::u16string MenuItemText(const MenuEnvironment& env, const IMEMENUDEF& e) {
  if (!e.text) return {};
  std::u16string text = e.text;
  if (e.ellipsis & 1) text += u"...";
  return text + KeySuffix(env, e);
}

// With query set this just counts and returns no items. Without it the list is filled, and the
// root call runs PrepareMenus; a submenu call refreshes enable states at most, so its check marks
// and built texts are those of the last PrepareMenus.
std::vector<ImeMenuItem> ImeMenuItems(const MenuEnvironment& env, uint32_t flags, uint32_t type,
                                      bool hasParent, uint32_t parentId, bool query,
                                      uint32_t* count) {
  std::vector<ImeMenuItem> items;
  *count = 0;
  if (!(flags & kImeMenuRightMenu)) {
    // The system menu of the notification area: the one tray item, while the icon is shown.
    if (query) {
      *count = (!hasParent && env.trayIconShown) ? 1 : 0;
      return items;
    }
    ImeMenuItem tray;
    tray.wID = kTrayItemCommand;
    tray.text = u"ﾄﾚｲから出す";
    items.push_back(tray);
    *count = 1;
    return items;
  }
  IMEMENUDEF* table = g_ime;
  if (hasParent) {
    table = nullptr;
    // Parents are looked up at the top level only; an id that matches no entry with a submenu
    // returns an empty list and a count of 0.
    for (int i = 0; g_ime[i].keyFunction != kKfEnd; ++i)
      if (g_ime[i].submenu && !IsSeparator(g_ime[i]) && uint32_t(g_ime[i].command) == parentId)
        table = g_ime[i].submenu;
    if (!table) return items;
    if (!query) PrepareSubmenuEnables(env, table);
  } else if (query) {
    PrepareIdeaVein(env);
  } else {
    PrepareMenus(env);
  }
  for (int i = 0; table[i].keyFunction != kKfEnd; ++i) {
    const IMEMENUDEF& e = table[i];
    // For type 8, word registration (mask 8) and the character palette (0x48) are kept, properties
    // (4) are dropped, and the separators stay.
    if (e.enable == kEnableHidden || !(uint32_t(e.mask) & type)) continue;
    ++*count;
    if (query) continue;
    ImeMenuItem item;
    bool separator = IsSeparator(e);
    // 2 marks a separator and 4 a submenu, the values of IMFT_SEPARATOR and IMFT_SUBMENU. In
    // fState 3 is grayed and 8 checked, so an entry that is both has 11.
    item.fType = separator ? 2u : e.submenu ? 4u : 0u;
    if (!separator && MenuEntryGrayed(env, e)) item.fState |= 3;
    if (e.checked) item.fState |= 8;
    item.wID = uint32_t(e.command);
    item.keyFunction = e.keyFunction;
    item.bitmap = e.bitmap != 0;
    if (!separator && e.text) item.text = e.text + KeySuffix(env, e);
    items.push_back(std::move(item));
  }
  return items;
}

// Returns the index of the first text whose mnemonic matches, or -1. A half-width kana is first
// turned into the letter or digit on the same key: ｸ becomes h and then selects "(&H)".
int FindMnemonicItem(const std::vector<std::u16string>& texts, char16_t ch) {
  // The keys of the JIS kana layout, searched in this order.
  static const struct {
    char key;
    char16_t kana;
  } kKanaKeys[] = {{'a', u'ﾁ'}, {'b', u'ｺ'}, {'c', u'ｿ'}, {'d', u'ｼ'}, {'e', u'ｲ'}, {'f', u'ﾊ'},
                   {'g', u'ｷ'}, {'h', u'ｸ'}, {'i', u'ﾆ'}, {'j', u'ﾏ'}, {'k', u'ﾉ'}, {'l', u'ﾘ'},
                   {'m', u'ﾓ'}, {'n', u'ﾐ'}, {'o', u'ﾗ'}, {'p', u'ｾ'}, {'q', u'ﾀ'}, {'r', u'ｽ'},
                   {'s', u'ﾄ'}, {'t', u'ｶ'}, {'u', u'ﾅ'}, {'v', u'ﾋ'}, {'w', u'ﾃ'}, {'x', u'ｻ'},
                   {'y', u'ﾝ'}, {'z', u'ﾂ'}, {'1', u'ﾇ'}, {'2', u'ﾌ'}, {'3', u'ｱ'}, {'4', u'ｳ'},
                   {'5', u'ｴ'}, {'6', u'ｵ'}, {'7', u'ﾔ'}, {'8', u'ﾕ'}, {'9', u'ﾖ'}, {'0', u'ﾜ'}};
  // This is the half-width katakana range; a character in it that the table lacks, such as the
  // voiced sound mark, is compared as it stands.
  if (ch >= 0xFF61 && ch <= 0xFF9F) {
    for (const auto& k : kKanaKeys) {
      if (k.kana == ch) {
        ch = char16_t(k.key);
        break;
      }
    }
  }
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
  for (size_t i = 0; i < texts.size(); ++i) {
    // The last ampersand counts, since names built into the texts may contain one: "[R&D]変換(&1)"
    // has the mnemonic 1.
    size_t amp = texts[i].rfind(u'&');
    if (amp == std::u16string::npos || amp + 1 >= texts[i].size()) continue;
    if (lower(texts[i][amp + 1]) == lower(ch)) return int(i);
  }
  return -1;
}

}  // namespace ovra::ui
