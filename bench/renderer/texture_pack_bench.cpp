// Loading a texture pack of 2,000 small PNG replacements, all preloaded:
// with one stream thread and with one per hardware thread, from a folder and
// from an ".ovz" archive of the same files, which the archive's file system
// reads whole into memory of its own (alone, and with 256 MiB of files the
// database does not name, a large pack's read). Beside them the same files
// read and decoded on one host thread without the GPU, the floor the stream
// threads share out. Runs on whatever driver the loader picks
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
#include "zip_builder.h"

namespace {

constexpr uint32_t kFiles = 2000, kSide = 16;

constexpr uint64_t kFillerBytes = 256ull << 20;

struct Context {
    std::filesystem::path pack, archive, largeArchive;
    TextureCacheDevice gpu;

    Context() {
        pack = std::filesystem::temp_directory_path() / ("orva-pack-bench-" + std::to_string(::getpid()));
        archive = pack.string() + ".ovz";
        largeArchive = pack.string() + "-large.ovz";
        std::filesystem::remove_all(pack);
        Orva::ReplacementDatabase database = Orva::defaultReplacementDatabase();
        std::vector<zip_builder::Entry> entries;
        for (uint32_t i = 0; i < kFiles; i++) {
            const std::string name = "tex/" + std::to_string(i) + ".png";
            const std::vector<uint8_t> png =
                zadove::test::pngBytes(kSide, kSide, std::vector<uint32_t>(kSide * kSide, 0xFF000000u | i));
            zadove::test::writeFile(pack / name, png);
            entries.push_back(zip_builder::stored(name, png));
            database.textures.push_back(zadove::test::packEntry(0x1000 + i, name, Orva::ReplacementOperation::Preload));
        }
        zadove::test::writeDatabase(pack, database);
        const std::filesystem::path databaseFile = pack / Orva::ReplacementDatabaseFilename;
        std::ifstream in(databaseFile, std::ios::binary);
        entries.push_back(zip_builder::stored(Orva::ReplacementDatabaseFilename,
                                              {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}));
        zadove::test::writeFile(archive, zip_builder::build(entries).bytes);
        entries.push_back(zip_builder::stored("unused/filler.bin", std::vector<uint8_t>(kFillerBytes, 0x5A)));
        zadove::test::writeFile(largeArchive, zip_builder::build(entries).bytes);
    }
    ~Context() {
        std::filesystem::remove_all(pack);
        std::filesystem::remove(archive);
        std::filesystem::remove(largeArchive);
    }
};

Context& context() {
    static Context instance;
    return instance;
}

// Arguments: stream threads (0: one per hardware thread), and where the pack
// is (0 the folder, 1 the archive, 2 the archive with the filler).
void BM_LoadPack(benchmark::State& state) {
    Context& c = context();
    const std::filesystem::path& pack = state.range(1) == 0 ? c.pack : state.range(1) == 1 ? c.archive : c.largeArchive;
    if (c.gpu.device == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    const uint32_t threads =
        state.range(0) > 0 ? uint32_t(state.range(0)) : std::max(1u, std::thread::hardware_concurrency());
    Orva::GPUTextureCache cache(c.gpu.direct.get(), c.gpu.copy.get(), threads, c.gpu.library.get());
    cache.setReplacementPoolMaxSize(1ull << 32);
    for (auto _ : state) {
        if (!cache.loadReplacementDirectory({pack, ""})) {
            state.SkipWithError("the pack did not load");
            return;
        }
    }
    state.counters["stream threads"] = threads;
    state.counters["files/s"] =
        benchmark::Counter(double(kFiles) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadPack)
    ->ArgsProduct({{1, 0}, {0, 1, 2}})
    ->ArgNames({"threads", "pack"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
