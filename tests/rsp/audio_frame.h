// One audio frame as the game's driver lays it out: per voice a codebook and
// sample load, decode, resample, filter and envelope mix, then the final
// interleave and store. The golden-bytes test pins its output and the
// benchmark times it, so both run the very same list over the same data.
#pragma once

#include <cstdint>
#include <vector>

#include "didurarizod/os_types.h"
#include "zadove/translated.h"

namespace audio_frame {

constexpr uint32_t kUcodeData = 0x80100000;
constexpr uint32_t kDataSegmentSize = 0x2E0;
constexpr uint32_t kList = 0x80200000;
constexpr uint32_t kSamples = 0x80300000;
constexpr uint32_t kBooks = 0x80301000;
constexpr uint32_t kCoefs = 0x80301100;
constexpr uint32_t kStates = 0x80400000;
constexpr uint32_t kStateBytes = 0x80;
constexpr uint32_t kOutput = 0x80500000;
constexpr uint32_t kOutputBytes = 0x2E0;
constexpr int kVoices = 16;
// Stereo samples the frame makes: the interleave's count of 0x17 blocks of
// 16 bytes per channel.
constexpr int kFrameSamples = 0x17 * 16 / 2;

// Deterministic data that is neither silence nor a simple ramp.
struct Noise {
    uint32_t state;
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    uint8_t byte() { return static_cast<uint8_t>(next() >> 11); }
    // A sample in [-range, range].
    int16_t s16(int range) { return static_cast<int16_t>(static_cast<int>(next() % (2u * range + 1)) - range); }
};

inline uint32_t w0(uint8_t op, uint32_t rest) { return (uint32_t{op} << 24) | (rest & 0xFFFFFF); }

inline void fill_bytes(uint8_t* rdram, Noise& noise, uint32_t a, uint32_t count) {
    for (uint32_t i = 0; i < count; i++) wr<uint8_t>(rdram, a + i, noise.byte());
}
inline void fill_s16(uint8_t* rdram, Noise& noise, uint32_t a, uint32_t count, int range) {
    for (uint32_t i = 0; i < count; i++) wr<int16_t>(rdram, a + 2 * i, noise.s16(range));
}

// The handler table and constant vector of the frame's data segment.
inline void place_data_segment(uint8_t* rdram, Noise& noise) {
    fill_bytes(rdram, noise, kUcodeData, kDataSegmentSize);
    const uint16_t table[][2] = {{0x01, 0x122C}, {0x02, 0x1148}, {0x05, 0x14F0}, {0x07, 0x1C7C},
                                 {0x08, 0x1178}, {0x0B, 0x1A70}, {0x0D, 0x118C}, {0x12, 0x19EC},
                                 {0x13, 0x1880}, {0x14, 0x1A50}, {0x15, 0x1A60}, {0x16, 0x1A14}};
    for (auto& e : table) wr<uint16_t>(rdram, kUcodeData + 0x10 + 2 * e[0], e[1]);
    wr<uint16_t>(rdram, kUcodeData + 0x08, 0x20);
    wr<uint16_t>(rdram, kUcodeData + 0x0A, 0x800);
    // Resampler weights: four taps of moderate size per fraction step.
    fill_s16(rdram, noise, kUcodeData + 0x0E0, 256, 0x3000);
}

// Writes the frame's data and list into console memory and returns its task.
inline OSTask place(uint8_t* rdram) {
    Noise noise{0x2545F491};
    place_data_segment(rdram, noise);
    fill_bytes(rdram, noise, kSamples, 0x1000);
    // Each voice's twelve frames name one of the two codebook entries loaded
    // and a scale below 13, as the game's sample banks do.
    for (uint32_t v = 0; v < kVoices; v++) {
        for (uint32_t f = 0; f < 12; f++)
            wr<uint8_t>(rdram, kSamples + 0x100 * v + 9 * f, ((noise.next() % 13) << 4) | (f & 1));
    }
    fill_s16(rdram, noise, kBooks, 32, 0x1000);
    fill_s16(rdram, noise, kCoefs, 8, 0x1800);
    fill_s16(rdram, noise, kStates, kVoices * kStateBytes / 2, 0x2000);
    std::vector<uint32_t> list;
    auto add = [&](uint32_t a, uint32_t b) {
        list.push_back(a);
        list.push_back(b);
    };
    add(w0(0x02, 0x940), 0x340);
    add(w0(0x02, 0xAE0), 0x340);
    for (uint32_t v = 0; v < kVoices; v++) {
        uint32_t state = kStates + kStateBytes * v;
        add(w0(0x0B, 64), kBooks & 0xFFFFFF);
        add(w0(0x14, (7u << 16) | 0x3C0), (kSamples + 0x100 * v) & 0xFFFFFF);
        add(w0(0x08, 0x3C0), (0x580u << 16) | 0x170);
        add(w0(0x01, 0), state & 0xFFFFFF);
        add(w0(0x08, 0x5A0), (0x3C0u << 16) | 0x170);
        add(w0(0x05, 0x7000 + 0x100 * v), (state + 0x20) & 0xFFFFFF);
        add(w0(0x07, (2u << 16) | 0x170), kCoefs & 0xFFFFFF);
        add(w0(0x07, 0x3C0), (state + 0x40) & 0xFFFFFF);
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
    task.ucode_data_size = kDataSegmentSize - 1;
    task.data_ptr = kList;
    task.data_size = static_cast<uint32_t>(list.size() * 4);
    return task;
}

}  // namespace audio_frame
