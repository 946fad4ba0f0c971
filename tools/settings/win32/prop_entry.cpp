// OVRA13PR.DLL: the settings library the input method loads for one call of OVRAProperty and
// frees again. Its state is filled when it loads; the dialog reaches the running module through
// the outside library OVRALIB.
#include <windows.h>
#include <imm.h>

#include <memory>

#include "common/win32/ovralib_client.h"
#include "tools/settings/prop_globals.h"
#include "tools/settings/win32/field_ime.h"
#include "tools/settings/win32/prop_live.h"
#include "tools/settings/win32/prop_main.h"
#include "tools/settings/win32/prop_shared.h"

namespace ovra::settings {
namespace {

// The input mode of the dialogs' edit fields over OVRALIB.
class COvlFieldImeModes : public FieldImeModes {
 public:
  // Keeps only a reference, so the library object must outlive this one.
  explicit COvlFieldImeModes(const ovl::COvraLib& lib) : lib_(lib) {}
  HIMC GetContext(HWND window) override { return lib_.GetContext(window); }
  void ReleaseContext(HWND window, HIMC context) override { lib_.ReleaseContext(window, context); }
  int GetOpenStatus(HIMC context) override { return lib_.GetOpenStatus(context); }
  int OpenIme(HIMC context) override { return lib_.OpenIme(context); }
  int CloseIme(HIMC context) override { return lib_.CloseIme(context); }
  int GetConvMode(HIMC context) override { return lib_.GetConvMode(context); }
  int SetConvMode(HIMC context, int value) override { return lib_.SetConvMode(context, value); }
  int GetSubMode(HIMC context) override { return lib_.GetSubMode(context); }
  int SetSubMode(HIMC context, int value) override { return lib_.SetSubMode(context, value); }

 private:
  const ovl::COvraLib& lib_;
};

// The module over OVRALIB; without the library every request answers as a layout without our
// module does, so the dialog edits only the file.
class COvlPropModule : public PropModule {
 public:
  // fieldModes_ may take lib_ here because lib_ is declared first and therefore constructed first.
  // The field modes are registered whether or not the library loaded.
  COvlPropModule() : fieldModes_(lib_) {
    lib_.Load();
    SetPropFieldImeModes(&fieldModes_);
  }
  // Both registrations point into this object, so they are withdrawn before its members go. The
  // live objects are released here while lib_, which they work through, still exists.
  ~COvlPropModule() override {
    UnbindLive();
    SetPropFieldImeModes(nullptr);
  }

  HIMC GetContext(HWND window) override { return lib_.GetContext(window); }
  void ReleaseContext(HWND window, HIMC context) override { lib_.ReleaseContext(window, context); }
  HIMC AssociateContext(HWND window, HIMC context) override { return lib_.AssociateContext(window, context); }
  int OpenIme(HIMC context) override { return lib_.OpenIme(context); }
  int CloseIme(HIMC context) override { return lib_.CloseIme(context); }
  void SetEditOptions(HIMC context, HWND window, int flag, int options) override {
    lib_.SetEditOptions(context, window, flag, options);
  }
  void ResetEditOptions(HIMC context, HWND window, int flag) override { lib_.ResetEditOptions(context, window, flag); }
  int QueryProperty(HIMC context, DWORD what) override { return lib_.QueryProperty(context, what); }
  int NotifyPropertyChange(HIMC context, DWORD groups, int environment) override {
    return lib_.NotifyPropertyChange(context, groups, environment);
  }
  // The function is looked up by ordinal at each call and cast to its real signature. A missing
  // entry gives a null layout instead of a call through a null pointer.
  HKL GetImeLayout(int version) override {
    auto get = reinterpret_cast<HKL(WINAPI*)(int)>(reinterpret_cast<void*>(lib_.Entry(ovl::kOrdGetImeLayout)));
    return get != nullptr ? get(version) : nullptr;
  }
  // The link comes first because the options and the dictionary sets both hold on to it.
  // SetPropLive runs last, when both objects are complete, so no one can reach a half-built pair.
  void BindLive(HWND window, HIMC caller) override {
    link_ = std::make_unique<CPropLiveLink>(lib_, window, caller);
    options_ = std::make_unique<CPropLiveOptions>(*link_);
    sets_ = std::make_unique<CPropLiveDicSets>(*link_);
    SetPropLive(options_.get(), sets_.get());
  }
  // The reverse of BindLive: the shared pointers are cleared first, then the two users of the link
  // go, then the link. Calling it with nothing bound does no harm, so the destructor may repeat it
  // after the dialog has already unbound.
  void UnbindLive() override {
    SetPropLive(nullptr, nullptr);
    sets_.reset();
    options_.reset();
    link_.reset();
  }

 private:
  // The order of declaration matters. Members are destroyed from the bottom up, so lib_ goes last,
  // after everything that refers to it.
  ovl::COvraLib lib_;
  COvlFieldImeModes fieldModes_;
  std::unique_ptr<CPropLiveLink> link_;
  std::unique_ptr<CPropLiveOptions> options_;
  std::unique_ptr<CPropLiveDicSets> sets_;
};

}  // namespace
}  // namespace ovra::settings

// On load, stores the module handle, which resource loading such as that of the list box mark
// depends on, and fills the folders in the global state. Thread notifications are switched off
// because nothing here uses them. It answers TRUE in all cases, so the load itself doesn't fail
// here.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(instance);
    ovra::settings::SetPropInstance(instance);
    ovra::settings::PropLoadFolders(&ovra::settings::PropGlobals());
  }
  return TRUE;
}

extern "C" int WINAPI OVRAProperty(HWND owner, DWORD mode, HIMC context, int perUser,
                                                        int* profile) {
  // The module lives on the stack for exactly one call. Its destructor runs after RunOvraProperty
  // has returned its result, so no registration is left pointing at it when the caller frees the
  // DLL.
  ovra::settings::COvlPropModule module;
  return ovra::settings::RunOvraProperty(module, owner, mode, context, perUser, profile);
}
