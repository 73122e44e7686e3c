#include "kernel/character_kinds.h"

#include <cstdio>

#include "kernel/strings.h"

namespace vek {
namespace {

struct Range {
  char32_t first, last;
};

bool In(const Range* begin, const Range* end, char32_t c) {
  for (const Range* r = begin; r != end; ++r)
    if (c >= r->first && c <= r->last) return true;
  return false;
}

constexpr Range kDirection[] = {{0x061C, 0x061C}, {0x200E, 0x200F}, {0x202A, 0x202E}, {0x2066, 0x2069}};

// Unicode's format characters (Cf) and default-ignorable code points, which a
// terminal shows as nothing, less the direction marks above.
constexpr Range kInvisible[] = {
    {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x0600, 0x0605},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
    {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x115F, 0x1160},   {0x17B4, 0x17B5},   {0x180B, 0x180F},
    {0x200B, 0x200D},   {0x2060, 0x2065},   {0x206A, 0x206F},   {0x3164, 0x3164},   {0xFE00, 0xFE0F},
    {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
    {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};

constexpr Range kLookAlikeBlank[] = {{0x00A0, 0x00A0}, {0x1680, 0x1680}, {0x2000, 0x200A}, {0x202F, 0x202F},
                                     {0x205F, 0x205F}};

constexpr char32_t kByteMark = 0xDC80;  // + a byte that is no UTF-8

}  // namespace

CharacterKind KindOf(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029) return CharacterKind::Control;
  if (c < 0x7F) return CharacterKind::Plain;
  if (In(std::begin(kDirection), std::end(kDirection), c)) return CharacterKind::Direction;
  if (In(std::begin(kInvisible), std::end(kInvisible), c)) return CharacterKind::Invisible;
  if (In(std::begin(kLookAlikeBlank), std::end(kLookAlikeBlank), c)) return CharacterKind::LookAlikeBlank;
  if (c == 0x3000) return CharacterKind::WideBlank;
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE)
    return CharacterKind::NotText;
  return CharacterKind::Plain;
}

std::u32string CodePoints(std::string_view text) { return CodePoints(ToWide(text)); }

std::u32string CodePoints(std::u16string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    out.push_back(c);
  }
  return out;
}

std::string CharacterText(char32_t c) {
  char text[24];
  if (c >= kByteMark && c <= kByteMark + 0x7F)
    std::snprintf(text, sizeof text, "the byte 0x%02X", static_cast<unsigned>(c - kByteMark + 0x80));
  else
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

std::string Printable(std::string_view text) {
  std::string shown;
  std::u16string plain;  // the run of characters shown as they are
  char escape[16];
  for (char32_t c : CodePoints(text)) {
    CharacterKind kind = KindOf(c);
    if (kind == CharacterKind::Plain || kind == CharacterKind::WideBlank) {
      if (c > 0xFFFF) {
        plain.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
        plain.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
      } else {
        plain.push_back(static_cast<char16_t>(c));
      }
      continue;
    }
    shown += ToNarrow(plain);
    plain.clear();
    if (c < 0x20 || c == 0x7F) std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(c));
    else if (c >= kByteMark && c <= kByteMark + 0x7F)
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(c - kByteMark + 0x80));
    else if (c > 0xFFFF) std::snprintf(escape, sizeof escape, "\\U%08X", static_cast<unsigned>(c));
    else std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
    shown += escape;
  }
  return shown + ToNarrow(plain);
}

}  // namespace vek
