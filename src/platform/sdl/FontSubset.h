#pragma once
#include <string>

// A light copy of a large CJK face: the same outlines, hints, metrics and layout tables, for the
// characters most texts use (Latin, kana, punctuation and the common kanji). FreeType keeps a
// few hundred kilobytes for it where the whole face of some 65,000 glyphs costs megabytes, and
// its glyphs draw to the same pixels. A text with a character it lacks is drawn with the whole face.
class FontSubset {
public:
    // Where the light copy of a face is kept in folder: named after the face's file, index, size
    // and modification time, so that an updated font is copied afresh. Empty if the file is gone.
    static std::string entryFor(const std::string& folder, const std::string& fontFile, int faceIndex);
    // Writes the light copy of the face to target, whole or not at all. False when it could not.
    static bool write(const std::string& fontFile, int faceIndex, const std::string& target);
};
