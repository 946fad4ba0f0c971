// Writes the style files installed with the product from the factory tables of the settings
// library's models, with the changes data/styles/styles.tsv lists per file:
//   make_styles <styles.tsv> <output folder>
// Exit status 1 and a message naming the list's line when a row cannot be read or applied, or a
// file cannot be written: a wrong row in the list stops the build.
#include <cstdio>
#include <string>

#include "platform/utf.h"
#include "tools/settings/shipped_styles.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_styles <styles.tsv> <output folder>\n");
    return 1;
  }
  std::string error;
  if (ovra::settings::MakeShippedStyles(argv[1], platform::Utf8ToUtf16(argv[2]), &error) != 0) {
    std::fprintf(stderr, "make_styles: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
