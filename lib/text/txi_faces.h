// Face and style names the library knows by heart, as the code-page 932 bytes in which the
// library handles every face name.
#pragma once

namespace ovra::text {

inline constexpr char kFaceMsGothic[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック
inline constexpr char kFaceMsMincho[] = "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9";  // ＭＳ 明朝
inline constexpr char kFaceCenturyOldst[] = "CenturyOldst";
inline constexpr char kFaceGothic720[] = "Gothic720";
// The maker's own face prefix ＶＸ and the glyph-face prefix ＶＸＧ of mark font specs.
inline constexpr char kPrefixVx[] = "\x82\x75\x82\x77";
inline constexpr char kPrefixVxg[] = "\x82\x75\x82\x77\x82\x66";
// ＶＸ平成明朝体W3: the maker's GB2312-capable face preferred for Chinese runs.
inline constexpr char kFaceVxHeiseiMincho[] =
    "\x82\x75\x82\x77\x95\xbd\x90\xac\x96\xbe\x92\xa9\x91\xcc\x57\x33";
// Two other vendors' Japanese family prefixes that, like ＶＸ, are set on a fixed em:
// ＨＧ (4 bytes) and ＤＦＧ (6 bytes).
inline constexpr char kPrefixHg[] = "\x82\x67\x82\x66";
inline constexpr char kPrefixDfg[] = "\x82\x63\x82\x65\x82\x66";
// Placeholder faces of the font-number model.
inline constexpr char kFaceSystemMincho[] = "\xbc\xbd\xc3\xd1\x96\xbe\x92\xa9";       // ｼｽﾃﾑ明朝
inline constexpr char kFaceSystemGothic[] = "\xbc\xbd\xc3\xd1\xba\xde\xbc\xaf\xb8";   // ｼｽﾃﾑｺﾞｼｯｸ
inline constexpr char kFaceSystemWestern[] = "\xbc\xbd\xc3\xd1\x89\xa2\x95\xb6";      // ｼｽﾃﾑ欧文
// Style names.
inline constexpr char kStyleRegular[] = "\x95\x57\x8f\x80";                  // 標準
inline constexpr char kStyleItalic[] = "\x8e\xce\x91\xcc";                   // 斜体
inline constexpr char kStyleBold[] = "\x91\xbe\x8e\x9a";                     // 太字
inline constexpr char kStyleBoldItalic[] = "\x91\xbe\x8e\x9a\x20\x8e\xce\x91\xcc";  // 太字 斜体
inline constexpr char16_t kStyleRegularW[] = u"\u6a19\u6e96";
inline constexpr char16_t kStyleItalicW[] = u"\u659c\u4f53";
inline constexpr char16_t kStyleBoldW[] = u"\u592a\u5b57";
inline constexpr char16_t kStyleBoldItalicW[] = u"\u592a\u5b57 \u659c\u4f53";

}  // namespace ovra::text
