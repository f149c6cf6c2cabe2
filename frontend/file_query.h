#pragma once
// The kernel's folder query: the matches of a wildcard path written as fixed
// records in the caller's array.
#include <cstdint>
#include <ctime>
#include <string>

extern "C" {

// One folder entry. The time and date are DOS-coded local time.
struct ZYNFileRecord {
    uint16_t dosTime;  // hours << 11 | minutes << 5 | seconds / 2
    uint16_t dosDate;  // (year - 1980) << 9 | month << 5 | day
    uint32_t size;     // low 32 bits
    uint8_t attributes;
    // The name when it has at most 12 characters, else its 8.3 alias.
    char name[14];
};

// Lists the matches of the pattern into at most maxCount records; returns the
// number of matches, which may exceed maxCount; 0 when nothing matches.
int32_t ZYNQueryFiles(const char* pattern, ZYNFileRecord* records, int32_t maxCount);
int32_t ZYNFileQuery(const char* pattern, ZYNFileRecord* records, int32_t maxCount);

}  // extern "C"

constexpr uint8_t kFileReadOnly = 0x01;
constexpr uint8_t kFileHidden = 0x02;
constexpr uint8_t kFileDirectory = 0x10;
constexpr uint8_t kFileArchive = 0x20;

// DOS coding of a local time; times before 1980 or after 2107 are held to
// the first or last moment DOS can express.
uint16_t encodeDosTime(const std::tm& local);
uint16_t encodeDosDate(const std::tm& local);

// The name a record carries: the name itself when it has at most 12
// characters; else an 8.3 alias made the same way every time: the first six
// characters of the name before its last dot (blanks and dots left out),
// upper-cased, then "~1", then a dot and up to three characters of the
// extension, upper-cased.
void fileRecordName(const std::string& name, char (&out)[14]);
