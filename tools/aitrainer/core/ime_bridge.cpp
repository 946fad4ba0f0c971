/*
 * Reaches the conversion module through a host that supplies layouts, input state and conversion.
 * SetHost looks up the module's layout, Attach makes sure a module is current and remembers the
 * layout it replaced, and Restore puts that one back. ConvertRaw needs a host, a found layout and
 * a window; Convert wraps its answer into a segmented text.
 */
#include "tools/aitrainer/core/ime_bridge.h"

#include <cstdio>
#include <cstring>

namespace ovra::ait {

namespace {

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = char(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

bool AsciiLettersOnly(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

}  // namespace

// The version argument is ignored in favour of kModuleVersion. SetHost runs in the body because
// the layout search needs version_ already set.
CImeBridge::CImeBridge(WindowId window, int /*version*/, CImeBridgeHost* host)
    : version_(kModuleVersion), window_(window) {
  SetHost(host);
}

void CImeBridge::SetHost(CImeBridgeHost* host) {
  host_ = host;
  moduleLayout_ = 0;
  FindModuleLayout();
}

// Wants the exact file name for version_, in any letter case, and takes the first match. Without
// one moduleLayout_ stays 0, which Attach and ConvertRaw read as no module.
void CImeBridge::FindModuleLayout() {
  if (host_ == nullptr) return;
  char wanted[32];
  std::snprintf(wanted, sizeof(wanted), "OVRA%dW.IME", version_);
  for (const auto& [layout, file] : host_->ImeLayouts()) {
    if (!file.empty() && EqualNoCase(file, wanted)) {
      moduleLayout_ = layout;
      return;
    }
  }
}

// Accepts any version above 12: "OVRA13W.IME" has 11 characters, so two digits are cut out and 13
// passes, while 12 does not. The limit of nine digits keeps n within an int.
bool CImeBridge::IsModuleFileName(const std::string& f) {
  if (f.size() < 10) return false;
  if (!EqualNoCase(f.substr(0, 4), "OVRA") || !EqualNoCase(f.substr(f.size() - 5), "W.IME")) {
    return false;
  }
  const std::string digits = f.substr(4, f.size() - 9);
  if (digits.empty() || digits.size() > 9) return false;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  return n > 12;
}

// If a module is already current, switched_ stays false and Restore will leave the layout alone.
bool CImeBridge::Attach(WindowId window) {
  if (usable_) return true;
  if (host_ == nullptr) return false;
  window_ = window;
  previousLayout_ = host_->CurrentLayout();
  if (IsModuleFileName(host_->ImeFileName(previousLayout_))) {
    usable_ = true;
    return true;
  }
  if (moduleLayout_ == 0) return false;
  if (host_->ActivateLayout(moduleLayout_)) {
    switched_ = true;
    usable_ = true;
  }
  return usable_;
}

// True means nothing is left to undo. If the host cannot switch back, switched_ stays set and the
// call can be repeated.
bool CImeBridge::Restore() {
  if (switched_ && host_ != nullptr && host_->ActivateLayout(previousLayout_)) {
    switched_ = false;
    usable_ = false;
  }
  return !switched_;
}

void CImeBridge::ReadInputState() {
  if (host_ == nullptr) return;
  capsLock_ = host_->CapsLockOn();
  if (window_ == 0) return;
  uint32_t mode = 0;
  // If the host cannot tell the mode, romaji_ keeps its earlier value.
  if (host_->ConversionMode(window_, &mode)) romaji_ = (mode & 0x10) != 0;
}

int CImeBridge::ConvertRaw(const std::string& source, CDualString* result, int32_t* wideOffsets,
                           int32_t* narrowOffsets, uint8_t* attributes) {
  *result = CDualString();
  if (host_ == nullptr || moduleLayout_ == 0 || window_ == 0) return 0;
  // The module refuses a longer text; its writes stay within the buffers below.
  static char16_t wide[kBridgeUnits + 1];
  // Both buffers are static and shared by all calls; the extra element holds the terminating zero
  // written below.
  static char narrow[kBridgeBytes + 1];
  CONVERTTEXTREQ r{};
  r.text = source.c_str();
  r.textLength = int32_t(source.size());
  r.wide = wide;
  r.wideClauses = wideOffsets;
  r.reading = narrow;
  r.readingClauses = narrowOffsets;
  r.clauseCount = 0;
  r.clauseKind = attributes;
  r.dicSet = slot_;
  if (host_->ConvertText(window_, moduleLayout_, &r) != 1) return 0;
  // Lengths and counts come from the module: an answer that does not fit our buffers is no
  // answer (the attribute bytes bound the clauses to 100).
  if (r.wideLength < 0 || r.wideLength > kBridgeUnits || r.readingLength < 0 ||
      r.readingLength > kBridgeBytes || r.clauseCount < 0 ||
      r.clauseCount > kBridgeAttrBytes - 1) {
    return 0;
  }
  narrow[r.readingLength] = 0;
  wide[r.wideLength] = 0;
  // For a source of ASCII letters alone the result is the module's reading, otherwise its wide
  // text.
  if (AsciiLettersOnly(source)) {
    *result = CDualString(std::string(narrow, size_t(r.readingLength)));
  } else {
    *result = CDualString(std::u16string(wide, size_t(r.wideLength)));
  }
  // Writes one element past the closing offset, so both arrays need clauseCount + 2 elements.
  wideOffsets[r.clauseCount + 1] = 0;
  narrowOffsets[r.clauseCount + 1] = 0;
  return r.clauseCount;
}

int CImeBridge::Convert(const std::string& source, CSegmentedText* result, uint8_t* attributes) {
  int32_t wideOffsets[kBridgeClauses] = {};
  int32_t narrowOffsets[kBridgeClauses] = {};
  int32_t values[kBridgeClauses] = {};
  (void)values;
  CDualString converted;
  const int n = ConvertRaw(source, &converted, wideOffsets, narrowOffsets, attributes);
  result->text = converted.GetWide();
  result->second = source;
  result->count = n;
  // n clauses have n + 1 boundaries, so a failed conversion still leaves one offset, with count 0
  // and second holding the source.
  result->wideOffsets.assign(wideOffsets, wideOffsets + n + 1);
  result->narrowOffsets.assign(narrowOffsets, narrowOffsets + n + 1);
  result->values.assign(size_t(n) + 1, 0);
  return n;
}

}  // namespace ovra::ait
