// The candidate list of the controller: building it from a candidate set into the candidate
// block (growing the block for long lists), and the selection and page slots.
//
// List layout (offsets from the list at block offset 144; N candidates, capacity M):
//   0 dwSize  4 dwStyle  8 dwCount  12 dwSelection  16 dwPageStart  20 dwPageSize
//   24 ten arrays of N words (array k at 24 + 4kN)   24 + 40N trailer of 14 words
//   84 + 40 max(N, M) text area (budget B bytes); dwSize = 84 + 40M + B
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "ime/imm/candidate_set.h"
#include "ime/imm/imc_layout.h"
#include "ime/imm/module_state.h"
#include "ime/imm/win_ui_ctrlr.h"

namespace ovra::imm {

namespace {

// Lays the candidate list out in the locked candidate block, where strings, arrays and trailer are
// found by offsets from the start of the list. OpenCandList and RefreshCandList both go through
// BuildCandList, which enlarges the block with GrowCandBlock when there are more candidates than
// it has room for, and falls back to ResetCandList when the text budget runs out. The selection
// and page methods then change slots of that list in place and raise a change flag. The trailer
// sits behind arrays sized by dwCount, so its position moves with the count. Capacity and text
// budget are kept in priv_ and have to agree with the block.
char g_label[16] = {};
std::mutex g_labelLock;

void SetLabel(const std::string& title) {
  // The limit of 15 given to SjisPrefix keeps the last of the 16 bytes zero, so the label stays
  // terminated however long the title is.
  std::lock_guard<std::mutex> guard(g_labelLock);
  std::memset(g_label, 0, sizeof g_label);
  std::memcpy(g_label, title.data(), SjisPrefix(title, sizeof g_label - 1));
}

// The byte record of a list without alternative readings: its length and six zeros.
constexpr uint32_t kEmptyRecord[7] = {28, 0, 0, 0, 0, 0, 0};

// Text-area writer that takes every string from the budget.
class TextArea {
 public:
  TextArea(uint8_t* list, uint32_t start, int64_t budget)
      : list_(list), at_(start), budget_(budget) {}
  bool ok() const { return budget_ >= 0; }
  // Writes bytes (padded to an even length when asked); returns their offset in the list.
  uint32_t Bytes(const void* data, uint32_t n, bool pad) {
    // An odd length is rounded up when padding is asked for: 5 bytes take 6, 28 stay 28. This
    // keeps the next UTF-16 string on an even offset.
    const uint32_t total = pad ? (n + 1) & ~1u : n;
    const uint32_t at = at_;
    // The budget is charged before the check and never given back, so one overrun makes all later
    // writes fail too. With 10 bytes left, a 6-byte string leaves 4, a second one leaves -2 and is
    // not written, and even a 2-byte string is then refused. Callers can therefore write many
    // strings and test ok() once at the end.
    budget_ -= total;
    if (budget_ < 0) return 0;
    std::memcpy(list_ + at_, data, n);
    if (total > n) list_[at_ + n] = 0;
    at_ += total;
    return at;
  }
  uint32_t Narrow(const std::string& s) {
    std::vector<uint8_t> z(s.begin(), s.end());
    z.push_back(0);
    return Bytes(z.data(), uint32_t(z.size()), true);
  }
  uint32_t Wide(const std::u16string& s) {
    std::u16string z = s;
    z.push_back(0);
    return Bytes(z.data(), uint32_t(2 * z.size()), false);
  }

 private:
  uint8_t* list_;
  uint32_t at_;
  int64_t budget_;
};

}  // namespace

const char* CandidateLabel() { return g_label; }

// Leaves a valid empty list that keeps the capacity and budget on record. A block too small for
// those sizes is left untouched.
void CWinUICtrlr::ResetCandList() {
  const uint32_t m = uint32_t(std::max<int32_t>(priv_->candCapacity, 0));
  const uint32_t b = uint32_t(std::max<int32_t>(priv_->candBudget, 0));
  const uint32_t size = ListSizeFor(m, b);
  if (kCandListAt + size > candSize_) return;
  uint8_t* list = cand_ + kCandListAt;
  std::memset(list, 0, size);
  Put<uint32_t>(list, 0, size);
  // With no entries the trailer follows the header directly.
  Put<uint32_t>(list, 24 + 4 * kCandTextArea, kCandListHead + 40 * m);
  // The value -1 is neither 0 nor 1, the two view flags that the refresh, hide and show methods
  // accept.
  Put<int32_t>(list, 24 + 4 * kCandViewFlag, -1);
  Put<int32_t>(list, 24 + 4 * kCandShowFlag, 1);
}

// Enlarges the block for count candidates and budget text bytes. When it returns false, the
// recorded capacity and budget are unchanged, and cand_ is either the block locked again or null.
bool CWinUICtrlr::GrowCandBlock(uint32_t count, uint32_t budget) {
  // Saves the 144 bytes before the list and the first 28 of the list, because everything behind
  // them is zeroed after the resize.
  uint8_t saved[kCandListAt + 28];
  std::memcpy(saved, cand_, sizeof saved);
  const uint32_t size = budget + 40 * count + kCandListAt + kCandListHead;
  // Resizing may move the block, so it is unlocked and the old pointer dropped first. Pointers
  // into the list taken before this call must not be used after it.
  port_.UnlockIMCC(hCand_);
  cand_ = nullptr;
  ImccHandle h = port_.ReSizeIMCC(hCand_, size);
  if (h != nullptr) {
    hCand_ = h;
    imc_->hCandInfo = h;
  }
  // hCand_ is the new handle if the resize worked and the old one if not, so a failed resize still
  // ends with the old block locked.
  cand_ = static_cast<uint8_t*>(port_.LockIMCC(hCand_));
  if (cand_ == nullptr) {
    // The block is gone for this call; the candidate slots see no list.
    candSize_ = 0;
    return false;
  }
  candSize_ = port_.GetIMCCSize(hCand_);
  if (h == nullptr || candSize_ < size) return false;
  // The capacity changes only once the larger block is there.
  priv_->candCapacity = int32_t(count);
  priv_->candBudget = int32_t(budget);
  std::memset(cand_ + sizeof saved, 0, candSize_ - sizeof saved);
  std::memcpy(cand_, saved, sizeof saved);
  Put<uint32_t>(cand_, 0, size);
  Put<uint32_t>(cand_, kCandListAt, budget + 40 * count + kCandListHead);
  return true;
}

// Returns false for an empty set or when the block cannot hold the list. Failures before the
// clearing step leave the list's count in place, while a text overrun ends in an empty list. The
// caller raises the change flags.
bool CWinUICtrlr::BuildCandList(CCandidateSet& src, int selection, bool afresh, bool all) {
  if (cand_ == nullptr) return false;
  uint32_t n = uint32_t(src.items.size());
  if (n == 0) return false;
  if (ProcessHostTraits().consoleIme && settings_->opt.consoleCandControl != 0 && n > 100) {
    // The console host draws long lists slowly: the longest text decides how many to show.
    size_t longest = 0;
    for (CCandidateItem& item : src.items) {
      longest = std::max(longest, item.writtenForm.GetNarrow().size());
    }
    // With 250 candidates, a longest text of 20 bytes shows 200 of them. One of 14 bytes allows
    // 300, which the minimum below brings back to 250. Under 9 bytes all are shown.
    if (longest > 30) {
      n = 100;
    } else if (longest >= 19) {
      n = 200;
    } else if (longest >= 13) {
      n = 300;
    } else if (longest >= 9) {
      n = 400;
    }
    n = std::min<uint32_t>(n, uint32_t(src.items.size()));
  }

  // What the list being replaced keeps: its trailer (moved by a change of count).
  int32_t old[kCandTrailerWords] = {};
  {
    // The trailer has to be read here, since both GrowCandBlock and the clearing below wipe it.
    CandListView view(cand_, candSize_);
    for (uint32_t j = 0; j < kCandTrailerWords; ++j) {
      if (int32_t* w = view.Trailer(j)) old[j] = *w;
    }
  }
  uint32_t m = uint32_t(std::max<int32_t>(priv_->candCapacity, 0));
  if (n > m) {
    if (!GrowCandBlock(n, CandBudgetFor(n))) return false;
    m = n;
  }
  const uint32_t budget = uint32_t(std::max<int32_t>(priv_->candBudget, 0));
  const uint32_t listSize = ListSizeFor(m, budget);
  // The sum is made in 64 bits so that it cannot wrap and pass the test.
  if (uint64_t(kCandListAt) + listSize > candSize_) return false;

  uint8_t* list = cand_ + kCandListAt;
  auto* head = reinterpret_cast<IMCCANDLIST*>(list);
  // The 24 header bytes are spared: a refresh relies on the old dwStyle and dwPageSize still being
  // there.
  std::memset(list + 24, 0, listSize - 24);
  head->dwSize = listSize;
  head->dwCount = n;
  // The trailer follows the n entries in use, but the text starts behind the full capacity. With n
  // = 50 and m = 100 the trailer is at 2024 and the text at 4084.
  const uint32_t trailer = 24 + 40 * n;
  auto T = [&](uint32_t j, int32_t v) { Put<int32_t>(list, trailer + 4 * j, v); };
  auto A = [&](uint32_t k, uint32_t i, int32_t v) { Put<int32_t>(list, 24 + 4 * (k * n + i), v); };
  if (afresh) {
    head->dwStyle = 1;  // IME_CAND_READ
    head->dwPageSize = all ? 35 : 9;
    T(kCandViewFlag, all ? 1 : 0);
    T(kCandColumns, all ? 7 : 1);
    T(kCandShowFlag, 1);
    T(kCandCarried, old[kCandCarried]);
  } else {
    T(kCandViewFlag, old[kCandViewFlag]);
    T(kCandColumns, old[kCandColumns]);
    T(kCandShowFlag, old[kCandShowFlag]);
    T(kCandCarried, old[kCandCarried]);
  }

  const uint32_t textStart = kCandListHead + 40 * std::max(n, m);
  T(kCandTextArea, int32_t(textStart));
  TextArea text(list, textStart, int64_t(budget));
  T(kCandReading, int32_t(text.Narrow(src.clauseReading.GetNarrow())));
  T(kCandSwitchRow, src.zeroPosition);
  T(kCandReadingLine, src.flag2);
  T(kCandKind, src.style1);
  T(kCandSortState, src.style2);
  T(kCandSwitchText, int32_t(text.Wide(src.title.GetWide())));
  // Anything shorter than 28 bytes is replaced by the empty record, so the offset stored here
  // leads to at least seven words.
  if (src.stringList.size() >= sizeof kEmptyRecord) {
    T(kCandAltReadings,
      int32_t(text.Bytes(src.stringList.data(), uint32_t(src.stringList.size()), true)));
  } else {
    T(kCandAltReadings, int32_t(text.Bytes(kEmptyRecord, sizeof kEmptyRecord, true)));
  }
  // The findings stay in the engine; the UI reads them through this address of the process.
  const uint64_t findings = reinterpret_cast<uintptr_t>(src.findings);
  // Only the address is stored, in two 32-bit halves where the trailer has a slot for the upper
  // one, so the findings must outlive the list.
  T(kCandExamples, int32_t(uint32_t(findings)));
  if (kCandTrailerWords > kCandExamplesHigh) {
    T(kCandExamplesHigh, int32_t(uint32_t(findings >> 32)));
  }
  T(kCandExampleRequest, src.style3);
  for (uint32_t i = 0; i < n && text.ok(); ++i) {
    CCandidateItem& item = src.items[i];
    const uint32_t wideAt = text.Wide(item.writtenForm.GetWide());
    A(1, i, int32_t(wideAt));
    // When wide_ is set, array 0 shares the offset of the UTF-16 text and no second copy uses up
    // budget.
    A(0, i, int32_t(wide_ ? wideAt : text.Narrow(item.writtenForm.GetNarrow())));
    A(2, i, item.value1);
    A(3, i, item.value2);
    A(4, i, item.mark1);
    A(5, i, item.mark2);
    A(6, i, int32_t(text.Wide(item.secondText.GetWide())));
    A(7, i, item.mark3);
    A(8, i, item.value3);
    A(9, i, item.value4);
  }
  // dwCount is already set at this point, so a list with missing strings must be emptied before
  // returning.
  if (!text.ok()) {
    ResetCandList();
    return false;
  }
  const uint32_t sel = uint32_t(std::clamp<int>(selection, 0, int(n) - 1));
  head->dwSelection = sel;
  // The page start is the selection rounded down to a whole page: selection 20 with pages of 9
  // gives 18.
  head->dwPageStart = head->dwPageSize ? head->dwPageSize * (sel / head->dwPageSize) : 0;
  SetLabel(src.title.GetNarrow());
  return true;
}

bool CWinUICtrlr::OpenCandList(bool all, bool clearFlag, CCandidateSet& source, int selection) {
  // The flag is cleared even if the build then fails.
  if (clearFlag) priv_->candFlag = 0;
  if (!BuildCandList(source, selection, true, all)) return false;
  Raise(chg::kCandOpen | chg::kCandChange);
  return true;
}

// Only the count is zeroed; the block and its capacity stay for the next list. Closing an empty
// list raises nothing.
void CWinUICtrlr::CloseCandList() {
  CandListView view(cand_, candSize_);
  IMCCANDLIST* list = view.List();
  if (list && list->dwCount != 0) {
    list->dwCount = 0;
    Raise(chg::kCandClose);
  }
}

void CWinUICtrlr::HideCandSelection() {
  CandListView view(cand_, candSize_);
  int32_t* viewFlag = view.Trailer(kCandViewFlag);
  if (view.Count() == 0 || !viewFlag || *viewFlag != 0) return;
  if (int32_t* shown = view.Trailer(kCandShowFlag)) *shown = 0;
  Raise(chg::kCandChange);
}

// Unlike SelectCand, this raises a change even for the index already selected, because it also
// turns the show flag back on.
void CWinUICtrlr::ShowCandSelection(int index) {
  CandListView view(cand_, candSize_);
  int32_t* viewFlag = view.Trailer(kCandViewFlag);
  IMCCANDLIST* list = view.List();
  if (!list || list->dwCount == 0 || !viewFlag || *viewFlag != 0) return;
  if (index < 0 || uint32_t(index) >= list->dwCount) return;
  list->dwSelection = uint32_t(index);
  list->dwPageStart = list->dwPageSize ? list->dwPageSize * (uint32_t(index) / list->dwPageSize) : 0;
  if (int32_t* shown = view.Trailer(kCandShowFlag)) *shown = 1;
  Raise(chg::kCandChange);
}

bool CWinUICtrlr::RefreshCandList(CCandidateSet& source, int selection) {
  CandListView view(cand_, candSize_);
  int32_t* viewFlag = view.Trailer(kCandViewFlag);
  if (view.Count() == 0 || !viewFlag || (*viewFlag != 0 && *viewFlag != 1)) return false;
  // The view flag is read before the call is entered, which matters because the build may move the
  // block under the view. With afresh false the last argument has no effect, and the page size and
  // view stay as they were.
  if (!BuildCandList(source, selection, false, *viewFlag == 1)) return false;
  Raise(chg::kCandChange);
  return true;
}

void CWinUICtrlr::SelectCand(int index) {
  CandListView view(cand_, candSize_);
  IMCCANDLIST* list = view.List();
  if (!list || list->dwCount == 0 || index < 0) return;
  // The count is known to be nonzero here, so dwCount - 1 cannot wrap.
  if (uint32_t(index) == list->dwSelection || uint32_t(index) > list->dwCount - 1) return;
  list->dwPageStart = list->dwPageSize ? list->dwPageSize * (uint32_t(index) / list->dwPageSize) : 0;
  list->dwSelection = uint32_t(index);
  Raise(chg::kCandChange);
}

bool CWinUICtrlr::bSetCandPageSize(int size) {
  CandListView view(cand_, candSize_);
  IMCCANDLIST* list = view.List();
  if (!list || size <= 0 || uint32_t(size) > list->dwCount) return false;
  if (list->dwCount == 0 || list->dwSelection > list->dwCount - 1) return false;
  list->dwPageSize = uint32_t(size);
  // The page start is derived again so that the selection stays on the page: selection 20 moves
  // from start 18 to 14 when the size goes from 9 to 7.
  list->dwPageStart = uint32_t(size) * (list->dwSelection / uint32_t(size));
  Raise(chg::kCandChange);
  return true;
}

// The start may be any valid index, not just a multiple of the page size, and the selection is
// left alone. The next change of selection or page size aligns it again.
bool CWinUICtrlr::bSetCandPageStart(int start) {
  CandListView view(cand_, candSize_);
  IMCCANDLIST* list = view.List();
  if (!list || list->dwCount == 0 || start < 0 || uint32_t(start) > list->dwCount - 1) return false;
  list->dwPageStart = uint32_t(start);
  Raise(chg::kCandChange);
  return true;
}

// Either pointer may be null. A missing list or trailer reports 0.
void CWinUICtrlr::GetCandPageGeometry(int* pageSize, int* columns) {
  CandListView view(cand_, candSize_);
  IMCCANDLIST* list = view.List();
  int32_t* cols = view.Trailer(kCandColumns);
  if (pageSize) *pageSize = list ? int(list->dwPageSize) : 0;
  if (columns) *columns = cols ? *cols : 0;
}

void CWinUICtrlr::SetCandWindowFlag(bool flag) { priv_->candFlag = flag ? 1 : 0; }

bool CWinUICtrlr::bGetCandWindowFlag() { return priv_->candFlag != 0; }

}  // namespace ovra::imm
