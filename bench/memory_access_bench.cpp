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

uint32_t* host_words(uint32_t addr) { return reinterpret_cast<uint32_t*>(zadove_mem::host(arena(), addr)); }

void BM_CopyWordsOneAccessAtATime(benchmark::State& state) {
    const Run r = run_arguments();
    uint8_t* rdram = arena();
    for (auto _ : state) {
        for (uint32_t i = 0; i < r.words; i++) wr<uint32_t>(rdram, r.dst + 4 * i, rd<uint32_t>(rdram, r.src + 4 * i));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyWordsOneAccessAtATime);

void BM_CopyWordsRun(benchmark::State& state) {
    const Run r = run_arguments();
    uint8_t* rdram = arena();
    for (auto _ : state) {
        copy_words(rdram, r.dst, r.src, r.words);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyWordsRun);

void BM_CopyWordsHostLoop(benchmark::State& state) {
    const Run r = run_arguments();
    const uint32_t* src = host_words(r.src);
    uint32_t* dst = host_words(r.dst);
    for (auto _ : state) {
        for (uint32_t i = 0; i < r.words; i++) dst[i] = src[i];
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyWordsHostLoop);

void BM_ClearWordsOneAccessAtATime(benchmark::State& state) {
    const Run r = run_arguments();
    uint8_t* rdram = arena();
    for (auto _ : state) {
        for (uint32_t i = 0; i < r.words; i++) wr<uint32_t>(rdram, r.dst + 4 * i, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearWordsOneAccessAtATime);

void BM_ClearWordsRun(benchmark::State& state) {
    const Run r = run_arguments();
    uint8_t* rdram = arena();
    for (auto _ : state) {
        fill_words(rdram, r.dst, 0, r.words);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearWordsRun);

void BM_ClearWordsHostLoop(benchmark::State& state) {
    const Run r = run_arguments();
    uint32_t* dst = host_words(r.dst);
    for (auto _ : state) {
        for (uint32_t i = 0; i < r.words; i++) dst[i] = 0;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearWordsHostLoop);

// Reading a run of words into a host array in host order, and writing one
// back, as code that works on a table in place of its console copy does.
// All of them use the one host array, so that its place against the console
// run (which decides whether loads wait on unrelated stores) is the same.
uint32_t* host_array() {
    alignas(64) static uint32_t words[1 << 12];
    return words;
}
void BM_ReadWordsOneAccessAtATime(benchmark::State& state) {
    const Run r = run_arguments();
    uint8_t* rdram = arena();
    uint32_t* out = host_array();
    for (auto _ : state) {
        for (uint32_t i = 0; i < r.words; i++) out[i] = rd<uint32_t>(rdram, r.src + 4 * i);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ReadWordsOneAccessAtATime);

void BM_ReadWordsRun(benchmark::State& state) {
    const Run r = run_arguments();
    uint8_t* rdram = arena();
    uint32_t* out = host_array();
    for (auto _ : state) {
        read_words(rdram, r.src, out, r.words);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ReadWordsRun);

void BM_ReadWordsHostLoop(benchmark::State& state) {
    const Run r = run_arguments();
    const uint32_t* src = host_words(r.src);
    uint32_t* out = host_array();
    for (auto _ : state) {
        for (uint32_t i = 0; i < r.words; i++) out[i] = src[i];
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ReadWordsHostLoop);

const uint32_t* filled_host_array() {
    uint32_t* words = host_array();
    for (uint32_t i = 0; i < (1 << 12); i++) words[i] = 0x12345678u + i;
    return words;
}

void BM_WriteWordsOneAccessAtATime(benchmark::State& state) {
    const Run r = run_arguments();
    uint8_t* rdram = arena();
    const uint32_t* in = filled_host_array();
    for (auto _ : state) {
        for (uint32_t i = 0; i < r.words; i++) wr<uint32_t>(rdram, r.dst + 4 * i, in[i]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WriteWordsOneAccessAtATime);

void BM_WriteWordsRun(benchmark::State& state) {
    const Run r = run_arguments();
    uint8_t* rdram = arena();
    const uint32_t* in = filled_host_array();
    for (auto _ : state) {
        write_words(rdram, r.dst, in, r.words);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WriteWordsRun);

void BM_WriteWordsHostLoop(benchmark::State& state) {
    const Run r = run_arguments();
    uint32_t* dst = host_words(r.dst);
    const uint32_t* in = filled_host_array();
    for (auto _ : state) {
        for (uint32_t i = 0; i < r.words; i++) dst[i] = in[i];
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WriteWordsHostLoop);

// A sum over a console array of words through rd, beside the host loop.
void BM_SumWordsOneAccessAtATime(benchmark::State& state) {
    const Run r = run_arguments();
    uint8_t* rdram = arena();
    for (auto _ : state) {
        uint32_t sum = 0;
        for (uint32_t i = 0; i < r.words; i++) sum += rd<uint32_t>(rdram, r.src + 4 * i);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SumWordsOneAccessAtATime);

void BM_SumWordsHostLoop(benchmark::State& state) {
    const Run r = run_arguments();
    const uint32_t* src = host_words(r.src);
    for (auto _ : state) {
        uint32_t sum = 0;
        for (uint32_t i = 0; i < r.words; i++) sum += src[i];
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SumWordsHostLoop);

// A fill with a word whose bytes differ cannot become a byte-wise memset.
void BM_FillWordsRun(benchmark::State& state) {
    const Run r = run_arguments();
    uint8_t* rdram = arena();
    for (auto _ : state) {
        fill_words(rdram, r.dst, 0x3F800000u, r.words);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillWordsRun);

void BM_FillWordsHostLoop(benchmark::State& state) {
    const Run r = run_arguments();
    uint32_t* dst = host_words(r.dst);
    for (auto _ : state) {
        for (uint32_t i = 0; i < r.words; i++) dst[i] = 0x3F800000u;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillWordsHostLoop);

}  // namespace
