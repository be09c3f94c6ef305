#pragma once
#include <spawn.h>
#include <sys/wait.h>

#include <regex>

#include "platform/Platform.h"
#include "scenario/ScenarioFixture.h"
#include "server/ServerProcess.h"

// A game against the real notice server on loopback, started by the test on a store of its own.
class OnlineTest : public ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        storeFile = dir / "server" / "notices.sqlite3";
        std::filesystem::create_directories(storeFile.parent_path());
    }
    void TearDown() override {
        driver.reset();
        noticeServer.reset();
        ScenarioTest::TearDown();
    }

    std::string store() const { return "sqlite:" + storeFile.string(); }

    void startServer(std::vector<std::string> extra = {}) {
        noticeServer = std::make_unique<ServerProcess>(store(), std::move(extra));
        ASSERT_GT(noticeServer->port, 0) << "the notice server did not start";
        server = "http://127.0.0.1:" + std::to_string(noticeServer->port) + "/";
    }

    // One administration command of the notice server on the test's store; it must succeed.
    void admin(std::vector<std::string> args) {
        args.insert(args.begin(), NOTICE_SERVER_BINARY);
        args.insert(args.begin() + 3, {"--store", store()});
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << args[1] << " " << args[2];
    }
    void addNotice(const std::string& id, const std::string& text, const std::string& link) {
        admin({"notice", "add", "--id", id, "--text", text, "--link", link});
    }

    std::vector<nlohmann::json> dialogsTitled(const std::string& title) const {
        std::vector<nlohmann::json> out;
        for (const auto& d : events("dialog"))
            if (d["title"] == title) out.push_back(d);
        return out;
    }
    std::vector<nlohmann::json> dialogsSaying(const std::string& message) const {
        std::vector<nlohmann::json> out;
        for (const auto& d : events("dialog"))
            if (d["message"] == message) out.push_back(d);
        return out;
    }
    // Answers the open dialogs in order up to and including the one with this id.
    void answerThrough(int id, const std::string& answer) {
        while (!driver->dialogs().open().empty()) {
            const int oldest = driver->dialogs().open().front().id;
            ASSERT_TRUE(driver->exec("answer " + std::string(oldest == id ? answer : "positive")));
            if (oldest == id) return;
        }
        FAIL() << "dialog " << id << " is not open";
    }
    std::string setting(const std::string& key) {
        nlohmann::json s = snap()["settings"];
        return s.contains(key) ? s[key].dump() : "absent";
    }

    std::unique_ptr<ServerProcess> noticeServer;
    // The server's store, beside the first device's data folder.
    std::filesystem::path storeFile;
};
