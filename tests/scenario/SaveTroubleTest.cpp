#include <fstream>
#include <iterator>

#include "platform/desktop/SqliteSettings.h"
#include "scenario/ScenarioFixture.h"

namespace {
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

struct TroubleCase {
    const char* name;
    const char* lang;
    const char* damagedTitle;
    const char* cannotSaveTitle;
};

class SaveTroubleTest : public ScenarioTest, public ::testing::WithParamInterface<TroubleCase> {
protected:
    // A pet that has lived a while, then the game is closed.
    void livedAndClosed() {
        settledFirstLaunch(GetParam().lang);
        run("wait 1");
        firstSaveDate = snap()["settings"]["firstSaveDate"];
        driver.reset();
        store = SqliteSettings::defaultPathIn(dir.string());
    }
    std::vector<nlohmann::json> dialogsTitled(const std::string& title) const {
        std::vector<nlohmann::json> out;
        for (const auto& d : events("dialog"))
            if (d["title"] == title) out.push_back(d);
        return out;
    }

    std::string firstSaveDate;
    std::string store;
};
}  // namespace

TEST_P(SaveTroubleTest, ADamagedSaveIsToldAndWhatCouldBeReadIsKept) {
    livedAndClosed();
    std::string bytes = readFile(store);
    std::fill(bytes.begin(), bytes.begin() + 100, '\0');   // the file's header is gone
    writeFile(store, bytes);

    launch(GetParam().lang);
    run(kFirstLaunchFrames);
    auto told = dialogsTitled(GetParam().damagedTitle);
    ASSERT_EQ(told.size(), 1u);
    const std::string message = told[0]["message"];
    EXPECT_NE(message.find(store + ".damaged-"), std::string::npos) << message;
    // The pet the player knew is still there: same birth, no greeting of a new one.
    EXPECT_EQ(snap()["settings"]["firstSaveDate"], firstSaveDate);
    EXPECT_EQ(snap()["settings"]["firstBootFlag"], 1);
    run("restart\nframes 3");
    EXPECT_EQ(dialogsTitled(GetParam().damagedTitle).size(), 1u) << "told again after a clean restart";
}

TEST_P(SaveTroubleTest, ASaveThatCannotBeWrittenIsToldOnceAndTheGameGoesOn) {
    livedAndClosed();
    std::string bytes = readFile(store);
    bytes[18] = 3;   // a write version SQLite does not write: the file opens for reading only
    writeFile(store, bytes);

    launch(GetParam().lang);
    // The save trouble, then the growth report; the food button is free once both are answered.
    run("frames 3\nanswer positive\nanswer positive\nbutton food\nwait 5");
    EXPECT_EQ(dialogsTitled(GetParam().cannotSaveTitle).size(), 1u);
    EXPECT_EQ(snap()["state"], "NORMAL");
}

INSTANTIATE_TEST_SUITE_P(Languages, SaveTroubleTest,
                         ::testing::Values(TroubleCase{"English", "en", "Saved data was damaged", "Progress cannot be saved"},
                                           TroubleCase{"Japanese", "ja", "セーブデータが壊れていました",
                                                       "進行を保存できません"}),
                         [](const auto& info) { return std::string(info.param.name); });
