// Reading and verifying a 16 MiB ROM image from disk, and the whole ROM
// part of start-up, against a plain copy of the same bytes in memory. The
// "x_memcpy" counter is the time per iteration as a multiple of one 16 MiB
// memcpy ("memcpy_ms") measured just before and after it in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <xxhash.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "zadove/console_memory.h"
#include "zadove/rom.h"
#include "zadove/version.h"
#include "zadove/zadove.h"

namespace {

constexpr size_t kRomSize = 16 * 1024 * 1024;

std::vector<uint8_t> synthetic_rom() {
    std::vector<uint8_t> rom(kRomSize);
    uint32_t x = 0x12345678;
    for (auto& b : rom) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(x >> 24);
    }
    rom[0] = 0x80, rom[1] = 0x37, rom[2] = 0x12, rom[3] = 0x40;
    return rom;
}

const std::vector<uint8_t>& rom_bytes() {
    static const std::vector<uint8_t> rom = synthetic_rom();
    return rom;
}

// The image as a file in a temporary folder, written once per process.
const std::filesystem::path& rom_file() {
    static const std::filesystem::path path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "zadove_rom_bench_XXXXXX").string();
        std::filesystem::path dir = ::mkdtemp(pattern.data());
        std::filesystem::path p = dir / "bench.z64";
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(rom_bytes().data()), static_cast<std::streamsize>(kRomSize));
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(rom_file().parent_path(), ec);
        });
        return p;
    }();
    return path;
}

// The median of a few copies, taken again beside every benchmark: a single
// early measurement catches the machine before its clock has risen.
double seconds_per_memcpy() {
    static std::vector<uint8_t> dst(kRomSize);
    std::memcpy(dst.data(), rom_bytes().data(), kRomSize);  // fault the pages in first
    std::array<double, 9> runs;
    for (double& run : runs) {
        auto start = std::chrono::steady_clock::now();
        std::memcpy(dst.data(), rom_bytes().data(), kRomSize);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
        run = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::nth_element(runs.begin(), runs.begin() + runs.size() / 2, runs.end());
    return runs[runs.size() / 2];
}

template <class Body>
void run_against_memcpy(benchmark::State& state, Body body) {
    const double before = seconds_per_memcpy();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    double per_iter =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / state.iterations();
    const double baseline = (before + seconds_per_memcpy()) / 2;
    state.counters["x_memcpy"] = per_iter / baseline;
    state.counters["memcpy_ms"] = baseline * 1e3;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kRomSize));
}

void BM_Memcpy(benchmark::State& state) {
    std::vector<uint8_t> dst(kRomSize);
    run_against_memcpy(state, [&] {
        std::memcpy(dst.data(), rom_bytes().data(), kRomSize);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

// What the runtime does to verify a stored ROM: read the whole file, hash it.
void BM_ReadAndHashRom(benchmark::State& state) {
    const auto& path = rom_file();
    uint64_t expected = XXH3_64bits(rom_bytes().data(), kRomSize);
    run_against_memcpy(state, [&] {
        zadove::RomRead read = zadove::read_rom(path);
        bool ok = read && zadove::check_hash(read.image, expected);
        benchmark::DoNotOptimize(ok);
    });
}
BENCHMARK(BM_ReadAndHashRom)->Unit(benchmark::kMillisecond);

// The hash alone, on an image already in memory.
void BM_HashRom(benchmark::State& state) {
    run_against_memcpy(state, [&] {
        uint64_t h = XXH3_64bits(rom_bytes().data(), kRomSize);
        benchmark::DoNotOptimize(h);
    });
}
BENCHMARK(BM_HashRom)->Unit(benchmark::kMillisecond);

// Cartridge reads into console memory as the game's DMA asks for them: the
// whole image, 4 MiB at a time into the same RDRAM, from a byte past the
// word grid so that both ends take the byte path.
void BM_RomReadsIntoConsoleMemory(benchmark::State& state) {
    static uint8_t* rdram = zadove::reserve_console_memory();
    zadove::set_rom_contents(std::vector<uint8_t>(rom_bytes()));
    constexpr uint32_t kChunk = 4 * 1024 * 1024;
    run_against_memcpy(state, [&] {
        for (uint32_t at = 0; at < kRomSize; at += kChunk) {
            const uint32_t length = at + kChunk < kRomSize ? kChunk : kChunk - 1;
            zadove::do_rom_read(rdram, static_cast<int32_t>(0x80100001), 0x10000001 + at, length);
        }
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_RomReadsIntoConsoleMemory)->Unit(benchmark::kMillisecond);

// The game whose stored copy is the benchmark's file.
const std::u8string& bench_game() {
    static const std::u8string id = [] {
        zadove::GameEntry game{};
        game.display_name = "ROM benchmark";
        game.game_id = u8"bench";
        game.rom_hash = XXH3_64bits(rom_bytes().data(), kRomSize);
        zadove::register_game(game);
        zadove::register_config_path(rom_file().parent_path());
        return game.game_id;
    }();
    return id;
}

// Start-up as the program runs it: the shell reads and verifies the stored
// copy once and hands the image on; the runtime's check and load take it.
void BM_StartUpWithTheImageHandedOn(benchmark::State& state) {
    const std::u8string& id = bench_game();
    const uint64_t expected = XXH3_64bits(rom_bytes().data(), kRomSize);
    run_against_memcpy(state, [&] {
        zadove::RomRead read = zadove::read_rom(rom_file());
        if (!read || !zadove::check_hash(read.image, expected)) state.SkipWithError("hash");
        zadove::hand_over_verified_rom(id, std::move(read.image), read.source);
        zadove::check_all_stored_roms();
        if (!zadove::load_stored_rom(id)) state.SkipWithError("load");
    });
}
BENCHMARK(BM_StartUpWithTheImageHandedOn)->Unit(benchmark::kMillisecond);

// The same start without the hand-over: the check and the load each read
// and hash the file again.
void BM_StartUpReadingTheStoredCopyAgain(benchmark::State& state) {
    const std::u8string& id = bench_game();
    const uint64_t expected = XXH3_64bits(rom_bytes().data(), kRomSize);
    run_against_memcpy(state, [&] {
        zadove::RomRead read = zadove::read_rom(rom_file());
        if (!read || !zadove::check_hash(read.image, expected)) state.SkipWithError("hash");
        zadove::check_all_stored_roms();
        if (!zadove::load_stored_rom(id)) state.SkipWithError("load");
    });
}
BENCHMARK(BM_StartUpReadingTheStoredCopyAgain)->Unit(benchmark::kMillisecond);

}  // namespace
