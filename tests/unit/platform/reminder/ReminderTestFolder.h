/*
 * Gives a test an empty folder tree and an environment that points into it, and undoes both
 * afterwards. SetUp saves the variables before it changes them, and TearDown works from that saved
 * list, so a variable that a test changes must be in the list to be put back.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>
#include <string>

// A data folder and XDG folders of the test's own, so that nothing lands in the real home.
class ReminderTestFolder : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("hamster-reminder-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that broke off may have left a folder with the same process id and test name.
        std::filesystem::remove_all(root);
        data = root / "data";
        std::filesystem::create_directories(data);
        // HOME is saved although SetUp does not change it, so a test may.
        saved = {{"XDG_CONFIG_HOME", get("XDG_CONFIG_HOME")}, {"XDG_STATE_HOME", get("XDG_STATE_HOME")},
                 {"DBUS_SESSION_BUS_ADDRESS", get("DBUS_SESSION_BUS_ADDRESS")}, {"DISPLAY", get("DISPLAY")}, {"HOME", get("HOME")}};
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
        // No session bus: nothing here may reach the player's desktop.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        unsetenv("DISPLAY");
    }
    void TearDown() override {
        for (const auto& [name, value] : saved) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
        std::filesystem::remove_all(root);
    }
    // Keeps an unset variable (nullopt) apart from one set to nothing, so that TearDown unsets the
    // first again.
    static std::optional<std::string> get(const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    }

    std::filesystem::path root, data;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};
