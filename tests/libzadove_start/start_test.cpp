// zadove::start end to end in a child process: the callbacks it calls, the
// main loop, quitting before any game, and the orderly shutdown.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <functional>
#include <utility>

#include "didurarizod/end.h"
#include "didurarizod/runtime_state.h"
#include "zadove/heap.h"
#include "zadove/mod_facade.h"
#include "zadove/saves.h"
#include "zadove/start.h"
#include "zadove/zadove.h"
#include "zadove_test/child_process.h"
#include "zadove_test/files.h"
#include "zadove_test/harness.h"

namespace {

std::atomic<int> windows_made{0};
std::atomic<int> ticks{0};

class NullRenderer final : public didurarizod::renderer::RendererContext {
public:
    bool valid() override { return true; }
    bool update_config(const didurarizod::renderer::GraphicsConfig&,
                       const didurarizod::renderer::GraphicsConfig&) override {
        return true;
    }
    void enable_instant_present() override {}
    void send_dl(const OSTask*) override {}
    void send_dummy_workload(uint32_t) override {}
    void update_screen() override {}
    void shutdown() override {}
    uint32_t get_display_framerate() const override { return 60; }
    float get_resolution_scale() const override { return 1.0f; }
};

// The child's whole run: start, three ticks, quit, then check what happened.
[[noreturn]] void run_start_and_quit() {
    zadove::test::TempDir dir;
    zadove::register_config_path(dir.path());
    zadove::Configuration config;
    config.project_version = zadove::Version{0, 1, 0, {}};
    config.renderer_callbacks.create_render_context = [](uint8_t*, SDL_Window*, bool) {
        return std::unique_ptr<didurarizod::renderer::RendererContext>(new NullRenderer());
    };
    config.gfx_callbacks.create_window = [](void* gfx) -> SDL_Window* {
        if (gfx == nullptr) windows_made++;
        return nullptr;
    };
    config.gfx_callbacks.update_gfx = [](void*) {
        if (++ticks == 3) {
            zadove::set_current_game_id(u8"selected_before_quit");
            didurarizod::quit();
        }
    };
    zadove::start(config);
    bool forgotten = false;
    try {
        (void)zadove::current_game_id();
    } catch (const std::bad_optional_access&) {
        forgotten = true;
    }
    const bool ok = windows_made == 1 && ticks == 3 && didurarizod::is_game_started() &&
                    zadove::get_project_version().minor == 1 && std::filesystem::is_directory(dir.path() / "mods") &&
                    forgotten;
    std::fprintf(stderr, "start returned %s\n", ok ? "ok" : "wrong");
    std::exit(ok ? 0 : 3);
}

// A game start end to end: the good image is loaded, its entry segment
// copied, the boot words written, on-init run, heap and saving set up, and
// the entry function called on the Game Start Thread with on-init's context.
// A stored ROM that cannot start the game is refused with a box that names
// it and why, the file is left as it stands, and the run ends with status 1.
namespace boot {

constexpr uint32_t kEntry = 0x80000400;
constexpr uint32_t kStackTop = 0x807FFFF0;
constexpr size_t kRomSize = 0x101000 + 0x100;

std::vector<uint8_t> rom;
std::atomic<bool> on_init_ran{false};
std::atomic<bool> entry_ok{false};
const std::filesystem::path* folder = nullptr;
std::string expected_box;

void on_init(uint8_t* rdram, zadove_context* ctx) {
    std::fprintf(stderr, "on-init ran\n");
    // The boot words are written before on-init runs.
    on_init_ran = rd<uint32_t>(rdram, 0x80000300) == 1 && rd<uint32_t>(rdram, 0x80000318) == 0x800000;
    ctx->r29 = static_cast<gpr>(static_cast<int32_t>(kStackTop));
}

void entry(uint8_t* rdram, zadove_context* ctx) {
    bool ok = on_init_ran && ctx->r29 == static_cast<gpr>(static_cast<int32_t>(kStackTop));
    if (!ok) std::fprintf(stderr, "on-init did not run first on this context\n");
    // The 1 MiB entry segment from cartridge offset 0x1000, byte for byte.
    for (uint32_t i : {0u, 1u, 2u, 3u, 0x1234u, 0xFFFFFu}) {
        if (rd<uint8_t>(rdram, kEntry + i) != rom[0x1000 + i]) {
            ok = false;
            std::fprintf(stderr, "entry segment byte 0x%X differs\n", i);
        }
    }
    const bool words = rd<uint32_t>(rdram, 0x80000300) == 1 && rd<uint32_t>(rdram, 0x80000308) == 0xB0000000 &&
                       rd<uint32_t>(rdram, 0x8000030C) == 0 && rd<uint32_t>(rdram, 0x80000318) == 0x800000;
    if (!words) std::fprintf(stderr, "boot words differ\n");
    const bool saving = zadove::get_save_type() == zadove::SaveType::Eeprom16k &&
                        didurarizod::get_save_file_path() == *folder / "saves" / "boot_game.bin";
    if (!saving) std::fprintf(stderr, "saving not set up for the game\n");
    // The mod heap serves from 0x81000000 up (no mods load), never the ROM
    // copy at 0x90000000.
    zadove_context c{};
    c.r4 = 64;
    zadove_alloc(rdram, &c);
    const uint32_t block = static_cast<uint32_t>(c.r2);
    const bool heap =
        block >= 0x81000000 && block + 64 <= 0xA0000000 && (block + 64 <= 0x90000000 || block >= 0x91000000);
    if (!heap) std::fprintf(stderr, "heap block at 0x%08X\n", block);
    entry_ok = ok && words && saving && heap && zadove::is_rom_loaded() && zadove::get_rom().size() == kRomSize;
    didurarizod::quit();
}

zadove::GameEntry game(uint64_t hash) {
    zadove::GameEntry e{};
    e.rom_hash = hash;
    e.internal_name = "BOOT TEST";
    e.display_name = "Boot test";
    e.game_id = u8"boot_game";
    e.save_type = zadove::SaveType::Eeprom16k;
    e.is_enabled = true;
    e.entrypoint_address = static_cast<gpr>(static_cast<int32_t>(kEntry));
    e.entrypoint = entry;
    e.on_init_callback = on_init;
    return e;
}

// What happens to the stored copy between the program's read (whose image
// is handed over) and the game's start.
enum class Change { Nothing, NeverStored, AnotherImage, Cut, Fifo, ModWithoutItsDependency };

std::vector<uint8_t> image(uint8_t seed) {
    std::vector<uint8_t> bytes(kRomSize);
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<uint8_t>(i * 13 + (i >> 9) + seed);
    bytes[0] = 0x80, bytes[1] = 0x37, bytes[2] = 0x12, bytes[3] = 0x40;
    return bytes;
}

// Where the box's verdict goes: standard error as the death test reads it,
// kept before the end, as from its last words on standard error itself
// points nowhere.
int verdicts = -1;

[[noreturn]] void run(const std::filesystem::path& data, Change change, const std::string& box) {
    verdicts = ::dup(STDERR_FILENO);
    folder = &data;
    expected_box = box;
    zadove::register_config_path(data);
    rom = image(0);
    const std::filesystem::path stored = data / "boot_game.z64";
    zadove::GameEntry entry = game(XXH3_64bits(rom.data(), rom.size()));
    if (change == Change::ModWithoutItsDependency) {
        // A mod of the game's that needs one nobody installed.
        entry.mod_game_id = "boot_mods";
        zadove::test::write_text_file(
            data / "mods" / "needy" / "mod.json",
            R"({"game_id": "boot_mods", "id": "needy", "display_name": "Needy", )"
            R"("version": "1.0.0", "authors": ["Tester"], "minimum_zadove_version": "0.1.0", )"
            R"("dependencies": ["absent:1.0.0"]})");
    }
    zadove::register_game(entry);
    if (change != Change::NeverStored) {
        zadove::test::write_bytes_file(stored, rom);
        zadove::RomRead read = zadove::read_rom(stored);
        zadove::hand_over_verified_rom(u8"boot_game", std::move(read.image), read.source);
    }
    switch (change) {
        case Change::Nothing:
        case Change::NeverStored:
        case Change::ModWithoutItsDependency:
            break;
        case Change::AnotherImage:
            // As a second instance stores another acceptable dump.
            zadove::test::write_bytes_file(data / "other.z64", image(1));
            std::filesystem::rename(data / "other.z64", stored);
            break;
        case Change::Cut:
            if (::truncate(stored.c_str(), kRomSize / 2) != 0) std::exit(4);
            break;
        case Change::Fifo:
            std::filesystem::remove(stored);
            if (::mkfifo(stored.c_str(), 0600) != 0) std::exit(4);
            break;
    }

    zadove::Configuration config;
    config.renderer_callbacks.create_render_context = [](uint8_t*, SDL_Window*, bool) {
        return std::unique_ptr<didurarizod::renderer::RendererContext>(new NullRenderer());
    };
    config.error_handling_callbacks.message_box = [](const char* text) {
        dprintf(verdicts, "%s\n", std::string(text) == expected_box ? "the box names the file and why" : "");
    };
    config.gfx_callbacks.update_gfx = [](void*) {
        static bool asked = false;
        if (!std::exchange(asked, true)) zadove::start_game(u8"boot_game", "");
    };
    zadove::start(config);
    std::fprintf(stderr, "game start %s\n", entry_ok ? "ok" : "wrong");
    std::exit(entry_ok ? 0 : 3);
}

}  // namespace boot

TEST(StartDeathTest, AGameStartsFromItsVerifiedStoredRom) {
    zadove::test::TempDir data;
    EXPECT_EXIT(boot::run(data.path(), boot::Change::Nothing, ""), ::testing::ExitedWithCode(0), "game start ok");
}

// The stored ROM changed after the program read it (another acceptable
// image, a cut copy, a FIFO), or was never there: the box names it and why,
// nothing boots, the status is 1, and the file is left as it stands.
TEST(StartDeathTest, AStoredRomThatCannotStartTheGameIsLeftAndTheRunFails) {
    const struct {
        const char* name;
        boot::Change change;
        const char* why;
        std::function<bool(const std::filesystem::path&)> left;
    } cases[] = {
        {"never stored", boot::Change::NeverStored, "the stored ROM could not be read (No such file or directory)",
         [](const std::filesystem::path& p) { return !std::filesystem::exists(p); }},
        {"another acceptable image", boot::Change::AnotherImage,
         "the stored ROM is not the image this run was started with",
         [](const std::filesystem::path& p) { return zadove::test::read_bytes_file(p) == boot::image(1); }},
        {"a cut copy", boot::Change::Cut, "the stored ROM has 526464 bytes, not 1052928 bytes",
         [](const std::filesystem::path& p) {
             std::error_code ec;
             return std::filesystem::file_size(p, ec) == boot::kRomSize / 2;
         }},
        {"a FIFO in its place", boot::Change::Fifo, "the stored ROM is not a file",
         [](const std::filesystem::path& p) { return std::filesystem::is_fifo(p); }},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder the death test's child, which runs this test again in a
        // process of its own, names the same way: the test looks into it
        // after the child ended. (The child also runs the looks at the
        // cases before its own, which must not throw.)
        const std::filesystem::path data =
            std::filesystem::temp_directory_path() / ("stored_rom_changed_" + std::to_string(number++));
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        const std::filesystem::path stored = data / "boot_game.z64";
        const std::string box = std::string("Error opening stored ROM! Please restart this program.\n\nReason: ") +
                                c.why + ".\n\nFile: " + stored.string() +
                                "\n\nThe file is left as it is, for the next start to check.\n\nThe program ends.";
        EXPECT_EXIT(boot::run(data, c.change, box), ::testing::ExitedWithCode(1), "the box names the file and why");
        EXPECT_TRUE(c.left(stored)) << "the file is left as it stands";
    }
}

// A mod that cannot load stops the start too: the box says which and why,
// and the run ends with status 1 instead of leaving a game that never comes.
TEST(StartDeathTest, AStartWhoseModsCannotLoadEndsTheRunFailed) {
    zadove::test::TempDir data;
    EXPECT_EXIT(boot::run(data.path(), boot::Change::ModWithoutItsDependency, ""), ::testing::ExitedWithCode(1),
                "Error loading mods:\n\nNeedy: [^\n]+\n\nThe program ends\\.");
}

// The console memory cannot be reserved (an address-space limit) while the
// mods' list waits to be written and no write can reach a file (a file-size
// limit): a stop, through the one end, whose one box says both, then that
// the program ends, and status 1.
TEST(StartDeathTest, NoConsoleMemoryEndsThroughTheEndThatTellsWhatItCouldNotWrite) {
    zadove::test::TempDir data;
    static std::filesystem::path folder;
    folder = data.path();
    const zadove::test::ChildRun run = zadove::test::run_in_child([]() -> int {
        zadove::register_config_path(folder);
        // The run's record of its game mode: the list is to be written.
        zadove::mods::context().set_mods_config_path(folder / "mods.json");
        zadove::mods::set_latest_game_mode_id("");
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit no_file_size{0, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &no_file_size) != 0 || !zadove::test::cap_address_space(1ull << 30)) return 98;
        zadove::Configuration config;
        config.error_handling_callbacks.message_box = [](const char* text) {
            dprintf(STDOUT_FILENO, "box: %s\n--\n", text);
        };
        zadove::start(config);
        return 99;
    });
    ASSERT_TRUE(zadove::test::exited(run));
    EXPECT_EQ(run.exit_code, 1) << run.output;
    const size_t box = run.output.find("box: Failed to allocate memory!\n\nThe console memory needs 4 GiB");
    ASSERT_NE(box, std::string::npos) << run.output;
    const std::string told = run.output.substr(box, run.output.find("\n--\n", box) - box);
    EXPECT_TRUE(told.ends_with("(Cannot allocate memory).\n\nFailed to write to the mod list " +
                               (folder / "mods.json").string() + " (File too large).\n\nThe program ends."))
        << told;
}

// The display lost as the game is to start (its loss marked, its end on its
// way on another thread): the start goes no further, nothing of the game's
// is made ready or said.
TEST(StartDeathTest, NoGameStartsOnceTheDisplayIsLost) {
    zadove::test::TempDir data;
    static std::filesystem::path folder;
    folder = data.path();
    const zadove::test::ChildRun run = zadove::test::run_in_child([]() -> int {
        zadove::register_config_path(folder);
        boot::rom = boot::image(0);
        const std::filesystem::path stored = folder / "boot_game.z64";
        zadove::register_game(boot::game(XXH3_64bits(boot::rom.data(), boot::rom.size())));
        zadove::test::write_bytes_file(stored, boot::rom);
        zadove::RomRead read = zadove::read_rom(stored);
        zadove::hand_over_verified_rom(u8"boot_game", std::move(read.image), read.source);
        didurarizod::error_handling::mark_display_lost();
        zadove::start_game(u8"boot_game", "");
        zadove_context context{};
        zadove::wait_for_game_started(zadove::test::ConsoleArena::get().rdram(), &context);
        std::fprintf(stderr, "the start returned\n");
        return 0;
    });
    ASSERT_TRUE(zadove::test::exited(run));
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.output, "the start returned\n");
}

TEST(StartDeathTest, QuitBeforeAnyGameEndsTheLoopAndJoinsEverything) {
    EXPECT_EXIT(run_start_and_quit(), ::testing::ExitedWithCode(0), "start returned ok");
}

TEST(StartTest, ProjectVersionBeforeStartIsUnset) {
    EXPECT_EQ(zadove::get_project_version().major, -1);
    EXPECT_EQ(zadove::get_project_version().patch, -1);
}

}  // namespace
