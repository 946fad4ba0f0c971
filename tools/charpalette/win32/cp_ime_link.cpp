#include "tools/charpalette/win32/cp_ime_link.h"

#include <imm.h>

#include "common/imeesc.h"
#include "common/win32/ovralib_client.h"
#include "tools/charpalette/controls/win32/cp_text_lib.h"
#include "tools/charpalette/win32/cp_program.h"

namespace ovra::cp {
namespace {

constexpr uint16_t kProductWordHead = 'O' | ('V' << 8);

bool Nt3SpecialApplies() { return Cp().nt3Special && Cp().nt3; }

ovl::COvraLib& OvraLib() {
  static ovl::COvraLib lib;
  if (!lib.Loaded()) lib.Load();
  return lib;
}

// Conversions with the code page of the face's record; code page 932 for an unknown face.
class FontConverter : public CpCharConverter {
 public:
  char16_t ToWide(uint16_t code, const std::string& face) override {
    const charpalette::CpFontRecord* r = Record(face);
    if (r == nullptr) return CpCp932Converter().ToWide(code, face);
    char mb[2] = {char(code > 0xFF ? code >> 8 : code), char(code & 0xFF)};
    char16_t out[2] = {};
    const int n = charpalette::CpMbToWide(r, mb, code > 0xFF ? 2 : 1, out, 2);
    return n > 0 ? out[0] : u'?';
  }
  std::string ToNarrow(char16_t unit, const std::string& face) override {
    const charpalette::CpFontRecord* r = Record(face);
    if (r == nullptr) return CpCp932Converter().ToNarrow(unit, face);
    char out[3] = {};
    const int n = charpalette::CpWideCharToFontBytes(r, unit, out);
    return n > 0 ? std::string(out, size_t(std::min(n, 2))) : std::string("?");
  }

 private:
  static const charpalette::CpFontRecord* Record(const std::string& face) {
    const charpalette::CFontList& fonts = charpalette::CpProgramFonts();
    return fonts.At(fonts.Find(face.c_str()));
  }
};

}  // namespace

bool CpImeLinkWin32::IsSuiteIme(HKL layout) const {
  if (!ImmIsIME(layout)) return false;
  wchar_t name[128] = {};
  if (ImmGetIMEFileNameW(layout, name, 128) == 0) return false;
  return lstrcmpiW(name, L"OVRA13W.IME") == 0;
}

bool CpImeLinkWin32::Identifies(HKL layout) const {
  const LRESULT answer = ImmEscapeW(layout, nullptr, IMEESC_IDENTIFY, nullptr);
  return uint16_t(answer & 0xFFFF) == kProductWordHead;
}

void* CpImeLinkWin32::FindIme() {
  HKL current = GetKeyboardLayout(0);
  if (first_) {
    first_ = false;
    const int count = GetKeyboardLayoutList(0, nullptr);
    std::vector<HKL> layouts(size_t(count > 0 ? count : 0));
    if (count > 0) GetKeyboardLayoutList(count, layouts.data());
    for (HKL layout : layouts) {
      if (!IsSuiteIme(layout)) continue;
      HKL previous = nullptr;
      if (layout != current) {
        if (Nt3SpecialApplies()) {
          inactive_ = true;
          continue;
        }
        previous = ActivateKeyboardLayout(layout, 0);
      }
      if (Identifies(layout)) {
        layout_ = layout;
        break;
      }
      if (previous) ActivateKeyboardLayout(previous, 0);
    }
    return layout_;
  }
  if (layout_) {
    if (layout_ == current) return layout_;
    if (Nt3SpecialApplies()) return nullptr;
    ActivateKeyboardLayout(layout_, 0);
    return layout_;
  }
  if (Nt3SpecialApplies() && IsSuiteIme(current) && Identifies(current)) {
    ImmEscapeW(current, nullptr, IMEESC_REGISTERCLIENT, Cp().mainWnd);
    return current;
  }
  return nullptr;
}

intptr_t CpImeLinkWin32::Escape(void* layout, uint32_t code, void* data) {
  if (layout == nullptr) return 0;
  return intptr_t(ImmEscapeW(static_cast<HKL>(layout), nullptr, code, data));
}

CpImeLinkWin32& CpImeLinkOfProgram() {
  static CpImeLinkWin32 link;
  return link;
}

void CpAddHistoryCharToPage(uint16_t code, const std::string& face);  // the character box

CpHandOver& CpProgramHandOver() {
  static FontConverter converter;
  static CpHandOver handOver(
      &CpImeLinkOfProgram(), &converter,
      [](const std::string& face) {
        const charpalette::CFontList& fonts = charpalette::CpProgramFonts();
        const charpalette::CpFontRecord* r = fonts.At(fonts.Find(face.c_str()));
        return r ? int(r->CharSet()) : -1;
      },
      [](uint16_t code, const std::string& face) { CpAddHistoryCharToPage(code, face); });
  handOver.SetFontInfoMask(Cp().fontInfoMask);
  return handOver;
}

void CpImeForceOn(HWND window, CpImeState* state) {
  ovl::COvraLib& lib = OvraLib();
  HIMC ctx = lib.GetContext(window);
  state->open = lib.GetOpenStatus(ctx);
  lib.OpenIme(ctx);
  state->mode1 = lib.SetConvMode(ctx, 1);
  state->mode2 = lib.SetSubMode(ctx, 1);
  lib.ReleaseContext(window, ctx);
}

void CpImeRestore(HWND window, const CpImeState& state) {
  ovl::COvraLib& lib = OvraLib();
  HIMC ctx = lib.GetContext(window);
  if (state.open) lib.OpenIme(ctx);
  else lib.CloseIme(ctx);
  lib.SetConvMode(ctx, state.mode1);
  lib.SetSubMode(ctx, state.mode2);
  lib.ReleaseContext(window, ctx);
}

void CpImeOpenSave(HWND window, CpImeState* state) {
  ovl::COvraLib& lib = OvraLib();
  HIMC ctx = lib.GetContext(window);
  state->open = lib.OpenIme(ctx);
  state->mode1 = lib.SetConvMode(ctx, 1);
  lib.ReleaseContext(window, ctx);
}

void CpImeOpenRestore(HWND window, const CpImeState& state) {
  ovl::COvraLib& lib = OvraLib();
  HIMC ctx = lib.GetContext(window);
  lib.SetConvMode(ctx, state.mode1);
  if (state.open) lib.OpenIme(ctx);
  else lib.CloseIme(ctx);
  lib.ReleaseContext(window, ctx);
}

void CpRegisterWord(HWND owner, char16_t character) {
  using RegisterWordFn = BOOL(WINAPI*)(HWND, const wchar_t*, const wchar_t*);
  auto fn = reinterpret_cast<RegisterWordFn>(reinterpret_cast<void*>(OvraLib().Entry(370)));
  if (fn == nullptr) return;
  const wchar_t reading[1] = {0};
  const wchar_t word[2] = {wchar_t(character), 0};
  fn(owner, reading, word);
}

}  // namespace ovra::cp
