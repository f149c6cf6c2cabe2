#pragma once
// The settings store that stands in for the registry: string and DWORD values
// under keys, kept in a small text file. The file is the one named by
// MORROWFEN_REGISTRY, else "registry.txt" in a "morrowfen" folder under
// $XDG_CONFIG_HOME (or ~/.config). Keys and value names compare without
// regard to case, as registry names do. Two roots share the file: the user's
// (HKEY_CURRENT_USER, the default) and the machine's (HKEY_LOCAL_MACHINE).
#include <cstdint>
#include <string>

namespace platform {

enum class RegistryRoot { CurrentUser, LocalMachine };

// The file the store lives in; empty when there is no place for it.
std::string RegistryFilePath();

// A key exists once created, and also while any key below it ("key\...") does,
// as registry keys do.
bool RegistryKeyExists(const std::string& key, RegistryRoot root = RegistryRoot::CurrentUser);
// False when the key or the value is missing, the value is a DWORD, or the
// file can't be read.
bool RegistryReadValue(const std::string& key, const std::string& name, std::string* value,
                       RegistryRoot root = RegistryRoot::CurrentUser);
// False when the key or the value is missing, the value is a string, or the
// file can't be read.
bool RegistryReadNumber(const std::string& key, const std::string& name, uint32_t* value,
                        RegistryRoot root = RegistryRoot::CurrentUser);
// Creates the key when it is missing. False when the file can't be written;
// a file that exists but can't be read is never overwritten.
bool RegistryCreateKey(const std::string& key, RegistryRoot root = RegistryRoot::CurrentUser);
// Creates the key when missing and stores the value, replacing an old value of
// that name whatever its type.
bool RegistryWriteValue(const std::string& key, const std::string& name, const std::string& value,
                        RegistryRoot root = RegistryRoot::CurrentUser);
bool RegistryWriteNumber(const std::string& key, const std::string& name, uint32_t value,
                         RegistryRoot root = RegistryRoot::CurrentUser);
// Deletes the key with its values and every key below it. False when there
// was nothing to delete or the file can't be written.
bool RegistryDeleteKey(const std::string& key, RegistryRoot root = RegistryRoot::CurrentUser);

namespace test {
// The text the store writes after reading this text as its file, without a
// file: what a settings file becomes at the next write.
std::string RegistryTextRewritten(const std::string& text);
}  // namespace test

}  // namespace platform
