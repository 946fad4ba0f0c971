/*
 * Answers the engine's dictionary commands from words held in memory and records each command, so
 * that tests can check what was asked. Words are kept in one list, with an index from each reading
 * to its words in the order they were added. A search picks the list of one reading and resets a
 * cursor, and the matching next command goes on from there, so a next command depends on the
 * search before it. Candidate ids carry a word's place in the list of its reading, which lets
 * later queries find it again when they give the same reading.
 */
#include "ime/core/tests/fake_dic.h"

#include <algorithm>
#include <cstring>

#include "engine/dictionary/dic_item_buf.h"
#include "ime/core/tests/test_text.h"

namespace ovra::core::testing {

using namespace ovra::dic;

// Turns a part-of-speech number into the 15 attribute bytes, so a must have room for 15. Bytes 9
// to 12 hold the class bits that searches filter on. Number 5, for example, gives 0x80 >> 3 = 0x10
// in byte 9 and 0x80 in byte 10; a number outside 1 to 41 leaves all bytes zero.
void HinshiAttr(int h, uint8_t* a) {
  std::memset(a, 0, 15);
  uint8_t r10 = 0, r11 = 0, r12 = 0;
  uint16_t row = 0;
  if (h >= 1 && h <= 8) r10 = 0x80;
  // Proper nouns carry their kind in byte 9, as the dictionary's sub-code gives it (surnames
  // 0x80, given names 0x40, other names 0x20, places 0x10, organisations 0x08 ...).
  if (h >= 2 && h <= 8) a[9] = uint8_t(0x80 >> (h - 2));
  switch (h) {
    case 9: r10 = 0x40; r12 = 0x20; break;
    case 10: r10 = 0x80; r12 = 0x10; break;
    case 11: r10 = 0x80; r11 = 0x02; break;
    case 12: r10 = 0x40; r11 = 0x02; r12 = 0x20; break;
    case 13: r10 = 0x20; break;
    case 14: r11 = 0x80; break;
    case 15: r11 = 0x40; break;
    case 16: r11 = 0x20; break;
    case 17: case 18: r11 = 0x10; break;
    case 19: r10 = 0x02; break;
    case 20: r10 = 0x01; break;
    case 21: r10 = 0x08; break;
    case 22: r10 = 0x04; break;
    case 33: r12 = 0x40; break;
    case 34: r12 = 0x04; break;
    case 35: r12 = 0x20; break;
    case 36: r12 = 0x10; break;
    case 37: r12 = 0x02; break;
    case 38: r12 = 0x01; break;
    case 39: r11 = 0x02; break;
    case 40: r11 = 0x01; break;
    case 41: r11 = 0x08; break;
    default: break;
  }
  // The five-row verbs share one class bit and differ in the row bits, stored high byte first in
  // bytes 13 and 14. Number 29 takes kRows[6] = 0x0100, so byte 13 is 1 and byte 14 is 0.
  if (h >= 23 && h <= 32) {
    r12 = 0x80;
    static const uint16_t kRows[10] = {0x4000, 0x2000, 0x1000, 0x0800, 0x0400,
                                       0x0200, 0x0100, 0x0080, 0x8000, 0x0040};
    row = kRows[h - 23];
  }
  a[10] = r10;
  a[11] = r11;
  a[12] = r12;
  a[13] = uint8_t(row >> 8);
  a[14] = uint8_t(row & 0xFF);
}

void FakeDic::Add(const std::string& yomiUtf8, const std::string& hyokiUtf8, int hinshi) {
  AddBytes(Yomi(yomiUtf8), U(hyokiUtf8), hinshi);
}

void FakeDic::AddBytes(const std::string& yomi, const std::u16string& hyoki, int hinshi) {
  Word w;
  w.yomi = yomi;
  w.hyoki = hyoki;
  HinshiAttr(hinshi, w.attr);
  // The index has to be taken before the word is appended: at this point size() is the place the
  // word is about to get.
  byYomi[w.yomi].push_back(int(words.size()));
  words.push_back(w);
}

// Commands made to fail through failCode count too, because they are recorded before the failure
// is decided.
int FakeDic::Count(int code) const { return int(std::count(calls.begin(), calls.end(), code)); }

void FakeDic::Fill(const Word& w, size_t index, DICCANDREC* rec, DICCANDDATA* data, void* area) {
  // At most 64 units are copied and a zero follows them, so pHyoki needs room for 65.
  const int n = int(std::min<size_t>(w.hyoki.size(), 64));
  std::memcpy(rec->pHyoki, w.hyoki.data(), size_t(n) * 2);
  rec->pHyoki[n] = 0;
  rec->nHyokiLen = n;
  if (rec->pAttr) std::memcpy(rec->pAttr, w.attr, 15);
  // The low ten bits are the word's place in its reading's list and bit 10 is set on top, so place
  // 3 becomes 0x403 and place 0 does not become a zero id.
  rec->nCandId = uint32_t(index & 0x3FF) | (1u << 10);
  rec->nSerial = w.serial;
  rec->nFlagByte = 0;
  rec->nStatus = 1;
  if (data) {
    // Blobs are cut to the capacity as the engine cuts them.
    const uint32_t c1 = data->pData1 ? std::min<uint32_t>(data->nLen1, uint32_t(w.codes.size())) & ~1u : 0;
    // The extra data consists of groups of three bytes and is cut to whole groups: 10 bytes into a
    // capacity of 8 gives 8 / 3 * 3 = 6.
    const uint32_t c2 = data->pData2 ? std::min<uint32_t>(data->nLen2, uint32_t(w.extra.size())) / 3 * 3 : 0;
    if (c1) std::memcpy(data->pData1, w.codes.data(), c1);
    if (c2) std::memcpy(data->pData2, w.extra.data(), c2);
    // nLen1 and nLen2 come in as capacities and go out as the lengths copied, so a caller that
    // reuses the record has to set them again.
    data->nLen1 = c1;
    data->nLen2 = c2;
  }
  if (auto* v = static_cast<DICITEMVIEW*>(area)) {
    const uint32_t g = uint32_t(w.grammar.size()), l = uint32_t(w.link.size());
    v->nPart1 = v->nPart2 = 0;
    // The two parts lie one after the other and are delivered together or not at all; when they do
    // not fit, both lengths stay 0.
    if (v->pBytes && g + l <= v->nCapacity) {
      if (g) std::memcpy(v->pBytes, w.grammar.data(), g);
      if (l) std::memcpy(v->pBytes + g, w.link.data(), l);
      v->nPart1 = g;
      v->nPart2 = l;
    }
  }
}

// Delivers the next word that passes the condition. Running out of words is not a failure: the
// call still returns true, and a status of 0 tells the caller that the list has ended.
bool FakeDic::Collect(DICCANDREC* rec, DICCANDDATA* data, void* area) {
  for (; searchList_ && cursor_ < searchList_->size(); ++cursor_) {
    const Word& w = words[size_t((*searchList_)[cursor_])];
    if (hasCond_) {
      bool ok = false;
      bool anyCond = false;
      for (int i = 9; i <= 12; ++i) {
        if (cond_[i]) {
          anyCond = true;
          // One shared bit in bytes 9 to 12 is enough to pass. A condition with all four bytes
          // zero filters nothing.
          if (w.attr[i] & cond_[i]) ok = true;
        }
      }
      if (anyCond && !ok) continue;
    }
    Fill(w, cursor_, rec, data, area);
    // The return skips the loop's own increment, so without this step the next command would
    // deliver the same word again.
    ++cursor_;
    return true;
  }
  rec->nStatus = 0;
  return true;
}

DICBOOL FakeDic::bDicCommand(int32_t code, DICPARAM* p) {
  calls.push_back(code);
  params.push_back(*p);
  // The command was recorded above, so a test can make it fail and still see that it was sent.
  if (code == failCode) {
    p->nResult = failError;
    return 0;
  }
  switch (code) {
    case DICCMD_GETCURSET: p->nValue = 0; return 1;
    case DICCMD_GETPREVSET: p->nValue = 0; return 1;
    case DICCMD_GETSLOTFLAG: p->nValue = 1; return 1;
    default: p->nValue = 0; return 1;
  }
}

DICBOOL FakeDic::bDicImeCommand(int32_t code, DICPARAM* p) {
  calls.push_back(code);
  params.push_back(*p);
  if (code == failCode) {
    p->nResult = failError;
    return 0;
  }
  auto* rec = static_cast<DICCANDREC*>(p->pRec);
  switch (code) {
    case DICIME_CHECKYOMI: {
      const std::string y(reinterpret_cast<const char*>(rec->pYomi));
      looked.push_back(y);
      std::memset(rec->pAttr, 0, 15);
      bool found = false, longer = false;
      // The readings are sorted, so one that extends y comes directly after y itself. Once an
      // exact hit has been stepped over, looking at a single entry settles whether a longer
      // reading exists.
      auto it = byYomi.lower_bound(y);
      if (it != byYomi.end() && it->first == y) {
        found = true;
        for (int idx : it->second) {
          const Word& w = words[size_t(idx)];
          // The attributes of all words with this reading are merged. For ｲ in the sample words,
          // byte 12 becomes 0x80 | 0x40 | 0x02 = 0xC2.
          for (int i = 9; i <= 12; ++i) rec->pAttr[i] |= w.attr[i];
          // The reading's flag byte tells which kinds of data its words carry.
          if (!w.grammar.empty() || !w.codes.empty()) rec->pAttr[8] |= 0x10;
          if (!w.link.empty()) rec->pAttr[8] |= 0x08;
        }
        ++it;
      }
      if (it != byYomi.end() && it->first.size() > y.size() && it->first.compare(0, y.size(), y) == 0) {
        longer = true;
      }
      // An exact reading wins over a longer one. With the sample words ｶﾞｯｺｳ gives 1 and ｶﾞｯ,
      // which is just the start of a reading, gives 2.
      rec->nStatus = found ? 1 : longer ? 2 : 0;
      rec->nValue = 0;
      rec->nFlagByte = 0;
      return 1;
    }
    case DICIME_SEARCH:
    case DICIME_SEARCHEX:
      looked.push_back(reinterpret_cast<const char*>(rec->pYomi));
      {
        auto it = byYomi.find(reinterpret_cast<const char*>(rec->pYomi));
        searchList_ = it == byYomi.end() ? nullptr : &it->second;
      }
      cursor_ = 0;
      hasCond_ = rec->pCond != nullptr;
      // The condition is copied because the next commands filter with it again and do not read
      // pCond themselves.
      if (hasCond_) std::memcpy(cond_, rec->pCond, 15);
      return Collect(rec, static_cast<DICCANDDATA*>(p->pRec2), code == DICIME_SEARCHEX ? p->pRec3 : nullptr)
                 ? 1
                 : 0;
    case DICIME_SEARCHNEXT:
    case DICIME_SEARCHEXNEXT:
      return Collect(rec, static_cast<DICCANDDATA*>(p->pRec2),
                     code == DICIME_SEARCHEXNEXT ? p->pRec3 : nullptr)
                 ? 1
                 : 0;
    case DICIME_GETCANDINFO: {
      looked.push_back(reinterpret_cast<const char*>(rec->pYomi));
      auto it = byYomi.find(reinterpret_cast<const char*>(rec->pYomi));
      // Undoes the packing in Fill: 0x403 is place 3. The place has a meaning only together with
      // the reading it was delivered for.
      const size_t index = rec->nCandId & 0x3FF;
      rec->nStatus = 0;
      if (it != byYomi.end() && index < it->second.size()) {
        Fill(words[size_t(it->second[index])], index, rec, static_cast<DICCANDDATA*>(p->pRec2), p->pRec3);
      }
      return 1;
    }
    case DICIME_CANDQUERY:
    case DICIME_CANDQUERYNEXT: {
      auto* note = static_cast<DICNOTEREC*>(p->pBuf2);
      // Only the first query chooses the word and resets the cursor; the next query goes on
      // through the notes of the same word.
      if (code == DICIME_CANDQUERY) {
        auto it = byYomi.find(reinterpret_cast<const char*>(rec->pYomi));
        noteList_ = it == byYomi.end() ? nullptr : &it->second;
        noteWord_ = rec->nCandId & 0x3FF;
        noteCursor_ = 0;
      }
      rec->nStatus = 0;
      if (!noteList_ || noteWord_ >= noteList_->size() || !note) return 1;
      const Word& w = words[size_t((*noteList_)[noteWord_])];
      if (noteCursor_ >= w.notes.size()) return 1;
      const Note& n = w.notes[noteCursor_++];
      std::memset(note, 0, sizeof(*note));
      note->nKind = n.kind;
      std::memcpy(note->szText, n.text.data(), std::min<size_t>(n.text.size(), 64) * 2);
      note->nCount = uint16_t(n.items.size());
      note->pHasItems = n.items.empty() ? nullptr : &n;
      // nCount reports all items, but pointers are filled in for the first five at most. They
      // point into the stored word, so they hold while the word list is unchanged.
      for (size_t i = 0; i < n.items.size() && i < 5; ++i) note->pItems[i] = n.items[i].c_str();
      rec->nStatus = 1;
      return 1;
    }
    case DICIME_GETTEXTPAIR: {
      auto it = textPairs.find({p->nOldValue, p->nType});
      auto* out = static_cast<DICTEXTPAIR*>(p->pBuf2);
      if (it == textPairs.end() || !out) return 0;
      out->pFirst = reinterpret_cast<const uint8_t*>(it->second.first.c_str());
      out->pSecond = reinterpret_cast<const uint8_t*>(it->second.second.c_str());
      return 1;
    }
    case DICIME_PAIRTEST:
      return pairTestAnswer;
    case DICIME_REGCACHE_CHECK:
      if (rec) rec->nStatus = 0;
      return 1;
    case DICIME_REGCACHE_LOOKUP: {
      const std::string y(reinterpret_cast<const char*>(rec->pYomi));
      rec->nStatus = 0;
      for (const CacheWord& w : cache) {
        if (w.yomi == y) rec->nStatus = 1;
      }
      return 1;
    }
    case DICIME_REGCACHE_FIRST:
    case DICIME_REGCACHE_NEXT: {
      if (code == DICIME_REGCACHE_FIRST) cacheCursor_ = 0;
      const std::string y(reinterpret_cast<const char*>(rec->pYomi));
      rec->nStatus = 0;
      for (; cacheCursor_ < cache.size(); ++cacheCursor_) {
        const CacheWord& w = cache[cacheCursor_];
        if (w.yomi != y) continue;
        const int n = int(std::min<size_t>(w.hyoki.size(), 64));
        std::memcpy(rec->pHyoki, w.hyoki.data(), size_t(n) * 2);
        rec->pHyoki[n] = 0;
        rec->nHyokiLen = n;
        if (rec->pAttr) std::memcpy(rec->pAttr, w.attr, 15);
        rec->nSerial = w.serial;
        // The bit 0x10000 sets cache ids apart from those made in Fill, which stay below 0x800.
        rec->nCandId = uint32_t(cacheCursor_) | 0x10000;
        rec->nStatus = 1;
        // Moves past the delivered word before leaving the loop, so that the next command starts
        // behind it.
        ++cacheCursor_;
        break;
      }
      return 1;
    }
    case DICIME_VERIFYSET:
      return 1;
    default:
      // A command without a case here fails with result 9, so a test notices when the engine sends
      // one the fake does not answer.
      p->nResult = 9;
      return 0;
  }
}

void FakeDic::AddTextPair(int code, int pair, const std::u16string& title,
                          const std::u16string& list) {
  // Writes each unit high byte first, so the letter A becomes the bytes 00 41 whatever the byte
  // order of the machine.
  auto bigEndian = [](const std::u16string& t) {
    std::string b;
    for (char16_t c : t) {
      b.push_back(char(c >> 8));
      b.push_back(char(c & 0xFF));
    }
    b.push_back(0);  // the terminator's two zero bytes, the string's own NUL the second
    return b;
  };
  textPairs[{code, pair}] = {bigEndian(title), bigEndian(list)};
}

// Verbs and adjectives are entered by their stem, with the number telling how they inflect. Words
// that share a reading are delivered in the order of these calls, so moving a line changes the
// candidate order that tests see.
void AddSampleWords(FakeDic& d) {
  // The words of the sentences, each with readings of other words that compete with it.
  d.Add("ｶﾞｯｺｳ", "学校", 8);
  d.Add("ｶﾞ", "蛾", 8);
  d.Add("ｲ", "行", 23);   // 行く
  d.Add("ｲ", "居", 33);   // 居る
  d.Add("ｲ", "胃", 8);
  d.Add("ｲ", "意", 8);
  d.Add("ｲ", "言", 31);   // 言う
  d.Add("ｲｸ", "幾", 19);
  d.Add("ｷｮｳ", "今日", 8);
  d.Add("ｷｮｳ", "京", 5);
  d.Add("ｷｮｳ", "強", 41);
  d.Add("ｲ", "い", 37);   // いい
  d.Add("ﾖ", "良", 37);
  d.Add("ﾃﾝｷ", "天気", 8);
  d.Add("ﾃﾝ", "天", 8);
  d.Add("ﾃｶﾞﾐ", "手紙", 8);
  d.Add("ﾃ", "手", 8);
  d.Add("ｶﾐ", "紙", 8);
  // Gives ﾃｶﾞﾐ a second division, ﾃ and ｶﾞﾐ, beside the whole word 手紙.
  d.Add("ｶﾞﾐ", "ガミ", 8);
  d.Add("ｶ", "書", 23);   // 書く
  d.Add("ｶ", "買", 31);   // 買う
  d.Add("ｶ", "蚊", 8);
  d.Add("ｶｷ", "柿", 8);
  d.Add("ｶｷ", "牡蠣", 8);
  d.Add("ﾀﾍﾞ", "食べ", 33);
  d.Add("ﾀ", "田", 8);
  d.Add("ｳﾂｸｼ", "美し", 37);
  d.Add("ｳﾂ", "打", 26);  // 打つ
  d.Add("ｴﾝ", "円", 22);
  d.Add("ｴﾝ", "縁", 8);
  d.Add("ｻﾝ", "三", 13);
  d.Add("ｻﾝ", "山", 21);
  d.Add("ﾆ", "二", 13);
  d.Add("ﾆ", "荷", 8);
  d.Add("ｺﾞ", "五", 13);
  d.Add("ｺﾞ", "語", 8);
  d.Add("ｼﾞｭｳ", "十", 13);
  d.Add("ﾋｬｸ", "百", 13);
  d.Add("ﾜﾀｼ", "私", 8);
  d.Add("ﾎﾝ", "本", 8);
  d.Add("ﾖ", "読", 29);   // 読む
  d.Add("ｼﾝﾌﾞﾝ", "新聞", 8);
  // The stem of 来る changes its sound with the form, so it needs an entry for each of ｷ, ｸ and ｺ;
  // する is entered the same way below.
  d.Add("ｷ", "来", 34);   // 来る (class-48 heads)
  d.Add("ｸ", "来", 34);
  d.Add("ｺ", "来", 34);
  d.Add("ｽ", "す", 34);   // する
  d.Add("ｼ", "し", 34);
  d.Add("ｻ", "さ", 34);
  d.Add("ｾ", "せ", 34);
  d.Add("ﾍﾞﾝｷｮｳ", "勉強", 9);
}

}  // namespace ovra::core::testing
