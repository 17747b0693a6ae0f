// Whole command lists over synthetic data, checked against the bytes this
// microcode has always produced: DMEM as the task leaves it and the console
// memory the lists write. Any faster way of running a command has to give
// the same bytes, odd addresses, overlaps and wrap-around included.
#include <xxhash.h>

#include <cstring>

#include "asp_task.h"
#include "audio_frame.h"

namespace asp_test {
namespace {

using audio_frame::Noise;

// Entry points that no opcode of the shared table reaches.
constexpr uint8_t kOpDecodeNoHistory = 0x20, kOpResampleNoPrepare = 0x21, kOpPcm8NoHistory = 0x22, kOpFilterOnly = 0x23,
                  kOpProgressNoLoad = 0x24, kOpProgressStoreOnly = 0x25, kOpNothing = 0x26, kOpNoDma = 0x27;

constexpr uint32_t kSource = 0x80300000;  // 0x4000 bytes of noise
constexpr uint32_t kBooks = 0x80304000;   // codebooks of moderate weights
// The 0x200 values at kBooks take 0x400 bytes and end exactly here, so a longer fill there would
// run into these eight coefficients.
constexpr uint32_t kCoefs = 0x80304400;
constexpr uint32_t kStates = 0x80310000;  // 0x1000 bytes of moderate samples
constexpr uint32_t kOutput = 0x80320000;  // zeros before the list
// Values at the ends of the 16-bit range: weights and taps whose sums need
// more than 32 bits, samples of -32768, frames naming those codebooks.
constexpr uint32_t kExtremes = 0x80305000;
// Each block starts at or after the end of the one before: 256 weights fill 0x200 bytes, eight
// taps 0x10, 256 samples 0x200, 32 book values 0x40 and the frames 0x70. When a count in SetUp
// grows, these offsets must move with it.
constexpr uint32_t kExtremeWeights = kExtremes, kExtremeTaps = kExtremes + 0x200, kExtremeSamples = kExtremes + 0x220,
                   kExtremeBooks = kExtremes + 0x420, kExtremeFrames = kExtremes + 0x460;
// Constant vectors whose decoder scale is no power of two.
constexpr uint32_t kOddScales = kExtremes + 0x500;
// The hashed range runs from the first input to 0x80322000, end excluded. It takes in the sources,
// books and states as well as the output, so a list that writes over its own inputs changes the
// hash too. The command list and the DMEM image lie below it.
constexpr uint32_t kWrittenStart = kSource, kWrittenEnd = kOutput + 0x2000;

// Gives the address of a 0x40-byte slot with its top byte dropped, the form these lists put in
// command words: state(2) is 0x310080. The 0x1000 bytes filled at kStates hold 64 slots, so i must
// stay below 64 to start from known samples.
uint32_t state(int i) { return (kStates + 0x40 * static_cast<uint32_t>(i)) & 0xFFFFFF; }
// Same form for the output area: out(0x400) is 0x320400. Offsets have to stay below 0x2000,
// counting the length of the transfer, or the bytes written fall outside the hashed range.
uint32_t out(uint32_t offset) { return (kOutput + offset) & 0xFFFFFF; }

// One list with its expected result. The hashes belong to the list and to the data SetUp builds
// together, so a change to either one calls for new values.
struct Golden {
    const char* name;
    std::vector<Cmd> list;
    // Compared with what run returns, which is false when the microcode leaves through its stop,
    // undefined or unhandled exits.
    bool ends_normally;
    uint64_t dmem_hash, memory_hash;
};

// Each list has to load what it needs, since it starts from a fresh SetUp and sees nothing of the
// lists before it. Within a list the order counts: a 0x08 command gives the input, output and byte
// count for the command that follows, and later commands read DMEM that earlier ones wrote. The
// words are packed by cmd, so cmd(0x14, (12u << 16) | 0x600, a) has the first word 0x140C0600.
std::vector<Golden> golden_lists() {
    return {
        {"decode",
         {
             cmd(0x0B, 0x80, kBooks & 0xFFFFFF),
             cmd(0x14, (12u << 16) | 0x600, kSource & 0xFFFFFF),
             cmd(0x0F, 0, state(9)),
             cmd(0x08, 0x600, (0x800u << 16) | 0x100),
             cmd(0x01, 0, state(0)),
             cmd(0x08, 0x648, (0x920u << 16) | 0x40),
             cmd(0x01, 1u << 16, state(1)),
             cmd(0x08, 0x65A, (0x980u << 16) | 0x60),
             cmd(0x01, 2u << 16, state(2)),
             cmd(0x08, 0x670, (0xA00u << 16) | 0x80),
             cmd(0x01, 4u << 16, state(3)),
             cmd(0x08, 0x690, (0xA81u << 16) | 0x40),
             cmd(0x01, 5u << 16, state(4)),
             cmd(0x08, 0x6A1, (0xB00u << 16) | 0x20),
             cmd(kOpDecodeNoHistory, 0, state(5)),
             cmd(0x08, 0x6B0, (0xB40u << 16) | 0),
             cmd(0x01, 0, state(6)),
             cmd(0x08, 0x6C0, (0xB80u << 16) | 0x50),
             cmd(0x17, 0, state(7)),
             cmd(0x08, 0x6D3, (0xC00u << 16) | 0x30),
             cmd(kOpPcm8NoHistory, 0, state(8)),
             cmd(0x15, (0x50u << 16) | 0x800, out(0)),
         },
         true,
         0xa3bf73be0b305525,
         0x920216772bfbc945},
        {"resample",
         {
             cmd(0x14, (0x30u << 16) | 0x600, kSource & 0xFFFFFF),
             cmd(0x08, 0x620, (0x900u << 16) | 0x170),
             cmd(0x05, 0x7000, state(0)),
             cmd(0x08, 0x640, (0xA80u << 16) | 0x40),
             cmd(0x05, (1u << 16) | 0xC000, state(1)),
             cmd(0x08, 0x660, (0xB00u << 16) | 0x50),
             cmd(0x05, (2u << 16) | 0x4321, state(2)),
             cmd(0x08, 0x680, (0xB80u << 16) | 0x30),
             cmd(0x05, (4u << 16) | 0xFFFF, state(3)),
             cmd(0x08, 0x6A1, (0xC00u << 16) | 0x20),
             cmd(0x05, 0x8000, state(4)),
             cmd(0x08, 0x6C0, (0xC40u << 16) | 0x20),
             cmd(kOpResampleNoPrepare, 0x9000, state(5)),
             cmd(0x08, 0x600, (0xC80u << 16) | 0x40),
             cmd(0x06, 0x6000, 0x1234),
             cmd(0x08, 0x601, (0xD01u << 16) | 0x18),
             cmd(0x06, 0x3000, 0xFFFF),
             cmd(0x15, (0x50u << 16) | 0x900, out(0)),
         },
         true,
         0x6706a372a0258b83,
         0xe08b54e80e86b984},
        {"filter and gain",
         {
             cmd(0x14, (0x40u << 16) | 0x600, kSource & 0xFFFFFF),
             cmd(0x07, (2u << 16) | 0x170, kCoefs & 0xFFFFFF),
             cmd(0x07, 0x600, state(0)),
             cmd(0x07, (1u << 16) | 0x780, state(1)),
             cmd(kOpFilterOnly, 0x8F1, state(2)),
             cmd(0x0E, (0x1Au << 16) | 0x40, 0x0600u << 16),
             cmd(0x0E, (0xFFu << 16) | 0x20, 0x0681u << 16),
             cmd(0x0C, (4u << 16) | 0xC000, (0x700u << 16) | 0x780),
             cmd(0x04, 0, (0x800u << 16) | 0x880),
             cmd(0x04, 8u << 16, (0x801u << 16) | 0x8C1),
             cmd(0x03, 0x40, (0x903u << 16) | 0x951),
             cmd(0x15, (0x40u << 16) | 0x600, out(0)),
         },
         true,
         0xc70abb537ec895e3,
         0x3672d10ace4cf8c1},
        {"envelope mix and interleave",
         {
             cmd(0x14, (0x40u << 16) | 0x540, kSource & 0xFFFFFF),
             cmd(0x12, (0x90u << 16) | 0x0123, 0x0456FC00),
             cmd(0x16, 0, 0x7F00C000),
             cmd(kOpEnvMix, (0x54u << 16) | (0xB8u << 8) | 0, 0x6C849CB4),
             cmd(0x12, (0xFFu << 16) | 0x8000, 0xF0000FFF),
             cmd(kOpEnvMix, (0x54u << 16) | (0x11u << 8) | 5, 0x6C849CB4),
             cmd(0x16, 0, 0x8000FFFF),
             cmd(kOpEnvMix, (0x54u << 16) | (0x00u << 8) | 2, 0x6C849CB4),
             // Outputs that meet: A is B, C starts half a block into A, D is
             // the input.
             cmd(0x12, (0x33u << 16) | 0x0700, 0x1000F000),
             cmd(0x16, 0, 0x6000A000),
             cmd(kOpEnvMix, (0x54u << 16) | (0x40u << 8) | 7, 0x6C6C6D54),
             cmd(kOpEnvMix, (0x55u << 16) | (0x20u << 8) | 3, 0x56575859),
             cmd(0x0D, (0x17u << 16) | 0xCC0, 0x06C00840),
             cmd(0x0D, (1u << 16) | 0xF01, 0x05410600),
             cmd(0x15, (0x2Eu << 16) | 0xCC0, out(0)),
             cmd(0x15, (0x78u << 16) | 0x540, out(0x400)),
         },
         true,
         0xffdab0b12fc66892,
         0x2c715deed615bc13},
        {"copies, progress and transfers",
         {
             cmd(0x02, 0x605, 0x23),
             cmd(0x0A, 0x541, (0x563u << 16) | 0x47),
             cmd(kOpBlockCopy, (2u << 16) | 0x609, (0x701u << 16) | 0x45),
             cmd(0x09, (2u << 16) | 0x655, 0x805u << 16),
             cmd(kOpEffect, 0x20, (0x905u << 16) | 0x917),
             cmd(0x09, (1u << 16) | 0x66B, 0x881u << 16),
             cmd(0x11, 0x21, (0x601u << 16) | 0xA03),
             cmd(0x0D, (2u << 16) | 0xB01, 0x05430605),
             cmd(kOpProgress, (2u << 16) | 0x77, out(0x100)),
             cmd(kOpProgressNoLoad, (1u << 16) | 0x88, out(0x140)),
             cmd(kOpProgressStoreOnly, 1u << 16, out(0x180)),
             cmd(kOpNothing, 0, 0),
             cmd(kOpNoDma, 0, 0),
             cmd(0x14, (1u << 16) | 0x403, (kSource + 0x40) & 0xFFFFFF),
             cmd(0x0B, 7, (kSource + 0x88) & 0xFFFFFF),
             cmd(0x15, (1u << 16) | 0x40D, out(0x200)),
             cmd(0x15, (3u << 16) | 0xFE0, out(0x240)),
             // Past the end of DMEM: the rest lands at its start, over the
             // constants and the first handler entries, so no later command
             // may use those.
             cmd(0x14, (2u << 16) | 0xFF8, (kSource + 0x100) & 0xFFFFFF),
             cmd(0x15, (0x30u << 16) | 0x300, out(0x300)),
             // A transfer longer than DMEM: only its last 4 KiB stays.
             cmd(0x0B, 0x1800, (kSource + 0x800) & 0xFFFFFF),
         },
         true,
         0x4a1d63446b4cc90a,
         0x076e52c1da5ad07a},
        {"extremes and fallbacks",
         {
             cmd(0x14, (0x20u << 16) | 0x600, kExtremeSamples & 0xFFFFFF),
             cmd(0x07, (2u << 16) | 0x100, kExtremeTaps & 0xFFFFFF),
             cmd(0x07, 0x600, state(0)),
             cmd(0x14, (0x20u << 16) | 0x0E0, kExtremeWeights & 0xFFFFFF),
             cmd(0x14, (0x20u << 16) | 0x800, kExtremeSamples & 0xFFFFFF),
             cmd(0x08, 0x810, (0xA00u << 16) | 0x40),
             cmd(0x05, 0x9000, state(1)),
             cmd(0x14, (0x20u << 16) | 0x0E0, (kUcodeData + 0x0E0) & 0xFFFFFF),
             // Outputs inside the samples still to be read, then over the
             // weights, then more samples than one pass keeps.
             cmd(0x08, 0x840, (0x850u << 16) | 0x40),
             cmd(0x05, 0x8000, state(2)),
             cmd(0x08, 0x860, (0x200u << 16) | 0x20),
             cmd(0x05, 0xA000, state(3)),
             cmd(0x14, (0x20u << 16) | 0x0E0, (kUcodeData + 0x0E0) & 0xFFFFFF),
             cmd(0x08, 0x800, (0xA80u << 16) | 0x400),
             cmd(0x05, 0xFFFF, state(4)),
             cmd(0x0B, 0x40, kExtremeBooks & 0xFFFFFF),
             cmd(0x14, (7u << 16) | 0x600, kExtremeFrames & 0xFFFFFF),
             // Decoded samples land in the codebooks the later frames use.
             cmd(0x08, 0x600, (0x4F0u << 16) | 0x100),
             cmd(0x01, 0, state(5)),
             cmd(0x08, 0x600, (0x700u << 16) | 0x100),
             cmd(0x01, 1u << 16, state(6)),
             cmd(0x14, (0x20u << 16) | 0xB00, kExtremeSamples & 0xFFFFFF),
             cmd(0x12, (0xFFu << 16) | 0x7FFF, 0x80007FFF),
             cmd(0x16, 0, 0x80008000),
             cmd(kOpEnvMix, (0xB0u << 16) | (0x40u << 8) | 6, 0xD0D4D8DC),
             // The input runs past the end of DMEM into its start.
             cmd(kOpEnvMix, (0xFFu << 16) | (0x20u << 8) | 1, 0xE0E4E8EC),
             cmd(0x07, (2u << 16) | 0x10, kExtremeTaps & 0xFFFFFF),
             cmd(0x07, 0xFF8, state(7)),
             cmd(0x15, (0x40u << 16) | 0x600, out(0)),
             cmd(0x15, (0x40u << 16) | 0xA00, out(0x400)),
             cmd(0x15, (0x40u << 16) | 0xD00, out(0x800)),
             // Last, as its samples overwrite the handler table.
             cmd(0x08, 0x600, (0xFC0u << 16) | 0x60),
             cmd(0x01, 0, state(8)),
         },
         true,
         0xf9e48669733dcf80,
         0xcbc72c99c1694752},
        {"decoder scales",
         {
             cmd(0x0B, 0x80, kBooks & 0xFFFFFF),
             cmd(0x14, (12u << 16) | 0x600, kSource & 0xFFFFFF),
             cmd(0x14, (1u << 16) | 0x000, kOddScales & 0xFFFFFF),
             cmd(0x08, 0x600, (0x800u << 16) | 0x100),
             cmd(0x01, 0, state(0)),
             cmd(0x08, 0x648, (0x920u << 16) | 0x80),
             cmd(0x01, 4u << 16, state(1)),
             cmd(0x14, (1u << 16) | 0x000, (kOddScales + 0x10) & 0xFFFFFF),
             cmd(0x08, 0x670, (0xA00u << 16) | 0x100),
             cmd(0x01, 1u << 16, state(2)),
             cmd(0x14, (1u << 16) | 0x000, (kOddScales + 0x20) & 0xFFFFFF),
             cmd(0x08, 0x690, (0xB20u << 16) | 0x100),
             cmd(0x01, 0, state(3)),
             cmd(0x15, (0x50u << 16) | 0x800, out(0)),
         },
         true,
         0xfb1062fd9aa7b9af,
         0x12a3a56952a0900d},
        {"mix and move",
         {
             cmd(0x14, (0x40u << 16) | 0x600, kSource & 0xFFFFFF),
             cmd(0x14, (0x20u << 16) | 0xA00, kExtremeSamples & 0xFFFFFF),
             // Outputs one sample ahead of the inputs, and one behind.
             cmd(0x0C, (4u << 16) | 0x8000, (0x600u << 16) | 0x602),
             cmd(0x0C, (4u << 16) | 0x7FFF, (0x682u << 16) | 0x680),
             cmd(0x0C, (3u << 16) | 0x1234, (0x701u << 16) | 0x751),
             cmd(0x0C, (2u << 16) | 0x4000, (0xFF0u << 16) | 0x7C0),
             cmd(0x0C, (0u << 16) | 0xC000, (0xA00u << 16) | 0xA40),
             // Both factors -32768 over samples of -32768.
             cmd(0x14, (1u << 16) | 0x000, kExtremeWeights & 0xFFFFFF),
             cmd(0x0C, (4u << 16) | 0x8000, (0xA00u << 16) | 0xAA0),
             cmd(0x0C, (4u << 16) | 0x7FFF, (0xA00u << 16) | 0xB00),
             // Moves that overlap by less than a block either way, and one
             // that wraps.
             cmd(0x0A, 0x600, (0x640u << 16) | 0x47),
             cmd(0x0A, 0x708, (0x700u << 16) | 0x30),
             cmd(0x0A, 0x780, (0x788u << 16) | 0x30),
             cmd(0x0A, 0xFE0, (0x900u << 16) | 0x40),
             cmd(0x0A, 0x800, (0xFF0u << 16) | 0x20),
             cmd(0x15, (0x60u << 16) | 0x600, out(0)),
         },
         true,
         0x6eb29ef57c0fcad6,
         0xf897970ea0104931},
    };
}

// Swaps the mostly empty memory of AspTest for a full image of repeatable noise, so that a stray
// read or write shows in the hashes. SetUp builds the image in console memory, run places the list
// and starts the task, and the two hash methods then read the raw bytes left behind.
class AspGoldenTest : public AspTest {
public:
    // The order of the steps matters: the base clears the arena, the noise then covers the whole
    // DMEM image, and only after that can the handler table and constants go in.
    void SetUp() override {
        // Has to come first, because it clears all the memory filled below. It also registers the
        // microcode selector that run_task needs.
        AspTest::SetUp();
        // The loader leaves DMEM from 0xF80 to the task record as the last
        // task left it: start every list from zeros there.
        std::memset(dmem, 0, sizeof(dmem));
        // A fixed seed makes every run see the same data. The generator is passed by reference
        // through all the fills below, so adding, removing, resizing or reordering one shifts the
        // data of those after it and changes the known hashes. The seed must not be zero, as the
        // shifts and xors would then give zero for ever.
        Noise noise{0x9E3779B9};
        // Covers 0x000 to 0xF7F, which wipes the handler table and constants the base SetUp has
        // just written.
        audio_frame::fill_bytes(mem.rdram(), noise, kUcodeData, 0xF80);
        // Puts the table back over the noise; without this a command would be sent to a random
        // entry. The slot of an opcode is 0x010 + 2 * op, so 0x14 has its entry at 0x038.
        for (const auto& [op, entry] : handler_table()) dmem16(0x010 + 2 * op, entry);
        const std::pair<uint8_t, uint16_t> extra[] = {
            {kOpDecodeNoHistory, 0x12F8}, {kOpResampleNoPrepare, 0x1528},
            {kOpPcm8NoHistory, 0x1BBC},   {kOpFilterOnly, 0x1CD8},
            {kOpProgressNoLoad, 0x1F10},  {kOpProgressStoreOnly, 0x1F1C},
            {kOpNothing, 0x1F3C},         {kOpNoDma, 0x1A58},
        };
        // These opcodes use the slots from 0x050 to 0x05E. Several enter partway through a
        // handler: 0x20 goes to 0x12F8, beyond the 0x122C that the frame's table gives to opcode
        // 0x01, and so skips the steps in between.
        for (const auto& [op, entry] : extra) dmem16(0x010 + 2 * op, entry);
        // Lanes 0 and 2 carry when the vector is doubled, then lanes 2, 3, 6
        // and 7 when it is doubled again.
        dmem_samples(0x000, {0x8001, 0x1234, 0xFFFF, 0x7FFF, kScaleS, kWeightW, kMixK, kEffectK});
        // 256 weights of two bytes reach from 0x0E0 to 0x2DF, the end of the data segment. At four
        // taps per step that makes 64 fraction steps. The extremes list loads this same block
        // again after overwriting it in DMEM.
        audio_frame::fill_s16(mem.rdram(), noise, kUcodeData + 0x0E0, 256, 0x4000);
        // Counts bytes, whereas fill_s16 counts 16-bit values. The fill ends exactly at kBooks and
        // must run before the books are written.
        audio_frame::fill_bytes(mem.rdram(), noise, kSource, 0x4000);
        audio_frame::fill_s16(mem.rdram(), noise, kBooks, 0x200, 0x1000);
        audio_frame::fill_s16(mem.rdram(), noise, kCoefs, 8, 0x2000);
        audio_frame::fill_s16(mem.rdram(), noise, kStates, 0x800, 0x3000);
        const int16_t ends[] = {-0x8000, 0x7FFF, -0x8000, 0x7FFF, 0x6000, -0x8000, 0x1234, -0x8000};
        // Taking i % 4 repeats -0x8000, 0x7FFF through all the weights. The mix list also loads
        // the first 16 bytes as its constant vector, which puts -0x8000 in element 6, the
        // old-output scale.
        for (uint32_t i = 0; i < 256; i++) mem.write<int16_t>(kExtremeWeights + 2 * i, ends[i % 4]);
        // Starts one place into ends, so the taps run 0x7FFF, -0x8000, 0x7FFF, 0x6000 and so on,
        // with the first value of ends coming last.
        for (uint32_t i = 0; i < 8; i++) mem.write<int16_t>(kExtremeTaps + 2 * i, ends[(i + 1) % 8]);
        const int16_t samples[] = {-0x8000, 0x7FFF, -0x8000, -0x8000, 0x7FFF, 0, 1, -1, 0x7FFF, 0x7FFF};
        // The pattern is ten long and a vector has eight lanes, so the values move from lane to
        // lane: lane 0 sees entries 0, 8, 6, 4 and 2 before the cycle repeats after five vectors.
        for (uint32_t i = 0; i < 256; i++) mem.write<int16_t>(kExtremeSamples + 2 * i, samples[i % 10]);
        // As 3 and 8 share no factor, each run of eight holds all of ends in another order:
        // entries 0, 3, 6, 1, 4, 7, 2, 5. The 32 values are the 0x40 bytes the extremes list
        // loads.
        for (uint32_t i = 0; i < 32; i++) mem.write<int16_t>(kExtremeBooks + 2 * i, ends[(i * 3) % 8]);
        // 112 bytes are the seven 16-byte blocks the list loads, enough for twelve frames of nine
        // bytes (108). This has to precede the loop below, which overwrites the first byte of each
        // frame.
        audio_frame::fill_bytes(mem.rdram(), noise, kExtremeFrames, 112);
        // Each row replaces the whole constant vector, so elements 6 and 7 repeat their usual
        // values while elements 4 and 5 change the decoder's scale and weight. The first row has
        // 0x0123 and 0x0900 in place of 0x0020 and 0x0800.
        const int16_t scales[3][8] = {{-0x7FFF, 0x1234, -1, 0x7FFF, 0x0123, 0x0900, kMixK, kEffectK},
                                      {0, 0, 0, 0, -0x20, 0x0800, kMixK, kEffectK},
                                      {0, 0, 0, 0, 0x4000, -0x0800, kMixK, kEffectK}};
        // Row v lies 0x10 * v bytes in, matching the kOddScales offsets in the decoder scales
        // list, which loads one 16-byte block at a time.
        for (uint32_t v = 0; v < 3; v++) {
            for (uint32_t e = 0; e < 8; e++) mem.write<int16_t>(kOddScales + 0x10 * v + 2 * e, scales[v][e]);
        }
        // The first byte of a frame has the scale in its high half and the codebook entry in its
        // low half. Frame 3 gives 0x30, frame 4 gives 0x4E and frame 5 gives 0x5F. Entries 14 and
        // 15 lie beyond the two that 0x40 bytes hold, so those frames decode with whatever DMEM
        // has there, including samples decoded earlier.
        for (uint32_t f = 0; f < 12; f++) {
            uint8_t entry = f % 3 == 0 ? 0 : static_cast<uint8_t>(14 + (f & 1));
            mem.write<uint8_t>(kExtremeFrames + 9 * f, static_cast<uint8_t>(((f % 16) << 4) | entry));
        }
    }

    // Hashes all of DMEM as the host stores it, scratch areas included, so even a leftover
    // temporary value is part of the expected result.
    uint64_t dmem_hash() const { return XXH3_64bits(dmem, sizeof(dmem)); }
    // Takes console addresses with the end excluded. The base 0x80000000 is subtracted to index
    // the memory array: 0x80300000 becomes offset 0x300000. A start below that base would wrap to
    // a huge offset.
    uint64_t memory_hash(uint32_t start, uint32_t end) const {
        return XXH3_64bits(mem.rdram() + (start - 0x80000000u), end - start);
    }
};

TEST_F(AspGoldenTest, CommandListsGiveTheirKnownBytes) {
    for (const Golden& g : golden_lists()) {
        SCOPED_TRACE(g.name);
        // The framework has already called this once, but each list needs it again: the one before
        // has changed DMEM, the states and the output, and its leftovers would otherwise enter the
        // next hashes.
        SetUp();
        EXPECT_EQ(run(g.list), g.ends_normally);
        // A mismatch prints the hash that was found, in hex. EXPECT rather than ASSERT lets the
        // remaining lists still run.
        EXPECT_EQ(dmem_hash(), g.dmem_hash) << std::hex << "0x" << dmem_hash();
        EXPECT_EQ(memory_hash(kWrittenStart, kWrittenEnd), g.memory_hash)
            << std::hex << "0x" << memory_hash(kWrittenStart, kWrittenEnd);
    }
}

// The fixture's SetUp runs first and matters here too: place rewrites only the first 0x2E0 bytes
// of the DMEM image, so the noise above them is still the fixture's.
TEST_F(AspGoldenTest, AudioFrameGivesItsKnownBytes) {
    OSTask task = audio_frame::place(mem.rdram());
    // Calls run_task directly, as place has already written the list and filled in the task. If
    // the task fails, the test stops here, since the hashes would say nothing more.
    ASSERT_TRUE(zadove::rsp::run_task(mem.rdram(), &task));
    EXPECT_EQ(dmem_hash(), 0xdb6226c56985149du) << std::hex << "0x" << dmem_hash();
    // The audio_frame prefix is needed because this file has its own kStates and kOutput at other
    // addresses. Sixteen voices of 0x80 bytes make 0x800 bytes.
    uint32_t states_end = audio_frame::kStates + audio_frame::kVoices * audio_frame::kStateBytes;
    EXPECT_EQ(memory_hash(audio_frame::kStates, states_end), 0x83fe81332bcd365eu)
        << std::hex << "0x" << memory_hash(audio_frame::kStates, states_end);
    // 0x2E0 bytes match the frame's last command, which stores 0x2E blocks of 16 bytes: two
    // channels of 0x17 blocks, or 184 stereo samples of four bytes.
    uint32_t output_end = audio_frame::kOutput + audio_frame::kOutputBytes;
    EXPECT_EQ(memory_hash(audio_frame::kOutput, output_end), 0x9718c77313925d0cu)
        << std::hex << "0x" << memory_hash(audio_frame::kOutput, output_end);
}

}  // namespace
}  // namespace asp_test
