// Runs synthetic audio command lists through the runtime's task path with a
// data segment of the test's own: a handler table and known constants.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <vector>

#include "audio_frame.h"
#include "rsp/aspMain.h"
#include "rsp/vector.h"
#include "zadove_test/audio_command_entries.h"
#include "zadove_test/harness.h"

namespace asp_test {

// The DMEM image (below 0xF80), its data segment's size and the command list.
using audio_frame::kDataSegmentSize;
using audio_frame::kList;
using audio_frame::kUcodeData;

// Constant vector elements the handlers read.
constexpr int16_t kScaleS = 0x0020;   // element 4: decoder output scale
constexpr int16_t kWeightW = 0x0800;  // element 5: decoder residual weight
constexpr int16_t kMixK = 0x4000;     // element 6: old-output scale of the mix
constexpr int16_t kEffectK = 0x4000;  // element 7: voice effect

// Opcodes the test's handler table gives to the entry points without one.
constexpr uint8_t kOpEnvMix = 0x13, kOpBlockCopy = 0x10, kOpProgress = 0x18, kOpStop = 0x1A, kOpUndefined = 0x1B,
                  kOpBadEntry = 0x1C, kOpAliasClear = 0x1D, kOpEffect = 0x03;

inline const std::map<uint8_t, uint16_t>& handler_table() {
    static const std::map<uint8_t, uint16_t> table = [] {
        std::map<uint8_t, uint16_t> t;
        for (const auto& [op, entry] : zadove::test::kAudioCommandEntries) t[static_cast<uint8_t>(op)] = entry;
        t[kOpStop] = 0x1FDC;
        t[kOpUndefined] = 0x1F60;
        t[kOpBadEntry] = 0x0ABC;
        t[kOpAliasClear] = 0xF148;
        return t;
    }();
    return table;
}

struct Cmd {
    uint32_t w0, w1;
};
inline Cmd cmd(uint8_t op, uint32_t w0_rest, uint32_t w1) { return {(uint32_t{op} << 24) | (w0_rest & 0xFFFFFF), w1}; }

class AspTest : public ::testing::Test {
public:
    zadove::test::ConsoleArena& mem = zadove::test::ConsoleArena::get();

    void SetUp() override {
        mem.clear();
        zadove::rsp::set_callbacks({get_rsp_microcode});
        for (const auto& [op, entry] : handler_table()) dmem16(0x010 + 2 * op, entry);
        dmem16(0x008, static_cast<uint16_t>(kScaleS));
        dmem16(0x00A, static_cast<uint16_t>(kWeightW));
        dmem16(0x00C, static_cast<uint16_t>(kMixK));
        dmem16(0x00E, static_cast<uint16_t>(kEffectK));
    }

    // DMEM as the task will start with it (the loader copies it there).
    void dmem16(uint32_t a, uint16_t v) { mem.write<uint16_t>(kUcodeData + a, v); }
    void dmem_samples(uint32_t a, std::initializer_list<int> values) {
        for (int v : values) {
            dmem16(a, static_cast<uint16_t>(v));
            a += 2;
        }
    }
    static int16_t out16(uint32_t a) { return RSP::dmem_s16(a); }
    static std::vector<int> out_samples(uint32_t a, int count) {
        std::vector<int> v;
        for (int i = 0; i < count; i++) v.push_back(RSP::dmem_s16(a + 2 * static_cast<uint32_t>(i)));
        return v;
    }

    bool run(const std::vector<Cmd>& cmds, uint32_t data_size = 0) {
        uint32_t a = kList;
        for (const Cmd& c : cmds) {
            mem.write<uint32_t>(a, c.w0);
            mem.write<uint32_t>(a + 4, c.w1);
            a += 8;
        }
        OSTask task{};
        task.type = didurarizod::kOsTaskAudio;
        task.ucode_data = kUcodeData;
        task.ucode_data_size = kDataSegmentSize - 1;
        task.data_ptr = kList;
        task.data_size = data_size ? data_size : static_cast<uint32_t>(cmds.size() * 8);
        return zadove::rsp::run_task(mem.rdram(), &task);
    }
};

}  // namespace asp_test
