// Optimizer::run per specialisation of one large shader, on one thread and
// on eight sharing the parsed Shader; the eight-thread run reports its
// throughput as a ratio to the single thread's.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <spvfold/spvfold.h>
#include <vector>

namespace {

// Loads one shader file into 32-bit words and parses it once, then times two things against it:
// specialising the parsed shader and parsing the words again. The specialisation benchmark runs
// first on one thread and stores its rate in a global. The eight-thread run then divides by that
// rate, so the registration order matters. All threads read the same fixture, while each keeps its
// own variants and output buffer.
struct Fixture {
    std::vector<uint32_t> words;
    spvfold::Shader shader;
    Fixture() {
        std::ifstream in(SPVFOLD_BENCH_SHADER, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Integer division drops up to three trailing bytes: a 10-byte file gives 2 words, and the
        // copy below stops at byte 8 to match.
        words.resize(bytes.size() / 4);
        std::copy(bytes.begin(), bytes.begin() + words.size() * 4, reinterpret_cast<char*>(words.data()));
        shader.parse(words.data(), words.size() * 4);
    }
};

Fixture& fixture() {
    // A function-local static is built once even when eight threads arrive together; the
    // latecomers wait for the parse to finish.
    static Fixture f;
    return f;
}

// Spreads k over two five-way constants and eight one-bit flags. For k = 37, ids 0 and 1 both get
// 2, and ids 2, 4 and 7 get 1.
std::vector<spvfold::SpecConstant> variant(uint32_t k) {
    std::vector<spvfold::SpecConstant> c = {{0, {k % 5}}, {1, {(k / 5) % 5}}};
    for (uint32_t f = 0; f < 8; ++f) c.push_back({f + 2, {(k >> f) & 1u}});
    return c;
}

// Stays zero until a single-thread run has finished, and the ratio is left out while it is zero.
std::atomic<double> g_singleRate{0.0};
std::chrono::steady_clock::time_point g_start;

void BM_RunPerSpecialisation(benchmark::State& state) {
    Fixture& f = fixture();
    if (f.shader.empty()) {
        state.SkipWithError("large shader did not parse");
        return;
    }
    std::vector<std::vector<spvfold::SpecConstant>> variants;
    // Built ahead of the timed loop; adding the thread index gives each thread a different
    // sequence.
    for (uint32_t k = 0; k < 64; ++k) variants.push_back(variant(k * 37u + state.thread_index()));
    std::vector<uint8_t> out;
    uint32_t k = 0;
    // Only the single-thread run touches g_start, so it needs no atomic.
    if (state.threads() == 1) g_start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto& c = variants[k++ % variants.size()];
        if (!spvfold::Optimizer::run(f.shader, c.data(), static_cast<uint32_t>(c.size()), out)) {
            state.SkipWithError("run failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
    // Counters are summed over threads, so dividing by the thread count restores the size of one
    // shader.
    state.counters["words_in"] = static_cast<double>(f.words.size()) / state.threads();
    state.counters["words_out"] = static_cast<double>(out.size() / 4) / state.threads();
    if (state.threads() == 1) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - g_start).count();
        g_singleRate = static_cast<double>(state.iterations()) / seconds;
    }
    // Summed over the threads and divided by the real time: the combined
    // throughput as a multiple of the single thread's.
    if (g_singleRate > 0)
        state.counters["ratio_to_single"] =
            benchmark::Counter(static_cast<double>(state.iterations()) / g_singleRate, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_RunPerSpecialisation)->Threads(1)->Threads(8)->UseRealTime();

void BM_Parse(benchmark::State& state) {
    Fixture& f = fixture();
    // A separate Shader, reused by each iteration, leaves the shared one untouched.
    spvfold::Shader shader;
    for (auto _ : state) benchmark::DoNotOptimize(shader.parse(f.words.data(), f.words.size() * 4));
}
BENCHMARK(BM_Parse);

}  // namespace
