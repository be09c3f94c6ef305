// Gives every test process a home and XDG folders of its own, so no test reads or writes the
// player's real files (pictures cache, log, saved settings). CTest runs one test per process, so
// every test gets fresh folders; they are removed when the process ends.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {
namespace fs = std::filesystem;

class TestHome : public ::testing::Environment {
public:
    void SetUp() override {
        const char* base = std::getenv("HAMSTER_TEST_HOME");
        fs::path parent = base && *base ? fs::path(base) : fs::temp_directory_path();
        fs::create_directories(parent);
        std::string pattern = (parent / "home-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "cannot make a test home in " << parent;
        root = pattern;
        for (const auto& [var, sub] : {std::pair{"HOME", "home"}, {"XDG_DATA_HOME", "data"}, {"XDG_STATE_HOME", "state"},
                                       {"XDG_CACHE_HOME", "cache"}, {"XDG_CONFIG_HOME", "config"}}) {
            fs::create_directories(root / sub);
            setenv(var, (root / sub).c_str(), 1);
        }
    }
    void TearDown() override {
        std::error_code ec;
        if (!root.empty()) fs::remove_all(root, ec);
    }

private:
    fs::path root;
};

[[maybe_unused]] ::testing::Environment* const home = ::testing::AddGlobalTestEnvironment(new TestHome);
}  // namespace
