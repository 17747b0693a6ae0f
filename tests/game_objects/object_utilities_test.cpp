// Checked copies and fills, counters and small utilities.
#include <unistd.h>

#include "utilities_fixture.h"

namespace object_utilities_test {
namespace {

constexpr uint32_t kSrc = 0x80200000;
constexpr uint32_t kDst = 0x80201000;

// The fatal stops of the checked routines give a file name by address. Placing the names in memory
// first lets the tests compare them as text, and the bytes 1 to 8 at kSrc make it visible which
// source byte landed where.
class CheckedMemoryTest : public ObjUtilTest {
protected:
    CheckedMemoryTest() {
        zadove::test::place_stop_files(mem(), {{0x800B0DAC, "memcpy16.c"},
                                               {0x800B0DB8, "memcpy8.c"},
                                               {0x800B0DC4, "memset16.c"},
                                               {0x800B0DD0, "memset8.c"}});
        mem().write_bytes(kSrc, {1, 2, 3, 4, 5, 6, 7, 8});
    }
};

TEST_F(CheckedMemoryTest, CopiesWholeHalfwordsAndBytes) {
    MemoryWatch watch;
    // The size is in bytes even for the halfword copy: 2 copies a single halfword, and the third
    // byte stays 0.
    caller.call(memory_copy_halves, kDst, kSrc, 2);
    EXPECT_EQ(mem().read_bytes(kDst, 3), (std::vector<uint8_t>{1, 2, 0}));
    // The byte version takes an odd source address and an odd size, both of which a halfword copy
    // could not handle.
    caller.call(memory_copy_bytes, kDst + 0x10, kSrc + 1, 3);
    EXPECT_EQ(mem().read_bytes(kDst + 0x10, 4), (std::vector<uint8_t>{2, 3, 4, 0}));
    // Only the 2 and 3 bytes asked for are allowed to differ, plus one fixed range left out of the
    // comparison, so a write past either end would be noticed.
    watch.allow(kDst, 2).allow(kDst + 0x10, 3).allow(0x807F0000, 0xFFF0);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
}

TEST_F(CheckedMemoryTest, FillsHalfwordsAndBytes) {
    caller.call(memory_fill_halves, kDst, 6, 0xBEEF);
    // Six bytes are three halfwords, each stored high byte first as on the console, and the two
    // bytes behind them stay 0.
    EXPECT_EQ(mem().read_bytes(kDst, 8), (std::vector<uint8_t>{0xBE, 0xEF, 0xBE, 0xEF, 0xBE, 0xEF, 0, 0}));
    caller.call(memory_fill_bytes, kDst + 0x10, 3, 0x1A5);  // only the low byte counts
    EXPECT_EQ(mem().read_bytes(kDst + 0x10, 4), (std::vector<uint8_t>{0xA5, 0xA5, 0xA5, 0}));
}

TEST_F(CheckedMemoryTest, OverlappingCopyUpwardRepeatsTheStart) {
    // The destination starts 2 bytes above the source and the copy runs upward, so from the third
    // byte on it reads what it has just written, and the pair 1, 2 spreads over the range. Code
    // that needs an intact overlapping move cannot use this routine.
    caller.call(memory_copy_bytes, kSrc + 2, kSrc, 6);
    EXPECT_EQ(mem().read_bytes(kSrc, 8), (std::vector<uint8_t>{1, 2, 1, 2, 1, 2, 1, 2}));
}

// The three arguments mean different things by routine: destination, source and size for a copy,
// but destination, size and fill value for a fill.
struct RefusedCall {
    const char* what;
    zadove_func_ptr fn;
    uint32_t a0, a1, a2;
    const char* file;
    int line;
};

class RefusedRangeTest : public CheckedMemoryTest, public ::testing::WithParamInterface<RefusedCall> {};

// The memory watch begins before the call, so besides the stop with the right file and line the
// test shows that no part of the range was written before the refusal.
TEST_P(RefusedRangeTest, StopsWithoutWriting) {
    const RefusedCall& c = GetParam();
    MemoryWatch watch;
    EXPECT_HUNG_UP(caller.call(c.fn, c.a0, c.a1, c.a2), c.file, c.line);
    watch.allow(0x807F0000, 0xFFF0);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
}

// The rows cover null, segment bits, zero size and, for halfwords, odd or negative size.
// 0xFFFFFFFE is -2, an even number, so that row is refused for its sign and not for oddness.
INSTANTIATE_TEST_SUITE_P(
    Checks, RefusedRangeTest,
    ::testing::Values(
        RefusedCall{"half copy of 3 bytes", memory_copy_halves, kDst, kSrc, 3, "memcpy16.c", 456},
        RefusedCall{"half copy of 0 bytes", memory_copy_halves, kDst, kSrc, 0, "memcpy16.c", 456},
        RefusedCall{"half copy of negative size", memory_copy_halves, kDst, kSrc, 0xFFFFFFFE, "memcpy16.c", 456},
        RefusedCall{"half copy from a ROM reference", memory_copy_halves, kDst, 0x81000000, 2, "memcpy16.c", 456},
        RefusedCall{"half copy to null", memory_copy_halves, 0, kSrc, 2, "memcpy16.c", 456},
        RefusedCall{"byte copy from null", memory_copy_bytes, kDst, 0, 1, "memcpy8.c", 484},
        RefusedCall{"byte copy from segment bits", memory_copy_bytes, kDst, 0x88000000, 1, "memcpy8.c", 484},
        RefusedCall{"byte copy of 0", memory_copy_bytes, kDst, kSrc, 0, "memcpy8.c", 484},
        RefusedCall{"half fill of odd size", memory_fill_halves, kDst, 5, 0, "memset16.c", 583},
        RefusedCall{"half fill to segment bits", memory_fill_halves, 0x81000000, 2, 0, "memset16.c", 583},
        RefusedCall{"byte fill to null", memory_fill_bytes, 0, 4, 0, "memset8.c", 612},
        RefusedCall{"byte fill of 0", memory_fill_bytes, kDst, 0, 0, "memset8.c", 612}),
    [](const ::testing::TestParamInfo<RefusedCall>& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so the
        // description is adapted: "byte copy of 0" becomes "byte_copy_of_0". Descriptions must
        // stay distinct after this, because duplicate names are rejected.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(CheckedMemoryTest, CopyChecksOnlyTheSourceSegment) {
    // A destination with segment bits is the caller's affair.
    EXPECT_EQ(caller.call(memory_copy_allowed, 0x81000000u, kSrc, 4, 2), 1u);
    // 0x80F00000 passes and 0x81000000 does not: the top byte decides, not how far into memory the
    // address lies.
    EXPECT_EQ(caller.call(memory_copy_allowed, kDst, 0x80F00000u, 4, 2), 1u);
    EXPECT_EQ(caller.call(memory_copy_allowed, kDst, 0x81000000u, 4, 2), 0u);
    // For a fill the destination is the address checked, so the value a copy accepted as its
    // destination is refused here.
    EXPECT_EQ(caller.call(memory_fill_allowed, 0x81000000u, 4, 2), 0u);
    EXPECT_EQ(caller.call(memory_fill_allowed, kDst, 4, 2), 1u);
}

// A unit of 0 cannot divide the size: the checks end in the division's
// break, as on the console, not in a host arithmetic trap.
using CheckedMemoryDeathTest = CheckedMemoryTest;

TEST_F(CheckedMemoryDeathTest, ZeroUnitBreaks) {
    // The death test matches standard error, hence the dup2 inside the child process. Address and
    // size are valid in this call, so the check gets as far as dividing by the unit.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            caller.call(memory_copy_allowed, kDst, kSrc, 4, 0);
        },
        ::testing::ExitedWithCode(1), "Encountered break at original vram 0x800654B4");
    EXPECT_EXIT(
        {
            dup2(2, 1);
            caller.call(memory_fill_allowed, kDst, 4, 0);
        },
        ::testing::ExitedWithCode(1), "Encountered break at original vram 0x800656BC");
    // Refused before the division: nothing to break on.
    EXPECT_EQ(caller.call(memory_copy_allowed, 0u, kSrc, 4, 0), 0u);
    // A size of -1 is turned away before the unit is used, so even a unit of 0 gives a plain
    // refusal.
    EXPECT_EQ(caller.call(memory_fill_allowed, kDst, -1, 0), 0u);
}

using ObjectUtilitiesTest = ObjUtilTest;

TEST_F(ObjectUtilitiesTest, VectorCopies) {
    mem().write_words(kSrc, {1, 2, 3, 4});
    caller.call(vector_copy_3, kDst, kSrc);
    caller.call(vector_copy_2, kDst + 0x20, kSrc);
    EXPECT_EQ(mem().read<uint32_t>(kDst + 8), 3u);
    // The source has a fourth word, 4, so a 0 here shows that exactly three words were copied.
    EXPECT_EQ(mem().read<uint32_t>(kDst + 12), 0u);
    EXPECT_EQ(mem().read<uint32_t>(kDst + 0x24), 2u);
    EXPECT_EQ(mem().read<uint32_t>(kDst + 0x28), 0u);
}

TEST_F(ObjectUtilitiesTest, ByteComparison) {
    mem().write_bytes(kSrc, {1, 2, 3});
    mem().write_bytes(kDst, {1, 2, 4});
    EXPECT_EQ(caller.call(memory_bytes_equal, kSrc, kDst, 2), 1u);
    EXPECT_EQ(caller.call(memory_bytes_equal, kSrc, kDst, 3), 0u);
    // A length of 0 compares nothing and counts as equal.
    EXPECT_EQ(caller.call(memory_bytes_equal, kSrc, kDst, 0), 1u);
}

TEST_F(ObjectUtilitiesTest, InsertionSortIsUnsignedAndLeavesShortArrays) {
    // These local helpers hide the fixture's put and get inside this test and work on the halfword
    // array at kDst.
    auto put = [&](std::vector<uint16_t> v) {
        for (size_t i = 0; i < v.size(); i++) mem().write<uint16_t>(kDst + 2 * i, v[i]);
    };
    auto get = [&](size_t n) {
        std::vector<uint16_t> v;
        for (size_t i = 0; i < n; i++) v.push_back(mem().read<uint16_t>(kDst + 2 * i));
        return v;
    };
    put({3, 1, 0xFFFF, 2});
    caller.call(halves_insertion_sort, kDst, 4);
    // 0xFFFF comes last because the comparison is unsigned; as a signed halfword it would be -1
    // and come first.
    EXPECT_EQ(get(4), (std::vector<uint16_t>{1, 2, 3, 0xFFFF}));
    put({5, 4});
    caller.call(halves_insertion_sort, kDst, 1);
    EXPECT_EQ(get(2), (std::vector<uint16_t>{5, 4}));
    put({9, 8, 7, 6, 5});
    caller.call(halves_insertion_sort, kDst, 3);  // only the first three
    EXPECT_EQ(get(5), (std::vector<uint16_t>{7, 8, 9, 6, 5}));
}

TEST_F(ObjectUtilitiesTest, ReloadingCounterS16) {
    mem().write<int16_t>(kDst, 0);
    std::vector<uint32_t> results, counters;
    for (int i = 0; i < 5; i++) {
        results.push_back(static_cast<uint32_t>(caller.call(countdown_halfword_step, kDst, 3, 0)));
        counters.push_back(static_cast<uint32_t>(mem().read<int16_t>(kDst)));
    }
    // The call that finds 0 reports 1, reloads 3 and counts down at once, leaving 2. A reload of 3
    // therefore gives a period of three calls.
    EXPECT_EQ(results, (std::vector<uint32_t>{1, 0, 0, 1, 0}));
    EXPECT_EQ(counters, (std::vector<uint32_t>{2, 1, 0, 2, 1}));
    // One-shot: stays at 0 and reports on every call after expiry.
    mem().write<int16_t>(kDst, 1);
    EXPECT_EQ(caller.call(countdown_halfword_step, kDst, 3, 1), 0u);
    EXPECT_EQ(caller.call(countdown_halfword_step, kDst, 3, 1), 1u);
    EXPECT_EQ(mem().read<int16_t>(kDst), 0);
    EXPECT_EQ(caller.call(countdown_halfword_step, kDst, 3, 1), 1u);
}

TEST_F(ObjectUtilitiesTest, CountdownS32) {
    mem().write<int32_t>(kDst, 0);
    std::vector<uint32_t> results, counters;
    for (int i = 0; i < 4; i++) {
        results.push_back(static_cast<uint32_t>(caller.call(countdown_word_step, kDst, 2)));
        counters.push_back(mem().read<uint32_t>(kDst));
    }
    // The word version differs from the halfword one: it reports on the call that reaches 0, and
    // the reload takes a call of its own. A reload of 2 thus repeats every three calls, 2, 1, 0.
    EXPECT_EQ(results, (std::vector<uint32_t>{0, 0, 1, 0}));
    EXPECT_EQ(counters, (std::vector<uint32_t>{2, 1, 0, 2}));
}

TEST_F(ObjectUtilitiesTest, EmptyRoutineReturnsZero) {
    // r2 is the result register. Filling it with 5 beforehand shows that the routine sets the 0
    // itself and does not just leave an old value standing.
    caller.ctx()->r2 = 5;
    EXPECT_EQ(caller.call(removal_routine_empty), 0u);
}

}  // namespace
}  // namespace object_utilities_test
