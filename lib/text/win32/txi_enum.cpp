// Font enumeration: the faces a device offers (filtered by technology and character set, page
// by page), the styles of one face with Japanese style names, a face found by "face,style",
// the extended face lists of the maker's registry keys, and the compact lists for list boxes.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "lib/text/txi_codepage.h"
#include "lib/text/txi_faces.h"
#include "lib/text/txi_fontrec.h"
#include "lib/text/txi_registry.h"
#include "lib/text/win32/txi_win32.h"

namespace ovra::text {

namespace {

// One enumerated member: a face in one character set and style.
struct Member {
  LOGFONTA lf;
  DWORD type;
  char style[LF_FACESIZE];
  LONG weight;
  BYTE italic;
  DWORD metricsFlags;  // NEWTEXTMETRICEX ntmFlags (NTM_ITALIC, NTM_BOLD, NTM_REGULAR)
};

// GDI hands over the ENUMLOGFONTEXA through a pointer to its first member, the LOGFONTA, so the
// cast back reaches elfStyle. Returning 1 keeps the enumeration going; returning 0 would stop it
// after this member.
int CALLBACK CollectMembers(const LOGFONTA* lf, const TEXTMETRICA* tm, DWORD type, LPARAM param) {
  auto* out = reinterpret_cast<std::vector<Member>*>(param);
  Member m{};
  m.lf = *lf;
  m.type = type;
  const auto* elf = reinterpret_cast<const ENUMLOGFONTEXA*>(lf);
  std::memcpy(m.style, elf->elfStyle, sizeof m.style);
  m.style[LF_FACESIZE - 1] = 0;
  m.weight = lf->lfWeight;
  m.italic = lf->lfItalic;
  // GDI passes a NEWTEXTMETRICEX only for TrueType fonts. Other fonts come with a plain
  // TEXTMETRIC, so ntmFlags must not be read for them and metricsFlags stays 0.
  if (type & TRUETYPE_FONTTYPE) {
    m.metricsFlags = reinterpret_cast<const NEWTEXTMETRICEXA*>(tm)->ntmTm.ntmFlags;
  }
  out->push_back(m);
  return 1;
}

// Every member of every face (face empty) or of one face, in all character sets or one.
std::vector<Member> Enumerate(HDC dc, const char* face, BYTE charSet) {
  std::vector<Member> members;
  LOGFONTA lf{};
  lf.lfCharSet = charSet;
  // At most 31 bytes are copied into the zeroed structure, so the name stays terminated. A null
  // face leaves the name empty, which makes GDI go through the installed faces instead of one.
  if (face) std::memcpy(lf.lfFaceName, face, strnlen(face, LF_FACESIZE - 1));
  // GDI calls back once for each character set and style it reports, so one face normally fills
  // several entries. Callers that want a face or a style once have to drop the repeats themselves.
  EnumFontFamiliesExA(dc, &lf, CollectMembers, reinterpret_cast<LPARAM>(&members), 0);
  return members;
}

// Owns a display information context for one scope. The context may be null when it could not be
// created, so users test get() first. Copying is barred because two owners would both delete the
// same handle.
class InfoDc {
 public:
  InfoDc() : dc_(CreateDisplayIc()) {}
  ~InfoDc() {
    if (dc_) DeleteDC(dc_);
  }
  InfoDc(const InfoDc&) = delete;
  InfoDc& operator=(const InfoDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

// Windows puts '@' before the names of faces meant for vertical writing. Names starting with one
// of the other four signs are kept out of the lists in the same way.
bool Hidden(const char* face) {
  return face[0] == '@' || face[0] == '#' || face[0] == '$' || face[0] == '%' || face[0] == '&';
}

// Gives the bit of the mode word that asks for a character set, in the range 0x200 to 0x8000. A
// set without a bit gives 0 and can't pass the filter of ListJob; its face is then listed only if
// another of its members passes, for example the one for set 0.
uint32_t CharSetBit(BYTE cs) {
  switch (cs) {
    case 130: return 0x200;
    case 0: case 255: return 0x400;
    case 128: return 0x800;
    case 2: return 0x1000;
    case 129: return 0x2000;
    case 134: return 0x4000;
    case 136: return 0x8000;
    default: return 0;
  }
}

// The technology value of an enumerated font type (raster fonts are never listed).
int Technology(DWORD type) {
  // The TrueType test has to come first: a font that carries both the device and the TrueType bit
  // counts as 4, not 2.
  if (type & TRUETYPE_FONTTYPE) return 4;
  if (type & DEVICE_FONTTYPE) return 2;
  return static_cast<int>(type & 0xF);
}

// Turns a Technology value into the filter bit ListJob tests. Vector fonts have type 0, which
// could not serve as a bit itself, so they get 0x10.
uint32_t TechnologyBit(int tech) {
  switch (tech) {
    case 2: case 3: return 0x02;
    case 4: return 0x04;
    case 8: return 0x08;
    case 0: return 0x10;
    default: return 0;
  }
}

// Style numbers are 1 regular, 2 italic, 4 bold and 6 bold italic. For TrueType the metrics flags
// decide; only when none of them is set do the italic byte, the style name and the weight count.
// The weight limits differ: 600 without flags or a telling name is regular for TrueType (bold
// starts at 700), but bold for other fonts, where anything over 400 is.
int StyleOfMember(const Member& m) {
  if (m.type & TRUETYPE_FONTTYPE) {
    DWORD f = m.metricsFlags;
    if ((f & NTM_ITALIC) && (f & NTM_BOLD)) return 6;
    if (f & NTM_ITALIC) return 2;
    if (f & NTM_BOLD) return 4;
    if (f & NTM_REGULAR) return 1;
    std::string s = m.style;
    if (m.italic) {
      if (s == "Bold Italic" || s == "Bold Oblique" || m.weight > 699) return 6;
      return 2;
    }
    if (s == "Italic" || s == "Oblique") return 2;
    if (s == "Bold Italic" || s == "Bold Oblique") return 6;
    if (s == "Bold" || s == "Black" || m.weight > 699) return 4;
    return 1;
  }
  bool bold = m.weight > 400;
  if (m.italic) return bold ? 6 : 2;
  return bold ? 4 : 1;
}

// One bit per style in the top four bits, which leaves the lower bits of the same word free for
// the count that MembersJob adds.
uint32_t StyleBit(int style) {
  switch (style) {
    case 2: return 0x40000000u;
    case 4: return 0x20000000u;
    case 6: return 0x10000000u;
    default: return 0x80000000u;
  }
}

void FillRecord(const Member& m, TXIFONTINFO* rec, uint32_t coverage) {
  std::memset(rec, 0, sizeof *rec);
  // This copy relies on the record's spec starting with the same layout as LOGFONTA. It overwrites
  // that whole stretch, so fields set by hand have to follow it.
  std::memcpy(&rec->spec, &m.lf, sizeof(LOGFONTA));
  rec->spec.nameEncoding = 1;
  int tech = Technology(m.type);
  // Vector fonts have technology 0, which would look like no technology at all in the flags, so
  // they are stored as 16.
  rec->spec.flags = tech == 0 ? 16u : static_cast<uint32_t>(tech);
  const char* face = m.lf.lfFaceName;
  if (FaceIsListed(std::u16string(kFontKeyRoot) + u"EXTJIS", face, Lib().win9xPlatform ? 1 : 2)) {
    rec->spec.flags |= kFfExtJis;
  }
  // Companions are looked up only while FindFontsImpl runs the normal list in place of an extended
  // one, which it marks with state 0x20.
  if (W32().extListState == 0x20) {
    std::string companion = CompanionFaceOf(kCompanionKanji, face);
    if (!companion.empty()) {
      int cls = FaceCompanionClass(companion.c_str(), nullptr);
      // Class 32 is a Japanese companion and 128 a Chinese one. With class 0 the record says only
      // that a companion is named, for instance when that face isn't installed.
      rec->spec.flags |= kFfHasCompanion | (cls == 32 ? kFfCompanion20 : cls == 128 ? kFfCompanion80 : 0);
    }
  }
  rec->spec.coverage = coverage;
}

struct FindArgs {
  uint32_t nameForm;
  HDC dc;
  const TXIFONTSPEC* filter;
  uint32_t mode;
  int firstIndex;
  int capacity;
  TXIFONTINFO* out;
};

// Joins the coverage of every character set a face was enumerated in. ListJob keeps a single
// member per face, so the other sets would be lost without this second walk over the full list. A
// face with sets 0, 204 and 238 gets at least the bits 1, 4 and 2, that is 7.
uint32_t CoverageUnion(const std::vector<Member>& all, const char* face) {
  uint32_t c = 0;
  for (const Member& m : all) {
    if (std::strcmp(m.lf.lfFaceName, face) != 0) continue;
    switch (m.lf.lfCharSet) {
      case 161: c |= 8; break;
      case 162: c |= 0x10; break;
      case 177: c |= 0x20; break;
      case 178: c |= 0x40; break;
      case 186: c |= 0x80; break;
      case 204: c |= 4; break;
      case 238: c |= 2; break;
      default: c |= CoverageOfCharSet(m.lf.lfCharSet) | (m.lf.lfCharSet == 0 ? 1 : 0); break;
    }
  }
  return c;
}

// Lists each face once, enumerated faces first and added ones after them. Without an output buffer
// it returns the full number, whatever firstIndex and capacity say; with one it fills a page and
// returns the records written.
int ListJob(const FindArgs& a, HDC dc, const char* filterFace) {
  Win32State& w = W32();
  const TxiLibState& lib = Lib();
  uint32_t csFilter = a.mode & 0xFE00;
  // No character set bit means no restriction: 0xFE00 holds all seven bits CharSetBit can give.
  if (!csFilter) csFilter = 0xFE00;
  bool cjk = false;
  if ((csFilter & 0x4000) && lib.osMajorVersion != 5) {
    // Unless the major version is 5, a request for set 134 is served by set 136 instead, and the
    // faces of the CJK key are added below.
    csFilter = (csFilter & ~0x4000u) | 0x8000;
    cjk = true;
  }
  uint32_t techFilter = a.mode & 0xFF & ~0x1u;
  techFilter &= ~0x100u;
  // When bits 2 to 7 are all clear, bit 0x02 alone selects device fonts, and without it 0x1C
  // selects TrueType, type 8 and vector fonts. Mode 0x20900, for example, yields 0x1C together
  // with the character set filter 0x0800.
  if (!(a.mode & 0xFC)) techFilter = (a.mode & 0x02) ? 0x02 : 0x1C;
  w.enumFilter = a.mode;

  std::vector<Member> all = Enumerate(dc, filterFace, DEFAULT_CHARSET);
  std::vector<const Member*> kept;
  std::vector<std::string> seen;
  for (const Member& m : all) {
    const char* face = m.lf.lfFaceName;
    if (Hidden(face) || (m.type & RASTER_FONTTYPE)) continue;
    if (!(CharSetBit(m.lf.lfCharSet) & csFilter)) continue;
    if (!(TechnologyBit(Technology(m.type)) & techFilter)) continue;
    // A face comes up again for each style and character set. The first member that passes the
    // filters stands for it, and its character set goes into the record.
    if (std::find(seen.begin(), seen.end(), face) != seen.end()) continue;
    seen.push_back(face);
    // The pointers lead into the vector all, which must not grow or change until the last record
    // has been written.
    kept.push_back(&m);
  }
  // Faces of the CJK list and the "System" face follow the enumerated ones.
  std::vector<Member> extra;
  if (cjk) {
    int need = (lib.win9xPlatform || lib.extCharFonts) ? 1 : 2;
    std::u16string key = std::u16string(kFontKeyRoot) + u"CJK";
    if (LongestValueBytes(key) >= need) {
      for (const std::string& face : ListedFaces(key)) {
        std::vector<Member> ms = Enumerate(dc, face.c_str(), 128);
        // A listed face that yields no member in set 128 is left out, so the key may name faces
        // that aren't installed.
        if (!ms.empty()) extra.push_back(ms[0]);
      }
    }
  } else if (a.mode & 0x100) {
    std::string system = CompanionFaceOf(kCompanionKanji, nullptr);
    if (!system.empty()) {
      std::vector<Member> ms = Enumerate(dc, system.c_str(), DEFAULT_CHARSET);
      // The system companion is added only in a set other than 0 and 128.
      if (!ms.empty() && ms[0].lf.lfCharSet != 0 && ms[0].lf.lfCharSet != 128) extra.push_back(ms[0]);
    }
  }
  int total = static_cast<int>(kept.size() + extra.size());
  if (!a.out) return total;
  int written = 0;
  int index = 0;
  auto emit = [&](const Member& m, bool isExtra) {
    // The index also counts the faces before the page, so numbering runs on from kept into extra.
    // With 130 faces, firstIndex 121 and capacity 121, the first 121 are skipped and 9 are
    // written.
    if (index++ < a.firstIndex || written >= a.capacity) return;
    TXIFONTINFO* rec = a.out + written++;
    uint32_t coverage = lib.version4 ? CoverageUnion(all, m.lf.lfFaceName)
                                     : CoverageOfCharSet(m.lf.lfCharSet);
    FillRecord(m, rec, coverage);
    // Added faces get fixed flags and coverage in place of those FillRecord worked out, so this
    // has to come after it.
    if (isExtra && cjk) {
      rec->spec.flags = kFfOutline;
      rec->spec.coverage = 0x820001;
    } else if (isExtra) {
      rec->spec.flags = kFfOutline | kFfCompanion80;
      rec->spec.coverage = m.lf.lfCharSet == 134 ? 0x40001 : 0x100001;
      rec->spec.flags |= w.extListState == 0 ? 0x40000000u : kFfHasCompanion;
    }
    NormaliseRecordNames(rec);
  };
  for (const Member* m : kept) emit(*m, false);
  for (const Member& m : extra) emit(m, true);
  return written;
}

// The members (styles) of one face, made-up styles first.
int MembersJob(const FindArgs& a, HDC dc, const char* face, BYTE charSet) {
  // Reports at most one member per style and adds the styles that can be made from them. Without a
  // buffer the result is a word of style bits and a count, covering real members only; with a
  // buffer it is the number of records written, made-up ones included.
  const TxiLibState& lib = Lib();
  std::vector<Member> all = Enumerate(dc, face, charSet);
  std::vector<Member> real;
  uint32_t styleBits = 0;
  for (const Member& m : all) {
    if (Hidden(m.lf.lfFaceName) || (m.type & RASTER_FONTTYPE) || Technology(m.type) == 6) continue;
    uint32_t bit = StyleBit(StyleOfMember(m));
    // The same style returns for each character set of the face; only its first member is kept.
    if (styleBits & bit) continue;
    styleBits |= bit;
    real.push_back(m);
  }
  // A face with regular and bold gives 0x80000000 + 0x20000000 + 2 = 0xA0000002. As an int this is
  // negative whenever a regular style exists, so callers must not take a negative value for an
  // error.
  uint32_t countWord = styleBits | static_cast<uint32_t>(real.size());
  if (!a.out) return static_cast<int>(countWord);
  int capacity = a.capacity & 0xFFFF;
  // The count word of an earlier call can be passed as the capacity: if a style bit is set, only
  // the low 16 bits count, so 0xA0000002 means 2. A plain number is used whole.
  if (!(static_cast<uint32_t>(a.capacity) & 0xF0000000u)) capacity = a.capacity;

  std::vector<int> madeUp;
  if ((styleBits & 0xF0000000u) != 0xF0000000u) {
    // With a regular member, each missing style is made up. Without one, italic or bold leads only
    // to a made-up bold italic, and a lone bold italic leads to nothing. A regular style is not
    // made up here.
    if (styleBits & 0x80000000u) {
      if (!(styleBits & 0x40000000u)) madeUp.push_back(2);
      if (!(styleBits & 0x20000000u)) madeUp.push_back(4);
      if (!(styleBits & 0x10000000u)) madeUp.push_back(6);
    } else if ((styleBits & 0x60000000u) && !(styleBits & 0x10000000u)) {
      madeUp.push_back(6);
    }
  }
  std::vector<TXIFONTINFO> records;
  TXIFONTINFO tmpl{};
  if (a.filter) std::memcpy(&tmpl.spec, a.filter, sizeof tmpl.spec);
  tmpl.spec.nameEncoding = 1;
  std::memset(tmpl.spec.face, 0, sizeof tmpl.spec.face);
  std::memcpy(tmpl.spec.face, face, strnlen(face, 31));
  for (int style : madeUp) {
    TXIFONTINFO rec = tmpl;
    MakeStyleVariant(&rec, style);
    records.push_back(rec);
  }
  for (const Member& m : real) {
    TXIFONTINFO rec;
    FillRecord(m, &rec, CoverageOfCharSet(m.lf.lfCharSet));
    int style = StyleOfMember(m);
    rec.spec.flags |= StyleFlagsOfNumber(style);
    std::string s = m.style;
    bool english = s == "Italic" || s == "Bold" || s == "Bold Italic" || s == "Regular";
    // A TrueType face keeps a style name of its own, such as "Light". The four common English
    // names, empty names and those of other fonts are replaced by the library's names, which
    // FindFontByName relies on when it compares.
    if ((m.type & TRUETYPE_FONTTYPE) && !english && !s.empty()) {
      std::memcpy(rec.styleName, m.style, strnlen(m.style, 31));
    } else {
      StyleName(1, style, rec.styleName);
    }
    records.push_back(rec);
  }
  if (!real.empty()) {
    const Member& last = real.back();
    const Member* base = &real[0];
    // Made-up styles are based on the lightest real member; among equal weights the first one
    // wins.
    for (const Member& m : real) {
      if (m.weight < base->weight) base = &m;
    }
    int baseStyle = StyleOfMember(*base);
    for (TXIFONTINFO& rec : records) {
      // All records of the face share the character set and pitch of the last real member, made-up
      // ones included.
      rec.spec.charSet = last.lf.lfCharSet;
      rec.spec.pitchAndFamily = last.lf.lfPitchAndFamily;
    }
    // A Japanese face with a single member that isn't regular is presented as regular. Real
    // records follow the made-up ones, so back() is that member.
    if (real.size() == 1 && real[0].lf.lfCharSet == 128 && StyleOfMember(real[0]) != 1) {
      TXIFONTINFO& only = records.back();
      only.spec.flags = (only.spec.flags & ~kFfStyleMask) | kFfStyleRegular;
      std::memset(only.styleName, 0, sizeof only.styleName);
      StyleName(1, 1, only.styleName);
    }
    TXIFONTINFO baseRec;
    FillRecord(*base, &baseRec, CoverageOfCharSet(base->lf.lfCharSet));
    for (size_t i = 0; i < madeUp.size(); ++i) {
      // The made-up records were pushed first and in the order of madeUp, so both lists share the
      // index. Putting anything before them would break this.
      TXIFONTINFO& rec = records[i];
      int style = madeUp[i];
      rec.spec.weight = base->weight;
      // Bold is made by adding 300 to a base that isn't bold yet: 400 becomes 700. A base that is
      // already bold keeps its weight.
      if ((style == 4 || style == 6) && (baseStyle == 1 || baseStyle == 2)) rec.spec.weight += 300;
      // The low half, with the technology, comes from the real base record; the high half stays as
      // MakeStyleVariant left it.
      rec.spec.flags = (rec.spec.flags & 0xFFFF0000u) | (baseRec.spec.flags & 0xFFFF);
      rec.spec.coverage = baseRec.spec.coverage;
    }
  } else {
    records.clear();
  }
  int written = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    if (static_cast<int>(i) < a.firstIndex) continue;
    if (written >= capacity) break;
    a.out[written] = records[i];
    NormaliseRecordNames(&a.out[written]);
    ++written;
  }
  (void)lib;
  return written;
}

// Collects the lfHeight of each matching member, with repeats kept. The output buffer holds plain
// 32-bit heights here, not font records, and capacity counts those. A null buffer gives the number
// of matches, not reduced by firstIndex.
int HeightsJob(const FindArgs& a, HDC dc, const char* face) {
  std::vector<Member> all = Enumerate(dc, face, DEFAULT_CHARSET);
  uint32_t tech = a.mode & 0xFF;
  uint32_t cs = a.mode & 0xFF00;
  int kept = 0, written = 0;
  auto* heights = reinterpret_cast<int32_t*>(a.out);
  for (const Member& m : all) {
    int t = Technology(m.type);
    // Without technology bits, types 0, 2, 4 and 8 pass. Otherwise the first of the bits 0x10,
    // 0x01 and 0x02 that is set picks exactly one type, and other bits alone match nothing.
    bool ok = (tech & 0xFF) == 0 ? (t == 0 || t == 2 || t == 4 || t == 8)
              : (tech & 0x10) ? t == 0 : (tech & 0x01) ? t == 1 : (tech & 0x02) ? t == 2 : false;
    if (!ok) continue;
    // The restriction to symbol fonts applies only if neither 0x400 nor 0x800 is asked for as
    // well.
    if (!(cs & 0x400) && !(cs & 0x800) && (cs & 0x1000) && m.lf.lfCharSet != 2) continue;
    if (kept++ < a.firstIndex) continue;
    if (!heights) continue;
    if (written >= a.capacity) break;
    heights[written++] = m.lf.lfHeight;
  }
  return heights ? written : kept;
}

// Reads the EXTKANJI key for mode bit 0x20 and the EXTJIS key otherwise. The result is the number
// of faces, or -1 when a "System" value names an installed face; FindFontsImpl then goes on with
// the normal list.
int ExtendedList(const FindArgs& a, HDC dc) {
  const TxiLibState& lib = Lib();
  bool relaxed = lib.win9xPlatform || lib.extCharFonts;
  int need = relaxed ? 2 : 3;
  int counted = 0;
  if (a.mode & 0x20) {
    std::u16string key = std::u16string(kFontKeyRoot) + u"EXTKANJI";
    std::string system;
    // The added 1 counts the terminator, as need is a size in bytes: 2 asks for at least one
    // character, 3 for at least two.
    if (ReadFaceValue(key, "System", &system) && static_cast<int>(system.size()) + 1 >= need &&
        FaceInstalled(system.c_str())) {
      return -1;
    }
    if (LongestValueBytes(key) < need) return 0;
    for (const std::string& name : ListedFaces(key)) {
      if (name.empty() || name == "System" || !FaceInstalled(name.c_str())) continue;
      std::string data;
      ReadFaceValue(key, name.c_str(), &data);
      if (a.out && counted >= a.capacity) break;
      TXIFONTINFO* rec = a.out ? a.out + counted : nullptr;
      TXIFONTINFO scratch{};
      if (!rec) rec = &scratch;
      // The record describes the font named in the value's data. The listed face is looked up only
      // to see whether it can be found, which decides if the class bit is set.
      if (FindFontByName(1, data.c_str(), rec, nullptr)) {
        TXIFONTINFO own{};
        if (FindFontByName(1, name.c_str(), &own, nullptr)) {
          rec->spec.flags |= rec->spec.charSet == 128 ? 32u : 128u;
        }
      }
      rec->spec.flags |= kFfHasCompanion;
      ++counted;
    }
    (void)dc;
    return counted;
  }
  std::u16string key = std::u16string(kFontKeyRoot) + u"EXTJIS";
  for (const std::string& name : ListedFaces(key)) {
    if (name.empty() || name == "System" || !FaceInstalled(name.c_str())) continue;
    if (a.out && counted >= a.capacity) break;
    TXIFONTINFO scratch{};
    TXIFONTINFO* rec = a.out ? a.out + counted : &scratch;
    if (FindFontByName(1, name.c_str(), rec, nullptr) && rec->spec.charSet == 128) {
      rec->spec.flags |= kFfHasCompanion | kFfExtJis;
    }
    ++counted;
  }
  return counted;
}

// Picks the device, tries the extended lists, then hands over to the job in bits 16 to 19 of the
// mode: 0x40000 for styles, 0x80000 for heights, anything else for the face list.
int FindFontsImpl(uint32_t nameForm, HDC callerDc, const TXIFONTSPEC* filter, uint32_t mode,
                  int firstIndex, int capacity, TXIFONTINFO* out) {
  Win32State& w = W32();
  TxiLibState& lib = Lib();
  // FillRecord and ListJob read this state, so a value left by an earlier call must not reach
  // them.
  w.extListState = 0;
  FindArgs a{nameForm, callerDc, filter, mode, firstIndex, capacity, out};
  HDC dc = nullptr;
  bool ownDc = false;
  if (mode & 0x02) {
    // Only a context opened here is deleted at the end; the caller's stays his. Without mode bit
    // 0x02 the display is used even if the caller passed a context.
    dc = callerDc ? callerDc : DefaultPrinterIc();
    ownDc = !callerDc;
  } else {
    dc = CreateDisplayIc();
    ownDc = true;
  }
  // Deletes an own context on each way out, the early returns included.
  struct Release {
    HDC dc;
    bool own;
    ~Release() {
      if (own && dc) DeleteDC(dc);
    }
  } release{dc, ownDc};
  if (!dc) return 0;

  if (mode & 0x60) {
    int r = ExtendedList(a, dc);
    if (r > 0 || r == 0 || r < -4) return r;
    w.extListState = r == -2 ? 0x40 : 0x20;
    // The extended list pointed to the system companion, so the normal list runs instead, for set
    // 128 (0x800) and with the system face added (0x100).
    a.mode = mode = 0x20900;
  }
  lib.callerNameForm = (nameForm == 2 && lib.win9xPlatform) ? 1 : static_cast<int32_t>(nameForm == 1 ? 1 : 0);
  char face[33] = {};
  if (filter) FaceToAnsi(filter->face, filter->nameEncoding, face, sizeof face);
  uint32_t job = mode & 0xF0000;
  if (job == 0x40000) {
    // A filter with character set 0 can't be told from one that leaves it open, so both search in
    // all sets.
    return MembersJob(a, dc, face, filter && filter->charSet ? filter->charSet : DEFAULT_CHARSET);
  }
  if (job == 0x80000) return HeightsJob(a, dc, face);
  return ListJob(a, dc, face[0] ? face : nullptr);
}

// Reads 23 bytes from both names, so each buffer must be at least that long; byte 24 stays 0 as
// the terminator. Longer names count as equal if their first 23 bytes agree, or the first 11 units
// in the two-byte form.
bool SameStyleName(const uint8_t* a, const uint8_t* b, int encoding) {
  uint8_t x[24] = {}, y[24] = {};
  std::memcpy(x, a, 23);
  std::memcpy(y, b, 23);
  if (encoding == 1) return std::strcmp(reinterpret_cast<char*>(x), reinterpret_cast<char*>(y)) == 0;
  for (int i = 0; i < 22; i += 2) {
    if (x[i] != y[i] || x[i + 1] != y[i + 1]) return false;
    if (!x[i] && !x[i + 1]) return true;
  }
  return true;
}

// The members of a face as the display offers it. A face the system substitutes by another
// (its FontSubstitutes list, as the Japanese system faces are here) is offered through the
// face that stands in for it.
std::vector<Member> MembersOfFace(HDC dc, const char* face) {
  std::vector<Member> members = Enumerate(dc, face, DEFAULT_CHARSET);
  if (!members.empty()) return members;
  char target[LF_FACESIZE * 2] = {};
  DWORD size = sizeof target - 1;
  if (RegGetValueA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes",
                   face, RRF_RT_REG_SZ, nullptr, target, &size) != ERROR_SUCCESS) {
    return members;
  }
  // A substitute may carry a character set after a comma: "Arial,238" becomes "Arial".
  if (char* comma = std::strchr(target, ',')) *comma = 0;
  // A face that stands for itself would only repeat the empty search above. The substitute is
  // looked up once; a chain of substitutes isn't followed.
  if (!target[0] || std::strcmp(target, face) == 0) return members;
  return Enumerate(dc, target, DEFAULT_CHARSET);
}

}  // namespace

bool FaceInstalled(const char* face) {
  if (!face || !*face) return false;
  InfoDc dc;
  return dc.get() && !MembersOfFace(dc.get(), face).empty();
}

bool FaceIsCjkListed(const char* face) {
  if (!face) return false;
  const TxiLibState& lib = Lib();
  int need = (lib.win9xPlatform || lib.extCharFonts) ? 1 : 2;
  return FaceIsListed(std::u16string(kFontKeyRoot) + u"CJK", face, need);
}

// The 0x100 tells a found face of character set 0 from a face that isn't there, which gives 0. A
// Japanese face returns 0x180. The lf output is written only when a member was found.
int FaceCharSet(const char* face, uint32_t* table, LOGFONTA* lf) {
  InfoDc dc;
  if (!dc.get() || !face || !*face) return 0;
  std::vector<Member> members = MembersOfFace(dc.get(), face);
  if (members.empty()) return 0;
  const Member& first = members[0];
  if (lf) *lf = first.lf;
  const TxiLibState& lib = Lib();
  if (table) {
    BYTE chinese = lib.version4 ? 134 : 136;
    if (first.lf.lfCharSet == chinese) {
      *table = lib.win9xPlatform ? 936 : 0;
    } else {
      *table = FaceIsCjkListed(face) ? 0 : 1099;
    }
  }
  return 0x100 | first.lf.lfCharSet;
}

// Returns 32 for a Japanese face, 128 for a Chinese one and 0 for others or a missing face. Which
// set counts as Chinese, 134 or 136, depends on version4, as in FaceCharSet.
int FaceCompanionClass(const char* face, uint32_t* coverage) {
  int cs = FaceCharSet(face, nullptr, nullptr);
  if (coverage) *coverage = 0;
  if (!cs) return 0;
  cs &= 0xFF;
  if (cs == 128) return 32;
  if (cs == (Lib().version4 ? 134 : 136)) {
    if (coverage) *coverage = 0x40000;
    return 128;
  }
  return 0;
}

// Finds one TrueType face for each of the sets 129, 134 and 136. A single enumeration fills every
// slot still open, not just the one asked for, and the first face found keeps its slot.
void FindFallbackFaces(uint32_t charSet) {
  Win32State& w = W32();
  int slot = charSet == 129 ? 0 : charSet == 134 ? 1 : charSet == 136 ? 2 : -1;
  if (slot < 0) return;
  uint32_t bit = slot == 0 ? 0x80000 : slot == 1 ? 0x40000 : 0x100000;
  if (w.fontStateFlags & bit) return;
  InfoDc dc;
  if (!dc.get()) return;
  for (const Member& m : Enumerate(dc.get(), nullptr, DEFAULT_CHARSET)) {
    BYTE cs = m.lf.lfCharSet;
    if (!IsEastAsian(cs) || !(m.type & TRUETYPE_FONTTYPE) || Hidden(m.lf.lfFaceName)) continue;
    int s = cs == 129 ? 0 : cs == 134 ? 1 : cs == 136 ? 2 : -1;
    uint32_t b = s == 0 ? 0x80000 : s == 1 ? 0x40000 : 0x100000;
    if (s < 0 || (w.fontStateFlags & b)) continue;
    std::memcpy(w.fallbackFaces[s], m.lf.lfFaceName, sizeof w.fallbackFaces[s]);
    w.fontStateFlags |= b;
  }
  // Marks the requested set as searched even if no face turned up, so the costly enumeration isn't
  // repeated for it.
  w.fontStateFlags |= bit;
}

// Finds a member by "face,style". The record is filled even when the face has no members: the
// result is then 0 and out holds the default font or a substitute for the template.
int FindFontByName(uint32_t mode, const char* nameIn, TXIFONTINFO* out, const TXIFONTINFO* tmpl) {
  TxiLibState& lib = Lib();
  lib.callerNameForm = (mode & 1) ? 1 : 0;
  std::string name = nameIn ? nameIn : "";
  std::string face = name, styleText;
  // The last comma separates the style, so a face name may contain commas itself.
  size_t comma = name.rfind(',');
  bool hasStyle = comma != std::string::npos;
  if (hasStyle) {
    face = name.substr(0, comma);
    styleText = name.substr(comma + 1);
  }
  TXIFONTINFO t{};
  // The template is copied before out is first written, so both may be the same record. Later code
  // uses tmpl only to see whether one was given.
  if (tmpl) t = *tmpl;
  t.spec.nameEncoding = 1;
  std::memset(t.spec.face, 0, sizeof t.spec.face);
  std::memcpy(t.spec.face, face.data(), std::min<size_t>(face.size(), 31));
  uint32_t styleBits = mode & 0xF0000;
  // Style bits in the mode take precedence over a style in the name. With neither, regular is
  // sought.
  int wanted = styleBits == 0x20000 ? 2 : styleBits == 0x40000 ? 4 : styleBits == 0x60000 ? 6
               : styleBits == 0x10000 ? 1 : 0;
  if (!wanted && hasStyle) {
    wanted = StyleOfName(reinterpret_cast<const uint8_t*>(styleText.c_str()), 1);
    if (!wanted) wanted = -1;  // a style name of the face's own (e.g. "Light")
  }
  if (wanted == 0) wanted = 1;
  if (wanted > 0 && (styleBits || !hasStyle)) {
    *out = t;
    MakeStyleVariant(out, wanted);
  }
  uint8_t soughtName[64] = {};
  if (wanted > 0) {
    // MembersJob writes names from the same StyleName call, so a known style matches whatever
    // wording the caller used. An unknown one is compared as text.
    StyleName(1, wanted, soughtName);
  } else {
    std::memcpy(soughtName, styleText.data(), std::min<size_t>(styleText.size(), 63));
  }

  // MembersJob writes at most one record per style, real or made up, so four at most; 64 leaves
  // ample room.
  std::vector<TXIFONTINFO> members(64);
  FindArgs a{1, nullptr, &t.spec, 0x40000, 0, 64, members.data()};
  int n = 0;
  {
    InfoDc dc;
    if (dc.get()) n = MembersJob(a, dc.get(), face.c_str(), DEFAULT_CHARSET);
  }
  // Mode bit 2 permits a second try on the default printer, for faces the display doesn't have.
  if (n <= 0 && (mode & 2)) {
    HDC printer = DefaultPrinterIc();
    if (printer) {
      n = MembersJob(a, printer, face.c_str(), DEFAULT_CHARSET);
      DeleteDC(printer);
    }
  }
  lib.callerNameForm = (mode & 1) ? 1 : 0;
  if (n <= 0) {
    if (!tmpl) {
      std::memset(out, 0, sizeof *out);
      out->spec = lib.defaultSpec;
      MakeStyleVariant(out, wanted > 0 ? wanted : 1);
    } else {
      InfoDc dc;
      MakeSubstituteSpec(dc.get(), &t.spec, &out->spec);
      StyleName(1, StyleNumberOfFlags(out->spec.flags), out->styleName);
    }
    NormaliseRecordNames(out);
    return 0;
  }
  const TXIFONTINFO* match = nullptr;
  for (int i = 0; i < n && !match; ++i) {
    const TXIFONTINFO& m = members[i];
    // Given style bits are compared with the record's style flags alone. Otherwise the template's
    // weight and italic, or else the style name, decide, and the first hit wins.
    if (styleBits) {
      if ((m.spec.flags & kFfStyleMask) == StyleFlagsOfNumber(wanted)) match = &m;
    } else if ((m.spec.weight == t.spec.weight && m.spec.italic == t.spec.italic && tmpl) ||
               SameStyleName(m.styleName, soughtName, 1)) {
      match = &m;
    }
  }
  if (match) {
    *out = *match;
  } else {
    // The face exists but not in this style, so its last member is turned into it and marked as
    // made up. The weight rises by 300 only if that member isn't bold already.
    const TXIFONTINFO& last = members[n - 1];
    *out = last;
    int lastStyle = StyleNumberOfFlags(last.spec.flags);
    int style = wanted > 0 ? wanted : 1;
    out->spec.italic = (style == 2 || style == 6) ? 255 : 0;
    if ((style == 4 || style == 6) && (lastStyle == 1 || lastStyle == 2)) out->spec.weight += 300;
    out->spec.flags = (out->spec.flags & ~kFfStyleMask) | StyleFlagsOfNumber(style) | kFfMadeUpStyle;
    std::memset(out->styleName, 0, sizeof out->styleName);
    StyleName(1, style, out->styleName);
  }
  if (out->spec.charSet == 128 && !(out->spec.flags & kFfDevice)) {
    out->spec.flags |= ExtendedCharFlags(face.c_str());
    out->spec.coverage = 0x820001;
  }
  NormaliseRecordNames(out);
  return 1;
}

}  // namespace ovra::text

using namespace ovra::text;

namespace {

// Compact entries of TXIListFonts: 40 bytes (ANSI) or 72 bytes (UTF-16).
struct ListEntry {
  // Character set in the low byte, pitch and family above it: pitch 0x11 with set 128 gives
  // 0x1180.
  uint32_t pitchCharSet;
  uint32_t flags;
  // Entries are copied out byte by byte, so this order is the caller's format: 8 bytes before the
  // name, then 32 or 64 bytes of name make 40 or 72.
  uint8_t name[64];
};

// CompareString returns 1, 2 or 3, so taking off 2 gives the usual negative, zero or positive
// result.
int CompareEntryNames(const ListEntry& a, const ListEntry& b, int form) {
  if (form == 1 || form == 2) {
    return CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, reinterpret_cast<const char*>(a.name),
                          -1, reinterpret_cast<const char*>(b.name), -1) - 2;
  }
  return CompareStringW(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, reinterpret_cast<const wchar_t*>(a.name),
                        -1, reinterpret_cast<const wchar_t*>(b.name), -1) - 2;
}

// Shell sort with halved gaps; ten entries use gaps 5, 2 and 1. Face lists are ordered by name,
// other lists by the style bits 0x0F000000 of the flags. Equal entries may change places.
void SortFontEntries(int form, uint32_t job, std::vector<ListEntry>* entries) {
  std::vector<ListEntry>& e = *entries;
  int n = static_cast<int>(e.size());
  for (int gap = n / 2; gap > 0; gap /= 2) {
    for (int i = gap; i < n; ++i) {
      ListEntry v = e[i];
      int j = i;
      if (job == 0x20000) {
        while (j >= gap && CompareEntryNames(e[j - gap], v, form) > 0) {
          e[j] = e[j - gap];
          j -= gap;
        }
      } else {
        while (j >= gap && (e[j - gap].flags & 0x0F000000u) > (v.flags & 0x0F000000u)) {
          e[j] = e[j - gap];
          j -= gap;
        }
      }
      e[j] = v;
    }
  }
}

ListEntry EntryOf(const TXIFONTINFO& rec, bool styleName, int form) {
  ListEntry e{};
  e.pitchCharSet = (uint32_t(rec.spec.pitchAndFamily) << 8) | rec.spec.charSet;
  e.flags = rec.spec.flags;
  const uint8_t* name = styleName ? rec.styleName : rec.spec.face;
  std::memcpy(e.name, name, form == 1 ? 32 : 64);
  return e;
}

}  // namespace

extern "C" {

int TXIAPI TXIFindFonts(uint32_t, uint32_t, uint32_t, uint32_t nameForm, HDC dc,
                        const TXIFONTSPEC* filter, uint32_t mode, uint32_t, uint32_t,
                        int32_t firstIndex, int32_t capacity, TXIFONTINFO* out) {
  // The jobs below change shared state such as the name form and the extended list state, so the
  // lock is held for the whole call.
  LibLock lock;
  return FindFontsImpl(nameForm, dc, filter, mode, firstIndex, capacity, out);
}

int TXIAPI TXIFindFontByName(uint32_t mode, const void* name, TXIFONTINFO* out) {
  LibLock lock;
  if (!name || !out) return 0;
  std::string ansi;
  if (mode & 1) {
    ansi = static_cast<const char*>(name);
  } else {
    const auto* w = static_cast<const char16_t*>(name);
    size_t n = 0;
    while (w[n] && n < 64) ++n;
    ansi = U16ToAnsi(std::u16string(w, n));
  }
  return FindFontByName(mode, ansi.c_str(), out, nullptr);
}

int TXIAPI TXIReserved14(uint32_t, uint32_t, uint32_t) { return 0; }
int TXIAPI TXIReserved15(uint32_t, uint32_t) { return 0; }
int TXIAPI TXIReserved16(uint32_t, uint32_t) { return 0; }

int TXIAPI TXIGetKelvFont(uint32_t number, TXIFONTINFO* out) { return TxiGetKelvFont(number, out); }

int TXIAPI TXIMakeMarkFontSpec(uint32_t mode, const void* name, TXIFONTSPEC* spec) {
  return TxiMakeMarkFontSpec(mode, name, spec);
}

// Looks each found record up again by name. Top bits in count switch to list mode, where the count
// is the low 28 bits, so the count word of the styles job can be passed directly. In that mode the
// style is added to the name only if 0x40000000 is set.
int TXIAPI TXIFontSpecsFromList(uint32_t count, const TXIFONTINFO* found, TXIFONTINFO* specs) {
  LibLock lock;
  if (count == 0) return 1;
  if (!found || !specs) return 0;
  bool listMode = (count & 0xF0000000u) != 0;
  uint32_t n = listMode ? (count & 0x0FFFFFFFu) : count;
  int result = 1;
  for (uint32_t i = 0; i < n; ++i) {
    const TXIFONTINFO& rec = found[i];
    char face[64];
    // A family flag takes precedence over the record's own face name and leads to one of three
    // fixed faces.
    uint32_t kind = rec.spec.flags & kFfFamilyMask;
    if (kind == kFfFamilyGothic) {
      std::strcpy(face, kFaceMsGothic);
    } else if (kind == kFfFamilyWestern) {
      std::strcpy(face, kFaceCenturyOldst);
    } else if (kind) {
      std::strcpy(face, kFaceMsMincho);
    } else {
      FaceToAnsi(rec.spec.face, rec.spec.nameEncoding, face, 33);
    }
    std::string name = face;
    if (!listMode || (count & 0x40000000u)) {
      char style[64] = {};
      FaceToAnsi(rec.styleName, rec.spec.nameEncoding, style, 33);
      name += ",";
      name += style[0] ? style : kStyleRegular;
    }
    int r = FindFontByName(1 | (listMode && (rec.spec.flags & kFfDevice) ? 2 : 0), name.c_str(),
                           &specs[i], listMode ? &rec : &rec);
    if (rec.spec.nameEncoding != 1) {
      // The lookup ran in ANSI form, so the result is brought back to the two-byte form for such
      // records. The name form is shared library state and is restored for the next record.
      int keep = Lib().callerNameForm;
      Lib().callerNameForm = 0;
      NormaliseRecordNames(&specs[i]);
      Lib().callerNameForm = keep;
    }
    // The result speaks for the last record only; a family flag there counts as success.
    if (i + 1 == n) result = kind ? 1 : r;
  }
  return result;
}

int TXIAPI TXIListFonts(uint32_t w1, uint32_t w2, uint32_t w3, uint32_t nameForm, HDC dc,
                        const uint8_t* filter, uint32_t classWord, uint32_t, uint32_t,
                        int32_t capacity, uint8_t* out) {
  LibLock lock;
  uint32_t job = classWord & 0xF0000;
  int form = nameForm == 1 ? 1 : 0;
  size_t entrySize = form == 1 ? 40 : 72;
  std::vector<ListEntry> entries;
  if (job == 0x20000) {
    // Device fonts get a pass of their own, as the printer context is used whenever bit 2 is set.
    // Class word 0x20806 becomes passes 0x0804 and 0x0802; a pass of 0 is skipped.
    uint32_t passes[2] = {classWord & ~0x2u & 0xFFFF, (classWord & 2) ? ((classWord & 0xFF00) | 2) : 0};
    int total = 0;
    for (uint32_t pass : passes) {
      if (!pass) continue;
      if (!out) {
        total += FindFontsImpl(nameForm, dc, nullptr, pass, 0, 0, nullptr);
        continue;
      }
      std::vector<TXIFONTINFO> chunk(121);
      // Fetches pages of 121 records. Fewer than 121 means the last page was reached, so the loop
      // ends without knowing the total beforehand.
      for (int first = 0;; first += 121) {
        int got = FindFontsImpl(nameForm, dc, nullptr, pass, first, 121, chunk.data());
        for (int i = 0; i < got && static_cast<int>(entries.size()) < capacity; ++i) {
          entries.push_back(EntryOf(chunk[i], false, form));
        }
        if (got < 121 || static_cast<int>(entries.size()) >= capacity) break;
      }
      if (static_cast<int>(entries.size()) >= capacity) break;
    }
    if (!out) return total;
    SortFontEntries(form, job, &entries);
    for (size_t i = 0; i < entries.size(); ++i) {
      std::memcpy(out + i * entrySize, &entries[i], entrySize);
    }
    return capacity;
  }
  if (job == 0x40000 || job == 0x80000) {
    if (!filter) return 0;
    TXIFONTSPEC spec{};
    // The filter is an entry from an earlier face list: character set in byte 0, flags at offset
    // 4, name at offset 8, as in ListEntry.
    spec.charSet = filter[0];
    uint32_t flags;
    std::memcpy(&flags, filter + 4, 4);
    spec.flags = flags;
    spec.nameEncoding = form;
    std::memcpy(spec.face, filter + 8, form == 1 ? 32 : 62);
    // Flag 2 marks a face from the printer, so its styles are asked from the printer as well.
    uint32_t mode = job == 0x40000 ? (classWord & 0xFFFF) | 0x40000 | ((flags & 2) ? 2 : 0)
                                   : ((classWord & 0xFF00) | 2) | 0x80000;
    if (job == 0x80000) {
      // For heights, out receives 32-bit numbers straight from HeightsJob, not compact entries.
      return FindFontsImpl(nameForm, dc, &spec, mode, 0, capacity, reinterpret_cast<TXIFONTINFO*>(out));
    }
    std::vector<TXIFONTINFO> found(64);
    int n = FindFontsImpl(nameForm, dc, &spec, mode, 0, 64, found.data());
    for (int i = 0; i < n && i < capacity; ++i) entries.push_back(EntryOf(found[i], true, form));
    SortFontEntries(form, job, &entries);
    if (out) {
      for (size_t i = 0; i < entries.size(); ++i) std::memcpy(out + i * entrySize, &entries[i], entrySize);
    }
    // Counts the styles found, which can be more than were written when capacity is smaller.
    return n & 0xFFFF;
  }
  (void)w1;
  (void)w2;
  (void)w3;
  return 0;
}

}  // extern "C"
