#pragma once
// CD drives as the system mounts them: every iso9660 or udf file system in
// the mount table, with the volume label the system's by-label links give it.
#include <string>
#include <vector>

namespace platform {

struct CdDrive {
    std::string root;   // the mount point with a trailing '/'
    std::string label;  // empty when no label link names the device
};

// The mounted CD file systems in the mount table's order; none when the table
// can't be read.
std::vector<CdDrive> ListCdDrives();

namespace test {

// Reads the mount table from mountsFile and the label links from labelFolder
// instead of /proc/self/mounts and /dev/disk/by-label; an empty string puts
// the system's back.
void SetCdDriveSources(const std::string& mountsFile, const std::string& labelFolder);

}  // namespace test

}  // namespace platform
