// The renderer's configuration writer: a write that fails is told once when
// the trouble begins, not again while it lasts, and its outcome says, for
// the end, whether a change of the user's is among what did not reach the
// file or only what the program wrote by itself.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "orva_configuration_writer.h"
#include "safe_file/safe_file.h"
#include "safe_file/test_seams.h"
#include "zadove_test/files.h"

namespace {

using Orva::ConfigurationWriter;
using State = ConfigurationWriter::State;
using zadove::test::TempDir;

std::mutex toldMutex;
std::vector<std::string> told;

void recordTrouble(const std::filesystem::path& path, const std::string& reason) {
    std::lock_guard<std::mutex> lock(toldMutex);
    told.push_back(path.string() + ": " + reason);
}

std::vector<std::string> toldSoFar() {
    std::lock_guard<std::mutex> lock(toldMutex);
    return told;
}

ConfigurationWriter::Outcome finished() {
    return ConfigurationWriter::shared().finish(std::chrono::steady_clock::now() + std::chrono::seconds(30));
}

struct ConfigurationWriterTest : testing::Test {
    void SetUp() override {
        {
            std::lock_guard<std::mutex> lock(toldMutex);
            told.clear();
        }
        ConfigurationWriter::shared().onTrouble(recordTrouble);
        // Whatever an earlier test handed over is done with.
        finished();
    }
    void TearDown() override {
        safe_file::on_sync_for_tests({});
        ConfigurationWriter::shared().onTrouble(nullptr);
    }
    TempDir dir;
    // A path whose folder is a file: no write reaches it.
    std::filesystem::path unwritable = dir / "taken" / "orva.json";
    std::filesystem::path writable = dir / "orva.json";
    Orva::UserConfiguration config;
};

TEST_F(ConfigurationWriterTest, AFailedWriteIsToldWhenTheTroubleBeginsAndNotWhileItLasts) {
    zadove::test::write_text_file(dir / "taken", "a file where the folder would be");
    ConfigurationWriter& writer = ConfigurationWriter::shared();
    const std::string trouble = unwritable.string() + ": Not a directory";
    const struct {
        const char* step;
        bool usersChange;  // userChanged() before the write
        bool toWritable;
        State state;
        bool users;  // what did not reach the file holds the user's change
        std::vector<std::string> told;
    } steps[] = {
        {"the program's own write fails: told at once", false, false, State::Failed, false, {trouble}},
        {"it fails again: not told again", false, false, State::Failed, false, {trouble}},
        {"a change of the user's fails too: the trouble lasts", true, false, State::Failed, true, {trouble}},
        {"one reaches the file: the user's change with it", false, true, State::Written, false, {trouble}},
        {"a failure after it is a new trouble", false, false, State::Failed, false, {trouble, trouble}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        if (step.usersChange) writer.userChanged();
        writer.write(step.toWritable ? writable : unwritable, config);
        const ConfigurationWriter::Outcome outcome = finished();
        EXPECT_EQ(outcome.state, step.state);
        if (step.state == State::Failed) {
            EXPECT_EQ(outcome.reason, "Not a directory");
            EXPECT_EQ(outcome.usersChange, step.users);
        }
        // Told before the write counts as done: nothing comes later.
        EXPECT_EQ(toldSoFar(), step.told);
    }
    EXPECT_TRUE(std::filesystem::exists(writable));
}

// A write the end cannot wait out says whether it holds a change of the
// user's: the program's own write at a first start holds none.
TEST_F(ConfigurationWriterTest, AnUnfinishedWriteSaysWhetherItHoldsTheUsersChange) {
    static std::atomic<bool> held{false};
    safe_file::on_sync_for_tests([](const std::filesystem::path&) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (held.load() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    });
    ConfigurationWriter& writer = ConfigurationWriter::shared();
    for (const bool users : {false, true}) {
        SCOPED_TRACE(users ? "the user's change" : "the program's own write");
        held.store(true);
        if (users) writer.userChanged();
        writer.write(writable, config);
        const ConfigurationWriter::Outcome outcome =
            writer.finish(std::chrono::steady_clock::now() + std::chrono::milliseconds(10));
        EXPECT_EQ(outcome.state, State::Unfinished);
        EXPECT_EQ(outcome.usersChange, users);
        held.store(false);
        EXPECT_EQ(finished().state, State::Written);
    }
    EXPECT_TRUE(toldSoFar().empty());
}

}  // namespace
