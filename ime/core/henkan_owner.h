// What the conversion core asks of the engine instance that owns it. The core sits below the
// instance (the instance links the core, never the reverse), so it reaches its owner only
// through this interface; the instance implements it, tests and the console converter use
// CHenkanOwnerBase.
#pragma once

#include <cstdint>

namespace ovra::core {

class CHenkanContext;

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
};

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
