#include "tools/mkdic/word_relations.h"

#include <cctype>

#include "engine/dictionary/dic_errors.h"
#include "platform/utf.h"
#include "tools/mkdic/dic_client.h"

namespace ovra::mkdic {

using namespace ovra::dic;

namespace {

std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> out;
  size_t at = 0;
  for (;;) {
    const size_t tab = line.find('\t', at);
    out.push_back(line.substr(at, tab == std::string_view::npos ? tab : tab - at));
    if (tab == std::string_view::npos) return out;
    at = tab + 1;
  }
}

bool bHex(std::string_view hex, std::string* out) {
  out->clear();
  if (hex.size() % 2) return false;
  auto nibble = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out->push_back(static_cast<char>(hi * 16 + lo));
  }
  return true;
}

bool bKey(std::string_view hex, std::string_view written, std::string_view hinshi, RelationKey* k) {
  if (!bHex(hex, &k->yomi) || k->yomi.empty() || k->yomi.size() > 32 ||
      k->yomi.find('\0') != std::string::npos) {
    return false;
  }
  k->hyoki = platform::Utf8ToUtf16(written);
  if (k->hyoki.empty() || k->hyoki.size() > 64) return false;
  if (hinshi.empty() || hinshi.size() > 2) return false;
  k->hinshi = 0;
  for (char c : hinshi) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    k->hinshi = k->hinshi * 10 + (c - '0');
  }
  return k->hinshi >= 1 && k->hinshi <= 41;
}

DICWORDKEY WordKey(const RelationKey& k) {
  return DICWORDKEY{reinterpret_cast<const uint8_t*>(k.yomi.c_str()), k.hyoki.c_str(), k.hinshi,
                    1};
}

}  // namespace

bool bParseRelations(std::string_view text, std::vector<RelationLine>* out, std::string* error) {
  out->clear();
  size_t at = 0;
  for (uint64_t number = 1; at < text.size(); ++number) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string_view> c = Split(line);
    RelationLine r;
    bool ok = false;
    if (c[0] == "W" && c.size() == 7) {
      ok = bKey(c[1], c[2], c[3], &r.word) && bHex(c[4], &r.codes) && bHex(c[5], &r.extra) &&
           bHex(c[6], &r.grammar) && r.codes.size() % 2 == 0 && r.codes.size() <= 254 &&
           r.extra.size() % 3 == 0 && r.extra.size() <= 255 && r.grammar.size() <= 2048;
    } else if (c[0] == "P" && c.size() == 8) {
      r.pair = true;
      ok = bKey(c[1], c[2], c[3], &r.word) && bKey(c[4], c[5], c[6], &r.partner) &&
           bHex(c[7], &r.code) && r.code.size() == 3;
    }
    if (!ok) {
      *error = "line " + std::to_string(number) + ": not a word-relation line";
      return false;
    }
    out->push_back(std::move(r));
  }
  return true;
}

bool bAddWordRelations(CDicClient* e, DICUTHANDLE* handle, const std::vector<RelationLine>& lines,
                       RelationStats* stats, std::string* error) {
  for (const RelationLine& r : lines) {
    DICWORDKEY key = WordKey(r.word);
    DICUTPARAM p{};
    p.pHandle = handle;
    p.pKey = &key;
    DICWORDKEY key2{};
    DICWORDDATA data{};
    uint8_t code[3] = {};
    if (r.pair) {
      // Both readings of the pair take the same code: the particle joins them whichever word
      // the dictionary stores the pair with.
      key2 = WordKey(r.partner);
      for (int i = 0; i < 3; ++i) code[i] = static_cast<uint8_t>(r.code[i]);
      p.pKey2 = &key2;
      p.pRec80 = code;
      p.pRec84 = code;
    } else {
      data = DICWORDDATA{reinterpret_cast<const uint8_t*>(r.codes.data()),
                         static_cast<uint32_t>(r.codes.size()),
                         reinterpret_cast<const uint8_t*>(r.extra.data()),
                         static_cast<uint32_t>(r.extra.size()),
                         reinterpret_cast<const uint8_t*>(r.grammar.data()),
                         static_cast<uint32_t>(r.grammar.size())};
      p.pRec80 = &data;
    }
    if (e->Ut(r.pair ? DICUT_ADDYOREI : DICUT_SETWORDDATA, &p)) {
      ++(r.pair ? stats->pairs : stats->words);
      continue;
    }
    if (p.nError == DICERR_NOWORD) {
      ++stats->missing;
      continue;
    }
    *error = std::string(r.pair ? "adding a partner word" : "attaching word data") +
             ": engine error " + std::to_string(p.nError) + " (" + DicErrorName(p.nError) + ")";
    return false;
  }
  return true;
}

}  // namespace ovra::mkdic
