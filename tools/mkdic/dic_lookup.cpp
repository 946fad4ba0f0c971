#include "tools/mkdic/dic_lookup.h"

#include <cstring>

#include "engine/dictionary/dic_param.h"
#include "engine/dictionary/dic_types.h"
#include "platform/file.h"

namespace ovra::mkdic {

using namespace ovra::dic;

namespace {

constexpr int kSlot = 0;
// A reading holds at most 512 words per dictionary; six dictionaries bound what a search can
// give, so a longer run means the engine keeps answering and the look-up stops.
constexpr size_t kMaxCandidates = 6 * 512 + 1024;

}  // namespace

CDicLookup::CDicLookup(const CDicEngineLibrary& lib) : e_(lib) {}

CDicLookup::~CDicLookup() {
  if (read_.nKind != 0) {
    DICUTPARAM p{};
    p.pHandle = &read_;
    e_.Ut(DICUT_CLOSEDIC, &p);
  }
}

bool CDicLookup::bOpen(const std::u16string& sysPath, const std::u16string& userPath,
                       std::string* error, std::u16string* file) {
  std::u16string ignored;
  if (file == nullptr) file = &ignored;
  // Each path is held to the limit the set takes for its place, so that a refusal names the
  // file that is refused.
  *file = sysPath;
  if (!bEnginePath(sysPath, &sys_)) {
    *error = "the path cannot be given to the dictionary engine (not code page 932, or over " +
             std::to_string(kMaxPathBytes) + " bytes)";
    return false;
  }
  user_.clear();
  if (!userPath.empty() && !bEnginePath(userPath, &user_, kMaxUserPathBytes)) {
    *file = userPath;
    *error = "the path cannot be given to the dictionary engine as a user dictionary (not code "
             "page 932, or over " + std::to_string(kMaxUserPathBytes) + " bytes)";
    return false;
  }
  // What the engine refuses from here on belongs to the set as a whole.
  if (!userPath.empty()) *file = sysPath + u", " + userPath;
  // The system dictionary's folder names this instance's shared blocks, as an install folder
  // does for the input method.
  if (!e_.bInit(platform::DirName(sysPath), u"")) {
    *error = "the dictionary engine cannot start";
    return false;
  }
  DICHINSHINAME table[kHinshiCount] = {};
  DICPARAM np{};
  np.pBuf = table;
  if (e_.Cmd(DICCMD_GETHINSHINAMES, &np)) {
    for (const DICHINSHINAME& n : table) names_.emplace_back(n.szName, strnlen(n.szName, 12));
  }
  DICSETPATHS paths{};
  paths.nSlot = kSlot;
  paths.pszPath[0] = const_cast<char*>(user_.c_str());
  paths.pszPath[1] = const_cast<char*>(sys_.c_str());
  DICPARAM p{};
  p.pRec2 = &paths;
  if (!e_.Cmd(DICCMD_OPENSET, &p)) {
    *error = "opening the dictionary set: engine error " + std::to_string(p.nResult) + " (" +
             DicErrorName(p.nResult) + ")";
    return false;
  }
  int32_t slot_rec[7] = {kSlot};
  DICPARAM q{};
  q.pRec2 = slot_rec;
  if (!e_.Cmd(DICCMD_ISSETOPEN, &q) || q.nFlag != 1) {
    // The engine leaves the slot empty when the set cannot be built (no system dictionary).
    *error = "the dictionary set cannot be built from these files";
    return false;
  }
  read_ = DICUTHANDLE{0, kSlot, nullptr, nullptr};
  DICUTPARAM o{};
  o.pHandle = &read_;
  o.nArg40 = 13;
  o.nArg44 = static_cast<int32_t>(DICACCESS_READ);
  if (!e_.Ut(DICUT_OPENDIC, &o)) {
    *error = "opening the dictionaries: engine error " + std::to_string(o.nError) + " (" +
             DicErrorName(o.nError) + ")";
    return false;
  }
  return true;
}

bool CDicLookup::bSearch(const std::string& yomi, std::vector<LookupCandidate>* out,
                         std::string* error, bool classes) {
  out->clear();
  char16_t hyoki[kCandHyokiUnits + 1] = {};
  uint8_t cond[16] = {};
  uint8_t attr[16] = {};
  uint8_t blob1[64] = {};
  uint8_t blob2[63] = {};
  // Every class bit of the condition: all candidates, whatever their grammar.
  for (int i = 9; i <= 12; ++i) cond[i] = 0xFF;
  DICCANDREC rec{};
  rec.pYomi = reinterpret_cast<const uint8_t*>(yomi.c_str());
  rec.pHyoki = hyoki;
  rec.pCond = cond;
  rec.pAttr = attr;
  DICCANDDATA data{};
  DICPARAM p{};
  p.pRec = &rec;
  p.pRec2 = &data;
  for (int32_t code = DICIME_SEARCH;; code = DICIME_SEARCHNEXT) {
    data.pData1 = blob1;
    data.nLen1 = sizeof(blob1);
    data.pData2 = blob2;
    data.nLen2 = sizeof(blob2);
    if (!e_.Ime(code, &p)) {
      *error = "search: engine error " + std::to_string(p.nResult) + " (" +
               DicErrorName(p.nResult) + ")";
      return false;
    }
    if (rec.nStatus != 1) break;
    if (out->size() == kMaxCandidates) {
      *error = "search: the engine gives more candidates than a set can hold";
      return false;
    }
    LookupCandidate c;
    const size_t len = std::char_traits<char16_t>::length(hyoki);
    c.hyoki.assign(hyoki, len < kCandHyokiUnits ? len : kCandHyokiUnits);
    c.candId = rec.nCandId;
    out->push_back(std::move(c));
  }
  if (!classes) return true;
  for (LookupCandidate& c : *out) {
    uint8_t presence[kHinshiCount] = {};
    DICWORDKEY key{reinterpret_cast<const uint8_t*>(yomi.c_str()), c.hyoki.c_str(), -1, 7};
    DICUTPARAM f{};
    f.pHandle = &read_;
    f.pKey = &key;
    f.pRec80 = presence;
    if (!e_.Ut(DICUT_FINDWORD, &f)) continue;  // the candidate stays, without its classes
    for (int h = 1; h <= kHinshiCount; ++h) {
      if (presence[h - 1] != 0) c.hinshi.push_back(h);
    }
  }
  return true;
}

std::string CDicLookup::HinshiName(int32_t hinshi) const {
  if (hinshi < 1 || static_cast<size_t>(hinshi) > names_.size()) return std::string();
  return names_[static_cast<size_t>(hinshi - 1)];
}

bool bReadingFromText(const std::u16string& text, std::string* yomi) {
  yomi->clear();
  for (char16_t c : text) {
    if (c < 0xFF61 || c > 0xFF9F) return false;
    yomi->push_back(static_cast<char>(c - 0xFF61 + 0xA1));
  }
  return !yomi->empty();
}

}  // namespace ovra::mkdic
