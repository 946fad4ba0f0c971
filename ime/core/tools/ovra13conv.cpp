// ovra13conv: converts readings to Japanese text through the conversion engine objects and the
// dictionary engine library, one reading a line.
//
//   ovra13conv [--dic SYSTEM.DIC] [--user USER.DIC] [--clauses] [--candidates] [--digit-numbers]
//              [--no-pair-pass] [--no-refine] [--commit] [--learn] [--notes] < readings
//
// Without --dic the system dictionary built beside the program (OVRA13S.DIC) is used; without
// --user the set's user dictionary is kept in memory.
// A reading is hiragana, katakana or half-width katakana (ASCII letters and digits are taken as
// typed). Each line's first candidates are printed on one line, the clauses joined, or with
// "|" between them with --clauses. With --candidates each clause follows on a line of its own,
// indented, with its candidate list as the user would page through it:
//     きょう  [1] 今日  [2] 京  ...  [n] キョウ
// --digit-numbers writes numbers read out in kana in digits (325円), as a user who once chose
// digits gets them; otherwise they are kanji numerals (三百二十五円).
// --no-pair-pass converts without the pass that re-examines each clause with the word after it,
// --no-refine without the re-analysis and the clause review that run after a whole conversion
// (to see what those passes change). --commit commits each converted line, as the input method
// commits text: its topics steer the review of the lines after it and its phrases go into the
// recent phrases that demonstratives in later lines refer to. A line that holds characters no
// reading has is reported on stderr and printed unchanged, and so is a line whose conversion
// could not read the dictionaries.
// --learn commits each line in the same way and also runs the learning pass, which writes what
// was committed into the user dictionary (give one with --user to keep it): the first
// candidates, or, when the line holds a TAB, the reading before it converted to the text after
// it as far as the clauses' candidates reach it (each clause takes the candidate that continues
// the text).
// With --notes the clause note checker and the proofreading run after each conversion, as the
// input method runs them, and every clause that carries a note or a message follows on a line of
// its own: the clause, a tab, its comment lines joined by " / ".
// With --romaji each line is romaji keystrokes (kyouhaiitenkidesu): they are typed key by key into
// an engine instance of the input-method module, converted with Space and committed with Enter,
// and what the instance committed is printed; with --learn the commits learn.
// The dictionaries are opened and checked before the first line: a system dictionary that
// cannot be used ends the program; a user dictionary that cannot be used is reported and the
// lines are converted with the system dictionary alone.
// A line longer than the conversion context holds is converted in pieces.
// Exit status: 0 done, 1 a dictionary cannot be opened or read (the other lines are converted
// all the same), learning failed, or standard output cannot be written, 2 usage.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "engine/dictionary/dic_engine_api.h"
#include "engine/dictionary/dic_errors.h"
#include "common/char_conv.h"
#include "ime/core/commit_driver.h"
#include "ime/core/conv_driver.h"
#include "ime/core/dic_library_link.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"
#include "ime/core/tools/romaji_road.h"
#include "platform/file.h"
#include "platform/system.h"
#include "platform/utf.h"

namespace {

using namespace ovra::core;

int Usage() {
  std::fprintf(stderr,
               "usage: ovra13conv [--dic SYSTEM.DIC] [--user USER.DIC] [--clauses] "
               "[--candidates] [--digit-numbers] [--no-pair-pass] [--no-refine] [--commit] "
               "[--learn] [--notes] [--romaji] < readings\n"
               "exit status: 0 done, 1 a dictionary cannot be opened or read, learning failed, "
               "or standard output cannot be written, 2 usage\n");
  return 2;
}

// Whether the reading byte before a combining voicing mark takes it: ｳ, ｶ-ﾄ and ﾊ-ﾎ the
// voiced mark, ﾊ-ﾎ the semi-voiced one.
bool TakesMark(const std::string& yomi, uint8_t mark) {
  if (yomi.empty()) return false;
  const uint8_t b = uint8_t(yomi.back());
  if (b >= 0xCA && b <= 0xCE) return true;
  return mark == 0xDE && (b == 0xB3 || (b >= 0xB6 && b <= 0xC4));
}

// A line of text as reading bytes (with the attributes the input side gives typed letters and
// digits); false when a character has no reading byte.
bool ToYomi(const std::u16string& text, std::string* yomi, std::string* attr) {
  yomi->clear();
  attr->clear();
  for (char16_t c : text) {
    uint8_t b = 0, mark = 0, a = 0;
    if (c == u'\r' || c == u'\n') continue;
    // A byte-order mark (at the start of a file, or of one of several joined) is no text.
    if (c == 0xFEFF) continue;
    // Decomposed kana (か followed by the combining mark) read as the composed ones (が).
    if (c == 0x3099 || c == 0x309A) {
      const uint8_t m = c == 0x3099 ? 0xDE : 0xDF;
      if (!TakesMark(*yomi, m)) return false;
      yomi->push_back(char(m));
      attr->push_back(attr->back());
      continue;
    }
    // ヷヸヹヺ are written forms of ヴァ, ヴィ, ヴェ and ヴォ: their reading, not わ with a
    // loose voicing mark.
    if (c >= 0x30F7 && c <= 0x30FA) {
      static const char kVa[4] = {'\xA7', '\xA8', '\xAA', '\xAB'};  // ｧ ｨ ｪ ｫ
      yomi->append({'\xB3', '\xDE', kVa[c - 0x30F7]});
      attr->append(3, '\0');
      continue;
    }
    if (c >= 0xFF61 && c <= 0xFF9F) {
      b = uint8_t(c - 0xFF61 + 0xA1);
    } else if (c == u'ゐ' || c == u'ヰ') {
      b = kReadWi;
    } else if (c == u'ゑ' || c == u'ヱ') {
      b = kReadWe;
    } else if (c == u'ヵ' || c == u'ゕ') {
      b = kReadSmallKa;
    } else if (c == u'ヶ' || c == u'ゖ') {
      b = kReadSmallKe;
    } else if (c == u'ゎ' || c == u'ヮ') {
      b = kReadSmallWa;
    } else {
      char16_t h = c;
      if (c >= 0xFF01 && c <= 0xFF5E) h = char16_t(c - 0xFF01 + 0x21);
      if (h == 0x3000) h = u' ';
      if (h >= 0x20 && h <= 0x7E) {
        b = uint8_t(h);
        if (h >= u'0' && h <= u'9') a = 0x90;
        else if ((h >= u'A' && h <= u'Z') || (h >= u'a' && h <= u'z')) a = 0x10;
      } else {
        const uint32_t cls = GetCharClass(h, 0);
        if (cls == 0x20 || !(cls & 0x110000)) {
          if (!((cls >> 16) & kClassPunct)) return false;
        }
        b = uint8_t(cls & 0xFF);
        mark = uint8_t((cls >> 8) & 0xFF);
        if (b < 0xA1) return false;
      }
    }
    yomi->push_back(char(b));
    attr->push_back(char(a));
    if (mark == 0xDE || mark == 0xDF) {
      yomi->push_back(char(mark));
      attr->push_back(char(a));
    }
  }
  return true;
}

// Why a dictionary cannot be opened: the link's own refusals (negative) and the engine's errors.
// Every refusal names its cause, so that a user knows what to change.
std::string DicErrorText(int error) {
  using namespace ovra::dic;
  if (error < 0) return ovra::core::LinkRefusalText(error);
  switch (static_cast<uint32_t>(error)) {
    case DICERR_BADARG: return "refused by the dictionary engine as a bad argument";
    case DICERR_IO: return "cannot be read";
    case DICERR_WRITEPROTECT: return "on a write-protected medium";
    case DICERR_NOTFOUND: return "no such file";
    case DICERR_INUSE: return "in use by another program";
    case DICERR_BADFORMAT: return "not a dictionary, or damaged";
    case DICERR_BADVERSION: return "a dictionary of an unknown version";
    case DICERR_NOSET: return "a user dictionary given as the system dictionary, or the reverse";
    case DICERR_NOSYSDIC: return "no system dictionary, or a dictionary the set needs is missing";
    case DICERR_NOCONVERTER: return "an older-format dictionary, and its converter is missing";
    case DICERR_NOMEMORY: return "out of memory";
    case DICERR_NOTREADY: return "the drive is not ready";
    default: return "refused by the dictionary engine (error " + std::to_string(error) + ")";
  }
}

// The cause and, for an engine error, its number (the link's own refusals have none).
std::string DicRefusal(int error) {
  if (error < 0) return DicErrorText(error);
  return DicErrorText(error) + " (engine error " + std::to_string(error) + ")";
}

// Opens set slot 0 with the dictionaries and reads each of them once (a set opens its files
// only when first searched); false with the engine error in *error.
bool OpenAndCheck(CDicLibraryLink& dic, const std::u16string& sys, const std::u16string& user,
                  int* error) {
  if (!dic.bOpen(sys, user, error)) return false;
  DICPARAM open = {};
  open.nValue = static_cast<int32_t>(ovra::dic::DICACCESS_READ);
  const bool ok = dic.bDicCommand(ovra::dic::DICCMD_OPENCURSET, &open) != 0;
  if (!ok) *error = open.nResult;
  DICPARAM close = {};
  dic.bDicCommand(ovra::dic::DICCMD_CLOSECURSET, &close);
  return ok;
}

// Each live clause with its candidate list, one clause a line.
void PrintCandidates(CHenkanContext& ctx, CHenkanEngine& engine, std::string* out) {
  const int clauses = ctx.nBunsetsu;
  for (int i = 0; i < clauses; ++i) {
    const int h0 = ctx.pHyokiEnd[i] / 2, h1 = ctx.pHyokiEnd[i + 1] / 2;
    const std::u16string clause(ctx.pHyoki + h0, ctx.pHyoki + std::max(h0, h1));
    std::string line = "  " + platform::Utf16ToUtf8(clause);
    const int n = ListClauseCands(ctx, engine, i);
    for (int k = 0; k < n; ++k) {
      line += "  [" + std::to_string(k + 1) + "] " + platform::Utf16ToUtf8(CandText(ctx, engine, k));
    }
    *out += line + "\n";
  }
}

// Picks for each clause the candidate whose text continues the wanted text, as a user would page
// to it; clauses with none keep their first candidate.
void ChooseTowards(CHenkanContext& ctx, CHenkanEngine& engine, const std::u16string& wanted) {
  size_t at = 0;
  for (int i = 0; i < ctx.nBunsetsu && at < wanted.size(); ++i) {
    const int n = ListClauseCands(ctx, engine, i);
    int pick = -1;
    size_t len = 0;
    for (int k = 0; k < n; ++k) {
      const std::u16string t = CandText(ctx, engine, k);
      if (!t.empty() && wanted.compare(at, t.size(), t) == 0 && t.size() > len) {
        pick = k;
        len = t.size();
      }
    }
    if (pick > 0 && !ChooseCandidate(ctx, engine, i, pick)) pick = -1;
    if (pick < 0) {
      const int h0 = ctx.pHyokiEnd[i] / 2, h1 = ctx.pHyokiEnd[i + 1] / 2;
      len = size_t(std::max(0, h1 - h0));
    }
    at += len;
  }
}

// Each live clause that carries a comment, with its lines.
void PrintNotes(const CHenkanContext& ctx, const CHenkanEngine& engine, std::string* out) {
  for (int i = 0; i < ctx.nBunsetsu; ++i) {
    std::u16string comment = ClauseComment(ctx, engine, i);
    if (comment.empty()) continue;
    for (size_t k = comment.find(u'\n'); k != std::u16string::npos; k = comment.find(u'\n', k)) {
      comment.replace(k, 1, u" / ");
    }
    const int h0 = ctx.pHyokiEnd[i] / 2, h1 = ctx.pHyokiEnd[i + 1] / 2;
    const std::u16string clause(ctx.pHyoki + h0, ctx.pHyoki + std::max(h0, h1));
    *out += "  " + platform::Utf16ToUtf8(clause) + "\t" + platform::Utf16ToUtf8(comment) + "\n";
  }
}

// How much of the reading from pos goes into one conversion: the context holds kMaxYomi reading
// bytes, so a longer rest is cut after its last punctuation or space in reach (else at the
// limit), never between a kana and its voicing mark.
size_t PieceLength(const std::string& yomi, size_t pos) {
  const size_t rest = yomi.size() - pos;
  if (rest <= size_t(kMaxYomi)) return rest;
  for (size_t n = size_t(kMaxYomi); n > size_t(kMaxYomi) / 2; --n) {
    const uint8_t b = uint8_t(yomi[pos + n - 1]);
    if (b == 0xA1 || b == 0xA4 || b == '!' || b == '?' || b == ' ') return n;
  }
  size_t n = size_t(kMaxYomi);
  while (n > 1 && (uint8_t(yomi[pos + n]) == 0xDE || uint8_t(yomi[pos + n]) == 0xDF)) --n;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  std::string sysPath, userPath;
  bool clauses = false, digitNumbers = false, candidates = false, pairPass = true, learn = false,
       notes = false, refine = true, commit = false, romaji = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--dic" && i + 1 < argc) sysPath = argv[++i];
    else if (a == "--user" && i + 1 < argc) userPath = argv[++i];
    else if (a == "--clauses") clauses = true;
    else if (a == "--candidates") candidates = true;
    else if (a == "--no-pair-pass") pairPass = false;
    else if (a == "--no-refine") refine = false;
    else if (a == "--commit") commit = true;
    else if (a == "--digit-numbers") digitNumbers = true;
    else if (a == "--learn") learn = true;
    else if (a == "--notes") notes = true;
    else if (a == "--romaji") romaji = true;
    else return Usage();
  }
  std::u16string sys = platform::Utf8ToUtf16(sysPath);
  if (sysPath.empty()) sys = platform::JoinPath(platform::ExecutableFolder(), u"OVRA13S.DIC");
  if (romaji) return ovra::tools::RunRomajiRoad(sys, userPath, learn);

  ovra::dic::CDicEngineLibrary lib;
  if (!lib.bLoad()) {
    std::fprintf(stderr, "ovra13conv: OVRA13DE cannot be loaded (or lacks an entry)\n");
    return 1;
  }
  CDicLibraryLink dic(lib);
  int status = 0;
  int error = 0;
  if (!OpenAndCheck(dic, sys, platform::Utf8ToUtf16(userPath), &error)) {
    // Which of the two it is: a damaged user dictionary must not take the system one down.
    const int userError = error;
    if (userPath.empty() || !OpenAndCheck(dic, sys, u"", &error)) {
      std::fprintf(stderr, "ovra13conv: system dictionary %s: %s\n",
                   platform::Utf16ToUtf8(sys).c_str(), DicRefusal(error).c_str());
      return 1;
    }
    std::fprintf(stderr,
                 "ovra13conv: user dictionary %s: %s; converting with the system dictionary "
                 "alone\n",
                 userPath.c_str(), DicRefusal(userError).c_str());
    status = 1;
  }
  CHenkanOwnerBase owner;
  CHenkanContext ctx(&owner);
  if (!ctx.bOk()) {
    std::fprintf(stderr, "ovra13conv: out of memory\n");
    return 1;
  }
  ctx.SetDefaultOptions();
  CHenkanEngine engine(&ctx, &owner, &dic, nullptr);
  engine.ResetState();
  if (digitNumbers) ctx.numNotationKana = 0;
  ctx.optPairPass = pairPass ? 1 : 0;

  // Output that cannot be written (a full disk, a closed pipe) ends the run as a failure.
  auto written = []() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    std::fprintf(stderr, "ovra13conv: standard output cannot be written\n");
    return false;
  };
  std::string line;
  std::string yomi, attr;
  while (std::getline(std::cin, line)) {
    std::u16string input = platform::Utf8ToUtf16(line);
    std::u16string wanted;
    const size_t tab = input.find(u'\t');
    if (learn && tab != std::u16string::npos) {
      wanted = input.substr(tab + 1);
      input.resize(tab);
    }
    if (!ToYomi(input, &yomi, &attr)) {
      std::fprintf(stderr, "ovra13conv: not a reading: %s\n", line.c_str());
      std::printf("%s\n", line.c_str());
      if (!written()) return 1;
      continue;
    }
    // A line is converted piece by piece: the context holds kMaxYomi reading bytes and
    // kMaxHyokiBytes of written text, and each piece goes on where the clauses of the one
    // before ended.
    std::u16string text;
    std::string extra;  // notes and candidates, after the text
    size_t wanted_at = 0;
    int pending = -1;
    bool stuck = false;
    bool learnt = true;
    for (size_t pos = 0; pos < yomi.size() && !stuck;) {
      const size_t n = PieceLength(yomi, pos);
      ctx.ClearComposition();
      ctx.SetYomi(reinterpret_cast<const uint8_t*>(yomi.data() + pos), int(n),
                  reinterpret_cast<const uint8_t*>(attr.data() + pos));
      ConvertHooks hooks;
      if (refine) hooks = RefineHooks(ctx, engine);
      hooks.checks = notes;
      ConvertAll(ctx, engine, &hooks);
      // Any failed look-up (0 is a code too) makes the line's text unreliable: it is not
      // printed as if it were the conversion.
      pending = owner.TakePendingError();
      if (pending >= 0) break;
      // Written text that reached the context's limit may end in a clause cut short: that
      // clause goes to the next piece.
      if (ctx.nBunsetsu > 1 && ctx.nHyokiLen >= kMaxHyokiBytes - 1) --ctx.nBunsetsu;
      const int covered = ctx.nBunsetsu > 0 ? ctx.pYomiEnd[ctx.nBunsetsu] : 0;
      stuck = covered <= 0 || size_t(covered) > n;
      if (stuck) break;
      if (wanted_at < wanted.size()) {
        ChooseTowards(ctx, engine, wanted.substr(wanted_at));
        wanted_at += LiveText(ctx, false).size();
      }
      if (clauses && !text.empty()) text += u'|';
      text += LiveText(ctx, clauses);
      if (notes) PrintNotes(ctx, engine, &extra);
      if (candidates) PrintCandidates(ctx, engine, &extra);
      if ((learn || commit) &&
          !CommitClauses(ctx, engine, -1, learn ? unsigned(kCommitLearn) : 0u)) {
        learnt = false;
        owner.TakePendingError();
      }
      pos += size_t(covered);
    }
    if (pending >= 0) {
      std::fprintf(stderr,
                   "ovra13conv: the dictionaries could not be read (message %d); line printed "
                   "unconverted: %s\n",
                   pending, line.c_str());
    } else if (stuck) {
      std::fprintf(stderr, "ovra13conv: the conversion stopped short; line printed unconverted: %s\n",
                   line.c_str());
    }
    if (pending >= 0 || stuck) {
      status = 1;
      std::printf("%s\n", line.c_str());
    } else {
      std::printf("%s\n%s", platform::Utf16ToUtf8(text).c_str(), extra.c_str());
    }
    if (!learnt) {
      std::fprintf(stderr, "ovra13conv: %s failed: %s\n", learn ? "learning" : "committing", line.c_str());
      status = 1;
    }
    // Between lines the dictionaries are closed, as the input method closes them between
    // conversions, so that another program can register words meanwhile.
    DICPARAM close = {};
    dic.bDicCommand(ovra::dic::DICCMD_CLOSECURSET, &close);
    if (!written()) return 1;
  }
  return written() ? status : 1;
}
