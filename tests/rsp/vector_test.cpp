// The vector unit as the microcode uses it: element order, element
// selection, the line loads and stores, and the adds with their flags.
#include <gtest/gtest.h>

#include <array>

#include "rsp/vector.h"

namespace {

using Elements = std::array<int, 8>;

// Values come back sign-extended, as the -1 the tests expect shows, so an expected element with
// its top bit set has to be given as a negative number.
Elements elements(const RSP::r128& v) {
    Elements out;
    for (int e = 0; e < 8; e++) out[e] = v.get(e);
    return out;
}
// The cast keeps the low 16 bits of a value.
RSP::r128 from(const Elements& values) {
    RSP::r128 v;
    for (int e = 0; e < 8; e++) v.set(e, static_cast<int16_t>(values[e]));
    return v;
}
// DMEM bytes 0x100 + i = 0xA0 + i.
void fill_dmem() {
    // 0x40 bytes cover 0x100 to 0x13F with 0xA0 to 0xDF, so a byte read back tells which address
    // it came from.
    for (uint32_t i = 0; i < 0x40; i++) RSP::dmem_w8(0x100 + i, static_cast<uint8_t>(0xA0 + i));
}

TEST(RspVector, ElementsAreBigEndianPairsOfBytes) {
    RSP::r128 v = from({0x0102, 0x0304, -1, 0, 0, 0, 0, 0x7F80});
    EXPECT_EQ(v.byte(0), 0x01);
    EXPECT_EQ(v.byte(1), 0x02);
    EXPECT_EQ(v.byte(3), 0x04);
    EXPECT_EQ(v.byte(4), 0xFF);
    EXPECT_EQ(v.byte(15), 0x80);
    // Byte 14 is the high half of element 7, so 0x7F80 becomes 0x1280; byte 1 is the low half of
    // element 0, so 0x0102 becomes 0x0134.
    v.set_byte(14, 0x12);
    v.set_byte(1, 0x34);
    EXPECT_EQ(elements(v), (Elements{0x0134, 0x0304, -1, 0, 0, 0, 0, 0x1280}));
}

TEST(RspVector, ElementSelectionRepeatsTheChosenElements) {
    // Row s gives the source of each element: 0 and 1 pick it unchanged, 2 and 3 one of each pair,
    // 4 to 7 one of each four, and 8 to 15 element s - 8 throughout. Row 3, for one, takes element
    // 5 for both 4 and 5.
    const Elements rows[16] = {
        {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 0, 2, 2, 4, 4, 6, 6}, {1, 1, 3, 3, 5, 5, 7, 7},
        {0, 0, 0, 0, 4, 4, 4, 4}, {1, 1, 1, 1, 5, 5, 5, 5}, {2, 2, 2, 2, 6, 6, 6, 6}, {3, 3, 3, 3, 7, 7, 7, 7},
        {0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2, 2, 2}, {3, 3, 3, 3, 3, 3, 3, 3},
        {4, 4, 4, 4, 4, 4, 4, 4}, {5, 5, 5, 5, 5, 5, 5, 5}, {6, 6, 6, 6, 6, 6, 6, 6}, {7, 7, 7, 7, 7, 7, 7, 7},
    };
    // Eight different values, so a wrongly chosen element cannot pass for the right one.
    const RSP::r128 v = from({0x1100, 0x2211, 0x3322, 0x4433, -0x5544, 0x6655, 0x7766, -0x0877});
    for (int s = 0; s < 16; s++) {
        SCOPED_TRACE(s);
        Elements expected;
        for (int e = 0; e < 8; e++) expected[e] = v.get(rows[s][e]);
        EXPECT_EQ(elements(v(s)), expected);
        EXPECT_EQ(elements(v(s + 16)), expected);  // only the low four bits count
    }
}

TEST(RspVector, QuadLoadsFillUpToTheLineEnd) {
    struct Case {
        uint32_t base;
        int32_t offset;
        bool rest;  // LRV instead of LQV
        Elements expected;
    };
    // The offset counts 16-byte lines: 0x0F5 with 1 is 0x105. LQV reads from there to 0x10F, 11
    // bytes into the front of the register. LRV at 0x115 reads the 5 bytes from 0x110 up to the
    // address into the register's end, and nothing when the address is aligned.
    const Case cases[] = {
        {0x100, 0, false, {0xA0A1, 0xA2A3, 0xA4A5, 0xA6A7, 0xA8A9, 0xAAAB, 0xACAD, 0xAEAF}},
        {0x0F5, 1, false, {0xA5A6, 0xA7A8, 0xA9AA, 0xABAC, 0xADAE, 0xAF77, 0x7777, 0x7777}},
        {0x10B, 0, false, {0xABAC, 0xADAE, 0xAF77, 0x7777, 0x7777, 0x7777, 0x7777, 0x7777}},
        {0x105, 1, true, {0x7777, 0x7777, 0x7777, 0x7777, 0x7777, 0x77B0, 0xB1B2, 0xB3B4}},
        {0x110, 1, true, {0x7777, 0x7777, 0x7777, 0x7777, 0x7777, 0x7777, 0x7777, 0x7777}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.base << " " << c.rest);
        fill_dmem();
        // 0x77 lies outside the fill's range, so bytes the load left alone stand out.
        RSP::r128 v = from({0x7777, 0x7777, 0x7777, 0x7777, 0x7777, 0x7777, 0x7777, 0x7777});
        if (c.rest) {
            RSP::LRV(v, c.base, c.offset);
        } else {
            RSP::LQV(v, c.base, c.offset);
        }
        Elements expected = c.expected;
        // The table spells elements unsigned; 0xA0A1 must become -24415 to match what get()
        // returns.
        for (int& e : expected) e = static_cast<int16_t>(e);
        EXPECT_EQ(elements(v), expected);
    }
}

TEST(RspVector, QuadStoreEndsAtTheLineAndWraps) {
    fill_dmem();
    RSP::r128 v = from({0x0102, 0x0304, 0x0506, 0x0708, 0x090A, 0x0B0C, 0x0D0E, 0x0F10});
    // Only 5 bytes fit before the line ends at 0x10F; 0x110 keeps its fill.
    RSP::SQV(v, 0x10B, 0);
    for (uint32_t i = 0; i < 5; i++) EXPECT_EQ(RSP::dmem_u8(0x10B + i), 1 + i);
    EXPECT_EQ(RSP::dmem_u8(0x110), 0xB0);
    RSP::SQV(v, 0xFF0, 0);
    EXPECT_EQ(RSP::dmem_u8(0xFFF), 0x10);
    EXPECT_EQ(RSP::dmem_s16(0xFFE), 0x0F10);
    RSP::SQV(v, 0xFF0, 1);  // 0x1000 is DMEM 0
    EXPECT_EQ(RSP::dmem_u32(0x000), 0x01020304u);
}

TEST(RspVector, DoubleLoadsAndStoresMoveEightBytesAtEitherHalf) {
    fill_dmem();
    RSP::r128 v = from({1, 2, 3, 4, 5, 6, 7, 8});
    // Here the offset counts 8 bytes, and the last argument is the register byte to start at: 8
    // replaces elements 4 to 7 and leaves 0 to 3.
    RSP::LDV(v, 0x0F8, 2, 8);  // 0x108
    EXPECT_EQ(elements(v), (Elements{1, 2, 3, 4, static_cast<int16_t>(0xA8A9), static_cast<int16_t>(0xAAAB),
                                     static_cast<int16_t>(0xACAD), static_cast<int16_t>(0xAEAF)}));
    RSP::LDV(v, 0x103, 0, 0);  // any byte address
    EXPECT_EQ(v.get(0), static_cast<int16_t>(0xA3A4));
    EXPECT_EQ(v.get(3), static_cast<int16_t>(0xA9AA));
    // Bytes 8 to 15 of the register go to 0x121 through 0x128; 0x129 still holds the fill, 0xA0 +
    // 0x29.
    RSP::SDV(v, 0x121, 0, 8);
    EXPECT_EQ(RSP::dmem_u8(0x121), 0xA8);
    EXPECT_EQ(RSP::dmem_u8(0x128), 0xAF);
    EXPECT_EQ(RSP::dmem_u8(0x129), 0xC9);
    RSP::SDV(v, 0x130, 0, 0);
    EXPECT_EQ(RSP::dmem_u32(0x130), 0xA3A4A5A6u);
}

TEST(RspVector, AddSaturatesAndConsumesTheCarry) {
    RSP::Flags flags;
    RSP::Accumulator acc;
    acc.set_lane(1, 0x123400000000);
    acc.set_lane(2, -0x100000000);
    RSP::r128 a = from({0x7FFF, -0x8000, 100, -1, 0x4000, 0, 0, 5});
    RSP::r128 b = from({1, -1, -100, -1, 0x4000, 0, 0, -6});
    // Bits 0 and 7 add one to elements 0 and 7: 5 - 6 + 1 gives 0.
    flags.carry = 0x81;
    flags.not_equal = 0x0F;
    RSP::r128 d;
    RSP::VADD(d, a, b, flags, acc);
    EXPECT_EQ(elements(d), (Elements{0x7FFF, -0x8000, 0, -2, 0x7FFF, 0, 0, 0}));
    // The accumulator takes the sum before saturation: 0x7FFF + 1 + 1 is 0x8001, kept as -0x7FFF
    // while the result is clamped to 0x7FFF.
    EXPECT_EQ(acc.low(0), -0x7FFF);
    EXPECT_EQ(acc.low(1), 0x7FFF);
    // Only the low 16 bits of a lane are replaced; the upper bits stay.
    EXPECT_EQ(acc.lane(1), 0x123400007FFF);
    EXPECT_EQ(acc.lane(2), -0x100000000);
    EXPECT_EQ(flags.carry, 0);
    EXPECT_EQ(flags.not_equal, 0);
}

TEST(RspVector, AddWithCarryOutWrapsAndSetsOneBitPerElement) {
    RSP::Flags flags;
    RSP::Accumulator acc;
    flags.not_equal = 0xFF;
    RSP::r128 a = from({-1, 0x7FFF, -0x8000, 1, -2, 0, 0x1234, -0x8000});
    RSP::r128 b = from({1, 1, -0x8000, 1, -2, 0, 0x1234, 0x7FFF});
    RSP::r128 d;
    RSP::VADDC(d, a, b, flags, acc);
    EXPECT_EQ(elements(d), (Elements{0, -0x8000, 0, 2, -4, 0, 0x2468, -1}));
    // The carry is that of the unsigned sum: elements 0, 2 and 4 pass 0xFFFF, giving bits 1 + 4 +
    // 16. Element 1 overflows only as signed (0x7FFF + 1) and sets none.
    EXPECT_EQ(flags.carry, 0x15);
    EXPECT_EQ(flags.not_equal, 0);
    EXPECT_EQ(acc.low(4), -4);
}

}  // namespace
