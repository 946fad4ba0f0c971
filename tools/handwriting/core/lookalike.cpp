#include "tools/handwriting/core/lookalike.h"

#include "platform/cp932.h"
#include "tools/handwriting/core/hw_code_class.h"

namespace hw {

uint16_t Sjis(char16_t c) {
  int v = platform::cp932::EncodeChar(c);
  return v < 0 ? 0 : static_cast<uint16_t>(v);
}

namespace {

const char16_t* const kPairs[][2] = {
    {u"あ", u"ぁ"}, {u"い", u"ぃ"}, {u"う", u"ぅ"}, {u"え", u"ぇ"}, {u"お", u"ぉ"},
    {u"つ", u"っ"}, {u"や", u"ゃ"}, {u"ゆ", u"ゅ"}, {u"よ", u"ょ"}, {u"わ", u"ゎ"},
    {u"ア", u"ァ"}, {u"イ", u"ィ"}, {u"ウ", u"ゥ"}, {u"エ", u"ェ"}, {u"オ", u"ォ"},
    {u"ツ", u"ッ"}, {u"ヤ", u"ャ"}, {u"ユ", u"ュ"}, {u"ヨ", u"ョ"}, {u"ワ", u"ヮ"},
    {u"カ", u"ヵ"}, {u"ケ", u"ヶ"}, {u"Ｃ", u"ｃ"}, {u"Ｏ", u"ｏ"}, {u"Ｐ", u"ｐ"},
    {u"Ｓ", u"ｓ"}, {u"Ｖ", u"ｖ"}, {u"Ｗ", u"ｗ"}, {u"Ｘ", u"ｘ"}, {u"Ｚ", u"ｚ"},
    {u"０", u"ｏ"}, {u"２", u"ｚ"}, {u"Ο", u"ο"}, {u"Ⅴ", u"ⅴ"}, {u"Ⅹ", u"ⅹ"}};

// The twenty groups of characters of at most four strokes, as Shift-JIS codes.
const uint16_t kFewStrokeGroups[20][3] = {
    {0x8260, 0x839F, 0}, {0x8261, 0x83A0, 0}, {0x8264, 0x83A3, 0}, {0x8279, 0x83A4, 0},
    {0x8267, 0x83A5, 0}, {0x8268, 0x83A7, 0x8754}, {0x826A, 0x83A8, 0}, {0x826C, 0x83AA, 0},
    {0x826D, 0x83AB, 0}, {0x826E, 0x83AD, 0}, {0x826F, 0x83AF, 0}, {0x83B0, 0x8794, 0},
    {0x8273, 0x83B1, 0}, {0x8278, 0x83B2, 0}, {0x8277, 0x83B4, 0x875D}, {0x8275, 0x8758, 0},
    {0x8289, 0xFA40, 0}, {0x8296, 0x83D2, 0}, {0x8298, 0x83D4, 0}, {0x82B5, 0x838C, 0x83C7}};

std::u16string FromCodes(const uint16_t* c, int n) {
  std::u16string s;
  for (int i = 0; i < n && c[i]; ++i) s += platform::cp932::DecodeChar(c[i]);
  return s;
}

}  // namespace

int LookAlike::TegakiFindCandidate(uint16_t code) const {
  for (int i = 0; i < 10; ++i) {
    if (list_->slot[i].code == 0x8140) break;
    if (list_->slot[i].code == code) return i;
  }
  return 11;
}

bool LookAlike::TegakiInsertCandidate(int i, uint16_t code, bool before) {
  uint32_t cls = HwCodeClass(code);
  if (!(cls & mode_) || i < 0 || i > 9) return false;
  for (int k = 0; k < i; ++k)
    if (list_->slot[k].code == code) return false;
  HWCANDIDATE c = list_->slot[i];
  c.code = code;
  c.class_mask = cls;
  if (c.score == kNoScore) {
    c.score = 0x7FFE;
    c.template_ref = nullptr;
    c.dic = nullptr;
  }
  int j = i;
  if (i < 9) {
    while (j < 9 && list_->slot[j].code != 0x8140 && list_->slot[j].code != code) ++j;
  }
  int from = before ? i : i + 1;
  for (int k = j; k > from; --k) list_->slot[k] = list_->slot[k - 1];
  list_->slot[from] = c;
  return true;
}

bool LookAlike::TegakiPromoteFirst(const std::u16string& codes, uint16_t fallback) {
  int best = 11;
  for (char16_t ch : codes) {
    int p = TegakiFindCandidate(Sjis(ch));
    if (p < best) best = p;
  }
  if (best != 11) {
    HWCANDIDATE c = list_->slot[best];
    c.score = list_->slot[0].score;
    for (int k = best; k > 0; --k) list_->slot[k] = list_->slot[k - 1];
    list_->slot[0] = c;
    return true;
  }
  if (fallback != 0x8140) TegakiInsertCandidate(0, fallback, true);
  return false;
}

bool LookAlike::TegakiApplyGroup(const std::u16string& codes) {
  uint16_t present[8];
  int pos[8];
  int np = 0;
  uint16_t absent[8];
  int na = 0;
  for (char16_t ch : codes) {
    uint16_t c = Sjis(ch);
    int p = TegakiFindCandidate(c);
    if (p != 11) {
      int k = np++;
      while (k > 0 && pos[k - 1] > p) {
        pos[k] = pos[k - 1];
        present[k] = present[k - 1];
        --k;
      }
      pos[k] = p;
      present[k] = c;
    } else {
      absent[na++] = c;
    }
  }
  if (np == 0) return false;
  int a = pos[0];
  for (int k = 1; k < np + na; ++k) {
    uint16_t c = k < np ? present[k] : absent[k - np];
    if (a < 9 && list_->slot[a + 1].code != c) TegakiInsertCandidate(a, c, false);
    ++a;
  }
  return true;
}

bool LookAlike::BothTiny() const { return stats_->width_class == 5 && stats_->height_class == 5; }
bool LookAlike::BothSmall() const {
  return (stats_->width_class & 1) && (stats_->height_class & 1);
}
bool LookAlike::InkHigh() const {
  return Abs(stats_->mean_y - stats_->min_y) <= Abs(stats_->mean_y - stats_->max_y);
}
bool LookAlike::FirstIn(const std::u16string& codes) const {
  for (char16_t ch : codes)
    if (Sjis(ch) == First()) return true;
  return false;
}

void LookAlike::TegakiApplyPairs() {
  for (int i = 0; i < 10 && list_->slot[i].code != 0x8140; ++i) {
    if (list_->slot[i].class_mask & kClassKanji) continue;
    for (const auto& p : kPairs) {
      if (Sjis(p[0][0]) != list_->slot[i].code) continue;
      bool before = BothSmall();
      if (TegakiInsertCandidate(i, Sjis(p[1][0]), before)) ++i;
      break;
    }
  }
  if (First() == Sjis(u'フ') && BothSmall()) TegakiInsertCandidate(0, Sjis(u'っ'), true);
}

bool LookAlike::TegakiCellClasses(const WritingCell& cell, const StrokeList& copy) {
  auto cls = [](int extent, int side) { return extent < side / 5 ? 5 : extent < 2 * side / 5 ? 1 : 0; };
  auto pos = [](int r, int side) {
    return r < side / 3 ? 7 : r < side / 2 ? 5 : r < 2 * side / 3 ? 4 : 0;
  };
  if (cell.width > 0 && cell.height > 0) {
    stats_->width_class = static_cast<int16_t>(cls(stats_->max_x - stats_->min_x, cell.width));
    stats_->height_class = static_cast<int16_t>(cls(stats_->max_y - stats_->min_y, cell.height));
    Point f{0, 0}, l{0, 0};
    if (!copy.empty() && !copy.front().empty()) f = copy.front().front();
    if (!copy.empty() && !copy.back().empty()) l = copy.back().back();
    stats_->first_x = f.x;
    stats_->first_y = f.y;
    stats_->last_x = l.x;
    stats_->last_y = l.y;
    int rx = (f.x - cell.x) % cell.width;
    int ry = (f.y - cell.y) % cell.height;
    stats_->start_col = static_cast<int16_t>(pos(rx, cell.width));
    stats_->start_row = static_cast<int16_t>(pos(ry, cell.height));
    return true;
  }
  stats_->width_class = stats_->height_class = 0;
  stats_->start_col = 7;
  stats_->start_row = 4;
  if (!copy.empty() && !copy.front().empty()) {
    stats_->first_x = copy.front().front().x;
    stats_->first_y = copy.front().front().y;
  }
  if (!copy.empty() && !copy.back().empty()) {
    stats_->last_x = copy.back().back().x;
    stats_->last_y = copy.back().back().y;
  }
  return false;
}

void LookAlike::InsertTop(const std::u16string& codes) {
  int i = 0;
  for (char16_t ch : codes) {
    if (TegakiInsertCandidate(i, Sjis(ch), true)) ++i;
  }
}

void LookAlike::TegakiTinyMarkRules(int n) {
  const std::u16string marks = u"、。，．・゜´｀‘’°′";
  if (BothTiny() && n == 1) {
    if (FirstIn(marks)) return;
    if (TegakiPromoteFirst(marks, 0x8140)) return;
    int mx = stats_->mean_x, my = stats_->mean_y;
    int r = Abs(mx - stats_->first_x) + Abs(my - stats_->first_y);
    int o = Abs(mx - stats_->last_x) + Abs(my - stats_->last_y);
    bool high = InkHigh();
    if (stats_->spread * 3 / 2 < (r > o ? r : o))
      InsertTop(high ? u"，’‘．・" : u"‘，’．・");
    else
      InsertTop(high ? u"．・，’‘" : u"．・‘，’");
    return;
  }
  if (BothTiny() && n == 2) {
    const std::u16string q = u"゛“”″";
    if (FirstIn(q)) return;
    if (TegakiPromoteFirst(q, 0x8140)) return;
    InsertTop(InkHigh() ? u"”“" : u"“”");
    return;
  }
  if (!BothTiny()) {
    const std::u16string all = u"、。，．・゛゜´｀‘’“”°′″";
    if (FirstIn(all)) {
      for (int i = 1; i < 10 && list_->slot[i].code != 0x8140; ++i) {
        bool mark = false;
        for (char16_t ch : all) mark = mark || Sjis(ch) == list_->slot[i].code;
        if (!mark) {
          TegakiPromoteFirst(std::u16string(1, platform::cp932::DecodeChar(list_->slot[i].code)),
                             0x8140);
          break;
        }
      }
    } else if (n == 2 && BothSmall()) {
      if (First() == Sjis(u'㏄')) {
        TegakiInsertCandidate(0, Sjis(u'”'), false);
        TegakiInsertCandidate(1, Sjis(u'“'), false);
      } else {
        TegakiInsertCandidate(0, Sjis(u'”'), true);
        TegakiInsertCandidate(0, Sjis(u'“'), false);
      }
    }
  }
}

void LookAlike::TegakiVoicingRules() {
  if (BothTiny() && (option_ & 0x400)) {
    if (FirstIn(u"いりリ八ハ")) TegakiInsertCandidate(0, Sjis(u'゛'), true);
    return;
  }
  if (First() == Sjis(u'゛')) TegakiPromoteFirst(u"いり八ハ", Sjis(u'い'));
}

void LookAlike::TegakiMarkShapeRules() {
  if (BothSmall() && First() == Sjis(u'〃')) TegakiPromoteFirst(u"”″〝〟", Sjis(u'″'));
  if (stats_->width_class == 0 && stats_->height_class == 0 && FirstIn(u"″”〝〟"))
    TegakiPromoteFirst(u"〃", 0x8140);
  if (!BothTiny()) {
    if (FirstIn(u"、ヽ｀丶"))
      TegakiPromoteFirst(u"＼", Sjis(u'＼'));
    else if (FirstIn(u"。゜°"))
      TegakiPromoteFirst(u"０Ｏ〇○", Sjis(u'０'));
  } else {
    if (FirstIn(u"〇０○Ｏ"))
      TegakiPromoteFirst(u"。゜°", Sjis(u'。'));
    else if (FirstIn(u"＼し一"))
      TegakiPromoteFirst(u"、｀丶ヽ", Sjis(u'、'));
  }
}

void LookAlike::TegakiPositionRules() {
  // Class bits: 1 the first half, 2 the first third, 4 the first two thirds of the side.
  const int col = stats_->start_col, row = stats_->start_row;
  if (!(col & 1)) {
    if (First() == Sjis(u'’')) TegakiPromoteFirst(u"‘", Sjis(u'‘'));
    else if (First() == Sjis(u'”')) TegakiPromoteFirst(u"“", Sjis(u'“'));
  } else {
    if (First() == Sjis(u'‘')) TegakiPromoteFirst(u"’", Sjis(u'’'));
    else if (First() == Sjis(u'“')) TegakiPromoteFirst(u"”", Sjis(u'”'));
  }
  if (!(row & 1)) {
    if (FirstIn(u"〃“”″〝")) TegakiPromoteFirst(u"〟", Sjis(u'〟'));
    else if (FirstIn(u"゜°")) TegakiPromoteFirst(u"。", Sjis(u'。'));
    else if (FirstIn(u"´‘’′")) TegakiPromoteFirst(u"，", Sjis(u'，'));
    else if (First() == Sjis(u'＾')) TegakiPromoteFirst(u"へヘ∧Λ", 0x8140);
    if (!(row & 4)) {
      if (FirstIn(u"｀・")) {
        if (!TegakiPromoteFirst(u"．、", 0x8140)) {
          TegakiInsertCandidate(0, Sjis(u'．'), true);
          TegakiInsertCandidate(0, Sjis(u'、'), false);
        }
      } else if (FirstIn(u"￣ー―‐～－⌒一")) {
        TegakiPromoteFirst(u"＿", Sjis(u'＿'));
      }
    }
  } else {
    if (First() == Sjis(u'。')) TegakiPromoteFirst(u"゜°", Sjis(u'゜'));
    else if (First() == Sjis(u'，')) TegakiPromoteFirst(u"‘’´′", Sjis(u'’'));
    if (row & 2) {
      if (FirstIn(u"、．・")) TegakiPromoteFirst(u"｀", Sjis(u'｀'));
      else if (FirstIn(u"＿ー―‐～－一")) TegakiPromoteFirst(u"￣⌒", Sjis(u'￣'));
      else if (FirstIn(u"∧へヘΛ")) TegakiPromoteFirst(u"＾", Sjis(u'＾'));
      else if (First() == Sjis(u'〟')) TegakiPromoteFirst(u"〝〃“”″", Sjis(u'〝'));
      else if (First() == Sjis(u'‥')) TegakiPromoteFirst(u"¨", Sjis(u'¨'));
    }
  }
  if ((row & 4) && !(row & 2)) {
    if (FirstIn(u"、，．｀")) {
      if ((col & 4) && !(col & 2)) TegakiPromoteFirst(u"・", Sjis(u'・'));
    } else if (First() == Sjis(u'¨')) {
      TegakiPromoteFirst(u"‥", Sjis(u'‥'));
    } else if (FirstIn(u"￣＿⌒")) {
      TegakiPromoteFirst(u"－ー一～‐", Sjis(u'－'));
    }
  }
}

void LookAlike::Run(const WritingCell& cell, const StrokeList& copy, int n) {
  bool known = TegakiCellClasses(cell, copy);
  if (known && n <= 2) TegakiTinyMarkRules(n);
  if (n == 2) TegakiVoicingRules();
  if (n <= 2) {
    TegakiMarkShapeRules();
    TegakiPositionRules();
  }
  if (n == 1 && BothTiny()) {
    TegakiApplyGroup(u"．・，‘’´′");
    bool e = TegakiFindCandidate(Sjis(u'．')) == 11;
    bool g2 = TegakiApplyGroup(e ? u"。゜°．" : u"。゜°");
    TegakiApplyGroup(e && !g2 ? u"、｀．" : u"、｀");
  } else if (n == 1) {
    TegakiApplyGroup(u"０Ｏ〇○。");
    TegakiApplyGroup(u"（｛［〔〈");
    TegakiApplyGroup(u"）｝］〕〉");
    TegakiApplyGroup(u"ヽ＼丶、");
  }
  if (n == 2) {
    TegakiApplyGroup(u"：；");
    TegakiApplyGroup(u"〃”“″〝〟");
  }
  if (n <= 4)
    for (const auto& g : kFewStrokeGroups) TegakiApplyGroup(FromCodes(g, 3));
  TegakiApplyPairs();
}

}  // namespace hw
