#include "tools/dicutil/ut_yorei_format.h"

#include "platform/cp932.h"
#include "tools/dicutil/ut_hinshi.h"
#include "tools/dicutil/ut_list_separator.h"
#include "tools/dicutil/ut_messages.h"
#include "tools/dicutil/ut_word_format.h"

namespace ovra::dicutil {

namespace {

bool IsBar(char16_t c) { return c == u'|' || c == u'｜'; }
bool IsQuote(char16_t c) { return c == u'"' || c == u'\'' || c == u'’' || c == u'”'; }
bool IsRelationGap(char16_t c) { return c == u'\t' || c == u' ' || c == u'\u3000'; }


// The message of a reading or written-form finding for word 1 or 2.
int FindingMessage(int finding, int which) {
  int code = finding;
  return *nUtYoreiErrorMsgId(&code, which);
}

// A relation list: names separated by single gaps, up to a list separator or the end.
// Returns false on a malformed list; *pos stops at the separator (or the end).
bool ParseRelations(const std::u16string& line, size_t* pos, uint8_t* flags) {
  const size_t n = line.size();
  size_t i = *pos;
  if (i < n && IsListSep(line[i])) return true;  // an empty list
  while (true) {
    const size_t start = i;
    while (i < n && !IsRelationGap(line[i]) && !IsListSep(line[i])) ++i;
    const size_t len = i - start;
    if (len == 0 || len > 5) return false;
    const int index = nUtFindHinshiGroupName(line.data() + start, len);
    if (index < 0) return false;
    flags[index] = 1;
    if (i >= n || IsListSep(line[i])) break;
    ++i;  // one gap
  }
  *pos = i;
  return true;
}

}  // namespace

int nUtDetectYoreiHeader(const std::u16string& line) {
  const std::u16string head = line.substr(0, 30);
  const char16_t* headers[] = {u"!!YOREI10", u"!!YOREI11", u"!!YOREI12", u"!!YOREI13"};
  for (int i = 0; i < 4; ++i) {
    if (bUtStartsNoCase(head, headers[i])) return i + 1;
  }
  if (bUtStartsNoCase(head, u"!!YOREI9")) return UTYFMT_YOREI9;
  return -1;
}

int CUtYoreiLineReader::ParseHinshi(const std::u16string& field, int* code) const {
  std::u16string text = field;
  if (format_ == UTYFMT_YOREI9 && text == u"固有名詞") text = u"固有一般";
  *code = nUtParseHinshiText(text, format_ == UTYFMT_YOREI9 ? 8 : 0);
  return *code != 0 ? 1 : 0;
}

int CUtYoreiLineReader::ParseWord(const std::u16string& line, size_t* pos, bool fixSep,
                                  CUtWordKey* key, bool* finding) {
  *finding = false;
  const size_t n = line.size();
  size_t i = *pos;
  if (i < n && IsBar(line[i])) ++i;

  auto isFixable = [this](char16_t c) {
    if (IsListSep(c)) return true;
    return c == u'\t' && format_ >= UTYFMT_YOREI11;
  };
  const size_t yomiStart = i;
  while (i < n && !(fixSep ? isFixable(line[i]) : line[i] == sep_)) ++i;
  if (i >= n) return UTYERR_FORMAT;  // no separator after the reading
  if (fixSep) sep_ = line[i];
  const size_t yomiLen = i - yomiStart;
  if (yomiLen > 32) return UTYERR_YOMILONG1;
  if (yomiLen == 0) return UTYERR_FORMAT;
  const int yomiCheck = key->nSetYomi(
      CDualString(platform::cp932::FromUtf16(line.substr(yomiStart, yomiLen))), 1);
  if (yomiCheck != 0) {
    *finding = true;
    return yomiCheck;
  }
  ++i;  // the separator

  // Written form.
  std::u16string hyoki;
  bool done = false;
  if (i + 1 < n && IsQuote(line[i])) {
    size_t k = i + 1;
    while (k < n && !IsQuote(line[k]) && k - i - 1 < 65) ++k;
    if (k < n && IsQuote(line[k]) && k - i - 1 <= 64) {
      hyoki = line.substr(i + 1, k - i - 1);
      i = k + 1;
      if (i < n && line[i] == sep_) ++i;
      done = true;
    }
  }
  if (!done) {
    const size_t start = i;
    while (i < n && line[i] != sep_ && !IsBar(line[i])) {
      if (i - start == 65) return UTYERR_HYOKILONG1;
      ++i;
    }
    if (i - start == 65 && i < n) return UTYERR_HYOKILONG1;
    hyoki = line.substr(start, i - start);
    if (i < n && line[i] == sep_) ++i;
  }
  for (char16_t c : hyoki) {
    if (c < 0x20) {
      *finding = true;
      return 8;
    }
  }
  key->nSetHyoki(CDualString(hyoki));

  // Part of speech.
  const size_t start = i;
  while (i < n && !IsBar(line[i])) ++i;
  if (i - start > 64) return UTYERR_FORMAT;
  if (i == start) {
    if (i < n) ++i;  // the bar of an empty field
    key->bSetHinshi(-1);
    *pos = i;
    return -1;
  }
  int code = -1;
  if (!ParseHinshi(line.substr(start, i - start), &code)) return UTYERR_HINSHI1;
  key->bSetHinshi(code);
  *pos = i;
  return -1;
}

bool CUtYoreiLineReader::bParse(const std::u16string& line, CUtYoreiPair* pair, int* error) {
  bool hasBar = false;
  for (char16_t c : line) hasBar = hasBar || IsBar(c);
  if (!hasBar) {
    *error = UTYERR_FORMAT;
    return false;
  }
  CUtWordKey w1, w2;
  size_t pos = 0;
  bool finding = false;
  int r = ParseWord(line, &pos, true, &w1, &finding);
  if (r >= 0) {
    *error = finding ? FindingMessage(r, 1) : r;
    return false;
  }
  r = ParseWord(line, &pos, false, &w2, &finding);
  if (r >= 0) {
    *error = finding ? FindingMessage(r, 2) : (r == UTYERR_FORMAT ? r : r + 1);
    return false;
  }
  pair->SetWords(w1, w2);

  const size_t n = line.size();
  if (pos < n && IsBar(line[pos])) ++pos;
  if (pos >= n) {
    if (bUtIsHinshiValid(w1.nGetHinshi(), 13) && bUtIsHinshiValid(w2.nGetHinshi(), 13)) {
      pair->SetDefaultGroups();
    } else {
      pair->GetGroup(0).Clear();
      pair->GetGroup(1).Clear();
    }
    return true;
  }
  uint8_t flags1[16] = {}, flags2[16] = {};
  if (!ParseRelations(line, &pos, flags1)) {
    *error = UTYERR_DETAIL1;
    return false;
  }
  if (pos < n) {
    ++pos;  // the list separator
    if (pos < n && !ParseRelations(line, &pos, flags2)) {
      *error = UTYERR_DETAIL2;
      return false;
    }
    if (pos < n) {  // a second list separator
      *error = UTYERR_DETAIL2;
      return false;
    }
  }
  pair->SetGroupFlags(flags1, flags2);
  return true;
}

std::u16string UtFormatYoreiLine(int format, const CUtYoreiPair& pair, bool commentOut) {
  std::u16string line = commentOut ? u"!!" : u"";
  const std::u16string sep = format == UTYFMT_YOREI9 ? u"、" : u"\t";
  for (int w = 0; w < 2; ++w) {
    const CUtWordKey& key = pair.GetWord(w);
    std::u16string hyoki = key.HyokiText();
    if (format == UTYFMT_YOREI9 && hyoki.find_first_of(u",\"'’、，､") != std::u16string::npos) {
      hyoki = u"\"" + hyoki + u"\"";
    }
    const std::u16string name =
        key.nGetHinshi() < 1 ? std::u16string()
                             : UtWordFileHinshiName(format == UTYFMT_YOREI9 ? UTWFMT_DICUT9 : 0,
                                                    key.nGetHinshi());
    line += key.GetYomiConv(1).GetWide() + sep + hyoki + sep + name + u"｜";
  }
  std::u16string rel;
  for (int w = 0; w < 2; ++w) {
    for (int i = 0; i < kUtRelationCount; ++i) {
      if (pair.GetGroup(w).Flag(i) != 0) rel += std::u16string(UtGetHinshiGroupName(i)) + u"\u3000";
    }
    if (w == 0) {
      if (rel.empty()) {
        rel = u"、";
      } else {
        rel.back() = u'、';
      }
    }
  }
  rel.pop_back();
  if (rel.size() > 256) rel.resize(256);
  return line + rel;
}

std::vector<std::u16string> UtYoreiHeaderBlock(int format, int mode, const UtYoreiHeaderInfo& info) {
  std::vector<std::u16string> lines;
  lines.push_back(format != UTYFMT_YOREI9 ? u"!!YOREI13" : u"!!YOREI9");
  const std::u16string target = u"!!対象辞書;" + info.dicName;
  const std::u16string date = UtDateLine(info.when);
  if ((mode & (UTYF_REGIST | UTYF_CORRECT | UTYF_DELETE)) == 0) {
    lines.push_back(u"!!用例一覧出力");
    lines.push_back(target);
  } else {
    if (mode & UTYF_REGIST) {
      lines.push_back(u"!!用例一括処理;登録できなかった用例リスト");
    } else if (mode & UTYF_CORRECT) {
      lines.push_back(u"!!用例一括校正");
    } else {
      lines.push_back(u"!!用例一括処理;削除できた用例リスト（コメント付きは削除できなかった用例）");
    }
    lines.push_back(target);
    lines.push_back(u"!!テキストファイル;" + info.textName);
  }
  lines.push_back(date);
  lines.push_back(u"");
  return lines;
}

}  // namespace ovra::dicutil
