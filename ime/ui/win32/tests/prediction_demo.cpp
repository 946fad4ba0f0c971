// The prediction from the committed history under Wine, as a user meets it: a phrase typed,
// converted and committed goes into the history; typing its first two kana again offers it (up
// to the clause the typing reaches) in the prediction tip below the composition
// (ui_prediction.bmp), and Ctrl+Tab commits what the tip offered. Keys go through the module's input-context layer and its conversion
// engine instance with the system dictionary, as ImeProcessKey and ImeToAsciiEx hand them over;
// the generated messages go to the module's UI window. It fails when the tip is missing, shows
// another text, or the key does not commit it.
// Usage: ui_prediction_demo <folder>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/settings_block.h"
#include "ime/ce/ce_types.h"
#include "ime/ui/win32/tests/demo_support.h"
#include "ime/ui/win32/tests/engine_road.h"
#include "ime/ui/win32/tests/ui_test_support.h"
#include "ime/ui/win32/ui_state.h"
#include "platform/utf.h"
#include "ime/ui/win32/ui_tips.h"

using namespace ovra;
using namespace ovra::ui;
using namespace ovra::ui::testing;

namespace {

std::string g_folder;

std::u16string ResultText(HIMC himc) {
  wchar_t buf[128] = {};
  const LONG bytes = ImmGetCompositionStringW(himc, GCS_RESULTSTR, buf, sizeof(buf) - sizeof(wchar_t));
  if (bytes <= 0) return {};
  return std::u16string(reinterpret_cast<const char16_t*>(buf), size_t(bytes) / 2);
}

bool PredictThroughTheEngine(EngineRoad& road) {
  const int caretX = 8 + 16 * 6;
  HWND editor = CreateEditor(60, 60, 600, 200, L"今日の予定：", caretX);
  HIMC himc = road.Select(editor);
  if (!himc) {
    std::printf("no input context could be selected\n");
    EndScene(nullptr, editor);
    return false;
  }
  SetFormAtCaret(himc, caretX);
  HWND ui = CreateUiWindow(himc);
  // A phrase committed once: "watasitatinogakkou", Space, Enter.
  road.Type(himc, ui, "watasitatinogakkou");
  road.Key(himc, ui, VK_SPACE, ' ');
  road.Key(himc, ui, VK_RETURN, '\r');
  SettleAll();
  const std::u16string committed = ResultText(himc);
  std::printf("committed: %s\n", platform::Utf16ToUtf8(committed).c_str());
  bool ok = committed.size() >= 4;
  if (!ok) std::printf("the phrase was not committed\n");
  // Its first two kana again.
  road.Type(himc, ui, "wata");
  CPredictTip* tip = nullptr;
  PumpUntil([&]() {
    tip = UiState().tip;
    return tip != nullptr && tip->IsWindow() && IsWindowVisible(tip->Hwnd());
  }, 3000);
  SettleAll();
  UIPRIVATE p = PrivateOf(ui);
  const bool shown = tip != nullptr && tip->IsWindow() && IsWindowVisible(tip->Hwnd());
  const std::u16string offered = shown ? tip->Text() : std::u16string();
  std::printf("typed わた, the tip offers: %s\n", platform::Utf16ToUtf8(offered).c_str());
  if (!shown) {
    std::printf("no prediction tip after typing the start of a committed phrase\n");
    ok = false;
  } else if (offered.size() <= 2 || committed.compare(0, offered.size(), offered) != 0) {
    // The offer is the committed phrase, or its front up to a record the typing has not reached.
    std::printf("the tip does not offer the committed phrase\n");
    ok = false;
  } else {
    // The tip stands below the composition line.
    RECT t = WindowRectOf(tip->Hwnd()), line = WindowRectOf(p.lines[0].hwnd);
    if (t.top < line.top || t.top > line.bottom + 40) {
      std::printf("the tip is not below the composition\n");
      ok = false;
    }
  }
  RECT all = Union(WindowRectOf(editor), p.lines[0].hwnd);
  if (shown) all = Union(all, tip->Hwnd());
  SavePicture(g_folder, Inflated(all, 6), "ui_prediction");
  // Ctrl+Tab takes the offer.
  road.Hold(VK_CONTROL, true);
  road.Key(himc, ui, VK_TAB, '\t');
  road.Hold(VK_CONTROL, false);
  SettleAll();
  const std::u16string taken = ResultText(himc);
  std::printf("Ctrl+Tab committed: %s\n", platform::Utf16ToUtf8(taken).c_str());
  if (taken.empty() || taken != offered) {
    std::printf("Ctrl+Tab did not commit the offer\n");
    ok = false;
  }
  tip = UiState().tip;
  if (tip != nullptr && tip->IsWindow() && IsWindowVisible(tip->Hwnd())) {
    std::printf("the tip stays after the offer was taken\n");
    ok = false;
  }
  DestroyWindow(ui);
  road.Deselect(himc);
  EndScene(nullptr, editor);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("usage: ui_prediction_demo <folder>\n");
    return 2;
  }
  if (!SetUpUi()) return 3;
  SetCursorPos(1200, 1000);
  g_folder = argv[1];
  EngineRoad road;
  if (!road.Open()) {
    std::printf("the input method's engine could not be opened\n");
    return 5;
  }
  // Committed results go into the history, and the prediction is offered from two kana on.
  SETTINGSBLOCK* sb = const_cast<SETTINGSBLOCK*>(road.Settings());
  sb->opt.historySave = 3;
  sb->stringBox.recording = 1;
  const uint16_t often = 2;
  std::memcpy(BlockBytes(sb) + kEngineImageAt + ce::openp::kPredictFreq, &often, 2);
  // The UI windows read the module's settings: its colours, marks and sizes.
  std::memcpy(Port().block.get(), sb, sizeof(SETTINGSBLOCK));
  const bool ok = PredictThroughTheEngine(road);
  TearDownUi();
  return ok ? 0 : 1;
}
