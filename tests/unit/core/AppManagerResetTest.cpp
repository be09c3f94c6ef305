#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/desktop/SqliteSettings.h"
#include "unit/support/GameWorld.h"

namespace fs = std::filesystem;

namespace {
// The real store, with a process that dies at the chosen write from the moment it is armed.
class DyingSettings : public SavedSettings {
public:
    explicit DyingSettings(SavedSettings& real) : real(real) {}
    int32_t getInt(const std::string& key, int32_t d) const override { return real.getInt(key, d); }
    std::string getString(const std::string& key, const std::string& d) const override { return real.getString(key, d); }
    void writeInt(const std::string& key, int32_t value) override {
        countDown();
        real.setInt(key, value);
    }
    void writeString(const std::string& key, const std::string& value) override {
        countDown();
        real.setString(key, value);
    }
    void save() override { real.save(); }
    std::vector<Entry> entries() const override { return real.entries(); }
    void beginBatch() override { real.beginBatch(); }
    void endBatch() override { real.endBatch(); }

    int writesLeft = -1;   // dies at the write that brings it to 0; -1 never

private:
    void countDown() {
        if (writesLeft > 0 && --writesLeft == 0) std::_Exit(0);
    }
    SavedSettings& real;
};

constexpr const char* kOldBirth = "-8584976260854775808";   // a day before the clock's start

// A pet of cage level 2, hunger 40 and name "Hamu", reset from the menu; the process dies at
// write `dieAt` of the reset (0: it lives).
void resetAndDieAt(const std::string& file, int dieAt) {
    GameWorld w;
    auto real = SqliteSettings::open(file);
    DyingSettings s(*real);
    w.platform.settings = &s;
    s.setInt("firstBootFlag", 1);
    s.setInt("playerType", 1);
    s.setString("playerName", "Hamu");
    s.setString("firstSaveDate", kOldBirth);
    s.setInt("poolLv", 2);
    s.setInt("hungryParam", 40);
    s.setString("lastHungryParamUpdateDate", DateStamp::now(w.clock));
    w.engine.loadSceneNow("default");
    w.frames(1);
    w.clock.advanceSeconds(30);
    s.writesLeft = dieAt;
    w.app->state = STATE::RESET;
    w.frames(1);
    std::_Exit(0);
}
}  // namespace

TEST(AppManagerReset, AKillDuringTheResetLeavesTheOldPetOrTheNewOneNeverAMix) {
    const fs::path dir = fs::temp_directory_path() / ("hamster-reset-" + std::to_string(getpid()));
    fs::remove_all(dir);
    Debug::Sink previous = Debug::setSink([](Debug::Level, const std::string&) {});
    for (int dieAt = 0; dieAt <= 10; ++dieAt) {
        SCOPED_TRACE("dies at write " + std::to_string(dieAt));
        const fs::path folder = dir / std::to_string(dieAt);
        fs::create_directories(folder);
        const std::string file = SqliteSettings::defaultPathIn(folder.string());
        EXPECT_EXIT(resetAndDieAt(file, dieAt), ::testing::ExitedWithCode(0), "");

        auto store = SqliteSettings::open(file);
        ASSERT_TRUE(store);
        const std::array<bool, 6> renewed = {
            store->getInt("firstBootFlag", -1) == 0,
            store->getInt("playerType", -1) == 0,
            store->getString("playerName", "?").empty(),
            store->getString("firstSaveDate", "") != kOldBirth,
            store->getInt("poolLv", -1) == 0,
            store->getInt("hungryParam", -1) == 100,
        };
        for (bool each : renewed) EXPECT_EQ(each, renewed[0]) << "a mix of the old pet and the new";
        // Dying at a write past the reset's own lets it finish.
        if (dieAt == 0) EXPECT_TRUE(renewed[0]);
        if (dieAt == 1) EXPECT_FALSE(renewed[0]);
    }
    Debug::setSink(previous);
    fs::remove_all(dir);
}
