// zadove::start end to end in a child process: the callbacks it calls, the
// main loop, quitting before any game, and the orderly shutdown.
#include <xxhash.h>

#include <atomic>

#include "didurarizod/runtime_state.h"
#include "zadove/heap.h"
#include "zadove/saves.h"
#include "zadove/start.h"
#include "zadove/zadove.h"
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

// A game start end to end: a stored ROM that fails its check is refused with
// the message and nothing boots; the good one is loaded, its entry segment
// copied, the boot words written, on-init run, heap and saving set up, and
// the entry function called on the Game Start Thread with on-init's context.
namespace boot {

constexpr uint32_t kEntry = 0x80000400;
constexpr uint32_t kStackTop = 0x807FFFF0;
constexpr size_t kRomSize = 0x101000 + 0x100;

std::vector<uint8_t> rom;
std::atomic<int> messages{0};
std::atomic<int> bad_entries{0};
std::atomic<bool> on_init_ran{false};
std::atomic<bool> entry_ok{false};
std::atomic<int> step{0};
zadove::test::TempDir* dir = nullptr;

void bad_entry(uint8_t*, zadove_context*) { bad_entries++; }

void on_init(uint8_t* rdram, zadove_context* ctx) {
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
                        didurarizod::get_save_file_path() == dir->path() / "saves" / "boot_good.bin";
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

zadove::GameEntry game(const std::u8string& id, uint64_t hash, zadove_func_ptr fn) {
    zadove::GameEntry e{};
    e.rom_hash = hash;
    e.internal_name = "BOOT TEST";
    e.display_name = "Boot test";
    e.game_id = id;
    e.save_type = zadove::SaveType::Eeprom16k;
    e.is_enabled = true;
    e.entrypoint_address = static_cast<gpr>(static_cast<int32_t>(kEntry));
    e.entrypoint = fn;
    e.on_init_callback = on_init;
    return e;
}

[[noreturn]] void run() {
    zadove::test::TempDir temp;
    dir = &temp;
    zadove::register_config_path(temp.path());
    rom.resize(kRomSize);
    for (size_t i = 0; i < rom.size(); i++) rom[i] = static_cast<uint8_t>(i * 13 + (i >> 9));
    rom[0] = 0x80, rom[1] = 0x37, rom[2] = 0x12, rom[3] = 0x40;
    const uint64_t hash = XXH3_64bits(rom.data(), rom.size());
    zadove::test::write_bytes_file(temp.path() / "boot_good.z64", rom);
    zadove::register_game(game(u8"boot_good", hash, entry));
    zadove::register_game(game(u8"boot_bad", hash, bad_entry));

    zadove::Configuration config;
    config.renderer_callbacks.create_render_context = [](uint8_t*, SDL_Window*, bool) {
        return std::unique_ptr<didurarizod::renderer::RendererContext>(new NullRenderer());
    };
    config.error_handling_callbacks.message_box = [](const char* text) {
        // The message names the stored copy it could not open.
        const std::string expected = "Error opening stored ROM! Please restart this program.\n\nFile: " +
                                     (dir->path() / "boot_bad.z64").string();
        if (std::string(text) == expected) messages++;
    };
    config.gfx_callbacks.update_gfx = [](void*) {
        using didurarizod::GameStatus;
        const bool waiting = didurarizod::game_status.load() == static_cast<int32_t>(GameStatus::None);
        if (step == 0) {
            // No stored copy for this one: the start is refused.
            zadove::start_game(u8"boot_bad", "");
            step = 1;
        } else if (step == 1 && messages == 1 && waiting) {
            zadove::start_game(u8"boot_good", "");
            step = 2;
        }
    };
    zadove::start(config);
    const bool ok = messages == 1 && bad_entries == 0 && entry_ok;
    std::fprintf(stderr, "game start %s\n", ok ? "ok" : "wrong");
    std::exit(ok ? 0 : 3);
}

}  // namespace boot

TEST(StartDeathTest, AGameStartsFromItsVerifiedStoredRomOnly) {
    EXPECT_EXIT(boot::run(), ::testing::ExitedWithCode(0), "game start ok");
}

TEST(StartDeathTest, QuitBeforeAnyGameEndsTheLoopAndJoinsEverything) {
    EXPECT_EXIT(run_start_and_quit(), ::testing::ExitedWithCode(0), "start returned ok");
}

TEST(StartTest, ProjectVersionBeforeStartIsUnset) {
    EXPECT_EQ(zadove::get_project_version().major, -1);
    EXPECT_EQ(zadove::get_project_version().patch, -1);
}

}  // namespace
