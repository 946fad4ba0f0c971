// ovra13ptn: makes the pattern dictionary CRECS13.PTN from a stroke file through the
// recogniser's own reduction.   usage: ovra13ptn STROKES.tsv OUT.PTN
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/handwriting/ptn_builder/stroke_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ovra13ptn STROKES.tsv OUT.PTN\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "ovra13ptn: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::vector<hw::StrokeFileEntry> entries;
  std::string error;
  if (!hw::ParseStrokeFile(ss.str(), &entries, &error)) {
    std::fprintf(stderr, "ovra13ptn: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  hw::BuildReport report;
  std::vector<uint8_t> bytes = hw::BuildPatternDictionary(entries, &report);
  // Written under a temporary name and renamed, so that a failed run leaves no half file.
  std::string tmp = std::string(argv[2]) + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      std::fprintf(stderr, "ovra13ptn: cannot write %s\n", tmp.c_str());
      std::remove(tmp.c_str());
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), argv[2]) != 0) {
    std::fprintf(stderr, "ovra13ptn: cannot rename %s\n", tmp.c_str());
    std::remove(tmp.c_str());
    return 1;
  }
  std::printf("ovra13ptn: %d templates (%d of them straightened kanji, %d cut to the byte range), "
              "%zu bytes\n", report.templates, report.variants, report.clamped, bytes.size());
  return 0;
}
