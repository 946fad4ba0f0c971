// ovra13mkdic: builds the system dictionary from the word list through OVRA13DE (found beside
// the program), and optionally an empty user dictionary.
//
//   ovra13mkdic [--only HEX[,HEX...]] [--notes NOTES.tsv] [--relations TABLE.tsv] WORDLIST.tsv
//               SYSTEM.DIC [USER.DIC]
//
// --notes adds the words' comments of a note list (data/notes/gen_notes.py) after the words.
// --relations attaches the word-relation table (data/relations/word_relations.tsv) to the
// words once they are in.
// --only keeps the words whose reading begins with one of the given byte strings (hex), for a
// quicker dictionary in tests and by hand.
// Progress goes to stderr, the summary (words added, words skipped by reason) to stdout.
// Exit status: 0 built, 1 failed (the output files are left as they were), 2 usage.
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/dictionary/dic_engine_api.h"
#include "platform/file.h"
#include "platform/system.h"
#include "platform/utf.h"
#include "tools/mkdic/dic_client.h"
#include "tools/mkdic/sys_dic_builder.h"

namespace {

using ovra::mkdic::BuildStats;
using ovra::mkdic::CSysDicBuilder;
using ovra::mkdic::SkipReason;

std::u16string Path(const char* arg) { return ovra::mkdic::ArgText(arg); }

int Usage() {
  std::fprintf(stderr,
               "usage: ovra13mkdic [--only HEX[,HEX...]] [--notes NOTES.tsv] [--relations TABLE.tsv] "
               "WORDLIST.tsv "
               "SYSTEM.DIC [USER.DIC]\n");
  return 2;
}

// "B6,B7" -> the byte strings B6 and B7; false on anything else.
bool bParsePrefixes(const std::string& text, std::vector<std::string>* out) {
  std::string cur;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ',') {
      if (cur.empty() || cur.size() % 2 != 0) return false;
      std::string bytes;
      for (size_t k = 0; k < cur.size(); k += 2) {
        const int v = std::stoi(cur.substr(k, 2), nullptr, 16);
        if (v == 0) return false;
        bytes.push_back(static_cast<char>(v));
      }
      out->push_back(bytes);
      cur.clear();
    } else if (std::isxdigit(static_cast<unsigned char>(text[i]))) {
      cur.push_back(text[i]);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  ovra::mkdic::BuildOptions options;
  std::vector<const char*> args;
  const char* notesArg = nullptr;
  const char* relations = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--notes") {
      if (i + 1 == argc) return Usage();
      notesArg = argv[++i];
    } else if (std::string(argv[i]) == "--relations") {
      if (i + 1 == argc) return Usage();
      relations = argv[++i];
    } else if (std::string(argv[i]) == "--only") {
      if (i + 1 == argc || !bParsePrefixes(argv[i + 1], &options.yomiPrefixes)) return Usage();
      ++i;
    } else {
      args.push_back(argv[i]);
    }
  }
  if (args.size() < 2 || args.size() > 3) return Usage();
  const std::u16string list_path = Path(args[0]);
  const std::u16string sys_path = Path(args[1]);

  std::string list;
  const platform::Err rd = platform::ReadWholeFile(list_path, &list);
  if (!platform::Ok(rd)) {
    std::fprintf(stderr, "ovra13mkdic: cannot read %s: %s\n", args[0], platform::ErrName(rd));
    return 1;
  }
  std::string notes;
  if (notesArg != nullptr) {
    const platform::Err nr = platform::ReadWholeFile(Path(notesArg), &notes);
    if (!platform::Ok(nr)) {
      std::fprintf(stderr, "ovra13mkdic: cannot read %s: %s\n", notesArg, platform::ErrName(nr));
      return 1;
    }
    options.notes = notes;
  }
  if (relations != nullptr) {
    std::string table, error;
    const platform::Err r = platform::ReadWholeFile(Path(relations), &table);
    if (!platform::Ok(r)) {
      std::fprintf(stderr, "ovra13mkdic: cannot read %s: %s\n", relations, platform::ErrName(r));
      return 1;
    }
    if (!ovra::mkdic::bParseRelations(table, &options.relations, &error)) {
      std::fprintf(stderr, "ovra13mkdic: %s: %s\n", relations, error.c_str());
      return 1;
    }
  }
  // The engine keeps a process-wide lock object until the process ends, so the library stays
  // loaded to the end as well (freeing it would strand that object).
  auto& lib = *new ovra::dic::CDicEngineLibrary();
  if (!lib.bLoad()) {
    std::fprintf(stderr, "ovra13mkdic: OVRA13DE cannot be loaded (or lacks an entry)\n");
    return 1;
  }
  CSysDicBuilder builder(lib);

  const uint32_t start = platform::TickCount();
  int last_tenth = -1;
  std::string last_phase;
  auto progress = [&](const char* phase, uint64_t done, uint64_t total) {
    // One line per tenth of the work: readable in a build log, where a redrawn line is not.
    const int tenth = total != 0 ? static_cast<int>(done * 10 / total) : -1;
    if (phase == last_phase && (tenth == last_tenth || total == 0)) return;
    last_phase = phase;
    last_tenth = tenth;
    const double secs = (platform::TickCount() - start) / 1000.0;
    if (total != 0) {
      std::fprintf(stderr, "ovra13mkdic: %s %3d%% (%.1f s)\n", phase, tenth * 10, secs);
    } else {
      std::fprintf(stderr, "ovra13mkdic: %s (%.1f s)\n", phase, secs);
    }
  };

  BuildStats stats;
  std::string error;
  if (!builder.bBuild(list, sys_path, options, &stats, &error, progress)) {
    std::fprintf(stderr, "ovra13mkdic: %s: %s\n", args[1], error.c_str());
    return 1;
  }
  std::printf("ovra13mkdic: %s: %" PRIu64 " words in the list, %" PRIu64
              " added, %u blocks, %" PRIu64 " bytes, %.1f s\n",
              args[1], stats.words, stats.added, stats.blocks, stats.fileBytes,
              (platform::TickCount() - start) / 1000.0);
  if (notesArg != nullptr) {
    std::printf("ovra13mkdic: %" PRIu64 " comments added, %" PRIu64 " without their word, %" PRIu64
                " twice, %" PRIu64 " over the limit\n",
                stats.notes.added, stats.notes.noWord, stats.notes.duplicate, stats.notes.full);
  }
  for (uint32_t r = 0; r < static_cast<uint32_t>(SkipReason::kCount); ++r) {
    std::printf("ovra13mkdic: skipped %" PRIu64 " (%s)\n", stats.skipped[r],
                ovra::mkdic::SkipReasonText(static_cast<SkipReason>(r)));
  }
  if (relations != nullptr) {
    std::printf("ovra13mkdic: word relations: %" PRIu64 " words, %" PRIu64
                " partner pairs attached, %" PRIu64 " lines for words not in the dictionary\n",
                stats.relations.words, stats.relations.pairs, stats.relations.missing);
  }
  if (args.size() == 3) {
    if (!builder.bCreateUserDic(Path(args[2]), &error)) {
      std::fprintf(stderr, "ovra13mkdic: %s: %s\n", args[2], error.c_str());
      return 1;
    }
    std::printf("ovra13mkdic: %s: empty user dictionary\n", args[2]);
  }
  return 0;
}
