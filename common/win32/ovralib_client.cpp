/*
 * Turns each method into a call through an export of a DLL loaded at run time. Load fills module_,
 * Entry looks an ordinal up in it, and As gives the address its signature. No address is cached,
 * so a call made before Load or after Free gets its fallback answer. Live picks the signature from
 * a shared table, and CLiveBracket swaps a window's input context around such calls.
 */
#include "common/win32/ovralib_client.h"

namespace ovra::ovl {

namespace {

const wchar_t kLibraryName[] = L"OVRALIB.DLL";

// The folder of the module holding this code (the library or program that uses the client).
std::wstring OwnFolder() {
  HMODULE self = nullptr;
  // The function's own address identifies the module, so code inside a DLL gets the DLL's folder,
  // not the program's. No reference is taken, so there is none to free.
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&OwnFolder), &self)) {
    return std::wstring();
  }
  wchar_t path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
  // A result of MAX_PATH means the path was cut short; the empty answer then makes Load fail.
  // C:\APP\A.DLL gives C:\APP, without the closing backslash.
  if (n == 0 || n >= MAX_PATH) return std::wstring();
  std::wstring p(path, n);
  const size_t slash = p.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : p.substr(0, slash);
}

// Nothing checks F against the export. With WINAPI on 32-bit x86 the callee pops its arguments, so
// a wrong count would corrupt the stack.
template <class F>
F As(FARPROC p) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(p));
}

}  // namespace

// An earlier library is dropped first, so a failed load leaves the object unloaded, not on the old
// DLL.
bool COvraLib::Load(const std::wstring& folder) {
  Free();
  // Only the folder's own file: by its bare name the search would go on to the current folder
  // and PATH, where any file of that name would be run in this process.
  const std::wstring dir = folder.empty() ? OwnFolder() : folder;
  if (dir.empty()) return false;
  const std::wstring path = dir + (dir.back() == L'\\' ? L"" : L"\\") + kLibraryName;
  // The flag makes the search for the DLL's own dependencies start in its folder instead of the
  // program's. Windows defines this for full paths only, so the folder must be absolute.
  module_ = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  return module_ != nullptr;
}

void COvraLib::Free() {
  if (module_ != nullptr) FreeLibrary(module_);
  module_ = nullptr;
}

FARPROC COvraLib::Entry(int ordinal) const {
  // MAKEINTRESOURCEA keeps the low 16 bits: without the upper bound 65537 would be looked up as
  // ordinal 1.
  if (module_ == nullptr || ordinal <= 0 || ordinal > 0xFFFF) return nullptr;
  return GetProcAddress(module_, MAKEINTRESOURCEA(ordinal));
}

// --- Contexts, open status and mode words -----------------------------------------------------

HIMC COvraLib::GetContext(HWND window) const {
  auto f = As<HIMC(WINAPI*)(HWND)>(Entry(kOrdGetContext));
  return f ? f(window) : nullptr;
}
BOOL COvraLib::ReleaseContext(HWND window, HIMC context) const {
  auto f = As<BOOL(WINAPI*)(HWND, HIMC)>(Entry(kOrdReleaseContext));
  return f ? f(window, context) : FALSE;
}
HIMC COvraLib::AssociateContext(HWND window, HIMC context) const {
  auto f = As<HIMC(WINAPI*)(HWND, HIMC)>(Entry(kOrdAssociateContext));
  return f ? f(window, context) : nullptr;
}

namespace {
// The fallback differs by caller: 0 for the open status calls, -1 for the mode getters, which
// keeps a missing export apart from a mode word of 0.
int CallContext(FARPROC p, HIMC context, int fallback) {
  auto f = As<int(WINAPI*)(HIMC)>(p);
  return f ? f(context) : fallback;
}
int CallContextValue(FARPROC p, HIMC context, int value) {
  auto f = As<int(WINAPI*)(HIMC, int)>(p);
  return f ? f(context, value) : -1;
}
}  // namespace

int COvraLib::GetOpenStatus(HIMC c) const { return CallContext(Entry(kOrdGetOpenStatus), c, 0); }
int COvraLib::OpenIme(HIMC c) const { return CallContext(Entry(kOrdOpenIme), c, 0); }
int COvraLib::CloseIme(HIMC c) const { return CallContext(Entry(kOrdCloseIme), c, 0); }
int COvraLib::GetImeOpen(HIMC c) const { return CallContext(Entry(kOrdGetImeOpen), c, 0); }
int COvraLib::GetOkuriganaMode(HIMC c) const { return Live(c, kOrdGetOkuriganaMode, LIVEARGS()); }
int COvraLib::GetConvMode(HIMC c) const { return CallContext(Entry(kOrdGetConvMode), c, -1); }
int COvraLib::SetConvMode(HIMC c, int v) const { return CallContextValue(Entry(kOrdSetConvMode), c, v); }
int COvraLib::GetSubMode(HIMC c) const { return CallContext(Entry(kOrdGetSubMode), c, -1); }
int COvraLib::SetSubMode(HIMC c, int v) const { return CallContextValue(Entry(kOrdSetSubMode), c, v); }
int COvraLib::GetFieldOption(HIMC c) const { return CallContext(Entry(kOrdGetFieldOption), c, -1); }
int COvraLib::SetFieldOption(HIMC c, int v) const {
  return CallContextValue(Entry(kOrdSetFieldOption), c, v);
}
int COvraLib::ClearCommitHistory(HIMC c) const {
  return CallContext(Entry(kOrdClearCommitHistory), c, -1);
}

int COvraLib::SetEditOptions(HIMC context, HWND window, int flag, int options) const {
  auto f = As<int(WINAPI*)(HIMC, HWND, int, int)>(Entry(kOrdSetEditOptions));
  return f ? f(context, window, flag, options) : 0;
}
int COvraLib::ResetEditOptions(HIMC context, HWND window, int flag) const {
  auto f = As<int(WINAPI*)(HIMC, HWND, int)>(Entry(kOrdResetEditOptions));
  return f ? f(context, window, flag) : 0;
}

// --- Queries and requests ---------------------------------------------------------------------

namespace {
int CallQuery(FARPROC p) {
  auto f = As<int(WINAPI*)()>(p);
  return f ? f() : 0;
}
}  // namespace

int COvraLib::IsOvraActive() const { return CallQuery(Entry(kOrdIsOvraActive)); }
int COvraLib::GetImeLink() const { return CallQuery(Entry(kOrdGetImeLink)); }
int COvraLib::CanQuerySettings() const { return CallQuery(Entry(kOrdCanQuerySettings)); }

int COvraLib::QueryProperty(HIMC context, DWORD what) const {
  auto f = As<int(WINAPI*)(HIMC, DWORD)>(Entry(kOrdQueryProperty));
  return f ? f(context, what) : 0;
}
int COvraLib::NotifyPropertyChange(HIMC context, DWORD groups, int environment) const {
  auto f = As<int(WINAPI*)(HIMC, DWORD, int)>(Entry(kOrdNotifyPropertyChange));
  return f ? f(context, groups, environment) : -1;
}
int COvraLib::GetDicFileInfo(HIMC context, const char* path, OVLDICFILEINFO* info) const {
  auto f = As<int(WINAPI*)(HIMC, const char*, OVLDICFILEINFO*)>(Entry(kOrdGetDicFileInfo));
  return f ? f(context, path, info) : -1;
}
int COvraLib::GetDicFileTitle(HIMC context, const char* path, wchar_t* title) const {
  auto f = As<int(WINAPI*)(HIMC, const char*, wchar_t*)>(Entry(kOrdGetDicFileTitle));
  return f ? f(context, path, title) : -1;
}

// --- Live settings ----------------------------------------------------------------------------

int COvraLib::Live(HIMC c, int ordinal, const LIVEARGS& a) const {
  bool get = false;
  const LIVEROW* row = FindLiveRow(ordinal, &get);
  FARPROC p = Entry(ordinal);
  if (row == nullptr || p == nullptr) return -1;
  // The argument list must match the export, and it depends on both shape and direction: for
  // kShapeIndexed with index 3 and value 1 the getter is called with (c, 3), the setter with (c,
  // 3, 1). The text and file shapes pass the same list both ways, so get is not consulted there.
  switch (row->shape) {
    case kShapeValue:
      return get ? As<int(WINAPI*)(HIMC)>(p)(c) : As<int(WINAPI*)(HIMC, int)>(p)(c, a.value);
    case kShapeIndexed:
      return get ? As<int(WINAPI*)(HIMC, int)>(p)(c, a.index)
                 : As<int(WINAPI*)(HIMC, int, int)>(p)(c, a.index, a.value);
    case kShapeIndexed2:
      return get ? As<int(WINAPI*)(HIMC, int, int)>(p)(c, a.index, a.item)
                 : As<int(WINAPI*)(HIMC, int, int, int)>(p)(c, a.index, a.item, a.value);
    case kShapeNarrowText:
    case kShapeWideText1:
      return As<int(WINAPI*)(HIMC, int, void*)>(p)(c, a.index, a.text);
    case kShapeWideText:
      return As<int(WINAPI*)(HIMC, void*)>(p)(c, a.text);
    case kShapeFiles:
      return As<int(WINAPI*)(HIMC, int, void* const*)>(p)(c, a.index, a.files);
  }
  return -1;
}

// --- The context bracket ----------------------------------------------------------------------

CLiveBracket::CLiveBracket(const COvraLib& lib, HWND window, HIMC caller)
    : lib_(lib), window_(window), caller_(caller) {
  // If the window already has the caller's context, this reference is kept for the destructor to
  // release. Otherwise it is given back before the swap, and the second GetContext takes one on
  // the caller's context, so both paths leave exactly one to release.
  HIMC own = lib_.GetContext(window_);
  if (own == caller_) return;
  lib_.ReleaseContext(window_, own);
  previous_ = lib_.AssociateContext(window_, caller_);
  lib_.GetContext(window_);
  swapped_ = true;
}

CLiveBracket::~CLiveBracket() {
  // The release comes while the caller's context is still the window's. Without a swap previous_
  // is null and must not be associated in place of the window's context.
  lib_.ReleaseContext(window_, caller_);
  if (swapped_) lib_.AssociateContext(window_, previous_);
}

}  // namespace ovra::ovl
