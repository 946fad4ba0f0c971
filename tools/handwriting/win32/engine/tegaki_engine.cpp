#include "tools/handwriting/win32/engine/tegaki_engine.h"

#include <deque>
#include <memory>
#include <vector>

#include "common/settings_view.h"
#include "common/user_profile.h"
#include "platform/shared_memory.h"
#include "tools/handwriting/protocol/hw_protocol.h"
#include "tools/handwriting/win32/hw_mappings.h"

namespace hw {

static_assert(sizeof(HWBARINFO) == sizeof(ovra::SETTINGSBLOCK::hwBarInfo));

namespace {

// Posted to the main window itself while requests taken out of the queue still wait, so that
// other messages (the bar proxy's, the end) are served between two recognitions.
constexpr UINT kServePending = WM_APP + 1;

struct Engine {
  EngineOptions options;
  HINSTANCE instance = nullptr;
  platform::SharedMemory mark;
  ovra::SETTINGSBLOCK* block = nullptr;
  HWND wnd = nullptr;
  std::unique_ptr<CTegakiBarProxy> proxy;
  PtnDictionaries dics;
  bool dicsLoaded = false;
  // Requests taken out of the window's queue and not yet served, oldest first. They are older
  // than anything still in the queue.
  std::deque<QueuedRequest> pending;
  bool continuePosted = false;
};
Engine* g = nullptr;

std::u16string ProgramFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::u16string p(path, path + (n < MAX_PATH ? n : 0));
  const size_t slash = p.find_last_of(u"\\/");
  return slash == std::u16string::npos ? std::u16string() : p.substr(0, slash);
}

void TegakiOnCreate() {
  std::u16string folder;
  if (ovra::GetInstallFolder(u"OVRA13", &folder) == 0) folder = ProgramFolder();
  std::u16string path = g->options.dictionaryPath;
  if (path.empty()) {
    path = folder;
    if (!path.empty() && path.back() != u'\\' && path.back() != u'/') path += u'\\';
    path += u"CRECS13.PTN";
  }
  // Errors leave empty tables: every request then ends with no candidate.
  g->dicsLoaded = g->dics.TegakiLoadDic(folder, path) == 0;
}

void TegakiOnDestroy() {
  g->dics.TegakiFreeDics();
  g->proxy.reset();
}

uint32_t Word(HWND w) { return uint32_t(reinterpret_cast<uintptr_t>(w)); }
HWND Window(uint32_t w) { return reinterpret_cast<HWND>(intptr_t(int32_t(w))); }

// Moves every TGM_RECOGNIZE still in the window's queue to the end of `pending`, in order.
void DrainQueue() {
  MSG m;
  while (PeekMessageW(&m, g->wnd, TGM_RECOGNIZE, TGM_RECOGNIZE, PM_REMOVE))
    g->pending.push_back({static_cast<int>(m.wParam), Word(reinterpret_cast<HWND>(m.lParam))});
}

void ServeFront() {
  if (g->pending.empty()) return;
  const QueuedRequest hand = g->pending.front();
  g->pending.pop_front();
  const std::vector<QueuedRequest> rest(g->pending.begin(), g->pending.end());
  const SupersedePlan plan = PlanSupersession(hand.number, hand.palette, rest);
  for (int n : plan.superseded)
    PostMessageW(Window(hand.palette), TGM_RESULT, static_cast<WPARAM>(n), TEGAKI_RESULT_SUPERSEDED);
  for (auto it = plan.removed.rbegin(); it != plan.removed.rend(); ++it)
    g->pending.erase(g->pending.begin() + static_cast<std::ptrdiff_t>(*it));
  TegakiServeRequest(plan.serve, Window(hand.palette));
  if (!g->pending.empty() && !g->continuePosted && g->wnd) {
    g->continuePosted = true;
    PostMessageW(g->wnd, kServePending, 0, 0);
  }
}

}  // namespace

void TegakiHandleRequest(int n, HWND palette) {
  if (!g) return;
  g->pending.push_back({n, Word(palette)});
  DrainQueue();
  ServeFront();
}

void TegakiServeRequest(int n, HWND palette) {
  HANDLE mapping = nullptr;
  uint8_t* view = nullptr;
  size_t size = 0;
  if (!HwOpenRequest(n, &mapping, &view, &size)) {
    PostMessageW(palette, TGM_RESULT, static_cast<WPARAM>(n), TEGAKI_RESULT_DONE);
    return;
  }
  // Whatever was loaded serves: with no pattern dictionary the answer is an empty list.
  static PtnDictionaries none;
  auto recognizer = std::make_unique<HwRecognizer>(g ? &g->dics : &none);
  const int code = recognizer->TegakiRecognize(view, size);
  HwCloseMapping(&mapping, &view);
  PostMessageW(palette, TGM_RESULT, static_cast<WPARAM>(n), static_cast<LPARAM>(code));
}

LRESULT CALLBACK TegakiEngineWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      if (g) TegakiOnCreate();
      return 0;
    case WM_DESTROY:
      if (g) {
        TegakiOnDestroy();
        if (g->wnd == hwnd) g->wnd = nullptr;
      }
      PostQuitMessage(0);
      return 0;
    case TGM_ATTACH:
    case TGM_DETACH:
      return 0;
    case TGM_RECOGNIZE:
      TegakiHandleRequest(static_cast<int>(wp), reinterpret_cast<HWND>(lp));
      return 0;
    case kServePending:
      if (g) {
        g->continuePosted = false;
        DrainQueue();
        ServeFront();
      }
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

HWND TegakiStart(HINSTANCE instance, const EngineOptions& options) {
  TegakiFinish();
  g = new Engine;
  g->options = options;
  g->instance = instance;
  // 1. One recogniser per desktop.
  platform::SharedMemory other;
  if (platform::Ok(other.OpenExisting(kEngineInstanceName, 1))) return nullptr;
  bool created = false;
  g->mark.OpenOrCreate(kEngineInstanceName, 1, &created);
  // 2. Without the module's block there is nothing to serve.
  g->block = ovra::OpenSettingsBlockView();
  if (!g->block) return nullptr;
  // 3. The main window; its creation loads the dictionaries.
  WNDCLASSW wc{};
  wc.lpfnWndProc = TegakiEngineWndProc;
  wc.hInstance = instance;
  wc.lpszClassName = reinterpret_cast<const wchar_t*>(kEngineWindowClass);
  WNDCLASSW existing{};
  if (!GetClassInfoW(instance, wc.lpszClassName, &existing)) RegisterClassW(&wc);
  g->wnd = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, nullptr, nullptr, instance,
                           nullptr);
  // 4. The bar proxy.
  g->proxy = std::make_unique<CTegakiBarProxy>(
      instance, reinterpret_cast<HWBARINFO*>(g->block->hwBarInfo), options.shell);
  g->proxy->Create();
  // 5.
  return g->wnd;
}

void TegakiFinish() {
  if (!g) return;
  if (g->wnd && IsWindow(g->wnd)) {
    DestroyWindow(g->wnd);
    // The quit message the window's end posted belongs to the program's loop, not a test's.
    MSG m;
    PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  }
  g->proxy.reset();
  if (g->block) ovra::CloseSettingsBlockView();
  delete g;
  g = nullptr;
}

int TegakiEngineMain(HINSTANCE instance) {
  if (!TegakiStart(instance)) {
    TegakiFinish();
    return 0;
  }
  MSG m;
  int code = 0;
  for (;;) {
    const BOOL r = GetMessageW(&m, nullptr, 0, 0);
    if (r == 0) {
      code = static_cast<int>(m.wParam);
      break;
    }
    if (r < 0) break;
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  if (g) g->wnd = nullptr;
  TegakiFinish();
  return code;
}

CTegakiBarProxy* TegakiBarProxy() { return g ? g->proxy.get() : nullptr; }
const PtnDictionaries* TegakiDictionaries() { return g && g->dicsLoaded ? &g->dics : nullptr; }

}  // namespace hw
