/*
 * Runs the analyser over a text and hands back readings in one of two shapes. AnalyzeBlock fills a
 * request block with the flat list of morphemes: their readings, classes and boundaries. The
 * ConvList calls walk the paths of the first sentence, drop unsuitable ones and write the distinct
 * readings as a candidate list. Init has to store the lexicon paths first; each request then
 * passes through Prepare and opens and closes the analyser itself, handing over the lexicons anew.
 * The handle, the writer and the settings are kept from one request to the next.
 */
#include "tools/morphclient/mc_engine.h"

#include <algorithm>
#include <cstring>

#include "outside/ovra13mp/core/morph.h"
#include "platform/cp932.h"
#include "platform/file.h"

namespace ovra::mc {
namespace {

// An empty folder gives the bare name, with no backslash in front.
std::string JoinFolder(const std::string& folder, const std::string& name) {
  std::string p = folder;
  if (!p.empty() && p.back() != '\\') p += '\\';
  return p + name;
}

// Opens only an existing file, so the test cannot create one, and shares reading and writing so
// that a lexicon in use elsewhere can still pass.
bool OpensForReading(const std::string& sjisPath) {
  platform::File f;
  return f.Open(platform::cp932::ToUtf16(sjisPath), platform::File::kRead,
                platform::File::kShareReadWrite,
                platform::File::Disposition::kOpenExisting) == platform::Err::kOk;
}

// Folds ASCII letters only; kana and full-width letters compare as they are.
char16_t Fold(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }
char FoldA(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool StartsWithNoCase(const std::string& s, const std::string& p) {
  if (p.size() > s.size()) return false;
  for (size_t i = 0; i < p.size(); ++i) {
    if (FoldA(s[i]) != FoldA(p[i])) return false;
  }
  return true;
}
bool StartsWithNoCase(const std::u16string& s, const std::u16string& p) {
  if (p.size() > s.size()) return false;
  for (size_t i = 0; i < p.size(); ++i) {
    if (Fold(s[i]) != Fold(p[i])) return false;
  }
  return true;
}

// Compares contents, not pointers, and keeps the first occurrence, so candidates stay in path
// order. The copies made here belong to the list's owner; ConvList deletes them.
template <typename S>
void AddUnique(std::vector<S*>* list, const S& s) {
  for (S* x : *list) {
    if (*x == s) return;
  }
  list->push_back(new S(s));
}

}  // namespace

// --- CCandListWriter ---------------------------------------------------------------------------

template <typename S>
int CCandListWriter::Write(std::vector<S*>* list, int unit) {
  // The size is summed over all candidates before the buffer is looked at, so a caller with no
  // buffer or a small one still learns how much is needed. Narrow strings of 3 and 5 characters
  // need the header, 8 bytes of offsets and 4 + 6 bytes of text.
  int n = static_cast<int>(list->size());
  int needed = static_cast<int>(sizeof(CandListHeader)) + 4 * n;
  for (S* s : *list) needed += static_cast<int>((s->size() + 1) * unit);
  if (buffer_ && size_ >= static_cast<int>(sizeof(CandListHeader))) {
    CandListHeader h{};
    h.dwStyle = 1;  // IME_CAND_READ
    // Text starts behind room for all n offsets, even if fewer strings fit, so an offset slot can
    // never run into text.
    int pos = static_cast<int>(sizeof(CandListHeader)) + 4 * n;
    int placed = 0;
    for (S* s : *list) {
      int bytes = static_cast<int>((s->size() + 1) * unit);
      int slot = static_cast<int>(sizeof(CandListHeader)) + 4 * placed;
      // Stops at the first string that does not fit instead of trying shorter ones later, so what
      // is written is the unbroken beginning of the list.
      if (slot + 4 > size_ || pos + bytes > size_) break;
      uint32_t off = static_cast<uint32_t>(pos);
      // Copied bytewise because the caller's buffer need not be aligned for a 32-bit store.
      std::memcpy(buffer_ + slot, &off, 4);
      std::memcpy(buffer_ + pos, s->data(), s->size() * unit);
      std::memset(buffer_ + pos + s->size() * unit, 0, unit);
      pos += bytes;
      ++placed;
    }
    h.dwCount = h.dwPageSize = static_cast<uint32_t>(placed);
    h.dwSize = static_cast<uint32_t>(placed ? pos : static_cast<int>(sizeof(CandListHeader)));
    std::memcpy(buffer_, &h, sizeof h);
  }
  // Frees the vector but not the strings it points to. Callers must pass a vector made with new
  // and release the strings themselves.
  delete list;
  return needed;
}

int CCandListWriter::nWriteListW(std::vector<std::u16string*>* list) { return Write(list, 2); }
int CCandListWriter::nWriteListA(std::vector<std::string*>* list) { return Write(list, 1); }

// --- CMcEngine ------------------------------------------------------------------------------------

CMcEngine::~CMcEngine() {
  delete handle_;
  delete writer_;
  // Null once Prepare has handed it to the handle, so it is deleted here only if no request was
  // ever made.
  delete testBackend_;
}

// The third argument is not used, and null strings count as empty. A user lexicon named in the
// user folder is dropped when it cannot be opened; with no user folder it is looked for in the
// install folder, without that test.
void CMcEngine::Init(const char* install, const char* user, const char*, const char* sysName,
                     const char* userName) {
  std::string inst = install ? install : "", usr = user ? user : "";
  std::string sys = sysName ? sysName : "", un = userName ? userName : "";
  std::string sysPath, userPath;
  if (!inst.empty()) sysPath = JoinFolder(inst, sys);
  if (!usr.empty()) {
    userPath = JoinFolder(usr, un);
    if (!OpensForReading(userPath)) userPath.clear();
  } else {
    userPath = JoinFolder(inst, un);
  }
  // Replaces the paths of an earlier Init; the next request picks up the new ones. The system
  // lexicon goes in before the user's.
  lexicons_.clear();
  // A path the analyser cannot take is left out rather than cut (a cut path could name
  // another file); without the system lexicon every request then fails.
  for (const std::string& p : {sysPath, userPath}) {
    if (!p.empty() && static_cast<int>(p.size()) <= kMaxLexiconPath) {
      lexicons_.push_back(CDualString(p));
    }
  }
}

// Does its work on the first request only. The settings reach the analyser before its first bInit
// and are not sent again.
bool CMcEngine::Prepare() {
  if (prepared_) return true;
  if (!handle_) {
    handle_ = new CAnalyzerHandle(testBackend_);
    testBackend_ = nullptr;
  }
  CAnalyzer* a = handle_->GetAnalyzer();
  a->SetInitParam1(7);
  a->SetInitParam2(1);
  a->SetAnalyzeLevel(1);
  // The position in the array is the switch number: 0, 1, 3 and 6 go on, 2, 4 and 5 off.
  const unsigned char sw[] = {1, 1, 0, 1, 0, 0, 1};
  for (int i = 0; i < 7; ++i) a->SetAnalyzeSwitch(i, sw[i]);
  a->SetAnalyzeSwitch16(0);
  a->SetAnalyzeSwitch20(0);
  a->SetCharCode(0);
  a->analyzeParam = 1;
  a->midParam = 16;
  prepared_ = 1;
  return true;
}

int CMcEngine::AnalyzeBlock(MORPHREQ* block, int* errorOut) {
  // A request that fails before the filling reports "analysis failed", never an earlier
  // request's code or success.
  error_ = 2;
  int count = 0;
  if (Prepare()) {
    if (handle_->bInit()) {
      if (handle_->bSetLexicons(lexicons_)) {
        // The text ends at the first NUL or after 512 units, so a completely filled field needs no
        // terminator.
        std::u16string text(block->text, std::find(block->text, block->text + 512, u'\0'));
        if (handle_->bAnalyzeW(0, text, -1, -1)) count = FillBlock(block);
        // Runs even if the analysis failed, because the lexicons were set; bTerm below likewise
        // answers every successful bInit.
        handle_->bEndAnalyze();
      }
      handle_->bTerm();
    }
    block->count = count;
  }
  // The caller may pass null. Too many morphemes or too long a reading (1) is reported as 20, a
  // failed analysis (2) as 21.
  if (errorOut) {
    if (count > 0) *errorOut = 0;
    else if (error_ == 1) *errorOut = 20;
    else if (error_ == 2) *errorOut = 21;
  }
  return count > 0 ? 1 : 0;
}

// The start arrays hold boundaries, one more than there are morphemes. Text lengths 2 and 1 with
// readings of 3 and 2 bytes give textStart 0, 2, 3 and readingStart 0, 3, 5, so morpheme i spans
// entries i to i + 1. After a failure midway the earlier entries remain, and only the count of 0
// marks them as void.
int CMcEngine::FillBlock(MORPHREQ* block) {
  error_ = 0;
  try {
    CAnalyzeResult* r = handle_->GetAnalyzer()->GetResult(1);
    if (!r->bIsValid()) {
      error_ = 2;
      return 0;
    }
    block->reading[0] = 0;
    block->textStart[0] = 0;
    block->readingStart[0] = 0;
    int n = r->nGetMorphCnt();
    // The end arrays hold 512 entries and entry n is written: 511 morphemes at most.
    if (n > 511) {
      error_ = 1;
      return 0;
    }
    int used = 0, source = 0;
    for (int i = 0; i < n; ++i) {
      std::string y;
      r->GetMorph(i)->nGetYomiA(&y);
      if (y.empty()) {
        error_ = 2;
        return 0;
      }
      if (used + static_cast<int>(y.size()) > 1024) {
        error_ = 1;
        return 0;
      }
      // Each copy brings its NUL, which the next morpheme overwrites, so the joined reading ends
      // with exactly one.
      std::memcpy(block->reading + used, y.c_str(), y.size() + 1);
      used += static_cast<int>(y.size());
      source += r->GetMorph(i)->nGetLength();
      block->unitClass[i] = static_cast<uint16_t>(r->GetMorph(i)->nGetHinCode());
      block->textStart[i + 1] = source;
      block->readingStart[i + 1] = used;
    }
    return n;
  } catch (morphif::MORPH_ERRCODE e) {
    // Exceptions end here so that AnalyzeBlock still reaches bEndAnalyze and bTerm. A reading past
    // its limit counts as too long, like the checks above.
    error_ = e == morphif::MORPH_ERR_YOMILIMIT ? 1 : 2;
  } catch (...) {
    error_ = 2;
  }
  return 0;
}

// True only if the whole morpheme is one of the four characters and something stands before it.
// Narrow text is converted first, so one comparison serves both encodings.
bool CMcEngine::IsParticleKanji(CAnalyzeResult* r, int i) {
  if (i == 0) return false;
  std::u16string t;
  const char16_t* w;
  const char* a;
  if (r->bHasTextW()) {
    int n = r->nGetTextW(&w, i, 1);
    if (w) t.assign(w, n);
  } else {
    int n = r->nGetTextA(&a, i, 1);
    if (a) t = platform::cp932::ToUtf16(std::string(a, n));
  }
  return t == u"等" || t == u"位" || t == u"程" || t == u"也";
}

// Shared by the narrow and wide lists; read fetches a morpheme's reading in the right string type.
// A nonempty prefix becomes the first candidate and counts towards kMaxCandidates, and a path that
// yields the same reading is not added again.
template <typename S, typename Read>
static int Collect(CAnalyzeResult* r, std::vector<S*>* list, int selection, const S& prefix,
                   int position, Read read, CMcEngine* self,
                   bool (CMcEngine::*particle)(CAnalyzeResult*, int)) {
  if (!r->bIsValid()) return 0;
  if (!prefix.empty()) list->push_back(new S(prefix));
  r->nSelectSentence(0);
  for (int p = 0; p < r->nGetPathCnt() && static_cast<int>(list->size()) < kMaxCandidates; ++p) {
    int n = r->nSelectPath(p);
    S joined;
    int content = 0;
    bool prevContent = false, prefixFlag = false, positionFlag = false, rejected = false;
    for (int i = 0; i < n && !rejected; ++i) {
      S y;
      read(r->GetMorph(i), &y);
      // Ends the walk without rejecting the path: what has been joined so far still goes to the
      // checks after the loop.
      if (y.empty()) break;
      joined += y;
      int c = r->nGetHinCode(i);
      if (c >= 392 && c <= 414) {
        if (c == 404 || c == 405 || c == 408 || c == 410 || c == 414) rejected = true;
        prevContent = false;
      } else if (c >= 1 && c <= 78) {
        // A morpheme of classes 1-78 must open the path or directly follow another such one.
        // Classes 10, 200, 10 are rejected at the third; 10, 10, 200 pass here.
        if (i > 0 && !prevContent) {
          rejected = true;
          break;
        }
        // Only selection 0 counts these morphemes, and two or more drop the path below: 10, 10 is
        // then lost, while any other selection keeps it.
        if (selection == 0) {
          ++content;
          // Asks whether the prefix begins with this reading, not the reverse: prefix ｶｸﾆﾝ matches
          // the reading ｶｸ.
          if (position != 0 && StartsWithNoCase(prefix, y)) prefixFlag = true;
        }
        prevContent = true;
      } else {
        if ((self->*particle)(r, i)) {
          rejected = true;
          break;
        }
        // Looks at a one-character morpheme right after a matching word. If it starts at 2 with
        // length 1 and position is 3, it ends exactly there and the path is dropped.
        if (prefixFlag && prevContent && r->nGetCharCnt(i, 1) == 1) {
          CAnalyzeMorph* m = r->GetMorph(i);
          positionFlag = m->nGetStart() + m->nGetLength() == position;
        }
        prevContent = false;
      }
    }
    if (rejected || positionFlag || content >= 2) continue;
    AddUnique(list, joined);
  }
  return static_cast<int>(list->size());
}

int CMcEngine::CollectReadingsA(std::vector<std::string*>* list, int selection,
                                const std::string& prefix, int position) {
  CAnalyzeResult* r = handle_->GetAnalyzer()->GetResult(0);
  return Collect<std::string>(r, list, selection, prefix, position,
                              [](CAnalyzeMorph* m, std::string* y) { m->nGetYomiA(y); }, this,
                              &CMcEngine::IsParticleKanji);
}

int CMcEngine::CollectReadingsW(std::vector<std::u16string*>* list, int selection,
                                const std::u16string& prefix, int position) {
  CAnalyzeResult* r = handle_->GetAnalyzer()->GetResult(0);
  return Collect<std::u16string>(r, list, selection, prefix, position,
                                 [](CAnalyzeMorph* m, std::u16string* y) { m->nGetYomiW(y); },
                                 this, &CMcEngine::IsParticleKanji);
}

// Returns the bytes the whole list needs, which may exceed size, or 0 when the request failed.
template <typename Str>
int CMcEngine::ConvList(bool wideText, const void* text, void* buffer, int size, int selection,
                        const char* prefix, int position, bool wideList) {
  if (!Prepare()) return 0;
  if (!writer_) writer_ = new CCandListWriter;
  writer_->SetBuffer(buffer, size);
  int result = 0;
  // Declared outside the try so that the closing calls after it know how far the opening got, also
  // after an exception.
  bool inited = false, lexicons = false;
  try {
    inited = handle_->bInit();
    lexicons = inited && handle_->bSetLexicons(lexicons_);
    bool analysed =
        lexicons && (wideText ? handle_->bAnalyzeW(2, static_cast<const char16_t*>(text), -1, -1)
                              : handle_->bAnalyzeA(2, static_cast<const char*>(text), -1, -1));
    if (analysed) {
      // Only the low byte counts: 0x100 acts as selection 0.
      int sel = selection & 0xFF;
      std::string pre = prefix ? prefix : "";
      if (wideList) {
        std::vector<std::u16string*> list;
        CollectReadingsW(&list, sel, platform::cp932::ToUtf16(pre), position);
        // The writer deletes the vector it is given, so it gets a copy; the strings are shared by
        // both and deleted here afterwards.
        result = writer_->nWriteListW(new std::vector<std::u16string*>(list));
        for (auto* s : list) delete s;
      } else {
        std::vector<std::string*> list;
        CollectReadingsA(&list, sel, pre, position);
        result = writer_->nWriteListA(new std::vector<std::string*>(list));
        for (auto* s : list) delete s;
      }
    }
  } catch (...) {
    // An exception of the analyser or the reading builder: the request fails, nothing written
    // (the writer writes only after the gathering).
    result = 0;
  }
  if (lexicons) handle_->bEndAnalyze();
  if (inited) handle_->bTerm();
  return result;
}

int CMcEngine::ConvListA(const char* text, void* buffer, int size, int selection,
                         const char* prefix) {
  return ConvList<std::string>(false, text ? text : "", buffer, size, selection, prefix, 0, false);
}
// The prefix is Shift-JIS even here and is converted for the wide list.
int CMcEngine::ConvListW(const char16_t* text, void* buffer, int size, int selection,
                         const char* prefix) {
  return ConvList<std::u16string>(true, text ? text : u"", buffer, size, selection, prefix, 0, true);
}
// Takes wide text but writes a narrow list. It alone passes a position; the 0 from the other two
// turns that check off.
int CMcEngine::ConvListExW(const char16_t* text, void* buffer, int size, int selection,
                           const char* prefix, int position) {
  return ConvList<std::string>(true, text ? text : u"", buffer, size, selection, prefix, position,
                               false);
}

}  // namespace ovra::mc
