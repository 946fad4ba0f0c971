/*
 * Fills a settings block through the module's own loader and compares it with the words in the
 * file it came from. LoadModuleBlock makes the block, ExpectFileWordsInBlock walks the two item
 * tables and decodes each written word independently, and BlockValue fetches the loaded number for
 * the comparison. The block must come from the same file that is passed for checking, since the
 * two are read separately.
 */
#include "tools/settings/tests/module_block.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ime/imm/env_settings.h"
#include "platform/cp932.h"
#include "platform/profile.h"

namespace ovra::settings::fixtures {

std::unique_ptr<SETTINGSBLOCK> LoadModuleBlock(const std::u16string& env, const std::u16string& defaultEnv) {
  auto block = std::make_unique<SETTINGSBLOCK>();
  std::memset(block.get(), 0, sizeof *block);
  imm::EnvLoadOptions options;
  options.defaultEnvFile = defaultEnv;
  options.detectedKeyboardType = 2;
  // The loader gets no path argument for the file, so the path has to be in the zeroed block
  // before the call.
  imm::SetBlockText(block->envFile, 260, env);
  imm::LoadEnvSettings(block.get(), options);
  return block;
}

int32_t BlockValue(const SETTINGSBLOCK& block, const INIITEMDESC& item) {
  const uint8_t* p = BlockBytes(&block) + item.dest;
  // Narrow items are sign-extended, so a stored byte 0xFF comes back as -1. The wider ones are
  // copied out, which works at any alignment of the offset.
  if (item.width == 1) return static_cast<int8_t>(p[0]);
  if (item.width == 2) {
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
  }
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

int ExpectFileWordsInBlock(const std::u16string& env, const SETTINGSBLOCK& block, const char16_t* section) {
  platform::ProfileDocument doc;
  EXPECT_TRUE(platform::Ok(doc.Load(env)));
  int checked = 0;
  for (const IniItemSpan* span : {&kEnvMain, &kEnvEngine}) {
    for (const INIITEMDESC& d : *span) {
      // Rows with no section, key or destination have nothing in the block to compare.
      if (d.section == nullptr || d.key == nullptr || d.dest == kIniNoDest) continue;
      if (section != nullptr && std::u16string(d.section) != section) continue;
      std::u16string written;
      if (!doc.GetString(d.section, d.key, &written)) continue;
      const std::string what =
          platform::cp932::FromUtf16(std::u16string(d.section) + u"/" + d.key + u"=" + written);
      if (d.type == INIITEM_CHOICE) {
        int index = -1;
        for (int i = 0; i < d.count; ++i) {
          if (written == d.words[i]) index = i;
        }
        if (index < 0) {
          ADD_FAILURE() << "a word the module does not read: " << what;
          continue;
        }
        EXPECT_EQ(BlockValue(block, d), d.values[index]) << what;
        ++checked;
      } else if (d.type == INIITEM_BITS) {
        // The length is checked first because the loop below indexes the text by digit. The
        // leftmost digit stands for values[0], so "101" gives values[0] | values[2].
        if (written.size() != static_cast<size_t>(d.count) ||
            written.find_first_not_of(u"01") != std::u16string::npos) {
          ADD_FAILURE() << "not " << d.count << " digits 0 or 1: " << what;
          continue;
        }
        int32_t bits = 0;
        for (int i = 0; i < d.count; ++i) {
          if (written[i] == u'1') bits |= d.values[i];
        }
        EXPECT_EQ(BlockValue(block, d), bits) << what;
        ++checked;
      } else if (d.type == INIITEM_INT && !written.empty()) {
        const int value = std::stoi(platform::cp932::FromUtf16(written));
        // A number outside the item's range is neither compared nor counted.
        if (value >= d.min && value <= d.max) {
          EXPECT_EQ(BlockValue(block, d), value) << what;
          ++checked;
        }
      }
    }
  }
  return checked;
}

}  // namespace ovra::settings::fixtures
