// The fixture of the note checker's and the proofreading's tests: sentences converted over the
// fake dictionary with the real grammar, then checked as the engine instance checks them.
#pragma once

#include <string>

#include "ime/core/bunsetsu_checker.h"
#include "ime/core/tests/engine_fixture.h"

namespace ovra::core::testing {

struct NotesFixture : EngineFixture {
  CBunsetsuChecker* checker = nullptr;

  // The sample words and the fixture's own, then the engine (which hands out its checker).
  void StartWith(std::initializer_list<std::pair<const char*, std::pair<const char*, int>>> words) {
    AddSampleWords(dic);
    for (const auto& [yomi, word] : words) dic.Add(yomi, word.first, word.second);
    Start(false, &checker);
  }
  // Converts, runs the checks that follow a conversion; the clauses with "|" between them.
  std::string Check(const std::string& reading) {
    SetReading(reading);
    ConvertHooks hooks;
    hooks.checks = true;
    ConvertAll(*ctx, *engine, &hooks);
    return U8(LiveText(*ctx, true));
  }
  std::u16string Comment(int clause) { return ClauseComment(*ctx, *engine, clause); }
};

}  // namespace ovra::core::testing
