#include "platform/sdl/FontSubset.h"

#include <hb.h>
#include <iconv.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "engine/Debug.h"
#include "platform/sdl/HarfbuzzSubsetLibrary.h"

namespace {

// Raised whenever the characters kept or the form of the copy change, so that older copies are not used.
constexpr int kCharacterSetVersion = 2;

// JIS X 0208 rows 1 to 47: its symbols, Latin, Greek and Cyrillic letters, kana, box drawing and
// the first-level kanji, the ones in everyday use. Read through EUC-JP, where a row and a cell
// are each one byte from 0xA1.
void addCommonJapanese(hb_set_t* set) {
    iconv_t cd = iconv_open("UTF-32LE", "EUC-JP");
    if (cd == iconv_t(-1)) return;
    for (int row = 0xA1; row <= 0xCF; ++row) {
        for (int cell = 0xA1; cell <= 0xFE; ++cell) {
            char in[2] = {char(row), char(cell)};
            char* inPtr = in;
            size_t inLeft = sizeof in;
            hb_codepoint_t out = 0;
            char* outPtr = reinterpret_cast<char*>(&out);
            size_t outLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1) && outLeft == 0 && out != 0)
                hb_set_add(set, out);
        }
    }
    iconv_close(cd);
}

void addCharacters(hb_set_t* set) {
    hb_set_add_range(set, 0x20, 0x7E);       // ASCII
    hb_set_add_range(set, 0xA0, 0xFF);       // Latin-1
    hb_set_add_range(set, 0x2000, 0x206F);   // general punctuation
    hb_set_add_range(set, 0x3000, 0x30FF);   // CJK punctuation, hiragana, katakana
    hb_set_add_range(set, 0xFF00, 0xFFEF);   // full- and half-width forms
    addCommonJapanese(set);
}

template <typename T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, std::integral_constant<decltype(Free), Free>>;

}  // namespace

std::string FontSubset::entryFor(const std::string& folder, const std::string& fontFile, int faceIndex) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(fontFile, ec);
    if (ec) return {};
    const auto time = std::filesystem::last_write_time(fontFile, ec);
    if (ec) return {};
    const std::string key = fontFile + '\n' + std::to_string(faceIndex) + '\n' + std::to_string(size) + '\n' +
                            std::to_string(time.time_since_epoch().count()) + '\n' +
                            std::to_string(kCharacterSetVersion);
    char name[40];
    std::snprintf(name, sizeof name, "face-%016zx.otf", std::hash<std::string>{}(key));
    return folder + '/' + name;
}

bool FontSubset::write(const std::string& fontFile, int faceIndex, const std::string& target) {
    // The folder is made ready first: copying reads much of a large face, which is wasted if the
    // copy cannot be kept.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(target).parent_path(), ec);
    const std::string temp = target + ".tmp";
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    auto discard = [&] {
        out.close();
        std::filesystem::remove(temp, ec);
        return false;
    };

    std::string why;
    const HarfbuzzSubsetLibrary* hb = HarfbuzzSubsetLibrary::load(why);
    if (!hb) {
        Debug::log("light font copies need harfbuzz-subset: " + why);
        return discard();
    }
    Owned<hb_blob_t, hb_blob_destroy> blob(hb_blob_create_from_file_or_fail(fontFile.c_str()));
    if (!blob) return discard();
    Owned<hb_face_t, hb_face_destroy> face(hb_face_create(blob.get(), unsigned(faceIndex)));
    std::unique_ptr<hb_subset_input_t, decltype(hb->inputDestroy)> input(hb->inputCreate(), hb->inputDestroy);
    if (!input) return discard();
    addCharacters(hb->inputUnicodeSet(input.get()));
    // Glyph names are kept too, so that nothing of the face but its coverage differs. The outlines
    // are written whole, without shared subroutines: FreeType keeps a face's subroutines in memory
    // for as long as it is open (about 350 KiB a face), and reads whole outlines a glyph at a time
    // from the file. The copy grows by a twentieth, the outlines drawn stay the same.
    hb->inputSetFlags(input.get(), HB_SUBSET_FLAGS_GLYPH_NAMES | HB_SUBSET_FLAGS_DESUBROUTINIZE);
    Owned<hb_face_t, hb_face_destroy> subset(hb->subset(face.get(), input.get()));
    if (!subset) return discard();
    Owned<hb_blob_t, hb_blob_destroy> data(hb_face_reference_blob(subset.get()));
    unsigned length = 0;
    const char* bytes = hb_blob_get_data(data.get(), &length);
    if (!bytes || length == 0) return discard();
    out.write(bytes, std::streamsize(length));
    out.close();
    if (!out) return discard();
    std::filesystem::rename(temp, target, ec);
    return !ec;
}
