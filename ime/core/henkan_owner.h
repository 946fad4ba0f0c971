// What the conversion core asks of the engine instance that owns it. The core sits below the
// instance (the instance links the core, never the reverse), so it reaches its owner only
// through this interface; the instance implements it, tests and the console converter use
// CHenkanOwnerBase.
#pragma once

#include <cstdint>

namespace ovra::core {

class CHenkanContext;

// A request to turn typed keys into reading bytes through the instance's romaji table: the keys
// with their two attribute bytes each; out the reading (at most 120 bytes) with its two
// attribute arrays, for each reading byte the index of its first key (-1 when it shares the
// keys of the bytes before it), and how many keys were used (the conversion stops where the
// table cannot go on). prevChar is the reading byte before the keys (0 none).
struct TYPEDKEYS {
  const uint8_t* keys = nullptr;
  const uint8_t* keyAttr1 = nullptr;
  const uint8_t* keyAttr2 = nullptr;
  int count = 0;
  uint8_t prevChar = 0;
  // Without it, keys at the end that do not yet make a unit are left over as they are while
  // typing (a last n stays n: it may still begin な or にゃ).
  bool finish = true;
  uint8_t outYomi[121] = {};
  uint8_t outAttr1[121] = {};
  uint8_t outAttr2[121] = {};
  int16_t outMap[121] = {};
  int outYomiLen = 0;
  int outKeysUsed = 0;
};

class IHenkanOwner {
 public:
  virtual ~IHenkanOwner() = default;
  // Keeps the first error until the instance reports it.
  virtual void SetPendingError(int code) = 0;
  // Shows engine message 0, 10 or 11 once per instance when messages are switched on.
  virtual void ShowEngineMessage(int number) = 0;
  // Takes accumulated clause n as the left-context snapshot (histClause with its kind and sub
  // bytes; state 1, or 2 for a clause taken from the history).
  virtual void LoadClauseAsCurrent(CHenkanContext& ctx, int n) = 0;
  // The instance's address-reading option word (bit 1 "http:", bit 2 "mailto:").
  virtual uint32_t UrlOptionWord() const = 0;
  // Where clause comments are shown ("コメント位置"): 0 at the clause, 1 in the comment window.
  virtual int CommentPosition() const { return 0; }

  // Typed input as the instance reads it (its romaji table and input options). An owner without
  // them converts nothing: both lengths 0 and a negative result.
  // countWord: typed count in bits 0-13, bit 15 = nothing more follows (finish the romaji).
  // map: one entry per reading byte plus one, the typed index where the byte's unit starts,
  // -1 for none; the last entry is the number of typed keys consumed.
  virtual int nTypedToYomi(const uint8_t* typed, const uint8_t* attrs, const uint8_t* keyAttrs,
                           uint16_t countWord, uint8_t* yomi, uint8_t* yomiAttr,
                           uint8_t* yomiKeyAttr, int16_t* yomiLen, int16_t* consumed,
                           int16_t* map) {
    if (yomiLen) *yomiLen = 0;
    if (consumed) *consumed = 0;
    if (map) map[0] = 0;
    return -1;
  }
  // The automatic replacement of a mark after the byte before it (。 after a digit gives ".").
  virtual uint8_t nAutoReplaceMark(uint8_t prev, uint8_t b) const { return b; }
  // Swaps reading characters between the kana and the letter of their key (kind 0 to kana,
  // 1 to letters, 2 each to its other form); the number of characters replaced.
  virtual int nReplaceYomiChars(int kind, int len, int cursor, const uint8_t* yomi,
                                const uint8_t* attr, const uint8_t* keyAttr, int* lenOut,
                                int* cursorOut, uint8_t* yomiOut, uint8_t* attrOut,
                                uint8_t* keyAttrOut) {
    return 0;
  }
  // Whether the owner offers the replacement above (the conversion asks it only then).
  virtual bool bReplacesYomiChars() const { return false; }
  // After a failed learning pass: forgets what was decided for the clauses (the context's
  // per-clause marks back to their defaults).
  virtual void ResetClauseMarks(CHenkanContext& ctx);
  // Typed keys to reading bytes by the instance's romaji table, every key finished, with the
  // automatic mark replacement; false when the instance has none (the corrections that re-read
  // typed keys are then left out). The default goes through nTypedToYomi above.
  virtual bool bTypedToYomi(TYPEDKEYS& req);
};

// Loads accumulated clause n of the context as its left-context snapshot (the common body of
// the owners' LoadClauseAsCurrent).
void LoadAccClauseSnapshot(CHenkanContext& ctx, int n);

// A plain owner: stores the pending error and the shown message, loads clause snapshots from
// the context's accumulated text.
class CHenkanOwnerBase : public IHenkanOwner {
 public:
  void SetPendingError(int code) override;
  void ShowEngineMessage(int number) override;
  void LoadClauseAsCurrent(CHenkanContext& ctx, int n) override;
  uint32_t UrlOptionWord() const override { return urlOption; }
  int CommentPosition() const override { return commentPos; }

  // Returns the pending error and clears it (-1 when none).
  int TakePendingError();

  int pendingError = -1;
  int shownMessage = -1;
  bool messageShown = false;
  bool messagesOn = true;
  uint32_t urlOption = 0x03;
  int commentPos = 0;
};

}  // namespace ovra::core
