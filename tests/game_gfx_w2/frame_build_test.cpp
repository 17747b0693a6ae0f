/*
 * Runs the routine that builds a frame's display list, the walk over draw entries and the drawer
 * of generic records in simulated console memory, then compares the commands they write. The
 * fixture initialises the graphics context through func_80076AA0 and puts fakes in place of the
 * routines that hand out records and submit tasks. Each test sets the few words it varies, calls
 * one routine, and reads back memory, command lists and the fakes' call logs. Expected lists are
 * pieced together from two shared runs, the list opening and the image set-up.
 */
#include "fixture.h"

namespace gfx_w2_test {
namespace {

constexpr uint32_t kFrameRec = 0x80340000;
constexpr uint32_t kTask = 0x80350000;
constexpr uint32_t kFb = 0x80400000;
constexpr uint32_t kEntries = 0x80330000;
constexpr uint32_t kBuf1 = G::kBuffers + G::gbuf::kBytes;
constexpr uint32_t kRow1Text = 0x80091640, kRow1Data = 0x80092000;

// The near and far planes are in memory before func_80076AA0 runs, because the first test reads
// back the projection left in the context. The fakes return fixed addresses, so a test can
// recognise the frame record or the task wherever it turns up.
class FrameTest : public GfxTest {
protected:
    void SetUp() override {
        GfxTest::SetUp();
        mem().write<float>(G::kOrthoNear, -1.0f);
        mem().write<float>(G::kOrthoFar, 1.0f);
        caller.call(func_80076AA0, kContext);
        setw(G::kDrawEntries, kEntries);
        mem().write<uint16_t>(kFrameRec + G::frec::kWidth, 320);
        mem().write<uint16_t>(kFrameRec + G::frec::kHeight, 240);
        mem().write<uint8_t>(kFrameRec + G::frec::kSize, 2);
        setw(kFrameRec + G::frec::kFramebuffer, kFb);
        // Microcode table rows are 12 bytes long, so adding 12 selects row 1; row 0 is filled in
        // only by the generic record test.
        setw(G::kUcodeTable + 12 + G::kUcodeText, kRow1Text);
        setw(G::kUcodeTable + 12 + G::kUcodeData, kRow1Data);
        namespace N = G::neighbour;
        take_record_ = &fake(N::kTakeFrameRecord, "take frame record").returns(kFrameRec);
        take_task_ = &fake(N::kTakeTask, "take task").returns(kTask);
        fill_ = &fake(N::kFillGraphicsTask, "fill task");
        submit_ = &fake(N::kSubmitGraphicsTask, "submit graphics");
        cpu_ = &fake(N::kSubmitCpuTask, "submit cpu routine");
        marker_ = &fake(N::kSubmitMarker, "submit marker");
    }
    // An entry is eight bytes: the kind in byte 0 and the record address at offset 4. The count
    // becomes i + 1 on each call, so entries must be added in ascending order; writing entry 0
    // last would cut the list back to one.
    void entry(int i, uint8_t kind, uint32_t rec) {
        mem().write<uint8_t>(kEntries + 8 * i, kind);
        setw(kEntries + 8 * i + 4, rec);
        setw(G::kDrawEntryCount, static_cast<uint32_t>(i + 1));
    }
    // The opening of a list on buf under a microcode without 3D set-up.
    static std::vector<Cmd> open(uint32_t buf) {
        // 0xBC003406 sets segment 13 (0x34 is 13 * 4) to the buffer's physical address, with the
        // top three address bits masked off. It has to come before the calls to 0x0D0000C0 and
        // 0x0D000180, which are offsets 0xC0 and 0x180 in that same buffer.
        return {{0xE7000000, 0},          {0xBC003406, buf & 0x1FFFFFFF}, {0x06000000, 0x0D0000C0},
                {0x06000000, 0x0D000180}, {0xBA000018, 0x0035C1A0},       {0xB9000003, 7},
                {0xB900031D, 7}};
    }
    // The list at offset 0x180 holds the scissor and the one at 0x150 binds the frame buffer as
    // colour image; the frame test checks the contents of both.
    static std::vector<Cmd> images() { return {{0x06000000, 0x0D000180}, {0xF9000000, 3}, {0x06000000, 0x0D000150}}; }
    static void append(std::vector<Cmd>& a, const std::vector<Cmd>& b) { a.insert(a.end(), b.begin(), b.end()); }

    FakeFunction *take_record_, *take_task_, *fill_, *submit_, *cpu_, *marker_;
};

TEST_F(FrameTest, SetUpGivesTheInitialContextAndRecords) {
    EXPECT_EQ(w(G::kContextPtr), kContext);
    EXPECT_EQ(mem().read<uint8_t>(kContext + 3), 1);
    EXPECT_EQ(mem().read<uint8_t>(kContext + G::gctx::kSize), 2);
    EXPECT_EQ(mem().read<uint16_t>(kContext + G::gctx::kWidth), 320);
    EXPECT_EQ(mem().read<uint16_t>(kContext + G::gctx::kHeight), 240);
    EXPECT_EQ(mem().read<uint16_t>(kContext + G::gctx::kScissor + 4), 320);
    EXPECT_EQ(mem().read<uint16_t>(kContext + G::gctx::kScissor + 6), 240);
    EXPECT_EQ(mem().read<uint16_t>(kContext + G::gctx::kPerspNorm), 0xFFFF);
    EXPECT_EQ(mem().read<int16_t>(kContext + G::gctx::kViewport + 4), 511);
    // The viewport centre is in quarter pixels: half of 320 is 160, times 4 is 640.
    EXPECT_EQ(mem().read<int16_t>(kContext + G::gctx::kViewport + 8), 640);
    // Orthographic 0..320 x 240..0: x scale 2/320 in 16.16 is 0x0000.0199.
    EXPECT_EQ(mem().read<uint16_t>(kContext + G::gctx::kProjection + 32), 0x0199);
    EXPECT_EQ(mem().read<uint8_t>(G::kRetracesPerFrame), 1);
    EXPECT_EQ(mem().read_bytes(G::kDefaultColour, 4), (std::vector<uint8_t>{150, 200, 250, 255}));
    EXPECT_EQ(mem().read_bytes(G::kBlendColour, 4), (std::vector<uint8_t>{155, 255, 55, 255}));
}

TEST_F(FrameTest, FrameBuildsTheListAndSubmitsTaskAndMarker) {
    caller.call(func_80076828);
    // The index moves on before the buffer is used, so the first frame after set-up goes to buffer
    // 1 and the second, at the end of this test, to buffer 0.
    EXPECT_EQ(w(G::kBufferIndex), 1u);
    EXPECT_EQ(w(G::kCurrentBuffer), kBuf1);
    EXPECT_EQ(w(kBuf1 + G::gbuf::kBusy), 1u);
    EXPECT_EQ(w(kBuf1 + G::gbuf::kEnd), kBuf1 + 0x19B78);
    uint32_t start = kBuf1 + G::gbuf::kListStart;
    EXPECT_EQ(w(G::kListStartWord), start);

    // No draw entry is queued, so the list is only the opening, the image set-up and the closing
    // commands: the frame buffer bound again, a full sync and the end of the list.
    std::vector<Cmd> want = open(kBuf1);
    append(want, images());
    want.push_back({0x06000000, 0x0D000150});
    want.push_back({0xE9000000, 0});
    want.push_back({0xB8000000, 0});
    EXPECT_EQ(cmds(start, start + 8 * want.size()), want);

    ASSERT_EQ(take_record_->call_count(), 1u);
    EXPECT_EQ(w(kContext + G::gctx::kFramebuffer), kFb);
    EXPECT_EQ(w(kContext + G::gctx::kFrameRecord), kFrameRec);
    EXPECT_EQ(mem().read<uint8_t>(kFrameRec + G::frec::kRetraces), 1);
    EXPECT_EQ(w(kBuf1 + 0x18), kFb);
    EXPECT_EQ(w(kBuf1 + 0x20), kFrameRec);
    ASSERT_EQ(fill_->call_count(), 1u);
    EXPECT_EQ(fill_->last_call().arg(0), kTask);
    EXPECT_EQ(fill_->last_call().arg(1), 0u);
    ASSERT_EQ(submit_->call_count(), 1u);
    EXPECT_EQ(submit_->last_call().arg(1), start);
    ASSERT_EQ(marker_->call_count(), 1u);
    EXPECT_EQ(take_task_->calls()[1].arg(0), kBuf1);

    // The header lists the main list calls through segment 13.
    EXPECT_EQ(w(G::kSegmentTable + 4 * 15), kFb & 0x1FFFFFFF);
    // After one leading 8-byte command the header has one command per segment, so segment 13 is at
    // 0xC0 + 8 + 8 * 13 = 0x130.
    EXPECT_EQ(cmds(kBuf1 + 0xC0 + 8 + 8 * 13, kBuf1 + 0xC0 + 8 + 8 * 14), (std::vector<Cmd>{{0xBC003406, kBuf1 & 0x1FFFFFFF}}));
    // The colour image is given as 0x0F000000, the start of segment 15, which the check above ties
    // to the frame buffer. The width field is 0x13F, 320 - 1.
    EXPECT_EQ(cmds(kBuf1 + 0x150, kBuf1 + 0x168),
              (std::vector<Cmd>{{0xE7000000, 0}, {0xFF10013F, 0x0F000000}, {0xB8000000, 0}}));
    // Scissor corners are in quarter pixels: 0x500 = 320 * 4 and 0x3C0 = 240 * 4.
    EXPECT_EQ(cmds(kBuf1 + 0x188, kBuf1 + 0x190), (std::vector<Cmd>{{0xED000000, 0x005003C0}}));
    // This rectangle ends at (319, 239), as 0x4FC = 319 * 4 and 0x3BC = 239 * 4, while the one at
    // 0x1D0 ends at the full 320 by 240. Fill mode includes the last pixel, so its corner is one
    // less.
    EXPECT_EQ(cmds(kBuf1 + 0x1B8, kBuf1 + 0x1C0), (std::vector<Cmd>{{0xF64FC3BC, 0}}));
    EXPECT_EQ(cmds(kBuf1 + 0x1D0, kBuf1 + 0x1D8), (std::vector<Cmd>{{0xF65003C0, 0}}));
    EXPECT_EQ(w(kBuf1 + G::gbuf::kProjection + 32), w(kContext + G::gctx::kProjection + 32));

    // The next frame takes the other buffer.
    setw(kContext + G::gctx::kFramebuffer, 0);
    caller.call(func_80076828);
    EXPECT_EQ(w(G::kCurrentBuffer), G::kBuffers);
}

TEST_F(FrameTest, DepthBufferIsClearedAndBoundWhenSet) {
    constexpr uint32_t kZ = 0x80380000;
    setw(kContext + G::gctx::kZBuffer, kZ);
    caller.call(func_80076828);
    // Comparison starts after the opening, which the depth buffer does not change.
    uint32_t start = kBuf1 + G::gbuf::kListStart + 8 * open(kBuf1).size();
    // The depth buffer is cleared by making it the colour image and filling it, with the fill
    // colour holding the 16-bit value 0xFFFC twice. The last two calls bring back the scissor and
    // the frame buffer; without the final one, later drawing would land in the depth buffer.
    std::vector<Cmd> want = {{0x06000000, 0x0D000180}, {0xF9000000, 3},          {0x06000000, 0x0D000168},
                             {0x06000000, 0x0D000150}, {0xE7000000, 0},          {0xFF10013F, kZ},
                             {0x06000000, 0x0D000198}, {0xBA000018, 0x00300000}, {0xB9000003, 0},
                             {0xB900031D, 0},          {0xF7000000, 0xFFFCFFFC}, {0x06000000, 0x0D0001B0},
                             {0x06000000, 0x0D000180}, {0x06000000, 0x0D000150}};
    EXPECT_EQ(cmds(start, start + 8 * want.size()), want);
    EXPECT_EQ(w(G::kSegmentTable + 4 * 14), kZ & 0x1FFFFFFF);
}

TEST_F(FrameTest, ResetFlagSubmitsOnlyTheMarker) {
    setw(G::kResetState, 1);
    caller.call(func_80076828);
    EXPECT_EQ(take_record_->call_count(), 0u);
    EXPECT_EQ(fill_->call_count(), 0u);
    EXPECT_EQ(submit_->call_count(), 0u);
    ASSERT_EQ(marker_->call_count(), 1u);
    // The marker still needs a task, so one is taken even though no list is built.
    EXPECT_EQ(marker_->last_call().arg(0), kTask);
}

TEST_F(FrameTest, CpuRoutineSplitClosesTwiceWithOneFrameRecord) {
    constexpr uint32_t kRec = 0x80360000, kRoutine = 0x80410000;
    setw(kRec + G::generic::kRoutine, kRoutine);
    mem().write<uint16_t>(kRec + G::generic::kFlags, G::generic::kCpuTask);
    entry(0, 9, kRec);
    // Row 1 is marked as loaded beforehand so that the second task can be seen to receive it; a
    // zero there could not be told from the default.
    setw(G::kLoadedUcodeRow, 1);
    caller.call(func_80076828);
    EXPECT_EQ(take_record_->call_count(), 1u);
    ASSERT_EQ(submit_->call_count(), 2u);
    ASSERT_EQ(cpu_->call_count(), 1u);
    EXPECT_EQ(cpu_->last_call().arg(1), kRoutine);
    EXPECT_EQ(cpu_->last_call().arg(2), kRec);
    // The second list continues in the same buffer. Commands are 8 bytes but the list must start
    // on a 16-byte boundary, so the test checks alignment and order, not an exact address.
    uint32_t second = submit_->calls()[1].arg(1);
    EXPECT_EQ(second % 16, 0u);
    EXPECT_GT(second, kBuf1 + G::gbuf::kListStart);
    EXPECT_EQ(fill_->calls()[1].arg(1), 1u);  // the row loaded when the list was split
    EXPECT_EQ(marker_->call_count(), 1u);
}

TEST_F(FrameTest, WalkSkipsEmptyEntriesAndReopensAfterGenericRecords) {
    constexpr uint32_t kRecA = 0x80360000, kRecB = 0x80360100, kRecG = 0x80360200, kOwnList = 0x80500000;
    // The walk is called directly here, without the frame routine that would have chosen a buffer.
    setw(G::kCurrentBuffer, kBuf1);
    // A zero record address marks the entry as empty. Were it drawn, tag 4 would appear twice in
    // the list.
    entry(0, 4, 0);
    entry(1, 4, kRecA);
    setw(kRecG + G::generic::kList, kOwnList);
    mem().write<uint16_t>(kRecG + G::generic::kFlags, G::generic::kKeepUcode | G::generic::kNoReopen);
    entry(2, 9, kRecG);
    entry(3, 3, kRecB);
    // The second argument, in r5, is the address of a list pointer. The fake appends one tagged
    // command through it, which shows where in the list each drawer ran.
    auto draws = [](uint32_t tag) {
        return [tag](uint8_t* rdram, zadove_context* ctx) { G::put(rdram, static_cast<uint32_t>(ctx->r5), 0x12345678, tag); };
    };
    FakeFunction& k4 = fake(G::neighbour::kDrawKind4, "kind 4").does(draws(4));
    FakeFunction& k3 = fake(G::neighbour::kDrawKind3, "kind 3").does(draws(3));
    caller.call(func_8007662C, kListPtr);

    // The microcode load, data address first and then text address, precedes the first opening. It
    // is expected once, since row 1 stays loaded for the later entries. Only the kind 3 entry is
    // preceded by the image set-up.
    std::vector<Cmd> want = {{0xB4000000, kRow1Data}, {0xAF000FFF, kRow1Text}};
    append(want, open(kBuf1));
    want.push_back({0x12345678, 4});
    want.push_back({0x06000000, kOwnList});
    append(want, open(kBuf1));  // the generic record asks for none, the walk re-opens anyway
    append(want, images());
    want.push_back({0x12345678, 3});
    EXPECT_EQ(written(), want);
    EXPECT_EQ(k4.last_call().arg(0), kRecA);
    EXPECT_EQ(k3.last_call().arg(0), kRecB);
    EXPECT_NE(k4.last_call().arg(1), kListPtr);  // drawers work on the walk's own copy
    EXPECT_EQ(w(G::kReopenFlag), 0u);
    EXPECT_EQ(w(G::kLoadedUcodeRow), 1u);
}

// With routine false the record draws through its own display list instead. The last field is the
// expected state of the reopen flag after the call.
struct GenericCase {
    bool routine;
    uint16_t flags;
    int row;  // microcode row loaded first, -1 none
    bool reopen;
};

TEST_F(FrameTest, GenericRecordChoosesMicrocodeByFlags) {
    // Flags 0x28 load row 0 for a record with a routine but row 1 for one with a list, so both
    // forms are needed. Flags 0x04 load nothing, and 0x48 is the one case that leaves the reopen
    // flag clear.
    const GenericCase cases[] = {
        {true, 0x04, -1, true}, {true, 0x20, 0, true},  {true, 0x28, 0, true},  {true, 0x80, 1, true},
        {false, 0x04, -1, true}, {false, 0x28, 1, true}, {false, 0x20, 0, true}, {false, 0x48, 1, false},
    };
    constexpr uint32_t kRec = 0x80360000, kRoutine = 0x80410000, kOwnList = 0x80500000;
    setw(G::kUcodeTable + G::kUcodeText, 0x80091570);
    // A draw routine receives the buffer and appends through the cursor stored in it, not through
    // the list pointer. Its command must nevertheless come last in the list read back.
    FakeFunction& routine = fake(kRoutine, "draw routine").does([](uint8_t* rdram, zadove_context* ctx) {
        G::put(rdram, static_cast<uint32_t>(ctx->r5) + G::gbuf::kCursor, 0x11111111, 0);
    });
    for (const GenericCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "routine " << c.routine << " flags 0x" << std::hex << c.flags);
        setw(kListPtr, kList);
        setw(G::kCurrentBuffer, kBuf1);
        // Row 5 is neither of the rows the cases expect, so a wanted load cannot be passed over as
        // already done.
        setw(G::kLoadedUcodeRow, 5);
        setw(G::kReopenFlag, 0);
        setw(kRec + G::generic::kRoutine, c.routine ? kRoutine : 0);
        setw(kRec + G::generic::kList, kOwnList);
        mem().write<uint16_t>(kRec + G::generic::kFlags, c.flags);
        // The fake's count runs on across the cases, so each one is judged by the difference.
        size_t before = routine.call_count();
        caller.call(func_8007638C, kRec, kListPtr);
        std::vector<Cmd> got = written();
        ASSERT_FALSE(got.empty());
        if (c.row < 0) {
            EXPECT_NE(got.front().first, 0xB4000000u);
        } else {
            EXPECT_EQ(got[1], (Cmd{0xAF000FFF, c.row == 0 ? 0x80091570u : kRow1Text}));
        }
        if (c.routine) {
            ASSERT_EQ(routine.call_count(), before + 1);
            EXPECT_EQ(routine.last_call().arg(0), kRec);
            EXPECT_EQ(routine.last_call().arg(1), kBuf1);
            EXPECT_EQ(got.back(), (Cmd{0x11111111, 0}));
        } else {
            EXPECT_EQ(got.back(), (Cmd{0x06000000, kOwnList}));
        }
        EXPECT_EQ(w(G::kReopenFlag), c.reopen ? 1u : 0u);
    }
    // Neither a routine nor a list: nothing drawn.
    setw(kListPtr, kList);
    setw(kRec + G::generic::kRoutine, 0);
    setw(kRec + G::generic::kList, 0);
    caller.call(func_8007638C, kRec, kListPtr);
    EXPECT_EQ(w(kListPtr), kList);
}

}  // namespace
}  // namespace gfx_w2_test
