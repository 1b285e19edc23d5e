#include "level_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/platform/file_utils.h"
#include "engine/platform/regular_file.h"

namespace fs = std::filesystem;

namespace {

// The bytes of a regular file of at most kMaxLevelFileBytes; a pipe or a
// device is never waited on.
bool ReadLevelFile(const fs::path& path, engine::Bytes& bytes) {
    engine::RegularFile in(path.string());
    if (!in.isOpen() || in.size() > static_cast<uint64_t>(kMaxLevelFileBytes)) return false;
    bytes.clear();
    // One byte past the bound tells a file that grew while it was read.
    return in.read(bytes, static_cast<size_t>(kMaxLevelFileBytes) + 1) &&
           bytes.size() <= static_cast<size_t>(kMaxLevelFileBytes);
}

// Writes a new file (never one that is there, never through a link); false
// with the reason when it cannot be written whole, and then the part
// written is removed.
bool WriteNewFile(const fs::path& path, const engine::Bytes& bytes, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    int failure = 0;
    for (size_t put = 0; put < bytes.size() && failure == 0;) {
        const ssize_t n = ::write(fd, bytes.data() + put, bytes.size() - put);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) failure = n < 0 ? errno : ENOSPC;
        else put += static_cast<size_t>(n);
    }
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure == 0) return true;
    error = "cannot write " + path.string() + ": " + std::strerror(failure);
    ::unlink(path.c_str());
    return false;
}

bool IsEmptyFolder(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return false;
    fs::directory_iterator it(folder, ec);
    return !ec && it == fs::directory_iterator();
}

}  // namespace

bool IsLevelFileName(std::string_view name) {
    if (name.size() < 7 || name[1] != '_') return false;
    if (std::string_view("NBGMS").find(name[0]) == std::string_view::npos) return false;
    return std::all_of(name.begin() + 2, name.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

LevelFolderSeed SeedLevelFolder(const std::string& folder, const std::string& generated) {
    LevelFolderSeed seed;
    if (!IsEmptyFolder(folder)) return seed;
    seed.wasEmpty = true;

    // The names first, in order, so that a bounded copy is always the same one.
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(generated, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!IsLevelFileName(name)) continue;
        std::error_code statError;
        if (it->symlink_status(statError).type() != fs::file_type::regular) continue;
        names.push_back(name);
    }
    if (ec) {
        seed.error = "cannot read the folder " + generated + ": " + ec.message();
        return seed;
    }
    std::sort(names.begin(), names.end());
    if (names.size() > static_cast<size_t>(kMaxSeedFiles)) names.resize(static_cast<size_t>(kMaxSeedFiles));

    std::vector<fs::path> made;
    engine::Bytes bytes;
    for (const std::string& name : names) {
        if (!ReadLevelFile(fs::path(generated) / name, bytes)) continue;  // not a level file after all
        const fs::path target = fs::path(folder) / name;
        if (!WriteNewFile(target, bytes, seed.error)) {
            // Half a set would hide every stage after its first gap: take it back.
            std::error_code removeError;
            for (const fs::path& path : made) fs::remove(path, removeError);
            seed.copied = 0;
            return seed;
        }
        made.push_back(target);
        ++seed.copied;
    }
    if (seed.copied == 0) seed.error = "there are no level files in " + generated;
    return seed;
}
