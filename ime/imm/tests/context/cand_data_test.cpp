// The candidate data of the engine at its maxima reaching the input context: the context asks
// the real engine instance (commands 822 and 824) for a list whose candidates fill the engine's
// candidate list and candidate text to the limits, and must get every candidate written, whole
// and in order. A buffer smaller than the engine's maxima is written past (the sanitizer build
// stops there) or cuts the list (every build sees the missing candidates).
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "ime/ce/ce_cand_data.h"
#include "ime/ce/ce_commands.h"
#include "ime/ce/ce_instance.h"
#include "ime/core/cand_records.h"
#include "ime/core/henkan_context.h"
#include "ime/imm/imc_layout.h"
#include "ime/imm/tests/context/imc_fixture.h"

namespace imc_test {

namespace {

using ovra::ce::CECMDPARAM;
using ovra::ce::kCandDataMaxItems;
using ovra::ce::kCandDataMaxUnits;

// The list the engine instance is given before it answers a candidate query.
std::vector<int> g_lengths;

char16_t UnitOf(int candidate, int unit) { return char16_t(0x4E00 + (candidate * 13 + unit) % 0x5000); }

std::u16string TextOf(int candidate) {
  std::u16string s;
  for (int j = 0; j < g_lengths[size_t(candidate)]; ++j) s.push_back(UnitOf(candidate, j));
  return s;
}

// Puts g_lengths as the instance's candidate list, then lets the real instance answer.
bool FillThenAnswer(int code, ovra::ce::CCeInstance* ce, CECMDPARAM*, int*) {
  if (code != ovra::ce::CECMD_SELECT_CAND && code != ovra::ce::CECMD_GET_CANDIDATES) return false;
  ovra::core::CHenkanContext& c = *ce->pContext;
  const int count = int(g_lengths.size());
  const int units = std::accumulate(g_lengths.begin(), g_lengths.end(), 0);
  if (!c.GrowClauseBuf(uint32_t(count)) || !c.GrowReadBuf(2 * uint32_t(units))) {
    ADD_FAILURE() << "the engine's lists do not take " << count << " candidates";
    return false;
  }
  int at = 0;
  for (int i = 0; i < count; ++i) {
    ovra::core::CANDITEM item = {};
    item.writtenBytes = uint8_t(2 * g_lengths[size_t(i)]);
    item.textOffset = uint16_t(2 * at);
    std::memcpy(c.pCandList + size_t(i) * ovra::core::kCandItemBytes, &item, sizeof item);
    const std::u16string text = TextOf(i);
    std::memcpy(c.pCandPool + 2 * size_t(at), text.data(), 2 * text.size());
    at += g_lengths[size_t(i)];
  }
  c.nCand = int16_t(count);
  ce->nCandCount = int16_t(count);
  ce->nCandIndex = int16_t(count > 3 ? 3 : 0);
  return false;
}

class CandidateDataTest : public ImcTest {};

TEST_F(CandidateDataTest, ALongListReachesTheContextWholeAndACutListWithoutEmptyCandidates) {
  struct Case {
    const char* what;
    std::vector<int> lengths;
    int written;  // candidates the engine writes
  };
  std::vector<int> exact(kCandDataMaxItems, 8);
  for (int i = 0; i < kCandDataMaxUnits - 8 * kCandDataMaxItems; ++i) exact[size_t(i)] = 9;
  std::vector<int> over = exact;
  over.back() = 9;
  const Case cases[] = {
      {"both maxima exactly", exact, kCandDataMaxItems},
      {"one unit past the text maximum: the last candidate is left out", over, kCandDataMaxItems - 1},
      {"texts past the maximum: cut at a whole candidate", std::vector<int>(kCandDataMaxItems, 10),
       kCandDataMaxUnits / 10},
      {"the longest candidates", std::vector<int>(150, ovra::core::kItemMaxChars),
       kCandDataMaxUnits / ovra::core::kItemMaxChars},
  };
  ImcHandle himc = Select();
  CLocalContext* local = Local(himc);
  ASSERT_NE(local, nullptr);
  CommandSpy spy(FillThenAnswer);
  for (const Case& k : cases) {
    g_lengths = k.lengths;
    int units = 0;
    for (int i = 0; i < k.written; ++i) units += k.lengths[size_t(i)];
    ASSERT_LE(units, kCandDataMaxUnits) << k.what;

    // 824, as the candidate window's list is built.
    std::vector<CCandidateItem> items;
    int total = -1;
    EXPECT_EQ(local->nGetCandidateList(items, &total, nullptr), 3) << k.what;
    EXPECT_EQ(total, units) << k.what;
    ASSERT_EQ(int(items.size()), k.written) << k.what;
    for (int i = 0; i < k.written; ++i) {
      ASSERT_EQ(items[size_t(i)].writtenForm.GetWide(), TextOf(i)) << k.what << ", candidate " << i;
    }

    // 822, the clause list: the same data through the other command.
    EXPECT_EQ(local->nGetClauseList(items), 3) << k.what;
    ASSERT_EQ(int(items.size()), k.written) << k.what;
    EXPECT_EQ(items.front().writtenForm.GetWide(), TextOf(0)) << k.what;
    EXPECT_EQ(items.back().writtenForm.GetWide(), TextOf(k.written - 1)) << k.what;
  }

  // Through the engine's request to open the list: the application's candidate list holds
  // every candidate.
  g_lengths = exact;
  auto r = std::make_unique<CECMDPARAM>();
  r->fFilled = 1;
  r->wChange = 0x1000;
  r->wStateMode = 0x0201;
  r->wRequestSummary = 0xFF80;
  {
    CWinUICtrlr c(port_, himc, false, false);
    local->ApplyEngineResult(*r, c);
  }
  ovra::CandListView view(Cand(himc), Size(port_.Raw(himc)->hCandInfo));
  EXPECT_EQ(view.Count(), uint32_t(kCandDataMaxItems));
  EXPECT_EQ(local->LastIndex(), kCandDataMaxItems - 1);

  // Back to an empty list, so that releasing the context converts nothing.
  g_lengths.clear();
  CECMDPARAM q = {};
  q.nValue = -1;
  local->bCommand(ovra::ce::CECMD_SELECT_CAND, &q, nullptr, false);
}

}  // namespace

}  // namespace imc_test
