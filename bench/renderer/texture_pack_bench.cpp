// Loading a texture pack of 2,000 small PNG replacements, all preloaded:
// with one stream thread and with one per hardware thread. Beside it the
// same files read and decoded on one host thread without the GPU, the floor
// the stream threads share out. Runs on whatever driver the loader picks
// (VK_ICD_FILENAMES selects one).
#include <benchmark/benchmark.h>
#include <stb_image.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "orva_gpu_texture_cache.h"
#include "texture_cache_device.h"
#include "zadove_test/pack_files.h"

namespace {

constexpr uint32_t kFiles = 2000, kSide = 16;

struct Context {
    std::filesystem::path pack;
    TextureCacheDevice gpu;

    Context() {
        pack = std::filesystem::temp_directory_path() / ("orva-pack-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(pack);
        Orva::ReplacementDatabase database = Orva::defaultReplacementDatabase();
        for (uint32_t i = 0; i < kFiles; i++) {
            const std::string name = "tex/" + std::to_string(i) + ".png";
            zadove::test::writeFile(
                pack / name,
                zadove::test::pngBytes(kSide, kSide, std::vector<uint32_t>(kSide * kSide, 0xFF000000u | i)));
            database.textures.push_back(zadove::test::packEntry(0x1000 + i, name, Orva::ReplacementOperation::Preload));
        }
        zadove::test::writeDatabase(pack, database);
    }
    ~Context() { std::filesystem::remove_all(pack); }
};

Context& context() {
    static Context instance;
    return instance;
}

void BM_LoadPack(benchmark::State& state) {
    Context& c = context();
    if (c.gpu.device == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    const uint32_t threads =
        state.range(0) > 0 ? uint32_t(state.range(0)) : std::max(1u, std::thread::hardware_concurrency());
    Orva::GPUTextureCache cache(c.gpu.direct.get(), c.gpu.copy.get(), threads, c.gpu.library.get());
    cache.setReplacementPoolMaxSize(1ull << 32);
    for (auto _ : state) {
        if (!cache.loadReplacementDirectory({c.pack, ""})) {
            state.SkipWithError("the pack did not load");
            return;
        }
    }
    state.counters["stream threads"] = threads;
    state.counters["files/s"] =
        benchmark::Counter(double(kFiles) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadPack)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: every file read and decoded on this thread alone.
void BM_DecodeFilesOnOneHostThread(benchmark::State& state) {
    Context& c = context();
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        for (uint32_t i = 0; i < kFiles; i++) {
            std::ifstream in(c.pack / ("tex/" + std::to_string(i) + ".png"), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            int width = 0, height = 0, channels = 0;
            stbi_uc* pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels, 4);
            benchmark::DoNotOptimize(pixels);
            stbi_image_free(pixels);
        }
    }
    state.counters["files/s"] =
        benchmark::Counter(double(kFiles) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeFilesOnOneHostThread)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
