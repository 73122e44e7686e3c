// The monitor's start-up read of its registry key: its values and its ports.
#pragma once

#include "kernel/types.h"

// Opens (creates) the key, reads its values, loads the saved ports not loaded yet.
BOOL InitializePortDriver(LPCWSTR registryPath);
// Loads the port records under "Ports" that no port of the list has yet: at
// start, and at every listing the records other programs of the machine saved
// since (each program that uses the spooler has this monitor loaded).
void LoadSavedPorts();
// "Settings" and "Protocols" again; a failed read keeps the previous value.
void ReadMonitorValues(const char* settingsFailure);

constexpr const char16_t* kDefaultMonitorDisplayName = u"Network Print Monitor";
