#include "engine/platform/file_utils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/base/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}

std::string& root() {
    static std::string value;
    return value;
}

std::string& writable() {
    static std::string value = FileUtils::defaultWritablePath();
    return value;
}

}  // namespace

void FileUtils::setResourceRoot(std::string path) { root() = withSlash(std::move(path)); }
const std::string& FileUtils::resourceRoot() { return root(); }

std::string FileUtils::fullPath(std::string_view name) {
    if (!name.empty() && name.front() == '/') return std::string(name);
    return root() + std::string(name);
}

Bytes FileUtils::readData(std::string_view name) {
    std::string path = fullPath(name);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return {};
    Bytes bytes;
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
    return bytes;
}

std::string FileUtils::readString(std::string_view name) {
    Bytes bytes = readData(name);
    return std::string(bytes.begin(), bytes.end());
}

bool FileUtils::exists(std::string_view name) {
    std::error_code ec;
    return fs::exists(fullPath(name), ec);
}

bool FileUtils::writeData(std::string_view name, const void* data, size_t size) {
    fs::path target = fullPath(name);
    std::string pattern = target.string() + ".tmp-XXXXXX";
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    bool ok = true;
    size_t done = 0;
    while (ok && done < size) {
        ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0) ok = false; else done += static_cast<size_t>(n);
    }
    ok = (::fchmod(fd, 0644) == 0) && ok;
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(pattern.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(pattern.c_str());
        log("FileUtils: could not write %s", target.c_str());
    }
    return ok;
}

bool FileUtils::remove(std::string_view name) {
    std::error_code ec;
    return fs::remove(fullPath(name), ec);
}

const std::string& FileUtils::writablePath() { return writable(); }

void FileUtils::setWritablePath(std::string path) {
    writable() = withSlash(std::move(path));
    std::error_code ec;
    fs::create_directories(writable(), ec);
}

std::string FileUtils::defaultWritablePath() {
    const char* home = std::getenv("HOME");
    return withSlash(std::string(home && *home ? home : "/tmp") + "/.local/share/pellastra");
}

}  // namespace engine
