// The settings store: a text file of "[key]" lines, each followed by its
// "name=value" lines. Control characters, '%' and the characters that would
// end a name or a key are written as %XX.
#include "platform/registry.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>
#include <vector>

namespace platform {
namespace {

// A settings file is a few lines; anything much bigger is not ours to rewrite.
constexpr std::uintmax_t kMaxFileSize = 1 << 20;

struct Value {
    std::string name;
    std::string text;
};

struct Key {
    std::string name;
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

Key* findKey(Store& store, const std::string& name) {
    for (auto& key : store)
        if (sameName(key.name, name)) return &key;
    return nullptr;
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
    std::string line;
    Key* current = nullptr;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[' && line.back() == ']' && line.size() >= 2) {
            const std::string name = unescape(line.substr(1, line.size() - 2));
            current = findKey(*store, name);
            if (!current) {
                store->push_back(Key{name, {}});
                current = &store->back();
            }
            continue;
        }
        const size_t equals = line.find('=');
        if (!current || equals == std::string::npos) continue;
        const std::string name = unescape(line.substr(0, equals));
        const std::string text = unescape(line.substr(equals + 1));
        bool replaced = false;
        for (auto& value : current->values)
            if (sameName(value.name, name)) {
                value.text = text;
                replaced = true;
            }
        if (!replaced) current->values.push_back(Value{name, text});
    }
    return !file.bad();
}

// Writes the store beside the file and moves it into place, so that a reader
// sees the old file or the new one, never half of one.
bool save(const std::string& path, const Store& store) {
    std::error_code error;
    const std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
    const std::string temporary = path + "." + std::to_string(getpid()) + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) return false;
        file << "# Morrowfen settings: [key] lines, each followed by its name=value lines.\n";
        for (const auto& key : store) {
            file << '[' << escape(key.name, "[]") << "]\n";
            for (const auto& value : key.values)
                file << escape(value.name, "=[#") << '=' << escape(value.text, "") << '\n';
        }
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

bool RegistryKeyExists(const std::string& key) {
    const std::string path = RegistryFilePath();
    if (path.empty()) return false;
    std::lock_guard lock(storeMutex);
    Store store;
    return load(path, &store) && findKey(store, key) != nullptr;
}

bool RegistryReadValue(const std::string& key, const std::string& name, std::string* value) {
    const std::string path = RegistryFilePath();
    if (path.empty()) return false;
    std::lock_guard lock(storeMutex);
    Store store;
    if (!load(path, &store)) return false;
    const Key* found = findKey(store, key);
    if (!found) return false;
    for (const auto& entry : found->values)
        if (sameName(entry.name, name)) {
            if (value) *value = entry.text;
            return true;
        }
    return false;
}

bool RegistryCreateKey(const std::string& key) {
    const std::string path = RegistryFilePath();
    if (path.empty()) return false;
    std::lock_guard lock(storeMutex);
    Store store;
    if (!load(path, &store)) return false;
    if (findKey(store, key)) return true;
    store.push_back(Key{key, {}});
    return save(path, store);
}

bool RegistryWriteValue(const std::string& key, const std::string& name, const std::string& value) {
    const std::string path = RegistryFilePath();
    if (path.empty()) return false;
    std::lock_guard lock(storeMutex);
    Store store;
    if (!load(path, &store)) return false;
    Key* found = findKey(store, key);
    if (!found) {
        store.push_back(Key{key, {}});
        found = &store.back();
    }
    bool replaced = false;
    for (auto& entry : found->values)
        if (sameName(entry.name, name)) {
            entry.text = value;
            replaced = true;
        }
    if (!replaced) found->values.push_back(Value{name, value});
    return save(path, store);
}

}  // namespace platform
