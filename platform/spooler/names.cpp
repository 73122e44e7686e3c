#include "spooler/names.h"

#include "kernel/character_kinds.h"

namespace vek::spooler {
namespace {

bool Shown(char32_t c) {
  CharacterKind kind = KindOf(c);
  return kind == CharacterKind::Plain || kind == CharacterKind::WideBlank;
}

std::string Flaw(std::u16string_view wide, std::size_t maxLength) {
  if (wide.empty()) return "it is empty";
  if (wide.size() > maxLength)
    return "it has " + std::to_string(wide.size()) + " characters, more than " + std::to_string(maxLength);
  const std::u32string name = CodePoints(wide);
  for (char32_t c : name) {
    if (c == U',') return "it holds ',', which separates names in the spooler's lists";
    if (c == U'\\') return "it holds '\\', which separates registry keys";
    switch (KindOf(c)) {
      case CharacterKind::Control: return "it holds " + CharacterText(c) + ", a control character";
      case CharacterKind::Invisible: return "it holds " + CharacterText(c) + ", which shows as nothing";
      case CharacterKind::Direction:
        return "it holds " + CharacterText(c) + ", which turns the direction of the text around it";
      case CharacterKind::LookAlikeBlank:
        return "it holds " + CharacterText(c) + ", a blank that looks like the plain one but is another character";
      case CharacterKind::NotText: return "it holds " + CharacterText(c) + ", which is no character";
      case CharacterKind::Plain:
      case CharacterKind::WideBlank: break;
    }
  }
  auto blank = [](char32_t c) { return c == U' ' || KindOf(c) == CharacterKind::WideBlank; };
  if (blank(name.front())) return "it begins with a blank";
  if (blank(name.back())) return "it ends with a blank";
  return "";
}

}  // namespace

char32_t HiddenCharacter(std::u16string_view name) {
  for (char32_t c : CodePoints(name))
    if (!Shown(c)) return c;
  return 0;
}

std::string PortNameFlaw(std::u16string_view name) { return Flaw(name, kMaxPortName); }

std::string PrinterNameFlaw(std::string_view name) { return Flaw(ToWide(name), kMaxPrinterName); }

}  // namespace vek::spooler
