// One dictionary-engine object of the utility: the caller's storage of an OVRA13DE engine,
// driven only through the library's exports bound by ordinal (the DLL on Windows, the shared
// object elsewhere). The library is loaded once per process; when it cannot be loaded, every
// command fails.
#pragma once

#include <cstdint>

#include "engine/dictionary/dic_engine_api.h"
#include "engine/dictionary/dic_param.h"

namespace ovra::dicutil {

// The engine library of the process, loaded on first use; null when it or one of its entries
// is missing.
const dic::CDicEngineLibrary* UtEngineLibrary();

class CDicEngine {
 public:
  CDicEngine();   // no engine instance until DICCMD_INIT
  virtual ~CDicEngine();  // frees the instance with everything it holds open
  CDicEngine(const CDicEngine&) = delete;
  CDicEngine& operator=(const CDicEngine&) = delete;

  // bDicCommand (export 3); param may be null.
  virtual bool bDicCommand(int32_t code, dic::DICPARAM* param);
  // bDicUtCommand (export 5).
  virtual bool bDicUtCommand(int32_t code, dic::DICUTPARAM* param);

 private:
  const dic::CDicEngineLibrary* lib_;
  dic::DICENGINE obj_{};
};

// Readies an operation's own engine object (the merges hold one beside the connection's) before
// each run: DICCMD_INIT without folder paths. 0, or message id 38 when the engine could not make
// its instance; the caller must then not run, since every later command would find no instance.
int32_t nUtInitOwnEngine(CDicEngine* engine);

}  // namespace ovra::dicutil
