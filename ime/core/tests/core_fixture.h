// The engine objects the core's tests start from: a context with the default options and an
// engine object over a dictionary link, made the way the engine instance makes them.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"

namespace ovra::core::testing {

// Makes (or makes again) the context and the engine; checker: where the engine hands out its
// clause checker (null: nowhere).
inline void MakeEngineObjects(IHenkanOwner* owner, IDicLink* link,
                              std::unique_ptr<CHenkanContext>* ctx,
                              std::unique_ptr<CHenkanEngine>* engine,
                              CBunsetsuChecker** checker = nullptr) {
  engine->reset();
  *ctx = std::make_unique<CHenkanContext>(owner);
  (*ctx)->SetDefaultOptions();
  *engine = std::make_unique<CHenkanEngine>(ctx->get(), owner, link, checker);
  (*engine)->ResetState();
}

// A test over a dictionary of type Dic (FakeDic, LearnDic ...).
template <typename Dic>
struct CoreFixture : ::testing::Test {
  CHenkanOwnerBase owner;
  Dic dic;
  std::unique_ptr<CHenkanContext> ctx;
  std::unique_ptr<CHenkanEngine> engine;

  // link: the dictionary the engine talks to (the fixture's when null).
  void StartEngine(IDicLink* link = nullptr, CBunsetsuChecker** checker = nullptr) {
    MakeEngineObjects(&owner, link ? link : &dic, &ctx, &engine, checker);
  }
};

}  // namespace ovra::core::testing
