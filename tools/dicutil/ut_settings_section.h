// The utility's section of the settings file, read by its settings and its edit fields alike.
#pragma once

namespace ovra::dicutil {

inline constexpr char16_t kSecUtil[] = u"辞書ユーティリティ";

}  // namespace ovra::dicutil
