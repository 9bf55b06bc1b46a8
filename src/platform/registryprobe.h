#pragma once
// Whether a key exists in the registry stand-in (registry.ini), answered
// without Qt for the shared library kelvo, with the same rules as
// RegistryKeyExists: the file the program uses, key paths without their root,
// a key exists when its section or a subkey's section does, letter case
// does not matter, and an unreadable file holds no keys.
#include <string>
#include <string_view>

// registry.ini in the program's configuration folder.
std::string RegistryProbeFilePath();

bool RegistryProbeKeyExists(std::string_view keyPath) noexcept;
