// How a character of a name shows where a person reads it: plainly, or not as
// itself. Names may hold none of the others, and listings write them as escapes,
// so that no name looks like another while it is not.
#pragma once

#include <string>
#include <string_view>

namespace vek {

enum class CharacterKind {
  Plain,
  Control,    // C0 and C1 controls, DEL, and the line and paragraph separators
  Invisible,  // shows as nothing: format characters and Unicode's other default-ignorable ones
  Direction,  // turns the direction of the text around it (U+200E, U+202E, U+2066...)
  LookAlikeBlank,  // a blank other than U+0020 that looks like it or narrower (U+00A0...)
  WideBlank,  // the ideographic blank U+3000, which Japanese names hold between words
  NotText,    // no character: a byte that is no UTF-8, a lone surrogate, a noncharacter
};

CharacterKind KindOf(char32_t c);

// The characters of a UTF-8 text; each byte that is no UTF-8 becomes
// 0xDC80 + byte, which KindOf takes as NotText.
std::u32string CodePoints(std::string_view text);
// The characters of a UTF-16 text (a lone surrogate stays as it is).
std::u32string CodePoints(std::u16string_view text);

// "U+200B"; "the byte 0xFF" for a byte that is no UTF-8.
std::string CharacterText(char32_t c);

// A UTF-8 text as a program shows it to a person, a name above all: control
// characters, bytes that are no UTF-8 and the characters that do not show as
// themselves written as escapes ("\x1B", "\u202E"), so no name can move the
// cursor, recolour the terminal, fake a line, turn the rest of a row around or
// look like another.
std::string Printable(std::string_view text);

}  // namespace vek
