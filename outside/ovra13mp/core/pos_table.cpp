#include "outside/ovra13mp/core/pos_table.h"

#include <fstream>
#include <sstream>

namespace ovra::mp {
namespace {

std::vector<std::string> SplitOn(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

bool FieldMatches(const std::string& rule, const std::string& value) {
  if (rule == "*") return true;
  if (!rule.empty() && rule.back() == '*') {
    return value.compare(0, rule.size() - 1, rule, 0, rule.size() - 1) == 0;
  }
  return rule == value;
}

}  // namespace

bool PosTable::Load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), error);
}

bool PosTable::Parse(const std::string& text, std::string* error) {
  rules_.clear();
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f = SplitOn(line, '\t');
    if (f.size() != 9) {
      *error = "line " + std::to_string(lineNo) + ": 9 fields expected";
      return false;
    }
    Rule r;
    char* end = nullptr;
    long code = std::strtol(f[0].c_str(), &end, 10);
    if (*end != 0 || code <= 0 || code > 65535) {
      *error = "line " + std::to_string(lineNo) + ": bad code";
      return false;
    }
    r.code = static_cast<int>(code);
    for (int i = 0; i < 4; ++i) r.pos[i] = f[1 + i];
    r.ctype = f[5];
    r.cform = f[6];
    if (f[7] != "*") r.surfaces = SplitOn(f[7], '|');
    r.source = f[8];
    if (r.source != "*" && r.source != "dic" && r.source.compare(0, 4, "unk:") != 0) {
      *error = "line " + std::to_string(lineNo) + ": source must be *, dic or unk:NAME";
      return false;
    }
    rules_.push_back(std::move(r));
  }
  return true;
}

int PosTable::Classify(const PosFeature& f) const {
  for (const Rule& r : rules_) {
    if (r.source == "dic" && !f.unknownCategory.empty()) continue;
    if (r.source.compare(0, 4, "unk:") == 0 && r.source.compare(4, std::string::npos,
                                                                f.unknownCategory) != 0) {
      continue;
    }
    bool ok = true;
    for (int i = 0; i < 4 && ok; ++i) ok = FieldMatches(r.pos[i], f.pos[i]);
    if (!ok || !FieldMatches(r.ctype, f.ctype) || !FieldMatches(r.cform, f.cform)) continue;
    if (!r.surfaces.empty()) {
      bool any = false;
      for (const std::string& s : r.surfaces) any = any || s == f.surface;
      if (!any) continue;
    }
    return r.code;
  }
  return 0;
}

PosFeature FeatureFromCsv(const std::vector<std::string>& fields, size_t first) {
  PosFeature f;
  for (int i = 0; i < 4; ++i) {
    f.pos[i] = first + i < fields.size() ? fields[first + i] : "*";
  }
  f.ctype = first + 4 < fields.size() ? fields[first + 4] : "*";
  f.cform = first + 5 < fields.size() ? fields[first + 5] : "*";
  return f;
}

}  // namespace ovra::mp
