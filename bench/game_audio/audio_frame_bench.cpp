// One audio frame of the game's driver and the translated microcode
// together, with 16 voices sounding: the sound layer's tick, the driver's
// frame (players, notes, command list) and the task through the microcode.
// Its baseline is the frame's length in real time: x_real_time says how
// many frames run in the time one plays.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "didurarizod/threads.h"
#include "game/hooks.h"
#include "game/records/note.h"
#include "synthetic_song.h"
#include "zadove_test/game_fixture.h"

namespace {

using namespace synthetic_song;
using zadove::test::ConsoleArena;

// Sixteen channels, each holding one long note on one layer, the two
// instruments in turn, four pitches between them.
std::vector<uint8_t> sixteen_voices() {
    std::vector<uint8_t> s(kSeqSize, 0);
    uint32_t at = 0;
    auto put = [&](std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) s[at++] = b;
    };
    constexpr uint32_t kChannels = 0x38, kChannelBytes = 10, kLayers = 0xD8, kLayerBytes = 7;
    put({0xDD, 120, 0xDB, 127, 0xD7, 0xFF, 0xFF});
    for (uint8_t n = 0; n < 16; n++)
        put({static_cast<uint8_t>(0x90 | n), 0x00, static_cast<uint8_t>(kChannels + kChannelBytes * n)});
    put({0xFD, 0xFF, 0xFF, 0xFF});
    for (uint8_t n = 0; n < 16; n++) {
        at = kChannels + kChannelBytes * n;
        put({0xC1, static_cast<uint8_t>(n % 2), 0xDF, 40, 0x88, 0x00,
             static_cast<uint8_t>(kLayers + kLayerBytes * (n % 4)), 0xFD, 0xFF, 0xFF});
    }
    for (uint8_t k = 0; k < 4; k++) {
        at = kLayers + kLayerBytes * k;
        put({0xC1, 127, 0xC9, 0, static_cast<uint8_t>(30 + 4 * k), 0xFF, 0xFF});
    }
    return s;
}

struct Song {
    Song() {
        ConsoleArena::get().clear();
        zadove::test::reset_game_function_map();
        zadove::test::install_game_test_hooks();
        didurarizod::set_entrypoint_thread();
        uncached = std::make_unique<zadove::test::UncachedRdram>();
        zadove_context_reset(&ctx);
        ctx.r29 = static_cast<gpr>(static_cast<int32_t>(zadove::test::kDefaultStackTop));
        place_song(rdram, std::vector<uint8_t>(kSeqSize, 0), sixteen_voices());
        dma = std::make_unique<zadove::test::FakeFunction>(kDmaRoutine, "dma start");
        dma->does(dma_through_the_runtime);
        zadove::test::stand_in_hook<&game::hooks::callbacks_t::ai_set_next_buffer>([](uint8_t*, zadove_context*) {});
        start_sound(rdram, [&](auto fn, auto... args) { return zadove_call(rdram, &ctx, fn, args...); });
    }
    // One pass: true when the frame made a task and the microcode ran it.
    bool pass() {
        zadove_call(rdram, &ctx, sound_tick);
        const uint32_t task = static_cast<uint32_t>(zadove_call(rdram, &ctx, audio_driver_frame));
        return task != 0 && run_audio_task(rdram, task);
    }
    int sounding_voices() const {
        int n = 0;
        const uint32_t notes = Driver::notes.get(rdram, kDriver);
        for (int i = 0; i < Driver::note_count.get(rdram, kDriver); i++) {
            const uint32_t params = game::Note::synth.at(notes + game::Note::kSize * static_cast<uint32_t>(i));
            if (game::VoiceSynthParams::flags.get(rdram, params) & game::VoiceSynthParams::kEnabled) n++;
        }
        return n;
    }
    int16_t frame_samples() const {
        return Driver::output_lengths.get(rdram, kDriver,
                                          static_cast<uint32_t>(Driver::output_index.get(rdram, kDriver)));
    }
    uint8_t* rdram = ConsoleArena::get().rdram();
    zadove_context ctx;
    std::unique_ptr<zadove::test::UncachedRdram> uncached;
    std::unique_ptr<zadove::test::FakeFunction> dma;
};

void BM_DriverAndMicrocodeFrame16Voices(benchmark::State& state) {
    Song song;
    for (int i = 0; i < 8; i++) song.pass();
    if (song.sounding_voices() != kNotes) {
        state.SkipWithError(("the song sounds " + std::to_string(song.sounding_voices()) + " voices, not 16").c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(song.pass());
    const double seconds = static_cast<double>(song.frame_samples()) / kFrequency;
    state.counters["voices"] = song.sounding_voices();
    state.counters["x_real_time"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}
// A fixed count of frames: the song's notes end after some thousands of
// them, and a faster build must not be timed over quieter frames.
BENCHMARK(BM_DriverAndMicrocodeFrame16Voices)->Iterations(4000);

// The time one such frame takes to play.
void BM_AudioFrameRealTime(benchmark::State& state) {
    Song song;
    for (int i = 0; i < 8; i++) song.pass();
    const double seconds = static_cast<double>(song.frame_samples()) / kFrequency;
    for (auto _ : state) state.SetIterationTime(seconds);
}
BENCHMARK(BM_AudioFrameRealTime)->UseManualTime()->Iterations(1);

}  // namespace
