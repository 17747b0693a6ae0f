// Each command's effect on DMEM and console memory, on small buffers.
#include "asp_task.h"

namespace asp_test {
namespace {

using V = std::vector<int>;

// The two state buffers lie 0x100 bytes apart, more than any test here writes through either, so
// they do not overlap. Commands name them by their low 24 bits: 0x300000 reaches 0x80300000.
constexpr uint32_t kState = 0x80300000;
constexpr uint32_t kState2 = 0x80300100;

// Writes count consecutive 16-bit samples first, first + 1, ... from DMEM address a; ramp builds
// the same sequence as an expected value. Distinct neighbours make a shifted or repeated read show
// up in a comparison.
void fill(AspTest& t, uint32_t a, int count, int first) {
    for (int i = 0; i < count; i++) t.dmem16(a + 2 * static_cast<uint32_t>(i), static_cast<uint16_t>(first + i));
}
V ramp(int count, int first) {
    V v;
    for (int i = 0; i < count; i++) v.push_back(first + i);
    return v;
}

// Clear and move by count: ceil(n / 16) blocks, none for 0.
TEST_F(AspTest, ClearAndMoveWorkInWholeBlocks) {
    struct Case {
        uint8_t op;
        uint32_t n, touched;
    };
    for (Case c : {Case{0x02, 0, 0}, Case{0x02, 1, 16}, Case{0x02, 16, 16}, Case{0x02, 17, 32}, Case{0x0A, 0, 0},
                   Case{0x0A, 17, 32}}) {
        SCOPED_TRACE(testing::Message() << "op " << int(c.op) << " n " << c.n);
        // gtest has already called SetUp once before the body; it is run again for each case, and
        // both buffers are refilled because the case before changed them.
        SetUp();
        fill(*this, 0x400, 32, 1);
        fill(*this, 0x500, 32, 1000);
        ASSERT_TRUE(run({c.op == 0x02 ? cmd(0x02, 0x402, c.n) : cmd(0x0A, 0x402, (0x502u << 16) | c.n)}));
        // The clear is checked where it writes, the move at its destination. Both addresses sit 2
        // bytes past a 16-byte line, so the old values there start at the second sample, 2 or
        // 1001. With n = 17, 32 bytes change: samples 0 to 15 are new and 16 to 23 must still be
        // old.
        uint32_t base = c.op == 0x02 ? 0x402 : 0x502;
        for (uint32_t i = 0; i < 24; i++) {
            int expected_old = c.op == 0x02 ? 2 + int(i) : 1001 + int(i);
            int expected_new = c.op == 0x02 ? 0 : 2 + int(i);
            EXPECT_EQ(out16(base + 2 * i), 2 * i < c.touched ? expected_new : expected_old) << i;
        }
    }
}

// A block is four stereo frames, 16 bytes. Count 0 still writes one and leaves the ninth sample 0;
// count 1 carries on with the fifth frame, 5 and 105.
TEST_F(AspTest, InterleaveWritesStereoFramesAtLeastOnce) {
    for (uint32_t blocks : {0u, 1u}) {
        SetUp();
        fill(*this, 0x400, 8, 1);
        fill(*this, 0x500, 8, 101);
        ASSERT_TRUE(run({cmd(0x0D, (blocks << 16) | 0x600, 0x04000500)}));
        V expected = blocks == 0 ? V{1, 101, 2, 102, 3, 103, 4, 104, 0, 0} : V{1, 101, 2, 102, 3, 103, 4, 104, 5, 105};
        EXPECT_EQ(out_samples(0x600, 10), expected) << blocks;
    }
}

// The count is in output samples and is used up eight at a time, so 9 takes two passes and gives
// 16 outputs, 1 to 31. The input is filled past sample 32 so that a third pass would put 33, not
// 0, in the seventeenth place.
TEST_F(AspTest, KeepEverySecondSampleStepsByEight) {
    fill(*this, 0x400, 40, 1);
    ASSERT_TRUE(run({cmd(0x11, 9, 0x04000600)}));
    V expected;
    for (int i = 0; i < 16; i++) expected.push_back(1 + 2 * i);
    expected.push_back(0);
    EXPECT_EQ(out_samples(0x600, 17), expected);
}

// The block is 64 samples, 0x80 bytes. Counts 0 and 2 differ at 0x680, where the second copy
// starts; 0x700 must stay 0 in both, as a third copy would start there.
TEST_F(AspTest, DuplicateStoresTheBlockAtLeastOnce) {
    for (uint32_t k : {0u, 2u}) {
        SetUp();
        fill(*this, 0x400, 64, 1);
        ASSERT_TRUE(run({cmd(0x09, (k << 16) | 0x400, 0x06000080)}));
        EXPECT_EQ(out_samples(0x600, 64), ramp(64, 1));
        EXPECT_EQ(out_samples(0x680, 64), k == 2 ? ramp(64, 1) : V(64, 0));
        EXPECT_EQ(out16(0x700), 0);
    }
}

TEST_F(AspTest, BlockCopyRepeatsTheRunFromWhereItEnded) {
    fill(*this, 0x408, 64, 1);  // unaligned source: loads complete across lines
    ASSERT_TRUE(run({cmd(kOpBlockCopy, (2u << 16) | 0x408, (0x600u << 16) | 32)}));
    // Two runs of 32 bytes give one unbroken ramp of 32 samples. If the source went back to 0x408
    // for the second run, sample 17 would be 1 again instead of 17.
    EXPECT_EQ(out_samples(0x600, 32), ramp(32, 1));
    EXPECT_EQ(out16(0x640), 0);
}

TEST_F(AspTest, LoadStoreAndCodebookTransferExactCounts) {
    for (int i = 0; i < 40; i++) mem.write<uint16_t>(kState + 2 * i, static_cast<uint16_t>(500 + i));
    mem.write<uint32_t>(0x80310000, 0xAAAAAAAA);
    ASSERT_TRUE(run({
        cmd(0x14, (2u << 16) | 0x400, kState),      // 32 bytes in
        cmd(0x14, (0u << 16) | 0x480, kState),      // nothing
        cmd(0x0B, 0, kState),                       // nothing
        cmd(0x0B, 16, kState + 8),                  // 16 bytes to the codebook
        cmd(0x15, (1u << 16) | 0x400, 0x00310008),  // 16 bytes out
        cmd(0x15, (0u << 16) | 0x400, 0x00310000),  // nothing
    }));
    // Each list is one sample longer than the transfer. The source in memory goes on past it, so
    // copying too much would replace the final 0 with 516 here, or with 512 in the codebook.
    EXPECT_EQ(out_samples(0x400, 17), [] {
        V v = ramp(16, 500);
        v.push_back(0);
        return v;
    }());
    EXPECT_EQ(out16(0x480), 0);
    EXPECT_EQ(out_samples(0x340, 9), [] {
        V v = ramp(8, 504);
        v.push_back(0);
        return v;
    }());
    EXPECT_EQ(mem.read<int16_t>(0x80310008), 500);
    EXPECT_EQ(mem.read<int16_t>(0x80310016), 507);
    EXPECT_EQ(mem.read<int16_t>(0x80310018), 0);
    // This word lies just below the 16-byte store at 0x80310008 and is also the target of the
    // zero-length store, so it catches a write from either.
    EXPECT_EQ(mem.read<uint32_t>(0x80310000), 0xAAAAAAAAu);
}

TEST_F(AspTest, GainIsFourFourFixedPointWithSaturation) {
    dmem_samples(0x400, {100, -100, 3, -3, 30000, -30000, 0, 1});
    dmem_samples(0x440, {100, -100, 3, -3, 30000, -30000, 0, 1});
    // Gain 0x10 is 1.0 and 0x18 is 1.5. The product is shifted right by 4, which rounds down: 3 *
    // 24 = 72 gives 4, while -72 gives -5. 30000 * 1.5 = 45000 is clamped to 32767.
    ASSERT_TRUE(run({cmd(0x0E, (0x10u << 16) | 16, 0x04000000), cmd(0x0E, (0x18u << 16) | 16, 0x04400000)}));
    EXPECT_EQ(out_samples(0x400, 8), (V{100, -100, 3, -3, 30000, -30000, 0, 1}));
    EXPECT_EQ(out_samples(0x440, 8), (V{150, -150, 4, -5, 32767, -32768, 0, 1}));
}

TEST_F(AspTest, MixWithGainScalesTheOldOutput) {
    dmem_samples(0x400, {1000, -1000, 32767, -32768});
    dmem_samples(0x500, {1000, 1000, 32767, -32768});
    // K = 0.5 (from the constant vector), gain = 0.5.
    ASSERT_TRUE(run({cmd(0x0C, (1u << 16) | 0x4000, 0x04000500)}));
    // Each result is half the old output plus half the input: 500 + 500 = 1000 and -500 + 500 = 0.
    // Full scale must come back unchanged; halving 32767 twice with truncation and then adding
    // would give 32766.
    EXPECT_EQ(out_samples(0x500, 4), (V{1000, 0, 32767, -32768}));
}

TEST_F(AspTest, SaturatingAddNeverWraps) {
    dmem_samples(0x400, {32767, -32768, 1000, -5});
    dmem_samples(0x500, {32767, -32768, 24, 5});
    // A count of 0 still adds one block of 64 bytes, and no more.
    dmem16(0x53E, 7);
    dmem16(0x43E, 9);
    dmem16(0x540, 7);
    dmem16(0x440, 9);
    ASSERT_TRUE(run({cmd(0x04, 0, 0x04000500)}));
    EXPECT_EQ(out_samples(0x500, 4), (V{32767, -32768, 1024, 0}));
    // 0x53E is the last sample of the 64-byte block, 7 + 9 = 16; 0x540 is the first one after it
    // and keeps its 7.
    EXPECT_EQ(out16(0x53E), 16);
    EXPECT_EQ(out16(0x540), 7);
}

TEST_F(AspTest, NearestSampleResampler) {
    fill(*this, 0x400, 16, 1);
    dmem_samples(0x2E0, {0x400, 0x600, 16, 0x400, 0x700, 8});
    // The first resample runs before any 0x08 command, so its source, output and byte count come
    // from the words at 0x2E0. Step 0x4000 is half a sample, so each input appears twice; 0x8000
    // is a whole one. The byte counts 16 and 8 give 8 and 4 outputs.
    ASSERT_TRUE(run({cmd(0x06, 0x4000, 0), cmd(0x08, 0x400, 0x07000008), cmd(0x06, 0x8000, 0x8000)}));
    EXPECT_EQ(out_samples(0x600, 9), (V{1, 1, 2, 2, 3, 3, 4, 4, 0}));
    EXPECT_EQ(out_samples(0x700, 5), (V{1, 2, 3, 4, 0}));
}

TEST_F(AspTest, EightBitDecoderHistoryAndSamples) {
    struct Case {
        uint32_t flags;
        int history_first;  // 0: silence
    };
    // Flags 0 takes the history from the state address, 1 starts from silence, and 2 takes it from
    // the address set by command 0x0F.
    for (Case c : {Case{0, 1}, Case{1, 0}, Case{2, 101}}) {
        SCOPED_TRACE(c.flags);
        SetUp();
        for (int i = 0; i < 16; i++) mem.write<uint16_t>(kState + 2 * i, static_cast<uint16_t>(i + 1));
        for (int i = 0; i < 16; i++) mem.write<uint16_t>(kState2 + 2 * i, static_cast<uint16_t>(i + 101));
        for (uint32_t i = 0; i < 16; i++) mem.write<uint8_t>(kUcodeData + 0x400 + i, static_cast<uint8_t>(i));
        ASSERT_TRUE(run({cmd(0x0F, 0, kState2 & 0xFFFFFF), cmd(0x08, 0x400, 0x06000020),
                         cmd(0x17, c.flags << 16, kState & 0xFFFFFF)}));
        // The 16 history samples come first in the output, and the decoded ones follow at 0x620.
        EXPECT_EQ(out_samples(0x600, 16), c.history_first ? ramp(16, c.history_first) : V(16, 0));
        V samples;
        for (int i = 0; i < 16; i++) samples.push_back(static_cast<int16_t>(i << 8));
        EXPECT_EQ(out_samples(0x620, 16), samples);
        // The last decoded sample is saved back to the state even when the history came from
        // elsewhere, which is why kState is rewritten for each case.
        EXPECT_EQ(mem.read<int16_t>(kState + 30), 15 << 8);
    }
}

// A codebook row B of 1.0 (2048) everywhere makes each sample the previous
// output plus every residual so far; an all-zero book leaves the residuals.
TEST_F(AspTest, CompressedFrameDecoderScalesAndPredicts) {
    struct Case {
        uint8_t header;
        bool two_bit;
        uint8_t code_byte;  // every code byte of the frame
        int book;           // 0: zero book (predictor 0), 1: integrator (predictor 1)
        int history;        // last history sample
        V first4;
    };
    // The header's high nibble is the scale and its low nibble the predictor. Code byte 0x1F holds
    // 1 and -1, so scale 3 gives 8 and -8. At scale 12 the multiplier falls just short of 4096,
    // and rounding down gives 4095 but -4096.
    const Case cases[] = {
        {0x00, false, 0x1F, 0, 0, {1, -1, 1, -1}},              // scale 0
        {0x30, false, 0x1F, 0, 0, {8, -8, 8, -8}},              // scale 3
        {0xC0, false, 0x1F, 0, 0, {4095, -4096, 4095, -4096}},  // scale 12: multiplier 0xFFFF
        {0xD1, false, 0x11, 1, 50, {50, 50, 50, 50}},           // scale 13: prediction only
        {0x01, false, 0x11, 1, 50, {51, 52, 53, 54}},
        {0x00, true, 0x4C, 0, 0, {1, 0, -1, 0}},     // two-bit codes 1 0 3 0
        {0xE0, true, 0x40, 0, 0, {16383, 0, 0, 0}},  // scale 14 of two-bit frames
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "header " << int(c.header) << " two_bit " << c.two_bit);
        SetUp();
        // The book holds 32 bytes per predictor, row A before row B. With row A zero, the one
        // history sample that matters is the last, at kState + 30.
        for (int i = 0; i < 8; i++) mem.write<int16_t>(kState2 + 0x20 + 2 * i, 0);
        for (int i = 0; i < 8; i++) mem.write<int16_t>(kState2 + 0x30 + 2 * i, 2048);  // predictor 1, row B
        mem.write<int16_t>(kState + 30, static_cast<int16_t>(c.history));
        mem.write<uint8_t>(kUcodeData + 0x400, c.header);
        for (uint32_t i = 1; i <= 8; i++) mem.write<uint8_t>(kUcodeData + 0x400 + i, c.code_byte);
        ASSERT_TRUE(run({cmd(0x0B, 64, kState2 & 0xFFFFFF), cmd(0x08, 0x400, 0x06000020),
                         cmd(0x01, c.two_bit ? 0x040000 : 0, kState & 0xFFFFFF)}));
        V got = out_samples(0x620, 4);
        EXPECT_EQ(got, c.first4);
        EXPECT_EQ(mem.read<int16_t>(kState + 30), out16(0x620 + 30));
    }
}

TEST_F(AspTest, FilterAveragesWithTheStoredHistory) {
    mem.write<int16_t>(kState2, 0x4000);
    mem.write<int16_t>(kState2 + 2, 0x4000);
    mem.write<int16_t>(kState + 14, 100);  // last history sample
    dmem_samples(0x400, {200, 300, 301, 0, 0, 0, 0, -9});
    dmem_samples(0x500, {200, 300, 301, 0, 0, 0, 0, -9});
    // The first command sets the byte count and the coefficient address. The second filters with
    // the history at kState; the third, with flag 1, starts from silence and uses another state
    // address, so it leaves kState alone.
    ASSERT_TRUE(run({cmd(0x07, (2u << 16) | 16, kState2 & 0xFFFFFF), cmd(0x07, 0x400, kState & 0xFFFFFF),
                     cmd(0x07, (1u << 16) | 0x500, 0x00300200)}));
    // Each output is half the sample plus half the one before, with halves rounded up: (200 + 100)
    // / 2 = 150, 300.5 gives 301 and -4.5 gives -4. The silent start turns the first into 100.
    EXPECT_EQ(out_samples(0x400, 8), (V{150, 250, 301, 151, 0, 0, 0, -4}));
    EXPECT_EQ(out_samples(0x500, 8), (V{100, 250, 301, 151, 0, 0, 0, -4}));
    // The saved history is the unfiltered input: -9 and 300, not the outputs -4 and 250.
    EXPECT_EQ(mem.read<int16_t>(kState + 14), -9);
    EXPECT_EQ(mem.read<int16_t>(kState + 2), 300);
}

TEST_F(AspTest, ResamplerInterpolatesAndSavesItsState) {
    // Every weight entry: the middle two samples, half each.
    for (uint32_t e = 0; e < 64; e++) dmem_samples(0x0E0 + 8 * e, {0, 0x4000, 0x4000, 0});
    for (int i = 0; i < 4; i++) mem.write<int16_t>(kState + 2 * i, static_cast<int16_t>(10 * (i + 1)));
    fill(*this, 0x400, 16, 100);
    ASSERT_TRUE(run({cmd(0x08, 0x400, 0x06000010), cmd(0x05, 0x8000, kState & 0xFFFFFF)}));
    // History 10 20 30 40, then 100 101 ...: outputs average samples k+1, k+2.
    EXPECT_EQ(out_samples(0x600, 8), (V{25, 35, 70, 101, 102, 103, 104, 105}));
    // Eight whole-sample steps move the window from 10 20 30 40 to 104 105 106 107, which is saved
    // with a fraction of 0 for the next call.
    EXPECT_EQ(mem.read<int16_t>(kState), 104);
    EXPECT_EQ(mem.read<int16_t>(kState + 6), 107);
    EXPECT_EQ(mem.read<uint16_t>(kState + 8), 0);
}

TEST_F(AspTest, EnvelopeMixRampsLevelsIntoFourOutputs) {
    for (int i = 0; i < 32; i++) dmem16(0x400 + 2 * i, 1000);
    // Send byte 0x80 -> level 0x4000; left 0.5, right 0.25, left ramp +0x2000 per 16 samples.
    std::vector<Cmd> cmds = {cmd(0x12, 0x800000, 0x20000000), cmd(0x16, 0, 0x40002000),
                             cmd(kOpEnvMix, (0x40u << 16) | (32u << 8) | 5, 0x50607080)};
    // The last command reads 32 samples at 0x400 and writes to 0x500, 0x600, 0x700 and 0x800, one
    // address byte each.
    ASSERT_TRUE(run(cmds));
    EXPECT_EQ(out16(0x500), 500);
    // After 16 samples the left level has risen from 0x4000 to 0x6000, so 1000 gives 750.
    EXPECT_EQ(out16(0x520), 750);
    EXPECT_EQ(out16(0x600), 250);
    EXPECT_EQ(out16(0x700), 125);   // right send, exchanged into C by mode bit 2
    // The send is 500 * 0.5 = 250, and flipping its bits gives -251, not -250.
    EXPECT_EQ(out16(0x800), ~250);  // left send, inverted by mode bit 0
    EXPECT_EQ(out16(0x540), 0);
}

}  // namespace
}  // namespace asp_test
