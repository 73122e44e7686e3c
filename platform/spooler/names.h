// Spooler names (printers, ports, monitors): they compare without case, and the
// rules for the names of new ports and printers.
#pragma once

#include <string>
#include <string_view>

#include "kernel/strings.h"

namespace vek::spooler {

inline bool SameName(std::string_view a, std::string_view b) { return CompareNoCase(a, b) == 0; }

// A name a person reads must show as itself, so that none looks like another
// while it leads elsewhere: no control character, none that shows as nothing or
// turns the text's direction, no blank that looks like U+0020 but is another
// character, nothing that is no text, and no blank at either end (so blanks
// alone are no name). Names are taken as they are, never trimmed.
//
// The rule for a port's name: 1 to 20 characters, none of them ',' (it
// separates the ports of a printer) or '\' (it separates registry keys), and the
// rule above. What breaks it, in words ("it holds U+200B, which shows as
// nothing"); empty when nothing does.
inline constexpr std::size_t kMaxPortName = 20;
// The first character of a name that breaks the rule above wherever it stands;
// 0 when none does.
char32_t HiddenCharacter(std::u16string_view name);
std::string PortNameFlaw(std::u16string_view name);
inline std::string PortNameFlaw(std::string_view name) { return PortNameFlaw(ToWide(name)); }
inline bool ValidPortName(std::string_view name) { return PortNameFlaw(name).empty(); }

// A printer's name: 1 to 220 characters, none of them ',' or '\', and the rule above.
inline constexpr std::size_t kMaxPrinterName = 220;
std::string PrinterNameFlaw(std::string_view name);
inline bool ValidPrinterName(std::string_view name) { return PrinterNameFlaw(name).empty(); }

struct NameLess {
  bool operator()(const std::string& a, const std::string& b) const { return CompareNoCase(a, b) < 0; }
};

}  // namespace vek::spooler
