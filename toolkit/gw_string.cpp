/*
 * Keeps a counted string in one heap buffer that its object owns, and adds null-tolerant helpers
 * for plain C text. Construction from text, assignment and the substring methods all come down to
 * Assign, which reuses the buffer when the text fits; Append grows it to the exact size needed.
 * Code that writes into the buffer directly calls Allocate first and can then let SetLength(-1)
 * find the new end.
 */
#include "toolkit/gw_string.h"

#include <algorithm>
#include <cstring>

namespace {

// The extra byte holds the NUL, and the trailing () zeroes the buffer, so text copied into a fresh
// one is already terminated.
char* newBuffer(int32_t characters) { return new char[static_cast<size_t>(characters) + 1](); }

}  // namespace

GwString::GwString(const char* text) { Assign(TextLength(text), text); }

GwString::GwString(const GwString& other) { Assign(other.length, other.data); }

GwString::GwString(int32_t length1, const char* text1, int32_t length2, const char* text2) {
    // A null or negative run counts as empty; with both empty no buffer is made and data stays
    // null.
    if (!text1 || length1 < 0) length1 = 0;
    if (!text2 || length2 < 0) length2 = 0;
    if (length1 + length2 == 0) return;
    Allocate(length1 + length2);
    if (length1) std::memcpy(data, text1, length1);
    if (length2) std::memcpy(data + length1, text2, length2);
}

GwString& GwString::operator=(const GwString& other) {
    Assign(other.length, other.data);
    return *this;
}

GwString& GwString::operator=(const char* text) {
    Assign(TextLength(text), text);
    return *this;
}

char* GwString::Allocate(int32_t n) {
    // The old buffer is freed first, so pointers into it are dead once this returns.
    Clear();
    if (n <= 0) return nullptr;
    data = newBuffer(n);
    length = capacity = n;
    return data;
}

void GwString::Clear() {
    delete[] data;
    data = nullptr;
    length = capacity = 0;
}

void GwString::Assign(int32_t newLength, const char* text) {
    if (!text || newLength <= 0) {
        Clear();
        return;
    }
    if (newLength > capacity) {
        // The text may lie in the old buffer: copy before freeing it.
        char* buffer = newBuffer(newLength);
        std::memcpy(buffer, text, newLength);
        delete[] data;
        data = buffer;
        capacity = newLength;
    } else {
        // The text may overlap this buffer, as when a string is cut to a part of itself, so memcpy
        // would not do.
        std::memmove(data, text, newLength);
    }
    length = newLength;
    data[length] = '\0';
}

void GwString::Append(int32_t count, const char* text) {
    if (!text || count <= 0) return;
    const int32_t newLength = length + count;
    // With length 3 and capacity 5, two more characters fit and the NUL goes into the spare byte
    // at index 5; a third needs a new buffer.
    if (newLength <= capacity) {
        std::memmove(data + length, text, count);
    } else {
        char* buffer = newBuffer(newLength);
        if (length) std::memcpy(buffer, data, length);
        std::memcpy(buffer + length, text, count);
        delete[] data;
        data = buffer;
        capacity = newLength;
    }
    length = newLength;
    data[length] = '\0';
}

void GwString::Append(const char* text) { Append(TextLength(text), text); }

GwString GwString::Concat(const GwString& a, const GwString& b) { return GwString(a.length, a.data, b.length, b.data); }

GwString GwString::Mid(int32_t start, int32_t count) const {
    GwString out;
    CopyRange(out, count, start);
    return out;
}

GwString GwString::Mid(int32_t start) const { return Mid(start, length); }

GwString GwString::Left(int32_t count) const { return Mid(0, count); }

GwString GwString::Right(int32_t count) const {
    // Without the clamp a count above the length would give a negative start, and so an empty
    // result instead of the whole string.
    count = std::clamp(count, 0, length);
    return Mid(length - count, count);
}

void GwString::CopyRange(GwString& out, int32_t count, int32_t start) const {
    if (start < 0 || start >= length || count <= 0) {
        out.Clear();
        return;
    }
    // For "hello", start 3 and count 10 copy min(10, 2) = 2 characters, "lo". The string itself
    // may be out.
    out.Assign(std::min(count, length - start), data + start);
}

void GwString::SetLength(int32_t n) {
    if (!data) return;
    if (n == -1) {
        // Someone who wrote into the buffer may have left no NUL in it.
        const void* nul = std::memchr(data, '\0', static_cast<size_t>(capacity));
        length = nul ? static_cast<int32_t>(static_cast<const char*>(nul) - data) : capacity;
        data[length] = '\0';
        return;
    }
    // Growing the length exposes whatever the buffer holds there; nothing is cleared.
    length = std::clamp(n, 0, capacity);
    data[length] = '\0';
}

int32_t GwString::FindCR() const {
    if (!data) return -1;
    // The search runs over the counted length, so it goes on past a NUL inside the text.
    const void* cr = std::memchr(data, '\r', length);
    return cr ? static_cast<int32_t>(static_cast<const char*>(cr) - data) : -1;
}

int32_t TextLength(const char* text) { return text ? static_cast<int32_t>(std::strlen(text)) : 0; }

const char* FindChar(const char* text, char c) { return text ? std::strchr(text, c) : nullptr; }

const char* FindAnyChar(const char* text, const char* set) { return text && set ? std::strpbrk(text, set) : nullptr; }

int32_t IsBlank(const char* text) {
    if (!text) return 1;
    for (; *text; ++text) {
        if (*text != ' ') return 0;
    }
    return 1;
}

void TrimRight(char* text) {
    if (!text) return;
    // Testing n before reading text[n - 1] lets a text of nothing but spaces shrink to empty. Tabs
    // are kept.
    for (size_t n = std::strlen(text); n > 0 && text[n - 1] == ' '; --n) text[n - 1] = '\0';
}
