/*
 * Settles how an output file will be written before a run starts. One function tries a path by
 * opening a file there and deleting it; the other turns the user's answers, taken through the
 * caller's ask function, into a mode bit. Both return 0 or a message id, and *mode changes only on
 * the way to a 0 return.
 */
#include "tools/dicutil/pages/frame/ut_output_file.h"

#include "tools/dicutil/pages/frame/ut_frame.h"
#include "tools/dicutil/pages/frame/ut_messages_text.h"
#include "tools/dicutil/ut_dic_session.h"
#include "tools/dicutil/ut_operations.h"
#include "tools/dicutil/ut_strings.h"
#include "tools/dicutil/ut_text_file.h"
#include "tools/dicutil/ut_word_format.h"
#include "tools/dicutil/ut_yorei_format.h"

namespace ovra::dicutil {

// Word files and example files take the same mode bits, so one answer serves both.
static_assert(UTWF_APPEND == UTYF_APPEND && UTWF_OVERWRITE == UTYF_OVERWRITE);

namespace {
constexpr int kAnswerAdd = 2, kAnswerOverwrite = 4, kAnswerYes = 2;
constexpr int kMsgOtherGeneration = 441;
}  // namespace

int nUtProveWritable(const std::string& path) {
  CUtTextFile scratch(path.c_str());
  if (!scratch.bOpen(nullptr, UTTF_UPDATE | 1)) return kUtMsgReadWriteFailed;
  scratch.bClose();
  // Deletes whatever stands at path, so call this only for a path where no file exists yet.
  UtRemoveFile(path.c_str());
  return 0;
}

int nUtChooseAppendOrOverwrite(const std::string& path, int unicode, bool unfit, int tailMessage,
                               const UtAskFn& ask, int* mode) {
  if (nUtCheckReadOnly(path.c_str()) != 0) return kUtMsgReadOnlyFile;
  int bigEndian = 0;
  // Both sides must be 0 or 1: a Shift-JIS file with unicode 0 compares equal and flags the box
  // with 1.
  const int sameEncoding = (bUtIsUnicodeFile(path.c_str(), &bigEndian) ? 1 : 0) == unicode;
  const int answer = ask(CDualString(path), kUtBoxFileExists, sameEncoding);
  if (answer == kAnswerOverwrite) {
    *mode |= UTWF_OVERWRITE;
    return 0;
  }
  if (answer != kAnswerAdd) return answer == -1 ? kUtMsgNoMemory : kUtMsgOutputCancelled;
  if (unfit) {
    const CDualString question(UtMessageText(kMsgOtherGeneration).GetWide() + u"\n\n" +
                               UtMessageText(tailMessage).GetWide());
    const int yes = ask(question, kUtBoxYesNo, 0);
    if (yes == -1) return kUtMsgNoMemory;
    if (yes != kAnswerYes) return kUtMsgOutputCancelled;
  }
  *mode |= UTWF_APPEND;
  return 0;
}

}  // namespace ovra::dicutil
