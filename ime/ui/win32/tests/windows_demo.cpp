// Shows the windows a user looks at while typing, under Wine, and keeps pictures of them: the
// composition with its clause attributes over an application window and the candidate list in
// rows (ui_composition.bmp, ui_cand_rows.bmp), the all-candidates grid (ui_cand_grid.bmp), the
// vertical candidate list (ui_cand_columns.bmp), the default composition window
// (ui_comp_default.bmp), the comment and guide windows (ui_comment.bmp, ui_guide.bmp) and the
// word-delete box (ui_worddel.bmp), and the candidate list's menu opened with a right click
// (ui_cand_menu.bmp). Usage: ui_windows_demo <folder>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/str_table.h"
#include "ime/ui/win32/ime_popup_menu.h"
#include "ime/ui/win32/scroll_wnd.h"
#include "ime/ui/win32/yourei_wnd.h"
#include "ime/ui/win32/tests/demo_support.h"
#include "ime/ui/win32/tests/ui_test_support.h"
#include "ime/ui/win32/ui_draw.h"
#include "ime/ui/win32/ui_state.h"

using namespace ovra;
using namespace ovra::ui;
using namespace ovra::ui::testing;

namespace {

std::string g_folder;

void Save(const RECT& r, const char* name) { SavePicture(g_folder, r, name); }

void ShowComposition() {
  TestContext ctx;
  HWND editor = StartScene(ctx, RECT{40, 40, 600, 160}, L"メモ:", -18, L"MS Gothic");
  // 今日は | 良い | 天気です: the first clause is the target.
  std::u16string text = u"今日は良い天気です";
  ctx.SetComposition(text, {1, 1, 1, 2, 2, 2, 2, 2, 2}, false, {0, 3, 5, 9});
  ctx.SetCompForm(CFS_POINT, POINT{60, 12});
  CandSpec spec;
  spec.texts = {u"今日は", u"京は", u"教は", u"凶は", u"卿は", u"今日わ", u"協は", u"境は", u"経は",
                u"強は", u"鏡は", u"橋は"};
  spec.pageSize = 10;
  spec.reading = "\xB7\xAE\xB3\xCA";  // ｷｮｳﾊ
  spec.readingParts = {0, 0, 0, 0, 0, 4};
  spec.comments = {u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"姓"};
  spec.arrows = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  ctx.SetCandidates(spec);
  HWND ui = CreateUiWindow(ctx.himc());
  SendMessageW(ui, WM_IME_STARTCOMPOSITION, 0, 0);
  SendMessageW(ui, WM_IME_COMPOSITION, 0, GCS_COMPSTR);
  SettleAll();
  SendMessageW(ui, WM_IME_NOTIFY, IMN_OPENCANDIDATE, 1);
  SendMessageW(ui, WM_IME_NOTIFY, IMN_CHANGECANDIDATE, 1);
  SettleAll();
  UIPRIVATE p = PrivateOf(ui);
  Refresh(p.candWnd);
  SettleAll();
  RECT editorRect = WindowRectOf(editor);
  RECT comp = Union(editorRect, p.lines[0].hwnd);
  Save(Inflated(comp, 6), "ui_composition");
  RECT all = Union(comp, p.candWnd);
  if (p.candScroll) all = Union(all, p.candScroll->Hwnd());
  Save(Inflated(all, 6), "ui_cand_rows");
  EndScene(ui, editor);
}

void ShowGrid() {
  TestContext ctx;
  HWND editor = StartScene(ctx, RECT{40, 40, 600, 120}, L"メモ:", -18, L"MS Gothic");
  ctx.SetComposition(u"こう", {1, 1}, false, {0, 2});
  ctx.SetCompForm(CFS_POINT, POINT{60, 12});
  const char16_t* words[] = {u"校", u"高", u"項", u"後", u"口", u"工", u"光", u"公", u"功", u"効",
                             u"好", u"考", u"行", u"交", u"江", u"向", u"孝", u"幸", u"広", u"康",
                             u"稿", u"硬", u"港", u"降", u"講", u"構", u"鋼", u"航", u"香", u"甲",
                             u"候", u"興", u"控", u"恒", u"洪", u"浩", u"紅", u"耕", u"肯", u"荒"};
  CandSpec spec;
  for (const char16_t* w : words) spec.texts.push_back(w);
  spec.grid = 1;
  spec.pageSize = 35;
  spec.selection = 12;
  spec.reading = "\xBA\xB3";  // ｺｳ
  ctx.SetCandidates(spec);
  HWND ui = StartComposing(ctx, true);
  UIPRIVATE p = PrivateOf(ui);
  RECT all = Union(Union(WindowRectOf(editor), p.lines[0].hwnd), p.candWnd);
  if (p.candScroll) all = Union(all, p.candScroll->Hwnd());
  Save(Inflated(all, 6), "ui_cand_grid");
  EndScene(ui, editor);
}

void ShowColumns() {
  TestContext ctx;
  HWND editor = CreateEditor(300, 40, 300, 300, L"メモ:");
  UseEditor(ctx, editor);
  ctx.SetFont(-18, L"@MS Gothic", 2700);
  ctx.SetComposition(u"きしゃ", {1, 1, 1}, false, {0, 3});
  ctx.SetCompForm(CFS_POINT, POINT{270, 20});
  CandSpec spec;
  spec.texts = {u"記者", u"汽車", u"貴社", u"帰社", u"喜捨", u"騎射"};
  ctx.SetCandidates(spec);
  HWND ui = StartComposing(ctx, true);
  UIPRIVATE p = PrivateOf(ui);
  RECT all = Union(Union(WindowRectOf(editor), p.lines[0].hwnd), p.candWnd);
  Save(Inflated(all, 6), "ui_cand_columns");
  EndScene(ui, editor);
}

void ShowDefaultComposition() {
  TestContext ctx;
  HWND editor = CreateEditor(40, 40, 400, 60, L"メモ:");
  UseEditor(ctx, editor);
  ctx.SetComposition(u"わたしはにほんごをべんきょうしています", std::vector<uint8_t>(19, 0));
  ctx.SetCompForm(CFS_DEFAULT, POINT{0, 0});
  HWND ui = CreateUiWindow(ctx.himc());
  SendMessageW(ui, WM_IME_STARTCOMPOSITION, 0, 0);
  SendMessageW(ui, WM_IME_COMPOSITION, 0, GCS_COMPSTR);
  SettleAll();
  UIPRIVATE p = PrivateOf(ui);
  Save(Inflated(Union(WindowRectOf(editor), p.compWnd), 6), "ui_comp_default");
  EndScene(ui, editor);
}

void ShowCommentAndGuide() {
  TestContext ctx;
  HWND editor = StartScene(ctx, RECT{40, 40, 600, 120}, L"メモ:", -18, L"MS Gothic");
  // 以外な|結果: the engine's note on the first clause.
  ctx.SetComposition(u"以外な結果", {1, 1, 1, 2, 2}, false, {0, 3, 5});
  ctx.SetCompForm(CFS_POINT, POINT{60, 12});
  GuideSpec g;
  g.kind = 0x100;
  g.comment = u"「以外」は…を除くほか。思いのほかの意は「意外」\n意外な結果／以外の人は入れない";
  uint16_t end = uint16_t(g.comment.size());
  g.commentIndex = {0, end, end};
  ctx.SetGuide(g);
  HWND ui = CreateUiWindow(ctx.himc());
  SendMessageW(ui, WM_IME_STARTCOMPOSITION, 0, 0);
  SendMessageW(ui, WM_IME_COMPOSITION, 0, GCS_COMPSTR);
  SendMessageW(ui, WM_IME_NOTIFY, IMN_GUIDELINE, 0);
  SettleAll();
  UIPRIVATE p = PrivateOf(ui);
  Refresh(p.commentWnd);
  SettleAll();
  RECT all = Union(Union(WindowRectOf(editor), p.lines[0].hwnd), p.commentWnd);
  Save(Inflated(all, 6), "ui_comment");
  // The guide of code input: the code typed so far and its underscore, the character it gives.
  GuideSpec code;
  code.kind = 1;
  code.flags = 2;
  code.typedKind = 1;
  code.typed = u"3042";
  code.listCount = 1;
  code.chars = u"あ";
  ctx.SetGuide(code);
  SendMessageW(ui, WM_IME_NOTIFY, IMN_GUIDELINE, 0);
  SettleAll();
  p = PrivateOf(ui);
  Refresh(p.guideWnd);
  SettleAll();
  RECT guide = WindowRectOf(p.guideWnd);
  // The code list below it, with its current character.
  GuideSpec list;
  list.kind = 2;
  list.flags = 2;
  list.typedKind = 2;
  list.typed = u"3021";
  list.listCount = 10;
  list.listIndex = 3;
  list.chars = u"亜唖娃阿哀愛挨姶逢葵";
  HWND second = CreateUiWindow(ctx.himc());
  ctx.SetGuide(list);
  SendMessageW(second, WM_IME_NOTIFY, IMN_GUIDELINE, 0);
  SettleAll();
  UIPRIVATE q = PrivateOf(second);
  if (q.guideWnd) {
    MoveWindow(q.guideWnd, guide.left, guide.bottom + 8, guide.right - guide.left, guide.bottom - guide.top, TRUE);
    Refresh(q.guideWnd);
    SettleAll();
    guide = Union(guide, q.guideWnd);
  }
  Save(Inflated(guide, 6), "ui_guide");
  DestroyWindow(second);
  EndScene(ui, editor);
}

void ShowExamples() {
  TestContext ctx;
  HWND editor = StartScene(ctx, RECT{40, 40, 680, 140}, L"メモ:", -18, L"MS Gothic");
  ctx.SetComposition(u"記者", {1, 1}, false, {0, 2});
  ctx.SetCompForm(CFS_POINT, POINT{60, 12});
  // The engine's usage examples of two homophones, as the clause checker leaves them.
  CStrTable reporter(7, 1), train(7, 2), company(7, 3);
  reporter.SetTitle(u"記者（きしゃ）");
  reporter.AddRow(u"新聞記者が事件を取材する");
  reporter.AddRow(u"記者会見を開いて発表する");
  train.SetTitle(u"汽車（きしゃ）");
  train.AddRow(u"汽車の窓から景色を眺める");
  company.SetTitle(u"貴社（きしゃ）");
  company.AddRow(u"貴社ますますご清栄のこととお慶び申し上げます");
  const CStrTable* tables[] = {&reporter, &train, &company, nullptr};
  CandSpec spec;
  spec.texts = {u"記者", u"汽車", u"貴社", u"帰社", u"喜捨"};
  spec.tags = {7, 7, 7, 0, 0};
  spec.values = {1, 2, 3, 0, 0};
  spec.examples = reinterpret_cast<uintptr_t>(tables);
  spec.reading = "\xB7\xBC\xAC";  // ｷｼｬ
  ctx.SetCandidates(spec);
  HWND ui = CreateUiWindow(ctx.himc());
  SendMessageW(ui, WM_IME_STARTCOMPOSITION, 0, 0);
  SendMessageW(ui, WM_IME_COMPOSITION, 0, GCS_COMPSTR);
  SendMessageW(ui, WM_IME_NOTIFY, IMN_OPENCANDIDATE, 1);
  SettleAll();
  // The engine's answer to the pause on the candidate: show the examples, wrapped.
  spec.exampleRequest = 1;
  ctx.SetCandidates(spec);
  SendMessageW(ui, WM_IME_NOTIFY, IMN_CHANGECANDIDATE, 1);
  SettleAll();
  UIPRIVATE p = PrivateOf(ui);
  Refresh(p.candWnd);
  HWND examples = p.yourei ? p.yourei->Hwnd() : nullptr;
  Refresh(examples);
  SettleAll();
  RECT all = Union(Union(Union(WindowRectOf(editor), p.lines[0].hwnd), p.candWnd), examples);
  Save(Inflated(all, 6), "ui_yourei");
  EndScene(ui, editor);
}

void ShowWordDelete() {
  TestContext ctx;
  HWND editor = CreateEditor(40, 40, 560, 80, L"メモ:");
  UseEditor(ctx, editor);
  Port().open.insert(ctx.himc());
  ctx.Edit([](LPINPUTCONTEXT, IMCPRIVATE* priv) {
    if (priv == nullptr) return;
    const char16_t word[] = u"汽車";
    std::memcpy(priv->word, word, sizeof(word));
    priv->wordIsPredict = 0;
    priv->uiRequest = 13;
  });
  HWND ui = CreateUiWindow(ctx.himc());
  SendMessageW(ui, WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0);
  SettleAll();
  HWND box = reinterpret_cast<HWND>(GetWindowLongPtrW(ui, kUiLongWordDelete));
  if (box) {
    Refresh(box);
    SettleAll();
    Save(Inflated(WindowRectOf(box), 6), "ui_worddel");
    SendMessageW(box, WM_KEYDOWN, VK_ESCAPE, 0);
  }
  EndScene(ui, editor);
}

// The candidate list of きしゃ with its reading line, and its menu opened by a right click on a
// row: the picture is taken while the menu is open, then the menu is closed.
RECT g_menuScene{};
bool g_menuSaved = false;
void CALLBACK CandMenuTimer(HWND, UINT, UINT_PTR id, DWORD) {
  HWND menu = FindWindowExW(nullptr, nullptr, L"#32768", nullptr);
  while (menu && !IsWindowVisible(menu)) menu = FindWindowExW(nullptr, menu, L"#32768", nullptr);
  if (!menu || !CImePopupMenu::Current()) return;
  KillTimer(nullptr, id);
  SettleAll();
  Save(Inflated(Union(g_menuScene, menu), 6), "ui_cand_menu");
  g_menuSaved = true;
  EndMenu();
}

void ShowCandidateMenu() {
  TestContext ctx;
  HWND editor = StartScene(ctx, RECT{40, 40, 600, 120}, L"メモ:", -18, L"MS Gothic");
  ctx.SetComposition(u"記者", {1, 1}, false, {0, 2});
  ctx.SetCompForm(CFS_POINT, POINT{60, 12});
  CandSpec spec;
  spec.texts = {u"記者", u"汽車", u"貴社", u"帰社", u"喜捨", u"騎射", u"記社", u"機車", u"鬼瘴",
                u"希釈", u"貴紗", u"汽者"};
  spec.selection = 1;
  spec.reading = "\xB7\xBC\xAC";  // ｷｼｬ
  spec.readingLine = true;
  spec.altReadings = {"\xB7\xBC\xAC", "\xB7\xBC\xDE\xAC"};
  ctx.SetCandidates(spec);
  HWND ui = CreateUiWindow(ctx.himc());
  SendMessageW(ui, WM_IME_STARTCOMPOSITION, 0, 0);
  SendMessageW(ui, WM_IME_COMPOSITION, 0, GCS_COMPSTR);
  SettleAll();
  SendMessageW(ui, WM_IME_NOTIFY, IMN_OPENCANDIDATE, 1);
  SendMessageW(ui, WM_IME_NOTIFY, IMN_CHANGECANDIDATE, 1);
  SettleAll();
  UIPRIVATE p = PrivateOf(ui);
  Refresh(p.candWnd);
  SettleAll();
  g_menuScene = Union(WindowRectOf(editor), p.candWnd);
  if (p.candScroll) g_menuScene = Union(g_menuScene, p.candScroll->Hwnd());
  // A right click on the third row.
  RECT cand = WindowRectOf(p.candWnd);
  SetCursorPos(cand.left + 40, cand.top + (cand.bottom - cand.top) / 3);
  const UINT_PTR timer = SetTimer(nullptr, 0, 5, CandMenuTimer);
  SendMessageW(p.candWnd, WM_SETCURSOR, WPARAM(p.candWnd), MAKELPARAM(HTERROR, WM_MOUSEMOVE));
  SendMessageW(p.candWnd, WM_SETCURSOR, WPARAM(p.candWnd), MAKELPARAM(HTERROR, WM_RBUTTONDOWN));
  // The click opens the menu from a message the list posts itself; the timer, served by the
  // menu's own loop, keeps the picture and closes it.
  PumpUntil([] { return g_menuSaved && CImePopupMenu::Current() == nullptr; });
  KillTimer(nullptr, timer);
  SetCursorPos(1200, 1000);
  EndScene(ui, editor);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("usage: ui_windows_demo <folder>\n");
    return 2;
  }
  g_folder = argv[1];
  if (!SetUpUi()) return 3;
  SetCursorPos(1200, 1000);
  DefaultColors(*Port().block);
  ShowComposition();
  ShowGrid();
  ShowColumns();
  ShowDefaultComposition();
  ShowCommentAndGuide();
  ShowExamples();
  ShowWordDelete();
  ShowCandidateMenu();
  TearDownUi();
  return 0;
}
