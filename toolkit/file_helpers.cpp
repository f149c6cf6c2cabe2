/*
 * Measures a file through the folder query and loads it whole into a caller's buffer, or takes
 * text lines one character at a time from a stream the caller opens and closes.
 */
#include "toolkit/file_helpers.h"

#include "frontend/file_query.h"
#include "platform/file_streams.h"

int32_t FileSize(const char* name) {
    if (!name) return 0;
    ZYNFileRecord record{};
    if (ZYNQueryFiles(name, &record, 1) < 1) return 0;
    // Sizes past what a signed 32-bit count holds read as missing.
    return record.size > uint32_t(INT32_MAX) ? 0 : int32_t(record.size);
}

int32_t ReadWholeFile(const char* name, void* buffer, int32_t capacity) {
    const int32_t size = FileSize(name);
    if (size < 1) return 1;
    platform::FileStream* file = platform::FileStreamOpen(name, platform::FileAccess::read);
    if (!file) return 2;
    // A null buffer or a size above capacity ends the test before the read; the stream is closed
    // either way.
    const bool whole =
        buffer && size <= capacity && platform::FileStreamRead(file, buffer, size_t(size)) == size_t(size);
    platform::FileStreamClose(file);
    return whole ? 0 : 3;
}

int32_t ReadLine(platform::FileStream* file, char* buffer, int32_t capacity) {
    if (!file || !buffer || capacity < 2) return 0;
    auto next = [file](char* c) { return platform::FileStreamRead(file, c, 1) == 1; };
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };

    char c = 0;
    // The line feed left over from a CR LF pair goes here too, so empty lines are never returned.
    bool have = next(&c);
    while (have && blank(c)) have = next(&c);
    if (!have) return 0;

    int32_t stored = 0;
    while (have && c != '\r' && c != '\n') {
        // At capacity 6, "abcdefg" stores "abcd" and the NULs take indexes 4 and 5.
        if (stored < capacity - 2) buffer[stored++] = c;
        have = next(&c);
    }
    buffer[stored] = '\0';
    buffer[stored + 1] = '\0';
    return 1;
}
