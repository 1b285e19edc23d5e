/*
 * Opens a path for reading, accepts it only if the descriptor turns out to be a regular file, and
 * records the outcome as a status. The object owns the descriptor from then on; read() consumes it
 * in order, so successive calls continue through the file.
 */
#include "engine/platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace engine {

RegularFile::RegularFile(const std::string& path) {
    // Without O_NONBLOCK the open of a FIFO would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        _status = (errno == ENOENT || errno == ENOTDIR) ? Status::Absent : Status::Unopenable;
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        _status = Status::NotRegular;
        return;
    }
    // A regular file: reads may wait for the disk as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    _fd = fd;
    _status = Status::Open;
    _size = static_cast<uint64_t>(info.st_size);
}

RegularFile::~RegularFile() {
    if (_fd >= 0) ::close(_fd);
}

bool RegularFile::read(std::vector<uint8_t>& out, size_t limit) {
    if (_fd < 0) return false;
    uint8_t chunk[65536];
    size_t done = 0;
    while (done < limit) {
        // Capped by what is left: a limit of 100000 asks for 65536 bytes, then at most 34464.
        const ssize_t got = ::read(_fd, chunk, std::min(sizeof chunk, limit - done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        // End of file before the limit still counts as success.
        if (got == 0) break;
        out.insert(out.end(), chunk, chunk + got);
        done += static_cast<size_t>(got);
    }
    return true;
}

}  // namespace engine
