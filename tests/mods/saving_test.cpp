#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <mutex>
#include <thread>

#include "didurarizod/console_clock.h"
#include "didurarizod/end_writers.h"
#include "didurarizod/error_handling.h"
#include "mods_test_util.h"
#include "safe_file/safe_file.h"
#include "safe_file/test_seams.h"
#include "zadove_test/host_threads.h"
#include "zadove/mods.h"

namespace {

using namespace zadove::mods;
using mods_test::TempDir;
using zadove::config::OptionValue;
using zadove::test::thread_named;
namespace fs = std::filesystem;
using didurarizod::ConsoleClock;
namespace console_clock = didurarizod::console_clock;

const char* kSchema = R"("config_schema": {"options": [)"
                      R"({"id": "volume", "name": "Volume", "type": "Number", "precision": 0, "default": 5},)"
                      R"({"id": "label", "name": "Label", "type": "String", "default": "x"}]})";

class SavingTest : public ::testing::Test {
protected:
    SavingTest() {
        context = std::make_unique<ModContext>();
        context->register_game("test_game");
        fs::create_directories(data / "mod_config");
        context->set_mods_config_path(data / "mods.json");
        context->set_mod_config_directory(data / "mod_config");
        for (const char* id : {"alpha", "beta"}) {
            mods_test::write_file(data / "mods" / id / "mod.json", mods_test::manifest_json(id, "test_game", kSchema));
            std::string param;
            EXPECT_EQ(context->open_mod_from_path(data / "mods" / id, param, {}, true), ModOpenError::Good) << param;
        }
        context->load_mods_config();  // both enabled by default, nothing saved
    }

    fs::path config_file(const std::string& id) const { return data / "mod_config" / (id + ".json"); }

    // Another start on the same folder, with the mods' list at `list`.
    void start_again(const fs::path& list) {
        context = std::make_unique<ModContext>();
        context->register_game("test_game");
        context->set_mods_config_path(list);
        context->set_mod_config_directory(data / "mod_config");
        context->scan_mod_folder(data / "mods");
        context->load_mods_config();
    }

    TempDir data;
    std::unique_ptr<ModContext> context;
};

ModContext* ending_context = nullptr;

// The program ends on the configurations' saving thread itself (a fault met
// there, a stop in its code): the end cannot wait for that thread, and what
// is queued is written on it at once. The signal stands for the fault; what
// its handler posts is what the thread had not taken.
TEST_F(SavingTest, AnEndOnTheSavingThreadItselfWritesWhatIsQueued) {
    pid_t saving = 0;
    ASSERT_TRUE(mods_test::wait_until([&] { return (saving = thread_named("Mod Config Save")) != 0; }));
    ASSERT_FALSE(mods_test::file_exists(data / "mods.json"));
    ending_context = context.get();
    struct sigaction action {};
    action.sa_handler = [](int) {
        ending_context->enable_mod("beta", false, true);
        ending_context->shutdown();
    };
    struct sigaction before {};
    ASSERT_EQ(sigaction(SIGUSR1, &action, &before), 0);
    ASSERT_EQ(syscall(SYS_tgkill, getpid(), saving, SIGUSR1), 0);
    const bool written = mods_test::wait_until([&] { return mods_test::file_exists(data / "mods.json"); });
    sigaction(SIGUSR1, &before, nullptr);
    ASSERT_TRUE(written);
    EXPECT_EQ(nlohmann::json::parse(mods_test::read_file(data / "mods.json"))["enabled_mods"],
              nlohmann::json::array({"alpha"}));
    // The thread goes on from where the signal met it, and a later end
    // waits for it as ever.
    context->shutdown();
}

std::atomic<bool> held{false};

// The program ends while the saving thread is held for good (a fault met on
// it waits there for the end): the end's shutdown waits no longer than its
// bound, and says the thread did not finish.
TEST_F(SavingTest, AnEndWaitsForAHeldSavingThreadNoLongerThanItsBound) {
    pid_t saving = 0;
    ASSERT_TRUE(mods_test::wait_until([&] { return (saving = thread_named("Mod Config Save")) != 0; }));
    struct sigaction action {};
    action.sa_handler = [](int) {
        held.store(true);
        while (held.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    struct sigaction before {};
    ASSERT_EQ(sigaction(SIGUSR1, &action, &before), 0);
    ASSERT_EQ(syscall(SYS_tgkill, getpid(), saving, SIGUSR1), 0);
    ASSERT_TRUE(mods_test::wait_until([] { return held.load(); }));
    context->enable_mod("beta", false, true);
    EXPECT_FALSE(context->shutdown_within(std::chrono::milliseconds(50)));
    held.store(false);
    // Let go, the thread writes what it was given and a later end waits for
    // it as ever.
    context->shutdown();
    sigaction(SIGUSR1, &before, nullptr);
    EXPECT_EQ(nlohmann::json::parse(mods_test::read_file(data / "mods.json"))["enabled_mods"],
              nlohmann::json::array({"alpha"}));
}

TEST_F(SavingTest, ModsJsonBytesAndBackupSequence) {
    context->enable_mod("beta", false, true);
    context->set_latest_game_mode_id("story");
    context->shutdown();  // flushes the pending batch at once
    const std::string first =
        "{\n"
        "    \"enabled_mods\": [\n"
        "        \"alpha\"\n"
        "    ],\n"
        "    \"latest_game_mode\": \"story\",\n"
        "    \"mod_order\": [\n"
        "        \"alpha\",\n"
        "        \"beta\"\n"
        "    ]\n"
        "}";
    EXPECT_EQ(mods_test::read_file(data / "mods.json"), first);
    EXPECT_FALSE(mods_test::file_exists(data / "mods.json.bak"));
    EXPECT_FALSE(mods_test::file_exists(data / "mods.json.temp"));
    EXPECT_FALSE(mods_test::file_exists(config_file("alpha")));

    ASSERT_TRUE(save_mods_config(data / "mods.json", "", {}, {"beta", "alpha"}));
    EXPECT_EQ(mods_test::read_file(data / "mods.json.bak"), first);
    EXPECT_EQ(mods_test::read_file(data / "mods.json"),
              "{\n    \"enabled_mods\": [],\n    \"latest_game_mode\": \"\",\n"
              "    \"mod_order\": [\n        \"beta\",\n        \"alpha\"\n    ]\n}");
    EXPECT_FALSE(mods_test::file_exists(data / "mods.json.temp"));
}

TEST_F(SavingTest, ABurstOfChangesIsWrittenOnceAfterAQuietSecond) {
    // On the stepped console clock: five changes 100 ms apart, then the
    // quiet period, measured from the last change, to the microsecond.
    console_clock::SteppedScope stepped;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        if (i > 0) console_clock::advance(std::chrono::milliseconds(100));
        context->set_mod_config_value("alpha", "volume", static_cast<double>(i));
        // The saving thread took the change and waits out a quiet period
        // from now.
        ASSERT_TRUE(console_clock::wait_for_waiter(ConsoleClock::now() + kConfigSaveQuietPeriod));
        EXPECT_FALSE(mods_test::file_exists(config_file("alpha")));
    }
    console_clock::advance(kConfigSaveQuietPeriod - std::chrono::microseconds(1));
    EXPECT_FALSE(mods_test::file_exists(config_file("alpha"))) << "written before the quiet period ended";
    console_clock::advance(std::chrono::microseconds(1));
    ASSERT_TRUE(mods_test::wait_until([&] { return mods_test::file_exists(config_file("alpha")); }));
    EXPECT_FALSE(mods_test::file_exists(config_file("alpha").string() + ".bak"));  // one write only
    EXPECT_FALSE(mods_test::file_exists(config_file("beta")));
    EXPECT_FALSE(mods_test::file_exists(data / "mods.json"));
    nlohmann::json written = nlohmann::json::parse(mods_test::read_file(config_file("alpha")));
    EXPECT_EQ(written["storage"]["volume"], 4);
    EXPECT_EQ(written["mod_id"], "alpha");
}

TEST_F(SavingTest, EnablingAnEnabledModStillSavesButARefusedOneDoesNot) {
    // Refused: a deprecated mod can be neither enabled nor disabled, and
    // nothing is queued.
    context->register_deprecated_mod("beta", DeprecationStatus::Broken, zadove::Version{-1, -1, -1, {}});
    context->enable_mod("beta", false, true);
    context->enable_mod("ghost", true, true);
    context->shutdown();
    EXPECT_FALSE(mods_test::file_exists(data / "mods.json"));

    start_again(data / "mods.json");
    ASSERT_TRUE(context->is_mod_enabled("alpha"));
    context->enable_mod("alpha", true, true);  // already enabled: no change, still a save
    context->shutdown();
    ASSERT_TRUE(mods_test::file_exists(data / "mods.json"));
    const nlohmann::json saved = nlohmann::json::parse(mods_test::read_file(data / "mods.json"));
    EXPECT_EQ(saved["enabled_mods"].size(), 2u);
    EXPECT_EQ(saved["mod_order"].size(), 2u);
}

TEST_F(SavingTest, ShutdownFlushesChangesOfTheLastSecond) {
    context->set_mod_config_value(size_t{1}, "label", std::string("kept"));
    context->set_mod_index("", "beta", 0);
    context.reset();  // destruction posts the end item and joins
    EXPECT_EQ(nlohmann::json::parse(mods_test::read_file(config_file("beta")))["storage"]["label"], "kept");
    EXPECT_EQ(nlohmann::json::parse(mods_test::read_file(data / "mods.json"))["mod_order"],
              (nlohmann::json{"beta", "alpha"}));

    // A new context reads back what was saved.
    ModContext reopened;
    reopened.register_game("test_game");
    reopened.set_mods_config_path(data / "mods.json");
    reopened.set_mod_config_directory(data / "mod_config");
    reopened.scan_mod_folder(data / "mods");
    reopened.load_mods_config();
    EXPECT_EQ(reopened.get_mod_config_value("beta", "label"), OptionValue(std::string("kept")));
    EXPECT_EQ(reopened.get_mod_order_index("beta"), 0u);
}

TEST_F(SavingTest, FailedWritesKeepOldFilesAndTheThreadGoesOn) {
    mods_test::write_file(data / "mods.json", "{\"old\": true}");
    mods_test::write_file(config_file("alpha"), "{\"mod_id\": \"alpha\", \"storage\": {}}");
    fs::create_directories(data / "mods.json.temp");
    fs::create_directories(config_file("alpha").string() + ".temp");
    context->set_mod_config_value("alpha", "volume", 7.0);
    context->set_mod_config_value("beta", "volume", 8.0);
    context->enable_mod("alpha", false, true);
    // Strings that are not UTF-8 cannot be written as JSON.
    context->set_latest_game_mode_id("bad \xc3");
    context.reset();
    EXPECT_EQ(mods_test::read_file(data / "mods.json"), "{\"old\": true}");
    EXPECT_EQ(mods_test::read_file(config_file("alpha")), "{\"mod_id\": \"alpha\", \"storage\": {}}");
    EXPECT_FALSE(mods_test::file_exists(data / "mods.json.bak"));
    // The other mod's file of the same batch is written all the same.
    EXPECT_EQ(nlohmann::json::parse(mods_test::read_file(config_file("beta")))["storage"]["volume"], 8);
}

// The end's write of a mod's options that fails is reported to the end with
// the file and why, in the words the end tells; one that succeeds reports
// nothing. The folder of the mods' options is a file here.
TEST_F(SavingTest, TheEndIsToldOfAModsOptionsWriteThatFailed) {
    fs::remove_all(data / "mod_config");
    mods_test::write_file(data / "mod_config", "not a folder");
    context->set_mod_config_value("alpha", "volume", 7.0);
    context->set_mod_config_value("beta", "volume", 8.0);
    context->begin_last_write();
    const didurarizod::error_handling::WriteReport report =
        context->finish_last_write(std::chrono::steady_clock::time_point::max());
    EXPECT_EQ(report.written, didurarizod::error_handling::Written::Failed);
    std::string want;
    for (const char* id : {"alpha", "beta"}) {
        want += std::string(want.empty() ? "" : "\n\n") + "Failed to write to the options file of the mod " + id +
                ", " + config_file(id).string() +
                " (Not a directory). The mod's options set in this run since the last write that reached the file "
                "are lost.";
    }
    EXPECT_EQ(report.text, want);

    fs::remove(data / "mod_config");
    fs::create_directories(data / "mod_config");
    context = std::make_unique<ModContext>();
    context->begin_last_write();
    EXPECT_EQ(context->finish_last_write(std::chrono::steady_clock::time_point::max()).written,
              didurarizod::error_handling::Written::Done);
}

std::atomic<bool> write_held{false};

// What the end tells of the mods' files says what was at stake: "mods.json"
// that the start wrote by itself (its record of the game mode) could not be
// written, and no more; a change the player made is told as theirs, lost
// (the write failed: the list's folder is a file) or perhaps not kept (the
// write is held past the end's deadline).
TEST_F(SavingTest, TheEndTellsTheStartsOwnWriteApartFromThePlayersChanges) {
    using didurarizod::error_handling::Written;
    const fs::path unwritable = data / "taken" / "mods.json";
    mods_test::write_file(data / "taken", "a file where the folder would be");
    const std::string failed = "Failed to write to the mod list " + unwritable.string() + " (Not a directory).";
    const std::string lost = " The mods' choices made in this run since the last write that reached the file are lost.";
    const std::string late = "The mod list " + (data / "mods.json").string() +
                             " could not be written in time: the disk did not finish the write.";
    const std::string at_risk = " The mods' choices made in this run may not be kept.";
    const std::string options_late = "The options file of the mod alpha, " + config_file("alpha").string() +
                                     " could not be written in time: the disk did not finish the write. The mod's "
                                     "options set in this run may not be kept.";
    const struct {
        const char* name;
        bool held;  // the write is held past the deadline; else the list's folder is a file
        bool player;
        bool start;
        bool options;
        Written written;
        std::string text;
    } cases[] = {
        {"the start's record alone, failed", false, false, true, false, Written::Failed, failed},
        {"a mod the player turned off, failed", false, true, false, false, Written::Failed, failed + lost},
        {"the start's record after the player's change, failed", false, true, true, false, Written::Failed,
         failed + lost},
        {"the start's record alone, held", true, false, true, false, Written::Unfinished, late},
        {"a mod the player turned off, held", true, true, false, false, Written::Unfinished, late + at_risk},
        {"a mod's options the player set, held", true, false, false, true, Written::Unfinished, options_late},
    };
    safe_file::on_sync_for_tests([](const fs::path&) { mods_test::wait_until([] { return !write_held.load(); }); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start_again(c.held ? data / "mods.json" : unwritable);
        write_held.store(c.held);
        if (c.player) context->enable_mod("beta", false, true);
        if (c.start) context->set_latest_game_mode_id("story");
        if (c.options) context->set_mod_config_value("alpha", "volume", 7.0);
        context->begin_last_write();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(c.held ? 50 : 30000);
        const didurarizod::error_handling::WriteReport report = context->finish_last_write(deadline);
        EXPECT_EQ(report.written, c.written);
        EXPECT_EQ(report.text, c.text);
        write_held.store(false);
        context->shutdown();
    }
    safe_file::on_sync_for_tests({});
}

std::atomic<bool> write_entered{false};

// The slow disk's words name the mods' files whose writes are on their way,
// and only those: a first start with no mod writes the mod list alone (its
// record of the game mode), one where the player set a mod's options that
// mod's options too. The write is held in its flush while it is asked.
TEST_F(SavingTest, TheSlowDisksWordsNameOnlyTheFilesOnTheirWay) {
    const std::string list = "the mod list " + (data / "mods.json").string();
    const struct {
        const char* name;
        bool mods;
        std::string files;
        bool several;
    } cases[] = {
        {"a first start with no mod", false, list, false},
        {"a mod's options set", true, list + " and the options file of the mod alpha, " + config_file("alpha").string(),
         true},
    };
    safe_file::on_sync_for_tests([](const fs::path&) {
        write_entered.store(true);
        mods_test::wait_until([] { return !write_held.load(); });
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.mods) fs::rename(data / "mods", data / "mods_away");
        start_again(data / "mods.json");
        write_held.store(true);
        write_entered.store(false);
        context->set_latest_game_mode_id("story");
        if (c.mods) context->set_mod_config_value("alpha", "volume", 7.0);
        context->begin_last_write();
        ASSERT_TRUE(mods_test::wait_until([] { return write_entered.load(); }));
        EXPECT_EQ(context->files_on_their_way(), c.files);
        EXPECT_EQ(context->several_on_their_way(), c.several);
        write_held.store(false);
        context->shutdown();
        if (!c.mods) fs::rename(data / "mods_away", data / "mods");
        fs::remove(data / "mods.json");
    }
    safe_file::on_sync_for_tests({});
}

// A start that changes nothing (its record of the game mode the same, the
// mods' options as they were) writes nothing: mods.json and a mod's options
// stay the very files they were (their inodes), and no backup is made; a
// change is written as ever.
TEST_F(SavingTest, AFileWhoseTextDidNotChangeIsNotWrittenAgain) {
    const auto inode_of = [](const fs::path& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : ino_t{0};
    };
    const auto run = [&](const std::function<void(ModContext&)>& changes) {
        start_again(data / "mods.json");
        changes(*context);
        context->shutdown();
    };
    const auto start = [](ModContext& mods) {
        mods.set_latest_game_mode_id("story");
        mods.set_mod_config_value("alpha", "volume", 7.0);
    };
    run(start);
    const std::string list = mods_test::read_file(data / "mods.json");
    const std::string options = mods_test::read_file(config_file("alpha"));
    const ino_t list_inode = inode_of(data / "mods.json");
    const ino_t options_inode = inode_of(config_file("alpha"));
    ASSERT_NE(list_inode, ino_t{0});
    ASSERT_NE(options_inode, ino_t{0});

    run(start);
    EXPECT_EQ(inode_of(data / "mods.json"), list_inode);
    EXPECT_EQ(inode_of(config_file("alpha")), options_inode);
    EXPECT_EQ(mods_test::read_file(data / "mods.json"), list);
    EXPECT_FALSE(mods_test::file_exists(data / "mods.json.bak"));
    EXPECT_FALSE(mods_test::file_exists(config_file("alpha").string() + ".bak"));

    run([](ModContext& mods) {
        mods.set_latest_game_mode_id("story");
        mods.enable_mod("beta", false, true);
    });
    EXPECT_NE(inode_of(data / "mods.json"), list_inode);
    EXPECT_EQ(mods_test::read_file(data / "mods.json.bak"), list);
}

std::mutex notices_mutex;
std::vector<std::string> notices;

// What the run's notice of a failed write of mods.json says was at stake:
// of the start's own record of the game mode, only that it could not be
// written; once a change of the player's fails too, that their choices are
// not kept, in a box of its own; the same fact again gets none (it is said
// on standard error alone). The list's folder is a file.
TEST_F(SavingTest, TheRunsNoticeSaysWhatIsAtStake) {
    const fs::path unwritable = data / "taken" / "mods.json";
    mods_test::write_file(data / "taken", "a file where the folder would be");
    const std::string failed = "Failed to write to the mod list " + unwritable.string() +
                               " (Not a directory). The game goes on once this box is closed";
    didurarizod::error_handling::set_callbacks({[](const char* text) {
        std::lock_guard lock(notices_mutex);
        notices.push_back(text);
    }});
    const auto told = [] {
        std::lock_guard lock(notices_mutex);
        return notices.size();
    };
    console_clock::SteppedScope stepped;
    start_again(unwritable);
    // Each write after the quiet period that follows its change.
    const auto written_after = [&](const std::function<void()>& change, size_t notices_then) {
        change();
        ASSERT_TRUE(console_clock::wait_for_waiter(ConsoleClock::now() + kConfigSaveQuietPeriod));
        console_clock::advance(kConfigSaveQuietPeriod);
        ASSERT_TRUE(mods_test::wait_until([&] { return told() >= notices_then; }));
    };
    written_after([&] { context->set_latest_game_mode_id("story"); }, 1);
    written_after([&] { context->enable_mod("beta", false, true); }, 2);
    context->enable_mod("alpha", false, true);
    context->shutdown();
    didurarizod::error_handling::set_callbacks({});
    std::lock_guard lock(notices_mutex);
    EXPECT_EQ(notices,
              (std::vector<std::string>{failed + ".", failed + ", but the mods' choices are not kept until a write "
                                                               "reaches the file: each change tries again."}));
    notices.clear();
}

TEST_F(SavingTest, InvalidUtf8OptionValueIsAFailedWriteNotACrash) {
    context->set_mod_config_value("alpha", "label", std::string("\xfe\xff"));
    context->set_mod_config_value("beta", "label", std::string("fine"));
    context.reset();
    EXPECT_FALSE(mods_test::file_exists(config_file("alpha")));
    EXPECT_FALSE(mods_test::file_exists(config_file("alpha").string() + ".temp"));
    EXPECT_TRUE(mods_test::file_exists(config_file("beta")));
}

TEST_F(SavingTest, ARescanBeforeTheWriteNeverTouchesFreedMods) {
    context->set_mod_config_value("alpha", "volume", 3.0);
    context->set_mod_config_value("beta", "volume", 4.0);
    // Forget every mod while the batch is pending, then reopen only one.
    fs::remove_all(data / "mods" / "beta");
    EXPECT_TRUE(context->scan_mod_folder(data / "mods").empty());
    context->set_mod_config_value("alpha", "volume", 6.0);
    context.reset();
    EXPECT_EQ(nlohmann::json::parse(mods_test::read_file(config_file("alpha")))["storage"]["volume"], 6);
    EXPECT_FALSE(mods_test::file_exists(config_file("beta")));
}

}  // namespace
