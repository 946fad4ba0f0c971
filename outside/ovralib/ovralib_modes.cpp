#include "outside/ovralib/ovralib_modes.h"

#include "ime/imm/imc_types.h"

namespace ovra::ovl {

namespace {

using namespace imm::cmode;
// The bits the mode words decide; ROMAN and the rest stay the user's.
constexpr uint32_t kDecided =
    kNative | kKatakana | kFullShape | kCharCode | kNoConversion | kSymbol;

}  // namespace

void OvlReadModeWords(const OVLIMMWORDS& now, int* conv, int* sub) {
  const bool native = (now.conversion & kNative) != 0;
  *conv = native || now.open ? kOvlConvOn : kOvlConvOff;
  *sub = !native ? kOvlSubLetters : now.sentence == 0 ? kOvlSubHiragana : kOvlSubKanji;
}

OVLIMMWORDS OvlImmWordsFor(int conv, int sub, const OVLIMMWORDS& now, uint32_t phrase) {
  OVLIMMWORDS w = now;
  const uint32_t keep = now.conversion & ~kDecided;
  if (conv == kOvlConvOff) {
    w.conversion = keep;
    return w;
  }
  switch (sub) {
    case kOvlSubKanji:
      w.conversion = keep | kNative | kFullShape;
      // Fixed input has no conversion mode of its own: the one it left comes back.
      if (w.sentence == 0) w.sentence = phrase != 0 ? phrase : imm::smode::kPhrasePredict;
      break;
    case kOvlSubHiragana:
      w.conversion = keep | kNative | kFullShape;
      w.sentence = 0;
      break;
    case kOvlSubLetters:
      w.conversion = keep;
      break;
    default:
      break;
  }
  return w;
}

void COvlModeWords::Refresh(const OVLIMMWORDS& now) {
  if (now.sentence != 0) phrase_ = now.sentence;
  if (set_ && now == held_) return;
  // Changed behind the callers' back (or never set): the context speaks for itself, and what it
  // held before the callers came is no longer worth restoring.
  if (set_) memo_ = false;
  set_ = false;
  OvlReadModeWords(now, &conv_, &sub_);
}

int COvlModeWords::GetConv(const OVLIMMWORDS& now) {
  Refresh(now);
  return conv_;
}

int COvlModeWords::GetSub(const OVLIMMWORDS& now) {
  Refresh(now);
  return sub_;
}

OVLIMMWORDS COvlModeWords::Target(const OVLIMMWORDS& now) const {
  if (memo_ && conv_ == memoConv_ && sub_ == memoSub_) {
    OVLIMMWORDS w = memoWords_;
    w.open = now.open;
    return w;
  }
  return OvlImmWordsFor(conv_, sub_, now, phrase_);
}

OVLIMMWORDS COvlModeWords::Set(int COvlModeWords::*word, int value, const OVLIMMWORDS& now,
                                int* previous) {
  Refresh(now);
  if (!set_) {
    memo_ = true;
    memoConv_ = conv_;
    memoSub_ = sub_;
    memoWords_ = now;
  }
  *previous = this->*word;
  this->*word = value;
  set_ = true;
  held_ = now;
  return Target(now);
}

OVLIMMWORDS COvlModeWords::SetConv(int value, const OVLIMMWORDS& now, int* previous) {
  return Set(&COvlModeWords::conv_, value, now, previous);
}

OVLIMMWORDS COvlModeWords::SetSub(int value, const OVLIMMWORDS& now, int* previous) {
  return Set(&COvlModeWords::sub_, value, now, previous);
}

void COvlModeWords::Applied(const OVLIMMWORDS& held) {
  held_ = held;
  set_ = true;
  if (held.sentence != 0) phrase_ = held.sentence;
}

}  // namespace ovra::ovl
