/*
 * Reads and writes whole files through C stdio handles that a unique_ptr closes on every early
 * return. Where data was written, the handle is closed by hand instead, since that result decides
 * whether the call succeeded.
 */
#include "platform/desktop/FileBytes.h"

#include <cerrno>
#include <cstdio>
#include <memory>

namespace {
struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, Closer>;

// Falls back to EIO because an error_code of 0 would read as success.
std::error_code lastError() { return {errno ? errno : EIO, std::generic_category()}; }

// Closing is where a full disk may show, so its answer counts.
bool closed(File& f) { return std::fclose(f.release()) == 0; }
}

std::optional<std::string> FileBytes::head(const std::string& path, std::size_t count) {
    File in(std::fopen(path.c_str(), "rb"));
    if (!in) return std::nullopt;
    std::string bytes(count, '\0');
    if (std::fread(bytes.data(), 1, count, in.get()) != count) return std::nullopt;
    return bytes;
}

bool FileBytes::write(const std::string& path, const std::string& bytes) {
    File out(std::fopen(path.c_str(), "wb"));
    if (!out) return false;
    bool whole = std::fwrite(bytes.data(), 1, bytes.size(), out.get()) == bytes.size();
    // Both must hold: every byte accepted by fwrite, and the flush at closing.
    return closed(out) && whole;
}

std::error_code FileBytes::copyToNew(const std::string& from, const std::string& to) {
    // Cleared so that lastError() cannot report a value left by an earlier call.
    errno = 0;
    File in(std::fopen(from.c_str(), "rb"));
    if (!in) return lastError();
    // "x": made here or not at all, so a file someone else put there is left alone.
    File out(std::fopen(to.c_str(), "wbx"));
    if (!out) return lastError();
    char buffer[64 * 1024];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in.get())) > 0)
        if (std::fwrite(buffer, 1, got, out.get()) != got) return lastError();
    // fread gives 0 at the end of the file and on an error alike; only ferror tells them apart.
    if (std::ferror(in.get())) return lastError();
    if (!closed(out)) return lastError();
    return {};
}
