#pragma once
// A file from outside (the assets, the writable folder, a level folder)
// opened for reading only when it is a regular file. The open never waits: a
// FIFO or a device under the name is refused at once, not waited on. The
// check is made on the descriptor that was opened, so nothing can be swapped
// in between the check and the read. Closed with the object.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class RegularFile {
public:
    enum class Status {
        Open,        // a regular file, ready to read
        Absent,      // nothing under the name
        NotRegular,  // a folder, a FIFO, a device or a socket
        Unopenable,  // there, but it does not open (no permission, a link loop, ...)
    };

    explicit RegularFile(const std::string& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    Status status() const { return _status; }
    bool isOpen() const { return _status == Status::Open; }
    // The size when it was opened; 0 unless open.
    uint64_t size() const { return _size; }

    // Appends at most `limit` bytes, from where the last read stopped, to
    // `out`; false on a read error (what was read stays in `out`).
    bool read(std::vector<uint8_t>& out, size_t limit);

private:
    int _fd = -1;
    Status _status = Status::Absent;
    uint64_t _size = 0;
};

}  // namespace engine
