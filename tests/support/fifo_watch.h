#pragma once
// A FIFO where the game expects a file of its own, and a watch over it: code
// that waits to open it for reading would wait for ever, so after a patient
// while the watch opens it for writing once, which lets such a reader go on
// (it reads nothing), and remembers that it had to.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace testsupport {

class FifoWatch {
public:
    // Generous: only code that waits on the FIFO comes near it.
    static constexpr std::chrono::seconds kPatience{10};

    explicit FifoWatch(const std::filesystem::path& path) : _path(path.string()) {
        _made = ::mkfifo(_path.c_str(), 0644) == 0;
        _watch = std::thread([this] {
            const auto deadline = std::chrono::steady_clock::now() + kPatience;
            while (!_done && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (_done) return;
            // Opens only when a reader waits on the FIFO; it then reads the end.
            const int fd = ::open(_path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                _freed = true;
                ::close(fd);
            }
        });
    }
    ~FifoWatch() { stop(); }

    bool made() const { return _made; }
    // Ends the watch; true when a reader had waited on the FIFO.
    bool stop() {
        _done = true;
        if (_watch.joinable()) _watch.join();
        return _freed;
    }

private:
    std::string _path;
    bool _made = false;
    std::atomic<bool> _done{false};
    std::atomic<bool> _freed{false};
    std::thread _watch;
};

}  // namespace testsupport
