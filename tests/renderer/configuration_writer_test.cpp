// The renderer's configuration writer: every write that fails is told (which
// of them get a box is the one rule's, tell_trouble_notice), one that failed
// is written again when the end asks, and its outcome says, for the end,
// whether a change of the user's is among what did not reach the file or
// only what the program wrote by itself.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "didurarizod/end.h"
#include "orva_configuration_writer.h"
#include "safe_file/safe_file.h"
#include "safe_file/test_seams.h"
#include "zadove_test/child_process.h"
#include "zadove_test/files.h"

namespace {

using didurarizod::error_handling::WriteBehind;
using didurarizod::error_handling::Written;
using Orva::ConfigurationWriter;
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

WriteBehind::Outcome finished() {
    return ConfigurationWriter::shared().writes().finish(std::chrono::steady_clock::now() + std::chrono::seconds(30));
}

struct ConfigurationWriterTest : testing::Test {
    void SetUp() override {
        {
            std::lock_guard<std::mutex> lock(toldMutex);
            told.clear();
        }
        ConfigurationWriter::shared().writes().on_trouble(recordTrouble);
        // Whatever an earlier test handed over is done with.
        finished();
    }
    void TearDown() override {
        safe_file::on_sync_for_tests({});
        ConfigurationWriter::shared().writes().on_trouble(nullptr);
    }
    TempDir dir;
    // A path whose folder is a file: no write reaches it.
    std::filesystem::path unwritable = dir / "taken" / "orva.json";
    std::filesystem::path writable = dir / "orva.json";
    Orva::UserConfiguration config;
};

TEST_F(ConfigurationWriterTest, EveryFailedWriteIsTold) {
    zadove::test::write_text_file(dir / "taken", "a file where the folder would be");
    ConfigurationWriter& writer = ConfigurationWriter::shared();
    const std::string trouble = unwritable.string() + ": Not a directory";
    const struct {
        const char* step;
        bool usersChange;  // userChanged() before the write
        bool toWritable;
        Written written;
        bool users;  // what did not reach the file holds the user's change
        std::vector<std::string> told;
    } steps[] = {
        {"the program's own write fails: told at once", false, false, Written::Failed, false, {trouble}},
        {"it fails again: told again", false, false, Written::Failed, false, {trouble, trouble}},
        {"a change of the user's fails too", true, false, Written::Failed, true, {trouble, trouble, trouble}},
        {"one reaches the file: the user's change with it",
         false,
         true,
         Written::Done,
         false,
         {trouble, trouble, trouble}},
        {"a failure after it is told", false, false, Written::Failed, false, {trouble, trouble, trouble, trouble}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        if (step.usersChange) writer.userChanged();
        writer.write(step.toWritable ? writable : unwritable, config);
        const WriteBehind::Outcome outcome = finished();
        EXPECT_EQ(outcome.written, step.written);
        if (step.written == Written::Failed) {
            EXPECT_EQ(outcome.reason, "Not a directory");
            EXPECT_EQ(outcome.users_change, step.users);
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
        const WriteBehind::Outcome outcome =
            writer.writes().finish(std::chrono::steady_clock::now() + std::chrono::milliseconds(10));
        EXPECT_EQ(outcome.written, Written::Unfinished);
        EXPECT_EQ(outcome.users_change, users);
        held.store(false);
        EXPECT_EQ(finished().written, Written::Done);
    }
    EXPECT_TRUE(toldSoFar().empty());
}

// A child forked from the process has none of its parent's threads, and
// its locks as they stood: there the writer starts from none, as one made
// in the child would. A trouble the parent's writes are in begins anew in
// the child, which names no file before it hands one over.
TEST_F(ConfigurationWriterTest, AForkedChildStartsFromNone) {
    zadove::test::write_text_file(dir / "taken", "a file where the folder would be");
    ConfigurationWriter& writer = ConfigurationWriter::shared();
    writer.write(unwritable, config);
    ASSERT_EQ(finished().written, Written::Failed);
    ASSERT_EQ(toldSoFar().size(), 1u);
    const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
        if (!writer.writes().path().empty()) return 2;
        writer.write(unwritable, config);
        if (finished().written != Written::Failed) return 3;
        return toldSoFar().size() == 2 ? 0 : 4;
    });
    ASSERT_TRUE(zadove::test::exited(run));
    EXPECT_EQ(run.exit_code, 0) << run.output;
    // The parent's writer goes on as it was: its next failure is its own.
    EXPECT_EQ(writer.writes().path(), unwritable);
    writer.write(unwritable, config);
    EXPECT_EQ(finished().written, Written::Failed);
    EXPECT_EQ(toldSoFar().size(), 2u);
}

// The end asks every writer for its last write again (write_again): one
// that failed is written as it stood, and its outcome is that write's, in
// the cause it met then; one that reached the file, or a write under way,
// is not written twice. Asked before the end asks, that write's failure is
// told as any other's.
TEST_F(ConfigurationWriterTest, AFailedWriteIsWrittenAgainWhenAsked) {
    static std::atomic<int> syncs{0};
    safe_file::on_sync_for_tests([](const std::filesystem::path&) { syncs++; });
    zadove::test::write_text_file(dir / "taken", "a file where the folder would be");
    ConfigurationWriter& writer = ConfigurationWriter::shared();
    writer.userChanged();
    writer.write(unwritable, config);
    ASSERT_EQ(finished().written, Written::Failed);
    // Nothing asked: the failure recorded stands.
    EXPECT_EQ(finished().written, Written::Failed);

    // Room made, and the same write again: the user's change is on disk.
    std::filesystem::remove(dir / "taken");
    std::filesystem::create_directory(dir / "taken");
    writer.writes().write_again();
    const WriteBehind::Outcome again = finished();
    EXPECT_EQ(again.written, Written::Done);
    EXPECT_FALSE(again.users_change);
    EXPECT_TRUE(std::filesystem::exists(unwritable));

    // Written: asked again, nothing is written.
    const int written = syncs.load();
    writer.writes().write_again();
    EXPECT_EQ(finished().written, Written::Done);
    EXPECT_EQ(syncs.load(), written);

    // A failure in another cause when it is written again is that cause's.
    writer.write(unwritable, config);
    ASSERT_EQ(finished().written, Written::Done);
    std::filesystem::remove_all(dir / "taken");
    writer.write(unwritable, config);
    ASSERT_EQ(finished().written, Written::Failed);
    std::filesystem::create_directories(unwritable);
    writer.writes().write_again();
    const WriteBehind::Outcome other = finished();
    EXPECT_EQ(other.written, Written::Failed);
    EXPECT_EQ(other.reason, "Is a directory");
    EXPECT_EQ(toldSoFar(), (std::vector<std::string>{unwritable.string() + ": Not a directory",
                                                     unwritable.string() + ": No such file or directory",
                                                     unwritable.string() + ": Is a directory"}));
}

// After a crash the developer tools' change of the configuration is not
// handed to the writer: nothing is written, and the refusal is said.
TEST_F(ConfigurationWriterTest, AfterACrashNothingIsWritten) {
    const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
        didurarizod::error_handling::mark_crashed();
        ConfigurationWriter::shared().write(writable, config);
        return finished().written == Written::Done ? 0 : 2;
    });
    ASSERT_TRUE(zadove::test::exited(run));
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_FALSE(std::filesystem::exists(writable)) << run.output;
    EXPECT_NE(run.output.find("[ZADOVE] The write of the renderer's configuration is not done: the program stopped "
                              "after a crash"),
              std::string::npos)
        << run.output;
}

}  // namespace
