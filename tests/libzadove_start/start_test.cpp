// zadove::start end to end in a child process: the callbacks it calls, the
// main loop, quitting before any game, and the orderly shutdown.
#include <atomic>

#include "didurarizod/runtime_state.h"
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
        if (++ticks == 3) didurarizod::quit();
    };
    zadove::start(config);
    const bool ok = windows_made == 1 && ticks == 3 && didurarizod::is_game_started() &&
                    zadove::get_project_version().minor == 1 &&
                    std::filesystem::is_directory(dir.path() / "mods");
    std::fprintf(stderr, "start returned %s\n", ok ? "ok" : "wrong");
    std::exit(ok ? 0 : 3);
}

TEST(StartDeathTest, QuitBeforeAnyGameEndsTheLoopAndJoinsEverything) {
    EXPECT_EXIT(run_start_and_quit(), ::testing::ExitedWithCode(0), "start returned ok");
}

TEST(StartTest, ProjectVersionBeforeStartIsUnset) {
    EXPECT_EQ(zadove::get_project_version().major, -1);
    EXPECT_EQ(zadove::get_project_version().patch, -1);
}

}  // namespace
