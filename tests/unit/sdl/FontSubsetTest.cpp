/*
 * Checks that the reduced font copies made by FontSubset can stand in for the system's Japanese
 * faces. Fontconfig picks a regular and a bold face, the suite's setup writes a light copy of each
 * one found, and the tests share these copies. They compare rendered pixels and metrics, read the
 * font bytes to count shared subroutines, and ask for characters that the copy should lack. The
 * backend is then run twice on one cache folder to see that copies and whole faces work together,
 * and the last test covers how cache entries are named.
 */
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "engine/backend/Backend.h"
#include "platform/sdl/FontSubset.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlOptions.h"

namespace {
namespace fs = std::filesystem;

// The face the game would find for Japanese text, or empty.
std::pair<std::string, int> japaneseFace(const char* pattern) {
    std::pair<std::string, int> face{{}, 0};
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    // Fontconfig expects both substitutions before a match: the first applies the configured
    // rules, the second fills in what the pattern leaves open.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcChar8* file = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        // The file name belongs to the matched pattern, so it is copied into the string before
        // that pattern is destroyed.
        face.first = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &face.second);
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pat);
    return face;
}

// Big-endian numbers of a font file's bytes; 0 past the end.
uint32_t readBe(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    // Shifting the earlier bytes up puts the first one highest: the bytes 01 02 give 1 * 256 + 2 =
    // 258.
    for (int i = 0; i < bytes; ++i) v = v << 8 | (at + i < b.size() ? uint8_t(b[at + i]) : 0u);
    return v;
}

// The size in bytes of the CFF INDEX at `at`.
size_t cffIndexSize(const std::string& b, size_t at) {
    const uint32_t count = readBe(b, at, 2);
    // An empty INDEX is its two-byte count and nothing more, with no offset size or offsets to
    // read.
    if (count == 0) return 2;
    const int offSize = int(readBe(b, at + 2, 1));
    // Three bytes hold the count and the offset size, then come count + 1 offsets and the data.
    // Offsets start at 1, so the last one is the data's length plus 1. With count 2, one-byte
    // offsets and the values 1, 4, 6, the size is 3 + 3 + 6 - 1 = 11.
    return 3 + size_t(count + 1) * offSize + readBe(b, at + 3 + size_t(count) * offSize, offSize) - 1;
}

// How many global subroutines the face's outlines share (its CFF table's Global Subr INDEX), or -1
// when the face has no CFF outlines.
long globalSubroutines(const std::string& file, int faceIndex) {
    std::ifstream in(file, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A collection starts with "ttcf" and lists one four-byte offset per face from byte 12, so
    // face 2 is looked up at byte 20. A plain font file has its table directory at 0.
    size_t sfnt = b.compare(0, 4, "ttcf") == 0 ? readBe(b, 12 + 4 * size_t(faceIndex), 4) : 0;
    for (uint32_t t = 0, tables = readBe(b, sfnt + 4, 2); t < tables; ++t) {
        // The directory's header takes 12 bytes and each record 16: tag, checksum, offset and
        // length. The offset at byte 8 of the record counts from the start of the file, also
        // within a collection.
        const size_t record = sfnt + 12 + 16 * size_t(t);
        if (b.compare(record, 4, "CFF ") != 0) continue;
        size_t at = readBe(b, record + 8, 4);
        // The CFF header gives its own size in its third byte. The three INDEXes after it have no
        // fixed size, so each must be measured in this order to reach the next.
        at += readBe(b, at + 2, 1);   // the header
        at += cffIndexSize(b, at);    // names
        at += cffIndexSize(b, at);    // top dictionaries
        at += cffIndexSize(b, at);    // strings
        // The position is now at the Global Subr INDEX, whose first two bytes are its count.
        return long(readBe(b, at, 2));
    }
    return -1;
}

// Closes the font when a test leaves its scope, early returns by ASSERT included, so that no font
// is still open when the suite calls TTF_Quit.
struct Font {
    TTF_Font* font = nullptr;
    ~Font() {
        if (font) TTF_CloseFont(font);
    }
};

// Both surfaces hold the same pixels, row by row.
::testing::AssertionResult samePixels(SDL_Surface* a, SDL_Surface* b) {
    if (!a || !b) return ::testing::AssertionFailure() << "a text did not render: " << TTF_GetError();
    if (a->w != b->w || a->h != b->h || a->format->format != b->format->format)
        return ::testing::AssertionFailure() << a->w << "x" << a->h << " against " << b->w << "x" << b->h;
    // Only the visible bytes of a row are compared; the pitch may add padding whose contents mean
    // nothing.
    const size_t rowBytes = size_t(a->w) * a->format->BytesPerPixel;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<Uint8*>(a->pixels) + y * a->pitch, static_cast<Uint8*>(b->pixels) + y * b->pitch,
                        rowBytes) != 0)
            return ::testing::AssertionFailure() << "row " << y << " differs";
    return ::testing::AssertionSuccess();
}

class FontSubsetTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, as the copies are shared. The process id in the folder's name
    // keeps test processes running side by side out of each other's files.
    static void SetUpTestSuite() {
        ASSERT_EQ(TTF_Init(), 0);
        folder = fs::temp_directory_path() / ("font-subset-" + std::to_string(::getpid()));
        for (auto [pattern, face, light] : {std::tuple{"sans-serif:lang=ja", &regular, &regularLight},
                                            {"sans-serif:lang=ja:weight=bold", &bold, &boldLight}}) {
            *face = japaneseFace(pattern);
            // A face that was not found leaves its light path empty, which SetUp and the tests
            // look at later.
            if (face->first.empty()) continue;
            *light = FontSubset::entryFor(folder.string(), face->first, face->second);
            ASSERT_TRUE(FontSubset::write(face->first, face->second, *light)) << face->first;
        }
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        // The overload with an error code does not throw, so TTF_Quit is reached even if the
        // folder cannot be removed.
        fs::remove_all(folder, ec);
        TTF_Quit();
    }
    void SetUp() override {
        if (regular.first.empty()) GTEST_SKIP() << "no font with Japanese glyphs on this machine";
    }

    static inline fs::path folder;
    static inline std::pair<std::string, int> regular, bold;
    static inline std::string regularLight, boldLight;
};

TEST_F(FontSubsetTest, TheLightCopyDrawsTheGameTextsToTheSamePixels) {
    const char* texts[] = {
        "Hamster", "Day 1", "3.000515cm", "Thank you for playing!", "AVAWAY Tofi \"fly\" 100% (x)",
        "Hamster became bigger by", "ハムスター", "遊んでくれてありがとうございます！", "１分で終わります！",
        "うちのハムスターがここまで大きくなりました。", "もしこのアプリを気に入ったら、レビューを書いて応援していただけませんか？",
        "キャンセル・閉じる「断る」", "ﾊﾑｽﾀｰ ＡＢＣ", "café über naïve",
    };
    struct Case {
        const std::pair<std::string, int>* face;
        const std::string* light;
        int size;
        int style;
    };
    for (Case c : {Case{&regular, &regularLight, 14, TTF_STYLE_NORMAL}, Case{&regular, &regularLight, 26, TTF_STYLE_NORMAL},
                   Case{&regular, &regularLight, 28, TTF_STYLE_BOLD}, Case{&bold, &boldLight, 34, TTF_STYLE_NORMAL},
                   Case{&bold, &boldLight, 28, TTF_STYLE_NORMAL}}) {
        SCOPED_TRACE(c.face->first + " size " + std::to_string(c.size) + " style " + std::to_string(c.style));
        Font whole{TTF_OpenFontIndex(c.face->first.c_str(), c.size, c.face->second)};
        // The copy is opened without an index, which means face 0, whatever index the whole face
        // has in its collection.
        Font light{TTF_OpenFont(c.light->c_str(), c.size)};
        ASSERT_TRUE(whole.font && light.font) << TTF_GetError();
        TTF_SetFontStyle(whole.font, c.style);
        TTF_SetFontStyle(light.font, c.style);
        // Equal metrics matter besides equal glyphs, as lines of text would otherwise sit at other
        // heights with the copy.
        EXPECT_EQ(TTF_FontHeight(whole.font), TTF_FontHeight(light.font));
        EXPECT_EQ(TTF_FontAscent(whole.font), TTF_FontAscent(light.font));
        EXPECT_EQ(TTF_FontLineSkip(whole.font), TTF_FontLineSkip(light.font));
        for (const char* text : texts) {
            SCOPED_TRACE(text);
            SDL_Color ink{60, 40, 20, 255};
            SDL_Surface* a = TTF_RenderUTF8_Blended(whole.font, text, ink);
            SDL_Surface* b = TTF_RenderUTF8_Blended(light.font, text, ink);
            // EXPECT rather than ASSERT lets the loop go on to free both surfaces; SDL_FreeSurface
            // accepts null, so a failed render needs no branch.
            EXPECT_TRUE(samePixels(a, b));
            SDL_FreeSurface(a);
            SDL_FreeSurface(b);
        }
    }
}

TEST_F(FontSubsetTest, TheLightCopyWritesEveryOutlineWholeWithoutSharedSubroutines) {
    // FreeType holds a face's shared subroutines in memory while it is open; the copy has none.
    const long whole = globalSubroutines(regular.first, regular.second);
    if (whole < 0) GTEST_SKIP() << regular.first << " has no CFF outlines";
    EXPECT_GT(whole, 0) << "the whole face shares subroutines, so the count is read right";
    // The expected value is 0 and not -1: the copy must still have CFF outlines, just none that
    // are shared.
    EXPECT_EQ(globalSubroutines(regularLight, 0), 0);
    if (!boldLight.empty()) EXPECT_EQ(globalSubroutines(boldLight, 0), 0);
}

TEST_F(FontSubsetTest, TheLightCopyLacksRareCharactersThatTheWholeFaceHas) {
    Font whole{TTF_OpenFontIndex(regular.first.c_str(), 20, regular.second)};
    Font light{TTF_OpenFont(regularLight.c_str(), 20)};
    ASSERT_TRUE(whole.font && light.font);
    for (Uint32 common : {Uint32('A'), Uint32(0x3042) /* あ */, Uint32(0x5FDC) /* 応 */, Uint32(0xFF01) /* ！ */})
        EXPECT_TRUE(TTF_GlyphIsProvided32(light.font, common)) << std::hex << common;
    // A second-level kanji, one outside JIS X 0208 and one beyond the basic plane.
    for (Uint32 rare : {Uint32(0x9C7B) /* 鱻 */, Uint32(0x9DD7) /* 鷗 */, Uint32(0x20BB7) /* 𠮷 */}) {
        EXPECT_FALSE(TTF_GlyphIsProvided32(light.font, rare)) << std::hex << rare;
        // The whole face must have the character, or its absence from the copy would say nothing
        // about the subset.
        EXPECT_TRUE(TTF_GlyphIsProvided32(whole.font, rare)) << std::hex << rare;
    }
}

TEST_F(FontSubsetTest, TheBackendWritesItsCopiesOnceAndDrawsRareCharactersWithTheWholeFace) {
    SdlOptions options;
    options.offscreen = true;
    options.width = 64;
    options.height = 64;
    // A subfolder of its own keeps the copies written by the suite's setup out of the count below.
    options.fontCache = (folder / "backend").string();
    const std::string texts[] = {"Hamster", "ハムスター応援", "鷗外と𠮷野家", "A鱻"};
    std::map<std::string, int> first;
    {
        // This backend starts with an empty cache. The widths it measures are kept outside the
        // block, to be compared with those of a second backend that starts when the copies are
        // already there.
        auto backend = SdlBackend::create(options);
        ASSERT_TRUE(backend);
        for (const auto& t : texts) first[t] = backend->measureText(t, 26, false);
    }   // its end waits for the copies
    int copies = 0;
    for (const auto& entry : fs::directory_iterator(options.fontCache))
        copies += entry.path().extension() == ".otf";
    // When regular and bold resolve to the same file, a single copy is expected.
    EXPECT_EQ(copies, bold.first == regular.first ? 1 : 2);

    auto later = SdlBackend::create(options);
    ASSERT_TRUE(later);
    for (const auto& t : texts) {
        EXPECT_GT(first[t], 0) << t;
        EXPECT_EQ(later->measureText(t, 26, false), first[t]) << t;
    }
    int width = 0, height = 0;
    TextureId rare = later->renderText("鷗外", TextStyle{26, Color::white(), false}, width, height);
    EXPECT_NE(rare, 0u);
    // A drawn text must be as wide as its measured width, also for characters the copy lacks, or
    // layouts based on measuring would not fit.
    EXPECT_EQ(width, later->measureText("鷗外", 26, false));
    EXPECT_GT(width, 0);
}

TEST(FontSubsetEntry, IsNamedAfterTheFaceAndItsFileState) {
    const fs::path dir = fs::temp_directory_path() / ("font-entry-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "face.otf").string();
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // entryFor looks at it.
    std::ofstream(file) << "one";
    const std::string entry = FontSubset::entryFor("/cache", file, 0);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(entry.rfind("/cache/face-", 0), 0u) << entry;
    EXPECT_EQ(FontSubset::entryFor("/cache", file, 0), entry);
    EXPECT_NE(FontSubset::entryFor("/cache", file, 1), entry);
    // The contents go from 3 bytes to 6, so the file's size tells the two states apart even if
    // both writes get the same timestamp.
    std::ofstream(file) << "longer";
    EXPECT_NE(FontSubset::entryFor("/cache", file, 0), entry);
    EXPECT_EQ(FontSubset::entryFor("/cache", (dir / "gone.otf").string(), 0), "");
    fs::remove_all(dir);
}

}  // namespace
