// The running module as tests of the option records and of the pages see it through the live
// link: the setters' calls in order as text, the getters' ordinals in order, and getters that
// answer from tables.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp932.h"
#include "tools/settings/conv_options2.h"

namespace ovra::settings::fixtures {

class RecordingLive : public WideOptionsLive {
 public:
  // What the getters answer; an ordinal not listed answers -1, a text not listed nothing (1).
  std::map<int, int> answers;
  std::map<std::pair<int, int>, int> indexed;  // (ordinal, index)
  std::map<int, std::string> texts;            // by kind
  std::map<int, std::u16string> wide;          // by ordinal
  // "ordinal=value", "ordinal[index]=value", "ordinal[kind]=\"text\"" and, for a wide text,
  // "ordinal[arg]=text" in code page 932.
  std::vector<std::string> calls;
  std::vector<int> gets;

  int Get(int ordinal) override {
    gets.push_back(ordinal);
    const auto it = answers.find(ordinal);
    return it == answers.end() ? -1 : it->second;
  }
  int GetIndexed(int ordinal, int index) override {
    gets.push_back(ordinal);
    const auto it = indexed.find({ordinal, index});
    return it == indexed.end() ? -1 : it->second;
  }
  int GetText(int ordinal, int kind, std::string* text) override {
    gets.push_back(ordinal);
    const auto it = texts.find(kind);
    if (it == texts.end()) return 1;
    *text = it->second;
    return 0;
  }
  int GetWide(int ordinal, int, std::u16string* text) override {
    gets.push_back(ordinal);
    const auto it = wide.find(ordinal);
    if (it == wide.end()) return 1;
    *text = it->second;
    return 0;
  }
  void Set(int ordinal, int value) override { calls.push_back(Str(ordinal) + "=" + Str(value)); }
  void SetIndexed(int ordinal, int index, int value) override {
    calls.push_back(Str(ordinal) + "[" + Str(index) + "]=" + Str(value));
  }
  void SetText(int ordinal, int kind, const std::string& text) override {
    calls.push_back(Str(ordinal) + "[" + Str(kind) + "]=\"" + text + "\"");
  }
  void SetWide(int ordinal, int arg, const std::u16string& text) override {
    calls.push_back(Str(ordinal) + "[" + Str(arg) + "]=" + platform::cp932::FromUtf16(text));
  }

  // The setters' ordinals in order.
  std::vector<int> Ordinals() const {
    std::vector<int> out;
    for (const std::string& c : calls) out.push_back(std::stoi(c));
    return out;
  }
  // The value of the first plain setter of the ordinal; -100 when there is none.
  int Sent(int ordinal) const {
    const std::string head = Str(ordinal) + "=";
    for (const std::string& c : calls) {
      if (c.compare(0, head.size(), head) == 0) return std::stoi(c.substr(head.size()));
    }
    return -100;
  }
  // How often a getter asked for the ordinal.
  int Gets(int ordinal) const { return static_cast<int>(std::count(gets.begin(), gets.end(), ordinal)); }

 private:
  static std::string Str(int n) { return std::to_string(n); }
};

}  // namespace ovra::settings::fixtures
