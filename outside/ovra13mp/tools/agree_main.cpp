// ovra13mp-agree LEXICON CODE_TABLE FILE...: analyses every line of the files with our analyser
// and with Debian's MeCab over the same IPADIC and compares them morpheme by morpheme: the span,
// the part-of-speech code (MeCab's category through the same code table) and the reading.
// Prints the share of MeCab's morphemes that ours gives identically and the commonest classes
// of the rest. Whitespace is left out of both sides (MeCab does not make morphemes of it).
#include <iconv.h>
#include <mecab.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "outside/ovra13mp/core/analyzer.h"
#include "outside/ovra13mp/core/lex_compiler.h"
#include "outside/ovra13mp/core/pos_table.h"
#include "platform/utf.h"

namespace {

std::string Convert(const std::string& in, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return in;
  std::string out(in.size() * 4 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size(), dstLeft = out.size();
  char* dst = &out[0];
  while (srcLeft && iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
    ++src;  // skip what does not convert
    --srcLeft;
  }
  iconv_close(cd);
  out.resize(out.size() - dstLeft);
  return out;
}

struct Tok {
  uint32_t start, length;
  int code;
  std::u16string reading;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: ovra13mp-agree LEXICON CODE_TABLE FILE...\n");
    return 2;
  }
  std::ifstream lf(argv[1], std::ios::binary);
  std::string img((std::istreambuf_iterator<char>(lf)), std::istreambuf_iterator<char>());
  std::vector<uint32_t> aligned((img.size() + 3) / 4);
  std::memcpy(aligned.data(), img.data(), img.size());
  ovra::mp::SystemLexicon lex;
  std::string error;
  if (!lex.Attach(aligned.data(), img.size(), &error)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  ovra::mp::PosTable table;
  if (!table.Load(argv[2], &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  MeCab::Tagger* tagger = MeCab::createTagger("-d /var/lib/mecab/dic/ipadic");
  if (!tagger) {
    std::fprintf(stderr, "MeCab cannot start: %s\n", MeCab::getTaggerError());
    return 1;
  }
  std::string charset = tagger->dictionary_info()->charset;
  bool euc = charset == "EUC-JP" || charset == "euc-jp" || charset == "EUCJP";
  ovra::mp::Analyzer ours(&lex, nullptr);

  long total = 0, same = 0, lines = 0;
  std::map<std::string, long> classes;
  std::map<std::string, long> examples;
  for (int fi = 3; fi < argc; ++fi) {
    std::ifstream in(argv[fi], std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::u16string text = platform::Utf8ToUtf16(line);
      if (text.empty()) continue;
      ++lines;
      // Our morphemes, sentence by sentence as the analyser cuts them.
      std::vector<ovra::mp::Sentence> sents;
      ours.Analyze(text.data(), 0, static_cast<uint32_t>(text.size()), 1, &sents);
      std::vector<Tok> mine, theirs;
      for (const auto& s : sents) {
        for (const auto& m : s.paths[0]) {
          if (m.code == 414) continue;
          mine.push_back({m.start, m.length, m.code,
                          m.reading ? std::u16string(m.reading, m.readingLen) : u""});
        }
        // MeCab on the same sentence.
        std::u16string st = text.substr(s.start, s.length);
        std::string bytes = platform::Utf16ToUtf8(st);
        if (euc) bytes = Convert(bytes, "EUC-JP", "UTF-8");
        const MeCab::Node* n = tagger->parseToNode(bytes.c_str(), bytes.size());
        uint32_t pos = s.start;
        for (; n; n = n->next) {
          if (n->stat == MECAB_BOS_NODE || n->stat == MECAB_EOS_NODE) continue;
          std::string surf(n->surface, n->length), space(n->surface - (n->rlength - n->length),
                                                         n->rlength - n->length);
          if (euc) {
            surf = Convert(surf, "UTF-8", "EUC-JP");
            space = Convert(space, "UTF-8", "EUC-JP");
          }
          pos += static_cast<uint32_t>(platform::Utf8ToUtf16(space).size());
          std::u16string su = platform::Utf8ToUtf16(surf);
          std::string feature = n->feature;
          if (euc) feature = Convert(feature, "UTF-8", "EUC-JP");
          std::vector<std::string> f;
          size_t a = 0;
          for (;;) {
            size_t c = feature.find(',', a);
            f.push_back(feature.substr(a, c == std::string::npos ? std::string::npos : c - a));
            if (c == std::string::npos) break;
            a = c + 1;
          }
          ovra::mp::PosFeature pf = ovra::mp::FeatureFromCsv(f, 0);
          pf.surface = surf;
          if (n->stat == MECAB_UNK_NODE) pf.unknownCategory = lex.Category(n->char_type).name;
          std::u16string reading;
          if (n->stat != MECAB_UNK_NODE && f.size() > 7 && f[7] != "*") {
            reading = platform::Utf8ToUtf16(f[7]);
          }
          theirs.push_back({pos, static_cast<uint32_t>(su.size()), table.Classify(pf), reading});
          pos += static_cast<uint32_t>(su.size());
        }
      }
      // Compare: a MeCab morpheme agrees when ours has one of the same span, code and reading.
      std::map<std::pair<uint32_t, uint32_t>, const Tok*> byspan;
      for (const Tok& t : mine) byspan[{t.start, t.length}] = &t;
      for (const Tok& t : theirs) {
        ++total;
        auto it = byspan.find({t.start, t.length});
        std::string cls;
        if (it == byspan.end()) cls = "span";
        else if (it->second->code != t.code) cls = "code";
        else if (it->second->reading != t.reading) cls = "reading";
        if (cls.empty()) {
          ++same;
        } else {
          ++classes[cls];
          std::string ex = cls + "\t" + platform::Utf16ToUtf8(text.substr(t.start, t.length));
          if (examples.size() < 4000) ++examples[ex];
        }
      }
    }
  }
  std::printf("lines %ld, MeCab morphemes %ld, identical %ld (%.3f%%)\n", lines, total, same,
              total ? 100.0 * same / total : 0.0);
  for (auto& [cls, n] : classes) std::printf("  differing by %s: %ld\n", cls.c_str(), n);
  std::vector<std::pair<long, std::string>> ex;
  for (auto& [k, n] : examples) ex.push_back({n, k});
  std::sort(ex.rbegin(), ex.rend());
  for (size_t i = 0; i < ex.size() && i < 15; ++i) {
    std::printf("  %ld\t%s\n", ex[i].first, ex[i].second.c_str());
  }
  delete tagger;
  return 0;
}
