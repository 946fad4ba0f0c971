// The binder of the text library: all twenty entries or nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include "common/win32/ut_text_lib.h"

namespace ovra::dicutil {
namespace {

// The binding and the library name are shared by the whole program, so what one test changes lasts
// into the next unless it is put back.
class UtTextLibTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The other tests of the program draw through the real library.
    UtUnbindTextLibrary();
    // Comes after the unbind, which lets go of the library a test had chosen, and before the bind,
    // which loads by the name in force.
    UtSetTextLibraryNameForTesting(nullptr);
    nUtBindTextLibrary();
  }
};

TEST_F(UtTextLibTest, BindsEveryEntryOfTheLibrary) {
  // The fixture may have left the library bound; starting unbound makes the next call do the whole
  // load.
  UtUnbindTextLibrary();
  ASSERT_EQ(nUtBindTextLibrary(), 1);
  EXPECT_TRUE(UtTextLibBound());
  const UtTextLibEntries& t = UtTextLib();
  // The entries have different function types, so they are cast to one pointer type to be checked
  // in a loop.
  const void* entries[] = {
      reinterpret_cast<const void*>(t.getSystemFont), reinterpret_cast<const void*>(t.newTextFont),
      reinterpret_cast<const void*>(t.selectTextFont), reinterpret_cast<const void*>(t.getSystemDC),
      reinterpret_cast<const void*>(t.createDC), reinterpret_cast<const void*>(t.deleteDC),
      reinterpret_cast<const void*>(t.drawTextPlain), reinterpret_cast<const void*>(t.deleteTextFont),
      reinterpret_cast<const void*>(t.selectTextFont2), reinterpret_cast<const void*>(t.multiByteToWideChar),
      reinterpret_cast<const void*>(t.wideCharToMultiByte), reinterpret_cast<const void*>(t.getTextBBoxPlain),
      reinterpret_cast<const void*>(t.setTextColor), reinterpret_cast<const void*>(t.setTextBkColor),
      reinterpret_cast<const void*>(t.setTextBkMode), reinterpret_cast<const void*>(t.syncLayoutCodePage),
      reinterpret_cast<const void*>(t.getTextBBoxPlain2), reinterpret_cast<const void*>(t.drawTextPlain2),
      reinterpret_cast<const void*>(t.charToWideChar), reinterpret_cast<const void*>(t.setLayoutCharSet)};
  // Stops the build when the list and the entry count disagree, so an added entry cannot go
  // unchecked.
  static_assert(sizeof entries / sizeof entries[0] == kUtTextLibEntryCount);
  for (size_t i = 0; i < sizeof entries / sizeof entries[0]; ++i) {
    EXPECT_NE(entries[i], nullptr) << "entry " << i + 1;
  }
  // The repeated entries are the same exports.
  EXPECT_EQ(reinterpret_cast<const void*>(t.selectTextFont), reinterpret_cast<const void*>(t.selectTextFont2));
  EXPECT_EQ(reinterpret_cast<const void*>(t.drawTextPlain), reinterpret_cast<const void*>(t.drawTextPlain2));
  // Finds the module only if it is already loaded and adds no reference, so there is nothing to
  // free.
  HMODULE lib = GetModuleHandleW(L"VXTEX.DLL");
  ASSERT_NE(lib, nullptr);
  // A non-null pointer could still be the wrong export; this compares the entry with what ordinal
  // 110 resolves to.
  EXPECT_EQ(reinterpret_cast<const void*>(t.charToWideChar),
            reinterpret_cast<const void*>(GetProcAddress(lib, MAKEINTRESOURCEA(110))));
  // Bound again while loaded: still bound.
  EXPECT_EQ(nUtBindTextLibrary(), 1);

  EXPECT_EQ(UtUnbindTextLibrary(), 0);
  EXPECT_FALSE(UtTextLibBound());
  // Unbinding must also clear the table, or callers could jump into an unloaded library.
  EXPECT_EQ(UtTextLib().createDC, nullptr);
}

TEST_F(UtTextLibTest, RefusesAMissingLibraryAndAnIncompleteOne) {
  UtUnbindTextLibrary();
  UtSetTextLibraryNameForTesting(L"no_such_text_library.dll");
  EXPECT_EQ(nUtBindTextLibrary(), 0);
  EXPECT_FALSE(UtTextLibBound());

  // Nineteen entries, the last one (ordinal 111) missing.
  UtSetTextLibraryNameForTesting(L"vxtex_no111.dll");
  EXPECT_EQ(nUtBindTextLibrary(), 0);
  EXPECT_FALSE(UtTextLibBound());
  // An entry other than the missing one must be null too: a failed bind leaves no partly filled
  // table.
  EXPECT_EQ(UtTextLib().getSystemFont, nullptr);
  // The library stays loaded until unbound; asking again must not report it bound.
  EXPECT_NE(GetModuleHandleW(L"vxtex_no111.dll"), nullptr);
  EXPECT_EQ(nUtBindTextLibrary(), 0);
  EXPECT_FALSE(UtTextLibBound());
  UtUnbindTextLibrary();
  // One unbind must be enough after two failed binds. Had the second bind loaded the library
  // again, its reference count would keep the module here.
  EXPECT_EQ(GetModuleHandleW(L"vxtex_no111.dll"), nullptr);
}

}  // namespace
}  // namespace ovra::dicutil
