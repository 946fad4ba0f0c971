// The operation block of the outside older-format converter's entry CallDicOld (library
// "OVRA13DR"): 15 32-bit fields, some of which carry pointers. Shared by the engine and our
// stand-in of the converter.
//
// Operations: 0 initialise, 1 open (+8 the DICUTHANDLE, +20 format kind; out +36 block count and
// the converter's handle written into the DICUTHANDLE's kind word), 2 close (+8 the handle
// record), 3 words, 4 examples, 5 comment. In every operation +0 is a status and +4 an error code
// that becomes the engine error when the result is FALSE.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ovra::dic {

struct DICOLDPARAM {
  int32_t nStatus;  // +0
  int32_t nError;   // +4
  void* p8;         // +8  handle (op 1: DICUTHANDLE*, later ops: the 16-byte handle record)
  void* p12;        // +12 word record / word key
  int32_t n16;      // +16
  int32_t n20;      // +20 format kind / flag word / constant 7 / mode
  int32_t n24;      // +24 mode
  int32_t n28;      // +28 out: word count / bytes placed
  int32_t n32;      // +32 out: progress
  int32_t n36;      // +36 out: block count / flags
  void* p40;        // +40 position record / comment record
  void* p44;        // +44 part-of-speech filter / the reader's area
  void* p48;        // +48 pair record area
  int32_t n52;
  int32_t n56;
};

enum DicOldOp : int32_t {
  DICOLD_INIT = 0,
  DICOLD_OPEN = 1,
  DICOLD_CLOSE = 2,
  DICOLD_WORDS = 3,
  DICOLD_EXAMPLES = 4,
  DICOLD_COMMENT = 5,
};

// The converter's entry: FALSE (0) on failure with the block's +4 set.
using PFN_CALLDICOLD = int32_t (*)(int32_t op, DICOLDPARAM* block);

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(DICOLDPARAM) == 60, "converter block");
static_assert(offsetof(DICOLDPARAM, p40) == 40 && offsetof(DICOLDPARAM, p48) == 48, "converter block");
static_assert(offsetof(DICOLDPARAM, n36) == 36, "converter block");
#endif

}  // namespace ovra::dic
