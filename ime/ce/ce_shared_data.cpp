// The key and input tables shared by every engine instance: attaching them (named mapping or a
// private copy), filling them from the module's resources, the derived tables (alternate rows
// for vertical writing, the function-key guide), the key tops of the keyboard and the table
// command through which the host reads and writes the key assignment and the romaji table.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "ime/ce/ce_instance.h"
#include "ime/ce/ce_keys.h"
#include "ime/ce/ce_resources.h"
#include "platform/shared_memory.h"

namespace ovra::ce {

namespace {

constexpr char16_t kSharedMapName[] = u"VxMmf_OVRA13CE_SHARED_DATA";
constexpr char16_t kSharedMutexName[] = u"VxMtx_OVRA13CE_SHARED_DATA";
constexpr int kMaxSuffix = 48;
// The fill of a fresh mapping takes a few milliseconds; a holder that keeps the mutex longer is
// stuck, and the instance then works on a private copy rather than wait for it.
constexpr uint32_t kSharedMutexWaitMs = 5000;

bool Load(const char* type, const char* name, void* dst, uint32_t maxBytes, uint32_t* got = nullptr) {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  if (!CeLoadResource(type, name, &data, &size)) return false;
  size = std::min(size, maxBytes) & ~1u;  // copied as words
  std::memcpy(dst, data, size);
  if (got) *got = size;
  return true;
}

// Keys of the alternate rows: the arrow keys turned a quarter for vertical writing.
bool IsArrowFunction(int f) {
  switch (f) {
    case 2: case 3: case 4: case 5: case 52: case 53: case 54: case 55: case 56: case 57:
    case 8: case 9: case 123: case 124: case 10: case 27:
      return true;
    default:
      return false;
  }
}

uint16_t TurnArrow(uint16_t key) {
  if (key == kNoKey) return key;
  const uint16_t number = key & 0x1FF;
  uint16_t to = number;
  switch (number) {
    case 0x165: to = 0x167; break;
    case 0x166: to = 0x165; break;
    case 0x167: to = 0x168; break;
    case 0x168: to = 0x166; break;
    default: return key;
  }
  return uint16_t((key & ~0x1FF) | to);
}

}  // namespace

bool CCeInstance::bAttachSharedData(const char16_t* suffix, int share) {
  fSharedMapped = 0;
  if (share) {
    std::u16string sfx;
    if (suffix && suffix != reinterpret_cast<const char16_t*>(intptr_t(-1))) {
      int n = 0;
      while (n < kMaxSuffix && suffix[n]) ++n;  // a longer suffix is not used
      if (n < kMaxSuffix) sfx.assign(suffix, size_t(n));
    }
    platform::NamedMutex mutex;
    if (platform::Ok(mutex.Open(kSharedMutexName + sfx))) {
      const platform::NamedMutex::Wait w = mutex.Lock(kSharedMutexWaitMs);
      if (w == platform::NamedMutex::Wait::kAcquired || w == platform::NamedMutex::Wait::kAbandoned) {
        auto* map = new (std::nothrow) platform::SharedMemory;
        bool created = false;
        if (map && platform::Ok(map->OpenOrCreate(kSharedMapName + sfx, sizeof(CESHAREDDATA), &created))) {
          pShared = static_cast<CESHAREDDATA*>(map->data());
          pSharedMap = map;
          fSharedMapped = 1;
          // Only the process that creates the mapping fills it: a later open must find the key
          // assignment and romaji table that the user's settings wrote there. A holder that died
          // while filling leaves the mutex abandoned and the tables suspect: fill them again.
          const bool fill = created || w == platform::NamedMutex::Wait::kAbandoned;
          const bool ok = !fill || bLoadKeyTables();
          if (ok) ++pShared->attachMark;
          mutex.Unlock();
          if (ok) return true;
          // bLoadKeyTables released the mapping.
        } else {
          delete map;
          mutex.Unlock();
        }
      }
    }
  }
  // A private copy (no sharing wanted, or the named objects are not usable).
  auto* copy = new (std::nothrow) CESHAREDDATA;
  if (!copy) return false;
  std::memset(copy, 0, sizeof(*copy));
  pShared = copy;
  fSharedMapped = 0;
  return bLoadKeyTables();
}

void ReleaseSharedData(CCeInstance* ce) {
  if (!ce->pShared) return;
  if (ce->fSharedMapped) {
    delete ce->pSharedMap;
    ce->pSharedMap = nullptr;
  } else {
    delete ce->pShared;
  }
  ce->pShared = nullptr;
  ce->fSharedMapped = 0;
}

bool CCeInstance::bLoadKeyTables() {
  CESHAREDDATA& d = *pShared;
  d.attachMark = 0;
  d.romaji.count = 0;
  d.romaji.flags = kRomajiFoldCase;
  std::memset(d.sets, 0xFF, sizeof(d.sets));
  std::memset(d.rows, 0xFF, sizeof(d.rows));
  std::memset(d.extraRows, 0xFF, sizeof(d.extraRows));
  const bool ok = Load("FKEYASSIGNINDEX", "mapFKEYINDEX", d.sets, sizeof(d.sets)) &&
                  Load("FKEYASSIGNDATA", "mapFKEYASSIGNDATA", d.rows, sizeof(d.rows)) &&
                  Load("VFKEYASSIGNDATA", "mapFKEYASSIGNDATA", d.extraRows, sizeof(d.extraRows)) &&
                  Load("FKEYSTATETABLE", "mapFKEYSTATETABLE", d.stateMasks, sizeof(d.stateMasks));
  if (ok) {
    BuildAltKeyRows();
    BuildFkeyGuide();
  }
  const bool ok2 = ok && Load("TUDURI", "mapTUDURI", d.accents, sizeof(d.accents)) &&
                   Load("KEYTOPCMNDAT", "mapKTCMN", d.commonKeytops, sizeof(d.commonKeytops)) &&
                   Load("KEYTOP106DAT", "mapKT106", d.keyboardKeytops, sizeof(d.keyboardKeytops));
  if (!ok2) {
    ReleaseSharedData(this);
    return false;
  }
  d.kanjiLock = 0;
  return true;
}

void CCeInstance::SetKeytopTable(int type) {
  keyboardType = type;
  const char* rtype = nullptr;
  const char* rname = nullptr;
  switch (type) {
    case 0: rtype = "KEYTOP101DAT", rname = "mapKT101"; break;
    case 1: case 13: rtype = "KEYTOPAXDAT", rname = "mapKTAX"; break;
    case 14: case 15: rtype = "KEYTOPJ3100DAT", rname = "mapKTJ3100"; break;
    case 3329: case 3332: rtype = "KEYTOP98DAT", rname = "mapKT98"; break;
    default: return;  // the table already there stays
  }
  if (pShared) Load(rtype, rname, pShared->keyboardKeytops, sizeof(pShared->keyboardKeytops));
}

void CCeInstance::BuildAltKeyRows() {
  CESHAREDDATA& d = *pShared;
  std::memcpy(d.altRows, d.rows, sizeof(d.rows));
  const int total = TotalKeyRows(d);
  for (int i = 0; i < total; ++i) {
    KEYROW& r = d.altRows[i];
    if (!IsArrowFunction(r.func)) continue;
    for (uint16_t& k : r.keys) k = TurnArrow(k);
  }
}

void CCeInstance::BuildFkeyGuide() {
  CESHAREDDATA& d = *pShared;
  static const uint16_t kModifiers[4] = {0x0000, 0x0400, 0x1000, 0x1400};
  for (int s = 0; s < kKeyStates; ++s) {
    const KeyStateInfo& ks = kKeyStateTable[s];
    for (int m = 0; m < 4; ++m) {
      for (int f = 0; f < 15; ++f) {
        const uint16_t key = uint16_t(0x121 + f + kModifiers[m]);
        int func = -1;
        const bool found = CeFindKeyInState(key, ks.bit, &func, ks.rowSet, false) == 1;
        d.fkeyGuide[s][m * 15 + f] = found ? uint16_t(func) : kNoKey;
      }
    }
  }
}

// The host's copy of the tables: kind 0 the key assignment (row-set pairs at +288, rows at
// +292), kind 2 the romaji table in pieces (+288 count, +292 flag word, +296 index, +300 entries,
// +304 text). +256 = 0x8000 reads, anything else writes.
int CCeInstance::CmdTableIO(CECMDPARAM* p) {
  CESHAREDDATA& d = *pShared;
  const bool read = uint16_t(inValue_) == 0x8000;
  if (inValue_ == kTableIoFactory) {
    // Back to the factory table: the instance's tables may hold those of an earlier style.
    if (p->nSub1 == 0) {
      std::memset(d.sets, 0xFF, sizeof(d.sets));
      std::memset(d.rows, 0xFF, sizeof(d.rows));
      if (!Load("FKEYASSIGNINDEX", "mapFKEYINDEX", d.sets, sizeof(d.sets)) ||
          !Load("FKEYASSIGNDATA", "mapFKEYASSIGNDATA", d.rows, sizeof(d.rows))) {
        p->nValue = -1;
        return 0;
      }
      BuildAltKeyRows();
      BuildFkeyGuide();
      p->nValue = 0;
      return 0;
    }
    if (p->nSub1 == 2) {
      std::memcpy(&d.romaji, &CRomajiTable::Builtin(), sizeof(d.romaji));
      if (!pRomajiTable->Bind(&d.romaji)) {
        p->nValue = -1;
        return 0;
      }
      pRomajiTable->SetPunctuation(d.kutoutenStyle & 0xF);
      p->nValue = int16_t(pRomajiTable->GetCount());
      return 0;
    }
    p->nValue = -1;
    return 0;
  }
  switch (p->nSub1) {
    case 0: {
      const int pairs = std::clamp<int>(p->nSub2, 0, kKeyRowSets);
      const int rows = std::clamp<int>(p->nSub3, 0, kMaxKeyRows);
      auto* pairBuf = static_cast<KEYROWSET*>(p->pBuf[0]);
      auto* rowBuf = static_cast<KEYROW*>(p->pBuf[1]);
      if ((pairs && !pairBuf) || (rows && !rowBuf)) {
        p->nValue = -1;
        return 0;
      }
      if (read) {
        std::memcpy(pairBuf, d.sets, sizeof(KEYROWSET) * size_t(pairs));
        std::memcpy(rowBuf, d.rows, sizeof(KEYROW) * size_t(rows));
        // The input-context layer keeps an image read out only when it carries this mark.
        p->nValue = 0x0800;
      } else {
        std::memcpy(d.sets, pairBuf, sizeof(KEYROWSET) * size_t(pairs));
        std::memcpy(d.rows, rowBuf, sizeof(KEYROW) * size_t(rows));
        BuildAltKeyRows();
        BuildFkeyGuide();
      }
      return 0;
    }
    case 2: {
      auto* count = static_cast<uint32_t*>(p->pBuf[0]);
      auto* flags = static_cast<uint32_t*>(p->pBuf[1]);
      auto* index = static_cast<uint32_t*>(p->pBuf[2]);
      auto* entries = static_cast<ROMAJIENTRY*>(p->pBuf[3]);
      auto* text = static_cast<uint16_t*>(p->pBuf[4]);
      if (!count || !flags || !index || !entries || !text) {
        p->nValue = -1;
        return 0;
      }
      if (read) {
        const int n = pRomajiTable->GetCount();
        const int units = pRomajiTable->TextUnits();
        if (p->nSub3 < kRomajiIndexWords || n == 0 || p->nSub4 < n || p->nSub5 < units) {
          p->nValue = -1;
          return 0;
        }
        std::memcpy(index, d.romaji.index, sizeof(d.romaji.index));
        std::memcpy(entries, d.romaji.entries, sizeof(ROMAJIENTRY) * size_t(n));
        std::memcpy(text, d.romaji.text, sizeof(uint16_t) * size_t(units));
        *count = uint32_t(n);
        *flags = d.romaji.flags;
        p->nValue = int16_t(n);
        return 0;
      }
      // A refused image leaves the table the user had.
      if (!pRomajiTable->LoadImage(*count, *flags, index, entries, text)) {
        p->nValue = -1;
        return 0;
      }
      pRomajiTable->SetPunctuation(d.kutoutenStyle & 0xF);
      p->nValue = int16_t(pRomajiTable->GetCount());
      return 0;
    }
    default:
      p->nValue = -1;
      return 0;
  }
}

}  // namespace ovra::ce
