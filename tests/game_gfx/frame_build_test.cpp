/*
 * Runs the frame build against fake pool and scheduler calls and compares the display-list
 * commands it leaves in memory with hand-written lists. The fixture performs the real graphics
 * set-up first, so each test starts from an initialised context and then adds draw entries, a
 * depth buffer or a reset flag. Whole-frame tests check the list together with the tasks handed
 * over, while others call the entry walk, the generic record drawer or the task fill directly.
 * Those that draw directly must supply the current buffer and a list cursor themselves, since no
 * frame build has chosen them.
 */
#include "frame_build_fixture.h"

namespace gfx_test {
namespace {

using zadove::test::Record;

constexpr uint32_t kFrameRec = 0x80340000;
constexpr uint32_t kTask = 0x80350000;
constexpr uint32_t kFb = 0x80400000;
constexpr uint32_t kEntries = 0x80330000;
// The second of the two frame buffers, and the one the first frame after set-up uses.
constexpr uint32_t kBuf1 = FrameBuild::kBuffers + GfxBuffer::kSize;
constexpr uint32_t kRow1Text = 0x80091640, kRow1Data = 0x80092000;

class FrameTest : public GfxTest {
protected:
    void SetUp() override {
        // The depth range is in memory before gfx_setup runs, because set-up also produces the
        // orthographic projection.
        mem().write<float>(FrameBuild::ortho_near.addr, -1.0f);
        mem().write<float>(FrameBuild::ortho_far.addr, 1.0f);
        caller.call(gfx_setup, kContext);
        setw(FrameBuild::draw_entries.addr, kEntries);
        mem().write<uint16_t>(FrameRecord::width.at(kFrameRec), 320);
        mem().write<uint16_t>(FrameRecord::height.at(kFrameRec), 240);
        mem().write<uint8_t>(FrameRecord::size.at(kFrameRec), 2);
        setw(FrameRecord::pixels.at(kFrameRec), kFb);
        // Row 1 of the microcode table gets known addresses, so a load of that row can be
        // recognised by its text and data words.
        setw(UcodeRow::text.at(FrameBuild::kUcodeTable + UcodeRow::kSize), kRow1Text);
        setw(UcodeRow::data.at(FrameBuild::kUcodeTable + UcodeRow::kSize), kRow1Data);
        // The frame-record pool and the task scheduler stand aside: the test
        // observes what the frame build hands them.
        take_record_ = &replace<frame_pool_take>("take frame record").returns(kFrameRec);
        take_task_ = &replace<rsp_task_take>("take task").returns(kTask);
        fill_ = &replace<graphics_task_fill>("fill task");
        submit_ = &replace<rsp_task_submit_graphics>("submit graphics");
        cpu_ = &replace<rsp_task_submit_routine>("submit cpu routine");
        marker_ = &replace<rsp_task_submit_marker>("submit marker");
    }
    // An entry is 8 bytes, with the kind at offset 0 and the record address at 4. The count
    // becomes i + 1, so add entries in ascending order from 0; calling this again with a lower
    // index would cut the list short.
    void entry(int i, uint8_t kind, uint32_t rec) {
        mem().write<uint8_t>(kEntries + 8 * i, kind);
        setw(kEntries + 8 * i + 4, rec);
        setw(FrameBuild::draw_entry_count.addr, static_cast<uint32_t>(i + 1));
    }
    // The opening of a list on buf under a microcode without 3D set-up.
    static std::vector<Cmd> open(uint32_t buf) {
        // The second command points segment 13 at the buffer's physical address, for example
        // 0x80400000 becomes 0x00400000. It has to precede the 0x0D addresses, which are offsets
        // into that buffer.
        return {{0xE7000000, 0},          {0xBC003406, buf & 0x1FFFFFFF}, {0x06000000, 0x0D0000C0},
                {0x06000000, 0x0D000180}, {0xBA000018, 0x0035C1A0},       {0xB9000003, 7},
                {0xB900031D, 7}};
    }
    // The form without a depth buffer; with one set, a further call to 0x0D000168 comes before the
    // last command.
    static std::vector<Cmd> images() { return {{0x06000000, 0x0D000180}, {0xF9000000, 3}, {0x06000000, 0x0D000150}}; }
    static void append(std::vector<Cmd>& a, const std::vector<Cmd>& b) { a.insert(a.end(), b.begin(), b.end()); }

    FakeFunction *take_record_, *take_task_, *fill_, *submit_, *cpu_, *marker_;
};

TEST_F(FrameTest, SetUpGivesTheInitialContextAndRecords) {
    EXPECT_EQ(w(FrameBuild::context.addr), kContext);
    EXPECT_EQ(get(kContext, GfxContext::set_up), 1);
    EXPECT_EQ(mem().read<uint8_t>(GfxContext::size.at(kContext)), 2);
    EXPECT_EQ(mem().read<uint16_t>(GfxContext::width.at(kContext)), 320);
    EXPECT_EQ(mem().read<uint16_t>(GfxContext::height.at(kContext)), 240);
    EXPECT_EQ(mem().read<uint16_t>(GfxContext::scissor.at(kContext) + 4), 320);
    EXPECT_EQ(mem().read<uint16_t>(GfxContext::scissor.at(kContext) + 6), 240);
    EXPECT_EQ(mem().read<uint16_t>(GfxContext::persp_norm.at(kContext)), 0xFFFF);
    EXPECT_EQ(mem().read<int16_t>(kContext + GfxContext::kViewport + 4), 511);
    // The horizontal centre is 160, stored with two fraction bits: 160 * 4 = 640.
    EXPECT_EQ(mem().read<int16_t>(kContext + GfxContext::kViewport + 8), 640);
    // Orthographic 0..320 x 240..0: x scale 2/320 in 16.16 is 0x0000.0199.
    EXPECT_EQ(mem().read<uint16_t>(kContext + GfxContext::kProjection + 32), 0x0199);
    EXPECT_EQ(mem().read<uint8_t>(FrameBuild::retraces_per_frame.addr), 1);
    EXPECT_EQ(mem().read_bytes(FrameBuild::kDefaultColour, 4), (std::vector<uint8_t>{150, 200, 250, 255}));
    EXPECT_EQ(mem().read_bytes(FrameBuild::kBlendColour, 4), (std::vector<uint8_t>{155, 255, 55, 255}));
}

TEST_F(FrameTest, FrameBuildsTheListAndSubmitsTaskAndMarker) {
    caller.call(gfx_frame_build);
    // Set-up leaves the index such that the first build moves on to buffer 1; the second build, at
    // the end of this test, returns to buffer 0.
    EXPECT_EQ(w(FrameBuild::buffer_index.addr), 1u);
    EXPECT_EQ(w(FrameBuild::current_buffer.addr), kBuf1);
    EXPECT_EQ(w(GfxBuffer::busy.at(kBuf1)), 1u);
    EXPECT_EQ(w(GfxBuffer::end.at(kBuf1)), kBuf1 + 0x19B78);
    uint32_t start = kBuf1 + GfxBuffer::kListStart;
    EXPECT_EQ(w(FrameBuild::list_start.addr), start);

    // No entries were added, so the expected list has an opening, the image calls and the closing
    // commands with nothing drawn between.
    std::vector<Cmd> want = open(kBuf1);
    append(want, images());
    want.push_back({0x06000000, 0x0D000150});
    want.push_back({0xE9000000, 0});
    want.push_back({0xB8000000, 0});
    EXPECT_EQ(cmds(start, start + 8 * want.size()), want);

    ASSERT_EQ(take_record_->call_count(), 1u);
    // The record's pixel address must reach both the context and the buffer.
    EXPECT_EQ(w(GfxContext::framebuffer.at(kContext)), kFb);
    EXPECT_EQ(w(GfxContext::frame_record.at(kContext)), kFrameRec);
    // The retrace count comes from retraces_per_frame, which set-up made 1.
    EXPECT_EQ(mem().read<uint8_t>(FrameRecord::retraces.at(kFrameRec)), 1);
    EXPECT_EQ(w(GfxBuffer::framebuffer.at(kBuf1)), kFb);
    EXPECT_EQ(w(GfxBuffer::frame_record.at(kBuf1)), kFrameRec);
    ASSERT_EQ(fill_->call_count(), 1u);
    EXPECT_EQ(fill_->last_call().arg(0), kTask);
    EXPECT_EQ(fill_->last_call().arg(1), 0u);
    ASSERT_EQ(submit_->call_count(), 1u);
    EXPECT_EQ(submit_->last_call().arg(1), start);
    ASSERT_EQ(marker_->call_count(), 1u);
    // Two tasks are taken per plain frame. The second is for the marker and carries the buffer as
    // its argument.
    EXPECT_EQ(take_task_->calls()[1].arg(0), kBuf1);

    // The header lists the main list calls through segment 13.
    EXPECT_EQ(w(FrameBuild::segment_table.at(15)), kFb & 0x1FFFFFFF);
    // The segment list has one command before its 8-byte segment entries, so segment 13 lies at 8
    // + 8 * 13 = 112.
    EXPECT_EQ(cmds(kBuf1 + GfxBuffer::kSegmentsList + 8 + 8 * 13, kBuf1 + GfxBuffer::kSegmentsList + 8 + 8 * 14),
              (std::vector<Cmd>{{0xBC003406, kBuf1 & 0x1FFFFFFF}}));
    // The low bits hold width minus one, 319 = 0x13F, and pixel size 2 shifted left by 19 gives
    // 0x100000. The address 0x0F000000 is the start of segment 15, the framebuffer.
    EXPECT_EQ(cmds(kBuf1 + GfxBuffer::kColorImageList, kBuf1 + GfxBuffer::kDepthImageList),
              (std::vector<Cmd>{{0xE7000000, 0}, {0xFF10013F, 0x0F000000}, {0xB8000000, 0}}));
    // Corners are in quarter pixels: 320 * 4 = 0x500 and 240 * 4 = 0x3C0, packed 12 bits each.
    EXPECT_EQ(cmds(kBuf1 + GfxBuffer::kScissorList + 8, kBuf1 + GfxBuffer::kScissorList + 16),
              (std::vector<Cmd>{{0xED000000, 0x005003C0}}));
    // This rectangle ends on the last pixel, 319 * 4 = 0x4FC and 239 * 4 = 0x3BC, whereas the
    // alternative list below ends at 320 by 240.
    EXPECT_EQ(cmds(kBuf1 + GfxBuffer::kFillScreenList + 8, kBuf1 + GfxBuffer::kFillScreenList + 16),
              (std::vector<Cmd>{{0xF64FC3BC, 0}}));
    EXPECT_EQ(cmds(kBuf1 + GfxBuffer::kFillScreenAltList + 8, kBuf1 + GfxBuffer::kFillScreenAltList + 16),
              (std::vector<Cmd>{{0xF65003C0, 0}}));
    // The projection is copied from the context into the buffer. Offset 32 begins the fraction
    // halves; 2/320 * 65536 is 409.6, cut to 409 = 0x0199.
    EXPECT_EQ(w(kBuf1 + GfxBuffer::kProjection + 32), w(kContext + GfxContext::kProjection + 32));

    // The next frame takes the other buffer.
    setw(GfxContext::framebuffer.at(kContext), 0);
    // The context's framebuffer was zeroed first, so this build starts without one.
    caller.call(gfx_frame_build);
    EXPECT_EQ(w(FrameBuild::current_buffer.addr), FrameBuild::kBuffers);
}

TEST_F(FrameTest, DepthBufferIsClearedAndBoundWhenSet) {
    constexpr uint32_t kZ = 0x80380000;
    setw(GfxContext::z_buffer.at(kContext), kZ);
    caller.call(gfx_frame_build);
    // Skips the seven opening commands, 56 bytes, which a depth buffer does not change.
    uint32_t start = kBuf1 + GfxBuffer::kListStart + 8 * open(kBuf1).size();
    // The clear makes the depth buffer the colour image for a while and fills it. Drawing goes to
    // the colour image set last, so the list has to repeat the image calls afterwards or later
    // drawing would land in the depth buffer.
    std::vector<Cmd> want = {{0x06000000, 0x0D000180}, {0xF9000000, 3},          {0x06000000, 0x0D000168},
                             {0x06000000, 0x0D000150}, {0xE7000000, 0},          {0xFF10013F, kZ},
                             {0x06000000, 0x0D000198}, {0xBA000018, 0x00300000}, {0xB9000003, 0},
                             {0xB900031D, 0},          {0xF7000000, 0xFFFCFFFC}, {0x06000000, 0x0D0001B0},
                             {0x06000000, 0x0D000180}, {0x06000000, 0x0D000150}};
    EXPECT_EQ(cmds(start, start + 8 * want.size()), want);
    // The segment table holds the physical address, while the clear command above carries kZ
    // unmasked.
    EXPECT_EQ(w(FrameBuild::segment_table.at(14)), kZ & 0x1FFFFFFF);
}

// With the reset state set, no framebuffer is taken and no graphics work is queued, yet the marker
// still goes out with its task.
TEST_F(FrameTest, ResetFlagSubmitsOnlyTheMarker) {
    setw(IrqGlobals::reset_state.addr, 1);
    caller.call(gfx_frame_build);
    EXPECT_EQ(take_record_->call_count(), 0u);
    EXPECT_EQ(fill_->call_count(), 0u);
    EXPECT_EQ(submit_->call_count(), 0u);
    ASSERT_EQ(marker_->call_count(), 1u);
    EXPECT_EQ(marker_->last_call().arg(0), kTask);
}

// A generic record flagged as a CPU task ends the current list and submits it, queues the routine,
// then continues in a second list. Both lists belong to one frame, so they share one frame record
// and one marker.
TEST_F(FrameTest, CpuRoutineSplitClosesTwiceWithOneFrameRecord) {
    constexpr uint32_t kRec = 0x80360000, kRoutine = 0x80410000;
    setw(DrawCallNode::routine.at(kRec), kRoutine);
    mem().write<uint16_t>(DrawCallNode::flags.at(kRec), DrawCallNode::kCpuTask);
    entry(0, 9, kRec);
    setw(FrameBuild::loaded_ucode_row.addr, 1);
    caller.call(gfx_frame_build);
    EXPECT_EQ(take_record_->call_count(), 1u);
    ASSERT_EQ(submit_->call_count(), 2u);
    ASSERT_EQ(cpu_->call_count(), 1u);
    EXPECT_EQ(cpu_->last_call().arg(1), kRoutine);
    EXPECT_EQ(cpu_->last_call().arg(2), kRec);
    uint32_t second = submit_->calls()[1].arg(1);
    // The second list has to start on a 16-byte boundary, further along in the same buffer.
    EXPECT_EQ(second % 16, 0u);
    EXPECT_GT(second, kBuf1 + GfxBuffer::kListStart);
    EXPECT_EQ(fill_->calls()[1].arg(1), 1u);  // the row loaded when the list was split
    EXPECT_EQ(marker_->call_count(), 1u);
}

TEST_F(FrameTest, WalkSkipsEmptyEntriesAndReopensAfterGenericRecords) {
    constexpr uint32_t kRecA = 0x80360000, kRecB = 0x80360100, kRecG = 0x80360200, kOwnList = 0x80500000;
    // The walk is called without a frame build, so the buffer that the openings refer to is set by
    // hand.
    setw(FrameBuild::current_buffer.addr, kBuf1);
    // Kind 4 with a null record: the walk must pass over it without calling the drawer or opening
    // a list for it.
    entry(0, 4, 0);
    entry(1, 4, kRecA);
    setw(DrawCallNode::arg.at(kRecG), kOwnList);
    mem().write<uint16_t>(DrawCallNode::flags.at(kRecG), DrawCallNode::kKeepUcode | DrawCallNode::kNoReopen);
    entry(2, 9, kRecG);
    entry(3, 3, kRecB);
    // Makes a fake drawer that appends a tagged command through the cursor address in its second
    // argument, so the tags show the order of drawing and that the walk carries the advanced
    // cursor on.
    auto draws = [](uint32_t tag) {
        return [tag](uint8_t* rdram, zadove_context* ctx) {
            gfx::append(rdram, static_cast<uint32_t>(ctx->r5), 0x12345678, tag);
        };
    };
    FakeFunction& k4 = replace<matrix_image_record_draw>("kind 4").does(draws(4));
    FakeFunction& k3 = replace<scaled_image_record_draw>("kind 3").does(draws(3));
    caller.call(draw_entries_walk, kListPtr);

    // Row 1 is loaded once, ahead of the first drawn record. The generic record keeps it, so the
    // second opening needs no new load, but it is followed by the image calls, which the first is
    // not.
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
    // The walk consumes the reopen request, so nothing is left pending for the next list.
    EXPECT_EQ(w(FrameBuild::reopen.addr), 0u);
    EXPECT_EQ(w(FrameBuild::loaded_ucode_row.addr), 1u);
}

TEST_F(FrameTest, GraphicsTaskIsFilledFromTheTemplateAndTheMicrocodeRow) {
    constexpr uint32_t kFilled = 0x80370000;
    // Each template word carries its own offset in the low bits, so a field copied from the wrong
    // place is obvious: the one at 0x3C must read 0xA000003C.
    for (uint32_t i = 0; i < OSTask::kSize; i += 4) setw(FrameBuild::kGraphicsTaskTemplate + i, 0xA0000000 | i);
    // The fill pattern makes words the function leaves alone distinguishable from words it clears.
    for (uint32_t i = 0; i < SchedTask::kSize; i += 4) setw(kFilled + i, 0xDEADBEEF);
    caller.call(graphics_task_fill, kFilled, 1u);
    const Record<OSTask> task = record<OSTask>(kFilled);
    EXPECT_EQ(task.get(OSTask::type), 0xA0000000u);
    EXPECT_EQ(task.get(OSTask::boot_ucode_size), 0xA000000Cu);
    EXPECT_EQ(task.get(OSTask::yield_data_size), 0xA000003Cu);
    // From here the fields come from constants or the microcode row and must replace what the
    // template supplied.
    EXPECT_EQ(task.get(OSTask::flags), FrameBuild::kGraphicsTaskFlags);
    EXPECT_EQ(task.get(OSTask::ucode), kRow1Text);
    EXPECT_EQ(task.get(OSTask::ucode_data), kRow1Data);
    EXPECT_EQ(task.get(OSTask::output_buff), FrameBuild::kOutputBuffer);
    // Despite its name, this field takes the end of the output buffer, not a length.
    EXPECT_EQ(task.get(OSTask::output_buff_size), FrameBuild::kOutputBufferEnd);
    EXPECT_EQ(get(kFilled, SchedTask::ucode_row), 1);
    EXPECT_EQ(get(kFilled, SchedTask::done_queue), 0u);
    EXPECT_EQ(get(kFilled, SchedTask::state), SchedTask::kTaken);
    EXPECT_EQ(get(kFilled, SchedTask::owner), 0xDEADBEEFu);  // the scheduler's own words stay
}

struct GenericCase {
    bool routine;
    uint16_t flags;
    int row;  // microcode row loaded first, -1 none
    bool reopen;
};

TEST_F(FrameTest, GenericRecordChoosesMicrocodeByFlags) {
    // Flag 0x04 loads nothing and 0x20 alone loads row 0. Adding 0x08 to it selects row 1 for a
    // record with its own list but not for one with a routine, where 0x80 selects row 1. The last
    // case, with 0x40 set, is the one that does not ask for a re-open.
    const GenericCase cases[] = {
        {true, 0x04, -1, true},  {true, 0x20, 0, true},  {true, 0x28, 0, true},  {true, 0x80, 1, true},
        {false, 0x04, -1, true}, {false, 0x28, 1, true}, {false, 0x20, 0, true}, {false, 0x48, 1, false},
    };
    constexpr uint32_t kRec = 0x80360000, kRoutine = 0x80410000, kOwnList = 0x80500000;
    // Row 0 needs a text address different from row 1's, or the load check could not tell the rows
    // apart.
    setw(UcodeRow::text.at(FrameBuild::kUcodeTable), 0x80091570);
    // The routine receives the record and the frame buffer, not the list pointer. It appends
    // through the buffer's cursor field, so its command appears in the test's list just if the
    // caller puts the cursor there beforehand and takes it back afterwards.
    FakeFunction& routine = fake(kRoutine, "draw routine").does([](uint8_t* rdram, zadove_context* ctx) {
        gfx::append(rdram, GfxBuffer::cursor.at(static_cast<uint32_t>(ctx->r5)), 0x11111111, 0);
    });
    for (const GenericCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "routine " << c.routine << " flags 0x" << std::hex << c.flags);
        setw(kListPtr, kList);
        setw(FrameBuild::current_buffer.addr, kBuf1);
        // Row 5 is neither expected row, so a case that needs row 0 or 1 has to emit a load.
        setw(FrameBuild::loaded_ucode_row.addr, 5);
        setw(FrameBuild::reopen.addr, 0);
        setw(DrawCallNode::routine.at(kRec), c.routine ? kRoutine : 0);
        setw(DrawCallNode::arg.at(kRec), kOwnList);
        mem().write<uint16_t>(DrawCallNode::flags.at(kRec), c.flags);
        // The fake is shared by all cases and its count keeps growing, so each case checks the
        // difference.
        size_t before = routine.call_count();
        caller.call(draw_record_generic, kRec, kListPtr);
        std::vector<Cmd> got = written();
        ASSERT_FALSE(got.empty());
        if (c.row < 0) {
            EXPECT_NE(got.front().first, 0xB4000000u);
        } else {
            // A load is a pair of commands, and the second carries the text address that
            // identifies the row.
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
        EXPECT_EQ(w(FrameBuild::reopen.addr), c.reopen ? 1u : 0u);
    }
    // Neither a routine nor a list: nothing drawn.
    setw(kListPtr, kList);
    setw(DrawCallNode::routine.at(kRec), 0);
    setw(DrawCallNode::arg.at(kRec), 0);
    caller.call(draw_record_generic, kRec, kListPtr);
    // An unmoved cursor means that not even a microcode load or a list opening was written.
    EXPECT_EQ(w(kListPtr), kList);
}

}  // namespace
}  // namespace gfx_test
