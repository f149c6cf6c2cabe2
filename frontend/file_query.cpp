/*
 * Lists the files a pattern matches and packs them into fixed DOS-style records. ZYNQueryFiles
 * takes the platform's listing and hands entries to recordOf, which turns the modification time
 * into local time, codes it through encodeDosTime and encodeDosDate, and has fileRecordName fit
 * the name into 14 bytes. Both encoders first pass the time through dosRange, so the year offset
 * fits its seven bits. No state is kept between calls.
 */
#include "frontend/file_query.h"

#include <cstring>

#include "platform/files.h"
#include "platform/local_time.h"

namespace {

constexpr int kFirstDosYear = 1980;
constexpr int kLastDosYear = 2107;
constexpr size_t kLongestPlainName = 12;
constexpr size_t kAliasStem = 6;
constexpr size_t kAliasExtension = 3;

char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// The local time held within what DOS can express.
std::tm dosRange(const std::tm& local) {
    std::tm held = local;
    const int year = local.tm_year + 1900;
    if (year < kFirstDosYear) {
        held = std::tm{};
        held.tm_year = kFirstDosYear - 1900;
        // A zeroed tm has day 0, which is no calendar day, so the first moment needs its day set:
        // 1 January 1980, 00:00:00.
        held.tm_mday = 1;
    } else if (year > kLastDosYear) {
        held = std::tm{};
        held.tm_year = kLastDosYear - 1900;
        held.tm_mon = 11;
        held.tm_mday = 31;
        held.tm_hour = 23;
        held.tm_min = 59;
        held.tm_sec = 58;
    }
    return held;
}

ZYNFileRecord recordOf(const platform::DirectoryEntry& entry) {
    ZYNFileRecord record{};
    std::tm local{};
    if (!platform::LocalTime(entry.modifiedSeconds, &local)) {
        local = std::tm{};
        local.tm_year = kFirstDosYear - 1900;
        local.tm_mday = 1;
    }
    record.dosTime = encodeDosTime(local);
    record.dosDate = encodeDosDate(local);
    record.size = uint32_t(entry.size);
    uint8_t attributes = entry.isDirectory ? kFileDirectory : kFileArchive;
    if (entry.readOnly) attributes |= kFileReadOnly;
    if (entry.hidden) attributes |= kFileHidden;
    record.attributes = attributes;
    fileRecordName(entry.name, record.name);
    return record;
}

}  // namespace

uint16_t encodeDosTime(const std::tm& local) {
    const std::tm held = dosRange(local);
    // A leap second (60) is held to the last even second DOS has.
    const int seconds = held.tm_sec > 59 ? 59 : held.tm_sec;
    // 13:45:30 gives 13 << 11 | 45 << 5 | 15, which is 0x6DAF.
    return uint16_t((held.tm_hour & 31) << 11 | (held.tm_min & 63) << 5 | (seconds / 2 & 31));
}

uint16_t encodeDosDate(const std::tm& local) {
    const std::tm held = dosRange(local);
    return uint16_t((held.tm_year + 1900 - kFirstDosYear) << 9 | (held.tm_mon + 1) << 5 | held.tm_mday);
}

void fileRecordName(const std::string& name, char (&out)[14]) {
    std::memset(out, 0, sizeof out);
    if (name.size() <= kLongestPlainName) {
        std::memcpy(out, name.data(), name.size());
        return;
    }
    const size_t dot = name.rfind('.');
    // A sole leading dot starts no extension: ".configuration" becomes "CONFIG~1", while
    // "Quarterly report.html" becomes "QUARTE~1.HTM". The longest alias is 6 + 2 + 1 + 3 = 12
    // characters, which leaves room for the terminator.
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string stem = hasExtension ? name.substr(0, dot) : name;
    size_t length = 0;
    for (const char c : stem) {
        if (c == ' ' || c == '.') continue;
        if (length == kAliasStem) break;
        out[length++] = upper(c);
    }
    out[length++] = '~';
    out[length++] = '1';
    if (hasExtension && dot + 1 < name.size()) {
        out[length++] = '.';
        for (size_t i = dot + 1; i < name.size() && i <= dot + kAliasExtension; ++i) out[length++] = upper(name[i]);
    }
}

extern "C" {

int32_t ZYNQueryFiles(const char* pattern, ZYNFileRecord* records, int32_t maxCount) {
    const auto entries = platform::ListMatchingFiles(pattern);
    int32_t filled = 0;
    for (const auto& entry : entries) {
        // Null records or a maxCount of 0 or less writes nothing, yet the full match count is
        // still returned, so a caller can size its array first.
        if (!records || filled >= maxCount) break;
        records[filled++] = recordOf(entry);
    }
    return entries.size() > size_t(INT32_MAX) ? INT32_MAX : int32_t(entries.size());
}

int32_t ZYNFileQuery(const char* pattern, ZYNFileRecord* records, int32_t maxCount) {
    return ZYNQueryFiles(pattern, records, maxCount);
}

}  // extern "C"
