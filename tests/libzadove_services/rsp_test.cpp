// The vector unit's tables, and how a task's DMEM is prepared and its
// microcode judged.
#include <cstring>

#include "zadove/rsp.h"
#include "zadove_test/harness.h"

namespace {

using zadove::test::TranslatedTest;

uint32_t seen_ucode = 0;
// What `fake_ucode` returns as its exit reason: `run_task` succeeds on 1, and 7 makes it fail. It
// outlives a single test, so `SetUp` puts it back to 1.
int next_exit = 1;
int fake_ucode(uint8_t*, uint32_t ucode_addr) {
    seen_ucode = ucode_addr;
    return next_exit;
}
// Only type 2 has a microcode here; any other type gets null, which `run_task` must report as a
// failure.
zadove::rsp::RspUcodeFunc* pick(const OSTask* task) { return task->type == 2 ? fake_ucode : nullptr; }

class RspTest : public TranslatedTest {
protected:
    void SetUp() override {
        TranslatedTest::SetUp();
        zadove::rsp::set_callbacks({pick});
        next_exit = 1;
    }
    OSTask task(uint32_t type, uint32_t data) {
        OSTask t{};
        // Each word gets a different value (0x11, 0x1011, 0x2011 and so on), so a field lost or
        // moved on the way to DMEM shows in the `memcmp`.
        uint32_t words[16];
        for (uint32_t i = 0; i < 16; i++) words[i] = 0x1000 * i + 0x11;
        std::memcpy(&t, words, sizeof(t));
        t.type = type;
        t.ucode = 0x80123400;
        t.ucode_data = data;
        return t;
    }
};

TEST_F(RspTest, TablesMatchTheHardware) {
    zadove::rsp::constants_init();
    EXPECT_EQ(rspReciprocals[0], 0xFFFF);
    EXPECT_EQ(rspReciprocals[1], 0xFF00);
    EXPECT_EQ(rspReciprocals[511], 0x0040);
    EXPECT_EQ(rspInverseSquareRoots[0], 0x6A09);
    EXPECT_EQ(rspInverseSquareRoots[1], 0xFFFF);
    // Every entry: the largest b >= 0x20000 with b * b * a < 2^44, halved,
    // here found by bisection.
    for (uint64_t j = 0; j < 512; j++) {
        uint64_t a = (j + 512) >> (j & 1);
        // `lo` always meets the bound and `hi` never does, so the loop ends with `lo` as the
        // largest b. For j = 0, a is 512 and b is 185363; halved that is 0x16A09, and the cast
        // keeps the low 16 bits, 0x6A09.
        uint64_t lo = 0x20000, hi = 1ULL << 22;
        while (lo + 1 < hi) {
            uint64_t mid = (lo + hi) / 2;
            (mid * mid * a < (1ULL << 44) ? lo : hi) = mid;
        }
        EXPECT_EQ(rspInverseSquareRoots[j], static_cast<uint16_t>(lo >> 1)) << j;
    }
}

TEST_F(RspTest, DmemGetsTheTaskRecordAndTheAlignedMicrocodeDataWordSwapped) {
    std::vector<uint8_t> data(0x1000);
    for (size_t i = 0; i < data.size(); i++) data[i] = static_cast<uint8_t>(i * 3 + 1);
    mem().write_bytes(0x80200000, data);
    // A filler that shows which bytes `run_task` leaves unwritten.
    std::memset(dmem, 0xCC, sizeof(dmem));

    OSTask t = task(2, 0x00200005);  // physical, unaligned: read from 0x80200000
    ASSERT_TRUE(zadove::rsp::run_task(rdram(), &t));
    EXPECT_EQ(seen_ucode, 0x80123400u);
    EXPECT_EQ(std::memcmp(dmem + 0xFC0, &t, sizeof(t)), 0);
    uint32_t first;
    std::memcpy(&first, dmem, 4);
    EXPECT_EQ(first, mem().read<uint32_t>(0x80200000));
    // Within each word the bytes are reversed: data[0] lands in dmem[3], data[3] in dmem[0].
    for (uint32_t i = 0; i < 0xF80; i++) ASSERT_EQ(dmem[i ^ 3], data[i]) << i;
    // The 64 bytes between the data's end and the task record at 0xFC0 keep the filler.
    for (uint32_t i = 0xF80; i < 0xFC0; i++) ASSERT_EQ(dmem[i], 0xCC) << i;
}

TEST_F(RspTest, MissingMicrocodeAndAbnormalExitsFail) {
    OSTask gfx = task(1, 0x80200000);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(zadove::rsp::run_task(rdram(), &gfx));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "No registered RSP ucode for 1 (returned `nullptr`)\n");

    // Here a microcode is found and runs, but its exit reason is not 1.
    next_exit = 7;
    OSTask audio = task(2, 0x80200000);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(zadove::rsp::run_task(rdram(), &audio));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "RSP ucode 2 exited unexpectedly. exit_reason: 7\n");
}

}  // namespace
