// Start-up decisions of the shell: data folder, window size, watch list,
// hotkeys and the pause step.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "data_folder.h"
#include "didurarizod/console_clock.h"
#include "didurarizod/end.h"
#include "didurarizod/threads.h"
#include "memory_watch.h"
#include "safe_file/safe_file.h"
#include "safe_file/test_seams.h"
#include "shell.h"
#include "zadove/saves.h"
#include "zadove/zadove.h"
#include "zadove_test/child_process.h"
#include "zadove_test/harness.h"
#include "zadove_test/files.h"
#include "zadove_test/settings_written.h"

namespace fs = std::filesystem;

namespace {

TEST(DataFolderTest, SearchOrder) {
    zadove::test::TempDir t;
    const fs::path exe = t.path() / "bin";
    fs::create_directories(exe);
    EXPECT_EQ(choose_data_folder("/somewhere", exe), fs::path("/somewhere"));
    EXPECT_EQ(choose_data_folder("", exe), exe / "data") << "an empty variable is ignored";
    fs::create_directories(t.path() / "data");
    EXPECT_EQ(choose_data_folder(nullptr, exe), exe / ".." / "data");
    fs::create_directories(exe / "data");
    EXPECT_EQ(choose_data_folder(nullptr, exe), exe / "data");
    EXPECT_FALSE(executable_folder(nullptr).empty());
}

TEST(WindowSizeTest, WholeMultiplesOfTheConsolePicture) {
    const struct {
        int w, h, out_w, out_h;
    } cases[] = {{1920, 1080, 960, 720}, {3840, 2160, 2240, 1680}, {1280, 720, 640, 480}, {0, 0, 960, 720}};
    for (const auto& c : cases) {
        WindowSize s = window_size_for(c.w, c.h);
        EXPECT_EQ(s.width, c.out_w) << c.w << "x" << c.h;
        EXPECT_EQ(s.height, c.out_h) << c.w << "x" << c.h;
    }
}

TEST(MemoryWatchTest, AddressesOutsideRamAreReported) {
    ::testing::internal::CaptureStderr();
    std::vector<WatchEntry> e = parse_watch_addresses("0x80001003,12,0x80800000");
    std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].address, 0x80001000u);
    EXPECT_EQ(e[0].text, "0x80001003");
    EXPECT_EQ(err, "[WATCH] ignoring bad address '12'\n[WATCH] ignoring bad address '0x80800000'\n");
    EXPECT_TRUE(parse_watch_addresses("").empty());
}

class HotkeyTest : public ::testing::Test {
protected:
    void SetUp() override { shell.settings.path = dir.path() / "settings.ini"; }
    static SDL_KeyboardEvent key(SDL_Scancode code, uint16_t mod = 0, bool repeat = false) {
        SDL_KeyboardEvent e{};
        e.type = SDL_KEYDOWN;
        e.repeat = repeat ? 1 : 0;
        e.keysym.scancode = code;
        e.keysym.mod = mod;
        return e;
    }
    std::string saved() const {
        settings_written();
        std::ifstream in(shell.settings.path);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void handle_hotkey(const SDL_KeyboardEvent& key) { shell.window.handle_hotkey(key); }
    void update_pause() { shell.window.update_pause(); }
    zadove::test::TempDir dir;
    Shell shell{"shell_tests"};
    TavikSettings& settings = shell.settings.record;
};

TEST_F(HotkeyTest, CrtStepsOncePerPress) {
    const struct { float from, to; } cases[] = {{0.0f, 0.25f}, {0.3f, 0.5f}, {0.5f, 1.0f}, {0.8f, 0.0f}};
    for (const auto& c : cases) {
        settings.crt = c.from;
        ::testing::internal::CaptureStderr();
        handle_hotkey(key(SDL_SCANCODE_F10));
        handle_hotkey(key(SDL_SCANCODE_F10, 0, true));
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(settings.crt, c.to) << c.from;
    }
    EXPECT_TRUE(shell.window.requests.crt_changed.exchange(false));
    EXPECT_NE(saved().find("crt = 0\n"), std::string::npos);
}

TEST_F(HotkeyTest, CtrlMTogglesMuteAndSaves) {
    handle_hotkey(key(SDL_SCANCODE_M));
    EXPECT_FALSE(shell.audio.muted()) << "M alone does nothing";
    handle_hotkey(key(SDL_SCANCODE_M, KMOD_LCTRL));
    EXPECT_TRUE(shell.audio.muted());
    EXPECT_TRUE(settings.muted);
    EXPECT_NE(saved().find("muted = 1\n"), std::string::npos);
    handle_hotkey(key(SDL_SCANCODE_M, KMOD_RCTRL));
    EXPECT_FALSE(shell.audio.muted());
}

// A run's override stays in the run: the hotkey's save writes the file's
// own filter beside the new mute flag, while the run goes on with the
// override's.
TEST_F(HotkeyTest, ASaveKeepsTheFilesValueOfAnOverriddenSetting) {
    std::ofstream(shell.settings.path) << "filter = 1\n";
    shell.settings.load();
    setenv("TAVIK_FILTER", "nearest", 1);
    shell.settings.apply_overrides();
    unsetenv("TAVIK_FILTER");
    handle_hotkey(key(SDL_SCANCODE_M, KMOD_LCTRL));
    EXPECT_NE(saved().find("\nfilter = 1\n"), std::string::npos) << saved();
    EXPECT_NE(saved().find("\nmuted = 1\n"), std::string::npos) << saved();
    EXPECT_EQ(settings.filter, 0);
}

// On a slow disk no key waits for the settings' write: while the disk holds
// F10's write, which is made on the settings' own thread and never on the
// window's, F10 again and Ctrl+M are taken and kept; of the changes made
// meanwhile only the newest is written next, and the file ends with all of
// them. No timing: the disk answers once the keys after it were handled.
TEST_F(HotkeyTest, NoKeyWaitsForASlowDisk) {
    struct Disk {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::thread::id> writers;
        bool answers = false;
    } disk;
    safe_file::on_sync_for_tests([&](const fs::path&) {
        std::unique_lock lock(disk.mutex);
        disk.writers.push_back(std::this_thread::get_id());
        disk.changed.notify_all();
        // Bounded: a key that waited for this write would leave it held.
        disk.changed.wait_for(lock, std::chrono::seconds(20), [&] { return disk.answers; });
    });
    const auto writes = [&] {
        std::lock_guard lock(disk.mutex);
        return disk.writers.size();
    };
    settings.crt = 0.0f;
    ::testing::internal::CaptureStderr();
    handle_hotkey(key(SDL_SCANCODE_F10));
    {
        std::unique_lock lock(disk.mutex);
        ASSERT_TRUE(disk.changed.wait_for(lock, std::chrono::seconds(20), [&] { return !disk.writers.empty(); }))
            << "F10 wrote nothing";
    }
    handle_hotkey(key(SDL_SCANCODE_F10));
    handle_hotkey(key(SDL_SCANCODE_M, KMOD_LCTRL));
    EXPECT_EQ(settings.crt, 0.5f);
    EXPECT_TRUE(settings.muted);
    EXPECT_TRUE(shell.audio.muted());
    EXPECT_EQ(writes(), 1u) << "the keys after F10 waited for its write";
    {
        std::lock_guard lock(disk.mutex);
        disk.answers = true;
    }
    disk.changed.notify_all();
    EXPECT_TRUE(settings_written());
    ::testing::internal::GetCapturedStderr();
    safe_file::on_sync_for_tests({});
    EXPECT_EQ(writes(), 2u) << "the change between the first and the last was written too";
    for (const std::thread::id writer : disk.writers) EXPECT_NE(writer, std::this_thread::get_id());
    EXPECT_NE(saved().find("\ncrt = 0.5\n"), std::string::npos) << saved();
    EXPECT_NE(saved().find("\nmuted = 1\n"), std::string::npos) << saved();
}

TEST_F(HotkeyTest, F9AsksTheRendererForOneDump) {
    ::testing::internal::CaptureStderr();
    handle_hotkey(key(SDL_SCANCODE_F9));
    handle_hotkey(key(SDL_SCANCODE_F9, 0, true));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[dl] F9: dumping the next display list\n");
    EXPECT_TRUE(shell.window.requests.dl_dump.exchange(false));
    EXPECT_FALSE(shell.window.requests.crt_changed.load());
}

TEST_F(HotkeyTest, ManualPauseHoldsUntilReleased) {
    ::testing::internal::CaptureStderr();
    handle_hotkey(key(SDL_SCANCODE_PAUSE));
    update_pause();
    EXPECT_TRUE(game_pause::is_paused());
    update_pause();
    handle_hotkey(key(SDL_SCANCODE_PAUSE));
    update_pause();
    EXPECT_FALSE(game_pause::is_paused());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[game] Paused\n[game] Resumed\n");
}

// After a crash no game goes on: one held when it came, or held after it,
// stays held once what held it lets go, and is never said to go on.
TEST_F(HotkeyTest, AfterACrashAHeldGameStaysHeld) {
    const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
        handle_hotkey(key(SDL_SCANCODE_PAUSE));
        update_pause();
        // Marked as the crash handler marks it, on the thread that crashed.
        std::thread([] { didurarizod::error_handling::mark_crashed(); }).join();
        handle_hotkey(key(SDL_SCANCODE_PAUSE));
        update_pause();
        update_pause();
        return game_pause::is_paused() ? 0 : 10;
    });
    ASSERT_TRUE(zadove::test::exited_with(run, 0));
    EXPECT_EQ(run.output, "[game] Paused\n");
}

TEST(FolderUrlTest, BytesOutsideTheSafeSetArePercentEncoded) {
    EXPECT_EQ(overlay::folder_url("/home/a b/Tavik's~data"), "file:///home/a%20b/Tavik%27s~data");
}

// The child of a death test runs this body again; it finds the parent's
// folder through the environment.
TEST(WindowCloseDeathTest, ClosingTheWindowWritesPendingSavesAndExitsWithZero) {
    constexpr const char* kDirVar = "SHELL_TEST_WINDOW_CLOSE_DIR";
    std::optional<zadove::test::TempDir> own;
    fs::path dir;
    if (const char* v = std::getenv(kDirVar)) {
        dir = v;
    } else {
        own.emplace();
        dir = own->path();
        setenv(kDirVar, dir.c_str(), 1);
    }
    EXPECT_EXIT(
        {
            // The console clock stands still, so the saving thread's quiet
            // period never ends: only the close can write the save.
            didurarizod::console_clock::use_stepped();
            zadove::register_config_path(dir);
            zadove::set_save_type(zadove::SaveType::Eeprom16k);
            zadove::set_current_game_id(u8"close_game");
            didurarizod::init_saving(zadove::test::ConsoleArena::get().rdram());
            const uint8_t v = 0x5A;
            zadove::save_write_ptr(&v, 7, 1);
            SDL_Init(SDL_INIT_EVENTS);
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            Shell shell("shell_tests");
            shell.window.update();
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    unsetenv(kDirVar);
    const std::vector<uint8_t> saved = zadove::test::read_bytes_file(dir / "saves" / "close_game.bin");
    ASSERT_EQ(saved.size(), 2048u);
    EXPECT_EQ(saved[7], 0x5A);
}

}  // namespace
