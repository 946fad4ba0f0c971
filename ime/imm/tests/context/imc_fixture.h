// What the input-context tests share: the process's settings block (opened once by main with
// names of this run), the process's engine object, and a heap port installed as the default
// port for each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/imc_blocks.h"
#include "ime/ce/ce_types.h"
#include "ime/imm/context.h"
#include "ime/imm/local_context.h"
#include "ime/imm/win_ui_ctrlr.h"
#include "ime/imm/tests/context/heap_imc_port.h"

namespace imc_test {

// Opens the process's settings block and engine object (main calls it once).
bool SetUpProcess();
void TearDownProcess();

// Records the commands that reach the engine; a test may answer some itself (return true
// with the block filled) instead of the real instance.
struct CommandLog {
  struct Entry {
    int code;
    uint16_t keyCode;
    int16_t value;
  };
  std::vector<Entry> entries;
  int Count(int code, uint16_t keyCode = 0xFFFF) const;
};
using CommandAnswer = bool (*)(int code, ovra::ce::CCeInstance* instance,
                               ovra::ce::CECMDPARAM* block, int* result);
// Installs the recording command function (with an optional answer) until the guard ends.
class CommandSpy {
 public:
  explicit CommandSpy(CommandAnswer answer = nullptr);
  ~CommandSpy();
  CommandLog& Log();
};

class ImcTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A context selected as ImeSelect does it (create flag, no-throw).
  ImcHandle Select(uint32_t msgEntries = 40);
  void Deselect(ImcHandle himc);

  ovra::IMCPRIVATE* Priv(ImcHandle himc) {
    return reinterpret_cast<ovra::IMCPRIVATE*>(port_.BlockBytes(port_.Raw(himc)->hPrivate));
  }
  uint8_t* Comp(ImcHandle himc) { return port_.BlockBytes(port_.Raw(himc)->hCompStr); }
  uint8_t* Cand(ImcHandle himc) { return port_.BlockBytes(port_.Raw(himc)->hCandInfo); }
  uint8_t* Guide(ImcHandle himc) { return port_.BlockBytes(port_.Raw(himc)->hGuideLine); }
  uint32_t Size(ImccHandle h) { return port_.GetIMCCSize(h); }
  ovra::SETTINGSBLOCK* Settings();
  CLocalContext* Local(ImcHandle himc) {
    return static_cast<CLocalContext*>(ContextOf(Priv(himc)));
  }

  // The messages generated since the last call, as (message, wParam, lParam).
  std::vector<IMCTRANSMSG> TakeMessages();

  CHeapImcPort port_;
  std::vector<ImcHandle> selected_;
};

// Message helpers.
bool IsNotify(const IMCTRANSMSG& m, uint32_t code, intptr_t lParam);
std::string Describe(const std::vector<IMCTRANSMSG>& msgs);

}  // namespace imc_test
