// ovra13dic-lookup: shows what the dictionary engine answers for readings, through OVRA13DE's
// exports, on the system and user dictionaries beside the program (or the ones named).
//
//   ovra13dic-lookup [--sys SYSTEM.DIC] [--user USER.DIC] READING...
//
// A reading is typed in half-width katakana (ｶﾞｯｺｳ). Each candidate is printed with the parts
// of speech the dictionaries hold for it. Exit status: 0 every reading looked up, 1 a failure.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/dictionary/dic_engine_api.h"
#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/system.h"
#include "platform/utf.h"
#include "tools/mkdic/dic_lookup.h"

namespace {
constexpr size_t kMaxShown = 12;
}  // namespace

int main(int argc, char** argv) {
  std::u16string sys = platform::JoinPath(platform::ExecutableFolder(), u"OVRA13S.DIC");
  std::u16string user = platform::JoinPath(platform::ExecutableFolder(), u"OVRA13U1.DIC");
  std::vector<std::string> readings;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "--sys" || a == "--user") && i + 1 < argc) {
      (a == "--sys" ? sys : user) = ovra::mkdic::ArgText(argv[++i]);
    } else {
      readings.push_back(a);
    }
  }
  if (readings.empty()) {
    std::fprintf(stderr,
                 "usage: ovra13dic-lookup [--sys SYSTEM.DIC] [--user USER.DIC] READING...\n");
    return 2;
  }
  if (!platform::FileExists(user)) user.clear();

  // The engine keeps a process-wide lock object until the process ends, so the library stays
  // loaded to the end as well (freeing it would strand that object).
  auto& lib = *new ovra::dic::CDicEngineLibrary();
  if (!lib.bLoad()) {
    std::fprintf(stderr, "ovra13dic-lookup: OVRA13DE cannot be loaded\n");
    return 1;
  }
  ovra::mkdic::CDicLookup look(lib);
  std::string error;
  if (!look.bOpen(sys, user, &error)) {
    std::fprintf(stderr, "ovra13dic-lookup: %s: %s\n", platform::Utf16ToUtf8(sys).c_str(),
                 error.c_str());
    return 1;
  }
  int status = 0;
  for (const std::string& arg : readings) {
    // Shown as UTF-8 whatever the command line's code page was.
    const std::u16string text = ovra::mkdic::ArgText(arg.c_str());
    const std::string r = platform::Utf16ToUtf8(text);
    std::string yomi;
    if (!ovra::mkdic::bReadingFromText(text, &yomi)) {
      std::fprintf(stderr, "ovra13dic-lookup: %s: type the reading in half-width katakana\n",
                   r.c_str());
      status = 1;
      continue;
    }
    std::vector<ovra::mkdic::LookupCandidate> cands;
    if (!look.bSearch(yomi, &cands, &error)) {
      std::fprintf(stderr, "ovra13dic-lookup: %s: %s\n", r.c_str(), error.c_str());
      status = 1;
      continue;
    }
    // The engine lists one candidate per dictionary entry, and a written form has an entry
    // per part of speech: shown here once, with its parts of speech, where it first comes.
    std::vector<const ovra::mkdic::LookupCandidate*> forms;
    for (const auto& c : cands) {
      bool seen = false;
      for (const auto* f : forms) seen = seen || f->hyoki == c.hyoki;
      if (!seen) forms.push_back(&c);
    }
    std::printf("%s: %zu candidate%s, %zu written form%s\n", r.c_str(), cands.size(),
                cands.size() == 1 ? "" : "s", forms.size(), forms.size() == 1 ? "" : "s");
    for (size_t i = 0; i < forms.size() && i < kMaxShown; ++i) {
      std::string classes;
      for (int32_t h : forms[i]->hinshi) {
        if (!classes.empty()) classes += ", ";
        classes += platform::Utf16ToUtf8(platform::cp932::ToUtf16(look.HinshiName(h)));
      }
      std::printf("  %2zu. %s  [%s]\n", i + 1, platform::Utf16ToUtf8(forms[i]->hyoki).c_str(),
                  classes.c_str());
    }
    if (forms.size() > kMaxShown) {
      std::printf("      ... and %zu more\n", forms.size() - kMaxShown);
    }
  }
  return status;
}
