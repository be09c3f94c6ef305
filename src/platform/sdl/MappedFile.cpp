#include "platform/sdl/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

MappedFile::MappedFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        // Private: a write by mistake would change only this copy, never the file.
        void* mapped = mmap(nullptr, std::size_t(st.st_size), PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
        if (mapped != MAP_FAILED) {
            bytes = mapped;
            length = std::size_t(st.st_size);
        }
    }
    // The mapping keeps the file's pages; the descriptor is not needed for it.
    close(fd);
}

MappedFile::~MappedFile() {
    if (bytes) munmap(bytes, length);
}
