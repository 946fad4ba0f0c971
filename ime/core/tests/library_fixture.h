// Conversions through the engine objects and the dictionary engine library (bound by ordinal,
// as the module binds it), with a system dictionary built once per test suite through the
// library's utility commands from a word list file (and the words' notes, when given).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/dictionary/dic_engine_api.h"
#include "ime/core/conv_driver.h"
#include "ime/core/dic_library_link.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"
#include "ime/core/tests/test_text.h"
#include "platform/file.h"
#include "platform/tests/temp_dir.h"
#include "platform/utf.h"
#include "tools/mkdic/sys_dic_builder.h"

namespace ovra::core::testing {

class LibraryFixture : public ::testing::Test {
 protected:
  // Builds the suite's system and user dictionaries; the build's figures come back in *stats.
  static void BuildDictionaries(const char* wordListPath, const std::string& notes,
                                mkdic::BuildStats* stats) {
    dir_ = new platform_test::TempDir();
    lib_ = new dic::CDicEngineLibrary();
    ASSERT_TRUE(lib_->bLoad()) << "OVRA13DE cannot be loaded by ordinal";
    std::string words;
    ASSERT_TRUE(platform::Ok(platform::ReadWholeFile(platform::Utf8ToUtf16(wordListPath), &words)))
        << wordListPath;
    mkdic::CSysDicBuilder builder(*lib_);
    mkdic::BuildOptions options;
    options.notes = notes;
    std::string error;
    ASSERT_TRUE(builder.bBuild(words, SysDic(), options, stats, &error)) << error;
    ASSERT_TRUE(builder.bCreateUserDic(UserDic(), &error)) << error;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
    // The library stays loaded for the process: the engine keeps process-wide state that a
    // library unloaded before exit would leave behind.
  }
  static std::u16string SysDic() { return dir_->File(u"TESTS.DIC"); }
  static std::u16string UserDic() { return dir_->File(u"TESTU.DIC"); }

  void SetUp() override {
    link_ = std::make_unique<CDicLibraryLink>(*lib_);
    int error = 0;
    ASSERT_TRUE(link_->bOpen(SysDic(), UserDic(), &error)) << "engine error " << error;
    ctx_ = std::make_unique<CHenkanContext>(&owner_);
    ctx_->SetDefaultOptions();
    engine_ = std::make_unique<CHenkanEngine>(ctx_.get(), &owner_, link_.get(), nullptr);
    engine_->ResetState();
  }

  // Converts the reading (half-width katakana, UTF-8); the clauses joined, or with "|" between.
  std::string ConvertReading(const std::string& reading, bool boundaries,
                             const ConvertHooks* hooks = nullptr, ConvertStats* stats = nullptr) {
    const std::string y = Yomi(reading);
    ctx_->ClearComposition();
    ctx_->SetYomi(reinterpret_cast<const uint8_t*>(y.data()), int(y.size()));
    const ConvertStats s = ConvertAll(*ctx_, *engine_, hooks);
    if (stats) *stats = s;
    EXPECT_EQ(owner_.TakePendingError(), -1) << reading;
    return U8(LiveText(*ctx_, boundaries));
  }

  static inline dic::CDicEngineLibrary* lib_ = nullptr;
  static inline platform_test::TempDir* dir_ = nullptr;
  CHenkanOwnerBase owner_;
  std::unique_ptr<CDicLibraryLink> link_;
  std::unique_ptr<CHenkanContext> ctx_;
  std::unique_ptr<CHenkanEngine> engine_;
};

}  // namespace ovra::core::testing
