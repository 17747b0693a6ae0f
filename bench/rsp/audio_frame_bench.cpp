// One audio frame's command list: per voice a load, decode, resample,
// filter and envelope mix, then the final interleave and store.
#include <benchmark/benchmark.h>

#include <vector>

#include "rsp/aspMain.h"

namespace {

constexpr uint32_t kUcodeData = 0x80100000;
constexpr uint32_t kList = 0x80200000;
constexpr uint32_t kSamples = 0x80300000;
constexpr uint32_t kStates = 0x80400000;
constexpr uint32_t kOutput = 0x80500000;
constexpr int kVoices = 16;

// Console memory as typed accesses see it: console 0x80000000 at the base.
uint8_t* console_memory() {
    static std::vector<uint8_t> memory(16u << 20);
    return memory.data();
}

uint32_t w0(uint8_t op, uint32_t rest) { return (uint32_t{op} << 24) | (rest & 0xFFFFFF); }

void BM_AudioFrame(benchmark::State& state) {
    uint8_t* rdram = console_memory();
    const uint16_t table[][2] = {{0x01, 0x122C}, {0x02, 0x1148}, {0x05, 0x14F0}, {0x07, 0x1C7C}, {0x08, 0x1178},
                                 {0x0B, 0x1A70}, {0x0D, 0x118C}, {0x12, 0x19EC}, {0x13, 0x1880}, {0x14, 0x1A50},
                                 {0x15, 0x1A60}, {0x16, 0x1A14}};
    for (auto& e : table) wr<uint16_t>(rdram, kUcodeData + 0x10 + 2 * e[0], e[1]);
    wr<uint16_t>(rdram, kUcodeData + 0x08, 0x20);
    wr<uint16_t>(rdram, kUcodeData + 0x0A, 0x800);
    for (uint32_t i = 0; i < 0x1000; i++) wr<uint8_t>(rdram, kSamples + i, static_cast<uint8_t>(i * 37));
    std::vector<uint32_t> list;
    auto add = [&](uint32_t a, uint32_t b) { list.push_back(a); list.push_back(b); };
    add(w0(0x02, 0x940), 0x340);
    add(w0(0x02, 0xAE0), 0x340);
    for (int v = 0; v < kVoices; v++) {
        add(w0(0x0B, 64), kSamples & 0xFFFFFF);
        add(w0(0x14, (6u << 16) | 0x3C0), (kSamples + 0x100 * v) & 0xFFFFFF);
        add(w0(0x08, 0x3C0), (0x580u << 16) | 0x170);
        add(w0(0x01, 0), (kStates + 0x80 * v) & 0xFFFFFF);
        add(w0(0x08, 0x5A0), (0x3C0u << 16) | 0x170);
        add(w0(0x05, 0x7000), (kStates + 0x80 * v + 0x20) & 0xFFFFFF);
        add(w0(0x07, (2u << 16) | 0x170), kSamples & 0xFFFFFF);
        add(w0(0x07, 0x3C0), (kStates + 0x80 * v + 0x40) & 0xFFFFFF);
        add(w0(0x12, (0x40u << 16) | 0x10), 0x00100010);
        add(w0(0x16, 0), 0x30002000);
        add(w0(0x13, (0x3Cu << 16) | (0xB8u << 8)), 0x94AE5CA0);
    }
    add(w0(0x0D, (0x17u << 16) | 0x3C0), 0x0940'0AE0);
    add(w0(0x15, (0x2Eu << 16) | 0x3C0), kOutput & 0xFFFFFF);
    for (size_t i = 0; i < list.size(); i++) wr<uint32_t>(rdram, kList + 4 * static_cast<uint32_t>(i), list[i]);
    OSTask task{};
    task.type = 2;
    task.ucode_data = kUcodeData;
    task.ucode_data_size = 0x2DF;
    task.data_ptr = kList;
    task.data_size = static_cast<uint32_t>(list.size() * 4);
    zadove::rsp::set_callbacks({get_rsp_microcode});
    for (auto _ : state) benchmark::DoNotOptimize(zadove::rsp::run_task(rdram, &task));
}
BENCHMARK(BM_AudioFrame);

}  // namespace
