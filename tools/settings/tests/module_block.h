// What the input-method module makes of a settings file: its own loader fills a settings block
// from the file, and every word the file holds must be one the module reads, standing for the
// value the block got.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/env_items.h"
#include "common/settings_block.h"

namespace ovra::settings::fixtures {

// The block the module's loader fills from settings file `env` (`defaultEnv`: the file it
// falls back on).
std::unique_ptr<SETTINGSBLOCK> LoadModuleBlock(const std::u16string& env, const std::u16string& defaultEnv);

// The block's value of one item, as wide as the item.
int32_t BlockValue(const SETTINGSBLOCK& block, const INIITEMDESC& item);

// Expects every item of the module's tables that settings file `env` holds (only those of
// `section` when given) to be a word the module reads, with the value it stands for in the
// block; the number of items checked.
int ExpectFileWordsInBlock(const std::u16string& env, const SETTINGSBLOCK& block, const char16_t* section = nullptr);

}  // namespace ovra::settings::fixtures
