// The start menu's own texts, and the agreement text of the agreement page.
#pragma once

#include <string>

#include "kernel/types.h"
#include "startmenu/startmenu_ids.h"

// The compiled-in dialogs, pictures and texts, registered once.
void RegisterStartMenuResources();

std::string StartMenuText(UINT id);
// Why the manual did not open (a ShellExecute result of 32 or less), and where
// it is (`manual`, its path on this computer).
std::string ManualNotOpenedText(const std::string& manual, int shellResult);
// "The program ... cannot be started." with what the error means.
std::string CannotStartText(const std::string& program, DWORD error);
// The maker's agreement, as the agreement page shows it.
std::string LicenseAgreementText();
