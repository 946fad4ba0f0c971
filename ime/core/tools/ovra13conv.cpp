// ovra13conv: converts readings to Japanese text through the conversion engine objects and the
// dictionary engine library, one reading a line.
//
//   ovra13conv [--dic SYSTEM.DIC] [--user USER.DIC] [--clauses] [--candidates] [--kanji-numbers]
//              [--no-pair-pass] [--no-refine] [--commit] [--learn] [--notes] < readings
//
// Without --dic the system dictionary built beside the program (OVRA13S.DIC) is used; without
// --user the set's user dictionary is kept in memory.
// A reading is hiragana, katakana or half-width katakana (ASCII letters and digits are taken as
// typed). Each line's first candidates are printed on one line, the clauses joined, or with
// "|" between them with --clauses. With --candidates each clause follows on a line of its own,
// indented, with its candidate list as the user would page through it:
//     きょう  [1] 今日  [2] 京  ...  [n] キョウ
// --no-pair-pass converts without the pass that re-examines each clause with the word after it,
// --no-refine without the re-analysis and the clause review that run after a whole conversion
// (to see what those passes change). --commit commits each converted line, so that its topics
// steer the review of the lines after it, as a user's text does. A line that holds characters no reading has is reported on
// stderr and printed unchanged.
// --learn commits each line after converting it, so that the learning pass writes what was
// committed into the user dictionary (give one with --user to keep it): the first candidates,
// or, when the line holds a TAB, the reading before it converted to the text after it as far as
// the clauses' candidates reach it (each clause takes the candidate that continues the text).
// With --notes the clause note checker and the proofreading run after each conversion, as the
// input method runs them, and every clause that carries a note or a message follows on a line of
// its own: the clause, a tab, its comment lines joined by " / ".
// With --romaji each line is romaji keystrokes (kyouhaiitenkidesu): they are typed key by key into
// an engine instance of the input-method module, converted with Space and committed with Enter,
// and what the instance committed is printed; with --learn the commits learn.
// Exit status: 0 done, 1 the dictionary cannot be opened, 2 usage.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "engine/dictionary/dic_engine_api.h"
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
               "[--candidates] [--kanji-numbers] [--no-pair-pass] [--no-refine] [--commit] "
               "[--learn] [--notes] [--romaji] < readings\n");
  return 2;
}

// A line of text as reading bytes (with the attributes the input side gives typed letters and
// digits); false when a character has no reading byte.
bool ToYomi(const std::u16string& text, std::string* yomi, std::string* attr) {
  yomi->clear();
  attr->clear();
  for (char16_t c : text) {
    uint8_t b = 0, mark = 0, a = 0;
    if (c == u'\r' || c == u'\n') continue;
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

// Each live clause with its candidate list, one clause a line.
void PrintCandidates(CHenkanContext& ctx, CHenkanEngine& engine) {
  const int clauses = ctx.nBunsetsu;
  for (int i = 0; i < clauses; ++i) {
    const int h0 = ctx.pHyokiEnd[i] / 2, h1 = ctx.pHyokiEnd[i + 1] / 2;
    const std::u16string clause(ctx.pHyoki + h0, ctx.pHyoki + std::max(h0, h1));
    std::string line = "  " + platform::Utf16ToUtf8(clause);
    const int n = ListClauseCands(ctx, engine, i);
    for (int k = 0; k < n; ++k) {
      line += "  [" + std::to_string(k + 1) + "] " + platform::Utf16ToUtf8(CandText(ctx, engine, k));
    }
    std::printf("%s\n", line.c_str());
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
void PrintNotes(const CHenkanContext& ctx, const CHenkanEngine& engine) {
  for (int i = 0; i < ctx.nBunsetsu; ++i) {
    std::u16string comment = ClauseComment(ctx, engine, i);
    if (comment.empty()) continue;
    for (size_t k = comment.find(u'\n'); k != std::u16string::npos; k = comment.find(u'\n', k)) {
      comment.replace(k, 1, u" / ");
    }
    const int h0 = ctx.pHyokiEnd[i] / 2, h1 = ctx.pHyokiEnd[i + 1] / 2;
    const std::u16string clause(ctx.pHyoki + h0, ctx.pHyoki + std::max(h0, h1));
    std::printf("  %s\t%s\n", platform::Utf16ToUtf8(clause).c_str(),
                platform::Utf16ToUtf8(comment).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string sysPath, userPath;
  bool clauses = false, kanjiNumbers = false, candidates = false, pairPass = true, learn = false,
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
    else if (a == "--kanji-numbers") kanjiNumbers = true;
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
  int error = 0;
  if (!dic.bOpen(sys, platform::Utf8ToUtf16(userPath), &error)) {
    std::fprintf(stderr, "ovra13conv: %s cannot be opened (engine error %d)\n",
                 platform::Utf16ToUtf8(sys).c_str(), error);
    return 1;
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
  if (kanjiNumbers) ctx.numNotationKana = 3;
  ctx.optPairPass = pairPass ? 1 : 0;

  std::string line;
  std::string yomi, attr;
  while (std::getline(std::cin, line)) {
    std::u16string text = platform::Utf8ToUtf16(line);
    std::u16string wanted;
    const size_t tab = text.find(u'\t');
    if (learn && tab != std::u16string::npos) {
      wanted = text.substr(tab + 1);
      text.resize(tab);
    }
    if (!ToYomi(text, &yomi, &attr)) {
      std::fprintf(stderr, "ovra13conv: not a reading: %s\n", line.c_str());
      std::printf("%s\n", line.c_str());
      continue;
    }
    if (yomi.size() > size_t(kMaxYomi)) {
      std::fprintf(stderr, "ovra13conv: reading cut at %d bytes\n", kMaxYomi);
    }
    ctx.ClearComposition();
    ctx.SetYomi(reinterpret_cast<const uint8_t*>(yomi.data()), int(yomi.size()),
                reinterpret_cast<const uint8_t*>(attr.data()));
    ConvertHooks hooks;
    if (refine) hooks = RefineHooks(ctx, engine);
    hooks.checks = notes;
    ConvertAll(ctx, engine, &hooks);
    const int pending = owner.TakePendingError();
    if (pending > 0) std::fprintf(stderr, "ovra13conv: engine error %d\n", pending);
    if (!wanted.empty()) ChooseTowards(ctx, engine, wanted);
    std::printf("%s\n", platform::Utf16ToUtf8(LiveText(ctx, clauses)).c_str());
    if (notes) PrintNotes(ctx, engine);
    if (candidates) PrintCandidates(ctx, engine);
    if (learn && !CommitComposition(ctx, engine)) {
      const int e = owner.TakePendingError();
      std::fprintf(stderr, "ovra13conv: learning failed%s\n", e > 0 ? " (engine error)" : "");
    } else if (commit && !learn) {
      CommitAll(ctx, engine);
    }
    std::fflush(stdout);
  }
  return 0;
}
