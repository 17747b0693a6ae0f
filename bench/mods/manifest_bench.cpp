// Reading a manifest whose enum option lists many choices, at the scan of
// every start, beside the JSON parse of the same text alone: the ratio stays
// flat as the choices grow when the checks of the choices are linear.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "zadove/config.h"
#include "zadove/mods.h"

namespace {

// A manifest with one enum option of `choices` choices, and another option
// disabled by the last of them.
std::vector<char> manifest_with_choices(int64_t choices) {
    std::string text = R"({"game_id": "g", "id": "m", "display_name": "d", "version": "1.0.0", "authors": [],)"
                       R"( "minimum_zadove_version": "1.0.0", "config_schema": {"options": [)"
                       R"({"id": "mode", "name": "Mode", "type": "Enum", "options": [)";
    for (int64_t i = 0; i < choices; i++) text += (i == 0 ? "\"c" : ", \"c") + std::to_string(i) + "\"";
    text += R"(]}, {"id": "b", "name": "B", "type": "Bool", "disabled_from": {"id": "mode", "matches": ["c)" +
            std::to_string(choices - 1) + R"("]}}]}})";
    return std::vector<char>(text.begin(), text.end());
}

void BM_ManifestWithEnumChoices(benchmark::State& state) {
    const std::vector<char> text = manifest_with_choices(state.range(0));
    for (auto _ : state) {
        zadove::mods::ModManifest manifest;
        zadove::config::Config config;
        std::string param;
        if (zadove::mods::parse_manifest(manifest, text, param, &config) != zadove::mods::ModOpenError::Good) {
            state.SkipWithError("the manifest was refused");
            return;
        }
        benchmark::DoNotOptimize(config);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ManifestWithEnumChoices)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Baseline: the JSON parse of the same text alone.
void BM_JsonParseOfTheSameText(benchmark::State& state) {
    const std::vector<char> text = manifest_with_choices(state.range(0));
    for (auto _ : state) {
        nlohmann::json document = nlohmann::json::parse(text.begin(), text.end());
        benchmark::DoNotOptimize(document);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_JsonParseOfTheSameText)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
