/*
 * Supplies the dictionary tests with generated words, a wrapper that sends commands to the engine,
 * and direct access to dictionary files. File tests go through CreateDic, OpenDic, AddWords and
 * bWriteBack in that order, which BuildDic does in one call. HasWord and CheckInvariants inspect
 * an open dictionary by loading readings or blocks into it, so they replace its current group or
 * block. ReadAll and WriteAll work on the raw bytes and bypass the dictionary classes.
 */
#include "engine/dictionary/tests/dic_test_util.h"

#include <cstring>

#include "engine/dictionary/dic_block_table.h"
#include "engine/dictionary/dic_bytes.h"
#include "platform/cp932.h"
#include "platform/file.h"

namespace ovra::dic::testing {

namespace {

void Date20010203(uint32_t* y, uint32_t* m, uint32_t* d) {
  *y = 2001;
  *m = 2;
  *d = 3;
}

}  // namespace

// While the object lives, dictionary code takes its date from the fixed function, so
// date-dependent output is repeatable. The previous hook is not saved, so these objects should not
// be nested.
FixedDate::FixedDate() { SetDicDateForTesting(&Date20010203); }
FixedDate::~FixedDate() { SetDicDateForTesting(nullptr); }

Yomi Bytes(std::initializer_list<uint8_t> bytes) { return Yomi(bytes); }

// Both length limits are inclusive. Bytes come from 0xB1 to 0xDD, which leaves out the sound marks
// 0xDE and 0xDF. The caller's generator advances, so successive calls continue one sequence.
std::string RandomYomi(std::mt19937& rng, uint32_t minLen, uint32_t maxLen) {
  std::uniform_int_distribution<uint32_t> len(minLen, maxLen);
  std::uniform_int_distribution<uint32_t> kana(0xB1, 0xDD);
  const uint32_t n = len(rng);
  std::string s;
  for (uint32_t i = 0; i < n; ++i) s.push_back(static_cast<char>(kana(rng)));
  return s;
}

// Different numbers give different forms: 120 becomes 語１２０, with each digit moved to its
// full-width counterpart.
std::u16string NumberedHyoki(uint32_t n) {
  std::u16string s = u"語";
  const std::string digits = std::to_string(n);
  for (char c : digits) s.push_back(static_cast<char16_t>(u'０' + (c - '0')));
  return s;
}

std::string Sjis(const std::u16string& s) { return platform::cp932::FromUtf16(s); }

bool CommandEngine::Init(const std::u16string& folder) {
  DICPARAM p{};
  p.pBuf = const_cast<char16_t*>(folder.c_str());
  return e_.bDicCommand(DICCMD_INIT, &p) != 0;
}

// The order is fixed: the user dictionary goes in slot 0 and the system dictionary in slot 1. The
// paths are byte strings, not UTF-16.
bool CommandEngine::OpenSet(const std::string& user, const std::string& sys) {
  DICSETPATHS paths{};
  paths.pszPath[0] = const_cast<char*>(user.c_str());
  paths.pszPath[1] = const_cast<char*>(sys.c_str());
  DICPARAM p{};
  p.pRec2 = &paths;
  return e_.bDicCommand(DICCMD_OPENSET, &p) != 0;
}

// Returns true when the search ran to its end, even with no hits. On failure it returns false,
// sets error if one was given, and leaves the hits gathered so far in out.
bool CommandEngine::Search(const std::string& yomi, std::vector<std::u16string>* out,
                           int32_t* error) {
  out->clear();
  char16_t hyoki[65] = {};
  uint8_t cond[16] = {}, attr[16] = {};
  for (int i = 9; i <= 12; ++i) cond[i] = 0xFF;
  DICCANDREC rec{};
  rec.pYomi = reinterpret_cast<const uint8_t*>(yomi.c_str());
  rec.pHyoki = hyoki;
  rec.pCond = cond;
  rec.pAttr = attr;
  DICPARAM p{};
  p.pRec = &rec;
  // The first pass starts the search and later passes continue it with the same record and
  // buffers, so each form is copied to out before the next command overwrites it.
  for (int32_t code = DICIME_SEARCH;; code = DICIME_SEARCHNEXT) {
    if (!e_.bDicImeCommand(code, &p)) {
      if (error != nullptr) *error = p.nResult;
      return false;
    }
    if (rec.nStatus != 1) return true;
    out->push_back(hyoki);
  }
}

// Drops the success flag, so a failed search can look like one without hits; use the other
// overload where that matters.
std::vector<std::u16string> CommandEngine::Search(const std::string& yomi) {
  std::vector<std::u16string> out;
  Search(yomi, &out);
  return out;
}

// Unlike the error of Search, result is filled on success as well as on failure.
bool CommandEngine::Register(const std::string& yomi, const std::u16string& hyoki,
                             int32_t* result) {
  DICWORDKEY key{reinterpret_cast<const uint8_t*>(yomi.c_str()), hyoki.c_str(), 1, 2};
  DICPARAM p{};
  p.pBuf = &key;
  const bool ok = e_.bDicCommand(DICCMD_REGISTERWORD, &p) != 0;
  if (result != nullptr) *result = p.nResult;
  return ok;
}

bool CommandEngine::Delete(const std::string& yomi, const std::u16string& hyoki,
                           int32_t* result) {
  DICWORDKEY key{reinterpret_cast<const uint8_t*>(yomi.c_str()), hyoki.c_str(), -1, 7};
  DICPARAM p{};
  p.pBuf = &key;
  const bool ok = e_.bDicCommand(DICCMD_DELETEWORD, &p) != 0;
  if (result != nullptr) *result = p.nResult;
  return ok;
}

bool CommandEngine::CloseSet() {
  DICPARAM p{};
  return e_.bDicCommand(DICCMD_CLOSECURSET, &p) != 0;
}

bool CreateDic(const std::u16string& path, bool user, const char* title) {
  return CSysDicFile::bCreateNew(path, reinterpret_cast<const uint8_t*>(title), user);
}

// Name and access must be set before bOpenDic uses them. A failed open gives a null pointer, which
// callers have to test.
std::unique_ptr<CSysDicFile> OpenDic(const std::u16string& path, bool user, bool write) {
  std::unique_ptr<CSysDicFile> f(user ? new CUserDicFile() : new CSysDicFile());
  f->bSetName(path);
  f->bSetAccess(write ? kDicAccessReadWrite : kDicAccessRead);
  if (!f->bOpenDic()) return nullptr;
  return f;
}

// Stops at the first word that fails; the earlier ones stay added in the open dictionary, and the
// caller still has to call bWriteBack.
bool AddWords(CSysDicFile* dic, const std::vector<TestWord>& words) {
  const DICSEARCHOPT opt{};
  for (const auto& w : words) {
    if (!dic->bAddWord(w.Key(), &opt, nullptr, false)) return false;
  }
  return true;
}

bool BuildDic(const std::u16string& path, bool user, const std::vector<TestWord>& words) {
  if (!CreateDic(path, user)) return false;
  auto dic = OpenDic(path, user, true);
  return dic != nullptr && AddWords(dic.get(), words) && dic->bWriteBack();
}

// An unreadable file and an empty one both give an empty string.
std::string ReadAll(const std::u16string& path) {
  std::string bytes;
  if (!platform::Ok(platform::ReadWholeFile(path, &bytes))) return std::string();
  return bytes;
}

bool WriteAll(const std::u16string& path, const std::string& bytes) {
  platform::File f;
  if (!platform::Ok(f.Open(path, platform::File::kReadWrite, platform::File::kShareNone,
                           platform::File::Disposition::kCreateAlways))) {
    return false;
  }
  // Opening has already emptied or created the file, so no bytes means no write. The length is
  // passed as 32 bits, which limits the input to less than 4 GiB.
  if (!bytes.empty() &&
      !platform::Ok(f.WriteAt(0, bytes.data(), static_cast<uint32_t>(bytes.size())))) {
    return false;
  }
  return platform::Ok(f.Close());
}

uint64_t FileSize(const std::u16string& path) {
  platform::FileInfo info;
  if (!platform::Ok(platform::GetFileInfo(path, &info))) return 0;
  return info.size;
}

// Tells whether the reading holds exactly this written form. Entries marked in the list do not
// count, even when the text matches.
bool HasWord(CSysDicFile* dic, const std::string& yomi, const std::u16string& hyoki) {
  int32_t status = 0;
  const auto* y = reinterpret_cast<const uint8_t*>(yomi.c_str());
  if (!dic->bPrepareYomi(y, &status, true) || status != 1) return false;
  const CYomiEntryList& list = dic->Group().list;
  const DICSEARCHOPT opt{};
  for (uint32_t i = 0; i < list.nCount(); ++i) {
    char16_t shown[65];
    uint32_t len = 0;
    if (list.Word(i).bGetWritten(dic->Group().Key(), shown, &len, &opt, nullptr) &&
        hyoki == std::u16string(shown, len) && !list.bIsMarked(i)) {
      return true;
    }
  }
  return false;
}

// Returns an empty string when everything agrees, otherwise a description of the first mismatch,
// so tests compare the result with "".
std::string CheckInvariants(CSysDicFile* dic) {
  const CDicBlockTable& t = dic->Table();
  if (!t.bValidate()) return "block table invariants";
  if (t.nGetCount() != dic->ExtHeader().nBlockCount()) return "block count word";
  for (uint32_t i = 0; i < t.nGetCount(); ++i) {
    if (!dic->bLoadBlock(i, true)) return "block " + std::to_string(i) + " does not load";
    const CDicBlock& b = dic->Block();
    // The table keeps its own copy of each block's trie and record sizes, which must match the
    // block as loaded.
    if (b.nTrieBytes() != t.Rec(i).trie || b.nRecBytes() != t.Rec(i).rec) {
      return "block " + std::to_string(i) + " sizes";
    }
    std::vector<DicBlockEntry> entries;
    if (!dic->Block().bListReadings(&entries, dic->Codes())) {
      return "block " + std::to_string(i) + " readings";
    }
    for (const auto& e : entries) {
      // Looking up a reading goes through the table, so a reading stored in block 5 while the
      // table points to block 6 would never be found.
      if (t.nFindBlock(e.reading) != static_cast<int32_t>(i)) {
        return "reading outside its block " + std::to_string(i);
      }
    }
  }
  return std::string();
}

}  // namespace ovra::dic::testing
