#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <system_error>

// Files read and written through the C library. The C++ file streams would bring the whole locale
// machinery (number, money and time facets) into the browser's module, which every start reads.
class FileBytes {
public:
    // The file's first `count` bytes; none if it cannot be read or is shorter.
    static std::optional<std::string> head(const std::string& path, std::size_t count);
    // Replaces the file's contents; false if any byte did not reach it.
    static bool write(const std::string& path, const std::string& bytes);
    // Copies a file to a path that must not exist yet (an existing one is never overwritten).
    static std::error_code copyToNew(const std::string& from, const std::string& to);
};
