// The memory forms of translated code against plain host access.
#include <benchmark/benchmark.h>

#include "zadove/console_memory.h"
#include "zadove/translated.h"

namespace {

uint8_t* arena() {
    static uint8_t* rdram = zadove::reserve_console_memory();
    return rdram;
}

constexpr size_t kWords = 1 << 16;

void BM_MemFormWords(benchmark::State& state) {
    uint8_t* rdram = arena();
    for (auto _ : state) {
        gpr sum = 0;
        for (gpr i = 0; i < kWords; i++) sum += MEM_W(4 * i, 0xFFFFFFFF80100000ULL);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_MemFormWords);

void BM_MemFormBytes(benchmark::State& state) {
    uint8_t* rdram = arena();
    for (auto _ : state) {
        gpr sum = 0;
        for (gpr i = 0; i < kWords; i++) sum += MEM_BU(i, 0xFFFFFFFF80100000ULL);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_MemFormBytes);

void BM_PlainHostWords(benchmark::State& state) {
    const uint32_t* words = reinterpret_cast<const uint32_t*>(arena() + 0x100000);
    for (auto _ : state) {
        uint64_t sum = 0;
        for (size_t i = 0; i < kWords; i++) sum += static_cast<int32_t>(words[i]);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainHostWords);

void BM_PlainHostBytes(benchmark::State& state) {
    const uint8_t* bytes = arena() + 0x100000;
    for (auto _ : state) {
        uint64_t sum = 0;
        for (size_t i = 0; i < kWords; i++) sum += bytes[i];
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainHostBytes);

// Word-array copies and clears as translated code writes them: one rd/wr
// per word, and the run forms; beside them the host loops over plain
// arrays of the same size.
// The addresses and the count arrive at run time, as a game function's
// arguments do, so that nothing about them is known while compiling.
struct Run {
    uint32_t src = 0x80100000, dst = 0x80200000, words = 1024;
};
Run run_arguments() {
    Run r;
    benchmark::DoNotOptimize(r);
    return r;
}

uint8_t* host_bytes(uint32_t addr) { return zadove_mem::host(arena(), addr); }
uint32_t* host_words(uint32_t addr) { return reinterpret_cast<uint32_t*>(host_bytes(addr)); }

// The host array that reads fill and writes take from: one for all forms,
// so that its place against the console run (which decides whether loads
// wait on unrelated stores) is the same.
uint32_t* host_array() {
    alignas(64) static uint32_t words[1 << 12];
    return words;
}
const uint32_t* filled_host_array() {
    uint32_t* words = host_array();
    for (uint32_t i = 0; i < (1 << 12); i++) words[i] = 0x12345678u + i;
    return words;
}

// Runs `body(run)` once per iteration; what it wrote counts as used.
template <class Body>
void each_iteration(benchmark::State& state, Body body) {
    const Run r = run_arguments();
    for (auto _ : state) {
        body(r);
        benchmark::ClobberMemory();
    }
}

#define MEMORY_BENCHMARK(name, ...)                                                 \
    void BM_##name(benchmark::State& state) { each_iteration(state, __VA_ARGS__); } \
    BENCHMARK(BM_##name)

uint8_t* const rdram = arena();

MEMORY_BENCHMARK(CopyWordsOneAccessAtATime, [](const Run& r) {
    for (uint32_t i = 0; i < r.words; i++) wr<uint32_t>(rdram, r.dst + 4 * i, rd<uint32_t>(rdram, r.src + 4 * i));
});
MEMORY_BENCHMARK(CopyWordsRun, [](const Run& r) { copy_words(rdram, r.dst, r.src, r.words); });
MEMORY_BENCHMARK(CopyWordsHostLoop, [src = host_words(0x80100000), dst = host_words(0x80200000)](const Run& r) {
    for (uint32_t i = 0; i < r.words; i++) dst[i] = src[i];
});

MEMORY_BENCHMARK(ClearWordsOneAccessAtATime, [](const Run& r) {
    for (uint32_t i = 0; i < r.words; i++) wr<uint32_t>(rdram, r.dst + 4 * i, 0);
});
MEMORY_BENCHMARK(ClearWordsRun, [](const Run& r) { fill_words(rdram, r.dst, 0, r.words); });
MEMORY_BENCHMARK(ClearWordsHostLoop, [dst = host_words(0x80200000)](const Run& r) {
    for (uint32_t i = 0; i < r.words; i++) dst[i] = 0;
});

// A fill with a word whose bytes differ cannot become a byte-wise memset.
MEMORY_BENCHMARK(FillWordsRun, [](const Run& r) { fill_words(rdram, r.dst, 0x3F800000u, r.words); });
MEMORY_BENCHMARK(FillWordsHostLoop, [dst = host_words(0x80200000)](const Run& r) {
    for (uint32_t i = 0; i < r.words; i++) dst[i] = 0x3F800000u;
});

// Reading a run of words into a host array in host order, and writing one
// back, as code that works on a table in place of its console copy does.
MEMORY_BENCHMARK(ReadWordsOneAccessAtATime, [out = host_array()](const Run& r) {
    for (uint32_t i = 0; i < r.words; i++) out[i] = rd<uint32_t>(rdram, r.src + 4 * i);
    benchmark::DoNotOptimize(out);
});
MEMORY_BENCHMARK(ReadWordsRun, [out = host_array()](const Run& r) {
    read_words(rdram, r.src, out, r.words);
    benchmark::DoNotOptimize(out);
});
MEMORY_BENCHMARK(ReadWordsHostLoop, [out = host_array(), src = host_words(0x80100000)](const Run& r) {
    for (uint32_t i = 0; i < r.words; i++) out[i] = src[i];
    benchmark::DoNotOptimize(out);
});

MEMORY_BENCHMARK(WriteWordsOneAccessAtATime, [in = filled_host_array()](const Run& r) {
    for (uint32_t i = 0; i < r.words; i++) wr<uint32_t>(rdram, r.dst + 4 * i, in[i]);
});
MEMORY_BENCHMARK(WriteWordsRun, [in = filled_host_array()](const Run& r) { write_words(rdram, r.dst, in, r.words); });
MEMORY_BENCHMARK(WriteWordsHostLoop, [in = filled_host_array(), dst = host_words(0x80200000)](const Run& r) {
    for (uint32_t i = 0; i < r.words; i++) dst[i] = in[i];
});

// A sum over a console array of words through rd, beside the host loop.
MEMORY_BENCHMARK(SumWordsOneAccessAtATime, [](const Run& r) {
    uint32_t sum = 0;
    for (uint32_t i = 0; i < r.words; i++) sum += rd<uint32_t>(rdram, r.src + 4 * i);
    benchmark::DoNotOptimize(sum);
});
MEMORY_BENCHMARK(SumWordsHostLoop, [src = host_words(0x80100000)](const Run& r) {
    uint32_t sum = 0;
    for (uint32_t i = 0; i < r.words; i++) sum += src[i];
    benchmark::DoNotOptimize(sum);
});

// A sum over a console array of bytes through rd, beside the host loop.
MEMORY_BENCHMARK(SumBytesOneAccessAtATime, [](const Run& r) {
    uint32_t sum = 0;
    for (uint32_t i = 0; i < 4 * r.words; i++) sum += rd<uint8_t>(rdram, r.src + i);
    benchmark::DoNotOptimize(sum);
});
MEMORY_BENCHMARK(SumBytesHostLoop, [src = host_bytes(0x80100000)](const Run& r) {
    uint32_t sum = 0;
    for (uint32_t i = 0; i < 4 * r.words; i++) sum += src[i];
    benchmark::DoNotOptimize(sum);
});

// Byte copies and clears as the game's own memory routines write them.
MEMORY_BENCHMARK(CopyBytesOneAccessAtATime, [](const Run& r) {
    for (uint32_t i = 0; i < 4 * r.words; i++) wr<uint8_t>(rdram, r.dst + i, rd<uint8_t>(rdram, r.src + i));
});
MEMORY_BENCHMARK(CopyBytesRun, [](const Run& r) { copy_byte_run(rdram, r.dst, r.src, 4 * r.words); });
MEMORY_BENCHMARK(CopyBytesHostLoop, [src = host_bytes(0x80100000), dst = host_bytes(0x80200000)](const Run& r) {
    for (uint32_t i = 0; i < 4 * r.words; i++) dst[i] = src[i];
});

MEMORY_BENCHMARK(ClearBytesOneAccessAtATime, [](const Run& r) {
    for (uint32_t i = 0; i < 4 * r.words; i++) wr<uint8_t>(rdram, r.dst + i, 0);
});
MEMORY_BENCHMARK(ClearBytesRun, [](const Run& r) { fill_byte_run(rdram, r.dst, 0, 4 * r.words); });
MEMORY_BENCHMARK(ClearBytesHostLoop, [dst = host_bytes(0x80200000)](const Run& r) {
    for (uint32_t i = 0; i < 4 * r.words; i++) dst[i] = 0;
});

}  // namespace
