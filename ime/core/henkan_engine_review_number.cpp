// The number check of the clause review: a number expression that ends at the current clause
// (two numbers joined by a comma, a middle dot, または, 又は or 分の, each perhaps with its unit
// word) is made to use one numeral form (kanji numerals, full-width digits, ASCII digits, Roman
// or circled numerals) and one unit, taking other dictionary candidates for the clauses that do
// not fit, and the settled clauses are marked.
#include <algorithm>
#include <cstring>

#include "ime/core/henkan_engine.h"
#include "ime/core/yomi_text.h"

namespace ovra::core {

namespace {

}  // namespace

// Only the first character decides, after one leading 第 is skipped, so 第３回 gives 2 and 第 alone
// gives 0. The result is 1 for kanji numerals (何, 幾, 数 and ゼ count as such), 2 for full-width
// digits, 3 and 4 for upper and lower case Roman numerals, 5 for circled ones, 6 for ASCII digits
// and 0 for anything else.
int CHenkanEngine::nNumeralKind(const char16_t* text, int len) {
  if (!text || len <= 0) return 0;
  char16_t c = text[0];
  if (c == u'第') {
    if (len < 2) return 0;
    c = text[1];
  }
  static const char16_t kKanji[] = u"一二三四五六七八九十百千万億兆零何幾数ゼ";
  for (const char16_t* k = kKanji; *k; ++k) {
    if (*k == c) return 1;
  }
  if (c >= 0xFF10 && c <= 0xFF19) return 2;
  if (c >= 0x2160 && c <= 0x2169) return 3;
  if (c >= 0x2170 && c <= 0x2179) return 4;
  if (c >= 0x2460 && c <= 0x2473) return 5;
  if (c >= u'0' && c <= u'9') return 6;
  return 0;
}

// The data is read as three-byte entries and only the last one counts: with a length of 6, bytes 3
// to 5 are tested. A single entry yields 0, and so does any length that is not a multiple of three
// or is above 18. A result of 0 means no unit throughout the check.
int CHenkanEngine::nUnitCodeOf(const uint8_t* extra, int len) {
  if (len <= 3 || len > 18 || len % 3) return 0;
  const uint8_t* t = extra + len - 3;
  if (!(t[1] & 0x08) || !(t[2] & 0x04)) return 0;
  return (t[0] >= 1 && t[0] <= 236) || t[0] == 255 ? t[0] : 0;
}

// The roles are 32 for a bare number, 4 for a unit word and 192 for a number with its unit. The
// role found is stored in the view together with numClass, the set of roles the clause could also
// play, from which bFindNumberGroup later picks another. When the record decides nothing, the role
// already in the view is kept.
int CHenkanEngine::nNumberRole(REVIEWVIEW* v) {
  if (!v || v->state != 3 || !v->rec) return 0;
  const BUNSETSUREC& r = *v->rec;
  const int xl = r.extra2Len;
  uint8_t cls = 0;
  // Only a view of kind 1 gets alternative roles; for the others numClass stays 0, so a later
  // attempt to switch their role by a mask of numClass fails.
  if (v->kind == 1 && xl >= 3) {
    const uint8_t b = r.extra2[0];
    if (b & 0x04) cls |= 0x20;
    if (b & 0x02) cls |= 0xC0;
    if (b & 0x01) cls |= 0x04;
  }
  int role = 0;
  const uint8_t a16 = r.attr.b[10];
  if (r.bunClass == 16 || (a16 & 0x20)) {
    role = 32;
  } else if (xl > 2) {
    if (r.bunClass == 22 || (a16 & 0x04))
      role = 4;
    else if ((r.extra2[0] & 0x02) && nUnitCodeOf(r.extra2, xl))
      role = 192;
    else if (cls & 0x20)
      role = 32;
    else if (cls & 0x04)
      role = 4;
    else if (cls >= 64)
      role = 192;
  } else {
    cls = 0;
  }
  v->numClass = cls;
  if (!role) role = v->numRole;
  if (!bSetNumberRole(v, role)) return 0;
  return role;
}

// A role of 0 is refused and leaves the view untouched. Callers rely on this: they pass numClass
// with some bits masked off, and false tells them that the clause has no such other role.
bool CHenkanEngine::bSetNumberRole(REVIEWVIEW* v, int role) {
  if (role == 0) return false;
  v->numRole = uint8_t(role);
  v->numBits = uint8_t(v->rec->attr.b[10] & 0xE4);
  auto kind = [&] {
    int n = 0;
    const char16_t* h = pClauseHyoki(v->kind == 3 ? v->index : raK + v->index, &n);
    // The numeral kind is read only if the present word has an attribute bit of the role.
    // headHyokiLen counts bytes, hence the halving, and the smaller length keeps the read inside
    // the clause's text.
    return (role & v->numBits) ? nNumeralKind(h, std::min<int>(n, v->rec->headHyokiLen / 2)) : 0;
  };
  switch (role) {
    case 32:
      v->numKind = uint8_t(kind());
      v->numUnit = 0;
      break;
    case 4:
      v->numKind = 0;
      v->numUnit = uint8_t(nUnitCodeOf(v->rec->extra2, v->rec->extra2Len));
      break;
    case 192:
      v->numKind = uint8_t(kind());
      v->numUnit = uint8_t(nUnitCodeOf(v->rec->extra2, v->rec->extra2Len));
      break;
    default:
      break;
  }
  return true;
}

// Tells how a clause links to the number after it: 1 for a comma as its tail, 2 for a clause that
// is itself the connector, 3 for an ending in 分の, and 0 for no link. With 2, the caller has to
// look one clause further back for the number.
int CHenkanEngine::nNumberTailKind(const REVIEWVIEW* v) const {
  if (!v || v->state != 3 || !v->rec) return 0;
  const uint8_t* y = nullptr;
  int n = 0;
  if (!bViewYomi(v, &y, &n, nullptr) || n <= 0) return 0;
  const int t = v->rec->tailYomiLen;
  const bool lastLive = v->kind != 3 && v->index + 1 >= pContext->nBunsetsu;
  if (t == 1 && (v->kind == 3 || !lastLive) && (y[n - 1] == 0xA4 || y[n - 1] == ',')) return 1;
  int hn = 0;
  const char16_t* h = pClauseHyoki(v->kind == 3 ? v->index : raK + v->index, &hn);
  const int chars = v->rec->headHyokiLen / 2;
  if (t == 0 && chars == 1 && h && (h[0] == 0x30FB || h[0] == 0xFF65)) return 2;
  if (n == 1 && (y[0] == 0xA4 || y[0] == ',')) return 2;
  if (EndsWith(y, n, "\xCC\xDE\xDD\xC9")) return 3;
  // The analysis may split the connector either way: または as a head of three characters without a
  // tail, or また with は as the tail. The test for 又は below allows for the same two splits.
  if (h && ((t == 0 && chars == 3) || (t == 1 && chars == 2)) && hn >= 3 && h[0] == u'ま' &&
      h[1] == u'た' && h[2] == u'は') {
    return 2;
  }
  if (h && ((t == 0 && chars == 2) || (t == 1 && chars == 1)) && hn >= 2 && h[0] == u'又' && h[1] == u'は')
    return 2;
  return 0;
}

// Collects the group backwards from the current clause into pv[0], pv[1] and so on, where m counts
// the views, b is the view being examined and k its clause offset. The longest group is unit,
// number, connector, unit, number, which fills five views. For a number, a connector clause and a
// number, b ends at 2, k at -2 and groupSize at 3.
bool CHenkanEngine::bFindNumberGroup() {
  REVIEWWINDOW& w = *pReviewWindow;
  const int cur = reviewClause;
  auto build = [&](int pos, int clause) {
    REVIEWVIEW* v = w.pv[pos];
    // A negative clause number is stored as raK + clause and belongs to a view of kind 3. A view
    // that already holds the wanted clause is reused, which keeps the role set on it.
    const int want = clause >= 0 ? clause : raK + clause;
    if (v->state == 3 && v->index == want && (clause >= 0) == (v->kind != 3)) return true;
    return bBuildView(v, clause);
  };
  int a = nNumberRole(w.pv[0]);
  if (!a) return false;
  int m = 1, b = 1, k = 0;
  if (a == 32) {
    REVIEWVIEW& nx = w.next;
    if (cur + 1 < pContext->nBunsetsu && bBuildView(&nx, cur + 1) && nNumberRole(&nx) == 4 &&
        w.pv[0]->rec->tailYomiLen == 0) {
      return false;  // the number is taken from its unit
    }
  } else if (a == 4) {
    k = -1;
    if (build(1, cur - 1) && nNumberRole(w.pv[1]) == 32 && w.pv[1]->rec->tailYomiLen == 0) {
      m = 2;
      // 36 is 32 and 4 together, a number and its unit in separate clauses. It lives only in the
      // local variables; the two views keep their own roles.
      a = 36;
      b = 2;
    } else if (w.pv[1]->state == 3) {
      k = 0;
    }
  }
  k -= 1;
  if (b > 4 || !build(b, cur + k)) return false;
  const int r = nNumberTailKind(w.pv[b]);
  if (!r) return false;
  if (r == 2) {
    k -= 1;
    // The mark makes the later passes skip the connector when they compare numerals and units. The
    // clause before it must exist and have no tail, or the two numbers are not directly joined.
    w.pv[b]->group = 1;
    const BUNSETSUREC* before = GetClauseRec(raK + cur + k);
    if (!before || before->tailYomiLen) return false;
    b += 1;
    m = b;
  }
  if (b > 4 || !build(b, cur + k)) return false;
  int g = nNumberRole(w.pv[b]);
  if (!g) return false;
  m += 1;
  if (g == 4) {
    if (m <= 4 && build(m, cur + k - 1) && nNumberRole(w.pv[m]) == 32 && w.pv[m]->rec->tailYomiLen == 0) {
      g = 36;
      m += 1;
    } else {
      // No bare number stands before this unit word, so the clause has to be a number in some
      // other reading of its class, or the group is dropped.
      if (!bSetNumberRole(w.pv[b], w.pv[b]->numClass & ~0x04)) return false;
      g = w.pv[b]->numRole;
    }
  }
  if (a == 4) {
    if (!bSetNumberRole(w.pv[0], w.pv[0]->numClass & ~0x04)) return false;
    a = w.pv[0]->numRole;
  }
  if (r == 3) {
    // Before 分の the earlier clause may not count as a bare number, so it must have another role in
    // its class. A bare number after it, as in 三分の一, stays as it is.
    if (g == 32) {
      if (!bSetNumberRole(w.pv[b], w.pv[b]->numClass & ~0x20)) return false;
      g = w.pv[b]->numRole;
    }
    if (a != 32) {
      if (!bSetNumberRole(w.pv[0], w.pv[0]->numClass & ~0x20)) return false;
      a = w.pv[0]->numRole;
    }
  } else if (g == 192) {
    if (a == 32) {
      // The earlier clause has a unit and the current one has none. Reading the earlier one as a
      // bare number is tried first, then the current one as a number with its unit; if neither is
      // possible there is no group.
      if (!bSetNumberRole(w.pv[b], w.pv[b]->numClass & 0x20)) {
        if (!bSetNumberRole(w.pv[0], w.pv[0]->numClass & 0xC0)) return false;
        a = w.pv[0]->numRole;
      }
    }
  } else if (g == 32 && a == 192) {
    // The result is deliberately not tested: if the current clause cannot be a bare number it
    // keeps role 192, and the group stands with a unit on its last number only.
    bSetNumberRole(w.pv[0], w.pv[0]->numClass & 0x20);
  } else if (g != 32 && g != 192 && a == 32) {
    return false;
  }
  if (m >= 6) return false;
  if (m == 2 && a == 192 && g == 192 &&
      std::strcmp(reinterpret_cast<const char*>(w.pv[0]->head), reinterpret_cast<const char*>(w.pv[1]->head)) == 0)
    return false;
  w.groupSize = int16_t(m);
  return true;
}

// A reading that starts with an ASCII digit gives 0, which ends the check. A form that may not
// change decides at once and sets numeralFixed, which bars the later switch to kanji numerals.
// Otherwise the digit form met last, in the earliest clause, wins: full-width in the current
// clause and ASCII in the one before give 6. Without digits the group takes kanji numerals.
int CHenkanEngine::nGroupNumeralKind() {
  REVIEWWINDOW& w = *pReviewWindow;
  int result = 0;
  for (int i = 0; i < w.groupSize && i < 5; ++i) {
    REVIEWVIEW& v = *w.pv[i];
    if (v.head[0] >= '0' && v.head[0] <= '9') return 0;
    if (v.group == 1) continue;
    if (v.kind != 1 && (v.numBits & 0x20) && v.numKind != 1) {
      w.numeralFixed = 1;
      return v.numKind;
    }
    if (v.rec->flags & 0x20000000u) {
      w.numeralFixed = 1;
      v.kind = 2;
      return v.numKind;
    }
    if (v.numKind == 2 || v.numKind == 6) result = v.numKind;
  }
  w.numeralFixed = 0;
  return result ? result : 1;
}

// The unit of a clause that is not open to change wins and is fixed. Otherwise the order of
// topicStats decides among the units noted: with 5 and 9 noted and 9 listed before 5, the result
// is 9. If none is listed, the unit nearest the current clause is taken.
int CHenkanEngine::nGroupUnitCode() {
  REVIEWWINDOW& w = *pReviewWindow;
  if (w.unitFixed == 1) return w.unitCode;
  w.unitFixed = 0;
  uint8_t noted[5];
  int n = 0;
  for (int i = 0; i < w.groupSize && i < 5; ++i) {
    REVIEWVIEW& v = *w.pv[i];
    if (v.group == 1) continue;
    const int u = nUnitCodeOf(v.rec->extra2, v.rec->extra2Len);
    if (!u) continue;
    if (v.kind != 1) {
      w.unitFixed = 1;
      return u;
    }
    if (n < 5) noted[n++] = uint8_t(u);
  }
  const TOPICSTATS& t = pContext->topicStats;
  for (int k = 0; k < t.unitCount && k < kMaxUnits; ++k) {
    for (int j = 0; j < n; ++j) {
      if (noted[j] == t.units[k]) return noted[j];
    }
  }
  return n ? noted[0] : 0;
}

bool CHenkanEngine::bPresentFitsGroup(REVIEWVIEW* v) {
  const REVIEWWINDOW& w = *pReviewWindow;
  const int role = v->numRole;
  if (!(role & v->numBits)) return false;
  if ((role == 32 || role == 192) && v->numKind != w.numeralKind) return false;
  if (role != 4 && role != 192) return true;
  // A group without a unit code never accepts a present word in role 4 or 192.
  return w.unitCode != 0 && nUnitCodeOf(v->rec->extra2, v->rec->extra2Len) && v->numUnit == w.unitCode;
}

bool CHenkanEngine::bGroupAlreadyFits() {
  REVIEWWINDOW& w = *pReviewWindow;
  // The connectors stay as they are whatever the numbers do.
  for (int i = 0; i < w.groupSize && i < 5; ++i) {
    REVIEWVIEW& v = *w.pv[i];
    if (v.group != 1) continue;
    // 254 in chosen means that the present word stays; other values from 0 up are candidate
    // indexes. Connectors get it before any number is tested, so it holds even when this method
    // then returns false.
    v.chosen = 254;
    if (v.kind != 3) v.kind = 2;
  }
  for (int i = 0; i < w.groupSize && i < 5; ++i) {
    REVIEWVIEW& v = *w.pv[i];
    if (v.group == 1) continue;
    if (!bPresentFitsGroup(&v)) return false;
    v.chosen = 254;
  }
  for (int i = 0; i < w.groupSize && i < 5; ++i) {
    REVIEWVIEW& v = *w.pv[i];
    v.rec->reviewFlags |= 0x8004;
    if (v.kind != 3) v.kind = 2;
    if (v.group == 1) v.rec->reviewFlags &= ~0x8FFFu;
  }
  return true;
}

// The first candidate in list order that fits is taken. Group unit 1 accepts any candidate that
// has a unit, but not the reverse: with group unit 7, a candidate of unit 1 does not fit.
bool CHenkanEngine::bViewFitsGroup(REVIEWVIEW* v) {
  const REVIEWWINDOW& w = *pReviewWindow;
  if (v->group == 1) return true;
  if (v->kind != 1) {
    if (!bPresentFitsGroup(v)) return false;
    v->chosen = 254;
    return true;
  }
  for (int i = 0; i < v->count && i < kViewItems && v->items; ++i) {
    const REVIEWITEM& it = v->items[i];
    const int unit = nUnitCodeOf(it.extra, it.extraLen);
    const int kind = nNumeralKind(it.written, it.writtenLen);
    bool ok = false;
    switch (v->numRole) {
      case 32: ok = (it.attr.b[10] & 0x20) && kind == w.numeralKind; break;
      case 4:
        ok = w.unitCode && (it.attr.b[10] & 0x04) && (unit == w.unitCode || (w.unitCode == 1 && unit));
        break;
      case 192:
        ok = w.unitCode && ((kind == w.numeralKind && unit == w.unitCode) || (w.unitCode == 1 && unit));
        break;
      default: break;
    }
    if (ok) {
      v->chosen = int16_t(i);
      return true;
    }
  }
  return false;
}

bool CHenkanEngine::bGroupCandsFit() {
  REVIEWWINDOW& w = *pReviewWindow;
  bool all = true;
  for (int i = 0; i < w.groupSize && i < 5; ++i) {
    REVIEWVIEW& v = *w.pv[i];
    if (v.chosen == 254) continue;
    if (!v.searched && v.kind == 1) {
      // A clause changed before, or already marked as settled, is not searched. It keeps its word,
      // which must then match the group in both numeral kind and unit.
      if (nGetChangeKind(raK + v.index) || (v.rec->reviewFlags & 0x8000)) {
        v.kind = 2;
        if (v.numKind != w.numeralKind || v.numUnit != w.unitCode) all = false;
        continue;
      }
      v.splitMode = 0;
      if (!bPrepareViewSearch(&v, 1)) return false;
      const int n = nCollectViewCands(&v, 1);
      v.count = int16_t(n);
      v.split1Count = int16_t(n);
      // The mark limits each view to one search, so the repeated calls from bRetryGroupChoices
      // only test the same candidates against new targets.
      v.searched |= 1;
      if (n == 0) return false;
    }
    // A misfit does not end the loop: the remaining views still get their candidates, from which
    // bRetryGroupChoices gathers unit codes.
    if (!bViewFitsGroup(&v)) all = false;
  }
  return all;
}

bool CHenkanEngine::bRetryGroupChoices() {
  REVIEWWINDOW& w = *pReviewWindow;
  // The earlier choices were made for another numeral kind or unit, so even the words marked to
  // stay are tested again.
  for (int i = 0; i < w.groupSize && i < 5; ++i) w.pv[i]->chosen = -1;
  if (!w.numeralFixed && w.numeralKind == 2) {
    // No full-width candidate for every number: try them all in kanji numerals.
    w.numeralKind = 1;
    if (bGroupCandsFit()) return true;
    w.numeralKind = 2;
  }
  if (w.unitFixed) return false;
  uint8_t codes[31];
  int n = 0;
  auto add = [&](int c) {
    if (!c || n >= 31) return;
    for (int k = 0; k < n; ++k) {
      if (codes[k] == c) return;
    }
    codes[n++] = uint8_t(c);
  };
  // Units of the present words go in first and are therefore tried before units that only occur
  // among the candidates. Zero and duplicates are left out.
  for (int i = 0; i < w.groupSize && i < 5; ++i) add(w.pv[i]->numUnit);
  for (int i = 0; i < w.groupSize && i < 5; ++i) {
    const REVIEWVIEW& v = *w.pv[i];
    for (int k = 0; k < v.count && k < kViewItems && v.items; ++k) add(nUnitCodeOf(v.items[k].extra, v.items[k].extraLen));
  }
  for (int k = 0; k < n; ++k) {
    w.unitCode = codes[k];
    if (bGroupCandsFit()) return true;
  }
  return false;
}

bool CHenkanEngine::bApplyGroupChoice() {
  REVIEWWINDOW& w = *pReviewWindow;
  for (int i = 0; i < w.groupSize && i < 5; ++i) {
    REVIEWVIEW& v = *w.pv[i];
    if (v.group == 1) continue;
    // The views run backwards, so once one of kind 3 is reached all that follow lie before the
    // current conversion too, and none of them is changed.
    if (v.kind == 3) break;
    if (v.chosen == 254) {
      v.rec->reviewFlags |= 0x8004;
      v.kind = 2;
      continue;
    }
    if (v.kind != 2 && !bApplyViewCand(&v)) return false;
    v.rec->reviewFlags |= 0x8004;
  }
  return true;
}

// Returns 1 if the words fit as they stand, 3 if candidates were put in, 4 if putting one in
// failed, and 2 if no choice fits the whole group.
int CHenkanEngine::nSettleNumberGroup() {
  if (bGroupAlreadyFits()) return 1;
  if (bGroupCandsFit() || bRetryGroupChoices()) return bApplyGroupChoice() ? 3 : 4;
  return 2;
}

// The order matters: the group size must be known before the numeral kind and the unit are
// derived, and both must be set before settling compares words against them. 0 means that there is
// no group or no usable numeral kind.
int CHenkanEngine::nNumberCheck() {
  REVIEWWINDOW& w = *pReviewWindow;
  w.checkId = 4;
  if (!bFindNumberGroup()) return 0;
  w.numeralKind = int16_t(nGroupNumeralKind());
  if (!w.numeralKind) return 0;
  w.unitCode = int16_t(nGroupUnitCode());
  return nSettleNumberGroup();
}

}  // namespace ovra::core
