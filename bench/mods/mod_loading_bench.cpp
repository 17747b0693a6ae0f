// The mod loading pass for a code mod of 2,000 functions that hooks 50 game
// functions, beside the live translation of the same mod's functions alone;
// and a call of a hooked game function whose hook does nothing, beside a
// call of one that is not hooked.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "mods_test_util.h"
#include "zadove/heap.h"
#include "zadove/mod_code_handles.h"
#include "zadove/mod_facade.h"
#include "zadove/overlays.h"
#include "zadove/version.h"
#include "zadove/zadove.h"
#include "zadove_test/harness.h"
#include "zadove_test/mod_code_packer.h"
#include "zadoveiler/context.h"
#include "zadoveiler/generator.h"
#include "zadoveiler/mod_symbols.h"

namespace {

using namespace zadove::mods;

constexpr int kGameFunctions = 51;  // the last one is never hooked
constexpr int kHooked = 50;
constexpr int kModFunctions = 2000;
constexpr uint32_t kGameRom = 0x1000;
constexpr uint32_t kGameRam = 0x80100000;
constexpr uint32_t kModLoad = 0x81000000;

// Game functions as the game's translations are built: a body of their own
// with room for the jump a hook writes over their start.
template <int N>
__attribute__((noinline, noipa, patchable_function_entry(16))) void game_function(uint8_t*, zadove_context* ctx) {
    ctx->r2 = N;
}

template <int... N>
std::vector<zadove_func_ptr> game_functions(std::integer_sequence<int, N...>) {
    return {game_function<N>...};
}

std::string mod_source() {
    std::string text;
    for (int i = 0; i < kModFunctions; i++) {
        text += "int f" + std::to_string(i) + "(int x) { return " +
                (i == 0 ? std::string("x + 1") : "f" + std::to_string(i / 2) + "(x) * 3 + " + std::to_string(i)) +
                "; }\n";
    }
    for (int i = 0; i < kHooked; i++) text += "void h" + std::to_string(i) + "(void) {}\n";
    return text;
}

// The game, its console memory and one code mod in its folder, set up once
// for the whole program.
struct ModBench {
    mods_test::TempDir data;
    zadove::test::SectionTable sections;
    zadove::test::PackedMod packed;
    std::vector<zadove_func_ptr> game = game_functions(std::make_integer_sequence<int, kGameFunctions>{});
    uint32_t ram_used = 0;
    std::string error;

    ModBench() {
        zadove::test::SectionTable::Section section{kGameRom, kGameRam, 0x10 * kGameFunctions, 0, {}, {}};
        for (int i = 0; i < kGameFunctions; i++) {
            section.funcs.push_back({game[i], static_cast<uint32_t>(0x10 * i), 0x10});
        }
        sections.add(section, false).install(1);
        // Each game function's own code for its translation with a hook:
        // v0 = its number, return.
        std::vector<uint8_t> rom(kGameRom + 0x10 * kGameFunctions, 0);
        for (int i = 0; i < kGameFunctions; i++) {
            const uint32_t words[] = {0x24020000u | static_cast<uint32_t>(i), 0x03E00008, 0, 0};
            for (size_t w = 0; w < 4; w++) {
                for (int b = 0; b < 4; b++) rom[kGameRom + 0x10 * i + 4 * w + b] = uint8_t(words[w] >> (24 - 8 * b));
            }
        }
        zadove::set_rom_contents(std::move(rom));
        uint8_t* rdram = zadove::test::ConsoleArena::get().rdram();
        zadove::init_heap(rdram, 0x82000000);
        zadove::set_project_version({1, 0, 0, {}});
        register_config_exports();
        register_hook_exports();
        VexonZadove::live_zadoveiler_init();
        zadove::register_config_path(data.path());
        std::lock_guard lock(context_mutex());
        mods_test::prepare_context(context(), data.path());

        zadove::test::ModPackOptions options;
        options.dependencies = {"*"};
        for (int i = 0; i < kHooked; i++) {
            options.hooks.push_back({"h" + std::to_string(i), kGameRom, kGameRam + 0x10 * static_cast<uint32_t>(i), 0});
        }
        const mods_test::fs::path build_dir = data / "build";
        mods_test::fs::create_directories(build_dir);
        const zadove::test::CrossBuild build =
            zadove::test::cross_compile_mod(mod_source(), zadove::test::outside_symbol_names(options), build_dir);
        if (!build.error.empty()) {
            error = build.error;
            return;
        }
        packed = zadove::test::pack_mod_elf(zadove::test::read_bytes_file(build.elf), options);
        if (!packed.error.empty()) {
            error = packed.error;
            return;
        }
        const mods_test::fs::path folder = data / "mods" / "grown";
        mods_test::write_file(folder / "mod.json", mods_test::manifest_json("grown"));
        if (!zadove::test::write_mod_files(packed, folder)) {
            error = "mod files not written";
            return;
        }
        std::string param;
        if (context().open_mod_from_path(folder, param, {}, true) != ModOpenError::Good) {
            error = "open: " + param;
            return;
        }
        context().enable_mod("grown", true, false);
    }

    bool load() {
        zadove::GameEntry entry{};
        entry.mod_game_id = "test_game";
        std::lock_guard lock(context_mutex());
        return context()
            .load_mods(entry, "", zadove::test::ConsoleArena::get().rdram(), static_cast<int32_t>(kModLoad), ram_used)
            .empty();
    }
    void unload() {
        std::lock_guard lock(context_mutex());
        context().unload_mods();
    }

    static ModBench& get() {
        static ModBench bench;
        return bench;
    }
};

bool ready(benchmark::State& state, ModBench& b) {
    if (b.error.empty()) return true;
    state.SkipWithError(b.error.c_str());
    return false;
}

void BM_LoadingPassFor2000FunctionsAnd50Hooks(benchmark::State& state) {
    ModBench& b = ModBench::get();
    if (!ready(state, b)) return;
    for (auto _ : state) {
        // The pass prints what it loads.
        std::fflush(stdout);
        if (!b.load()) {
            state.SkipWithError("the mod did not load");
            return;
        }
        state.PauseTiming();
        b.unload();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadingPassFor2000FunctionsAnd50Hooks)->Unit(benchmark::kMillisecond);

// Baseline: the same mod's functions through the live translator alone. As
// in the pass, each run translates a context just read from the mod's symbol
// file and code, and frees the code after it, both untimed: the allocator is
// then in the state the pass leaves it in, so that the ratio is the pass's
// own work and not how warm the heap happens to be.
void BM_TranslatingThe2000FunctionsAlone(benchmark::State& state) {
    ModBench& b = ModBench::get();
    if (!ready(state, b)) return;
    const std::vector<uint8_t> symbols = VexonZadove::symbols_to_bin_v1(b.packed.context);
    const std::unordered_map<uint32_t, uint16_t> game_sections{{kGameRom, 0}};
    for (auto _ : state) {
        state.PauseTiming();
        auto context = std::make_unique<VexonZadove::Context>();
        if (VexonZadove::parse_mod_symbols(symbols, b.packed.image, game_sections, *context) !=
            VexonZadove::SymbolFileResult::Ok) {
            state.SkipWithError("the mod's symbols did not parse");
            return;
        }
        context->skip_reference_symbol_checks = true;
        context->reference_sections_relocatable = true;
        context->rom = b.packed.image;
        state.ResumeTiming();
        auto handle = std::make_unique<LiveZadoveilerCodeHandle>(
            *context, runtime_code_inputs(0), std::unordered_map<size_t, size_t>{},
            std::unordered_map<size_t, size_t>{}, std::vector<size_t>{}, false);
        state.PauseTiming();
        if (!handle->good()) {
            state.SkipWithError("the translation failed");
            return;
        }
        benchmark::DoNotOptimize(handle->get_function_handle(0));
        handle.reset();
        context.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TranslatingThe2000FunctionsAlone)->Unit(benchmark::kMillisecond);

void call_repeatedly(benchmark::State& state, zadove_func_ptr function) {
    zadove::test::Caller caller;
    zadove_context ctx = *caller.ctx();
    uint8_t* rdram = zadove::test::ConsoleArena::get().rdram();
    for (auto _ : state) {
        function(rdram, &ctx);
        benchmark::DoNotOptimize(ctx.r2);
    }
}

void BM_CallOfAHookedGameFunction(benchmark::State& state) {
    ModBench& b = ModBench::get();
    if (!ready(state, b)) return;
    if (!b.load()) {
        state.SkipWithError("the mod did not load");
        return;
    }
    call_repeatedly(state, b.game[0]);
    b.unload();
}
BENCHMARK(BM_CallOfAHookedGameFunction);

// Baseline: a game function no mod hooks, while the mod is loaded.
void BM_CallOfAGameFunctionNotHooked(benchmark::State& state) {
    ModBench& b = ModBench::get();
    if (!ready(state, b)) return;
    if (!b.load()) {
        state.SkipWithError("the mod did not load");
        return;
    }
    call_repeatedly(state, b.game[kGameFunctions - 1]);
    b.unload();
}
BENCHMARK(BM_CallOfAGameFunctionNotHooked);

}  // namespace
