// The composition set by the host: an application that sets the composition string itself has
// its text (or typed keys) inserted as reading at the cursor, the focus moved to the clause it
// marks, or the clause boundaries and the cursor moved to the positions it gives.
#include <algorithm>
#include <cstring>

#include "common/char_conv.h"
#include "ime/ce/ce_instance.h"
#include "ime/ce/ce_text.h"
#include "ime/ce/ce_typed_bytes.h"
#include "ime/core/henkan_context.h"

namespace ovra::ce {

namespace {

// Text and key counts are clamped to this, which also sizes the stack buffers below; longer input
// is cut, not refused.
constexpr int kMaxInsert = 300;

}  // namespace

// inValue_ picks the operation: 0 inserts, 1 moves the focus and 2 moves a boundary or the cursor.
// The return value is 0 on every path, so the outcome is read from p->nValue.
int CCeInstance::CmdSetCompStr(CECMDPARAM* p) {
  CHenkanContext& c = *pContext;
  // Stands for failure until a branch that succeeds sets it to 0.
  p->nValue = -1;
  if (ceState != kStateInput && ceState != kStateCompose) return 0;
  const int sub = inValue_;
  const int textLen = std::clamp<int>(p->nSub1, 0, kMaxInsert);
  const int keyLen = std::clamp<int>(p->nSub2, 0, kMaxInsert);
  const auto* text = static_cast<const uint8_t*>(p->pBuf[0]);
  const auto* keys = static_cast<const uint8_t*>(p->pBuf[1]);
  const uint8_t flags = uint8_t(fixedKind ? (fixedKind | 0x10) : c.optInputCharKind);
  const int subState = ceState == kStateInput ? 0 : ceSubState;

  if (sub == 0) {
    if ((!textLen || !text) && (!keyLen || !keys)) {
      // Nothing to insert counts as success and leaves the composition untouched.
      p->nValue = 0;
      return 0;
    }
    // Bad bytes in a key string refuse everything before anything changes.
    if (keyLen && keys) {
      for (int i = 0; i < keyLen; ++i) {
        const uint8_t b = keys[i];
        if (!((b >= 0x20 && b <= 0x7F) || (b >= 0xA0 && b <= 0xDF))) return 0;
      }
    }
    // 1. Prepare.
    if (subState == 0) {
      StartComposition();
    } else if (subState == 1) {
      FlushPending();
    } else {
      // In the other sub-states the present composition is dropped, since the reset zeroes its
      // lengths, and the insertion starts a new one.
      CeResetConversion();
      StartComposition();
    }
    // 2. The bytes to insert, with their attributes.
    uint8_t y[kMaxInsert], a[kMaxInsert];
    int n = 0;
    // When this holds, keys are stored byte for byte instead of going through the romaji
    // conversion.
    const bool asTyped = c.optKanjiInputMode == 1 || (flags & 0x20) || (flags & 0x0C) == 0x0C || fAlphaInput;
    if (keyLen && keys && !asTyped) {
      // Romaji keys: converted kana go into the reading, unfinished keys stay pending.
      uint8_t ka[kMaxInsert], k2[kMaxInsert] = {};
      std::memset(ka, flags, sizeof(ka));
      uint8_t ry[core::kMaxYomi + 1], ra[core::kMaxYomi + 1], r2[core::kMaxYomi + 1];
      int16_t map[kMaxInsert + 2];
      int16_t ylen = 0, used = 0;
      nTypedToYomi(keys, ka, k2, uint16_t(keyLen), ry, ra, r2, &ylen, &used, map);
      // Keys the conversion did not use: 5 keys with 4 used leave 1 for the pending buffer. All
      // limits are checked with this before the reading or that buffer is touched.
      const int rest = keyLen - used;
      if (c.nFixedYomiLen + c.nYomiLen + ylen > core::kMaxYomi || c.nFixedKeyLen + c.nKeyLen + keyLen > core::kMaxKeys ||
          nCompBytes + ylen + rest > core::kMaxYomi || nPendLen + rest > std::min<int>(nPendMax, 100)) {
        // Step 1 has already changed the state, so the composition is rebuilt even when the
        // insertion is refused.
        CeBuildComposition();
        return 0;
      }
      if (ylen > 0 && !bInsertReading(ylen, used, ry, ra, r2, keys, map)) {
        CeBuildComposition();
        return 0;
      }
      for (int i = used; i < keyLen; ++i) {
        abPendKeys[nPendLen] = keys[i];
        abPendAttr[nPendLen] = flags;
        abPendAttr2[nPendLen] = 0;
        ++nPendLen;
      }
      nPendCursor = nPendLen;
    } else {
      if (keyLen && keys) {
        for (int i = 0; i < keyLen; ++i) {
          const uint8_t b = keys[i];
          y[n] = b;
          // With flags 0x10, byte 0xB1 gets attribute 0x1A; with flags 0x20, the letter A gets
          // 0x3C.
          a[n++] = b >= 0xA1 ? uint8_t((flags & 0x10) | 0x0A) : uint8_t((flags & 0x20) | 0x1C);
        }
      } else {
        for (int i = 0; i < textLen && n < kMaxInsert - 1;) {
          const uint8_t b = text[i];
          if (!core::IsSjisLeadByte(b) || (b >= 0xE0 && b <= 0xE4)) {
            if (b >= 0xA1 && b <= 0xDF) y[n] = b, a[n++] = uint8_t((flags & 0x10) | 0x0A);
            else if (b >= 0x20 && b <= 0x7E) y[n] = b, a[n++] = uint8_t((flags & 0x20) | 0x1C);
            // A single byte advances by one whether stored or not; control bytes match neither
            // range and are left out.
            ++i;
            continue;
          }
          // Half of a double-byte character at the end of the text is dropped.
          if (i + 1 >= textLen) break;
          uint8_t one[2];
          const int m = SjisToYomi(text + i, 2, one, 2, uint16_t(c.widthPairs));
          i += 2;
          for (int k = 0; k < m && n < kMaxInsert; ++k) {
            const uint8_t r = one[k];
            uint8_t attr;
            if (r >= '0' && r <= '9') attr = uint8_t((flags & 0x23) | 0x80);
            else if (r < 0x80) attr = uint8_t((flags & 0x20) | 0x14);
            else attr = uint8_t((flags & 0x13) | ((flags & 0x03) ? 0 : 2));
            // A second byte from the same character takes the attribute of the first, so a base
            // and its mark never differ.
            if (k > 0) attr = a[n - 1];
            y[n] = r;
            a[n++] = attr;
          }
        }
      }
      // 3. Insert at the cursor within the limits.
      if (c.nFixedYomiLen + c.nYomiLen + n > core::kMaxYomi || c.nFixedKeyLen + c.nKeyLen + n > core::kMaxKeys ||
          nCompBytes + n > core::kMaxYomi) {
        CeBuildComposition();
        return 0;
      }
      int16_t map[kMaxInsert + 1];
      for (int i = 0; i < n; ++i) {
        const uint8_t prev = i > 0 ? y[i - 1] : (nCursor > 0 ? c.pYomi[nCursor - 1] : uint8_t(0));
        // A voiced mark that pairs with the byte before it has no key of its own. Base, mark, base
        // gives 0, -1, 2. For the first byte, the partner is the reading byte before the cursor.
        map[i] = IsMark(y[i]) && core::IsVoicedPair(prev, y[i], 1) ? int16_t(-1) : int16_t(i);
      }
      uint8_t a2[kMaxInsert] = {};
      if (!bInsertReading(n, n, y, a, a2, y, map)) {
        CeBuildComposition();
        return 0;
      }
    }
    // 4. The state follows what is there.
    if (c.nYomiLen || nPendLen) {
      // Pending keys alone are enough to count as composing, even with an empty reading.
      ceState = kStateCompose;
      ceSubState = 1;
    } else {
      ceState = kStateInput;
      ceSubState = 0;
    }
    CeBuildComposition();
    p->nValue = 0;
    return 0;
  }

  if (sub == 1) {
    if (subState == 0 || subState == 1 || subState == 8) return 0;
    const int total = c.nFocus + c.nBunsetsu;
    auto start = [&](int m) {
      int y0, y1, h0, h1;
      ClauseBounds(m, &y0, &y1, &h0, &h1);
      return y0;
    };
    auto hstart = [&](int m) {
      int y0, y1, h0, h1;
      ClauseBounds(m, &y0, &y1, &h0, &h1);
      return h0;
    };
    int target = -1;
    if (keyLen && keys) {
      for (int m = 0; m < total && target < 0; ++m) {
        const int at = start(m);
        // The first clause whose starting byte holds 1 becomes the target. With clauses starting
        // at 0, 4 and 7, a 1 at index 4 picks clause 1.
        if (at < keyLen && keys[at] == 1) target = m;
      }
    }
    // The text buffer is tried only when the key buffer named no clause; it is indexed by written
    // position, not by reading position.
    if (target < 0 && textLen && text) {
      for (int m = 0; m < total && target < 0; ++m) {
        const int at = hstart(m);
        if (at < textLen && text[at] == 1) target = m;
      }
    }
    if (target < 0) return 0;
    if (target != c.nFocus) MoveFocus(target);
    CeBuildComposition();
    p->nValue = 0;
    return 0;
  }

  if (sub == 2) {
    // Here the buffer holds 32-bit positions, and keyLen counts those entries, not bytes.
    const auto* pos = static_cast<const int32_t*>(p->pBuf[1]);
    if (subState == 0 || !pos || !keyLen) return 0;
    if (subState == 1) {
      if (keyLen < 2) return 0;
      // Without converted clauses the second entry is the cursor; it counts from the start of the
      // whole composition, so the fixed part is taken off.
      const int cursor = pos[1] - c.nFixedYomiLen;
      if (cursor < 0 || cursor > c.nYomiLen) return 0;
      FlushPending();
      // The loop moves the cursor forward off bytes without a key of their own: with map 0, -1, 1,
      // position 1 becomes 2.
      int at = cursor;
      while (at < c.nYomiLen && at > 0 && c.pYomiToKey[at] < 0) ++at;
      nCursor = int16_t(at);
      fCursorMoved = 1;
      CeBuildComposition();
      p->nValue = 0;
      return 0;
    }
    // The current boundaries over the whole composition.
    int bounds[102];
    int nb = 0;
    bounds[nb++] = 0;
    // Entry m is where clause m starts, which is also where clause m - 1 ends. Two fixed clauses
    // starting at 0 and 3, a fixed length of 5 and pYomiEnd 0, 2, 6 give the bounds 0, 3, 5, 7,
    // 11.
    for (int m = 1; m < c.nFocus; ++m) bounds[nb++] = c.awYomiEnd[m];
    if (c.nFocus > 0) bounds[nb++] = c.nFixedYomiLen;
    for (int m = 1; m <= c.nBunsetsu && nb < 102; ++m) bounds[nb++] = c.nFixedYomiLen + c.pYomiEnd[m];
    const int count = std::min(keyLen, 102);
    int diff = -1;
    // Only entries present in both lists are compared, and the first difference alone decides what
    // happens.
    for (int i = 0; i < std::min(count, nb); ++i) {
      if (pos[i] != bounds[i]) {
        diff = i;
        break;
      }
    }
    if (diff < 0) {
      p->nValue = 0;
      return 0;
    }
    // A change at the focus clause's start is a change at the end of the clause before, so the
    // focus steps back to that clause.
    if (diff == c.nFocus && c.nFocus > 0) {
      MoveFocus(c.nFocus - 1);
    } else if (diff == c.nFocus + 1) {
      // The end of the focus clause moved. With a fixed length of 5, a new position of 8 makes the
      // clause 3 reading bytes long; it must keep at least one and stay within the reading.
      const int end = pos[diff] - c.nFixedYomiLen;
      if (end <= 0 || end > c.nYomiLen) return 0;
      ResizeFocusClause(end);
    } else {
      // A difference at any other boundary is refused, with nValue still -1.
      return 0;
    }
    CeBuildComposition();
    p->nValue = 0;
    return 0;
  }
  return 0;
}

}  // namespace ovra::ce
