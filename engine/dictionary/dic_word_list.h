// CDicWordList: the words of one reading as the word and example enumerations deliver them, one
// node per written form and part of speech. The set's merged enumeration builds it from the
// words of several dictionaries, a dictionary file builds it for its own reading, and the
// older-format reader collects a converter's words in it.
//
// A caller's word record is a DICWORDKEY whose two pointers are the caller's buffers: at least
// 33 bytes for the reading and 65 units for the written form.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/dictionary/dic_item_buf.h"
#include "engine/dictionary/dic_types.h"

namespace ovra::dic {

// Node flags handed out with a word.
constexpr uint32_t kWordHasComment = 0x10000;  // a comment for the node's part of speech
constexpr uint32_t kWordHasPair = 0x20000;     // a pair record (copied out)

struct DICWORDNODE {
  char16_t szHyoki[kMaxHyokiChars + 1] = {};
  int32_t nHinshi = 0;
  int32_t nKind = 0;   // 1, 2 or 4
  uint32_t nFlags = 0;
  DICPAIRREC pair{};   // valid with kWordHasPair
  std::unique_ptr<uint8_t[]> example;  // kItemAreaLimit bytes when present
  uint32_t nPart1 = 0;
  uint32_t nPart2 = 0;
};

class CDicWordList {
 public:
  CDicWordList() = default;
  CDicWordList(const CDicWordList&) = delete;
  CDicWordList& operator=(const CDicWordList&) = delete;

  void Clear();
  // The reading the nodes share (at most 32 bytes; the key form's end byte 0xFD ends it too).
  void SetReading(const uint8_t* yomi);
  const uint8_t* Reading() const { return yomi_; }
  uint32_t nCount() const { return static_cast<uint32_t>(nodes_.size()); }
  const DICWORDNODE* Node(uint32_t n) const { return n < nodes_.size() ? nodes_[n].get() : nullptr; }

  // Copies node n into the caller's word record and ORs its flag bits 16-31 into *flags; with
  // kWordHasPair also the pair record (when pair is not null). FALSE past the end.
  bool bGet(uint32_t n, DICWORDKEY* out, uint32_t* flags, DICPAIRREC* pair) const;
  // The same, and the node's example data into the caller's view (both parts when they fit).
  bool bGetWithExample(uint32_t n, DICWORDKEY* out, uint32_t* flags, DICPAIRREC* pair,
                       DICITEMVIEW* area) const;

  // Appends a word; an existing node of the same written form and part of speech absorbs it
  // instead (from the user dictionary its kind mask wins; it gains the new flags' bits 16 and
  // 17). A new node of kind mask 2 goes to the front when at_front is set. FALSE when memory
  // runs out.
  bool bAppend(const char16_t* hyoki, int32_t hinshi, int32_t kind, uint32_t flags,
               const DICPAIRREC* pair, const DICITEMVIEW* example, bool at_front, bool from_user);
  // Removes the node of that written form and part of speech; FALSE when there is none.
  bool bRemove(const char16_t* hyoki, int32_t hinshi);
  // Drops every node whose kind mask shares no bit with kinds (bits 0-2), and, with
  // need_comment, every node without kWordHasComment.
  void Filter(uint32_t kinds, bool need_comment);

 private:
  uint8_t yomi_[kMaxYomiBytes + 2] = {};
  std::vector<std::unique_ptr<DICWORDNODE>> nodes_;
};

}  // namespace ovra::dic
