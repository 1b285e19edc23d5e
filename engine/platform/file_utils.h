#pragma once
// Files: relative names resolve against the resource root, absolute paths are
// used as given. Nothing is cached, so a file written a moment ago is found.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Bytes = std::vector<uint8_t>;

class FileUtils {
public:
    // The folder relative names resolve against; stored with a trailing "/".
    static void setResourceRoot(std::string root);
    static const std::string& resourceRoot();
    // Counts the settings of the resource root, so that what was remembered
    // of the assets under an earlier one can be told apart.
    static unsigned resourceRootGeneration();
    static std::string fullPath(std::string_view name);
    // Relative names that begin with `prefix` ("mapData/") resolve in `folder`
    // instead: "mapData/N_00001" becomes folder + "/N_00001". An empty folder
    // removes the mount.
    static void mountFolder(std::string prefix, std::string folder);

    // The whole file, byte for byte. Only a regular file is read (see
    // RegularFile): anything else under the name (a folder, a FIFO, a
    // device), or a file that does not open, reads as empty.
    static Bytes readData(std::string_view name);
    static std::string readString(std::string_view name);
    // At most its first `limit` bytes: what lies beyond is never read.
    static Bytes readData(std::string_view name, size_t limit);
    static std::string readString(std::string_view name, size_t limit);
    // Whether the name is a regular file that opens for reading.
    static bool exists(std::string_view name);

    // Writes through a temporary file in the same folder ("NAME.tmp-XXXXXX"),
    // flushed to disk and renamed over the target, and then flushes the
    // folder, so a failed write, a kill or a power loss leaves the old file
    // or the new one whole. False on failure.
    static bool writeData(std::string_view name, const void* data, size_t size);
    static bool writeData(std::string_view name, const Bytes& bytes) {
        return writeData(name, bytes.data(), bytes.size());
    }
    static bool writeString(std::string_view name, std::string_view text) {
        return writeData(name, text.data(), text.size());
    }
    static bool remove(std::string_view name);

    // The app's writable folder, absolute and ending in "/". Setting it
    // resolves a relative path against the working folder, creates the
    // folder and removes the temporary files a killed write left there;
    // false when the folder cannot be made or a file cannot be made in it.
    static const std::string& writablePath();
    static bool setWritablePath(std::string path);
    static std::string defaultWritablePath();

    // A write past the process's file-size limit then fails and reports it,
    // instead of the signal ending the process. Called where the process
    // starts.
    static void ignoreFileSizeSignal();
};

}  // namespace engine
