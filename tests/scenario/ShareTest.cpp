/*
 * Presses the game's picture button through scripted input and reads the recorded events to check
 * what follows. The capture is written to disk first, and about half a second later the share
 * sheet opens with a text made of the pet's name and the store links. Other cases make the capture
 * fail, let the pet die in the gap between capture and share, or compare the written pictures
 * pixel by pixel. A loop that needs a fresh game resets the driver, empties the folder and
 * launches again, in that order. Tests that need a drawn picture are skipped or left out in a
 * build without SDL.
 */
#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

#include "care/Player.h"
#include "core/Define.h"
#include "engine/Engine.h"
#include "menu/ButtonManager.h"
#include "menu/ScreenShot.h"
#include "platform/headless/HeadlessBackend.h"
#include "scenario/ScenarioFixture.h"

#ifdef HAMSTER_HAVE_SDL
#include <SDL.h>
#include <SDL_image.h>
#endif

namespace {
// The player opens the menu and presses its picture button.
const std::string kTakePicture = "button menu\nwait 0.3\nbutton picture\n";

// Ends each expected share text. The texts are compared whole, so the line breaks count too: "See
// my Mochi" is followed by a break, then the iPhone line, then the Android line.
std::string urls() { return "\n[iPhone] " + Define::IOS_STORE_URL + "\n[Android] " + Define::AN_STORE_URL; }

// Writes the name straight into the running Player instead of typing it in the name panel. A
// failed ASSERT leaves just this helper, and the calling test runs on.
void setName(Driver& d, const std::string& name) {
    Player* pet = d.engine().find<Player>();
    ASSERT_NE(pet, nullptr);
    pet->SetPlayerName(name);
}

// Keeps the order of the log, so back() on the result is the latest error.
std::vector<nlohmann::json> errorLogs(const std::vector<nlohmann::json>& logs) {
    std::vector<nlohmann::json> out;
    for (const auto& l : logs)
        if (l["level"] == "error") out.push_back(l);
    return out;
}
}  // namespace

TEST_F(ScenarioTest, APictureIsSharedWithThePetsNameAndTheCaptureItWrote) {
#ifndef HAMSTER_HAVE_SDL
    GTEST_SKIP() << "this build has no offscreen renderer to draw the capture";
#endif
    struct Case {
        const char* lang;
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"en", "Mochi", "See my Mochi"},
        {"en", "", "See my "},
        {"en", "[p1]", "See my [p1]"},   // a name is put in once, never searched again
        {"ja", "もち", "うちのもちがここまで大きくなりました。"},
        {"ja", "", "うちのがここまで大きくなりました。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " name '" + c.name + "'");
        // The old game must be gone before its folder is deleted, or it could still write into the
        // folder the next launch starts from.
        driver.reset();
        std::filesystem::remove_all(dir);
        settledFirstLaunch(c.lang);
        setName(*driver, c.name);
        // Drops what the launch recorded, so the counts below belong to this one picture.
        driver->clearEvents();

        run(kTakePicture + "frames 1");
        auto captures = events("capture");
        ASSERT_EQ(captures.size(), 1u) << lastError();
        const std::string path = (dir / "screenShotNormal.png").string();
        EXPECT_EQ(captures[0]["path"], path);
        EXPECT_TRUE(std::filesystem::is_regular_file(path));
        auto s = snap();
        EXPECT_EQ(s["state"], "WAITING");
        EXPECT_FALSE(s["shown"]["buttons"]);

        // The buttons are out of reach, and a press that came through anyway does nothing.
        driver->engine().find<ButtonManager>()->OnButtonInput("food");
        // At 60 frames a second this makes 1 + 24 = 25 frames since the press, short of the 30
        // that half a second takes. The later wait of 0.2 brings it to 37, past the opening of the
        // sheet.
        run("wait 0.4");
        EXPECT_TRUE(snap()["pellets"].empty());
        EXPECT_TRUE(events("share").empty()) << "the sheet opens half a second after the capture";

        run("wait 0.2");
        auto shares = events("share");
        ASSERT_EQ(shares.size(), 1u);
        EXPECT_EQ(shares[0]["text"], c.text + urls());
        // The store links travel inside the text, so the separate url field stays empty.
        EXPECT_EQ(shares[0]["url"], "");
        EXPECT_EQ(shares[0]["image"], path);
        s = snap();
        EXPECT_EQ(s["state"], "NORMAL");
        EXPECT_TRUE(s["shown"]["buttons"]);
        EXPECT_TRUE(errorLogs(events("log")).empty());
    }
}

// The command line draws no frame nobody sees; the one it captures is the picture a run that draws
// every frame captures, byte for byte.
TEST_F(ScenarioTest, ACaptureOfARunThatDrawsNothingElseIsTheSamePicture) {
#ifndef HAMSTER_HAVE_SDL
    GTEST_SKIP() << "this build has no offscreen renderer to draw the capture";
#endif
    std::vector<std::string> pictures;
    for (bool drawFrames : {true, false}) {
        SCOPED_TRACE(drawFrames ? "every frame drawn" : "only the captured frame drawn");
        driver.reset();
        std::filesystem::remove_all(dir);
        DriverOptions o = gameOptions();
        o.drawFrames = drawFrames;
        launchWith(o);
        run(kFirstLaunchFrames);
        answerAll();
        // Counted after the launch and its dialogs, so the difference below covers just the two
        // seconds of waiting, the menu and the capture.
        const int presentedBefore = driver->backend().framesPresented();
        run("wait 2\n" + kTakePicture + "frames 1");
        ASSERT_EQ(events("capture").size(), 1u) << lastError();
        if (!drawFrames) EXPECT_EQ(driver->backend().framesPresented() - presentedBefore, 1) << "the captured frame alone";
        std::ifstream in(dir / "screenShotNormal.png", std::ios::binary);
        pictures.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // Two missing or empty files would compare equal below, so each picture must first prove
        // to have content.
        EXPECT_GT(pictures.back().size(), 1000u);
    }
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both binary files when they
    // differ.
    EXPECT_TRUE(pictures[0] == pictures[1]) << "the two captures differ";
}

TEST_F(ScenarioTest, AFailedCaptureSharesTheTextAloneAndSaysWhy) {
    struct Case {
        const char* what;
        bool renderer;
        bool directoryInTheWay;
    };
    const Case cases[] = {
        // An earlier picture is on disk: it must not be handed on as this one.
        {"no renderer, an earlier picture on disk", false, false},
        // Nothing can be written where the picture goes (root can write anywhere, so a folder is in the way).
        {"the file cannot be written", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        driver.reset();
        std::filesystem::remove_all(dir);
        // Set before settledFirstLaunch starts the game for this case.
        drawCaptures = c.renderer;
        const std::filesystem::path path = dir / "screenShotNormal.png";
        std::filesystem::create_directories(dir);
        if (c.directoryInTheWay) {
            std::filesystem::create_directories(path);
            // A folder with something in it can't be deleted by a plain remove or replaced by a
            // file, so the path stays blocked for the whole case.
            std::ofstream(path / "keep") << "x";
        } else {
            std::ofstream(path) << "an earlier picture";
        }
        settledFirstLaunch("en");
        driver->clearEvents();

        // The wait of 0.6 spans the half second between capture and share, which passes even
        // though no picture was made.
        run(kTakePicture + "wait 0.6");
        auto shares = events("share");
        ASSERT_EQ(shares.size(), 1u);
        // No name is set here, so the text carries the one a fresh English launch starts with.
        EXPECT_EQ(shares[0]["text"], "See my Hamster" + urls());
        // Reading a missing key of a non-const json value gives null, so an event without an image
        // field passes as well.
        EXPECT_TRUE(shares[0]["image"].is_null());
        EXPECT_TRUE(events("capture").empty());
        auto errors = errorLogs(events("log"));
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.back()["text"].get<std::string>().find("screenShotNormal.png"), std::string::npos)
            << errors.back().dump();
        // In the other case the blocking folder is still there, so the check would not hold.
        if (!c.directoryInTheWay) EXPECT_FALSE(std::filesystem::exists(path)) << "the earlier picture is gone";
        auto s = snap();
        EXPECT_EQ(s["state"], "NORMAL");
        EXPECT_TRUE(s["shown"]["buttons"]);
    }
}

// The clock jumps right after the capture, while the share is still pending, and the return to the
// foreground makes the game notice the death. A normal share ends with the state back at NORMAL;
// here it has to leave CANT_UPDATE_WAITING alone until the player answers the dialog.
TEST_F(ScenarioTest, ADeathNoticedDuringTheCaptureIsNotCutShortByTheShare) {
    settledFirstLaunch();
    run(kTakePicture + "frames 1\nclock +400000\nbackground\nforeground\nframes 2");
    ASSERT_EQ(snap()["state"], "CANT_UPDATE_WAITING");
    // The death dialog is already open at this point, so a dialog event found after this would be
    // a second opening.
    driver->clearEvents();
    run("wait 2");
    EXPECT_EQ(events("share").size(), 1u);
    EXPECT_TRUE(events("dialog").empty()) << "the death dialog opened once";
    EXPECT_EQ(snap()["state"], "CANT_UPDATE_WAITING");
    run("answer positive\nframes 3");
    EXPECT_EQ(snap()["state"], "NORMAL");
}

#ifdef HAMSTER_HAVE_SDL
namespace {
// Owns one decoded image file and frees it at the end, hence no copying: two owners would free the
// same surface twice. After a failed load surface stays null, and at() must not be called, so the
// test asserts surface first.
struct Picture {
    SDL_Surface* surface = nullptr;
    explicit Picture(const std::string& path) {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        // Whatever pixel format the file has, this makes it three bytes a pixel, which at() counts
        // on.
        if (loaded) surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
        SDL_FreeSurface(loaded);
    }
    ~Picture() { SDL_FreeSurface(surface); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    const Uint8* at(int x, int y) const {
        // Rows lie pitch bytes apart, which can be more than 3 * width because of padding. Pixel
        // (2, 1) is at pitch + 6.
        return static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 3;
    }
    // The share of pixels in a region that differ clearly between two pictures of the same size.
    double differingShare(const Picture& other, int x0, int y0, int w, int h) const {
        int differing = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const Uint8 *a = at(x, y), *b = other.at(x, y);
                // The bytes are promoted to int before subtracting, so a negative difference
                // doesn't wrap. A shift of 16 in each channel sums to 48 and is not counted; 17 in
                // each gives 51 and is.
                int d = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
                differing += d > 48 ? 1 : 0;
            }
        return double(differing) / double(w * h);
    }
};
}  // namespace

TEST_F(ScenarioTest, TheSharedPictureIsTheFrameWithoutTheButtons) {
    settledFirstLaunch();
    // A rectangle counts from the bottom left, as the game's screen rectangles do: the bottom rows.
    std::optional<std::string> bottom;
    // The height loses its fraction: 120.7 gives a picture of 120 rows, as asserted further down.
    ScreenShot::Instance()->TakeRect(Rect(0, 0, 540, 120.7f), [&](const std::optional<std::string>& p) { bottom = p; });
    run("frames 1");
    ASSERT_TRUE(bottom) << lastError();
    const std::string bottomCopy = (dir / "bottom.png").string();
    // Rectangle captures go to screenShotRect.png, so the next one would overwrite this picture if
    // it were not copied first.
    std::filesystem::copy_file(*bottom, bottomCopy);
    // The same screen with its buttons, captured as a rectangle of the whole frame.
    std::optional<std::string> withButtons;
    ScreenShot::Instance()->TakeRect(Rect(0, 0, 540, 960), [&](const std::optional<std::string>& p) { withButtons = p; });
    run("frames 1");
    ASSERT_TRUE(withButtons) << lastError();
    EXPECT_EQ(*withButtons, (dir / "screenShotRect.png").string());
    run(kTakePicture + "wait 0.6");
    ASSERT_EQ(events("share").size(), 1u);

    Picture shown(*withButtons), shared(events("share")[0]["image"].get<std::string>());
    ASSERT_TRUE(shown.surface && shared.surface);
    ASSERT_EQ(shared.surface->w, 540);
    ASSERT_EQ(shared.surface->h, 960);
    ASSERT_EQ(shown.surface->w, 540);
    Picture rows(bottomCopy);
    ASSERT_TRUE(rows.surface);
    ASSERT_EQ(rows.surface->w, 540);
    ASSERT_EQ(rows.surface->h, 120);
    int same = 0;
    // Image rows count from the top, so the strip's first row is row 960 - 120 = 840 of the whole
    // frame. The comparison is exact on all three bytes, and more than 58320 of the 64800 pixels
    // have to match.
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 540; ++x) same += std::equal(rows.at(x, y), rows.at(x, y) + 3, shown.at(x, 840 + y)) ? 1 : 0;
    EXPECT_GT(same, 540 * 120 * 9 / 10) << "the pet may have moved; the buttons have not";
    // The status texts in the top corners are in both; the row of buttons at the bottom only in one.
    EXPECT_LT(shown.differingShare(shared, 0, 0, 540, 120), 0.01);
    // More than 0.3 of 480 * 96 = 46080 pixels, so at least 13825, must differ where the buttons
    // are, while the top strip allows fewer than 648 of its 64800.
    EXPECT_GT(shown.differingShare(shared, 30, 776, 480, 96), 0.3);
    // A drawn frame, not a blank one: a cage has thousands of colours.
    std::set<uint32_t> colours;
    for (int y = 0; y < 960; y += 2)
        for (int x = 0; x < 540; x += 2) {
            const Uint8* p = shared.at(x, y);
            // Packs the three channels into one number so that the set counts distinct colours.
            // Every second pixel both ways gives 270 * 480 = 129600 samples.
            colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    EXPECT_GT(colours.size(), 2000u);
}
#endif
