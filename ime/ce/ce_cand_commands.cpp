// Commands for a host that draws its own candidate window or inspects the conversion: the
// candidates of the focus clause, the current clause, the clause records, the host preference
// words, and the reply to a committed-history request.
//
// Outputs go only into the caller's buffers and never past these maxima (a caller sizes its
// buffers by them):
//   822/824 texts: at most kCandDataMaxItems candidates and kCandDataMaxUnits units in all, cut
//           at a whole candidate (+262 still reports the whole count, +260 what was written);
//           +296 and +300 one byte per candidate written.
//   821     +288 at most 200 bytes of written form, +292 at most 200 reading bytes; no terminator.
//   823     +288 at most 100 records of 73 bytes.
#include <algorithm>
#include <cstring>

#include "ime/ce/ce_cand_data.h"
#include "ime/ce/ce_cand_item.h"
#include "ime/ce/ce_instance.h"
#include "ime/core/cand_records.h"
#include "ime/core/henkan_context.h"

namespace ovra::ce {

namespace {

constexpr int kClauseBytes = 200;

}  // namespace

// Candidates (822, 824) -------------------------------------------------------------------------

int CCeInstance::CmdSelectCand(CECMDPARAM* p) {
  CHenkanContext& c = *pContext;
  const int16_t v = inValue_;
  if (v != -1) {
    if (v < 0 || v > nCandCount) {
      p->nValue = -1;
      return 0;
    }
    nCandIndex = v;
    if (ceState == kStateCompose && nCandCount > 0 && c.nBunsetsu > 0) ApplyCandidate();
    CECMDPARAM scratch = {};
    CmdRedraw(&scratch);
    return 0;
  }
  p->nValue = nCandIndex;
  auto* texts = static_cast<char16_t*>(p->pBuf[1]);
  auto* lengths = static_cast<uint8_t*>(p->pBuf[2]);
  auto* kinds = static_cast<uint8_t*>(p->pBuf[3]);
  p->nSub1 = c.nFixedHyokiLen;
  p->nSub3 = nCandCount;
  p->nSub2 = 0;
  const bool write = lastCode_ == CECMD_GET_CANDIDATES || (texts && lengths && kinds);
  // A query without the buffers still answers the total characters, so that the caller can
  // size its buffers for the query that writes them; it writes nothing.
  const int count = std::min<int>(std::min<int>(nCandCount, c.nCand), kCandDataMaxItems);
  int units = 0;
  for (int i = 0; i < count; ++i) {
    const core::CANDITEM item = ItemAt(c, i);
    int n = std::min(item.writtenBytes / 2, kCandDataMaxItemUnits);
    if (size_t(item.textOffset) + size_t(n) * 2 > size_t(c.candPoolCapacity) + core::kTextBufSpare) n = 0;
    if (units + n > kCandDataMaxUnits) break;
    if (write) {
      if (texts) std::memcpy(texts + units, c.pCandPool + item.textOffset, size_t(n) * 2);
      if (lengths) lengths[i] = uint8_t(n);
      if (kinds) kinds[i] = item.uncovered;
    }
    units += n;
  }
  p->nSub2 = int16_t(units);
  return 0;
}

// The current clause (821) ------------------------------------------------------------------------

int CCeInstance::CmdGetCurClause(CECMDPARAM* p) {
  CHenkanContext& c = *pContext;
  p->nSub1 = p->nSub2 = p->nSub3 = p->nSub4 = 0;
  if (c.nBunsetsu <= 0) {
    p->nValue = -1;
    return 0;
  }
  const int hyoki = c.pHyokiEnd[1] - c.pHyokiEnd[0];
  const int yomi = c.pYomiEnd[1] - c.pYomiEnd[0];
  if (hyoki < 0 || hyoki > kClauseBytes || yomi < 0 || yomi > kClauseBytes) {
    p->nValue = -1;
    return 0;
  }
  if (p->pBuf[0]) std::memcpy(p->pBuf[0], c.pHyoki, size_t(hyoki));
  if (p->pBuf[1]) std::memcpy(p->pBuf[1], c.pYomi, size_t(yomi));
  p->nSub1 = int16_t(hyoki / 2);
  p->nSub2 = int16_t(yomi);
  if (nCandIndex != 0 && nCandIndex < c.nCand) {
    const core::CANDITEM item = ItemAt(c, nCandIndex);
    p->nSub3 = int16_t(item.writtenBytes / 2);
    p->nSub4 = item.uncovered;
  } else {
    p->nSub3 = int16_t(c.pBunsetsu[0].headHyokiLen / 2);
    p->nSub4 = c.pBunsetsu[0].tailYomiLen;
  }
  return 0;
}

// Clause records (823) ---------------------------------------------------------------------------

int CCeInstance::CmdGetBunsetsu(CECMDPARAM* p) {
  const CHenkanContext& c = *pContext;
  int count = c.nFocus + c.nBunsetsu;
  if (ceSubState == 1 || ceSubState == 8) count = 0;
  count = std::clamp(count, 0, core::kMaxBunsetsu);
  p->nValue = int16_t(count * int(sizeof(core::BUNSETSUREC)));
  if (p->pBuf[0] && count > 0) std::memcpy(p->pBuf[0], c.aBunsetsu, sizeof(core::BUNSETSUREC) * size_t(count));
  return 0;
}

// Host words (801-803, 818, 819, 1158) ----------------------------------------------------------------

int CCeInstance::CmdHostFlags(CECMDPARAM* p) {
  uint16_t* word = lastCode_ == CECMD_HOST_FLAGS_A ? &hostPrefA : lastCode_ == CECMD_HOST_FLAGS_B ? &hostPrefB : &hostPrefC;
  const uint16_t mask = lastCode_ == CECMD_HOST_FLAGS_A ? 12 : lastCode_ == CECMD_HOST_FLAGS_B ? 8 : 3;
  p->nValue = int16_t(*word);
  if (inValue_ != -1) *word = uint16_t(uint16_t(inValue_) & mask);
  return 0;
}

int CCeInstance::CmdHostIndex(CECMDPARAM* p) {
  uint16_t* word = lastCode_ == CECMD_DICSET_INDEX_818 ? &hostSetIndex : &hostIndex;
  const int16_t v = inValue_;
  if (v == -1) {
    p->nValue = int16_t(*word);
    return 0;
  }
  if (v < 0 || v >= CeDicSetCount()) {
    p->nValue = -1;
    return 0;
  }
  p->nValue = int16_t(*word);
  *word = uint16_t(v);
  return 0;
}

int CCeInstance::CmdLimitExtraByte(CECMDPARAM* p) {
  const int16_t v = inValue_;
  p->nValue = (flagByte1158 & 0x2) ? 1 : 0;
  if (v == -1) return 0;
  if (v < 0 || v > 1) {
    p->nValue = -1;
    return 0;
  }
  flagByte1158 = uint8_t(flagByte1158 & ~0x2);
  if (v == 1) flagByte1158 |= 0x2;
  CeRefreshInputLimit();
  return 0;
}

// The reply to a committed-history request (294) ----------------------------------------------------

int CCeInstance::CmdHistoryReply(CECMDPARAM* p) {
  const void* block1 = p->pBuf[0];
  const void* block2 = p->pBuf[1];
  const int kind = histRequestKind;
  switch (kind) {
    case 1:
      OnHistoryReply(block1, block2);
      break;
    case 2:
      AttachHistory(block1, block2, 1);
      if (!fHistReady) {
        histRequestKind = 0;
        break;
      }
      if (nBuildFromHistory()) {
        ceSubState = 2;
        ceState = kStateCompose;
        ClearCandidateState();
        fQuietDisplay = 1;
        NextCandidate(1);
        fQuietDisplay = 0;
        nCandIndex = 0;
        ApplyCandidate();
      } else {
        CeReleaseHistory();
        ceSubState = 0;
        CeBuildComposition();
      }
      break;
    case 3:
    case 4:
    case 5:
    case 6:
      AttachHistory(block1, block2, 1);
      ResumeDeferred(kind);
      break;
    case kHistPredict:
      AttachHistory(block1, block2, 0);
      histRequestKind = 0;
      // The prediction of the key that asked, now that the history is at hand.
      RefreshPrediction();
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace ovra::ce
