// What the instance shows: the composition display (converted clauses with their comments, the
// reading being typed with its pending keys), the mode text, the guide line with the candidate
// list and the engine messages, and the clause tables of the report.
#include <algorithm>
#include <cstring>

#include "common/char_conv.h"
#include "engine/dictionary/dic_param.h"
#include "ime/ce/ce_cells.h"
#include "ime/ce/ce_instance.h"
#include "ime/ce/ce_text.h"
#include "ime/core/bunsetsu_checker.h"
#include "ime/core/henkan_context.h"

namespace ovra::ce {

namespace {

// Engine messages: one line each, leading and trailing blanks included; an empty one shows
// nothing.
const char16_t* const kEngineMessages[kMaxEngineMessage + 1] = {
    u"",
    u"  辞書ファイルが見つかりません      ",
    u"  辞書として扱えません              ",
    u"  辞書ファイルをオープンできません  ",
    u"  辞書ファイルが設定されていません  ",
    u"", u"", u"", u"", u"",
    u"  書き込み禁止エラー                ",
    u"  ドライブの準備ができていません    ",
    u"", u"", u"", u"", u"",
    u"  読みが不適切です                  ",
    u"  削除できません                    ",
    u"  メモリ不足です                    ",
    u"  指定した範囲が大きすぎます        ",
    u"  指定した範囲に再変換できないデータが含まれています  ",
    u"  カーソル位置に再変換できるデータがありません        ",
    u"", u"", u"", u"", u"", u"", u"",
    u"  アイデアベインを起動できませんでした   ",
    u"", u"", u"", u"", u"",
};

// Indexed by hankakuMode, which CeBuildModeText caps at 4, so a larger mode shows the last name.
const char16_t* const kHankakuModeNames[5] = {u"    半角", u"発音半角", u"欧文半角", u"独語半角", u"仏語半角"};
// Indexed by the low seven bits of accentState less one, so state 3 picks entry 2. The mode text
// also picks the last entry whenever bit 0x80 is set together with other bits.
const char16_t* const kAccentMarks[8] = {u"´", u"｀", u"＾", u"¨", u"ﾟ ", u"~ ", u"v ", u"Ｎ"};

int Len(const char16_t* s) {
  int n = 0;
  while (s[n]) ++n;
  return n;
}

}  // namespace

// Guide line ---------------------------------------------------------------------------------

void CCeInstance::WriteGuide(const char16_t* text, int units, uint8_t attr, uint16_t kind, bool append) {
  GUIDEREC& g = guideRec;
  // The top bit of guideOwner is copied below from the kind of the write that took the line. While
  // it is set no text reaches wGuide: a clear forgets the kept comment, a comment is just noted as
  // kept, and other kinds are dropped.
  if (guideOwner & 0x8000) {
    // A message that stays until the next key holds the line: only the kept comment follows.
    if (kind == kGuideWriteClear) {
      g.keptKind = g.keptClass = 0;
    } else if (kind == kGuideWriteComment) {
      g.keptKind = kGuideComment;
      g.keptClass = kGuideClassComment;
      changeFlags |= kChgComment;
    }
    return;
  }
  int at = append ? nGuideUnits : 0;
  // Text past the end of the line is cut, not refused. On a full line the terminator below lands
  // at index kGuideUnits, so wGuide needs one unit more than that.
  units = std::clamp(units, 0, kGuideUnits - at);
  for (int i = 0; i < units; ++i) {
    wGuide[at + i] = text[i];
    // The attribute is stored twice: as two equal bytes per unit in abGuideAttr and as one word
    // per unit in awGuideAttr16. Code that changes one has to change the other, as ShowMessage
    // does for its padding.
    abGuideAttr[2 * (at + i)] = abGuideAttr[2 * (at + i) + 1] = attr;
    awGuideAttr16[at + i] = attr;
  }
  nGuideUnits = uint16_t(at + units);
  wGuide[nGuideUnits] = 0;
  changeFlags |= kChgGuide;
  // The low bits take the current blank width and the top bit the hold request of this kind, so a
  // write without that bit leaves the line free for the next one.
  guideOwner = uint16_t((guideBlankWidth & 0x7FFF) | (kind & 0x8000));
  uint32_t newKind = 0, newClass = 0;
  switch (kind) {
    case kGuideWriteClear:
      // A clear returns before the hand-over below. A comment that is cleared first is therefore
      // not noted as kept when the next text arrives.
      g.lastKind = g.lastClass = 0;
      return;
    case kGuideWriteMessage:
      changeFlags |= kChgMessage;
      newKind = kGuideMessage;
      newClass = kGuideClassMessage;
      break;
    case kGuideWriteCode: newKind = kGuideCode, newClass = kGuideClassList; break;
    case kGuideWriteSymbol: newKind = kGuideSymbol, newClass = kGuideClassList; break;
    case kGuideWriteCand: newKind = kGuideCand, newClass = kGuideClassList; break;
    case kGuideWriteComment:
      changeFlags |= kChgComment;
      newKind = kGuideComment;
      newClass = kGuideClassComment;
      break;
    default:
      // For an unlisted kind the text is already on the line, but the last kind and class stay as
      // they were.
      return;
  }
  // Another kind of text written straight over a comment leaves the comment's kind and class in
  // the kept fields, while the last fields describe the new text.
  if (g.lastKind == kGuideComment && newKind != kGuideComment) {
    g.keptKind = g.lastKind;
    g.keptClass = g.lastClass;
  }
  g.lastKind = newKind;
  g.lastClass = newClass;
}

// fRebuildDisplay works as a latch: the first message sets it, and further messages are ignored
// until it is reset elsewhere. It is set even when messages are switched off by optErrorMessage or
// the number is out of range.
void CCeInstance::ShowMessage(int number) {
  if (fRebuildDisplay) return;
  fRebuildDisplay = 1;
  if (!optErrorMessage || number < 0 || number > kMaxEngineMessage) return;
  // The old line is cleared before the text is looked at, so a number with an empty entry blanks
  // the guide and empties wMsgText, then returns without touching msgKind or msgFlags.
  WriteGuide(nullptr, 0, 0, kGuideWriteClear);
  const char16_t* text = kEngineMessages[number];
  const int n = std::min(Len(text), kGuideUnits - 1);
  std::memcpy(wMsgText, text, size_t(n) * 2);
  wMsgText[n] = 0;
  if (n == 0) return;
  msgKind = 2;
  // Value 16 marks the messages for a dictionary file that is not found, not usable as a
  // dictionary, or not set; the failure to open one, number 3, gets 0.
  msgFlags = number == 1 || number == 2 || number == 4 ? 16 : 0;
  nMsgLen = uint16_t(n);
  char16_t line[kGuideUnits];
  const int col = std::clamp<int>(msgColumn, 0, kGuideUnits - 1);
  std::fill(line, line + col, u' ');
  // The column and the text share kGuideUnits - 1 units, so a message that starts far to the right
  // loses its end and the local buffer is never overrun.
  const int m = std::min(n, kGuideUnits - 1 - col);
  std::memcpy(line + col, text, size_t(m) * 2);
  WriteGuide(line, col + m, 0x16, kGuideWriteMessage);
  // The padding before the message column is blank, not message.
  for (int i = 0; i < col; ++i) {
    abGuideAttr[2 * i] = abGuideAttr[2 * i + 1] = 0;
    awGuideAttr16[i] = 0;
  }
}

// Shows the message whose number is in inValue_. A number outside the table is reported through
// nValue as -1, while the command itself still returns 0.
int CCeInstance::CmdShowMessage(CECMDPARAM* p) {
  const int16_t v = inValue_;
  if (v < 0 || v > kMaxEngineMessage) {
    p->nValue = -1;
    return 0;
  }
  ShowMessage(v);
  // Drops the change bits that have nothing to do with the message or the guide line, including
  // those left by earlier work, so the caller sees just these changes.
  changeFlags &= kChgMessage | kChgGuide | kChgGuideEnded;
  return 0;
}

// Collects the comments of one build on the guide line, up to 80 units in all. The first call
// clears the line and later calls append. With 70 units present and 15 arriving, 10 are added and
// further calls do nothing. CeBuildComposition zeroes commentWinLen to begin again.
void CCeInstance::AddCommentWindowText(const char16_t* text, int len) {
  if (commentWinLen == 0) WriteGuide(nullptr, 0, 0, kGuideWriteClear);
  if (commentWinLen >= 80 || len <= 0) return;
  const int n = std::min(len, 80 - commentWinLen);
  WriteGuide(text, n, 0x0A, kGuideWriteComment, commentWinLen > 0);
  commentWinLen = int16_t(commentWinLen + n);
}

// Writes one page of numbered candidates to the guide line, pads with blanks and ends with the
// count of candidates left. The same items go without their separating blanks into guideRec, where
// itemStart holds the boundaries.
void CCeInstance::BuildCandidateGuide() {
  CHenkanContext& c = *pContext;
  GUIDEREC& g = guideRec;
  const int total = c.nCand;
  const int perPage = std::clamp<int>(nPageItems, 1, 9);
  int first = nPageFirst, end = nPageEnd;
  // An empty page range, or one past the list, is replaced by the page holding the selected
  // candidate. With 20 candidates, 9 per page and index 13, the page runs from 9 up to but not
  // including 18.
  if (end <= first || end > total) {
    first = (std::clamp<int>(nCandIndex, 0, std::max(total - 1, 0)) / perPage) * perPage;
    end = std::min(total, first + perPage);
  }
  WriteGuide(nullptr, 0, 0, kGuideWriteClear);
  // The lower bound of 16 keeps the padding target, width - 14, above zero; the upper bound keeps
  // the pad buffer large enough.
  const int width = std::clamp<int>(guideBlankWidth, 16, kGuideUnits - 1);
  int cells = 0, itemAt = 0, items = 0;
  g.itemStart[0] = 0;
  for (int i = first; i < end && items < 10; ++i) {
    char16_t item[104];
    // The label is the position on the page, not in the whole list, so each page starts again at
    // 1.
    item[0] = char16_t(u'1' + (i - first));
    item[1] = u'.';
    int n = 2 + nGetCandText(0, i, item + 2);
    // Cut so that the item fits what is left of the line, less room for the count.
    int used = 0, keep = 0;
    while (keep < n && cells + used + Cells(item[keep]) <= width - 4 - 14) used += Cells(item[keep++]);
    // Two units are just the digit and the dot. If nothing of the candidate fits behind them, the
    // page ends here and no bare label is shown.
    if (keep <= 2) break;
    const uint8_t attr = i == nCandIndex ? 0x13 : 0x14;
    if (i == nCandIndex) g.itemHighlight = uint32_t(i - first);
    item[keep] = u' ';
    WriteGuide(item, keep + 1, attr, kGuideWriteCand, items > 0);
    cells += used + 1;
    // The plain copy in g.items holds at most 80 units and leaves out the blank after each item,
    // so its offsets differ from those on the guide line.
    const int room = std::min(keep, 80 - itemAt);
    std::memcpy(g.items + itemAt, item, size_t(room) * 2);
    itemAt += room;
    // One boundary more than there are items: item k runs from itemStart[k] to itemStart[k + 1].
    g.itemStart[++items] = uint32_t(itemAt);
  }
  g.items[itemAt] = 0;
  g.itemCount = uint32_t(items);
  g.layout[0] = 3;
  g.layout[1] = 4;
  // "残" and the candidates after the selected one, right-aligned in three cells.
  const int rest = std::max(0, total - 1 - nCandIndex);
  char16_t tail[8] = {0x6B8B, u' ', u' ', u' ', 0};
  // Fills the digits from the right. For 12 the places become blank, 1, 2; for 0 the last place
  // still gets its digit because of the k == 3 test. Above 999 the leading digits are lost.
  for (int k = 3, v = rest; k >= 1 && (v > 0 || k == 3); --k, v /= 10) tail[k] = char16_t(u'0' + v % 10);
  // Items stop at width - 18 cells, plus a separating blank, so the count begins at the same cell
  // however long the candidates are. For a width of 40 the items end by cell 23 and the count
  // starts at 26.
  const int target = width - 14;
  if (cells < target) {
    char16_t pad[kGuideUnits];
    std::fill(pad, pad + (target - cells), u' ');
    WriteGuide(pad, target - cells, 0, kGuideWriteCand, true);
  }
  WriteGuide(tail, 4, 0x15, kGuideWriteCand, true);
  std::memcpy(g.second, tail, sizeof(char16_t) * 5);
}

// Mode text ------------------------------------------------------------------------------------

void CCeInstance::WriteModeText(const char16_t* text, const uint8_t* attr) {
  // Copies 16 units without looking for a terminator, so both arrays must be filled that far.
  // CeBuildModeText ensures this by starting from blanks.
  for (int i = 0; i < 16; ++i) {
    wModeText[i] = text[i];
    awModeAttr[i] = attr[i];
  }
  wModeText[16] = 0;
  awModeAttr[16] = 0;
  nModeTextLen = 16;
  changeFlags |= kChgModeText;
}

// Composes the mode display in 16 units. The mode goes into the second half, from unit 8; the
// first half stays blank except for a waiting accent in the half-width state.
void CCeInstance::CeBuildModeText() {
  char16_t text[17];
  uint8_t attr[17];
  std::fill(text, text + 16, u' ');
  std::fill(attr, attr + 16, uint8_t(0x10));
  int at = 8;
  // Writes at the running position and moves it on, dropping whatever would pass unit 16. It
  // counts units, not cells, so a half-width label with its blank takes two places.
  auto put = [&](const char16_t* s, uint8_t a) {
    for (int i = 0; s[i] && at < 16; ++i) {
      text[at] = s[i];
      attr[at++] = a;
    }
  };
  switch (ceState) {
    case kStateInput: case kStateCompose: case kStateWordDelete: case 8: {
      const int kind = CurrentCharKind();
      const bool half = (kind & 0x08) != 0;
      // The combined tests with bit 0x08 must come before the single-bit ones: kind 0x0C would
      // otherwise match 0x04 and show the full-width letter.
      if (fAlphaInput) put(half ? u"* " : u"＊", 0x1F);
      else if ((kind & 0x0C) == 0x0C) put(u"A ", 0x1F);
      else if ((kind & 0x0A) == 0x0A) put(u"ｱ ", 0x1F);
      else if (kind & 0x04) put(u"Ａ", 0x1F);
      else if (kind & 0x02) put(u"ア", 0x1F);
      else put(u"あ", 0x1F);
      // A fixed character kind hides the conversion mode, as both use the same place in the
      // display.
      if (fixedKind) put(u"固", 0x1F);
      else put(pContext->convMode == 1 ? u"複" : pContext->convMode == 2 ? u"自" : u"連", 0x1F);
      put(pContext->optKanjiInputMode == 1 ? u"ｶﾅ" : u"Ｒ", 0x1F);
      put(u"漢", 0x1F);
      break;
    }
    case kStateHankaku: {
      at = 0;
      // The value 0x80 alone means that no accent is waiting, and neither is shown while
      // hankakuMode is 0.
      if (hankakuMode && accentState && accentState != 0x80) {
        put(u"【", 0x15);
        put(kAccentMarks[(accentState & 0x80) ? 7 : std::clamp((accentState & 0x7F) - 1, 0, 7)], 0x15);
        put(u"】", 0x15);
      }
      // Goes back to the fixed column, because the accent part varies in length or may be absent.
      at = 8;
      put(kHankakuModeNames[std::min<int>(hankakuMode, 4)], 0x1F);
      break;
    }
    case kStateCode: case kStateCodeDigits:
      put(u"    ｺｰﾄﾞ", 0x1F);
      break;
    case kStateSymbol: case kStateSymbolList:
      put(u"    記号", 0x1F);
      break;
    default:
      break;
  }
  WriteModeText(text, attr);
  // The on/off flag of the current dictionary set, for the mode display.
  if (pDicLink) {
    // Two queries in a row: the number of the current set goes into the second one through pRec2.
    // If either fails, fCurSetOn keeps its earlier value.
    dic::DICPARAM cur = {};
    if (pDicLink->bDicCommand(dic::DICCMD_GETCURSET, &cur)) {
      int32_t slot = cur.nValue;
      dic::DICPARAM flag = {};
      flag.pRec2 = &slot;
      if (pDicLink->bDicCommand(dic::DICCMD_GETSLOTFLAG, &flag)) fCurSetOn = uint16_t(flag.nValue != 0);
    }
  }
}

// Composition ---------------------------------------------------------------------------------

int CCeInstance::AppendDisplay(int pos, const char16_t* text, int units, uint8_t attr) {
  // Positions here are byte offsets, two per unit, so that they index abCompAttr directly.
  // Starting at 10, three units fill wComp[5] to wComp[7] and the result is 16. Units past
  // kCompBytes are dropped and the returned position stops with them.
  pos &= ~1;
  for (int i = 0; i < units && pos + 2 <= kCompBytes; ++i) {
    wComp[pos / 2] = text[i];
    abCompAttr[pos] = abCompAttr[pos + 1] = attr;
    pos += 2;
  }
  return pos;
}

// Appends the clauses from first up to end and returns the new byte position. Clause numbers count
// the fixed clauses first and then the live ones, and base is the text of both. Passing -1 as
// current highlights none.
int CCeInstance::BuildClauseDisplay(int pos, const char16_t* base, int first, int end, int current) {
  const CHenkanContext& c = *pContext;
  for (int m = std::max(first, 0); m < end && m < 100; ++m) {
    int y0, y1, s, e;
    ClauseBounds(m, &y0, &y1, &s, &e);
    // The bounds are in bytes and are halved to units. The end is held at or above the start, so
    // inconsistent bounds give an empty clause rather than a negative length.
    s = std::clamp(s, 0, 200) / 2;
    e = std::clamp(e, 2 * s, 200) / 2;
    const core::BUNSETSUREC& rec = m < c.nFocus ? c.aBunsetsu[m] : c.pBunsetsu[m - c.nFocus];
    uint8_t attr = 0x02;
    // The current clause takes 0x03 in substate 3 or when its record has flag 0x400000, and 0x01
    // otherwise; the rest keep 0x02.
    if (m == current) attr = ceSubState == 3 || (rec.flags & 0x400000) ? 0x03 : 0x01;
    pos = AppendDisplay(pos, base + s, e - s, attr);
    // The clause check's replacement text follows the clause as a comment.
    if (pChecker && m < 100) {
      // The replacement of clause m lies between two neighbouring starts in wReplace, so equal
      // starts mean there is no comment.
      const int t0 = std::clamp<int>(pChecker->awReplaceStart[m], 0, 200);
      const int t1 = std::clamp<int>(pChecker->awReplaceStart[m + 1], t0, 200);
      const int n = std::min(t1 - t0, 80);
      if (n > 0) {
        // Room for the opening and closing marks of kMarkUnits each and 80 units of text;
        // nCommentOpen and nCommentClose must stay within that.
        char16_t comment[kMarkUnits * 2 + 82];
        int k = 0;
        for (int i = 0; i < nCommentOpen; ++i) comment[k++] = wCommentOpen[i];
        // A line feed becomes a middle dot, since the composition is a single line.
        for (int i = 0; i < n; ++i) comment[k++] = pChecker->wReplace[t0 + i] == 0x000A ? 0x30FB : pChecker->wReplace[t0 + i];
        for (int i = 0; i < nCommentClose; ++i) comment[k++] = wCommentClose[i];
        const uint8_t ca = m == current ? 0x09 : 0x0A;
        // With this setting the comment text goes to the guide line and the composition gets a
        // short mark in its place; otherwise the whole comment stands in the composition.
        if (optCommentPos == 1) {
          AddCommentWindowText(comment, k);
          pos = AppendDisplay(pos, wCommentMark, nCommentMark, ca);
        } else {
          pos = AppendDisplay(pos, comment, k, ca);
        }
      }
    }
    // The boundary is taken after the comment, so the comment belongs to its clause in the
    // reported table. It is stored in units, hence the halving.
    if (nCompClauses < 100) aCompClause[++nCompClauses] = pos / 2;
  }
  return pos;
}

int CCeInstance::BuildLiveClauses(int pos) {
  const CHenkanContext& c = *pContext;
  // The first live clause is the focus clause, so it is passed as the current one.
  return BuildClauseDisplay(pos, c.wHyoki, c.nFocus, c.nFocus + c.nBunsetsu, c.nFocus);
}

int CCeInstance::BuildSetConversionDisplay(int pos) {
  const CHenkanContext& c = *pContext;
  char16_t text[201];
  // The cursor splits the reading in two: what lies before it is shown with attribute 0, what
  // follows with attribute 2.
  const int cursor = std::clamp<int>(nCursor, 0, c.nYomiLen);
  int n = BuildDisplayText(false, cursor, c.pYomi, c.pYomiAttr, c.pKeys, c.pYomiToKey, text, nullptr,
                           uint16_t(c.widthPairs));
  pos = AppendDisplay(pos, text, n, 0);
  if (nChangePos < 0) nChangePos = 0;
  // The key map is advanced with the reading but pKeys is not, because the map holds positions
  // counted from the start of the keys.
  n = BuildDisplayText(false, c.nYomiLen - cursor, c.pYomi + cursor, c.pYomiAttr + cursor, c.pKeys,
                       c.pYomiToKey + cursor, text, nullptr, uint16_t(c.widthPairs));
  pos = AppendDisplay(pos, text, n, 2);
  return BuildClauseDisplay(pos, c.wHyoki, 0, c.nFocus, -1);
}

// Rebuilds wComp, its attributes, the clause boundaries and the cursor from the conversion
// context, then raises the change bits. The order of the parts on screen is the order of the
// calls: fixed clauses, live clauses, reading with the pending keys at the cursor.
void CCeInstance::CeBuildComposition() {
  CHenkanContext& c = *pContext;
  // Kept so that a composition which has just become empty is still reported: going from 6 bytes
  // to 0 raises the change bits, going from 0 to 0 does not.
  const int previous = nCompBytes;
  // 1. A build kept from the last one.
  bool reuse = false;
  // A kept build counts only for the substate it was made in, and the request holds for one call.
  // The change bits further down are raised for a reused build too.
  if (fKeepBuild && fBuildValid && ceSubState == lastBuildSubState) reuse = true;
  fKeepBuild = 0;
  int pos = nCompBytes;
  int cursorPos = nCompCursor;
  if (!reuse) {
    // Invalidated before the early return below, so a build that was held back cannot be taken for
    // a current one next time.
    fBuildValid = 0;
    atEndWord = 0;
    // 2. Held back while an operation runs others.
    if (fNoBuild) return;
    // 3. The all-candidates list.
    if (ceState == kStateCompose && ceSubState == 7) {
      // With this bit of hostPrefC set the list is not written to the guide line. The first build
      // after the list closes then withdraws a request still outstanding or, if there is none,
      // blanks the guide.
      if (hostPrefC & 0x1) fListPending = 1;
      else BuildCandidateGuide();
    } else if (fListPending) {
      fListPending = 0;
      if (specialRequest != kNoRequest) specialRequest = kNoRequest;
      else CeBlankGuide2();
    }
    // 4. The converted clauses.
    std::memset(abCompAttr, 0, sizeof(abCompAttr));
    // Starts the comments afresh: the first one of this build replaces those of the last build on
    // the guide line.
    commentWinLen = 0;
    nCompClauses = 0;
    aCompClause[0] = 0;
    pos = BuildClauseDisplay(0, c.wHyoki, 0, c.nFocus, -1);
    // Substate 8 also satisfies the test for 2 and above, so it has to be checked first.
    if (ceSubState == 8) {
      pos = BuildSetConversionDisplay(pos);
    } else if (ceSubState >= 2) {
      pos = BuildLiveClauses(pos);
      nChangePos = 0;
    }
    cursorPos = pos;
    // 5. The reading being typed.
    if (ceSubState <= 1 || (c.convMode == 2 && ceSubState <= 7 && ceSubState != 8)) {
      const uint16_t pairs = uint16_t(c.widthPairs);
      // In conversion mode 2 the live clauses already show the front of the reading. If they cover
      // 8 of 12 bytes, typing is displayed from byte 8 on.
      const int from = c.convMode == 2 && c.nBunsetsu > 0 ? std::clamp<int>(c.pYomiEnd[c.nBunsetsu], 0, c.nYomiLen) : 0;
      const int cursor = std::clamp<int>(nCursor, from, c.nYomiLen);
      char16_t text[201];
      const int startPos = pos;
      uint8_t marked[kCompBytes + 1];
      int n = BuildDisplayText(false, cursor - from, c.pYomi + from, DisplayAttrs(from, cursor - from, marked), c.pKeys,
                               c.pYomiToKey + from, text, nullptr, pairs);
      pos = AppendDisplay(pos, text, n, 0);
      // Gets the attribute bytes of the text just appended, so it must come after AppendDisplay,
      // which fills them with 0.
      CeReadingDisplay(from, cursor - from, abCompAttr + startPos);
      cursorPos = pos;
      int partialAt = -1;
      if (nPendLen > 0) {
        // The pending typed keys: their converted part as kana, the rest as typed.
        uint8_t y[201], ya[201], yk[201];
        int16_t ylen = 0, used = 0, map[202];
        // Converts the pending keys into local buffers for display and leaves the context
        // unchanged; FlushPending is what moves them into the reading. The value in used tells how
        // many keys were converted.
        nTypedToYomi(abPendKeys, abPendAttr, abPendAttr2, uint16_t(nPendLen), y, ya, yk, &ylen, &used, map);
        const uint8_t pa = (pendFlags & 0x10) ? 6 : 0;
        n = BuildDisplayText(false, ylen, y, ya, nullptr, nullptr, text, nullptr, pairs);
        pos = AppendDisplay(pos, text, n, pa);
        cursorPos = pos;
        if (used < nPendLen) {
          partialAt = pos;
          n = BuildDisplayText(false, nPendLen - used, abPendKeys + used, abPendAttr + used, nullptr,
                               nullptr, text, nullptr, pairs);
          pos = AppendDisplay(pos, text, n, pa);
          if (partialAt + 1 < kCompBytes) {
            // The first unit of the unconverted keys carries the cursor mark: 7 when pendFlags has
            // bit 0x10, otherwise 5.
            abCompAttr[partialAt] = abCompAttr[partialAt + 1] = (pendFlags & 0x10) ? 7 : 5;
          }
        }
      }
      const int restPos = pos;
      n = BuildDisplayText(false, c.nYomiLen - cursor, c.pYomi + cursor,
                           DisplayAttrs(cursor, c.nYomiLen - cursor, marked), c.pKeys,
                           c.pYomiToKey + cursor, text, nullptr, pairs);
      pos = AppendDisplay(pos, text, n, 0);
      // Without unconverted keys the mark goes on the unit behind the cursor, provided there is
      // one.
      if (partialAt < 0 && cursorPos + 1 < pos) {
        const uint8_t mark = cursor < c.nYomiLen && (c.pYomiAttr[cursor] & 0x10) ? 7 : 5;
        abCompAttr[cursorPos] = abCompAttr[cursorPos + 1] = mark;
      }
      CeReadingDisplay(cursor, c.nYomiLen - cursor, abCompAttr + restPos);
      // Everything typed, pending keys included, forms one clause in the table; an empty reading
      // adds none.
      if (pos > startPos && nCompClauses < 100) aCompClause[++nCompClauses] = pos / 2;
    }
    if (cursorPos >= pos) atEndWord = 0x8000;
  }
  // 6. The new length and the change bits.
  nCompBytes = int16_t(std::min(pos, kCompBytes));
  wComp[nCompBytes / 2] = 0;
  // Both lengths are tested, because clearing the last text is a change as well.
  if (nCompBytes != 0 || previous != 0) {
    changeFlags |= kChgComp | kChgCompCursor | kChgCompDelta;
    if (atEndWord) changeFlags |= kChgCompAtEnd;
  }
  nCompCursor = int16_t(std::min<int>(cursorPos, nCompBytes));
  fBuildValid = 1;
  lastBuildSubState = ceSubState;
  // Blanking that was put off is done now, but waits while the candidate list is open, as it would
  // erase the list.
  if (fGuideBlankPending && !(ceState == kStateCompose && ceSubState == 7)) {
    fGuideBlankPending = 0;
    CeBlankGuide2();
  }
}

// Report tables ------------------------------------------------------------------------------

void CCeInstance::BuildClauseTables(CECMDPARAM* p) {
  const CHenkanContext& c = *pContext;
  // Reading boundaries: the fixed clauses, the live clauses, then the reading that follows.
  int n = 0;
  aYomiClause[0] = 0;
  const int clauses = c.nFocus + c.nBunsetsu;
  for (int m = 0; m < clauses && n < 100; ++m) {
    int end;
    // Three sources for the end: a table entry for inner fixed clauses, the fixed length for the
    // last one, and a live offset added to it. With two fixed clauses ending at 4 and 10 and a
    // live one of 6 bytes, the boundaries are 0, 4, 10, 16.
    if (m + 1 < c.nFocus) end = c.awYomiEnd[m + 1];
    else if (m + 1 == c.nFocus) end = c.nFixedYomiLen;
    else end = c.nFixedYomiLen + c.pYomiEnd[m + 1 - c.nFocus];
    aYomiClause[++n] = std::clamp(end, 0, 200);
    const uint8_t attr = m == c.nFocus && ceSubState >= 2 ? 0x01 : 0x02;
    for (int b = aYomiClause[n - 1]; b < aYomiClause[n]; ++b) abYomiReportAttr[b] = attr;
  }
  const int total = std::min(c.nFixedYomiLen + c.nYomiLen, 200);
  // Reading beyond the last clause becomes one more clause with attribute 0.
  if (aYomiClause[n] < total && n < 100) {
    for (int b = aYomiClause[n]; b < total; ++b) abYomiReportAttr[b] = 0;
    aYomiClause[++n] = total;
  }
  // One entry past the reading is cleared as well; with the limit of 200 the array needs 201
  // entries.
  abYomiReportAttr[total] = 0;
  // This count belongs to the displayed clauses in aCompClause, not to the reading clauses
  // gathered above, and the two can differ.
  p->nClauses = uint16_t(std::min<int>(nCompClauses, 100));
}

// Reports a waiting accent as a one-clause composition with the cursor behind it, or an empty one
// if there is none. It overwrites aCompClause, which CeBuildComposition fills as well.
bool CCeInstance::BuildAccentDisplay(CECMDPARAM* p) {
  nRepBytes = 0;
  if (accentState && accentState != 0x80) {
    const char16_t* mark = kAccentMarks[std::clamp((accentState & 0x7F) - 1, 0, 7)];
    const int n = std::min(Len(mark), 2);
    for (int i = 0; i < n; ++i) {
      wRepComp[i] = mark[i];
      awRepAttr16[i] = 0;
      abRepAttr[2 * i] = abRepAttr[2 * i + 1] = 0;
    }
    nRepBytes = int16_t(2 * n);
    aCompClause[0] = 0;
    aCompClause[1] = n;
    p->nClauses = 1;
  } else {
    p->nClauses = 0;
  }
  wRepComp[nRepBytes / 2] = 0;
  p->nCompLen = uint16_t(nRepBytes / 2);
  p->nCursor = p->nCompLen;
  return true;
}

}  // namespace ovra::ce
