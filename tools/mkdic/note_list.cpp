/*
 * Reads a tab-separated note list and stores each line as a comment on a word of the open
 * dictionary. bAddNotes walks the lines, has bParseNoteLine check and split each one, turns the
 * result into the engine's record with NoteToComment and sends it with DICUT_SETCOMMENT. The
 * parser's limits come first because the record is filled without further length checks. Three
 * engine refusals are only counted; other errors and malformed lines end the run.
 */
#include "tools/mkdic/note_list.h"

#include <cstring>

#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_param.h"
#include "platform/utf.h"
#include "tools/mkdic/dic_client.h"
#include "tools/mkdic/word_list.h"

namespace ovra::mkdic {

using namespace ovra::dic;

namespace {

// Counted in UTF-16 units, so a character stored as a surrogate pair uses two of the 64.
constexpr size_t kMaxUnits = 64;

// Three digits at most keep v within 999, so it cannot overflow. Signs and blanks are refused,
// leading zeros pass ("041" gives 41), and *out is written only on success.
bool bNumber(std::string_view f, int32_t lo, int32_t hi, int32_t* out) {
  if (f.empty() || f.size() > 3) return false;
  int32_t v = 0;
  for (char c : f) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < lo || v > hi) return false;
  *out = v;
  return true;
}

// Empty text passes here; the caller decides whether a field may be empty.
bool bText(std::string_view f, std::u16string* out) {
  *out = platform::Utf8ToUtf16(f);
  if (out->size() > kMaxUnits) return false;
  for (char16_t c : *out) {
    if (c < 0x20) return false;
  }
  return true;
}

// dst needs room for s.size() + 1 units, the last for the terminator.
void PutText(char16_t* dst, const std::u16string& s) {
  std::memcpy(dst, s.data(), s.size() * 2);
  dst[s.size()] = 0;
}

}  // namespace

// Fields are stored as they are checked, so after a failure *out may be partly filled and must not
// be used.
bool bParseNoteLine(std::string_view line, NoteLine* out, std::string* error) {
  const std::vector<std::string_view> f = SplitTabs(line);
  // Five fixed fields plus up to five items, as many as NoteToComment copies.
  if (f.size() < 5 || f.size() > 10) {
    *error = "expected 5 to 10 tab-separated fields, found " + std::to_string(f.size());
    return false;
  }
  if (!bParseReadingHex(f[0], &out->yomi, error)) return false;
  out->hyoki = platform::Utf8ToUtf16(f[1]);
  if (out->hyoki.empty() || out->hyoki.size() > kMaxUnits) {
    *error = "written form empty or over 64 characters";
    return false;
  }
  if (!bNumber(f[2], 1, 41, &out->hinshi)) {
    *error = "part of speech is not a number 1-41";
    return false;
  }
  if (!bNumber(f[3], 1, 255, &out->kind) || (out->kind > 8 && out->kind != 255)) {
    *error = "kind is not 1-8 or 255";
    return false;
  }
  // A proofreading note takes two characters in front of its text.
  if (!bText(f[4], &out->text) || (out->kind != 255 && out->text.size() + 2 > kMaxUnits)) {
    *error = "text over 64 characters or holding a control character";
    return false;
  }
  out->items.clear();
  for (size_t i = 5; i < f.size(); ++i) {
    std::u16string item;
    if (!bText(f[i], &item) || item.empty()) {
      *error = "item empty, over 64 characters or holding a control character";
      return false;
    }
    out->items.push_back(std::move(item));
  }
  if (out->text.empty() && out->items.empty()) {
    *error = "neither text nor items";
    return false;
  }
  return true;
}

void NoteToComment(const NoteLine& n, DICCOMMENTREC* c) {
  std::memset(c, 0, sizeof(*c));
  c->nKind = 0xFF;
  std::u16string text = n.text;
  // Kind 4 with text "abc" becomes 0x7F, '4', "abc". The kind is kept only in this prefix, since
  // nKind is 0xFF for every note; one digit is enough because the parser admits just 1-8 here.
  if (n.kind != 255) text = std::u16string(1, char16_t(0x7F)) + char16_t(u'0' + n.kind) + text;
  PutText(c->szText, text);
  c->nFlag = n.items.empty() ? 0 : 1;
  c->nCount = static_cast<uint16_t>(n.items.size());
  for (size_t i = 0; i < n.items.size() && i < 5; ++i) PutText(c->szStrings[i], n.items[i]);
}

bool bAddNotes(CDicClient* e, void* handle, std::string_view list, NoteStats* stats,
               std::string* error) {
  size_t pos = 0;
  uint32_t lineNo = 0;
  while (pos < list.size()) {
    size_t end = list.find('\n', pos);
    if (end == std::string_view::npos) end = list.size();
    std::string_view line = list.substr(pos, end - pos);
    // For a last line without a newline this passes list.size(), which ends the loop.
    pos = end + 1;
    // Counted before blank and '#' lines are skipped, so messages give the line's place in the
    // file.
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    NoteLine n;
    std::string why;
    if (!bParseNoteLine(line, &n, &why)) {
      *error = "note list line " + std::to_string(lineNo) + ": " + why;
      return false;
    }
    DICCOMMENTREC c;
    NoteToComment(n, &c);
    // The key borrows n's strings, so n must outlive the Ut call.
    DICWORDKEY key{reinterpret_cast<const uint8_t*>(n.yomi.c_str()), n.hyoki.c_str(), n.hinshi, 1};
    DICUTPARAM p{};
    p.pHandle = handle;
    p.pKey = &key;
    p.pRec80 = &c;
    if (e->Ut(DICUT_SETCOMMENT, &p)) {
      ++stats->added;
      continue;
    }
    // These breaks leave only the switch, and the loop goes on. On a false return the comments
    // already added are not undone here; bBuild deletes its temporary file.
    switch (p.nError) {
      case DICERR_NOWORD: ++stats->noWord; break;
      case DICERR_DUPLICATE: ++stats->duplicate; break;
      case DICERR_COMMENTFULL: ++stats->full; break;
      default:
        *error = "adding the comment of note list line " + std::to_string(lineNo) +
                 ": engine error " + std::to_string(p.nError) + " (" + DicErrorName(p.nError) + ")";
        return false;
    }
  }
  return true;
}

}  // namespace ovra::mkdic
