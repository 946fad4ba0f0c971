#include "tools/aitrainer/app/word_display.h"

namespace ovra::ai {

std::u16string PartOfSpeechEnding(int hinshi, const std::string& reading) {
  const uint8_t last = reading.empty() ? 0 : static_cast<uint8_t>(reading.back());
  switch (hinshi) {
    case 23: return u"く";
    case 24: return u"ぐ";
    case 25: return u"す";
    case 26: return u"つ";
    case 27: return u"ぬ";
    case 28: return u"ぶ";
    case 29: return u"む";
    case 30: return u"る";
    case 31: return u"う";
    case 32: return u"ふ";
    case 33: return u"る";
    case 34:  // カ変: 来た, 来る, 来ない
      return last == 0xB7 ? u"た" : last == 0xB8 ? u"る" : last == 0xBA ? u"ない" : u"";
    case 35:  // サ変
      if (reading.size() >= 2 && static_cast<uint8_t>(reading[reading.size() - 2]) == 0xBD &&
          last == 0xD9) {
        return u"";
      }
      return last == 0xBC ? u"て" : last == 0xBD ? u"る" : last == 0xBE ? u"ず"
             : last == 0xBB ? u"れる" : u"する";
    case 36: return u"ずる";
    case 37: return u"い";
    case 38: return u"う";
    case 39: return u"な";
    case 40: return u"たる";
    default: return u"";
  }
}

std::u16string ExampleParticle(const uint8_t flags[3]) {
  static const char16_t* const kParticles[] = {u" が ", u" を ", u" に ", u" へ ", u" と ", u" で ",
                                               u" より ", u" から ", u" の ", u" は ", u" も "};
  for (int bit = 0; bit < 16; ++bit) {
    const uint8_t mask = static_cast<uint8_t>(0x80 >> (bit % 8));
    if (flags[bit / 8] & mask) return bit < 11 ? kParticles[bit] : u" ";
  }
  return u" ";
}

std::u16string WordDisplayText(const ait::AIWORD& w) {
  switch (w.kind) {
    case 1:
    case 2:
      return w.notation1;
    case 3:
      return w.notation1 + w.notation2;
    case 4:
    case 5:
    case 6: {
      std::u16string s = w.notation1;
      if (w.particle[1] & 0x04) s += PartOfSpeechEnding(w.class1, w.reading1);
      s += ExampleParticle(w.particle);
      s += w.notation2;
      if (w.class2 != 40) s += PartOfSpeechEnding(w.class2, w.reading2);
      return s;
    }
    default:
      return w.notation1;
  }
}

std::u16string WordKindName(int kind) {
  switch (kind) {
    case 1: return u"英字未登録語";
    case 2: return u"カタカナ未登録語";
    case 3: return u"複合語";
    case 4: case 5: case 6: return u"用例";
    default: return u"なし";
  }
}

}  // namespace ovra::ai
