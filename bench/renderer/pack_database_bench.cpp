// Loading a folder pack whose database lists 800,000 textures in 31 MB, half
// by their path and half by automatic naming, one in 50 backed by a file: the whole load into the texture cache,
// with the peak memory it takes. Beside it, on the same text, the floor and
// the library's own parse: reading the file's bytes, and parsing them into
// the JSON library's document (what the loader once did before it read a
// single entry). Runs on whatever driver the loader picks (VK_ICD_FILENAMES
// selects one).
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <nlohmann/json.hpp>
#include <safe_file/read_file.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "orva_gpu_texture_cache.h"
#include "texture_cache_device.h"
#include "zadove_test/pack_files.h"

namespace {

constexpr uint32_t kEntries = 800000, kFileEvery = 100;

// The process's resident high-water mark, in bytes; reset() starts it over
// from what is resident now.
struct PeakResident {
    static void reset() {
        // What an earlier run freed goes back first, or it would count.
        ::malloc_trim(0);
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
    }
    static double megabytes() {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
        }
        return 0.0;
    }
};

struct Context {
    std::filesystem::path pack;
    uint64_t databaseBytes = 0;
    TextureCacheDevice gpu;

    Context() {
        pack = std::filesystem::temp_directory_path() / ("orva-database-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(pack);
        // Written as a pack's author writes a large one: one entry a line.
        std::string text =
            "{\"configuration\":{\"autoPath\":\"orva\",\"configurationVersion\":3,"
            "\"defaultOperation\":\"stream\",\"defaultShift\":\"half\",\"hashVersion\":5},"
            "\"textures\":[\n";
        const std::vector<uint8_t> png = zadove::test::pngBytes(1, 1, {0xFF336699});
        char entry[96];
        for (uint32_t i = 0; i < kEntries; i++) {
            // Every other entry is found by its file's name.
            const char* const separator = i + 1 < kEntries ? "," : "";
            if (i % 2 == 0) {
                std::snprintf(entry, sizeof(entry),
                              "{\"path\":\"t/%" PRIx32 "\",\"hashes\":{\"orva\":\"%" PRIx32 "\"}}%s\n", i,
                              0x100000u + i, separator);
            } else {
                std::snprintf(entry, sizeof(entry), "{\"hashes\":{\"orva\":\"%" PRIx32 "\"}}%s\n", 0x100000u + i,
                              separator);
            }
            text += entry;
            if (i % kFileEvery < 2) {
                std::snprintf(entry, sizeof(entry), "t/%" PRIx32 ".png", i % 2 == 0 ? i : 0x100000u + i);
                zadove::test::writeFile(pack / entry, png);
            }
        }
        text += "]}\n";
        databaseBytes = text.size();
        zadove::test::writeFile(pack / Orva::ReplacementDatabaseFilename,
                                std::vector<uint8_t>(text.begin(), text.end()));
    }
    ~Context() { std::filesystem::remove_all(pack); }
};

Context& context() {
    static Context instance;
    return instance;
}

void countEntries(benchmark::State& state, double peakMegabytes) {
    state.counters["entries/s"] =
        benchmark::Counter(double(kEntries) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["database MB"] = double(context().databaseBytes) / 1e6;
    state.counters["peak MiB"] = peakMegabytes;
}

void BM_LoadLargePack(benchmark::State& state) {
    Context& c = context();
    if (c.gpu.device == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    Orva::GPUTextureCache cache(c.gpu.direct.get(), c.gpu.copy.get(), 1, c.gpu.library.get());
    PeakResident::reset();
    for (auto _ : state) {
        if (!cache.loadReplacementDirectory({c.pack, ""}) || !cache.hasReplacement(0x100000u)) {
            state.SkipWithError("the pack did not load");
            return;
        }
        state.PauseTiming();
        cache.clearReplacementDirectories();
        state.ResumeTiming();
    }
    countEntries(state, PeakResident::megabytes());
}
BENCHMARK(BM_LoadLargePack)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the database's bytes read, nothing made of them.
void BM_ReadDatabaseBytes(benchmark::State& state) {
    Context& c = context();
    PeakResident::reset();
    for (auto _ : state) {
        safe_file::ReadResult read = safe_file::read_file(c.pack / Orva::ReplacementDatabaseFilename, 64u << 20);
        benchmark::DoNotOptimize(read.bytes.data());
    }
    countEntries(state, PeakResident::megabytes());
}
BENCHMARK(BM_ReadDatabaseBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The library's document of the same bytes, made and destroyed.
void BM_ParseDatabaseDocument(benchmark::State& state) {
    Context& c = context();
    const safe_file::ReadResult read = safe_file::read_file(c.pack / Orva::ReplacementDatabaseFilename, 64u << 20);
    PeakResident::reset();
    for (auto _ : state) {
        nlohmann::json document = nlohmann::json::parse(read.bytes.begin(), read.bytes.end());
        benchmark::DoNotOptimize(document.size());
    }
    countEntries(state, PeakResident::megabytes());
}
BENCHMARK(BM_ParseDatabaseDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
