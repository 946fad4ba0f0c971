// A FakeDic that also takes the learning and typo commands the commit side sends, keeping what
// each carried (the records die with the pass, so their contents are copied on arrival), and
// answers the set's settings the way a set with a user dictionary does.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/dictionary/dic_example_items.h"
#include "ime/core/tests/fake_dic.h"

namespace ovra::core::testing {

// Answers four setting queries from plain fields and records learning and typo commands, passing
// other codes on to FakeDic. Both overrides append the code to calls before testing failCode, so a
// command made to fail still shows in calls but leaves no entry in learnt. A test can therefore
// check the order sent through LearnCodes and the contents accepted through learnt.
class LearnDic : public FakeDic {
 public:
  // One accepted command. Parts that its code does not carry keep their zero or empty defaults, so
  // read ext, snaps, rels and typo only for the codes that fill them.
  struct Learnt {
    int code = 0;
    std::string yomi;
    std::u16string hyoki;
    uint32_t candId = 0;
    int sub = 0;
    int32_t value = 0;
    uint8_t attr[15] = {};
    bool withExt = false;
    dic::DICPAIRREC ext = {};
    dic::DICPAIRSNAPSHOT snaps[3] = {};
    dic::DICPAIRRELATION rels[2] = {};
    uint8_t typo[20] = {};
  };
  std::vector<Learnt> learnt;
  // Read afresh at each query, so a test may change them between passes.
  int settingA = 2, settingB = 1, learnOpt1 = 1, slotFlag = 1;
  // Answer of the typo ring query (code 265) for a record.
  std::function<bool(const uint8_t* rec20)> typoRefused;

  // Counts entries in learnt, so a command failed through failCode is not included.
  int CountLearnt(int code) const {
    int n = 0;
    for (const Learnt& l : learnt) n += l.code == code;
    return n;
  }
  // The learning-pass codes received, in order.
  std::vector<int> LearnCodes() const {
    // Filters calls rather than learnt, so failed commands are included while setting queries are
    // left out.
    std::vector<int> out;
    for (int c : calls) {
      if ((c >= dic::DICIME_LEARNBEGIN && c <= dic::DICIME_LEARNBYCLASS) ||
          (c >= dic::DICIME_TYPOQUERY1 && c <= dic::DICIME_TYPOQUERY3))
        out.push_back(c);
    }
    return out;
  }

  DICBOOL bDicCommand(int32_t code, DICPARAM* p) override {
    using namespace dic;
    switch (code) {
      case DICCMD_GETSLOTVALUE8:
      case DICCMD_GETSLOTVALUE9:
      case DICCMD_GETLEARNOPT:
      case DICCMD_GETSLOTFLAG: {
        calls.push_back(code);
        if (code == failCode) {
          p->nResult = failError;
          return 0;
        }
        p->nValue = code == DICCMD_GETSLOTVALUE8   ? settingA
                    : code == DICCMD_GETSLOTVALUE9 ? settingB
                    : code == DICCMD_GETLEARNOPT   ? learnOpt1
                                                   : slotFlag;
        return 1;
      }
      default:
        return FakeDic::bDicCommand(code, p);
    }
  }

  DICBOOL bDicImeCommand(int32_t code, DICPARAM* p) override {
    using namespace dic;
    const bool learning = code >= DICIME_LEARNBEGIN && code <= DICIME_LEARNBYCLASS;
    const bool typo = code >= DICIME_TYPOQUERY1 && code <= DICIME_TYPOQUERY3;
    if (!learning && !typo && code != DICIME_GETSTATEBLOCK && code != DICIME_GETCANDINFOW)
      return FakeDic::bDicImeCommand(code, p);
    calls.push_back(code);
    if (code == failCode) {
      p->nResult = failError;
      return 0;
    }
    Learnt l;
    l.code = code;
    const auto* rec = static_cast<const DICCANDREC*>(p->pRec);
    if (rec && rec->pYomi) l.yomi = reinterpret_cast<const char*>(rec->pYomi);
    // Copying stops at the terminator or after 80 units: a text of 100 units keeps its first 80.
    if (rec && rec->pHyoki && code != DICIME_GETCANDINFOW) {
      for (const char16_t* h = rec->pHyoki; *h && l.hyoki.size() < 80; ++h) l.hyoki.push_back(*h);
    }
    if (rec) {
      l.candId = rec->nCandId;
      l.value = rec->nValue;
      if (rec->pCond) std::memcpy(l.attr, rec->pCond, 15);
    }
    l.sub = p->nOldValue;
    switch (code) {
      case DICIME_LEARNBYOPT:
        // withExt tells a command without a pair record from one whose record is all zeros.
        if (p->pBuf2) {
          l.withExt = true;
          std::memcpy(&l.ext, p->pBuf2, sizeof(l.ext));
        }
        break;
      case DICIME_LEARNPAIR:
        // The sizes are those of the whole arrays, so pBuf2 must hold three snapshots and pBuf3
        // two relations.
        std::memcpy(l.snaps, p->pBuf2, sizeof(l.snaps));
        std::memcpy(l.rels, p->pBuf3, sizeof(l.rels));
        break;
      case DICIME_TYPOQUERY1:
      case DICIME_TYPOQUERY2:
      case DICIME_TYPOQUERY3:
        std::memcpy(l.typo, p->pBuf2, sizeof(l.typo));
        break;
      case DICIME_GETCANDINFOW:
        // The status is an answer written into the caller's own record, hence the cast.
        if (rec) const_cast<DICCANDREC*>(rec)->nStatus = 0;
        break;
      case DICIME_GETSTATEBLOCK:
        // Leaves before the push below, so this query appears in calls but never in learnt.
        return 0;  // no automaton
      default:
        break;
    }
    learnt.push_back(l);
    // The entry is already stored, so a refused query is kept too. With no typoRefused set the
    // answer is 0.
    if (code == DICIME_TYPOQUERY1) return typoRefused && typoRefused(l.typo) ? 1 : 0;
    return 1;
  }
};

}  // namespace ovra::core::testing
