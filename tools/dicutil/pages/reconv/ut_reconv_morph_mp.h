// The feedback's seam bound to our analyser Ovra13mp (its CMorph and user-lexicon calls). The
// analyser's refusals carry its own codes, which say what went wrong in its terms (4 is a
// character code there, 3 any file failure); the binding turns them into the codes the
// feedback handles, using what it knows of the call: which lexicon was being added and whether
// that file exists.
#pragma once

#include <memory>

#include "tools/dicutil/pages/reconv/ut_reconv_feedback_op.h"

namespace ovra::dicutil {

// The call that raised, as far as the translation depends on it.
enum UtMorphCall {
  UT_MORPH_OTHER = 0,
  UT_MORPH_APPEND_RECONV = 1,  // bAppendDic of the first lexicon after bClearDic
  UT_MORPH_APPEND_SYSTEM = 2,  // bAppendDic of any later one
  UT_MORPH_WORD = 3,           // look-up and append of a word
};

// The feedback's code for an analyser code raised by that call; fileExists tells, for the
// lexicon appends, whether the file was there. Codes the feedback has no case for give 0,
// which it reports as a read or write failure.
int nUtMorphCodeFromMp(UtMorphCall call, int code, bool fileExists);

// A new analyser object over the linked analyser.
std::unique_ptr<CUtMorphApi> UtNewMorphMp();

}  // namespace ovra::dicutil
