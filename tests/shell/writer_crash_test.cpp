// A writer of the user's files whose own thread crashes while the end waits
// for its write: each writer the end waits for (the saves', the settings',
// the renderer's configuration's, the mods') is told as lost to the crash,
// at once, never as a slow disk after the end's whole bound. The crash is
// marked as the crash handler marks it, on the writer's thread in its
// write's flush, and the thread is held there for good.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "didurarizod/end.h"
#include "didurarizod/end_writers.h"
#include "launcher.h"
#include "orva_configuration_writer.h"
#include "renderer_context.h"
#include "safe_file/test_seams.h"
#include "zadove/mod_facade.h"
#include "zadove/mods.h"
#include "zadove/saves.h"
#include "zadove/zadove.h"
#include "zadove_test/child_process.h"
#include "zadove_test/files.h"

namespace {

namespace fs = std::filesystem;
namespace end = didurarizod::error_handling;

// The writer's thread, by the name it gives itself; its write's flush
// crashes once the end has asked its writers (a crash before it is one
// after which the end asks none).
char crashing_thread[16];
std::atomic<bool> in_write{false};

bool on_the_crashing_thread() {
    char name[16] = {};
    prctl(PR_GET_NAME, name, 0, 0, 0);
    return std::strcmp(name, crashing_thread) == 0;
}

void crash_in_the_ends_write(const fs::path&) {
    if (!on_the_crashing_thread() || in_write.exchange(true)) return;
    while (!end::end_tells_write_failures()) std::this_thread::yield();
    end::mark_crashed();
    for (;;) pause();
}

TEST(WriterCrash, AWritersCrashDuringTheEndIsToldAsACrash) {
    zadove::test::TempDir dir;
    Settings settings;
    const struct {
        const char* name;
        const char* thread;
        fs::path file;
        // Makes the writer the end waits for and hands it a write.
        std::function<void(const fs::path& file)> write;
    } writers[] = {
        {"the saves' writer", "Save Writer", dir.path() / "saves" / "crash_game.bin",
         [](const fs::path& file) {
             zadove::register_config_path(file.parent_path().parent_path());
             zadove::set_save_type(zadove::SaveType::Eeprom16k);
             zadove::set_current_game_id(u8"crash_game");
             didurarizod::init_saving(nullptr);
             const uint8_t byte = 1;
             zadove::save_write_ptr(&byte, 0, 1);
         }},
        {"the settings' writer", "Settings Save", dir.path() / "settings.ini",
         [&](const fs::path& file) {
             settings.path = file;
             settings.load();
             settings.record.ssaa = 3;
             settings.save();
         }},
        {"the renderer's configuration writer", "Orva Config", dir.path() / "orva.json",
         [](const fs::path& file) {
             add_configuration_writer_to_the_end();
             Orva::ConfigurationWriter::shared().write(file, {});
         }},
        {"the mods' writer", "Mod Config Save", dir.path() / "mod_data" / "mods.json",
         [](const fs::path& file) {
             zadove::register_config_path(file.parent_path());
             zadove::mods::initialize_mods();
             zadove::mods::context().register_game("test_game");
             zadove::mods::scan_mods();
             zadove::mods::set_latest_game_mode_id("first");
         }},
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
            // A disk's bound the old wait ran to, and a notice that would
            // come only after it: what is told is the end's report alone.
            end::set_end_write_limit_for_tests(std::chrono::seconds(10));
            end::set_end_write_notice_for_tests(std::chrono::seconds(10));
            std::strncpy(crashing_thread, writer.thread, sizeof crashing_thread - 1);
            safe_file::on_sync_for_tests(crash_in_the_ends_write);
            writer.write(writer.file);
            if (!zadove::test::wait_until([] { return in_write.load(); })) return 97;
            end::end(0);
            return 99;
        });
        ASSERT_TRUE(zadove::test::exited(run));
        EXPECT_EQ(run.exit_code, 1) << run.output;
        const size_t crashed = run.output.find(" could not be written: the program crashed while writing it.");
        EXPECT_NE(crashed, std::string::npos) << run.output;
        if (crashed == std::string::npos) continue;
        // Its line names the writer's file.
        const size_t line = run.output.rfind('\n', crashed) + 1;
        EXPECT_NE(run.output.substr(line, crashed - line).find(writer.file.string()), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("in time"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("the disk"), std::string::npos) << run.output;
    }
}

// A game that goes on after a crash of a thread it does not wait on: what
// it then asks of a writer's thread (a change of the save's image, the mods'
// record of the game mode, each handed on past the refusals of the keys and
// the menu) is not written; the file is not made, and the writer's thread
// says so, once.
TEST(WriterCrash, AWriteAskedAfterACrashIsNotBegun) {
    zadove::test::TempDir dir;
    const struct {
        const char* name;
        fs::path file;
        const char* refused;
        // Makes the writer and asks it for a write once the crash is marked.
        std::function<void(const fs::path& file, const std::function<void()>& crash)> write;
    } writers[] = {
        {"the saves' writer", dir.path() / "saves" / "crash_game.bin", "The write of the game's save",
         [](const fs::path& file, const std::function<void()>& crash) {
             zadove::register_config_path(file.parent_path().parent_path());
             zadove::set_save_type(zadove::SaveType::Eeprom16k);
             zadove::set_current_game_id(u8"crash_game");
             didurarizod::init_saving(nullptr);
             crash();
             const uint8_t byte = 1;
             zadove::save_write_ptr(&byte, 0, 1);
         }},
        {"the mods' writer", dir.path() / "mod_data" / "mods.json", "The write of the mod list and the mods' options",
         [](const fs::path& file, const std::function<void()>& crash) {
             zadove::register_config_path(file.parent_path());
             zadove::mods::initialize_mods();
             zadove::mods::context().register_game("test_game");
             zadove::mods::scan_mods();
             crash();
             zadove::mods::context().set_latest_game_mode_id("first");
         }},
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        const fs::path said = dir / (std::string(writer.name) + ".said");
        const std::string refused =
            std::string("[ZADOVE] ") + writer.refused +
            " is not done: the program stopped after a crash, and ends once its box is answered.\n";
        const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
            // What the child says, where it can read it back.
            const int to = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (to < 0 || ::dup2(to, STDERR_FILENO) < 0) return 96;
            // Marked as the crash handler marks it, on the thread that crashed.
            writer.write(writer.file, [] { std::thread([] { end::mark_crashed(); }).join(); });
            const auto refusal_said = [&] {
                return zadove::test::read_text_file(said).find(refused) != std::string::npos;
            };
            return zadove::test::wait_until(refusal_said) ? 0 : 97;
        });
        ASSERT_TRUE(zadove::test::exited_with(run, 0)) << zadove::test::read_text_file(said);
        EXPECT_FALSE(fs::exists(writer.file));
        const std::string told = zadove::test::read_text_file(said);
        EXPECT_EQ(told.find(refused), told.rfind(refused)) << told;
    }
}

}  // namespace
