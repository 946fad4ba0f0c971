// The rule table and its check programs: characters that share their segments and differ in
// how they are joined (＋ and Ｔ, は and ば, ￥ and 半) are told apart by a small program that
// tests the geometry of the input segments the match assigned to given template strokes.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/handwriting/core/matcher.h"

namespace hw {

struct RuleInstruction {
  int16_t op;  // -1 ends the program (it passes)
  uint8_t a0, a1, a2;
};

struct RULECHECK {
  uint16_t code;  // Shift-JIS
  RuleInstruction ins[3];
};

struct LOOKALIKERULE {
  uint8_t count;  // checks in use, 1-8; check 0 is the key, the others sorted by code
  RULECHECK checks[8];
};

// Our rule table, written against our templates' stroke numbers.
const std::vector<LOOKALIKERULE>& HwRuleTable();

class RuleChecker {
 public:
  RuleChecker(const MatchInput& in, const StrokeList& copy, HWCANDLIST* list)
      : in_(in), copy_(copy), list_(list) {}
  void TegakiApplyRules(const std::vector<LOOKALIKERULE>& table);
  bool TegakiRunCheck(const RULECHECK& check, int cand);

  // Sorted input segments assigned to template stroke k of candidate cand.
  std::vector<int> TegakiMatchedInput(int cand, int k) const;
  bool TegakiRingMark(int cand, int k) const;

 private:
  int Find(uint16_t code) const;
  bool Meet(const std::vector<int>& a, const std::vector<int>& b, bool touch) const;
  bool Continuous(std::vector<int> a, const std::vector<int>& b) const;
  // Whether one input passes through the other at a joint of its own: a segment of it ends on
  // the other (or their ends meet) and the next one goes on to the other side.
  bool PassAtJoint(const std::vector<int>& a, const std::vector<int>& b) const;
  // A T-junction: segment `end` of one input (its start when at_start) lies on the input
  // `other`, on one of its segments or at one of its joints that the other passes through.
  bool EndsOn(int end, bool at_start, const std::vector<int>& other) const;
  // At least two segments, each ending where the next starts.
  bool Joined(const std::vector<int>& v) const;
  // Where b first meets a, as a class bit: 1 near a's start, 2 before its middle, 8 after it,
  // 4 at its very end; 0 when they do not meet.
  // Whether stroke k of candidate cand curls in the sense given (1 counter-clockwise, -1
  // clockwise): mode 0 starts a curl, 1 ends one, 3 curls along nearly all of it.
  bool CurlTest(int cand, int k, int sense, int mode) const;
  int MeetingPlace(const std::vector<int>& a, const std::vector<int>& b) const;
  int TemplateStrokes(int cand) const;
  bool StrokeFullyMatched(int cand, int k) const;
  int MatchedCount(int cand, int k) const;

  const MatchInput& in_;
  const StrokeList& copy_;
  HWCANDLIST* list_;
};

int TegakiEndpointRelation(const int16_t* a, const int16_t* b);
int TegakiLineRelation(const int16_t* a, const int16_t* b);
// Whether (px, py) lies above the line through segment s (greater y) and above its lower end.
bool TegakiAboveLine(int px, int py, const int16_t* s);
// Whether a chain from (x1, y1) to (x2, y2) passes through the line of segment s.
bool TegakiCrossAtJoint(int x1, int y1, int x2, int y2, const int16_t* s);

// Curl marks of every segment: 2, 1 … 1, 3 along a run turning counter-clockwise through
// three or more segments of one stroke, -2, -1 … -1, -3 clockwise, 0 elsewhere.
void TegakiCurlMarks(const STROKESEGS& s, int8_t* marks);

void TegakiApplyRules(const MatchInput& in, const StrokeList& copy, HWCANDLIST* list);

}  // namespace hw
