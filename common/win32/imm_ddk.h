// The input-method side of IMM32 that mingw's <imm.h> does not declare: the input context as
// the module sees it (INPUTCONTEXT) and the functions that lock it and its memory blocks. The
// layouts are the documented ones of the 32-bit system; sizes are asserted.
#pragma once

#include <windows.h>
#include <imm.h>

#include <cstddef>

#include "common/imc_blocks.h"

extern "C" {

// INPUTCONTEXT (IMM DDK), 320 bytes on 32-bit Windows.
typedef struct tagINPUTCONTEXT {
  HWND hWnd;
  BOOL fOpen;
  POINT ptStatusWndPos;
  POINT ptSoftKbdPos;
  DWORD fdwConversion;
  DWORD fdwSentence;
  union {
    LOGFONTA A;
    LOGFONTW W;
  } lfFont;
  COMPOSITIONFORM cfCompForm;
  CANDIDATEFORM cfCandForm[4];
  HIMCC hCompStr;
  HIMCC hCandInfo;
  HIMCC hGuideLine;
  HIMCC hPrivate;
  DWORD dwNumMsgBuf;
  HIMCC hMsgBuf;
  DWORD fdwInit;
  DWORD dwReserve[3];
} INPUTCONTEXT, *PINPUTCONTEXT, *LPINPUTCONTEXT;

#ifndef INIT_STATUSWNDPOS
#define INIT_STATUSWNDPOS 0x00000001
#define INIT_CONVERSION 0x00000002
#define INIT_SENTENCE 0x00000004
#define INIT_LOGFONT 0x00000008
#define INIT_COMPFORM 0x00000010
#define INIT_SOFTKBDPOS 0x00000020
#endif

LPINPUTCONTEXT WINAPI ImmLockIMC(HIMC);
BOOL WINAPI ImmUnlockIMC(HIMC);
DWORD WINAPI ImmGetIMCLockCount(HIMC);
HIMCC WINAPI ImmCreateIMCC(DWORD);
HIMCC WINAPI ImmDestroyIMCC(HIMCC);
LPVOID WINAPI ImmLockIMCC(HIMCC);
BOOL WINAPI ImmUnlockIMCC(HIMCC);
DWORD WINAPI ImmGetIMCCSize(HIMCC);
HIMCC WINAPI ImmReSizeIMCC(HIMCC, DWORD);
BOOL WINAPI ImmGenerateMessage(HIMC);

}  // extern "C"

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(INPUTCONTEXT, lfFont) == 32);
static_assert(offsetof(INPUTCONTEXT, cfCompForm) == 124);
static_assert(offsetof(INPUTCONTEXT, cfCandForm) == 152);
static_assert(offsetof(INPUTCONTEXT, hCompStr) == 280);
static_assert(offsetof(INPUTCONTEXT, hPrivate) == 292);
static_assert(offsetof(INPUTCONTEXT, fdwInit) == 304);
static_assert(sizeof(INPUTCONTEXT) == 320);
#endif

namespace ovra {

// Locks an input context for one scope; Get() is null when it could not be locked.
class CImcLock {
 public:
  explicit CImcLock(HIMC himc) : himc_(himc), imc_(himc ? ImmLockIMC(himc) : nullptr) {}
  ~CImcLock() {
    if (imc_) ImmUnlockIMC(himc_);
  }
  CImcLock(const CImcLock&) = delete;
  CImcLock& operator=(const CImcLock&) = delete;
  LPINPUTCONTEXT Get() const { return imc_; }
  LPINPUTCONTEXT operator->() const { return imc_; }
  explicit operator bool() const { return imc_ != nullptr; }

 private:
  HIMC himc_;
  LPINPUTCONTEXT imc_;
};

// Locks one memory block of an input context for one scope, with its size.
class CImccLock {
 public:
  explicit CImccLock(HIMCC h) : h_(h), p_(h ? static_cast<uint8_t*>(ImmLockIMCC(h)) : nullptr) {
    size_ = p_ ? ImmGetIMCCSize(h) : 0;
  }
  ~CImccLock() {
    if (p_) ImmUnlockIMCC(h_);
  }
  CImccLock(const CImccLock&) = delete;
  CImccLock& operator=(const CImccLock&) = delete;
  uint8_t* Get() const { return p_; }
  DWORD Size() const { return size_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  HIMCC h_;
  uint8_t* p_;
  DWORD size_ = 0;
};

// The private block of a locked context, or null when it is missing, too small, or not ours
// (its two tags do not check out).
class CImcPrivateLock {
 public:
  explicit CImcPrivateLock(LPINPUTCONTEXT imc) : lock_(imc ? imc->hPrivate : nullptr) {
    if (lock_ && lock_.Size() >= sizeof(IMCPRIVATE)) {
      auto* p = reinterpret_cast<IMCPRIVATE*>(lock_.Get());
      if (p->tag[0] == 'O' && p->tag[1] == 'V' && p->tag[2] == 'R' && p->tag[3] == 'A' &&
          p->version[0] == 'O' && p->version[1] == 'V' && p->version[2] == '1' &&
          p->version[3] == '3')
        priv_ = p;
    }
  }
  IMCPRIVATE* Get() const { return priv_; }
  IMCPRIVATE* operator->() const { return priv_; }
  explicit operator bool() const { return priv_ != nullptr; }

 private:
  CImccLock lock_;
  IMCPRIVATE* priv_ = nullptr;
};

}  // namespace ovra
