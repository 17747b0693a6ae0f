#include "program.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "audio.h"
#include "controller_devices.h"
#include "input_sample.h"
#include "launcher.h"
#include "window.h"
#include "zadove/start.h"

void run_game(GameRun run) {
    g_started_game_id = run.game.game_id;
    zadove::register_game(run.game);
    zadove::register_config_path(run.data_folder);
    zadove::hand_over_verified_rom(run.game.game_id, std::move(run.image));

    g_settings_path = run.data_folder / "settings.ini";
    settings_load(g_settings_path);
    g_audio_volume = std::clamp(g_settings.volume, 0.0f, 1.0f);
    g_audio_muted = g_settings.muted;
    settings_apply_env();
    input_open_controller();

    zadove::Configuration config;
    config.argc = run.argc;
    config.argv = run.argv;
    config.project_version = zadove::Version{0, 1, 0, {}};
    config.rsp_callbacks = run.rsp_callbacks;
    config.renderer_callbacks = {create_render_context, nullptr};
    config.audio_callbacks = {audio_queue_samples, audio_get_frames_remaining, audio_set_frequency};
    config.input_callbacks = {input_poll, input_get, input_set_rumble, input_get_connected};
    config.gfx_callbacks = {create_gfx, create_window, update_gfx};
    config.events_callbacks = {nullptr, gfx_init_callback};
    config.error_handling_callbacks = {message_box};
    config.message_queue_control = {true, true, true, false, false, false, true};

    std::fprintf(stderr, "[ZADOVE] calling zadove::start\n");
    std::fflush(stderr);
    zadove::start(config);
    std::fprintf(stderr, "[ZADOVE] zadove::start returned\n");
    std::fflush(stderr);

    close_audio_device();
    if (g_sdl_window != nullptr) SDL_DestroyWindow(g_sdl_window);
}
