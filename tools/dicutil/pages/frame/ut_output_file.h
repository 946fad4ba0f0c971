// The checks every page runs on a file it is about to write (a word file, an example file, a
// report): a new path must be writable before the run starts, and for an existing file the user
// chooses to append to it or overwrite it.
#pragma once

#include <functional>
#include <string>

#include "tools/dicutil/ut_dual_string.h"

namespace ovra::dicutil {

constexpr int kUtMsgReadOnlyFile = 34;      // the file is read-only
constexpr int kUtMsgOutputCancelled = 396;  // the user declined at the file-exists question

// A message box of the page's view: (text, box type, flag) -> the answer, -1 when it could not
// show.
using UtAskFn = std::function<int(const CDualString& text, int type, int flag)>;

// Makes a file at path and removes it again, so that a path that cannot be written is reported
// before anything runs: 0, or kUtMsgReadWriteFailed.
int nUtProveWritable(const std::string& path);

// The user's choice for an existing file at path: a read-only file gives kUtMsgReadOnlyFile;
// otherwise the file-exists question (flagged with whether the file's encoding is the one the
// run writes, unicode), and appending to a file the run cannot continue (unfit: of the other
// generation, or with a header the utility does not know) asks once more, with message 441 and
// tailMessage. Returns 0 with the append or overwrite bit added to *mode, or the message id:
// kUtMsgOutputCancelled when the user declined, kUtMsgNoMemory when a box could not show.
int nUtChooseAppendOrOverwrite(const std::string& path, int unicode, bool unfit, int tailMessage,
                               const UtAskFn& ask, int* mode);

}  // namespace ovra::dicutil
