#include "engine/core/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {
namespace {

std::string cannotRead(int error) {
    return cat("cannot be read (", std::strerror(error), ")");
}

struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

} // namespace

std::optional<std::string> readTextFile(const std::string& path, std::size_t maxBytes, std::string* why) {
    std::string reason;
    std::optional<std::string> bytes;
    // O_NONBLOCK: opening a FIFO must not wait for a writer; the type check below then refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    const FdCloser closer{fd};
    struct stat info {};
    if (fd < 0) {
        reason = cannotRead(errno);
    } else if (::fstat(fd, &info) != 0) {
        reason = cannotRead(errno);
    } else if (!S_ISREG(info.st_mode)) {
        reason = "is not a regular file";
    } else if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        reason = cat("is larger than the ", maxBytes, " bytes allowed");
    } else {
        // One byte more than allowed tells a file that grew past the limit since fstat.
        std::string text(static_cast<std::size_t>(info.st_size) + 1, '\0');
        std::size_t got = 0;
        for (;;) {
            if (got == text.size()) {
                if (text.size() > maxBytes) {
                    break;
                }
                text.resize(std::min(maxBytes + 1, text.size() + 4096));
            }
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                if (n < 0) {
                    reason = cannotRead(errno);
                }
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        if (reason.empty() && got > maxBytes) {
            reason = cat("is larger than the ", maxBytes, " bytes allowed");
        } else if (reason.empty()) {
            text.resize(got);
            bytes = std::move(text);
        }
    }
    if (!bytes && why) {
        *why = reason;
    }
    return bytes;
}

} // namespace eng
