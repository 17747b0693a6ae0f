// One audio frame's command list: per voice a load, decode, resample,
// filter and envelope mix, then the final interleave and store. Its baseline
// is the frame's length in real time: the x_real_time counters say how many
// frames run in the time one plays, at 32 kHz and 48 kHz. The task runs on
// the calling thread, kept to one core as the audio thread of a busy
// machine would be.
#include <benchmark/benchmark.h>

#include <vector>

#include "audio_frame.h"
#include "bench/one_core.h"
#include "rsp/aspMain.h"

namespace {

// Console memory as typed accesses see it: console 0x80000000 at the base.
uint8_t* console_memory() {
    static std::vector<uint8_t> memory(16u << 20);
    return memory.data();
}

constexpr double frame_seconds(int rate) { return static_cast<double>(audio_frame::kFrameSamples) / rate; }

void BM_AudioFrame(benchmark::State& state) {
    uint8_t* rdram = console_memory();
    OSTask task = audio_frame::place(rdram);
    zadove::rsp::set_callbacks({get_rsp_microcode});
    const bench::OneCore pin;
    for (auto _ : state) benchmark::DoNotOptimize(zadove::rsp::run_task(rdram, &task));
    state.counters["x_real_time_32k"] =
        benchmark::Counter(frame_seconds(32000), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["x_real_time_48k"] =
        benchmark::Counter(frame_seconds(48000), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_AudioFrame);

// The time one frame takes to play at the argument's sample rate.
void BM_AudioFrameRealTime(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(frame_seconds(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_AudioFrameRealTime)->Arg(32000)->Arg(48000)->UseManualTime()->Iterations(1);

}  // namespace
