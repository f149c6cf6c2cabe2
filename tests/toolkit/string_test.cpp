/*
 * Pins down how GwString manages its buffer, and how the C-string helpers beside it treat null and
 * edge input. The main test is a table: each row's lambda builds a string through a few calls, and
 * expectString compares the result's text, length and capacity with the row's expected values.
 * Capacity is checked because it shows whether a call kept the old buffer, grew it or dropped it.
 * An empty result is usually a null buffer with both numbers at zero, and the rows tell that apart
 * from a kept buffer of length 0.
 */
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "toolkit/gw_string.h"

namespace {

struct Expected {
    const char* text;  // null: no buffer at all
    // Must not exceed the characters available in text, since the comparison reads that many.
    // Neither number counts the closing NUL: "abc" has length 3 and capacity 3.
    int32_t length;
    int32_t capacity;
};

// The ASSERT inside returns from this function only, so a row that unexpectedly has no buffer
// skips its remaining checks and the table goes on.
void expectString(const GwString& s, const Expected& e, const std::string& name) {
    if (!e.text) {
        EXPECT_EQ(s.data, nullptr) << name;
    } else {
        ASSERT_NE(s.data, nullptr) << name;
        // Both sides are built with explicit lengths, so embedded NULs are compared too; the row
        // with four NUL characters depends on that.
        EXPECT_EQ(std::string(s.data, s.length), std::string(e.text, e.length)) << name;
        EXPECT_EQ(s.data[s.length], '\0') << name;
    }
    EXPECT_EQ(s.length, e.length) << name;
    EXPECT_EQ(s.capacity, e.capacity) << name;
}

TEST(GwStringTest, OperationsChangeTextLengthAndCapacity) {
    struct Case {
        const char* name;
        // Runs when the loop reaches the row, so a lambda can also hold expectations of its own.
        std::function<GwString()> make;
        Expected expected;
    };
    const Case cases[] = {
        {"empty", [] { return GwString(); }, {nullptr, 0, 0}},
        {"from null", [] { return GwString(static_cast<const char*>(nullptr)); }, {nullptr, 0, 0}},
        {"from \"\"", [] { return GwString(""); }, {nullptr, 0, 0}},
        {"from text", [] { return GwString("abc"); }, {"abc", 3, 3}},
        {"copy takes capacity = length",
         [] {
             GwString s("abcdef");
             s = "ab";
             // The source has length 2 in a buffer of capacity 6; the copy is sized by the length
             // and gets 2.
             return GwString(s);
         },
         {"ab", 2, 2}},
        {"two runs", [] { return GwString(2, "abXX", 3, "cde"); }, {"abcde", 5, 5}},
        {"two runs, one null", [] { return GwString(2, "ab", 3, nullptr); }, {"ab", 2, 2}},
        {"allocate",
         [] {
             GwString s;
             s.Allocate(4);
             return s;
         },
         {"\0\0\0\0", 4, 4}},
        {"allocate 0",
         [] {
             GwString s("abc");
             EXPECT_EQ(s.Allocate(0), nullptr);
             return s;
         },
         {nullptr, 0, 0}},
        {"assign 0 frees",
         [] {
             GwString s("abc");
             s.Assign(0, "xyz");
             return s;
         },
         {nullptr, 0, 0}},
        {"assign null frees",
         [] {
             GwString s("abc");
             s.Assign(3, nullptr);
             return s;
         },
         {nullptr, 0, 0}},
        {"assign shorter keeps the capacity",
         [] {
             GwString s("abcdef");
             s.Assign(2, "xy");
             // The expected capacity of 6 survives only if returning the local elides or moves it,
             // because a copy would shrink the capacity to 2.
             return s;
         },
         {"xy", 2, 6}},
        {"assign longer grows to the length",
         [] {
             GwString s("ab");
             s.Assign(5, "vwxyz");
             return s;
         },
         {"vwxyz", 5, 5}},
        {"assign from its own buffer",
         [] {
             GwString s("abcdef");
             // Source and destination overlap: characters 2 to 4 move to 0 to 2 of the same
             // buffer, which must not be released first.
             s.Assign(3, s.data + 2);
             return s;
         },
         {"cde", 3, 6}},
        {"self assignment",
         [] {
             GwString s("abc");
             GwString& same = s;
             s = same;
             return s;
         },
         {"abc", 3, 3}},
        {"append to empty allocates exactly",
         [] {
             GwString s;
             s.Append("abc");
             return s;
         },
         {"abc", 3, 3}},
        {"append nothing to empty",
         [] {
             GwString s;
             s.Append(0, "abc");
             s.Append("");
             s.Append(nullptr);
             // A negative count is treated like zero, and none of the four calls allocates.
             s.Append(-4, "abc");
             return s;
         },
         {nullptr, 0, 0}},
        {"append within the capacity",
         [] {
             GwString s("abcdef");
             s = "ab";
             // 2 + 2 characters fit the capacity of 6, so the buffer stays; the count keeps "XX"
             // out.
             s.Append(2, "cdXX");
             return s;
         },
         {"abcd", 4, 6}},
        {"append past the capacity",
         [] {
             GwString s("ab");
             s.Append("cde");
             return s;
         },
         {"abcde", 5, 5}},
        {"append itself",
         [] {
             GwString s("ab");
             // Growing from 2 to 4 needs a larger buffer while the source still lies in the old
             // one, so the old text must outlive the copy.
             s.Append(s.length, s.data);
             return s;
         },
         {"abab", 4, 4}},
        {"concat", [] { return GwString::Concat(GwString("ab"), GwString("cd")); }, {"abcd", 4, 4}},
        {"concat of empties", [] { return GwString::Concat(GwString(), GwString()); }, {nullptr, 0, 0}},
        {"mid", [] { return GwString("abcdef").Mid(1, 3); }, {"bcd", 3, 3}},
        {"mid cut at the end", [] { return GwString("abc").Mid(1, 50); }, {"bc", 2, 2}},
        {"mid past the end", [] { return GwString("abc").Mid(10, 5); }, {nullptr, 0, 0}},
        {"mid at the end", [] { return GwString("abc").Mid(3, 1); }, {nullptr, 0, 0}},
        {"mid before the start", [] { return GwString("abc").Mid(-1, 2); }, {nullptr, 0, 0}},
        {"mid of a negative count", [] { return GwString("abc").Mid(0, -2); }, {nullptr, 0, 0}},
        {"mid to the end", [] { return GwString("abcdef").Mid(4); }, {"ef", 2, 2}},
        {"mid of empty", [] { return GwString().Mid(0, 3); }, {nullptr, 0, 0}},
        {"left", [] { return GwString("abcdef").Left(2); }, {"ab", 2, 2}},
        {"left, too many", [] { return GwString("abc").Left(9); }, {"abc", 3, 3}},
        {"right", [] { return GwString("abcdef").Right(2); }, {"ef", 2, 2}},
        {"right, too many", [] { return GwString("abc").Right(9); }, {"abc", 3, 3}},
        {"right of empty", [] { return GwString().Right(2); }, {nullptr, 0, 0}},
        {"copy range",
         [] {
             GwString out;
             // The count comes first and the start second, the reverse of Mid: 2 characters from
             // index 3 give "de".
             GwString("abcdef").CopyRange(out, 2, 3);
             return out;
         },
         {"de", 2, 2}},
        {"copy range cut to the string",
         [] {
             GwString out("zzzzzzzz");
             // The count of 100 is cut to the 2 characters left after index 4, and the destination
             // keeps its capacity of 8.
             GwString("abcdef").CopyRange(out, 100, 4);
             return out;
         },
         {"ef", 2, 8}},
        {"copy range past the end",
         [] {
             GwString out("zz");
             GwString("abc").CopyRange(out, 2, 7);
             return out;
         },
         {nullptr, 0, 0}},
        {"copy range into itself",
         [] {
             GwString s("abcdef");
             s.CopyRange(s, 3, 1);
             return s;
         },
         {"bcd", 3, 6}},
        {"set length to the first NUL",
         [] {
             GwString s("abcdef");
             s.data[2] = '\0';
             // -1 asks for the length to be measured from the buffer, here up to the NUL just
             // written at index 2.
             s.SetLength(-1);
             return s;
         },
         {"ab", 2, 6}},
        {"set length, no NUL left in the buffer",
         [] {
             GwString s("abc");
             s.data[3] = 'x';  // over the terminating NUL
             // The search ends at the capacity, 3, and the terminator is put back, which
             // expectString checks at data[3].
             s.SetLength(-1);
             return s;
         },
         {"abc", 3, 3}},
        {"set length",
         [] {
             GwString s("abcdef");
             s.SetLength(4);
             return s;
         },
         {"abcd", 4, 6}},
        {"set length past the capacity",
         [] {
             GwString s("abc");
             s.SetLength(40);
             return s;
         },
         {"abc", 3, 3}},
        {"set length below -1",
         [] {
             GwString s("abc");
             // Other negative lengths become 0, but the buffer stays, hence "" with capacity 3 and
             // not null.
             s.SetLength(-5);
             return s;
         },
         {"", 0, 3}},
        {"set length of empty",
         [] {
             GwString s;
             s.SetLength(5);
             s.SetLength(-1);
             return s;
         },
         {nullptr, 0, 0}},
    };
    for (const Case& c : cases) expectString(c.make(), c.expected, c.name);
}

TEST(GwStringTest, FindCR) {
    EXPECT_EQ(GwString("ab\rc\r").FindCR(), 2);
    EXPECT_EQ(GwString("abc").FindCR(), -1);
    EXPECT_EQ(GwString().FindCR(), -1);
    // Only the characters in use count.
    GwString s("ab\r");
    s.SetLength(2);
    // Overwrites the terminator at index 2, still inside the buffer, so a search that ran on to a
    // NUL instead of stopping at the length would find this one.
    s.data[2] = '\r';
    EXPECT_EQ(s.FindCR(), -1);
}

TEST(GwStringTest, TextHelpers) {
    const char* text = "ab, cd";
    EXPECT_EQ(TextLength(text), 6);
    EXPECT_EQ(TextLength(nullptr), 0);
    EXPECT_EQ(FindChar(text, 'c'), text + 4);
    EXPECT_EQ(FindChar(text, 'z'), nullptr);
    EXPECT_EQ(FindChar(nullptr, 'c'), nullptr);
    // The earliest match in the text wins, whatever the order of the set: the comma at 2 comes
    // before the space at 3.
    EXPECT_EQ(FindAnyChar(text, " ,"), text + 2);
    EXPECT_EQ(FindAnyChar(text, "xy"), nullptr);
    EXPECT_EQ(FindAnyChar(nullptr, "xy"), nullptr);

    struct BlankCase {
        const char* text;
        int32_t blank;
    };
    // Null and "" count as blank, and of the white space tried here a space does but a tab does
    // not.
    for (const BlankCase& c : {BlankCase{nullptr, 1}, {"", 1}, {"   ", 1}, {" a ", 0}, {"\t", 0}}) {
        EXPECT_EQ(IsBlank(c.text), c.blank) << (c.text ? c.text : "null");
    }

    char trimmed[] = "ab c   ";
    TrimRight(trimmed);
    EXPECT_STREQ(trimmed, "ab c");
    // Each trailing space is overwritten with NUL, not just the first; the 8 bytes are the whole
    // array.
    EXPECT_EQ(std::memcmp(trimmed, "ab c\0\0\0", 8), 0);
    char spaces[] = "   ";
    TrimRight(spaces);
    EXPECT_STREQ(spaces, "");
    TrimRight(nullptr);
}

}  // namespace
