/*
 * Turns the look-up tool's arguments into a LookupArgs and runs the look-ups on one dictionary
 * set. ParseLookupArgs decodes the paths but keeps readings as raw argument bytes; RunLookup
 * decodes, searches and prints them in turn. A set that cannot be opened ends the run, while a bad
 * reading only sets the exit status and the next one follows. Output is flushed last, so a failed
 * write still decides the status.
 */
#include "tools/mkdic/lookup_tool.h"

#include <cerrno>
#include <cstring>

#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/system.h"
#include "platform/utf.h"
#include "tools/mkdic/dic_lookup.h"

namespace ovra::mkdic {

namespace {

constexpr size_t kMaxShown = 12;

}  // namespace

bool ParseLookupArgs(const std::vector<std::string>& args, LookupArgs* out) {
  out->sys = platform::JoinPath(platform::ExecutableFolder(), u"OVRA13S.DIC");
  out->user = platform::JoinPath(platform::ExecutableFolder(), u"OVRA13U1.DIC");
  out->readings.clear();
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // ++i steps over the value, so it is not taken as a reading too: "--user U.DIC X" leaves X as
    // the one reading.
    if ((a == "--sys" || a == "--user") && i + 1 < args.size()) {
      (a == "--sys" ? out->sys : out->user) = ArgText(args[++i].c_str());
    } else {
      out->readings.push_back(a);
    }
  }
  return !out->readings.empty();
}

int RunLookup(const dic::CDicEngineLibrary& lib, const LookupArgs& args, std::FILE* out,
              std::FILE* err) {
  std::u16string user = args.user;
  // bOpen takes an empty path as no user dictionary, so an absent file does not fail the run.
  if (!platform::FileExists(user)) user.clear();
  CDicLookup look(lib);
  std::string error;
  std::u16string file;
  if (!look.bOpen(args.sys, user, &error, &file)) {
    std::fprintf(err, "ovra13dic-lookup: %s: %s\n", platform::Utf16ToUtf8(file).c_str(),
                 error.c_str());
    return 1;
  }
  int status = 0;
  for (const std::string& arg : args.readings) {
    // Shown as UTF-8 whatever the command line's code page was.
    const std::u16string text = ArgText(arg.c_str());
    const std::string r = platform::Utf16ToUtf8(text);
    std::string yomi;
    if (!bReadingFromText(text, &yomi)) {
      std::fprintf(err, "ovra13dic-lookup: %s: type the reading in half-width katakana\n",
                   r.c_str());
      status = 1;
      continue;
    }
    std::vector<LookupCandidate> cands;
    if (!look.bSearch(yomi, &cands, &error)) {
      std::fprintf(err, "ovra13dic-lookup: %s: %s\n", r.c_str(), error.c_str());
      status = 1;
      continue;
    }
    // The engine lists one candidate per dictionary entry, and a written form has an entry
    // per part of speech: shown here once, with its parts of speech, where it first comes.
    std::vector<const LookupCandidate*> forms;
    // forms points into cands, which must not change until printing ends. bSearch asks for classes
    // by reading and written form alone, so a repeated form was asked for with the same key as its
    // first.
    for (const auto& c : cands) {
      bool seen = false;
      for (const auto* f : forms) seen = seen || f->hyoki == c.hyoki;
      if (!seen) forms.push_back(&c);
    }
    std::fprintf(out, "%s: %zu candidate%s, %zu written form%s\n", r.c_str(), cands.size(),
                 cands.size() == 1 ? "" : "s", forms.size(), forms.size() == 1 ? "" : "s");
    // With 15 forms, 12 are listed and the closing line says 3 more.
    for (size_t i = 0; i < forms.size() && i < kMaxShown; ++i) {
      std::string classes;
      for (int32_t h : forms[i]->hinshi) {
        if (!classes.empty()) classes += ", ";
        classes += platform::Utf16ToUtf8(platform::cp932::ToUtf16(look.HinshiName(h)));
      }
      std::fprintf(out, "  %2zu. %s  [%s]\n", i + 1,
                   platform::Utf16ToUtf8(forms[i]->hyoki).c_str(), classes.c_str());
    }
    if (forms.size() > kMaxShown) {
      std::fprintf(out, "      ... and %zu more\n", forms.size() - kMaxShown);
    }
  }
  // What was looked up but could not be shown was not looked up for the caller.
  errno = 0;
  // ferror also catches a write that failed before this flush; errno may then be 0 and no reason
  // is printed.
  if (std::fflush(out) != 0 || std::ferror(out)) {
    // Saved first, as the fprintf below may change errno.
    const int e = errno;
    std::fprintf(err, "ovra13dic-lookup: standard output cannot be written%s%s\n",
                 e != 0 ? ": " : "", e != 0 ? std::strerror(e) : "");
    return 1;
  }
  return status;
}

}  // namespace ovra::mkdic
