#pragma once
#include <string>

struct SDL_RWops;

// A file opened for SDL to read at any position. A seek only moves our own offset, and small reads
// come from a window of the file read at once: FreeType reads a face in thousands of pieces of a
// few bytes, and SDL's stdio file makes a system call or two of each.
class FileReader {
public:
    // Null (with SDL's error set) when the file cannot be opened. Closing the SDL_RWops closes it.
    static SDL_RWops* open(const std::string& path);
};
