// CDicEngine: the one object the dictionary engine exports. Callers provide its storage (one
// pointer), construct it, drive it with numbered commands on the three entry points and destroy
// it; the engine instance behind it is created by DICCMD_INIT and destroyed by DICCMD_TERM or
// the destructor.
//
// Error protocol: a command that returns FALSE leaves its engine error code in the block
// (DICPARAM+0, DICUTPARAM+4) and in the calling thread's last-error value with bit 29 set.
// Each command reports its own failure: the thread value is cleared when a command starts, and
// a handler that fails without naming a cause reports DICERR_BADARG (unspecified failure).
#pragma once

#include <cstdint>

#include "engine/dictionary/dic_param.h"

namespace ovra::dic {

class CDicInstance;

class CDicEngine {
 public:
  CDicEngine();
  ~CDicEngine();
  CDicEngine(const CDicEngine&) = delete;
  CDicEngine& operator=(const CDicEngine&) = delete;

  DICBOOL bDicCommand(int32_t code, DICPARAM* param);
  DICBOOL bDicImeCommand(int32_t code, DICPARAM* param);
  DICBOOL bDicUtCommand(int32_t code, DICUTPARAM* param);

  // For tests that look behind the exported surface.
  CDicInstance* pInstance() const { return m_pInstance; }

 private:
  DICBOOL DoCommand(int32_t code, DICPARAM* param);
  DICBOOL DoImeCommand(int32_t code, DICPARAM* param);
  DICBOOL DoUtCommand(int32_t code, DICUTPARAM* param);
  void DestroyInstance();

  CDicInstance* m_pInstance;
};

// The object is one pointer on the caller's side.
static_assert(sizeof(CDicEngine) == sizeof(void*), "CDicEngine is the caller's pointer");

// The engine error that a failed command reports: the thread's engine error when one was set
// since the command started, else DICERR_BADARG. Also re-stores it in the thread value.
uint32_t TakeCommandError();
// Clears the thread's engine error at the start of a command.
void BeginCommandError();

}  // namespace ovra::dic
