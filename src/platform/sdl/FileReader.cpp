/*
 * Serves SDL's reads from a file descriptor through a custom SDL_RWops, whose function pointers
 * lead to the functions here. Each SDL_RWops owns a Source, which holds the descriptor, the
 * logical offset and the buffered window. Reads use absolute positions, so the descriptor's own
 * position plays no part.
 */
#include "platform/sdl/FileReader.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
// Small reads are served from one window of the file, read whole when a read falls outside it.
constexpr size_t kWindow = 32 * 1024;

// window holds the file's bytes from windowStart up to windowStart + windowLength. A length of 0
// makes the first small read fill it.
struct Source {
    int fd = -1;
    Sint64 size = 0;
    Sint64 offset = 0;
    Sint64 windowStart = 0;
    size_t windowLength = 0;
    char window[kWindow];
};

// Fills buffer with the bytes from `at` on; what it got, 0 at the end or on an error.
size_t readFile(int fd, char* buffer, size_t wanted, Sint64 at) {
    // pread may return fewer bytes than asked for, so it is repeated until the buffer is full.
    size_t got = 0;
    while (got < wanted) {
        const ssize_t n = pread(fd, buffer + got, wanted - got, off_t(at) + off_t(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    return got;
}

Source& source(SDL_RWops* rw) { return *static_cast<Source*>(rw->hidden.unknown.data1); }

Sint64 sizeOf(SDL_RWops* rw) { return source(rw).size; }

Sint64 seekTo(SDL_RWops* rw, Sint64 offset, int whence) {
    Source& s = source(rw);
    const Sint64 from = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? s.offset : s.size;
    if (whence != RW_SEEK_SET && whence != RW_SEEK_CUR && whence != RW_SEEK_END) return SDL_SetError("bad seek");
    // A failed seek leaves the offset as it was. Seeking past the end is allowed; the next read
    // then gives 0.
    if (from + offset < 0) return SDL_SetError("seek before the start of the file");
    s.offset = from + offset;
    return s.offset;
}

size_t readAt(SDL_RWops* rw, void* into, size_t size, size_t count) {
    Source& s = source(rw);
    if (size == 0 || count == 0 || s.offset >= s.size) return 0;
    const size_t wanted = size * count;
    size_t got = 0;
    if (wanted >= kWindow) {
        got = readFile(s.fd, static_cast<char*>(into), wanted, s.offset);
    } else {
        // The whole read must lie inside the window: with bytes 0 to 32767 held, 100 bytes at
        // 32700 would end at 32800, so the window is read again from 32700.
        const bool inWindow = s.offset >= s.windowStart && s.offset + Sint64(wanted) <= s.windowStart + Sint64(s.windowLength);
        if (!inWindow) {
            s.windowStart = s.offset;
            s.windowLength = readFile(s.fd, s.window, kWindow, s.offset);
        }
        const Sint64 from = s.offset - s.windowStart;
        got = std::min(wanted, size_t(Sint64(s.windowLength) - from));
        std::memcpy(into, s.window + from, got);
    }
    s.offset += Sint64(got);
    // Counts whole items only: with 10 bytes left, three items of 4 give 2, though the offset
    // moves by 10.
    return got / size;
}

size_t refuseWrite(SDL_RWops*, const void*, size_t, size_t) {
    SDL_SetError("the file is open for reading only");
    return 0;
}

int closeFile(SDL_RWops* rw) {
    // Taken first, since the Source is reached through rw; SDL_FreeRW frees only the SDL_RWops
    // itself.
    Source* s = &source(rw);
    close(s->fd);
    delete s;
    SDL_FreeRW(rw);
    return 0;
}
}  // namespace

SDL_RWops* FileReader::open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SDL_SetError("cannot open %s", path.c_str());
        return nullptr;
    }
    struct stat st {};
    SDL_RWops* rw = fstat(fd, &st) == 0 ? SDL_AllocRW() : nullptr;
    if (!rw) {
        close(fd);
        SDL_SetError("cannot read %s", path.c_str());
        return nullptr;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = sizeOf;
    rw->seek = seekTo;
    rw->read = readAt;
    rw->write = refuseWrite;
    rw->close = closeFile;
    auto* s = new Source;
    s->fd = fd;
    s->size = Sint64(st.st_size);
    rw->hidden.unknown.data1 = s;
    return rw;
}
