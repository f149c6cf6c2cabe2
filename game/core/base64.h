#pragma once
// The Base64 texts of the built-in tables.
#include <cstddef>

// Decodes the zero-terminated Base64 text into `output` and terminates it:
// groups of four characters, line breaks between groups skipped, at most
// length / 4 groups (at least one). A character outside the alphabet counts
// as 0; in a group's second or third place it ends the text after one byte,
// in the fourth after two. Nothing past the terminator is read. The bytes
// written, without the terminator; `output` must hold 3 bytes for every 4
// characters, and one more.
size_t decodeBase64(char* output, const char* input, size_t length);
