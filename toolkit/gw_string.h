#pragma once
// The toolkit's counted heap string and a few plain text helpers. A null
// buffer is the empty string; a buffer always has room for a NUL after
// `capacity` characters.
#include <cstdint>

class GwString {
public:
    GwString() = default;
    // Null or "" gives the empty string.
    GwString(const char* text);  // NOLINT(google-explicit-constructor): texts convert freely
    // A copy whose capacity is its length.
    GwString(const GwString& other);
    // The two runs one after the other.
    GwString(int32_t length1, const char* text1, int32_t length2, const char* text2);
    ~GwString() { Clear(); }

    GwString& operator=(const GwString& other);
    GwString& operator=(const char* text);

    // A fresh zeroed buffer of n characters, length = capacity = n; null for n <= 0.
    char* Allocate(int32_t n);
    void Clear();
    // Copies length characters of text; a null text or a length <= 0 clears.
    // The buffer is replaced only when it is too small.
    void Assign(int32_t length, const char* text);
    void Append(int32_t count, const char* text);
    void Append(const char* text);

    static GwString Concat(const GwString& a, const GwString& b);
    // count characters from start, cut at the end; empty past the end.
    GwString Mid(int32_t start, int32_t count) const;
    GwString Mid(int32_t start) const;
    GwString Left(int32_t count) const;
    GwString Right(int32_t count) const;
    // out = count characters from start, cut to the string.
    void CopyRange(GwString& out, int32_t count, int32_t start) const;
    // -1: the length up to the first NUL; otherwise length = n (at most the
    // capacity) and a NUL at n.
    void SetLength(int32_t n);
    // Index of the first carriage return, -1 when none.
    int32_t FindCR() const;

    // Read directly by the text layers built on the string.
    char* data = nullptr;
    int32_t length = 0;
    int32_t capacity = 0;
};

// Characters before the terminating NUL; 0 for null.
int32_t TextLength(const char* text);
// The first occurrence of c, or null.
const char* FindChar(const char* text, char c);
// The first character of text that is in set, or null.
const char* FindAnyChar(const char* text, const char* set);
// 1 when the text is null, empty or only spaces.
int32_t IsBlank(const char* text);
// Writes NULs over trailing spaces.
void TrimRight(char* text);
