#pragma once
// The settings store that stands in for the user's registry: string values
// under keys, kept in a small text file. The file is the one named by
// MORROWFEN_REGISTRY, else "registry.txt" in a "morrowfen" folder under
// $XDG_CONFIG_HOME (or ~/.config). Keys and value names compare without
// regard to case, as registry names do.
#include <string>

namespace platform {

// The file the store lives in; empty when there is no place for it.
std::string RegistryFilePath();

bool RegistryKeyExists(const std::string& key);
// False when the key or the value is missing or the file can't be read.
bool RegistryReadValue(const std::string& key, const std::string& name, std::string* value);
// Creates the key when it is missing. False when the file can't be written;
// a file that exists but can't be read is never overwritten.
bool RegistryCreateKey(const std::string& key);
// Creates the key when missing and stores the value (replacing an old one).
bool RegistryWriteValue(const std::string& key, const std::string& name, const std::string& value);

}  // namespace platform
