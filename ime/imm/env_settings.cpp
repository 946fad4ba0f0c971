/*
 * Loads the INI settings file and the style it names into the shared settings block, and writes
 * chosen groups of the block back. Loading goes through item tables: each entry is read from a
 * parsed document and stored in the block or in a local engine image, while texts and lists that
 * need placing by hand are handled beside the tables. The order matters: the keyboard type and
 * style path are settled before the style is read, and the engine image is copied into the block
 * before the style changes it. Saving loads the file, changes the chosen items and saves it under
 * one lock.
 */
#include "ime/imm/env_settings.h"

#include <cstring>
#include <optional>
#include <string>

#include "common/env_items.h"
#include "common/user_profile.h"
#include "ime/imm/keyboard_type.h"
#include "ime/imm/style_tables.h"
#include "platform/cp932.h"
#include "platform/profile.h"

namespace ovra::imm {

namespace {

using platform::ProfileDocument;

const char16_t kEnvSection[] = u"環境";
const char16_t kEnvVersion[] = u"5.00";
const char16_t kEnvRevision[] = u"1.00";
const char16_t kEnvProduct[] = u"OVRA13";

// Buttons of the tool bar when the file names none.
const int32_t kDefaultButtons[9] = {34, 180, 188, 182, 178, 65, 179, 144, 176};

bool StartsWith(const std::u16string& s, const char16_t* prefix) {
  const size_t n = std::char_traits<char16_t>::length(prefix);
  return s.size() >= n && s.compare(0, n, prefix) == 0;
}

// A settings or style file counts when its identity is the product's own (compared with
// regard to case, as the loader always did) and its version is the one this module reads.
bool IdentityMatches(const ProfileDocument& doc, const char16_t* idPrefix) {
  // Both keys must be present. The identity needs only the prefix, so "OVRA13" passes for "OVRA",
  // but the version is compared whole, so "5.0" or "5.00a" fails.
  std::u16string id, version;
  return doc.GetString(kEnvSection, u"IDCode", &id) && StartsWith(id, idPrefix) &&
         doc.GetString(kEnvSection, u"Version", &version) && version == kEnvVersion;
}

// Loads a settings file; an unreadable one, or one whose identity does not match, gives an
// empty document, from which every item reads its default.
ProfileDocument LoadCounted(const std::u16string& path, const char16_t* idPrefix, bool* counts) {
  ProfileDocument doc;
  *counts = false;
  if (path.empty() || !platform::Ok(doc.Load(path))) return ProfileDocument();
  *counts = IdentityMatches(doc, idPrefix);
  return *counts ? doc : ProfileDocument();
}

// Loads without looking at the identity, for callers that check it themselves or accept a file
// without it. An empty path or a failed load gives an empty document, never a partly read one.
ProfileDocument LoadPlain(const std::u16string& path) {
  ProfileDocument doc;
  if (path.empty() || !platform::Ok(doc.Load(path))) return ProfileDocument();
  return doc;
}

std::u16string EnvPath(const SETTINGSBLOCK* block) {
  return BlockText(block->envFile, sizeof block->envFile);
}

// The field constants count from the same origin as kEngineImageAt, so the difference is the
// position inside the image. The value is an offset from the start of the settings block. The copy
// goes through memcpy because the image is a plain byte array with no promised alignment.
void SetOffsetField(uint8_t* image, uint32_t field, uint32_t value) {
  std::memcpy(image + (field - kEngineImageAt), &value, 4);
}

void ReadItems(const IniItemSpan& items, const ProfileDocument& doc, const IniTarget& target) {
  for (const INIITEMDESC& item : items) ReadIniItem(item, doc, target);
}

// Engine-option texts: each goes to its place after the image, and its offset field tells the
// engine where (a missing text leaves the field at "none").
void PlaceEngineText(const INIITEMDESC& item, const std::optional<std::u16string>& text,
                     SETTINGSBLOCK* block, uint8_t* image) {
  const std::u16string key = item.key;
  if (key == u"コメント境界マーク") {
    // Without a text both offset fields keep the 0xFF bytes the caller filled the image with,
    // which is the "none" state.
    if (!text) return;
    block->commentMark1[0] = (*text)[0];
    block->commentMark1[1] = 0;
    block->commentMark2[0] = text->size() > 1 ? (*text)[1] : 0;
    block->commentMark2[1] = 0;
    SetOffsetField(image, kEoCommentMark1, offsetof(SETTINGSBLOCK, commentMark1));
    SetOffsetField(image, kEoCommentMark2, offsetof(SETTINGSBLOCK, commentMark2));
  } else if (key == u"コメントマーク") {
    if (!text) return;
    SetBlockTextW(block->commentMark, 8, *text);
    SetOffsetField(image, kEoCommentMark, offsetof(SETTINGSBLOCK, commentMark));
  } else if (key == u"半角記号指定文字") {
    // The three symbol lists differ from the comment marks: a missing text is stored as an empty
    // string and the offset is set all the same, so the engine finds an empty list instead of
    // "none".
    SetBlockTextW(block->halfSymbols, 39, text.value_or(u""));
    SetOffsetField(image, kEoHalfSymbols, offsetof(SETTINGSBLOCK, halfSymbols));
  } else if (key == u"全角記号指定文字") {
    SetBlockTextW(block->fullSymbols, 39, text.value_or(u""));
    SetOffsetField(image, kEoFullSymbols, offsetof(SETTINGSBLOCK, fullSymbols));
  } else if (key == u"学習記号指定文字") {
    SetBlockTextW(block->learnSymbols, 39, text.value_or(u""));
    SetOffsetField(image, kEoLearnSymbols, offsetof(SETTINGSBLOCK, learnSymbols));
  }
}

// Reads the ten dictionary sets, one section each. The table's order is part of the logic: item 0
// is the set's name, items 1 to 6 are paths, and later items need no more than the store
// ReadIniItem does.
void ReadDicSets(const ProfileDocument& doc, SETTINGSBLOCK* block, uint8_t* image) {
  const IniTarget target{BlockBytes(block), image};
  for (int k = 0; k < 10; ++k) {
    const std::u16string section = u"辞書セット" + SetSuffix(k);
    for (int i = 0; i < kEnvDicSet.count; ++i) {
      const INIITEMDESC& item = kEnvDicSet[i];
      const IniValue v = ReadIniItem(item, doc, target, static_cast<uint32_t>(k), section.c_str());
      if (i == 0) {
        // The field is written even without a text, so a name from an earlier load cannot survive.
        // Only the offset depends on the text being there, and stays "none" otherwise.
        SetBlockTextW(block->dicSetNames[k], 81, v.text.value_or(u""));
        if (v.text) {
          // A name takes 81 UTF-16 units, or 162 bytes, so set 2 starts 324 bytes into
          // dicSetNames. The factor must follow the array's declaration if that changes.
          SetOffsetField(image, kEoSetNames + 4 * k,
                         static_cast<uint32_t>(offsetof(SETTINGSBLOCK, dicSetNames) + 162 * k));
        }
      } else if (i <= 6) {
        const int j = i - 1;  // user, system, auxiliary 1-4
        SetBlockText(block->dicPaths[j][k], 260, v.text.value_or(u""));
        if (v.text) {
          // The paths are grouped by kind first and by set second: ten paths of 260 bytes make
          // 2600 per kind. Kind 1 of set 3 therefore lies 2600 + 780 = 3380 bytes into dicPaths.
          SetOffsetField(image, kEoSetPaths + kEoSetPathStride * j + 4 * k,
                         static_cast<uint32_t>(offsetof(SETTINGSBLOCK, dicPaths) +
                                               2600 * j + 260 * k));
        }
      }
    }
  }
}

// Takes the ten entries from the default settings file, not from the current one. Name and id are
// texts and are copied into the block by hand, while the third item is stored by ReadIniItem under
// index h.
void ReadOlixEntries(const ProfileDocument& defaultDoc, SETTINGSBLOCK* block, uint8_t* image) {
  const IniTarget target{BlockBytes(block), image};
  for (int h = 0; h < 10; ++h) {
    const std::u16string section = u"ＯＬＩＸ" + SetSuffix(h);
    const IniValue name = ReadIniItem(kEnvOlix[0], defaultDoc, target, 0, section.c_str());
    const IniValue id = ReadIniItem(kEnvOlix[1], defaultDoc, target, 0, section.c_str());
    ReadIniItem(kEnvOlix[2], defaultDoc, target, static_cast<uint32_t>(h), section.c_str());
    SetBlockText(block->olixNames[h], 81, name.text.value_or(u""));
    SetBlockText(block->olixIds[h], 40, id.text.value_or(u""));
  }
}

// Finds the style file by name: the current style's name is looked up among the numbered entries 1
// to 30, each holding a name and a path. The first equal name wins.
void ReadCurrentStyle(const ProfileDocument& doc, SETTINGSBLOCK* block) {
  const IniValue current = ReadIniValue(kEnvCurrentStyle[0], doc);
  // Clearing first means that a missing or unlisted style leaves an empty path. ReadStyle then
  // works on an empty document and the style falls back to defaults.
  std::memset(block->styleName, 0, sizeof block->styleName);
  std::memset(block->styleFile, 0, sizeof block->styleFile);
  if (!current.text) return;
  for (int n = 1; n <= 30; ++n) {
    const std::u16string key = u"スタイル" + FullWidthNumber(n);
    const IniValue entry = ReadIniValue(kEnvStyleList[0], doc, nullptr, key.c_str());
    // An entry with fewer than two parts or without a name is passed over, and the search goes on,
    // so gaps in the numbering do no harm.
    if (entry.texts.size() < 2 || !entry.texts[0] || *entry.texts[0] != *current.text) continue;
    SetBlockText(block->styleName, 80, *entry.texts[0]);  // at most 79 bytes and a zero
    SetBlockText(block->styleFile, 260, entry.texts[1].value_or(u""));
    return;
  }
}

// Applies the style file chosen by ReadCurrentStyle. Colours, keys, romaji table and kana key
// function are taken only when the file's identity matches.
void ReadStyle(SETTINGSBLOCK* block) {
  const std::u16string path = BlockText(block->styleFile, sizeof block->styleFile);
  const ProfileDocument doc = LoadPlain(path);
  const bool counts = IdentityMatches(doc, u"OVRASTYLE");
  // The array must hold at least as many values as the kEnvStyleFile table has items, since the
  // loop runs to the table's count.
  IniValue items[7];
  for (int i = 0; i < kEnvStyleFile.count; ++i) items[i] = ReadIniValue(kEnvStyleFile[i], doc);

  // Ｍ式キーボード対応 goes into the block's copy of the engine image, whether or not the style
  // counts.
  StoreIniValue(kEnvStyleFile[kStyleMKeyboard], items[kStyleMKeyboard],
                IniTarget{BlockBytes(block), nullptr});

  // The defaults are laid down first, so a colour that the style does not supply, or that is not
  // taken over below, still has a value.
  SetDefaultColors(block);
  ResolveSystemColors(block);
  if (counts && items[kStyleColors].text) {
    DISPCOLOR parsed[40];
    const int n = ParseColorTable(*items[kStyleColors].text, parsed, block);
    for (int i = 0; i < n; ++i) {
      // Only entries 0 to 10 and 32 to 35 may come from the style. A table of 20 colours thus
      // changes the first 11 and leaves entries 11 to 19 at their defaults.
      if (i <= 10 || (i >= 32 && i <= 35)) block->colors[i] = parsed[i];
    }
  }

  // Reset before parsing because the block may hold the mark of an earlier style, which would
  // otherwise remain when the new one has no key table.
  block->keyTableLoaded = 0;
  if (counts && items[kStyleKeys].text) ParseKeyTable(*items[kStyleKeys].text, block);

  block->romajiLoaded = 0;
  if (counts && items[kStyleRomaji].text) {
    bool refused = false;
    const int n = ParseRomajiTable(*items[kStyleRomaji].text, &block->romaji, &refused);
    // Three outcomes are kept apart: 1 when the parser returned a non-zero count, even if it also
    // reported a refusal; kRomajiTableRefused when it returned zero and refused; 0 when there was
    // nothing to load.
    block->romajiLoaded = n != 0 ? 1 : (refused ? kRomajiTableRefused : 0);
  }
  // The choice depends on opt.keyboardType, so the type must already be final; LoadEnvSettings
  // settles it before it calls here. Without a valid style the selection keeps its value.
  if (counts) {
    block->opt.vkTableSelection =
        KanaKeyGetsFunction(block->opt.keyboardType, items[kStyleKanaKeyFunction].number);
  }
}

}  // namespace

// Stops at the first zero or at the capacity, whichever comes first, so a field filled to its last
// byte without a terminator is read no further than its end.
std::u16string BlockText(const char* text, size_t capacity) {
  size_t n = 0;
  while (n < capacity && text[n] != 0) ++n;
  return platform::cp932::ToUtf16(std::string_view(text, n));
}

void SetBlockText(char* field, size_t capacity, const std::u16string& text) {
  if (capacity == 0) return;
  const std::string narrow = platform::cp932::FromUtf16(text);
  size_t keep = 0;
  while (keep < narrow.size()) {
    // Steps over whole characters, two bytes after a lead byte. With a capacity of 4, two
    // double-byte characters need 4 bytes but only 3 are free, so one is kept and two zero bytes
    // follow.
    const size_t step = platform::cp932::IsLeadByte(static_cast<uint8_t>(narrow[keep])) ? 2 : 1;
    if (keep + step > capacity - 1) break;
    keep += step;
  }
  std::memcpy(field, narrow.data(), keep);
  // Zeroing the whole remainder both terminates the text and removes what is left of a longer one
  // stored before.
  std::memset(field + keep, 0, capacity - keep);
}

// Here the capacity counts UTF-16 units, not bytes. A capacity of 8 keeps up to 7 units, or 6 when
// the cut would fall after the first half of a surrogate pair. The rest of the field is zeroed.
void SetBlockTextW(char16_t* field, size_t capacity, const std::u16string& text) {
  if (capacity == 0) return;
  size_t keep = text.size() < capacity - 1 ? text.size() : capacity - 1;
  // A surrogate pair is kept whole or not at all.
  if (keep > 0 && keep < text.size() && text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF) {
    --keep;
  }
  text.copy(field, keep);
  for (size_t i = keep; i < capacity; ++i) field[i] = 0;
}

// Leaves fontExists null, so a caller that can check fonts has to set it before the click palette
// is read.
EnvLoadOptions EnvLoadOptions::ForThisProcess() {
  EnvLoadOptions o;
  GetDefaultEnvFilePath(&o.defaultEnvFile);
  o.detectedKeyboardType = DetectKeyboardType();
  return o;
}

// The block must already hold the settings file's path, because the current document is loaded
// from it. Placements are not read here; LoadAllEnvSettings adds them.
void LoadEnvSettings(SETTINGSBLOCK* block, const EnvLoadOptions& options) {
  bool defaultCounts = false, currentCounts = false;
  const ProfileDocument defaultDoc = LoadCounted(options.defaultEnvFile, u"OVRA", &defaultCounts);
  const ProfileDocument doc = LoadCounted(EnvPath(block), u"OVRA", &currentCounts);
  block->opt.fileValid = currentCounts ? 1 : 0;

  const IniTarget blockTarget{BlockBytes(block), nullptr};
  ReadItems(kEnvMain, doc, blockTarget);
  // A count of -1 stands for "no list in the file". Any other count, zero included, is left as
  // read.
  if (block->opt.buttonCount == -1) {
    block->opt.buttonCount = 9;
    std::memcpy(block->opt.buttons, kDefaultButtons, sizeof kDefaultButtons);
  }

  ReadItems(kEnvKeyboard, doc, blockTarget);
  // The detected type replaces a missing or unknown one before anything below uses it: the engine
  // image takes it as its first word and ReadStyle picks the key table by it.
  if (block->opt.keyboardType == -1 || !IsKnownKeyboardType(block->opt.keyboardType)) {
    block->opt.keyboardType = options.detectedKeyboardType;
  }

  ReadCurrentStyle(doc, block);

  uint8_t image[sizeof(ENGINEOPTIONS)];
  // Bytes of 0xFF make each offset field read as "none" until a text is placed. The image is built
  // aside so that the block's engine options change in one copy at the end.
  std::memset(image, 0xFF, sizeof image);
  const IniTarget imageTarget{BlockBytes(block), image};
  for (const INIITEMDESC& item : kEnvEngine) {
    const IniValue v = ReadIniItem(item, doc, imageTarget);
    // Items without a destination are texts whose place depends on their key, so they are handed
    // to PlaceEngineText.
    if (item.dest == kIniNoDest) PlaceEngineText(item, v.text, block, image);
  }
  const uint16_t keyboardWord = static_cast<uint16_t>(block->opt.keyboardType);
  std::memcpy(image, &keyboardWord, 2);
  ReadDicSets(doc, block, image);
  ReadOlixEntries(defaultDoc, block, image);
  // This copy has to come before ReadStyle, which stores the Ｍ式 setting straight into the block's
  // engine image. Copied later, the local image would overwrite that setting.
  std::memcpy(block->engine.b, image, sizeof image);

  ReadStyle(block);

  // Taken after ReadStyle, when entry 32 has its final value from the defaults or the style.
  block->opt.color32Fg = block->colors[32].fg;
  ReadIniItem(kEnvOpenModeItem, doc, blockTarget);
  ReadIniItem(kEnvMakeDefaultItem, doc, blockTarget);
}

namespace {

// The placement readers over a loaded settings file, so that a full load reads it once.
void ToolBarFrom(const ProfileDocument& doc, SETTINGSBLOCK* block) {
  // The callers pass a document loaded without an identity check, so the check is made here. A
  // file that fails it has its tool bar items reset instead of read, even if it contains values
  // for them.
  const bool counts = IdentityMatches(doc, u"OVRA");
  const IniTarget target{BlockBytes(block), nullptr};
  for (const INIITEMDESC& item : kEnvToolbarPlacement) {
    if (counts) {
      ReadIniItem(item, doc, target);
    } else {
      ResetIniItem(item, target);
    }
  }
}

void WidthLearnFrom(const ProfileDocument& doc, SETTINGSBLOCK* block) {
  ReadIniItem(kEnvWidth[0], doc, IniTarget{BlockBytes(block), nullptr});
  const IniValue symbols = ReadIniValue(kEnvWidth[1], doc);
  // Up to 40 bytes; the word after the field holds the terminator of a full one.
  char field[41];
  // The extra byte of the local buffer is for the terminator, so a list of exactly 40 bytes
  // survives whole. A longer one is cut at a character boundary, and unused bytes are zero.
  SetBlockText(field, sizeof field, symbols.text.value_or(u""));
  std::memcpy(block->widthLearn.symbols, field, 40);
  block->widthLearn.terminator = 0;
}

void GroupFrom(const IniItemSpan& items, const ProfileDocument& doc, SETTINGSBLOCK* block) {
  ReadItems(items, doc, IniTarget{BlockBytes(block), nullptr});
}

// The table items come first because they supply the tab count that bounds the loop. Tabs beyond
// the count keep what the block held before.
void ClickPaletteFrom(const ProfileDocument& doc, SETTINGSBLOCK* block,
                      const EnvLoadOptions& options) {
  ReadItems(kEnvClickPlacement, doc, IniTarget{BlockBytes(block), nullptr});
  const char16_t* section = u"クリックパレット";
  int tabs = block->clickPalette.tabCount;
  if (tabs < 0) tabs = 0;
  // The clamp bounds only the loop to the nine numbered tabs; the stored tabCount stays as read.
  if (tabs > 9) tabs = 9;
  for (int n = 1; n <= tabs; ++n) {
    CLICKPALETTETAB& tab = block->clickTabs[n - 1];
    const std::u16string stem = u"タブ" + FullWidthNumber(n);
    std::u16string text;
    tab.horizontal = 1;
    tab.leftToRight = 1;
    // The value is a pair such as "縦並び,右から", which gives horizontal 0 and leftToRight 0. Without a
    // comma the second part is empty and the direction stays left to right; unknown words also
    // give the defaults.
    if (doc.GetString(section, stem + u"並び", &text)) {
      const size_t comma = text.find(u',');
      const std::u16string first = text.substr(0, comma);
      const std::u16string second = comma == std::u16string::npos ? u"" : text.substr(comma + 1);
      tab.horizontal = first == u"縦並び" ? 0 : 1;
      tab.leftToRight = second == u"右から" ? 0 : 1;
    }
    // The string is reused for the next key, so it is emptied first: a missing title must not
    // inherit the text of the arrangement.
    text.clear();
    doc.GetString(section, stem + u"タイトル", &text);
    SetBlockText(tab.title, sizeof tab.title, text);
    text.clear();
    // Only the exact word "しない" turns the block display off. A missing key or another word leaves
    // it on.
    tab.blockDisplay = doc.GetString(section, stem + u"ブロック表示", &text) && text == u"しない" ? 0 : 1;
    text.clear();
    doc.GetString(section, stem + u"文字", &text);
    SetBlockText(tab.chars, sizeof tab.chars, text);
  }
  std::u16string face;
  doc.GetString(section, u"表示フォント名", &face);
  // A name is dropped only when a font test was supplied and failed. The empty name is then
  // stored, replacing any earlier one.
  if (!face.empty() && options.fontExists != nullptr && !options.fontExists(face)) face.clear();
  SetBlockText(block->clickFont, sizeof block->clickFont, face);
  if (block->clickPalette.selTab > 8) block->clickPalette.selTab = 0;
}

}  // namespace

void ReadToolBarSettings(SETTINGSBLOCK* block) { ToolBarFrom(LoadPlain(EnvPath(block)), block); }
// This reader and the ones below load the file afresh and do not check its identity, unlike
// LoadEnvSettings, which treats a foreign file as empty.
void ReadWidthLearnSettings(SETTINGSBLOCK* block) {
  WidthLearnFrom(LoadPlain(EnvPath(block)), block);
}
void ReadCandWndSettings(SETTINGSBLOCK* block) {
  GroupFrom(kEnvCandPlacement, LoadPlain(EnvPath(block)), block);
}
void ReadGuideWndSettings(SETTINGSBLOCK* block) {
  GroupFrom(kEnvGuidePlacement, LoadPlain(EnvPath(block)), block);
}
void ReadCommentWndSettings(SETTINGSBLOCK* block) {
  GroupFrom(kEnvCommentPlacement, LoadPlain(EnvPath(block)), block);
}
void ReadHomonymWndSettings(SETTINGSBLOCK* block) {
  GroupFrom(kEnvHomonymPlacement, LoadPlain(EnvPath(block)), block);
}
void ReadHandwritingSettings(SETTINGSBLOCK* block) {
  GroupFrom(kEnvHandwritingPlacement, LoadPlain(EnvPath(block)), block);
}
void ReadClickPaletteSettings(SETTINGSBLOCK* block, const EnvLoadOptions& options) {
  ClickPaletteFrom(LoadPlain(EnvPath(block)), block, options);
}

void LoadAllEnvSettings(SETTINGSBLOCK* block, const EnvLoadOptions& options) {
  LoadEnvSettings(block, options);
  // Loaded again rather than reused, because LoadEnvSettings sees an empty document when the
  // identity fails. The placements other than the tool bar are read from such a file too.
  const ProfileDocument doc = LoadPlain(EnvPath(block));
  ToolBarFrom(doc, block);
  WidthLearnFrom(doc, block);
  GroupFrom(kEnvCandPlacement, doc, block);
  GroupFrom(kEnvGuidePlacement, doc, block);
  GroupFrom(kEnvCommentPlacement, doc, block);
  GroupFrom(kEnvHomonymPlacement, doc, block);
  ClickPaletteFrom(doc, block, options);
  GroupFrom(kEnvHandwritingPlacement, doc, block);
}

namespace {

// Makes a file without an identity the product's own before the tool bar is written into
// it; false (and nothing written) when the file is another product's or another version's.
bool RepairIdentity(ProfileDocument* doc) {
  std::u16string id, version;
  // An empty value counts as missing, so it is filled in rather than taken for another product's
  // identity.
  const bool hasId = doc->GetString(kEnvSection, u"IDCode", &id) && !id.empty();
  const bool hasVersion = doc->GetString(kEnvSection, u"Version", &version) && !version.empty();
  id = id.substr(0, 6);
  // Only the first four characters of the version are compared, so "5.00a" passes here, whereas
  // IdentityMatches compares the whole text.
  version = version.substr(0, 4);
  if (!hasId) {
    if (!hasVersion) {
      doc->SetString(kEnvSection, u"IDCode", kEnvProduct);
      doc->SetString(kEnvSection, u"Version", kEnvVersion);
    } else if (version == kEnvVersion) {
      doc->SetString(kEnvSection, u"IDCode", kEnvProduct);
    } else {
      // With no identity, a different version is the only sign of whose file this is, so nothing
      // is added to it.
      return false;
    }
  } else {
    if (!StartsWith(id, u"OVRA")) return false;
    if (!hasVersion) {
      doc->SetString(kEnvSection, u"Version", kEnvVersion);
    } else if (version != kEnvVersion) {
      return false;
    }
  }
  std::u16string revision;
  // The revision is only supplied when absent; an existing one is neither compared nor replaced.
  if (!doc->GetString(kEnvSection, u"Revision", &revision)) {
    doc->SetString(kEnvSection, u"Revision", kEnvRevision);
  }
  return true;
}

void WriteItems(const IniItemSpan& items, const SETTINGSBLOCK* block, ProfileDocument* doc) {
  // The writer only reads through the target.
  const IniTarget target{const_cast<uint8_t*>(BlockBytes(block)), nullptr};
  for (const INIITEMDESC& item : items) WriteIniItem(item, target, doc);
}

// The counterpart of the tab loop in ClickPaletteFrom: keys, words and the limit of nine must stay
// the same in both, or saved tabs will not read back. A vertical tab running from the left is
// written as "縦並び,左から". Keys of tabs beyond the count are not touched.
void WriteClickTabs(const SETTINGSBLOCK* block, ProfileDocument* doc) {
  const char16_t* section = u"クリックパレット";
  int tabs = block->clickPalette.tabCount;
  if (tabs < 0) tabs = 0;
  if (tabs > 9) tabs = 9;
  for (int n = 1; n <= tabs; ++n) {
    const CLICKPALETTETAB& tab = block->clickTabs[n - 1];
    const std::u16string stem = u"タブ" + FullWidthNumber(n);
    doc->SetString(section, stem + u"並び",
                   std::u16string(tab.horizontal ? u"横並び" : u"縦並び") + u"," +
                       (tab.leftToRight ? u"左から" : u"右から"));
    doc->SetString(section, stem + u"タイトル", BlockText(tab.title, sizeof tab.title));
    doc->SetString(section, stem + u"ブロック表示", tab.blockDisplay ? u"する" : u"しない");
    doc->SetString(section, stem + u"文字", BlockText(tab.chars, sizeof tab.chars));
  }
  doc->SetString(section, u"表示フォント名", BlockText(block->clickFont, sizeof block->clickFont));
}

}  // namespace

// The group bits can be combined freely, and items outside the chosen groups keep what the loaded
// file holds. The block is only read. False means that the path was empty or that the lock, the
// load or the save failed.
bool SaveEnvSettings(const SETTINGSBLOCK* block, unsigned groups) {
  const std::u16string path = EnvPath(block);
  if (path.empty()) return false;
  // The settings dialogs and the other processes of the module write the same file: the whole
  // read and rewrite runs under their common lock.
  CEnvFileLock lock;
  if (!lock.Held()) return false;
  ProfileDocument doc;
  // A file that exists but cannot be read is not rewritten from nothing.
  if (!platform::Ok(doc.Load(path))) return false;
  // A failed identity check skips only the tool bar. The other chosen groups are still written,
  // and the result tells whether the file was saved, not whether the tool bar went in.
  if ((groups & kSaveToolBar) && RepairIdentity(&doc)) WriteItems(kEnvToolbarPlacement, block, &doc);
  if (groups & kSaveWidthLearn) {
    // Only the first width item goes through the table writer; the symbol list needs quotes and is
    // written separately.
    WriteItems(IniItemSpan{&kEnvWidth[0], 1}, block, &doc);
    char symbols[41];
    std::memcpy(symbols, block->widthLearn.symbols, 40);
    // A full list occupies all 40 bytes without a zero, so the copy gets its own terminator.
    symbols[40] = 0;
    const std::u16string text = BlockText(symbols, sizeof symbols);
    // Quotes keep the blanks at either end of the symbol list when it is read back.
    WriteIniText(kEnvWidth[1], u"\"" + text + u"\"", &doc);
  }
  if (groups & kSaveCandWnd) WriteItems(kEnvCandPlacement, block, &doc);
  if (groups & kSaveGuideWnd) WriteItems(kEnvGuidePlacement, block, &doc);
  if (groups & kSaveCommentWnd) WriteItems(kEnvCommentPlacement, block, &doc);
  if (groups & kSaveClickPalette) {
    WriteItems(kEnvClickPlacement, block, &doc);
    WriteClickTabs(block, &doc);
  }
  if (groups & kSaveHandwriting) WriteItems(kEnvHandwritingPlacement, block, &doc);
  if (groups & kSaveHomonymWnd) WriteItems(kEnvHomonymPlacement, block, &doc);
  if (groups & kSaveMakeDefault) WriteItems(IniItemSpan{&kEnvMakeDefaultItem, 1}, block, &doc);
  return platform::Ok(doc.Save(path));
}

bool SaveToolBarSettings(const SETTINGSBLOCK* block) { return SaveEnvSettings(block, kSaveToolBar); }

}  // namespace ovra::imm
