#include "engine/core/text_file.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {
namespace {

std::string cannotRead(int error) {
    return cat("cannot be read (", std::strerror(error), ")");
}

std::string tooLarge(std::size_t maxBytes) {
    return cat("is larger than the ", maxBytes, " bytes allowed");
}

struct RwCloser {
    SDL_RWops* rw;
    ~RwCloser() {
        if (rw) {
            SDL_RWclose(rw);
        }
    }
};

// Everything left in rw, up to maxBytes: one byte more than allowed tells a file that grew past the
// limit since its size was taken.
std::optional<std::string> readAll(SDL_RWops* rw, std::size_t sizeHint, std::size_t maxBytes,
                                   std::string& reason) {
    std::string text(std::min(sizeHint, maxBytes) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == text.size()) {
            if (text.size() > maxBytes) {
                break;
            }
            text.resize(std::min(maxBytes + 1, text.size() + 4096));
        }
        const std::size_t n = SDL_RWread(rw, text.data() + got, 1, text.size() - got);
        if (n == 0) {
            break; // the end, or a read error (SDL tells them apart only in its error text)
        }
        got += n;
    }
    if (got > maxBytes) {
        reason = tooLarge(maxBytes);
        return std::nullopt;
    }
    text.resize(got);
    return text;
}

#ifdef __ANDROID__
// A relative path that is not on the file system may name a file packed into the app: SDL reads those
// from the package's assets.
std::optional<std::string> readPackaged(const std::string& path, std::size_t maxBytes, std::string& reason) {
    const RwCloser rw{SDL_RWFromFile(path.c_str(), "rb")};
    if (!rw.rw) {
        reason = cannotRead(ENOENT);
        return std::nullopt;
    }
    const Sint64 size = SDL_RWsize(rw.rw);
    if (size > static_cast<Sint64>(maxBytes)) {
        reason = tooLarge(maxBytes);
        return std::nullopt;
    }
    return readAll(rw.rw, size > 0 ? static_cast<std::size_t>(size) : 0, maxBytes, reason);
}
#endif

} // namespace

// The checks run on the descriptor that is then read (no name is looked up twice), and the bytes come
// through SDL's RWops, the one way the game reads a file, so that a phone build can serve the same
// reads from its app package.
std::optional<std::string> readTextFile(const std::string& path, std::size_t maxBytes, std::string* why) {
    std::string reason;
    std::optional<std::string> bytes;
    // O_NONBLOCK: opening a FIFO must not wait for a writer; the type check below then refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat info {};
    if (fd < 0) {
        reason = cannotRead(errno);
#ifdef __ANDROID__
        if (errno == ENOENT && !path.empty() && path.front() != '/') {
            bytes = readPackaged(path, maxBytes, reason);
        }
#endif
    } else if (::fstat(fd, &info) != 0) {
        reason = cannotRead(errno);
        ::close(fd);
    } else if (!S_ISREG(info.st_mode)) {
        reason = "is not a regular file";
        ::close(fd);
    } else if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        reason = tooLarge(maxBytes);
        ::close(fd);
    } else if (std::FILE* file = ::fdopen(fd, "rb"); !file) {
        reason = cannotRead(errno);
        ::close(fd);
    } else if (const RwCloser rw{SDL_RWFromFP(file, SDL_TRUE)}; !rw.rw) {
        reason = cat("cannot be read (", SDL_GetError(), ")");
        std::fclose(file);
    } else {
        // The RWops owns the stream now, and the stream the descriptor.
        bytes = readAll(rw.rw, static_cast<std::size_t>(info.st_size), maxBytes, reason);
    }
    if (!bytes && why) {
        *why = reason;
    }
    return bytes;
}

} // namespace eng
