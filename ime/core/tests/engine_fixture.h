// The engine objects most of the core's tests start from: a context with the default options
// and an engine object over a FakeDic, set up the way a conversion sets them up.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ime/core/conv_driver.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"
#include "ime/core/tests/core_fixture.h"
#include "ime/core/tests/fake_dic.h"
#include "ime/core/tests/test_text.h"

namespace ovra::core::testing {

struct EngineFixture : CoreFixture<FakeDic> {
  void SetUp() override { Start(); }

  // sampleWords: the dictionary gets the sample words first; checker: where the engine hands
  // out its clause checker (null: nowhere).
  void Start(bool sampleWords = true, CBunsetsuChecker** checker = nullptr) {
    if (sampleWords) AddSampleWords(dic);
    StartEngine(nullptr, checker);
  }

  // A fresh composition holding the reading (UTF-8 half-width katakana); returns its bytes.
  std::string SetReading(const std::string& utf8) {
    const std::string y = Yomi(utf8);
    ctx->ClearComposition();
    ctx->SetYomi(reinterpret_cast<const uint8_t*>(y.data()), int(y.size()));
    return y;
  }

  // Sets the reading and converts it whole with the engine (the fixture's when null).
  ConvertStats ConvertReading(const std::string& utf8, CHenkanEngine* with = nullptr) {
    SetReading(utf8);
    return ConvertAll(*ctx, with != nullptr ? *with : *engine);
  }
};

}  // namespace ovra::core::testing
