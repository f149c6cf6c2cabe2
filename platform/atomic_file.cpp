/*
 * Loads whole files into a vector, and saves by filling a temporary beside the target and renaming
 * it into place. A read asks the in-memory files first and goes to the disk only when the path is
 * not among them; the byte limit holds for both. A save keeps a fixed order of write, fsync,
 * close, rename and folder flush, so the target's name leads to the complete old bytes or the
 * complete new ones. One global hook, shared by all saves, is called between those steps.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/memory_files.h"

namespace platform {

namespace {

test::AtomicWriteHook atomicWriteHook = nullptr;

std::string nativePath(const char* path) {
    std::string native(path);
    for (char& c : native)
        if (c == '\\') c = '/';
    return native;
}

bool writeAll(int fd, const uint8_t* bytes, size_t count) {
    // write may take fewer bytes than asked: of 10 bytes with 4 written, the pointer moves by 4
    // and 6 remain. An interrupted call wrote nothing, so repeating it duplicates no data.
    while (count > 0) {
        const ssize_t written = ::write(fd, bytes, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        count -= size_t(written);
    }
    return true;
}

void stage(test::AtomicWriteStage at, const std::string& temporary) {
    if (atomicWriteHook) atomicWriteHook(at, temporary.c_str());
}

// A rename reaches the disk only once its folder's entry list does.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

FileReadStatus ReadWholeFile(const char* path, size_t limit, std::vector<uint8_t>* bytes) {
    bytes->clear();
    const uint8_t* memory = nullptr;
    size_t memorySize = 0;
    if (FindMemoryFile(path, &memory, &memorySize)) {
        if (memorySize > limit) return FileReadStatus::unreadable;
        bytes->assign(memory, memory + memorySize);
        return FileReadStatus::ok;
    }
    const std::string native = nativePath(path);
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? FileReadStatus::missing : FileReadStatus::unreadable;
    struct stat info {};
    // Tested on the open descriptor, so the file checked is the file read even if the path is
    // replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || uint64_t(info.st_size) > limit) {
        ::close(fd);
        return FileReadStatus::unreadable;
    }
    // Read to the end rather than trusting the size: the file may change.
    uint8_t chunk[4096];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            bytes->clear();
            return FileReadStatus::unreadable;
        }
        if (got == 0) break;
        // The limit itself is allowed: at 5000, a file that grew may add 904 bytes to a first
        // chunk of 4096, but not 905.
        if (bytes->size() + size_t(got) > limit) {
            ::close(fd);
            bytes->clear();
            return FileReadStatus::unreadable;
        }
        bytes->insert(bytes->end(), chunk, chunk + got);
    }
    ::close(fd);
    return FileReadStatus::ok;
}

bool WriteFileAtomically(const char* path, const void* bytes, size_t count) {
    const std::string target = nativePath(path);
    const size_t slash = target.rfind('/');
    // "a.dat" gives ".", "/a.dat" gives "/" and "x/a.dat" gives "x". The temporary has to share
    // the target's folder because rename cannot cross file systems.
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.empty()) return false;
    // A leading dot and a random tail: never the name of a file anyone reads.
    std::string temporary = folder + "/." + base + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    ::fchmod(fd, 0644);

    const auto* data = static_cast<const uint8_t*>(bytes);
    const size_t half = count / 2;
    bool ok = writeAll(fd, data, half);
    if (ok) stage(test::AtomicWriteStage::halfWritten, temporary);
    ok = ok && writeAll(fd, data + half, count - half) && ::fsync(fd) == 0;
    // close comes first in the condition so that the descriptor is released even after a failed
    // write.
    ok = ::close(fd) == 0 && ok;
    if (ok) stage(test::AtomicWriteStage::beforeRename, temporary);
    if (!ok || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
}

namespace test {

void SetAtomicWriteHook(AtomicWriteHook hook) { atomicWriteHook = hook; }

}  // namespace test

}  // namespace platform
