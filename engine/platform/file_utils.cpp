/*
 * Resolves names to paths and reads, writes and removes the files behind them. A name that starts
 * with "/" is used as it is; others go through the mounted prefixes and then the resource root.
 * Failed reads come back empty, while writes and removals report a bool. A write fills a temporary
 * file beside its target and renames it over the target, and setting the writable folder clears
 * what interrupted writes left there. The root, the mounts and the writable path are shared by the
 * whole process.
 */
#include "engine/platform/file_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/regular_file.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// An empty path stays empty, so names resolve against the working directory rather than "/".
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}

std::string& root() {
    static std::string value;
    return value;
}

struct Mount {
    std::string prefix;
    std::string folder;  // ends in "/"
};

std::vector<Mount>& mounts() {
    static std::vector<Mount> value;
    return value;
}

std::string& writable() {
    static std::string value = FileUtils::defaultWritablePath();
    return value;
}

// The temporary file of a write is the target's name + this + six characters.
constexpr char kTemporarySuffix[] = ".tmp-";
// Has to match the six X characters that the mkstemp patterns end in.
constexpr size_t kTemporaryTail = 6;

bool isTemporaryName(const std::string& name) {
    const size_t suffix = sizeof kTemporarySuffix - 1;
    if (name.size() < suffix + kTemporaryTail) return false;
    // "save.dat.tmp-a1B2c3" has 19 characters, so the suffix is looked for at 19 - 6 - 5 = 8,
    // right after "save.dat".
    const size_t at = name.size() - kTemporaryTail - suffix;
    if (name.compare(at, suffix, kTemporarySuffix) != 0) return false;
    return std::all_of(name.end() - kTemporaryTail, name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// Temporary files of writes that never finished (the process was killed).
void removeStaleTemporaries(const std::string& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Kept apart from ec, which steers the loop: trouble with one file does not end the walk.
        std::error_code ignored;
        if (!it->is_regular_file(ignored) || !isTemporaryName(it->path().filename().string())) continue;
        if (fs::remove(it->path(), ignored))
            log("FileUtils: removed %s, left by an unfinished write", it->path().c_str());
    }
}

bool syncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

unsigned& rootGeneration() {
    static unsigned value = 0;
    return value;
}

}  // namespace

void FileUtils::setResourceRoot(std::string path) {
    root() = withSlash(std::move(path));
    // Goes up even when the path is the same; comparing it with a remembered value shows whether
    // the root was set since.
    ++rootGeneration();
}
const std::string& FileUtils::resourceRoot() { return root(); }
unsigned FileUtils::resourceRootGeneration() { return rootGeneration(); }

std::string FileUtils::fullPath(std::string_view name) {
    if (!name.empty() && name.front() == '/') return std::string(name);
    // The first matching mount wins, by plain text: with "dl/" mounted on "/data/x/", "dl/a.png"
    // becomes "/data/x/a.png".
    for (const Mount& mount : mounts())
        if (name.substr(0, mount.prefix.size()) == mount.prefix)
            return mount.folder + std::string(name.substr(mount.prefix.size()));
    return root() + std::string(name);
}

void FileUtils::mountFolder(std::string prefix, std::string folder) {
    // Mounting a prefix again replaces its folder and moves it to the end of the search order; an
    // empty folder just unmounts it. The erase comes first because prefix is moved from below.
    std::erase_if(mounts(), [&](const Mount& m) { return m.prefix == prefix; });
    if (!folder.empty()) mounts().push_back({std::move(prefix), withSlash(std::move(folder))});
}

Bytes FileUtils::readData(std::string_view name) { return readData(name, SIZE_MAX); }

std::string FileUtils::readString(std::string_view name) { return readString(name, SIZE_MAX); }

Bytes FileUtils::readData(std::string_view name, size_t limit) {
    RegularFile file(fullPath(name));
    Bytes bytes;
    if (!file.isOpen()) return bytes;
    // Bounded by the limit, so a small limit on a huge file does not reserve the file's whole
    // size.
    bytes.reserve(static_cast<size_t>(std::min<uint64_t>(file.size(), limit)));
    file.read(bytes, limit);
    return bytes;
}

std::string FileUtils::readString(std::string_view name, size_t limit) {
    Bytes bytes = readData(name, limit);
    return std::string(bytes.begin(), bytes.end());
}

bool FileUtils::exists(std::string_view name) { return RegularFile(fullPath(name)).isOpen(); }

bool FileUtils::writeData(std::string_view name, const void* data, size_t size) {
    fs::path target = fullPath(name);
    // In the target's own folder, because rename cannot cross file systems. mkstemp writes the
    // chosen name back into pattern, which the rename and the unlink then use.
    std::string pattern = target.string() + kTemporarySuffix + "XXXXXX";
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    bool ok = true;
    size_t done = 0;
    // write may take fewer bytes than asked, so it goes on from where it stopped.
    while (ok && done < size) {
        ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0) ok = false;
        else done += static_cast<size_t>(n);
    }
    // mkstemp makes the file accessible to its owner alone; this lets others read it.
    ok = (::fchmod(fd, 0644) == 0) && ok;
    // On disk before it replaces the old file, so the target is never left empty.
    ok = ok && ::fsync(fd) == 0;
    // close stands before ok in the expression so that it runs after a failure too, and its own
    // error still counts.
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(pattern.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(pattern.c_str());
        log("FileUtils: could not write %s", target.c_str());
        return false;
    }
    // The rename itself is on disk once the folder is.
    if (!syncFolder(target.parent_path())) log("FileUtils: could not flush the folder of %s", target.c_str());
    // A failed folder flush is only logged, since the new content is already in place under the
    // target's name.
    return true;
}

bool FileUtils::remove(std::string_view name) {
    std::error_code ec;
    // False for a file that was not there as well as for a failed removal.
    return fs::remove(fullPath(name), ec);
}

const std::string& FileUtils::writablePath() { return writable(); }

bool FileUtils::setWritablePath(std::string path) {
    std::error_code ec;
    // Made absolute so that a later change of working directory does not move it.
    fs::path folder = fs::absolute(fs::path(path), ec);
    if (ec) folder = path;
    writable() = withSlash(folder.lexically_normal().string());
    fs::create_directories(writable(), ec);
    // Call this while no write to the folder is under way, as its temporary file would be removed
    // too.
    removeStaleTemporaries(writable());
    // A file can be made there: the probe goes at once.
    std::string probe = writable() + kTemporarySuffix + "XXXXXX";
    int fd = ::mkstemp(probe.data());
    // The new path stays set even when false is returned.
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

std::string FileUtils::defaultWritablePath() {
    const char* home = std::getenv("HOME");
    // An unset and an empty HOME both fall back to /tmp.
    return withSlash(std::string(home && *home ? home : "/tmp") + "/.local/share/pellastra");
}

// With the signal ignored, a write past the file size limit fails with an error, which writeData
// reports as false, instead of ending the process.
void FileUtils::ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace engine
