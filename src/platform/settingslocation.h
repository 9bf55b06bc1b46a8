#pragma once
#include <QString>

// Where the program keeps its settings file and its stand-in for the
// machine-wide registry: both in the user's configuration folder.
QString SettingsFolder();
QString SettingsFilePath();   // zorvstudio.ini
QString RegistryFilePath();   // registry.ini
