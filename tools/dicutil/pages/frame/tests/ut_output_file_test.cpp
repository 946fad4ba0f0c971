// The append-or-overwrite choice every page makes for a file it is about to write, against
// real files: the boxes asked, their flags, and the mode or message that comes back.
#include "tools/dicutil/pages/frame/ut_output_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/tests/temp_dir.h"
#include "platform/utf.h"
#include "tools/dicutil/pages/frame/ut_frame.h"
#include "tools/dicutil/tests/dic_files.h"
#include "tools/dicutil/ut_operations.h"
#include "tools/dicutil/ut_word_format.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace ovra::dicutil {
namespace {

struct Case {
  const char* what;
  bool unicodeRun;   // the run writes UTF-16
  bool readOnly;     // the existing file is read-only
  bool unfit;        // the file is of the other generation
  int exists;        // answer to the file-exists box (2 add, 4 overwrite, 1 cancel, -1 no box)
  int yes;           // answer to the second question (2 yes)
  int error;         // what comes back
  int mode;          // the bit added to the mode
  int boxes;         // how many boxes were shown
};

class OutputFileTest : public testing::TestWithParam<Case> {};

TEST_P(OutputFileTest, AsksAndAnswers) {
  const Case& c = GetParam();
  platform_test::TempDir dir;
  const std::u16string native = dir.File("out.txt");
  { std::ofstream(platform::Utf16ToUtf8(native), std::ios::binary) << "!!DICUT13\r\n"; }
  if (c.readOnly) {
#ifdef _WIN32
    SetFileAttributesW(reinterpret_cast<const wchar_t*>(native.c_str()), FILE_ATTRIBUTE_READONLY);
#else
    chmod(platform::Utf16ToUtf8(native).c_str(), 0444);
#endif
  }
  const std::string path = platform::cp932::FromUtf16(fixture::WinPath(native));
  std::vector<int> types, flags;
  std::vector<std::u16string> texts;
  int mode = 0;
  const int error = nUtChooseAppendOrOverwrite(
      path, c.unicodeRun ? 1 : 0, c.unfit, 439,
      [&](const CDualString& text, int type, int flag) {
        CDualString copy = text;
        texts.push_back(copy.GetWide());
        types.push_back(type);
        flags.push_back(flag);
        return type == kUtBoxFileExists ? c.exists : c.yes;
      },
      &mode);
  EXPECT_EQ(error, c.error) << c.what;
  EXPECT_EQ(mode, c.mode) << c.what;
  ASSERT_EQ(static_cast<int>(types.size()), c.boxes) << c.what;
  if (c.boxes > 0) {
    EXPECT_EQ(types[0], kUtBoxFileExists);
    // The box offers adding only when the file's encoding is the one the run writes.
    EXPECT_EQ(flags[0], c.unicodeRun ? 0 : 1) << c.what;
  }
  if (c.boxes > 1) {
    EXPECT_EQ(types[1], kUtBoxYesNo);
    EXPECT_NE(texts[1].find(u"\n\n"), std::u16string::npos);
  }
#ifdef _WIN32
  SetFileAttributesW(reinterpret_cast<const wchar_t*>(native.c_str()), FILE_ATTRIBUTE_NORMAL);
#else
  chmod(platform::Utf16ToUtf8(native).c_str(), 0644);
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputFileTest,
    testing::Values(
        Case{"overwrite", false, false, false, 4, 0, 0, UTWF_OVERWRITE, 1},
        Case{"add to a fitting file", false, false, false, 2, 0, 0, UTWF_APPEND, 1},
        Case{"add to another generation, yes", false, false, true, 2, 2, 0, UTWF_APPEND, 2},
        Case{"add to another generation, no", false, false, true, 2, 3, kUtMsgOutputCancelled,
             0, 2},
        Case{"add, the question cannot show", false, false, true, 2, -1, kUtMsgNoMemory, 0, 2},
        Case{"cancel", false, false, false, 1, 0, kUtMsgOutputCancelled, 0, 1},
        Case{"the box cannot show", false, false, false, -1, 0, kUtMsgNoMemory, 0, 1},
        Case{"UTF-16 run onto a Shift-JIS file", true, false, false, 4, 0, 0, UTWF_OVERWRITE, 1},
        Case{"read-only: no question", false, true, false, 4, 0, kUtMsgReadOnlyFile, 0, 0}));

}  // namespace
}  // namespace ovra::dicutil
