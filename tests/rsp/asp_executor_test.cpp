// The microcode's frame: list fetch in chunks, dispatch through the handler
// table, the exits and the error path, and the selector.
#include <gmock/gmock.h>

#include "asp_task.h"

namespace asp_test {
namespace {

using ::testing::HasSubstr;

constexpr uint32_t kRecords = 0x80300000;

// Each progress command keeps its own record: the bytes left after it show
// how the list was cut into chunks.
TEST_F(AspTest, ListIsFetchedInChunksOfEightCommands) {
    for (int count : {8, 9}) {
        SCOPED_TRACE(count);
        SetUp();
        std::vector<Cmd> cmds;
        for (int i = 0; i < count; i++) cmds.push_back(cmd(kOpProgress, 0x010000 | (0x100 + i), kRecords + 0x20 * i));
        ASSERT_TRUE(run(cmds));
        for (int i = 0; i < count; i++) {
            uint32_t rec = kRecords + 0x20 * i;
            EXPECT_EQ(mem.read<uint16_t>(rec), 0x100 + i);
            EXPECT_EQ(mem.read<uint32_t>(rec + 4), 1u);
            EXPECT_EQ(mem.read<int32_t>(rec + 8), 8 * (count - 1 - i));
            int chunk_left = i < 8 ? 64 - 8 * (i + 1) : 8 * (count - 1 - i);
            EXPECT_EQ(mem.read<int32_t>(rec + 12), chunk_left);
        }
    }
}

TEST_F(AspTest, ProgressRecordCountsAndKeepsTheRestOfTheRecord) {
    mem.write<uint32_t>(kRecords + 4, 41);
    mem.write<uint32_t>(kRecords + 0x14, 0xCAFEF00D);
    ASSERT_TRUE(run({cmd(kOpProgress, 0x020007, kRecords), cmd(kOpProgress, 0x020007, kRecords)}));
    EXPECT_EQ(mem.read<uint32_t>(kRecords + 4), 43u);
    EXPECT_EQ(mem.read<uint32_t>(kRecords + 0x14), 0xCAFEF00Du);
}

TEST_F(AspTest, FirstCommandOfAChunkRunsBeforeAnyCount) {
    // A data size of 4 fetches only the first word: the command still runs,
    // with whatever the chunk area held as its second word.
    mem.write<uint32_t>(kUcodeData + 0x304, 0x00123456);
    ASSERT_TRUE(run({cmd(0x0F, 0, 0x00654321)}, 4));
    EXPECT_EQ(RSP::dmem_u32(0x2F0), 0x123456u);
}

TEST_F(AspTest, EntryIsMaskedToTheProgramsAddressRange) {
    dmem_samples(0x400, {1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_TRUE(run({cmd(kOpAliasClear, 0x400, 16)}));
    EXPECT_EQ(out_samples(0x400, 8), std::vector<int>(8, 0));
}

TEST_F(AspTest, StopLabelEndsWithTwo) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(run({cmd(0x0F, 0, 0x1000), cmd(kOpStop, 0, 0), cmd(0x0F, 0, 0x2000)}));
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("RSP ucode 2 exited unexpectedly. exit_reason: 2\n"));
    EXPECT_EQ(RSP::dmem_u32(0x2F0), 0x1000u);
}

TEST_F(AspTest, UndefinedLabelEndsWithThree) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(run({cmd(kOpUndefined, 0, 0)}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "aspMain: jump to undefined L_0F60\n");
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("exit_reason: 3\n"));
}

TEST_F(AspTest, UnhandledEntryPrintsTargetAndRegisterDump) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(run({cmd(0x0F, 0, 0x1000), cmd(kOpBadEntry, 0, 0)}));
    std::string out = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_THAT(out, testing::MatchesRegex(
                         "Unhandled jump target 0x1ABC in microcode aspMain, coming from \\[.*aspMain.cpp:[0-9]+\\]\n"
                         "Register dump: r0  = 00000000 r1  = 00000000 .*\n"
                         "r8  = .*\nr16 = .*\nr24 = 000002E0 .* r31 = 00000000\n"));
    // r23 and r28 keep their roles: scratch base and the next command.
    EXPECT_THAT(out, HasSubstr("r23 = 00000FC0"));
    EXPECT_THAT(out, HasSubstr("r28 = 80200010"));
    EXPECT_EQ(RSP::dmem_u32(0x2F0), 0x1000u);
}

TEST(AspSelector, AudioTasksRunTheAudioMicrocode) {
    OSTask task{};
    task.type = didurarizod::kOsTaskAudio;
    EXPECT_EQ(get_rsp_microcode(&task), &aspMain);
    for (uint32_t type : {0u, 1u, 3u, 7u}) {
        task.type = type;
        EXPECT_EQ(get_rsp_microcode(&task), &stub_rsp_run);
    }
}

TEST_F(AspTest, OtherTasksSucceedWithoutTouchingMemory) {
    zadove::test::MemoryWatch watch;
    std::vector<uint8_t> before(dmem, dmem + sizeof(dmem));
    OSTask task{};
    task.type = 1;
    EXPECT_EQ(get_rsp_microcode(&task)(mem.rdram(), 0), 1);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
    EXPECT_EQ(std::vector<uint8_t>(dmem, dmem + sizeof(dmem)), before);
}

}  // namespace
}  // namespace asp_test
