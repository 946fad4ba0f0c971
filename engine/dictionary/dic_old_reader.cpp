/*
 * Reads a dictionary of an older format by turning each request into a zeroed operation block for
 * an outside converter and copying the results back into the caller's parameter block.
 * Initialising comes first, then opening, which yields the handle that the later operations wrap
 * in a handle record. Two things outlive a call: the word list with its cursor, for enumerating
 * words with comments, and the example area with its used size.
 */
#include "engine/dictionary/dic_old_reader.h"

#include <cstring>

#include "engine/dictionary/dic_errors.h"

namespace ovra::dic {

namespace {

// The 16-byte handle record the converter receives: its own handle first.
struct DICOLDHANDLE {
  int32_t nHandle;
  int32_t reserved[3];
};

}  // namespace

CDicOldReader::~CDicOldReader() {
  // Closing calls through entry_, so it has to come before the pointer is cleared and the library
  // unloaded.
  if (handle_ != -1) bClose();
  entry_ = nullptr;
  lib_.Free();
}

bool CDicOldReader::bCall(int32_t op, DICOLDPARAM* block) {
  if (entry_ == nullptr) {
    SetDicError(DICERR_NOCONVERTER);
    return false;
  }
  if (entry_(op, block) != 0) return true;
  // The converter's own codes are passed on unchanged.
  SetDicError(static_cast<uint32_t>(block->nError));
  return false;
}

bool CDicOldReader::bInit() {
  // A repeated call keeps the loaded library and only runs operation 0 again.
  if (!lib_.IsLoaded()) {
    if (!platform::Ok(lib_.Load(u"OVRA13DR"))) {
      SetDicError(DICERR_NOCONVERTER);
      return false;
    }
    entry_ = reinterpret_cast<PFN_CALLDICOLD>(lib_.Resolve("CallDicOld"));
    if (entry_ == nullptr) {
      // Left loaded, the library would make the next call skip Resolve and keep a null entry_.
      lib_.Free();
      SetDicError(DICERR_NOCONVERTER);
      return false;
    }
  }
  DICOLDPARAM block{};
  return bCall(DICOLD_INIT, &block);
}

bool CDicOldReader::bOpen(DICUTHANDLE* handle, int32_t kind, int32_t* count) {
  DICOLDPARAM block{};
  block.p8 = handle;
  block.n20 = kind;
  if (!bCall(DICOLD_OPEN, &block)) return false;
  // Saved before nKind is overwritten, because every later operation identifies the file by this
  // value.
  handle_ = handle->nKind;
  handle->nKind = static_cast<int32_t>(DICUTK_OLDFILE);
  if (count != nullptr) *count = block.n36;
  position_ = 0;
  area_used_ = 0;
  words_.Clear();
  word_pos_ = 0;
  return true;
}

bool CDicOldReader::bClose() {
  if (handle_ == -1) return true;
  DICOLDHANDLE rec{handle_, {0, 0, 0}};
  DICOLDPARAM block{};
  block.p8 = &rec;
  const bool ok = bCall(DICOLD_CLOSE, &block);
  // The handle is forgotten even when the converter reports failure, so the destructor does not
  // close it a second time.
  handle_ = -1;
  return ok;
}

bool CDicOldReader::bEnumWords(DICUTPARAM* p) {
  DICOLDHANDLE rec{handle_, {0, 0, 0}};
  auto* key = static_cast<DICWORDKEY*>(p->pKey);
  const int32_t mode = p->nArg44 == 3 ? 1 : p->nArg44;
  const bool with_comments = (p->nArg40 & 0x20) != 0;
  auto call = [&](int32_t m, DICOLDPARAM* block) {
    std::memset(block, 0, sizeof(*block));
    block->p8 = &rec;
    block->p12 = key;
    block->n20 = (p->nArg40 & 0xFFFF) | carried_;
    block->n24 = m;
    block->p40 = p->pRec80;
    block->p44 = p->pRec84;
    block->p48 = p->pRec88;
    if (!bCall(DICOLD_WORDS, block)) return false;
    p->nStatus = block->nStatus;
    if (p->pArg48 != nullptr) *static_cast<int32_t*>(p->pArg48) = block->n28;
    p->nProgress = block->n32;
    // Only bits 16 and 17 come back, and they are added to those already set: 0x10020 with a
    // returned 0x20000 becomes 0x30020.
    p->nArg40 |= block->n36 & 0x30000;
    return true;
  };
  if (!with_comments) {
    DICOLDPARAM block;
    return call(mode, &block);
  }
  if (mode != 2) {
    // Collect the whole reading, so its words can be handed out with their comments.
    words_.Clear();
    word_pos_ = 0;
    DICOLDPARAM block;
    if (!call(mode, &block)) return false;
    // Each call refills the same key, so a word is appended before mode 2 asks for the next. A
    // nonzero status or a null pHyoki ends the loop.
    while (p->nStatus == 0 && key != nullptr && key->pHyoki != nullptr) {
      if (words_.nCount() == 0) words_.SetReading(key->pYomi);
      if (!words_.bAppend(key->pHyoki, key->nHinshi, key->nKind,
                          static_cast<uint32_t>(p->nArg40) & 0x30000u, nullptr, nullptr, false,
                          false))
        return false;
      if (!call(2, &block)) return false;
    }
    if (words_.nCount() == 0) return true;  // the converter's status stands
  }
  // The collecting call also ends here and hands out word 0 itself; status 0 then replaces the end
  // status that the loop left behind. Mode 2 calls take the following words without the converter,
  // until status 2 reports the end of the list.
  if (word_pos_ < words_.nCount()) {
    uint32_t flags = 0;
    words_.bGet(word_pos_++, key, &flags, static_cast<DICPAIRREC*>(p->pRec88));
    p->nArg40 |= static_cast<int32_t>(flags & 0x30000u);
    p->nStatus = 0;
  } else {
    p->nStatus = 2;
  }
  return true;
}

bool CDicOldReader::bExamples(DICUTPARAM* p, DICWORDKEY* key, int32_t mode, DICITEMVIEW* area) {
  // Continuing with a filled area returns that area again without a converter call; an empty one
  // goes on to the converter.
  if (mode == 2 && area_used_ != 0) {
    area->pBytes = area_;
    area->nCapacity = sizeof(area_);
    area->nPart1 = 0;
    area->nPart2 = area_used_;
    p->nStatus = 0;
    return true;
  }
  DICOLDHANDLE rec{handle_, {0, 0, 0}};
  DICOLDPARAM block{};
  block.p8 = &rec;
  block.p12 = key;
  block.n20 = 7;
  block.n24 = mode == 3 ? 1 : mode;
  block.p40 = p->pRec80;
  block.p44 = area_;
  if (!bCall(DICOLD_EXAMPLES, &block)) return false;
  p->nStatus = block.nStatus;
  p->nProgress = block.n32;
  // A size that is zero, negative or larger than the area counts as no examples, so nPart2 stays
  // within nCapacity: 4,096 is kept, 4,097 becomes 0.
  area_used_ = block.n28 > 0 && static_cast<uint32_t>(block.n28) <= sizeof(area_)
                   ? static_cast<uint32_t>(block.n28)
                   : 0;
  area->pBytes = area_;
  area->nCapacity = sizeof(area_);
  area->nPart1 = 0;
  area->nPart2 = area_used_;
  return true;
}

bool CDicOldReader::bComment(DICUTPARAM* p) {
  DICOLDHANDLE rec{handle_, {0, 0, 0}};
  DICOLDPARAM block{};
  block.p8 = &rec;
  block.p12 = p->pKey;
  block.n20 = p->nArg40;
  block.p40 = p->pRec80;
  if (!bCall(DICOLD_COMMENT, &block)) return false;
  p->nStatus = block.nStatus;
  return true;
}

}  // namespace ovra::dic
