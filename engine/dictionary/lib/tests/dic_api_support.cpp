/*
 * Wraps the dictionary library's command interface in typed helpers for tests. The helpers fill a
 * zeroed parameter block, lend it pointers to strings and stack buffers, send a command code
 * through Cmd, Ime or Ut, and read results back out of the same block. Enumeration is stateful: a
 * first call fills a candidate, and follow-up calls reuse that candidate and block until its
 * status is no longer 1. Dictionary files are built through a handle that must be opened before
 * words are added and closed afterwards.
 */
#include "engine/dictionary/lib/tests/dic_api_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/cp932.h"

namespace dicapi_test {

const std::string kKyou = "\xB7\xAE\xB3";  // ｷｮｳ
const std::string kKawa = "\xB6\xDC";      // ｶﾜ
const std::string kSora = "\xBF\xD7";      // ｿﾗ

CDicEngineLibrary& Lib() {
  // Initialised once, on first use, and never deleted, so no destructor runs at exit. A load
  // failure aborts the whole test process instead of failing a single test.
  static CDicEngineLibrary* lib = [] {
    auto* l = new CDicEngineLibrary();
    if (!l->bLoad()) {
      std::fprintf(stderr, "OVRA13DE cannot be loaded by ordinal\n");
      std::abort();
    }
    return l;
  }();
  return *lib;
}

std::string Sjis(const std::u16string& s) { return platform::cp932::FromUtf16(s); }

std::string TempDir::File(const char* name) const { return Sjis(platform_test::TempDir::File(name)); }

bool Engine::Init(const std::u16string& folder1, const std::u16string& folder2) {
  DICPARAM p{};
  // The block's fields are non-const, hence the casts; the strings are only borrowed for the call.
  p.pBuf = const_cast<char16_t*>(folder1.c_str());
  p.pBuf2 = const_cast<char16_t*>(folder2.c_str());
  return Cmd(DICCMD_INIT, &p) != 0;
}

bool Engine::OpenSet(int slot, const std::string& user, const std::string& system, DICPARAM* out,
                     const std::vector<std::string>& aux) {
  DICSETPATHS paths{};
  paths.nSlot = slot;
  paths.pszPath[0] = const_cast<char*>(user.c_str());
  paths.pszPath[1] = const_cast<char*>(system.c_str());
  // Extra paths go to indexes 2 to 5: two entries fill 2 and 3 and leave 4 and 5 null. Entries
  // past the fourth are silently ignored.
  for (size_t i = 0; i < aux.size() && i < 4; ++i) paths.pszPath[2 + i] = const_cast<char*>(aux[i].c_str());
  DICPARAM p{};
  p.pRec2 = &paths;
  const bool ok = Cmd(DICCMD_OPENSET, &p) != 0;
  // Copied on failure too. Its pRec2 still points at the local paths, so callers may read only the
  // plain values.
  if (out != nullptr) *out = p;
  return ok;
}

int32_t Engine::SlotCommand(int32_t code, int slot, int32_t value, int32_t type) {
  int32_t rec[7] = {slot, 0, 0, 0, 0, 0, 0};
  DICPARAM p{};
  p.pRec2 = rec;
  p.nValue = value;
  p.nType = type;
  Cmd(code, &p);
  // The command's own success flag is dropped. If the command leaves nValue alone, the caller gets
  // back the value it passed in.
  return p.nValue;
}

bool Engine::Register(const std::string& yomi, const std::u16string& hyoki, int32_t* result) {
  DICWORDKEY key{reinterpret_cast<const uint8_t*>(yomi.c_str()), hyoki.c_str(), 1, 1};
  DICPARAM p{};
  p.pBuf = &key;
  const bool ok = Cmd(DICCMD_REGISTERWORD, &p) != 0;
  if (result != nullptr) *result = p.nResult;
  return ok;
}

bool Engine::Delete(const std::string& yomi, const std::u16string& hyoki) {
  DICWORDKEY key{reinterpret_cast<const uint8_t*>(yomi.c_str()), hyoki.c_str(), -1, 7};
  DICPARAM p{};
  p.pBuf = &key;
  return Cmd(DICCMD_DELETEWORD, &p) != 0;
}

namespace {

// Holds the output buffers for one enumeration. rec and data point into this same object, so a
// copy would still refer to the original's buffers, and yomi must outlive it.
struct Candidate {
  char16_t hyoki[65] = {};
  uint8_t cond[16] = {};
  uint8_t attr[16] = {};
  uint8_t blob1[16] = {};
  uint8_t blob2[24] = {};
  DICCANDREC rec{};
  DICCANDDATA data{};
  explicit Candidate(const std::string& yomi) {
    for (int i = 9; i <= 12; ++i) cond[i] = 0xFF;
    rec.pYomi = reinterpret_cast<const uint8_t*>(yomi.c_str());
    rec.pHyoki = hyoki;
    rec.pCond = cond;
    rec.pAttr = attr;
    data.pData1 = blob1;
    data.nLen1 = sizeof(blob1);
    data.pData2 = blob2;
    data.nLen2 = sizeof(blob2);
  }
};

}  // namespace

std::vector<std::u16string> Engine::Search(const std::string& yomi) {
  std::vector<std::u16string> out;
  Candidate c(yomi);
  DICPARAM p{};
  p.pRec = &c.rec;
  p.pRec2 = &c.data;
  if (!Ime(DICIME_SEARCH, &p)) {
    ADD_FAILURE() << "DICIME_SEARCH failed with error " << p.nResult;
    return out;
  }
  // A search without a match is a successful call with a status other than 1, giving an empty list
  // and no test failure. The cap of 1000 stops an enumeration that never ends.
  while (c.rec.nStatus == 1 && out.size() < 1000) {
    out.push_back(c.hyoki);
    // Restores the full capacities, 16 and 24, in case the previous call changed the lengths.
    c.data.nLen1 = sizeof(c.blob1);
    c.data.nLen2 = sizeof(c.blob2);
    if (!Ime(DICIME_SEARCHNEXT, &p)) {
      ADD_FAILURE() << "DICIME_SEARCHNEXT failed with error " << p.nResult;
      break;
    }
  }
  return out;
}

// Walks the candidates until the spelling matches exactly. A failed call and a missing word both
// give 0xFFFFFFFF, without recording a test failure.
uint32_t Engine::CandId(const std::string& yomi, const std::u16string& hyoki) {
  Candidate c(yomi);
  DICPARAM p{};
  p.pRec = &c.rec;
  p.pRec2 = &c.data;
  if (!Ime(DICIME_SEARCH, &p)) return 0xFFFFFFFFu;
  while (c.rec.nStatus == 1) {
    if (hyoki == c.hyoki) return c.rec.nCandId;
    if (!Ime(DICIME_SEARCHNEXT, &p)) break;
  }
  return 0xFFFFFFFFu;
}

int32_t Engine::CheckYomi(const std::string& yomi) {
  Candidate c(yomi);
  DICPARAM p{};
  p.pRec = &c.rec;
  // -1 means the call itself failed; otherwise the status is passed through unchanged.
  if (!Ime(DICIME_CHECKYOMI, &p)) return -1;
  return c.rec.nStatus;
}

std::u16string Engine::CandInfo(const std::string& yomi, uint32_t id) {
  Candidate c(yomi);
  c.rec.nCandId = id;
  DICPARAM p{};
  p.pRec = &c.rec;
  p.pRec2 = &c.data;
  if (!Ime(DICIME_GETCANDINFO, &p) || c.rec.nStatus != 1) return u"";
  return c.hyoki;
}

DICBOOL Engine::Learn(int32_t code, const std::string& yomi, const std::u16string& hyoki,
                      uint32_t cand_id, const uint8_t* attr, int32_t sub, int32_t* status) {
  std::u16string h = hyoki;
  // Gives the library a writable buffer of exactly 65 units: a two-unit word is padded with 63
  // zeros, a longer one is cut.
  h.resize(65);
  uint8_t a[16] = {};
  // A non-null attr must have 15 readable bytes; the sixteenth stays zero.
  if (attr != nullptr) std::memcpy(a, attr, 15);
  uint8_t out[16] = {};
  DICCANDREC rec{};
  rec.pYomi = reinterpret_cast<const uint8_t*>(yomi.c_str());
  rec.pHyoki = &h[0];
  rec.nCandId = cand_id;
  rec.pCond = a;
  rec.pAttr = out;
  DICPARAM p{};
  p.pRec = &rec;
  p.nOldValue = sub;
  const DICBOOL r = Ime(code, &p);
  if (status != nullptr) *status = rec.nStatus;
  return r;
}

std::vector<std::u16string> Engine::Cached(const std::string& yomi) {
  std::vector<std::u16string> out;
  Candidate c(yomi);
  DICPARAM p{};
  p.pRec = &c.rec;
  p.pRec2 = &c.data;
  // The first pass sends the FIRST code, later ones NEXT. The size check follows the call, so a
  // 401st entry is fetched but not kept.
  for (int32_t code = DICIME_REGCACHE_FIRST; Ime(code, &p) && c.rec.nStatus == 1 && out.size() < 400;
       code = DICIME_REGCACHE_NEXT)
    out.push_back(c.hyoki);
  return out;
}

int32_t Engine::LastError() {
  DICPARAM p{};
  // Preset so that a command that writes nothing shows up as -1 rather than 0.
  p.nResult = -1;
  Cmd(DICCMD_GETLASTERROR, &p);
  return p.nResult;
}

// Overwrites *h completely, so a handle still open in it must be closed first.
DICBOOL OpenSlot(Engine& e, DICUTHANDLE* h, int slot, uint32_t access, int32_t* err) {
  *h = DICUTHANDLE{0, slot, nullptr, nullptr};
  DICUTPARAM p{};
  p.pHandle = h;
  p.nArg44 = static_cast<int32_t>(access);
  const DICBOOL r = e.Ut(DICUT_OPENDIC, &p);
  if (err != nullptr) *err = p.nError;
  return r;
}

DICBOOL CloseHandle(Engine& e, DICUTHANDLE* h) {
  DICUTPARAM p{};
  p.pHandle = h;
  return e.Ut(DICUT_CLOSEDIC, &p);
}

bool MakeDic(Engine& e, const std::string& path, bool user, const std::vector<Word>& words) {
  DICUTHANDLE h{0, -1, path.c_str(), nullptr};
  DICUTPARAM p{};
  p.pHandle = &h;
  p.nFlag20 = user ? 1 : 0;
  char title[] = "test";
  p.pRec80 = title;
  if (!e.Ut(DICUT_CREATEDICFILE, &p)) {
    ADD_FAILURE() << "create " << path << ": error " << p.nError;
    return false;
  }
  // Clears the flag and title used for creation so they don't carry over into the open call.
  p = DICUTPARAM{};
  p.pHandle = &h;
  p.nArg40 = 13;
  p.nArg44 = static_cast<int32_t>(DICACCESS_READWRITE);
  if (!e.Ut(DICUT_OPENDIC, &p)) {
    ADD_FAILURE() << "open " << path << ": error " << p.nError;
    return false;
  }
  bool ok = true;
  for (const Word& w : words) {
    DICWORDKEY key{reinterpret_cast<const uint8_t*>(w.yomi.c_str()), w.hyoki.c_str(), w.hinshi, 1};
    DICUTPARAM a{};
    a.pHandle = &h;
    a.pKey = &key;
    if (!e.Ut(DICUT_ADDWORD, &a)) {
      ADD_FAILURE() << "add word: error " << a.nError;
      // Carries on after a rejected word, so the remaining words are tried and the handle is still
      // closed.
      ok = false;
    }
  }
  DICUTPARAM c{};
  c.pHandle = &h;
  if (!e.Ut(DICUT_CLOSEDIC, &c)) {
    ADD_FAILURE() << "close: error " << c.nError;
    ok = false;
  }
  return ok;
}

}  // namespace dicapi_test
