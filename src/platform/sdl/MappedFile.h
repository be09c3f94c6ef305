#pragma once
#include <cstddef>
#include <string>

// A file's bytes mapped read-only into memory, for as long as the object lives. Reading from it
// costs no system call a read, where a stdio stream seeks and reads for every small piece.
class MappedFile {
public:
    // Empty (data() null) when the file cannot be opened or mapped, or holds nothing.
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const void* data() const { return bytes; }
    std::size_t size() const { return length; }

private:
    void* bytes = nullptr;
    std::size_t length = 0;
};
