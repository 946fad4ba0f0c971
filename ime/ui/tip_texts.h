// The value texts of the bar tooltip: what a key function of the tool bar, the guide bar or the
// candidate window currently stands at (input mode, character kind, dictionary set ...), from
// the context's private block and the settings.
#pragma once

#include <cstdint>
#include <string>

#include "common/imc_blocks.h"

namespace ovra::ui {

struct TipValueEnvironment {
  const IMCPRIVATE* priv = nullptr;
  bool contextOpen = false;
  bool windowsNt3 = false;
  bool toolBarMaximised = false;    // "パレットサイズ"
  std::u16string setNames[10];      // dictionary sets
  std::string macroNames[10];       // Shift-JIS
};

// The character kind text ("ひらがな", "全角英数固定", "半角英字" ...); *value receives
// (flags << 8) | kind, the change test of the tooltips.
std::u16string CharKindText(const IMCPRIVATE* priv, uint32_t* value);
// The punctuation marks of a punctuation word ("、。「」・" for 15).
std::u16string PunctuationMarks(int32_t flags);
// The value text of tooltip id (empty when it has none); *changeKey (may be null) the value that
// tells whether ids 516 and 517 changed.
std::u16string BarTipValue(int id, const TipValueEnvironment& env, uint32_t* changeKey);

}  // namespace ovra::ui
