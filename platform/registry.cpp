// The settings store: a text file of "[key]" lines, each followed by its
// "name=value" lines. Control characters, '%' and the characters that would
// end a name or a key are written as %XX. A key of the machine's root is
// written "[machine][key]" and a DWORD value "[dword]name=decimal". Written
// names never start with a raw '[' and written keys hold no raw '[' or ']', so
// neither form can be mistaken for a line of a file from before they existed.
#include "platform/registry.h"

#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>
#include <vector>

namespace platform {
namespace {

// A settings file is a few lines; anything much bigger is not ours to rewrite.
constexpr std::uintmax_t kMaxFileSize = 1 << 20;

constexpr char kMachineTag[] = "[machine]";
constexpr char kNumberTag[] = "[dword]";

struct Value {
    std::string name;
    std::string text;
    bool isNumber = false;
    uint32_t number = 0;
};

struct Key {
    std::string name;
    RegistryRoot root = RegistryRoot::CurrentUser;
    std::vector<Value> values;
};

using Store = std::vector<Key>;

std::mutex storeMutex;

bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
        if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
        if (x != y) return false;
    }
    return true;
}

std::string escape(const std::string& text, const char* special) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '%' || std::strchr(special, c)) {
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            out += char(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

Key* findKey(Store& store, const std::string& name, RegistryRoot root) {
    for (auto& key : store)
        if (key.root == root && sameName(key.name, name)) return &key;
    return nullptr;
}

// Whether `key` is `parent` itself or lies anywhere below it.
bool isAtOrBelow(const Key& key, const std::string& parent, RegistryRoot root) {
    if (key.root != root) return false;
    if (sameName(key.name, parent)) return true;
    const std::string prefix = !parent.empty() && parent.back() == '\\' ? parent : parent + '\\';
    return key.name.size() > prefix.size() && sameName(key.name.substr(0, prefix.size()), prefix);
}

Key& findOrAddKey(Store& store, const std::string& name, RegistryRoot root) {
    if (Key* found = findKey(store, name, root)) return *found;
    store.push_back(Key{name, root, {}});
    return store.back();
}

// A value written again keeps the name as first written, as a registry's does.
void setValue(Key& key, Value value) {
    for (auto& entry : key.values)
        if (sameName(entry.name, value.name)) {
            value.name = std::move(entry.name);
            entry = std::move(value);
            return;
        }
    key.values.push_back(std::move(value));
}

// A DWORD is written in decimal; anything else on such a line is junk.
bool parseNumber(const std::string& text, uint32_t* number) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *number);
    return error == std::errc() && end == text.data() + text.size();
}

// Reads the store's lines; what is not a key or a value line is passed over.
void parseStore(std::istream& in, Store* store) {
    store->clear();
    std::string line;
    Key* current = nullptr;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const bool isNumber = startsWith(line, kNumberTag);
        if (!isNumber && line[0] == '[' && line.back() == ']' && line.size() >= 2) {
            RegistryRoot root = RegistryRoot::CurrentUser;
            std::string header = line;
            if (startsWith(line, kMachineTag) && line.size() > std::strlen(kMachineTag) + 1 &&
                line[std::strlen(kMachineTag)] == '[') {
                root = RegistryRoot::LocalMachine;
                header = line.substr(std::strlen(kMachineTag));
            }
            current = &findOrAddKey(*store, unescape(header.substr(1, header.size() - 2)), root);
            continue;
        }
        const std::string body = isNumber ? line.substr(std::strlen(kNumberTag)) : line;
        const size_t equals = body.find('=');
        if (!current || equals == std::string::npos) continue;
        Value value{unescape(body.substr(0, equals)), {}, isNumber, 0};
        if (isNumber) {
            if (!parseNumber(body.substr(equals + 1), &value.number)) continue;
        } else {
            value.text = unescape(body.substr(equals + 1));
        }
        setValue(*current, std::move(value));
    }
}

// Reads the whole store; a missing file is an empty store. False when the
// file exists but can't be read.
bool load(const std::string& path, Store* store) {
    store->clear();
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) return true;
    if (error || status.type() != std::filesystem::file_type::regular) return false;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > kMaxFileSize) return false;
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    parseStore(file, store);
    return !file.bad();
}

// The file's text for the store.
std::string storeText(const Store& store) {
    std::string text = "# Morrowfen settings: [key] lines, each followed by its name=value lines.\n";
    for (const auto& key : store) {
        if (key.root == RegistryRoot::LocalMachine) text += kMachineTag;
        text += '[' + escape(key.name, "[]") + "]\n";
        for (const auto& value : key.values) {
            if (value.isNumber)
                text += kNumberTag + escape(value.name, "=[#") + '=' + std::to_string(value.number) + '\n';
            else
                text += escape(value.name, "=[#") + '=' + escape(value.text, "") + '\n';
        }
    }
    return text;
}

// Writes the store beside the file and moves it into place, so that a reader
// sees the old file or the new one, never half of one.
bool save(const std::string& path, const Store& store) {
    std::error_code error;
    const std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
    const std::string text = storeText(store);
    // A file too big to read back would lock every later call out of the store.
    if (text.size() > kMaxFileSize) return false;
    const std::string temporary = path + "." + std::to_string(getpid()) + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) return false;
        file << text;
        file.flush();
        if (!file) {
            file.close();
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, target, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace

std::string RegistryFilePath() {
    if (const char* path = std::getenv("MORROWFEN_REGISTRY"); path && *path) return path;
    std::string base;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        base = config;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.config";
    else
        return {};
    return base + "/morrowfen/registry.txt";
}

bool RegistryKeyExists(const std::string& key, RegistryRoot root) {
    const std::string path = RegistryFilePath();
    if (path.empty()) return false;
    std::lock_guard lock(storeMutex);
    Store store;
    if (!load(path, &store)) return false;
    for (const auto& entry : store)
        if (isAtOrBelow(entry, key, root)) return true;
    return false;
}

namespace {

// The value of that name, of either type; null when the key or value is missing.
const Value* findValue(Store& store, const std::string& key, const std::string& name, RegistryRoot root) {
    const Key* found = findKey(store, key, root);
    if (!found) return nullptr;
    for (const auto& entry : found->values)
        if (sameName(entry.name, name)) return &entry;
    return nullptr;
}

bool writeValue(const std::string& key, Value value, RegistryRoot root) {
    const std::string path = RegistryFilePath();
    if (path.empty()) return false;
    std::lock_guard lock(storeMutex);
    Store store;
    if (!load(path, &store)) return false;
    setValue(findOrAddKey(store, key, root), std::move(value));
    return save(path, store);
}

// Hands the stored value to take; false when there is none or take refuses it.
template <typename Take>
bool readStoredValue(const std::string& key, const std::string& name, RegistryRoot root, Take take) {
    const std::string path = RegistryFilePath();
    if (path.empty()) return false;
    std::lock_guard lock(storeMutex);
    Store store;
    if (!load(path, &store)) return false;
    const Value* found = findValue(store, key, name, root);
    return found && take(*found);
}

}  // namespace

bool RegistryReadValue(const std::string& key, const std::string& name, std::string* value, RegistryRoot root) {
    return readStoredValue(key, name, root, [&](const Value& found) {
        if (found.isNumber) return false;
        if (value) *value = found.text;
        return true;
    });
}

bool RegistryReadNumber(const std::string& key, const std::string& name, uint32_t* value, RegistryRoot root) {
    return readStoredValue(key, name, root, [&](const Value& found) {
        if (!found.isNumber) return false;
        if (value) *value = found.number;
        return true;
    });
}

bool RegistryCreateKey(const std::string& key, RegistryRoot root) {
    const std::string path = RegistryFilePath();
    if (path.empty()) return false;
    std::lock_guard lock(storeMutex);
    Store store;
    if (!load(path, &store)) return false;
    if (findKey(store, key, root)) return true;
    store.push_back(Key{key, root, {}});
    return save(path, store);
}

bool RegistryWriteValue(const std::string& key, const std::string& name, const std::string& value, RegistryRoot root) {
    return writeValue(key, Value{name, value, false, 0}, root);
}

bool RegistryWriteNumber(const std::string& key, const std::string& name, uint32_t value, RegistryRoot root) {
    return writeValue(key, Value{name, {}, true, value}, root);
}

bool RegistryDeleteKey(const std::string& key, RegistryRoot root) {
    const std::string path = RegistryFilePath();
    if (path.empty()) return false;
    std::lock_guard lock(storeMutex);
    Store store;
    if (!load(path, &store)) return false;
    const auto before = store.size();
    std::erase_if(store, [&](const Key& entry) { return isAtOrBelow(entry, key, root); });
    if (store.size() == before) return false;
    return save(path, store);
}

namespace test {

std::string RegistryTextRewritten(const std::string& text) {
    std::istringstream in(text);
    Store store;
    parseStore(in, &store);
    return storeText(store);
}

}  // namespace test

}  // namespace platform
