// Block copy, clear and compare against a host model over a table of
// alignments and lengths, the string routines and the division helpers.
#include <cstring>

#include "game/records/division.h"
#include "zadove_test/game_fixture.h"

namespace {

using zadove::test::MemoryWatch;

constexpr uint32_t kArea = 0x80100000;

// The tests keep a host-side copy of the 256 bytes at kArea, apply the expected change to that
// copy and compare it with what the routine left in console memory.
class MemoryTest : public zadove::test::GameTest {
protected:
    // A recognisable pattern over 256 bytes from kArea.
    std::vector<uint8_t> fill_pattern() {
        std::vector<uint8_t> bytes(256);
        // Because 7 is odd, i * 7 + 1 takes 256 different values modulo 256, so a byte copied from
        // the wrong offset cannot match by chance.
        for (size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
        mem().write_bytes(kArea, bytes);
        return bytes;
    }
};

struct CopyCase {
    uint32_t src_off, dst_off;
    int32_t n;
};

TEST_F(MemoryTest, BcopyMatchesMemmoveForEveryAlignmentAndOverlap) {
    const CopyCase cases[] = {
        {0, 1, 100},  {1, 0, 100},   // shifted up and down by one byte
        {0, 4, 100},  {4, 0, 100},   // overlapping, same alignment
        {3, 7, 61},   {7, 3, 61},    // same alignment, ragged ends
        {0, 128, 64}, {130, 2, 90},  // disjoint
        {1, 6, 15},   {0, 8, 16},    // around the byte-copy threshold
        {5, 5, 30},   {10, 20, 0},  {10, 20, -4},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "src+" << c.src_off << " dst+" << c.dst_off << " n=" << c.n);
        std::vector<uint8_t> want = fill_pattern();
        // The guard keeps a negative length away from the cast, where -4 would become a huge
        // size_t. For 0 and -4 the model stays the untouched pattern, so bcopy_zadove must do
        // nothing and still return the destination.
        if (c.n > 0) std::memmove(&want[c.dst_off], &want[c.src_off], static_cast<size_t>(c.n));
        MemoryWatch watch;
        gpr r = caller.call(bcopy_zadove, kArea + c.src_off, kArea + c.dst_off, c.n);
        EXPECT_EQ(static_cast<uint32_t>(r), kArea + c.dst_off);
        EXPECT_EQ(mem().read_bytes(kArea, 256), want);
        // The whole pattern area is allowed because the comparison above already judges it byte by
        // byte; the watch covers stray writes elsewhere.
        watch.allow(kArea, 256).allow(0x807F0000, 0xFFF0);
        EXPECT_TRUE(watch.unchanged_outside_allowed());
    }
}

TEST_F(MemoryTest, BlkclrClearsExactlyTheRange) {
    const struct {
        uint32_t addr;
        int32_t n;
    } cases[] = {{0x80100001, 11}, {0x80100003, 100}, {0x80100000, 64}, {0x80100002, 2}, {0x80100000, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.addr << " n=" << std::dec << c.n);
        std::vector<uint8_t> want = fill_pattern();
        // For 0x80100001 and 11 this clears offsets 1 to 11, so offsets 0 and 12 must still hold
        // the pattern. With n = 0 the model is unchanged.
        for (int32_t i = 0; i < c.n; i++) want[c.addr - kArea + i] = 0;
        caller.call(blkclr, c.addr, c.n);
        EXPECT_EQ(mem().read_bytes(kArea, 256), want);
    }
}

TEST_F(MemoryTest, BcmpSaysOneAtTheFirstDifference) {
    fill_pattern();
    // The copy starts at a multiple of four while its source starts at kArea + 1, so the equal
    // ranges differ in alignment.
    mem().write_bytes(0x80100080, mem().read_bytes(kArea + 1, 64));
    EXPECT_EQ(caller.call(_bcmp, kArea + 1, 0x80100080u, 64), 0u);
    EXPECT_EQ(caller.call(_bcmp, kArea + 1, 0x80100080u, 0), 0u);
    mem().write<uint8_t>(0x80100080 + 40, 0xEE);
    EXPECT_EQ(caller.call(_bcmp, kArea + 1, 0x80100080u, 64), 1u);
    // The changed byte is at index 40, and a length of 40 ends at index 39, so the ranges still
    // count as equal.
    EXPECT_EQ(caller.call(_bcmp, kArea + 1, 0x80100080u, 40), 0u);
    mem().write<uint8_t>(0x80100080, 0x00);
    EXPECT_EQ(caller.call(bcmp_zadove, kArea + 1, 0x80100080u, 3), 1u);
}

TEST_F(MemoryTest, MemcpyCopiesUpwardOneByteAtATime) {
    mem().write_bytes(kArea, {'a', 'b', 'c', 'd', 'e', 'f'});
    EXPECT_EQ(call_u32(memcpy_zadove, kArea + 1, kArea, 4), kArea + 1);
    // Each byte copied is the one just written.
    EXPECT_EQ(mem().read_bytes(kArea, 6), (std::vector<uint8_t>{'a', 'a', 'a', 'a', 'a', 'f'}));
}

TEST_F(MemoryTest, StrlenAndStrchr) {
    mem().write_string(0x80100001, "abc");
    EXPECT_EQ(caller.call(strlen_zadove, 0x80100001u), 3u);
    EXPECT_EQ(call_u32(strchr_zadove, 0x80100001u, 'c'), 0x80100003u);
    // Searching for 0 finds the terminator at offset 4, after 'a', 'b' and 'c' at 1 to 3, whereas
    // a missing character gives 0.
    EXPECT_EQ(call_u32(strchr_zadove, 0x80100001u, 0), 0x80100004u);
    EXPECT_EQ(caller.call(strchr_zadove, 0x80100001u, 'd'), 0u);
    // Only the low byte of the character counts.
    EXPECT_EQ(call_u32(strchr_zadove, 0x80100001u, 0x162), 0x80100002u);
}

TEST_F(MemoryTest, LdivTruncatesTowardZero) {
    const struct {
        int32_t num, den, quot, rem;
    } cases[] = {{7, -2, -3, 1}, {-7, 2, -3, -1}, {-7, -2, 3, -1}, {123456789, 10, 12345678, 9}};
    for (const auto& c : cases) {
        // The first argument is where the result goes, quotient at +0 and remainder at +4, and
        // that address is returned. The remainder takes the numerator's sign: -7 / 2 gives -3 and
        // -1.
        EXPECT_EQ(call_u32(ldiv_zadove, 0x80100000u, c.num, c.den), 0x80100000u);
        EXPECT_EQ(mem().read<int32_t>(0x80100000), c.quot) << c.num << "/" << c.den;
        EXPECT_EQ(mem().read<int32_t>(0x80100004), c.rem) << c.num << "%" << c.den;
    }
}

TEST_F(MemoryTest, LldivOnSixtyFourBitOperands) {
    const struct {
        int64_t num, den;
    } cases[] = {{7, -2}, {-7, 2}, {-1, 16}, {INT64_MIN + 1, 10}, {0x123456789ABCDEFLL, 1000}};
    for (const auto& c : cases) {
        caller.call(lldiv_zadove, 0x80100000u, zadove_u64{static_cast<uint64_t>(c.num)},
                    zadove_u64{static_cast<uint64_t>(c.den)});
        // Host division also truncates toward zero, so it can serve as the model: -1 / 16 gives
        // quotient 0 and remainder -1.
        EXPECT_EQ(mem().read<int64_t>(0x80100000), c.num / c.den);
        EXPECT_EQ(mem().read<int64_t>(0x80100008), c.num % c.den);
    }
}

TEST_F(MemoryTest, LdivByZeroStopsWithTheBreakReport) {
    EXPECT_EXIT(
        {
            dup2(2, 1);
            caller.call(ldiv_zadove, 0x80100000u, 7, 0);
        },
        ::testing::ExitedWithCode(1), "Encountered break at original vram");
}

}  // namespace
