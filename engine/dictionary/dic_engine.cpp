/*
 * Passes three families of commands to one engine instance and turns each failure into a code the
 * caller can read. Each public entry wraps a Do function that checks the code, clears the last
 * error, runs the command on the instance and, if it fails, collects the error. That code goes to
 * the instance's nLastError and to the caller's parameter block. DICCMD_INIT has to come first,
 * since the other commands need the instance it creates, apart from DICCMD_TERM and the reading of
 * the last error.
 */
#include "engine/dictionary/dic_engine.h"

#include <new>

#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_instance.h"
#include "platform/system.h"

namespace ovra::dic {

namespace {

// Codes whose handler only moves a value: TRUE whatever happens inside (an out-of-range slot or
// value is ignored by the handler).
bool bValueCode(int32_t code) {
  if (code >= 6 && code <= 8) return true;
  if (code >= 10 && code <= 20) return true;
  if (code == 27 || code == 29 || code == 31) return true;
  if (code >= 34 && code <= 52) return true;
  if (code >= 54 && code <= 56) return true;
  return code >= 59 && code <= 61;
}

}  // namespace

// 0 lacks the engine's error bit, so a command that fails without setting an error can be told
// apart from one that set its own.
void BeginCommandError() { platform::SetLastErrorValue(0); }

uint32_t TakeCommandError() {
  const uint32_t v = platform::GetLastErrorValue();
  // Only a value carrying bit 29 was set by the engine during this command; anything else is
  // a system value left behind by some successful call and says nothing about this failure.
  const uint32_t code = (v & kDicErrorBit) != 0 ? (v & ~kDicErrorBit) : DICERR_BADARG;
  // Setting the code again makes the last error agree with the returned value when DICERR_BADARG
  // was substituted. A value of kDicErrorBit | 10 yields 10, while a plain 2 yields DICERR_BADARG.
  SetDicError(code);
  return code;
}

CDicEngine::CDicEngine() : m_pInstance(nullptr) {}

CDicEngine::~CDicEngine() { DestroyInstance(); }

void CDicEngine::DestroyInstance() {
  delete m_pInstance;
  // The null pointer lets a later DICCMD_INIT build a new instance and keeps the destructor from
  // deleting this one twice.
  m_pInstance = nullptr;
}

DICBOOL CDicEngine::bDicCommand(int32_t code, DICPARAM* param) {
  try {
    return DoCommand(code, param);
  } catch (...) {
    // Allocation failures of the containers end here; nothing escapes the library boundary.
    SetDicError(DICERR_NOMEMORY);
    if (param != nullptr) param->nResult = DICERR_NOMEMORY;
    // The instance survives the exception, so its record of the last failure has to be updated
    // here too.
    if (m_pInstance != nullptr) m_pInstance->nLastError = DICERR_NOMEMORY;
    return 0;
  }
}

DICBOOL CDicEngine::bDicImeCommand(int32_t code, DICPARAM* param) {
  try {
    return DoImeCommand(code, param);
  } catch (...) {
    SetDicError(DICERR_NOMEMORY);
    if (param != nullptr) param->nResult = DICERR_NOMEMORY;
    if (m_pInstance != nullptr) m_pInstance->nLastError = DICERR_NOMEMORY;
    return 0;
  }
}

DICBOOL CDicEngine::bDicUtCommand(int32_t code, DICUTPARAM* param) {
  try {
    return DoUtCommand(code, param);
  } catch (...) {
    SetDicError(DICERR_NOMEMORY);
    // Utility commands report through nError, where the other two families use nResult.
    if (param != nullptr) param->nError = DICERR_NOMEMORY;
    if (m_pInstance != nullptr) m_pInstance->nLastError = DICERR_NOMEMORY;
    return 0;
  }
}

DICBOOL CDicEngine::DoCommand(int32_t code, DICPARAM* p) {
  if (code < DICCMD_FIRST || code > DICCMD_LAST) {
    SetDicError(DICERR_BADARG);
    if (p != nullptr) p->nResult = DICERR_BADARG;
    if (m_pInstance != nullptr) m_pInstance->nLastError = DICERR_BADARG;
    return 0;
  }
  // This must stay ahead of BeginCommandError(), which would wipe the very value that is read when
  // no instance exists.
  if (code == DICCMD_GETLASTERROR) {
    // Reads the last failure without disturbing it.
    if (m_pInstance == nullptr) {
      if (p != nullptr) p->nResult = static_cast<int32_t>(GetDicError());
      return 1;
    }
    if (p != nullptr) p->nResult = static_cast<int32_t>(m_pInstance->nLastError);
    return 1;
  }
  BeginCommandError();
  if (code == DICCMD_INIT) {
    // A repeated DICCMD_INIT runs bInit again on the existing instance instead of replacing it.
    if (m_pInstance == nullptr) {
      // nothrow covers only the allocation itself; an exception from the constructor is caught in
      // bDicCommand.
      m_pInstance = new (std::nothrow) CDicInstance();
      if (m_pInstance == nullptr) {
        SetDicError(DICERR_NOMEMORY);
        if (p != nullptr) p->nResult = DICERR_NOMEMORY;
        return 0;
      }
    }
    const char16_t* f1 = p != nullptr ? static_cast<const char16_t*>(p->pBuf) : nullptr;
    const char16_t* f2 = p != nullptr ? static_cast<const char16_t*>(p->pBuf2) : nullptr;
    if (m_pInstance->bInit(f1, f2)) return 1;
    const uint32_t err = TakeCommandError();
    // After a failed bInit the instance is kept, so DICCMD_GETLASTERROR can still return this
    // code.
    m_pInstance->nLastError = err;
    if (p != nullptr) p->nResult = static_cast<int32_t>(err);
    return 0;
  }
  if (code == DICCMD_TERM) {
    // Deleting null is harmless, so terminating without an instance succeeds as well.
    DestroyInstance();
    return 1;
  }
  if (m_pInstance == nullptr) {
    // Callers always initialise first; without an instance there is no set to work on.
    SetDicError(DICERR_NOSET);
    if (p != nullptr) p->nResult = DICERR_NOSET;
    return 0;
  }
  const bool ok = m_pInstance->bCommand(code, p);
  // Returning before TakeCommandError() means a value command never overwrites nLastError, even
  // when its handler reports false.
  if (bValueCode(code)) return 1;
  if (ok) return 1;
  const uint32_t err = TakeCommandError();
  m_pInstance->nLastError = err;
  // For DICCMD_REGISTERWORD the two reports differ: nLastError keeps the engine's code while the
  // caller gets the register result.
  if (p != nullptr) {
    // The registration reports what went wrong as a register result, not as an engine error.
    p->nResult = code == DICCMD_REGISTERWORD
                     ? static_cast<int32_t>(RegisterResultFromError(m_pInstance->nLastRegError))
                     : static_cast<int32_t>(err);
  }
  return 0;
}

DICBOOL CDicEngine::DoImeCommand(int32_t code, DICPARAM* p) {
  // For DICIME_LEARNBYOPT, nOldValue must be 0 to 6. A null p passes this test and is refused
  // below.
  if (code < DICIME_FIRST || code > DICIME_LAST ||
      (code == DICIME_LEARNBYOPT && p != nullptr && (p->nOldValue < 0 || p->nOldValue > 6))) {
    SetDicError(DICERR_BADARG);
    if (p != nullptr) p->nResult = DICERR_BADARG;
    if (m_pInstance != nullptr) m_pInstance->nLastError = DICERR_BADARG;
    return 0;
  }
  BeginCommandError();
  if (m_pInstance == nullptr || p == nullptr) {
    // When both the instance and p are missing, the missing instance decides the code.
    SetDicError(m_pInstance == nullptr ? DICERR_NOSET : DICERR_BADARG);
    const uint32_t err = GetDicError();
    if (p != nullptr) p->nResult = static_cast<int32_t>(err);
    if (m_pInstance != nullptr) m_pInstance->nLastError = err;
    return 0;
  }
  if (m_pInstance->bImeCommand(code, p)) return 1;
  const uint32_t err = TakeCommandError();
  m_pInstance->nLastError = err;
  p->nResult = static_cast<int32_t>(err);
  return 0;
}

DICBOOL CDicEngine::DoUtCommand(int32_t code, DICUTPARAM* p) {
  // A missing instance gives DICERR_BADARG here, not DICERR_NOSET as in the other two families.
  if (m_pInstance == nullptr) {
    SetDicError(DICERR_BADARG);
    if (p != nullptr) p->nError = DICERR_BADARG;
    return 0;
  }
  // DICUT_SETWORDDATA is accepted although it fails the upper bound. Refusing a null p here is
  // what lets the failure path below write to p unchecked.
  if (code < DICUT_FIRST || (code > DICUT_LAST && code != DICUT_SETWORDDATA) || p == nullptr) {
    SetDicError(DICERR_BADARG);
    if (p != nullptr) p->nError = DICERR_BADARG;
    m_pInstance->nLastError = DICERR_BADARG;
    return 0;
  }
  BeginCommandError();
  if (m_pInstance->bUtCommand(code, p)) return 1;
  const uint32_t err = TakeCommandError();
  m_pInstance->nLastError = err;
  p->nError = static_cast<int32_t>(err);
  return 0;
}

}  // namespace ovra::dic
