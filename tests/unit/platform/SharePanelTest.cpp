/*
 * Drives the share panel as a player would, through presses on its drawn buttons, and checks the
 * clipboard, the files on disk, the status text and the logged errors. The panel reaches the
 * outside only through the Services it is built with, so the fixture supplies a test backend, a
 * fixed clock and callbacks that record their calls. A test calls share() and then draw() before
 * pressing anything, since presses before the first draw are merely blocked. The last test swaps
 * in a panel with a download callback and no folder callbacks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Debug.h"
#include "platform/desktop/SharePanel.h"
#include "unit/support/ManualClock.h"
#include "unit/support/TestBackend.h"

namespace {
using Action = SharePanel::Action;

std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The paths build on dir, so dir has to be declared before pictures and capture. Process id and
// test name in the folder name keep parallel runs apart.
struct SharePanelTest : ::testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("hamster-share-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::path pictures = dir / "Pictures";
    std::filesystem::path capture = dir / "screenShotNormal.png";
    TestBackend backend;
    ManualClock clock;
    std::vector<std::string> opened;
    std::vector<std::string> errors;
    Debug::Sink previous;
    std::unique_ptr<SharePanel> panel;

    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ofstream(capture, std::ios::binary) << "the picture's bytes";
        clock.offsetSeconds = 9 * 3600;   // 2024-01-01 09:00 local
        // Collects error messages for the tests to inspect. The sink is global and captures this,
        // so TearDown must put the previous one back before the fixture goes away.
        previous = Debug::setSink([this](Debug::Level level, const std::string& text) {
            if (level == Debug::Level::Error) errors.push_back(text);
        });
        SharePanel::Services s;
        s.clipboard = &backend;
        s.clock = &clock;
        s.picturesFolder = [this] { return pictures.string(); };
        s.openFolder = [this](const std::string& folder) {
            opened.push_back(folder);
            return true;
        };
        panel = std::make_unique<SharePanel>(s);
    }
    void TearDown() override {
        // Goes first, while the backend and clock it points to and the sink it may log to are
        // still in place.
        panel.reset();
        Debug::setSink(std::move(previous));
        std::filesystem::remove_all(dir);
    }
    // Presses and releases at the centre of the button, then draws again so that the next press
    // meets the updated panel. A disabled button still takes both events, so the return value says
    // nothing about whether the action ran.
    void press(Action a) {
        std::optional<Rect> r = panel->buttonRect(a);
        ASSERT_TRUE(r);
        Vec2 at{r->x + r->width / 2, r->y + r->height / 2};
        EXPECT_TRUE(panel->handlePointer({PointerEvent::Kind::Down, at}, backend.width, backend.height));
        EXPECT_TRUE(panel->handlePointer({PointerEvent::Kind::Up, at}, backend.width, backend.height));
        panel->draw(backend);
    }
};

TEST_F(SharePanelTest, CopySaveAndOpenTheFolderOfTheSavedPicture) {
    panel->share("See my Mochi\n[iPhone] https://a", "", capture.string());
    panel->draw(backend);

    press(Action::OpenFolder);
    EXPECT_TRUE(opened.empty()) << "nothing is saved yet, so there is no folder to open";

    press(Action::Copy);
    EXPECT_EQ(backend.clipboard, "See my Mochi\n[iPhone] https://a");

    press(Action::Save);
    // The name is built from the clock's local time, 09:00:00 with the nine hour offset.
    const auto first = pictures / "hamster-2024-01-01-090000.png";
    EXPECT_EQ(panel->savedPicture(), first.string());
    EXPECT_EQ(readAll(first), "the picture's bytes");
    // The clock has not moved, so the second save would get the same name; it gets the suffix -2
    // instead.
    press(Action::Save);
    EXPECT_TRUE(std::filesystem::exists(pictures / "hamster-2024-01-01-090000-2.png")) << "a second save keeps the first";
    EXPECT_EQ(readAll(first), "the picture's bytes");

    press(Action::OpenFolder);
    EXPECT_EQ(opened, std::vector<std::string>{pictures.string()});
    EXPECT_TRUE(errors.empty());

    press(Action::Close);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_FALSE(panel->handlePointer({PointerEvent::Kind::Down, {5, 5}}, backend.width, backend.height))
        << "closed: the game gets the presses again";
}

TEST_F(SharePanelTest, TheTextAloneCanBeCopiedButNotSaved) {
    // An empty capture path means there is no picture, which disables Save but leaves the text
    // usable.
    panel->share("See my ", "", "");
    panel->draw(backend);
    EXPECT_FALSE(panel->enabled(Action::Save));
    press(Action::Save);
    // Pressing the disabled button does not even create the folder.
    EXPECT_FALSE(std::filesystem::exists(pictures));
    press(Action::Copy);
    EXPECT_EQ(backend.clipboard, "See my ");
}

TEST_F(SharePanelTest, EveryPressIsTakenWhileOpenAndEscapeCloses) {
    // A closed panel leaves Escape to whoever else handles it.
    EXPECT_FALSE(panel->handleEscape());
    panel->share("t", "", capture.string());
    EXPECT_TRUE(panel->handlePointer({PointerEvent::Kind::Down, {5, 5}}, backend.width, backend.height))
        << "not drawn yet: the press only blocks";
    panel->draw(backend);
    // The point lies off the buttons: the event is swallowed and the panel stays open.
    EXPECT_TRUE(panel->handlePointer({PointerEvent::Kind::Up, {5, 5}}, backend.width, backend.height));
    EXPECT_TRUE(panel->isOpen());
    EXPECT_TRUE(panel->handleEscape());
    EXPECT_FALSE(panel->isOpen());
}

TEST_F(SharePanelTest, APictureThatCannotBeSavedIsSaidSoAndLogged) {
    // A plain file in the folder's place makes creating the folder fail, even for root.
    std::ofstream(pictures) << "a file where the folder should be";
    panel->share("t", "", capture.string());
    panel->draw(backend);
    press(Action::Save);
    EXPECT_TRUE(panel->savedPicture().empty());
    EXPECT_EQ(panel->status(), "The picture could not be saved");
    EXPECT_FALSE(errors.empty());
    EXPECT_FALSE(panel->enabled(Action::OpenFolder));
}
}  // namespace

TEST_F(SharePanelTest, WithoutFoldersThePictureIsHandedOverAsADownloadAndThereIsNoFolderToOpen) {
    std::vector<std::pair<std::string, std::string>> downloads;
    bool accept = true;
    SharePanel::Services s;
    s.clipboard = &backend;
    s.clock = &clock;
    // Both variables are captured by reference, so changing accept later alters the answer of the
    // panel already built.
    s.download = [&](const std::string& picture, const std::string& name) {
        downloads.emplace_back(picture, name);
        return accept;
    };
    panel = std::make_unique<SharePanel>(s);
    panel->share("See my Mochi", "", capture.string());
    panel->draw(backend);
    EXPECT_FALSE(panel->buttonRect(Action::OpenFolder)) << "a browser has no folder to show";
    ASSERT_TRUE(panel->buttonRect(Action::Close));
    // Without the folder button Close takes the full row.
    EXPECT_GT(panel->buttonRect(Action::Close)->width, panel->buttonRect(Action::Copy)->width) << "alone on its row";

    press(Action::Save);
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0], std::make_pair(capture.string(), std::string("hamster-2024-01-01-090000.png")));
    EXPECT_EQ(panel->status(), "Downloaded as hamster-2024-01-01-090000.png");
    // A download leaves no saved picture in a known folder, so success does not enable this
    // action.
    EXPECT_FALSE(panel->enabled(Action::OpenFolder));
    EXPECT_FALSE(std::filesystem::exists(pictures)) << "nothing is written to a folder";

    accept = false;
    press(Action::Save);
    EXPECT_EQ(panel->status(), "The picture could not be downloaded");
}
