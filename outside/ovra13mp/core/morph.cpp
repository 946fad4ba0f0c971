/*
 * Turns the flat CMorph calls into work on shared, reference-counted data. Loading a lexicon goes
 * through a process-wide cache keyed by path, size and write time, and the engine then holds the
 * system and user lexicons by shared pointer. An analysis builds one ResultData with the text, the
 * sentences and references to both lexicons, and CMorphResult and CMorphMorph are counted handles
 * on it, so they stay usable after the lexicons are cleared or replaced. A system lexicon must be
 * loaded before analysing, looking words up with bGetWord or appending a word. An append also
 * needs bUTInit and a loaded user lexicon; it writes to the file and then loads it again.
 */
#include "outside/ovra13mp/core/morph.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "outside/ovra13mp/core/analyzer.h"
#include "outside/ovra13mp/core/number_reading.h"
#include "outside/ovra13mp/core/user_lexicon.h"
#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/mapped_file.h"

namespace ovra::mp {
namespace {

// Counted in Shift-JIS bytes without the terminator, so the limit applies before the path is
// widened.
constexpr int kMaxPathBytes = 259;
// Paths asked for per sentence by both bAnalyzeExecMid forms; the bAnalyzeExec forms ask for 1.
constexpr int kMidPaths = 50;

// A system lexicon mapped once per process and kept while its file stays the same (path, size
// and write time), so the lexicons appended again for every request cost nothing. The mapping
// is read-only, so every process using the analyser shares the lexicon's pages.
struct LoadedSystem {
  platform::MappedFile file;  // page-aligned, so the image's 4-byte layout holds
  SystemLexicon lex;
};
// Held as const once cached. An appended word goes to the file and comes back in a new LoadedUser,
// so engines and results still holding this one see no change.
struct LoadedUser {
  UserLexicon lex;
};
// Stands for the content of a file: a difference in either value makes Load read the file again
// and replace the cached entry.
struct FileKey {
  uint64_t size = 0, time = 0;
  bool operator==(const FileKey& o) const { return size == o.size && time == o.time; }
};

// Guards both maps below. The lexicons they point to are const, so they are read without it once
// an engine has its shared pointer.
std::mutex g_cacheMutex;
// One entry per path. Replacing an entry drops only the cache's reference; engines and results
// that use the old lexicon keep it until they let go.
std::map<std::u16string, std::pair<FileKey, std::shared_ptr<const LoadedSystem>>> g_systems;
std::map<std::u16string, std::pair<FileKey, std::shared_ptr<const LoadedUser>>> g_users;

[[noreturn]] void Throw(int code) { throw CMorphException(code); }

void CheckCharCode(int charCode) {
  if (charCode != MORPH_MB_SJIS) Throw(MORPH_ERR_CHARCODE);
}

// For paths and word fields, where no way back to byte positions is needed. A negative length
// means the text ends at its terminator.
std::u16string Widen(const char* text, int length) {
  if (!text) Throw(MORPH_ERR_ARGUMENT);
  size_t n = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
  return platform::cp932::ToUtf16(std::string_view(text, n));
}

// Shift-JIS text to UTF-16 with the byte offset of every unit (and of the end).
std::u16string WidenMapped(const char* text, size_t n, std::vector<uint32_t>* byteOf) {
  // Each character code gives exactly one unit, so byteOf ends up one longer than the text. The
  // bytes 61 82 A0 ("aあ") give two units and byteOf {0, 1, 3}.
  std::u16string out;
  byteOf->clear();
  for (size_t i = 0; i < n;) {
    uint8_t b = static_cast<uint8_t>(text[i]);
    // A lead byte that is the last byte of the text has no partner and is taken as a single byte,
    // so text[i + 1] is never read past n.
    size_t len = platform::cp932::IsLeadByte(b) && i + 1 < n ? 2 : 1;
    uint16_t code = len == 2 ? static_cast<uint16_t>((b << 8) | static_cast<uint8_t>(text[i + 1]))
                             : b;
    char16_t c = platform::cp932::DecodeChar(code);
    byteOf->push_back(static_cast<uint32_t>(i));
    // A code that decodes to 0 still adds a unit; leaving it out would shift every later entry of
    // byteOf against the text.
    out += c ? c : platform::cp932::kDecodeDefault;
    i += len;
  }
  // The end offset lets a morpheme that reaches the end of the text be measured like the others,
  // by looking up start + length.
  byteOf->push_back(static_cast<uint32_t>(n));
  return out;
}

// Returns 0 both for an empty string and for one that does not fit, and leaves the buffer
// untouched in either case. No terminator is written, so callers must use the returned count.
int CopyOut(const std::u16string& s, char16_t* buffer, size_t maxUnits) {
  if (s.empty() || s.size() > maxUnits) return 0;
  std::memcpy(buffer, s.data(), s.size() * 2);
  return static_cast<int>(s.size());
}

// The limit is checked after conversion, because the number of bytes is not known from the number
// of units.
int CopyOut(const std::u16string& s, char* buffer, size_t maxBytes) {
  std::string n = platform::cp932::FromUtf16(s);
  if (n.empty() || n.size() > maxBytes) return 0;
  std::memcpy(buffer, n.data(), n.size());
  return static_cast<int>(n.size());
}

// A reading given to the user lexicon, in katakana: hiragana and half-width katakana are
// turned into katakana; anything else is refused.
bool ToKatakana(const std::u16string& in, std::u16string* out) {
  // Indexed by the distance from U+FF66, the first half-width code accepted below; U+FF9D is the
  // last. The order of the characters must therefore not change.
  static const char16_t kHalf[] =
      u"ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン";
  out->clear();
  for (size_t i = 0; i < in.size(); ++i) {
    char16_t c = in[i];
    // Hiragana lie 0x60 below their katakana: あ is U+3042 and ア is U+30A2.
    if (c >= 0x3041 && c <= 0x3096) {
      *out += static_cast<char16_t>(c + 0x60);
    } else if ((c >= 0x30A1 && c <= 0x30FA) || c == u'ー') {
      *out += c;
    } else if (c >= 0xFF66 && c <= 0xFF9D) {
      char16_t k = kHalf[c - 0xFF66];
      // Half-width text writes the voicing mark as a unit of its own, so the next unit is needed
      // to choose the kana. At the end of the input, 0 matches neither mark.
      char16_t next = i + 1 < in.size() ? in[i + 1] : 0;
      // ヴ does not directly follow ウ in code order, so it cannot be reached by adding 1 as the
      // other voiced kana are.
      if (next == 0xFF9E && k == u'ウ') {
        k = u'ヴ';
        ++i;
      } else if (next == 0xFF9E && ((k >= u'カ' && k <= u'ト') || (k >= u'ハ' && k <= u'ホ'))) {
        // The voiced form follows its plain kana: カ U+30AB becomes ガ U+30AC. The mark is consumed
        // with it.
        k = static_cast<char16_t>(k + 1);
        ++i;
      } else if (next == 0xFF9F && k >= u'ハ' && k <= u'ホ') {
        // In the ハ row the order is plain, voiced, half-voiced: ハ U+30CF, バ U+30D0, パ U+30D1.
        k = static_cast<char16_t>(k + 2);
        ++i;
      }
      *out += k;
    } else {
      // A voicing mark that no kana has consumed also ends here. The output may be partly filled,
      // so callers must look at the return value first.
      return false;
    }
  }
  // An empty reading is refused like a wrong character.
  return !out->empty();
}

}  // namespace

// The outcome of one analysis, shared by the CMorphResult it was made for, copies of that result
// and the morphemes taken from them. The count starts at 1 for the result that receives it.
struct ResultData {
  std::atomic<int> refs{1};
  std::u16string text;
  std::vector<uint32_t> byteOf;  // empty for a UTF-16 analysis
  std::vector<Sentence> sentences;
  std::shared_ptr<const LoadedSystem> system;  // the readings point into these
  std::shared_ptr<const LoadedUser> user;

  // Converts a unit position to the caller's measure. With byteOf {0, 1, 3}, unit 1 is byte 1 and
  // unit 2, the end, is byte 3; a UTF-16 analysis returns the unit itself.
  int Pos(uint32_t unit) const { return static_cast<int>(byteOf.empty() ? unit : byteOf[unit]); }
  // Handles store indices rather than pointers and come back here for each access. An index out of
  // range at any of the three levels gives null.
  const Morpheme* Find(int s, int p, int i) const {
    if (s < 0 || static_cast<size_t>(s) >= sentences.size()) return nullptr;
    const auto& paths = sentences[s].paths;
    if (p < 0 || static_cast<size_t>(p) >= paths.size()) return nullptr;
    if (i < 0 || static_cast<size_t>(i) >= paths[p].size()) return nullptr;
    return &paths[p][i];
  }
};

struct WordList {
  std::vector<CMorphWord> words;
};

namespace {
// Null stands for an empty handle, so callers pass data_ without testing it.
void Retain(ResultData* d) {
  if (d) d->refs.fetch_add(1);
}
void Release(ResultData* d) {
  // fetch_sub returns the count before the decrement, so 1 means this was the last holder.
  if (d && d->refs.fetch_sub(1) == 1) delete d;
}
// Whether the file begins with the system lexicon's magic. Only that is mapped: the user
// lexicon is appended to by other processes and is read as a copy.
bool HasSystemMagic(const std::u16string& path) {
  platform::File f;
  if (f.Open(path, platform::File::kRead, platform::File::kShareReadWrite,
             platform::File::Disposition::kOpenExisting) != platform::Err::kOk) {
    // A file that cannot be opened is an error, whereas one that opens but is too short or begins
    // differently is only "not a system lexicon" and goes on to the user lexicon parser.
    Throw(MORPH_ERR_FILE);
  }
  char magic[8] = {};
  uint32_t got = 0;
  return f.ReadAt(0, magic, sizeof magic, &got) == platform::Err::kOk && got == sizeof magic &&
         std::memcmp(magic, kLexMagic, sizeof magic) == 0;
}

}  // namespace

// The state behind one CMorph: Load fills in the lexicons, Analyze hands them to an Analyzer, and
// bUTAppendWord uses userPath to find the file to extend.
class MorphEngine {
 public:
  std::shared_ptr<const LoadedSystem> system;
  std::shared_ptr<const LoadedUser> user;
  std::u16string userPath;
  bool utOpen = false;

  void Load(const std::u16string& path) {
    platform::FileInfo info;
    if (platform::GetFileInfo(path, &info) != platform::Err::kOk) Throw(MORPH_ERR_FILE);
    FileKey key{info.size, info.write_time};
    // Held for the whole load, so two threads appending the same new file do not both read it: the
    // second waits and finds the entry.
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    auto sit = g_systems.find(path);
    if (sit != g_systems.end() && sit->second.first == key) {
      system = sit->second.second;
      CheckPair();
      return;
    }
    // The kind of file is known only from its content, so the path is looked up in both maps
    // before the file is opened.
    auto uit = g_users.find(path);
    if (uit != g_users.end() && uit->second.first == key) {
      user = uit->second.second;
      userPath = path;
      CheckPair();
      return;
    }
    if (HasSystemMagic(path)) {
      auto loaded = std::make_shared<LoadedSystem>();
      if (loaded->file.Open(path) != platform::Err::kOk) Throw(MORPH_ERR_FILE);
      std::string error;
      // Attach reads the mapped bytes in place, which is why the mapping and the lexicon live in
      // one object. A damaged file throws before anything is cached or the engine is changed.
      if (!loaded->lex.Attach(loaded->file.data(), loaded->file.size(), &error)) {
        Throw(MORPH_ERR_LEXICON);
      }
      g_systems[path] = {key, loaded};
      system = loaded;
    } else {
      std::string bytes;
      if (platform::ReadWholeFile(path, &bytes) != platform::Err::kOk) Throw(MORPH_ERR_FILE);
      std::string error;
      auto loaded = std::make_shared<LoadedUser>();
      if (!loaded->lex.Parse(bytes, &error)) Throw(MORPH_ERR_LEXICON);
      // Cached before CheckPair, so a user lexicon refused beside one system lexicon is still at
      // hand for an engine whose system lexicon it fits.
      g_users[path] = {key, loaded};
      user = loaded;
      userPath = path;
    }
    CheckPair();
  }

  // A user lexicon whose context ids do not fit the system lexicon would make the analysis
  // read outside the connection matrix. It is dropped and refused, whichever of the two was
  // appended last; the system lexicon stays, so analysis goes on without the user's words.
  void CheckPair() {
    // With only one lexicon present there is nothing to compare; the check runs again when the
    // other arrives.
    if (!system || !user) return;
    std::string error;
    if (user->lex.FitsSystem(system->lex, &error)) return;
    user.reset();
    userPath.clear();
    Throw(MORPH_ERR_LEXICON);
  }

  // Start and length are in units of text whatever the caller's encoding. The slot is the result's
  // data_ pointer, passed by CMorph because CMorphResult grants access to CMorph and not to this
  // class.
  void Analyze(const std::u16string& text, std::vector<uint32_t> byteOf, uint32_t start,
               uint32_t length, int paths, CMorphResult& result, ResultData** slot) {
    if (!system) Throw(MORPH_ERR_NOLEXICON);
    auto* d = new ResultData();
    d->text = text;
    d->byteOf = std::move(byteOf);
    d->system = system;
    d->user = user;
    Analyzer an(&system->lex, user ? &user->lex.index : nullptr);
    // The analyser reads the copy kept in d, so morpheme positions refer to a text that lives as
    // long as the result does.
    an.Analyze(d->text.data(), start, length, paths, &d->sentences);
    // The earlier result is given up only once the new one is complete. Morphemes taken from it
    // hold their own references and stay valid.
    Release(*slot);
    *slot = d;
    (void)result;
  }

  // The morpheme is handed back through out, so a caller can tell a handle that refers to nothing
  // from an empty surface.
  static std::u16string Surface(ResultData* d, int s, int p, int i, const Morpheme** out) {
    const Morpheme* mm = d ? d->Find(s, p, i) : nullptr;
    *out = mm;
    if (!mm) return {};
    return d->text.substr(mm->start, mm->length);
  }
};

}  // namespace ovra::mp

using ovra::mp::Morpheme;
using ovra::mp::ResultData;

void* CMorphObject::operator new(size_t size) {
  // malloc(0) may return null, which would look like a lack of memory, so at least one byte is
  // requested.
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  return p;
}
void CMorphObject::operator delete(void* p) { std::free(p); }

// --- CMorphMorph, CMorphResult ------------------------------------------------------------------

CMorphMorph::CMorphMorph()
    : data_(nullptr), sentence_(0), path_(0), index_(0), start_(0), length_(0), code_(0) {}
CMorphMorph::CMorphMorph(const CMorphMorph& o)
    : data_(o.data_), sentence_(o.sentence_), path_(o.path_), index_(o.index_),
      start_(o.start_), length_(o.length_), code_(o.code_) {
  ovra::mp::Retain(data_);
}
// Swaps one counted reference for another; the old data is deleted here if this handle was its
// last holder.
CMorphMorph& CMorphMorph::operator=(const CMorphMorph& o) {
  if (this != &o) {
    ovra::mp::Retain(o.data_);
    ovra::mp::Release(data_);
    data_ = o.data_;
    sentence_ = o.sentence_;
    path_ = o.path_;
    index_ = o.index_;
    start_ = o.start_;
    length_ = o.length_;
    code_ = o.code_;
  }
  return *this;
}
CMorphMorph::~CMorphMorph() { ovra::mp::Release(data_); }

CMorphResult::CMorphResult() : data_(nullptr) {}
CMorphResult::CMorphResult(const CMorphResult& o) : data_(o.data_) { ovra::mp::Retain(data_); }
CMorphResult& CMorphResult::operator=(const CMorphResult& o) {
  if (this != &o) {
    ovra::mp::Retain(o.data_);
    ovra::mp::Release(data_);
    data_ = o.data_;
  }
  return *this;
}
CMorphResult::~CMorphResult() { ovra::mp::Release(data_); }

int CMorphResult::nGetSentenceCnt() const {
  return data_ ? static_cast<int>(data_->sentences.size()) : 0;
}
int CMorphResult::nGetPathCnt(int s) const {
  if (!data_ || s < 0 || static_cast<size_t>(s) >= data_->sentences.size()) return 0;
  return static_cast<int>(data_->sentences[s].paths.size());
}
int CMorphResult::nGetMorphCnt(int s, int p) const {
  // nGetPathCnt gives 0 for an empty result or a bad sentence, so this line returns before data_
  // is used. A negative path passes the first test and is caught by the second.
  if (nGetPathCnt(s) <= p || p < 0) return 0;
  return static_cast<int>(data_->sentences[s].paths[p].size());
}
// When there is no such morpheme, morph keeps its previous value.
int CMorphResult::bGetMorph(int s, int p, int i, CMorphMorph& morph) const {
  const Morpheme* m = data_ ? data_->Find(s, p, i) : nullptr;
  if (!m) return 0;
  ovra::mp::Retain(data_);
  ovra::mp::Release(morph.data_);
  morph.data_ = data_;
  morph.sentence_ = s;
  morph.path_ = p;
  morph.index_ = i;
  morph.start_ = data_->Pos(m->start);
  // The end is converted first and the start subtracted, since one unit may be one or two bytes.
  // With "aあ" in Shift-JIS, あ is unit 1 of length 1: Pos(2) - Pos(1) = 3 - 1 = 2 bytes.
  morph.length_ = data_->Pos(m->start + m->length) - morph.start_;
  morph.code_ = m->code;
  return 1;
}

// --- CMorphWord, CMorphWordSet --------------------------------------------------------------------

CMorphWord::CMorphWord() { Clear(); }
void CMorphWord::Clear() {
  hyokiLen_ = yomiLen_ = code_ = 0;
  hyoki_[0] = yomi_[0] = 0;
}
// Shared by written forms and readings; tooLong tells the caller which one failed. The check comes
// before the copy, so a refused text leaves the field as it was.
static void SetUnits(char16_t* dst, int* len, const std::u16string& s, int tooLong) {
  // 255 units and the terminator fill the 256-unit arrays exactly.
  if (s.size() > 255) throw CMorphException(tooLong);
  std::memcpy(dst, s.data(), s.size() * 2);
  dst[s.size()] = 0;
  *len = static_cast<int>(s.size());
}
void CMorphWord::SetKeyHyoki(const char16_t* text, int length) {
  if (!text) throw CMorphException(MORPH_ERR_ARGUMENT);
  size_t n = length >= 0 ? static_cast<size_t>(length) : std::char_traits<char16_t>::length(text);
  SetUnits(hyoki_, &hyokiLen_, std::u16string(text, n), MORPH_ERR_WORDLONG);
}
void CMorphWord::SetKeyHyoki(const char* text, int length, int charCode) {
  ovra::mp::CheckCharCode(charCode);
  SetUnits(hyoki_, &hyokiLen_, ovra::mp::Widen(text, length), MORPH_ERR_WORDLONG);
}
void CMorphWord::SetKeyYomi(const char16_t* text, int length) {
  if (!text) throw CMorphException(MORPH_ERR_ARGUMENT);
  size_t n = length >= 0 ? static_cast<size_t>(length) : std::char_traits<char16_t>::length(text);
  SetUnits(yomi_, &yomiLen_, std::u16string(text, n), MORPH_ERR_YOMILONG);
}
void CMorphWord::SetKeyYomi(const char* text, int length, int charCode) {
  ovra::mp::CheckCharCode(charCode);
  SetUnits(yomi_, &yomiLen_, ovra::mp::Widen(text, length), MORPH_ERR_YOMILONG);
}
int CMorphWord::nGetYomi(char16_t* buffer) const {
  std::memcpy(buffer, yomi_, yomiLen_ * 2);
  return yomiLen_;
}
int CMorphWord::nGetYomi(char* buffer, int charCode) const {
  ovra::mp::CheckCharCode(charCode);
  // The limit is in bytes: 129 full-width kana take 258 and fit, 130 would take 260 and give 0.
  return ovra::mp::CopyOut(std::u16string(yomi_, yomiLen_), buffer, 259);
}
int CMorphWord::nGetHyoki(char16_t* buffer) const {
  std::memcpy(buffer, hyoki_, hyokiLen_ * 2);
  return hyokiLen_;
}

CMorphWordSet::CMorphWordSet() : list_(new ovra::mp::WordList) {}
// Copies the words themselves, unlike CMorphResult, so clearing or refilling one set leaves the
// other alone.
CMorphWordSet::CMorphWordSet(const CMorphWordSet& o) : list_(new ovra::mp::WordList(*o.list_)) {}
CMorphWordSet& CMorphWordSet::operator=(const CMorphWordSet& o) {
  if (this != &o) *list_ = *o.list_;
  return *this;
}
CMorphWordSet::~CMorphWordSet() { delete list_; }
void CMorphWordSet::Clear() { list_->words.clear(); }
int CMorphWordSet::nGetWordCnt() const { return static_cast<int>(list_->words.size()); }
int CMorphWordSet::bGetWord(int i, CMorphWord& word) const {
  if (i < 0 || static_cast<size_t>(i) >= list_->words.size()) return 0;
  word = list_->words[i];
  return 1;
}

// --- CMorph -------------------------------------------------------------------------------------

CMorph::CMorph() : engine_(new ovra::mp::MorphEngine) {}
CMorph::~CMorph() { delete engine_; }

// This call and the next two ignore their arguments and leave the engine as it is, so analysis
// does not depend on them.
int CMorph::bInit(int, unsigned long) { return 1; }
int CMorph::bAnalyzeInit(unsigned long, int) { return 1; }
int CMorph::bAnalyzeTerm() { return 1; }
// Only this object's references go. The cache keeps the lexicons, so appending an unchanged file
// again is a map lookup, and earlier results still reach their readings.
int CMorph::bClearDic() {
  engine_->system.reset();
  engine_->user.reset();
  engine_->userPath.clear();
  return 1;
}
// Two kinds of failure: a null, empty or overlong path returns 0, while a wrong character code, an
// unreadable file or a lexicon that is refused throws.
int CMorph::bAppendDic(const char* path, int length, int charCode) {
  ovra::mp::CheckCharCode(charCode);
  if (!path) return 0;
  size_t n = length < 0 ? std::strlen(path) : static_cast<size_t>(length);
  if (n == 0 || n > static_cast<size_t>(ovra::mp::kMaxPathBytes)) return 0;
  engine_->Load(ovra::mp::Widen(path, static_cast<int>(n)));
  return 1;
}
// Only the system lexicon counts, since analysis works without a user lexicon.
int CMorph::bCheckDic() { return engine_->system ? 1 : 0; }
void CMorph::AnalyzeExecStart() {}
void CMorph::AnalyzeExecEnd() {}

int CMorph::bAnalyzeExec(const char16_t* text, int length, CMorphResult& result) {
  // Unlike the lexicon and word calls, a negative length does not mean terminated text here; it is
  // an error.
  if (!text || length < 0) throw CMorphException(MORPH_ERR_ARGUMENT);
  std::u16string t(text, static_cast<size_t>(length));
  // The empty offset map marks a UTF-16 analysis, so positions are reported as units.
  engine_->Analyze(t, {}, 0, static_cast<uint32_t>(t.size()), 1, result, &result.data_);
  return 1;
}
int CMorph::bAnalyzeExec(const char* text, int length, CMorphResult& result, int charCode) {
  ovra::mp::CheckCharCode(charCode);
  if (!text || length < 0) throw CMorphException(MORPH_ERR_ARGUMENT);
  std::vector<uint32_t> byteOf;
  std::u16string t = ovra::mp::WidenMapped(text, static_cast<size_t>(length), &byteOf);
  engine_->Analyze(t, std::move(byteOf), 0, static_cast<uint32_t>(t.size()), 1, result,
                   &result.data_);
  return 1;
}
int CMorph::bAnalyzeExecMid(const char16_t* text, int textLength, int start, int length, int,
                            CMorphResult& result) {
  // start is compared with textLength first, so the subtraction cannot go negative. Adding start
  // and length instead could overflow an int.
  if (!text || textLength < 0 || start < 0 || length < 0 || start > textLength ||
      length > textLength - start) {
    throw CMorphException(MORPH_ERR_ARGUMENT);
  }
  std::u16string t(text, static_cast<size_t>(textLength));
  engine_->Analyze(t, {}, static_cast<uint32_t>(start), static_cast<uint32_t>(length),
                   ovra::mp::kMidPaths, result, &result.data_);
  return 1;
}
int CMorph::bAnalyzeExecMid(const char* text, int textLength, int start, int length, int,
                            CMorphResult& result, int charCode) {
  ovra::mp::CheckCharCode(charCode);
  if (!text || textLength < 0 || start < 0 || length < 0 || start > textLength ||
      length > textLength - start) {
    throw CMorphException(MORPH_ERR_ARGUMENT);
  }
  std::vector<uint32_t> byteOf;
  std::u16string t = ovra::mp::WidenMapped(text, static_cast<size_t>(textLength), &byteOf);
  // Byte positions to units: the first unit at or after each byte position.
  auto unitAt = [&](int byte) {
    // For "aあb" byteOf is {0, 1, 3, 4}. Byte 2, inside あ, gives unit 2: a range starting there
    // begins at b, and one ending there still includes あ. The scan stops at the end entry at the
    // latest.
    uint32_t u = 0;
    while (u + 1 < byteOf.size() && byteOf[u] < static_cast<uint32_t>(byte)) ++u;
    return u;
  };
  // Both positions must be found before byteOf is moved into the result, because unitAt reads it
  // by reference.
  uint32_t us = unitAt(start), ue = unitAt(start + length);
  engine_->Analyze(t, std::move(byteOf), us, ue - us, ovra::mp::kMidPaths, result, &result.data_);
  return 1;
}

// The reading is worked out from the morpheme's surface text, not from its lexicon entry. It gives
// 0 for an empty handle or a reading over 256 units.
int CMorph::nGetNumberString(const CMorphMorph& morph, char16_t* buffer) {
  const Morpheme* m;
  std::u16string s = ovra::mp::MorphEngine::Surface(morph.data_, morph.sentence_, morph.path_, morph.index_, &m);
  return m ? ovra::mp::CopyOut(ovra::mp::NumberReading(s), buffer, 256) : 0;
}
int CMorph::nGetNumberString(const CMorphMorph& morph, char* buffer, int charCode) {
  ovra::mp::CheckCharCode(charCode);
  const Morpheme* m;
  std::u16string s = ovra::mp::MorphEngine::Surface(morph.data_, morph.sentence_, morph.path_, morph.index_, &m);
  return m ? ovra::mp::CopyOut(ovra::mp::NumberReading(s), buffer, 512) : 0;
}
int CMorph::nGetYomi(const CMorphMorph& morph, char16_t* buffer) {
  const Morpheme* m = morph.data_ ? morph.data_->Find(morph.sentence_, morph.path_, morph.index_)
                                  : nullptr;
  // A morpheme may have no reading, which is reported as 0 just like an empty handle.
  if (!m || !m->reading) return 0;
  return ovra::mp::CopyOut(std::u16string(m->reading, m->readingLen), buffer, 256);
}
int CMorph::nGetYomi(const CMorphMorph& morph, char* buffer, int charCode) {
  ovra::mp::CheckCharCode(charCode);
  const Morpheme* m = morph.data_ ? morph.data_->Find(morph.sentence_, morph.path_, morph.index_)
                                  : nullptr;
  if (!m || !m->reading) return 0;
  return ovra::mp::CopyOut(std::u16string(m->reading, m->readingLen), buffer, 512);
}

int CMorph::bGetWord(const CMorphWord& key, CMorphWordSet& set, int) {
  // Emptied before the checks, so an exception or a return of 0 does not leave words from an
  // earlier search.
  set.Clear();
  if (!engine_->system) throw CMorphException(MORPH_ERR_NOLEXICON);
  std::u16string_view k(key.hyoki_, static_cast<size_t>(key.hyokiLen_));
  // Copies the words out of an index, so the set does not depend on the lexicons afterwards. Find
  // matches the whole surface, so the key itself serves as each word's written form.
  auto collect = [&](const ovra::mp::WordIndex& idx) {
    uint32_t a, b;
    idx.Find(k, &a, &b);
    for (uint32_t i = a; i < b; ++i) {
      const ovra::mp::LexEntry& e = idx.entries()[i];
      CMorphWord w;
      SetUnits(w.hyoki_, &w.hyokiLen_, std::u16string(k), MORPH_ERR_WORDLONG);
      std::u16string_view r = idx.Reading(e);
      SetUnits(w.yomi_, &w.yomiLen_, std::u16string(r), MORPH_ERR_YOMILONG);
      w.code_ = e.code;
      set.list_->words.push_back(w);
    }
  };
  collect(engine_->system->lex.words());
  if (engine_->user) collect(engine_->user->lex.index);
  return set.nGetWordCnt() > 0 ? 1 : 0;
}

// Only sets the flag that bUTEditStart and bUTAppendWord test; no file is touched.
int CMorph::bUTInit(int) {
  engine_->utOpen = true;
  return 1;
}
int CMorph::bUTTerm() {
  engine_->utOpen = false;
  return 1;
}
// Writes the file but does not load it: bAppendDic must follow before words can be added to it.
int CMorph::bUTCreateDic(const char* path, int pathLength, const char* heading, int headingLength,
                         int charCode) {
  ovra::mp::CheckCharCode(charCode);
  if (!path || !heading) return 0;
  size_t n = pathLength < 0 ? std::strlen(path) : static_cast<size_t>(pathLength);
  if (n == 0 || n > static_cast<size_t>(ovra::mp::kMaxPathBytes)) return 0;
  size_t h = headingLength < 0 ? std::strlen(heading) : static_cast<size_t>(headingLength);
  std::u16string p = ovra::mp::Widen(path, static_cast<int>(n));
  if (platform::WriteFileAtomic(p, ovra::mp::UserLexiconImage(std::string(heading, h))) !=
      platform::Err::kOk) {
    throw CMorphException(MORPH_ERR_FILE);
  }
  return 1;
}
int CMorph::bUTEditStart() { return engine_->utOpen && engine_->user ? 1 : 0; }
// Nothing is left to save, since bUTAppendWord writes and flushes each record itself.
int CMorph::bUTEditEnd() { return 1; }
int CMorph::bUTGetWord(const CMorphWord& key, CMorphWordSet& set) {
  set.Clear();
  // A missing user lexicon counts as no match here, whereas bGetWord throws when the system
  // lexicon is missing.
  if (!engine_->user) return 0;
  std::u16string_view k(key.hyoki_, static_cast<size_t>(key.hyokiLen_));
  const ovra::mp::WordIndex& idx = engine_->user->lex.index;
  uint32_t a, b;
  idx.Find(k, &a, &b);
  for (uint32_t i = a; i < b; ++i) {
    CMorphWord w;
    SetUnits(w.hyoki_, &w.hyokiLen_, std::u16string(k), MORPH_ERR_WORDLONG);
    SetUnits(w.yomi_, &w.yomiLen_, std::u16string(idx.Reading(idx.entries()[i])),
                       MORPH_ERR_YOMILONG);
    w.code_ = idx.entries()[i].code;
    set.list_->words.push_back(w);
  }
  return set.nGetWordCnt() > 0 ? 1 : 0;
}
// The set is only emptied; the appended word is not returned in it. Every check comes before the
// file is opened, so a refused word leaves it unchanged.
int CMorph::bUTAppendWord(const CMorphWord& word, CMorphWordSet& set, int, int) {
  set.Clear();
  if (!engine_->utOpen || !engine_->user || !engine_->system) {
    throw CMorphException(MORPH_ERR_APPEND);
  }
  std::u16string hyoki(word.hyoki_, static_cast<size_t>(word.hyokiLen_));
  if (hyoki.empty()) throw CMorphException(MORPH_ERR_WORDCHAR);
  for (char16_t c : hyoki) {
    // Refusing surrogates means each accepted character is a single UTF-16 unit.
    if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF)) {
      throw CMorphException(MORPH_ERR_WORDCHAR);
    }
  }
  std::u16string reading;
  if (!ovra::mp::ToKatakana(std::u16string(word.yomi_, static_cast<size_t>(word.yomiLen_)),
                            &reading)) {
    throw CMorphException(MORPH_ERR_YOMICHAR);
  }
  if (reading.size() > 255) throw CMorphException(MORPH_ERR_YOMILONG);
  // The utility sends prefixes as 525 and suffixes as 526; they are kept as the plain prefix
  // and suffix codes, which the table's rows give context ids.
  int code = word.code_ == 525 ? 30 : word.code_ == 526 ? 37 : word.code_;
  // The context ids and cost come from the system lexicon, so a code that none of its words has
  // cannot be used. The range test precedes the cast, which would turn a negative code into a
  // large index.
  const ovra::mp::LexCodeDefault* ids =
      code >= 1 && code <= ovra::mp::kMaxUserCode
          ? engine_->system->lex.CodeDefault(static_cast<uint32_t>(code))
          : nullptr;
  if (!ids) throw CMorphException(MORPH_ERR_HINCODE);
  // An equal word is there already: nothing to write.
  const ovra::mp::WordIndex& idx = engine_->user->lex.index;
  uint32_t a, b;
  idx.Find(hyoki, &a, &b);
  for (uint32_t i = a; i < b; ++i) {
    // Compared after conversion to katakana, so a word given as ｶﾞ matches one stored as ガ. The
    // same surface with another code or reading is a different word and is added.
    if (idx.entries()[i].code == code && idx.Reading(idx.entries()[i]) == reading) return 1;
  }
  // A copy is needed because Load takes the path by reference and may clear userPath through
  // CheckPair.
  std::u16string path = engine_->userPath;
  platform::File f;
  uint64_t size = 0;
  std::string rec = ovra::mp::UserLexiconRecord(hyoki, reading, static_cast<uint16_t>(code), *ids);
  // The record goes at the current end of the file. Sharing is limited to reading while the file
  // is open, so that the size stays right for the write that follows.
  if (f.Open(path, platform::File::kReadWrite, platform::File::kShareRead,
             platform::File::Disposition::kOpenExisting) != platform::Err::kOk ||
      f.Size(&size) != platform::Err::kOk ||
      f.WriteAt(size, rec.data(), static_cast<uint32_t>(rec.size())) != platform::Err::kOk ||
      f.Flush() != platform::Err::kOk) {
    throw CMorphException(MORPH_ERR_FILE);
  }
  f.Close();
  // Dropped first, so a failed reload does not leave the engine with the old words. The longer
  // file no longer matches its cached key, which makes Load parse it anew.
  engine_->user.reset();
  engine_->Load(path);  // the new word is seen by this object's next analysis too
  return 1;
}
