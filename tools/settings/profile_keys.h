// Sections and keys of the user profile that several settings files name.
#pragma once

namespace ovra::settings {

inline constexpr char16_t kConvSection[] = u"入力・変換";
inline constexpr char16_t kEnvSection[] = u"環境";
inline constexpr char16_t kStyleSection[] = u"スタイル";

// Two options a style file keeps.
inline constexpr char16_t kKanaKeyFlag[] = u"９８標準カナキーへの機能割付";
inline constexpr char16_t kMKeyboardFlag[] = u"Ｍ式キーボード対応";

// A colour entry that holds no colour.
inline constexpr char kEmptyColourEntry[] = "FFFFFFFFFFFFFF";

}  // namespace ovra::settings
