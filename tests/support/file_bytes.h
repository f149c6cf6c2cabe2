#pragma once
// A whole file's bytes read or written in one call.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Empty when the file does not open.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes the file's folder when it is missing.
inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code ignored;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}
