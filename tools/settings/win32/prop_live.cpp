/*
 * Passes option and dictionary-set requests to the running module through OVRALIB. Each method
 * packs its parameters into a LIVEARGS, picks the function by ordinal and goes through Call, which
 * keeps a Hold for the length of the request. The Hold opens a bracket on the shared link only if
 * none is open, so a caller can put one Hold around many requests and they all run in the same
 * bracket. Texts travel through local buffers, and a getter hands its text on only when the call
 * returned 0.
 */
#include "tools/settings/win32/prop_live.h"

#include <cstring>

namespace ovra::settings {

namespace {

// One argument block serves all the calls; fields a function doesn't need stay 0 or null.
ovl::LIVEARGS Args(int index = 0, int item = 0, int value = 0, void* text = nullptr) {
  ovl::LIVEARGS a;
  a.index = index;
  a.item = item;
  a.value = value;
  a.text = text;
  return a;
}

}  // namespace

// Only the step from depth 0 to 1 opens the bracket. With a Hold inside another, the depth goes 1,
// 2, 1, 0 and the bracket opens and closes once.
CPropLiveLink::Hold::Hold(CPropLiveLink& link) : link_(link) {
  if (link_.depth_++ == 0) {
    link_.bracket_.reset(new ovl::CLiveBracket(link_.lib_, link_.window_, link_.caller_));
  }
}

// The last Hold to go closes the bracket, so a Hold must not outlive the link it refers to.
CPropLiveLink::Hold::~Hold() {
  if (--link_.depth_ == 0) link_.bracket_.reset();
}

// --- Options ------------------------------------------------------------------------------------

int CPropLiveOptions::Call(int ordinal, const ovl::LIVEARGS& args) {
  CPropLiveLink::Hold hold(link_);
  return link_.Lib().Live(link_.Caller(), ordinal, args);
}

int CPropLiveOptions::Get(int ordinal) { return Call(ordinal, Args()); }
int CPropLiveOptions::GetIndexed(int ordinal, int index) { return Call(ordinal, Args(index)); }
// The result is dropped, so a caller can't tell from here whether the value was taken.
void CPropLiveOptions::Set(int ordinal, int value) { Call(ordinal, Args(0, 0, value)); }
void CPropLiveOptions::SetIndexed(int ordinal, int index, int value) {
  Call(ordinal, Args(index, 0, value));
}

int CPropLiveOptions::GetText(int ordinal, int kind, std::string* text) {
  char buffer[ovl::kWidthSymbolBytes] = {};
  const int r = Call(ordinal, Args(kind, 0, 0, buffer));
  // Ends the text even if the call filled the buffer to its last byte.
  buffer[sizeof buffer - 1] = 0;
  if (r == 0 && text != nullptr) *text = buffer;
  return r;
}

void CPropLiveOptions::SetText(int ordinal, int kind, const std::string& text) {
  // The argument block takes a pointer to writable memory, so a copy is passed and the caller's
  // string can't be changed. For an empty text, &copy[0] points at the terminating zero.
  std::string copy = text;
  Call(ordinal, Args(kind, 0, 0, &copy[0]));
}

int CPropLiveOptions::GetWide(int ordinal, int arg, std::u16string* text) {
  char16_t buffer[ovl::kCommentTextUnits] = {};
  const int r = Call(ordinal, Args(arg, 0, 0, buffer));
  // The size is counted in UTF-16 units, not bytes, so it serves directly as an index.
  buffer[ovl::kCommentTextUnits - 1] = 0;
  if (r == 0 && text != nullptr) *text = buffer;
  return r;
}

void CPropLiveOptions::SetWide(int ordinal, int arg, const std::u16string& text) {
  std::u16string copy = text;
  Call(ordinal, Args(arg, 0, 0, &copy[0]));
}

// --- Dictionary sets ----------------------------------------------------------------------------

int CPropLiveDicSets::Call(int ordinal, const ovl::LIVEARGS& args) {
  CPropLiveLink::Hold hold(link_);
  return link_.Lib().Live(link_.Caller(), ordinal, args);
}

// Throughout this class the setter's ordinal is one below the getter's, here 72 and 73.
int CPropLiveDicSets::GetBaseDicSet() { return Call(73, Args()); }
void CPropLiveDicSets::SetBaseDicSet(int index) { Call(72, Args(0, 0, index)); }

// The caller supplies the six buffers; only the array of pointers is passed on, and the call
// writes the names straight into them.
int CPropLiveDicSets::GetDicSetFiles(int n, char* const files[6]) {
  ovl::LIVEARGS a = Args(n);
  a.files = reinterpret_cast<void* const*>(files);
  return Call(75, a);
}

void CPropLiveDicSets::SetDicSetFiles(int n, const char* const files[6]) {
  ovl::LIVEARGS a = Args(n);
  // The same field serves reading and writing and is therefore not const; the const is cast away
  // only to fit it.
  a.files = reinterpret_cast<void* const*>(const_cast<char* const*>(files));
  Call(74, a);
}

int CPropLiveDicSets::GetDicSetName(int n, std::u16string* name) {
  char16_t buffer[ovl::kDicSetNameUnits] = {};
  const int r = Call(98, Args(n, 0, 0, buffer));
  buffer[ovl::kDicSetNameUnits - 1] = 0;
  if (r == 0 && name != nullptr) *name = buffer;
  return r;
}

void CPropLiveDicSets::SetDicSetName(int n, const std::u16string& name) {
  std::u16string copy = name;
  Call(97, Args(n, 0, 0, &copy[0]));
}

int CPropLiveDicSets::GetDicSetLearning(int n) { return Call(80, Args(n)); }
void CPropLiveDicSets::SetDicSetLearning(int n, int value) { Call(79, Args(n, 0, value)); }
// The only pair that uses all three numbers: n is the set, item the entry within it, and value
// what to store.
int CPropLiveDicSets::GetDicSetAutoReg(int n, int item) { return Call(100, Args(n, item)); }
void CPropLiveDicSets::SetDicSetAutoReg(int n, int item, int value) {
  Call(99, Args(n, item, value));
}
int CPropLiveDicSets::GetDicSetCaseSense(int n) { return Call(86, Args(n)); }
void CPropLiveDicSets::SetDicSetCaseSense(int n, int value) { Call(85, Args(n, 0, value)); }
int CPropLiveDicSets::GetDicSetAiLearn(int n) { return Call(88, Args(n)); }
void CPropLiveDicSets::SetDicSetAiLearn(int n, int value) { Call(87, Args(n, 0, value)); }

// Has a library function of its own instead of an ordinal, so it bypasses Call and must take its
// Hold itself.
int CPropLiveDicSets::GetDicFileInfo(const char* path, ovl::OVLDICFILEINFO* info) {
  CPropLiveLink::Hold hold(link_);
  return link_.Lib().GetDicFileInfo(link_.Caller(), path, info);
}

int CPropLiveDicSets::GetDicFileTitle(const char* path, std::u16string* title) {
  wchar_t buffer[ovl::kDicTitleUnits] = {};
  int r = 0;
  {
    // The inner block ends the Hold as soon as the title is in the buffer; the conversion below
    // doesn't need the bracket.
    CPropLiveLink::Hold hold(link_);
    r = link_.Lib().GetDicFileTitle(link_.Caller(), path, buffer);
  }
  buffer[ovl::kDicTitleUnits - 1] = 0;
  if (r == 0 && title != nullptr) {
    const std::wstring w = buffer;
    title->assign(w.begin(), w.end());
  }
  return r;
}

}  // namespace ovra::settings
