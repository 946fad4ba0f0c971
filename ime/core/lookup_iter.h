// The look-up iterator of the lane filling: it walks the positions whose following word the
// lanes need (the position after a lane's segment), does the dictionary look-up there through
// the engine, and says after the lanes were compared whether the filling must go round again.
#pragma once

#include <cstdint>

namespace ovra::core {

class CBunsetsuCheckState;
class CHenkanContext;
class CHenkanEngine;

class CLookupIter {
 public:
  // Answers of nNext besides a position.
  static constexpr int kSamePosition = -2;  // asked again before anything changed
  static constexpr int kEnd = -1;           // nothing left to look up at all
  // Answers of nState.
  static constexpr int kDone = 0;
  static constexpr int kContinueFirst = 1;   // fill again from the group's first lane
  static constexpr int kContinueChosen = 2;  // fill again from the chosen lane

  CLookupIter(CBunsetsuCheckState* checkState, CHenkanContext* context, CHenkanEngine* engine);
  ~CLookupIter() = default;
  CLookupIter(const CLookupIter&) = delete;
  CLookupIter& operator=(const CLookupIter&) = delete;

  // The position after the segment of the lane the stage counter names.
  int nNext();
  // Looks the word after that lane's segment up; 0 gives the filling up.
  int nAdvance();
  // Whether the first lane's look-up may stay for the lane tests of the first stage: the first
  // lane was looked up at the group start the filling is for (a restart from a later lane
  // leaves it out).
  bool bKeepFirst() const;
  // After the comparison: kDone, or which lane the filling goes on from.
  int nState();
  // The look-up of the last position was thrown away (the engine restarted it).
  void Forget() { lastLane_ = -1; }
  int nLookups() const { return lookups_; }

 private:
  int nLane() const;

  CBunsetsuCheckState* checkState_;
  CHenkanContext* context_;
  CHenkanEngine* engine_;
  int lastLane_ = -1;
  int lastPos_ = -1;
  int firstPos_ = -1;      // the group-0 start at which lane 0 was looked up
  bool restarted_ = false;
  int lookups_ = 0;
};

}  // namespace ovra::core
