// The scenery renderer at two load addresses: node order, matrices and
// hooks of a model, the layers of a lane, the frame step that fills the
// spare bank while the other is drawn, and the bank's limits.
#include "game/overlay_functions/ovl_BA4640.h"
#include "game/records/graphics_context.h"
#include "scenery_model_builder.h"

namespace stage_test {
namespace {

// The renderer takes its list position by reference. It writes at the address stored in this word
// and moves the word on by 8 bytes per command, so after a call the word marks the end of what was
// written.
constexpr uint32_t kHolder = 0x80190000;      // a display-list pointer
constexpr uint32_t kRootMatrix = 0x80190100;  // an identity float matrix
// Both layer calls of a lane count the matrices they use in this one word, so the nodes of each
// model take the matrix slots after those of the model drawn before.
constexpr uint32_t kCounter = 0x80190180;

// The tests call the renderer's functions on the synthetic work record and compare the commands
// they leave in guest memory. Node loads appear as matrix addresses and hook calls as tagged list
// addresses, so one list shows the order of the nodes, the matrix each one got and the model it
// belongs to.
class SceneryRendererTest : public SceneryTest {
protected:
    SceneryRendererTest() {
        // Elements 0, 5, 10 and 15 of a 4x4 matrix are its diagonal, which are the indices
        // divisible by 5.
        for (uint32_t i = 0; i < 16; i++) mem().write<float>(kRootMatrix + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
        // Entry 0 of the matrix stack is the parent of a model's top nodes. With the identity
        // there and depth 0, a node's matrix is just its own transform, and a finished walk must
        // bring the depth back to 0.
        put(kWork, StageCtlWork::matrix_stack[0], kRootMatrix);
        put(kWork, StageCtlWork::matrix_depth, 0);
        lane_routine = &routine("lane state");
        // The state table starts with lane -1, so its first word is the routine run for the
        // current lane that the base fixture sets. The frame step calls through this word.
        mem().write<uint32_t>(at(StageCtlOverlay::lane_state_table), lane_routine->addr());  // lane -1
    }
    uint32_t bank(uint32_t n) const { return StageCtlWork::list_bank_address(kWork, n); }
    uint32_t matrices(uint32_t n) const { return StageCtlWork::matrix_bank_address(kWork, n); }
    // Draws one model with the list starting at list_start and node i's matrix at matrix_start +
    // 64 * i. The end of the list is left in kHolder, where the caller can read it.
    void walk(uint32_t list_start, uint32_t matrix_start, uint32_t m) {
        mem().write<uint32_t>(kHolder, list_start);
        caller.call(stage_controller_draw_node, kHolder, matrix_start, 0u, m, 0u, kObject);
    }
    // Rebuilds the address the fake hook writes. The second model created, drawing list 0, gives
    // 0x0A000000 | 1 << 12 | 0 = 0x0A001000. Models are numbered in the order they were built.
    uint32_t hook_list(uint32_t m, uint32_t index) const { return kHookTag | model_index(m) << 12 | index; }

    zadove::test::FakeFunction* lane_routine = nullptr;
};

TEST_P(SceneryRendererTest, SiblingsAreDrawnBeforeTheirNodeAndEachNodeLoadsItsOwnMatrix) {
    // Node 0 has siblings 1 -> 2 and a child 3 that draws nothing.
    const uint32_t m = model({{0, 1, 3}, {1, 2, -1}, {2, -1, -1}, {-1, -1, -1}});
    // Starting at the sixth matrix shows that the addresses count from the matrix passed in and
    // not from the start of the bank.
    const uint32_t x = matrices(0) + 64 * 5;
    walk(bank(0), x, m);
    // The walk goes down the sibling links first, then emits the node, then its child: 2, 1, 0, 3.
    // The matrix follows the node's index and not the drawing order, so node 2 comes first but
    // uses x + 128. Node 3 has list index -1 and still loads its matrix, but no hook call follows.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {0x01020040, x + 128}, {0x06000000, hook_list(m, 2)}, {0x01020040, x + 64}, {0x06000000, hook_list(m, 1)},
        {0x01020040, x},       {0x06000000, hook_list(m, 0)}, {0x01020040, x + 192}};
    EXPECT_EQ(display_list(bank(0), bank(0) + 8 * 7), expected);
    EXPECT_EQ(mem().read<uint32_t>(kHolder), bank(0) + 8 * 7);
    EXPECT_EQ(get(kWork, StageCtlWork::matrix_depth), 0) << "every push popped";
    // The identity as the console's fixed-point matrix.
    EXPECT_EQ(mem().read<uint32_t>(x + 0x00), 0x00010000u);
    // Each word packs the 16-bit integer halves of two elements, row by row. Offset 0x08 holds
    // (1,0) and (1,1), so 0 and 1 read 0x00000001. The fractions start at 0x20 and are all zero
    // for the identity.
    EXPECT_EQ(mem().read<uint32_t>(x + 0x08), 0x00000001u);
    EXPECT_EQ(mem().read<uint32_t>(x + 0x20), 0u);
}

TEST_P(SceneryRendererTest, ALaneLayerOutsideTheLanesOrWithoutItsTableWritesNothing) {
    set_slot(3, 0);
    // Lanes 0 to 11 have a lane table. Slot 12 lies in the same table of pointers, but the frame
    // step tests put a model there, so it must not be read as a lane. Lane 3 is in range, but its
    // slot was just cleared.
    for (int32_t lane : {12, -1, 3}) {
        mem().write<uint32_t>(kHolder, bank(0));
        mem().write<int32_t>(kCounter, 0);
        caller.call(stage_controller_draw_lane_base_layer, kHolder, matrices(0), kCounter, static_cast<uint32_t>(lane),
                    kObject);
        caller.call(stage_controller_draw_lane_upper_layers, kHolder, matrices(0), kCounter,
                    static_cast<uint32_t>(lane), kObject);
        EXPECT_EQ(mem().read<uint32_t>(kHolder), bank(0)) << lane;
    }
}

TEST_P(SceneryRendererTest, ALaneDrawsItsLayersWithTheirRenderStatesAndRecordsUnderTheirTracks) {
    const uint32_t main0 = row(1), record0 = row(2), main1 = row(1);
    const uint32_t table = alloc(0x3C), rec = alloc(8), track = alloc(12), pool = alloc(4);
    // alloc does not clear memory, and a zero word here means no model or the end of a record
    // list. Words not set below must therefore be zero, which also leaves the third layer without
    // a model.
    for (uint32_t i = 0; i < 0x3C; i += 4) mem().write<uint32_t>(table + i, 0);
    mem().write<uint32_t>(table + 0x00, main0);
    mem().write<uint32_t>(table + 0x04, rec);
    mem().write<uint32_t>(table + 0x08, 0);
    mem().write<uint32_t>(table + 0x0C, rec);  // after the list's end: never read
    // The layers lie 0x14 bytes apart in the table, each starting with its main model, so this is
    // the second layer's.
    mem().write<uint32_t>(table + 0x14, main1);
    put(rec, StagePartRecord::model, record0);
    put(rec, StagePartRecord::transform_track, track);
    // The track moves the record's model by (0, 0, 8): constant channels.
    const uint32_t channels = alloc(24);
    // The upper half of a channel word is its mode and the lower half an index into the pool of
    // 16-bit values. Word 1 makes channel 2, the z translation, read pool entry 1, which is 8. The
    // other five read entry 0, which is 0.
    for (uint32_t c = 0; c < 6; c++) mem().write<uint32_t>(channels + 4 * c, c == 2 ? 1u : 0u);
    mem().write<int16_t>(pool, 0);
    mem().write<int16_t>(pool + 2, 8);
    mem().write<uint32_t>(track + 4, pool);
    mem().write<uint32_t>(track + 8, channels);
    set_slot(4, table);
    // The render state tables hold one halfword per lane, so lane 4 is at byte 8. The extra lists
    // are words, which puts lane 4 at byte 16.
    mem().write<int16_t>(at(StageCtlOverlay::layer0_render_states) + 8, 2);
    mem().write<int16_t>(at(StageCtlOverlay::layer1_render_states) + 8, 3);
    mem().write<int16_t>(at(StageCtlOverlay::layer2_render_states) + 8, 1);
    mem().write<uint32_t>(at(StageCtlOverlay::lane_extra_lists) + 16, 0x0B000000);
    const uint32_t states = at(StageCtlOverlay::render_state_lists);

    mem().write<uint32_t>(kHolder, bank(0));
    mem().write<int32_t>(kCounter, 0);
    caller.call(stage_controller_draw_lane_base_layer, kHolder, matrices(0), kCounter, 4u, kObject);
    caller.call(stage_controller_draw_lane_upper_layers, kHolder, matrices(0), kCounter, 4u, kObject);
    const auto list = display_list(bank(0), mem().read<uint32_t>(kHolder));
    // The state numbers pick lists 72 bytes apart: 2, 3 and 1 for the three layers. The extra list
    // follows the state of the first and the third layer. The record's model is a row of two, so
    // its node 1 comes before node 0, and its matrices start at slot 1 because the main model took
    // slot 0. The third layer has no model and still sets its state.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{0x06000000, states + 72 * 2},
                                                                 {0x06000000, 0x0B000000},
                                                                 {0x01020040, matrices(0)},
                                                                 {0x06000000, hook_list(main0, 0)},
                                                                 {0x01020040, matrices(0) + 64 * 2},
                                                                 {0x06000000, hook_list(record0, 1)},
                                                                 {0x01020040, matrices(0) + 64},
                                                                 {0x06000000, hook_list(record0, 0)},
                                                                 {0x06000000, states + 72 * 3},
                                                                 {0x01020040, matrices(0) + 64 * 3},
                                                                 {0x06000000, hook_list(main1, 0)},
                                                                 {0x06000000, states + 72 * 1},
                                                                 {0x06000000, 0x0B000000}};
    EXPECT_EQ(list, expected);
    // One matrix for main0, two for record0 and one for main1.
    EXPECT_EQ(mem().read<int32_t>(kCounter), 4);
    EXPECT_EQ(get(kWork, StageCtlWork::matrix_depth), 0);
    // The record's matrices carry the track's translation: row 3 z = 8.
    EXPECT_EQ(mem().read<uint32_t>(matrices(0) + 64 + 0x1C), 0x00080001u);
    // The word at 0x1C packs the integer halves of (3,2) and (3,3). A z of 8 beside the 1 reads
    // 0x00080001 above, and an unmoved matrix reads 0x00000001.
    EXPECT_EQ(mem().read<uint32_t>(matrices(0) + 0x1C), 0x00000001u) << "the main model is not moved";
}

TEST_P(SceneryRendererTest, TheFrameStepFillsTheSpareBankWhileTheHookDrawsTheCurrentOne) {
    constexpr uint32_t kBuffer = 0x80190200, kFrameList = 0x80191000;
    // The setup has to run before the draw hook is first called: it leaves bank 0 as the current
    // one, holding a list with nothing but its end command.
    caller.call(stage_controller_banks_setup, kObject);
    // Runs the object's draw hook on a fresh cursor and returns the list it calls. The hook may
    // append just one command, whose second word is the address of the current bank.
    auto hook = [&] {
        put(kBuffer, GfxBuffer::cursor, kFrameList);
        caller.call_addr(get(kGfx, ObjGfx::draw_b), kBuffer, kObject);
        EXPECT_EQ(get(kBuffer, GfxBuffer::cursor), kFrameList + 8);
        return mem().read<uint32_t>(kFrameList + 4);
    };
    EXPECT_EQ(hook(), bank(0));
    EXPECT_EQ(list_from(bank(0)).size(), 1u) << "an empty list before the first frame step";

    set_slot(12, row(2));
    // A step writes the bank that is not current and then makes it the current one, so the hook
    // switches to the new list only after it is complete.
    caller.call(stage_controller_frame_step, kObject, 20u);
    EXPECT_EQ(get(kWork, StageCtlWork::list_bank), 1u);
    EXPECT_EQ(hook(), bank(1));
    EXPECT_EQ(lane_routine->call_count(), 1u);
    EXPECT_EQ(lane_routine->last_call().arg(2), 20u) << "the lane step";
    EXPECT_EQ(get(kWork, StageCtlWork::frame_value), 2880) << "the frame value of no lane in play";
    const auto first = list_from(bank(1));
    EXPECT_EQ(first.front(), (std::pair<uint32_t, uint32_t>{0x06000000, at(StageCtlOverlay::opening_list)}));
    EXPECT_EQ(first[1], (std::pair<uint32_t, uint32_t>{0x01060040, kWork + StageCtlWork::kRootMatrix}));
    EXPECT_EQ(first[first.size() - 2], (std::pair<uint32_t, uint32_t>{0xBD000000, 0}));
    EXPECT_EQ(first.back().first, 0xB8000000u);
    EXPECT_EQ(list_from(bank(0)).size(), 1u) << "the drawn bank is left alone";

    caller.call(stage_controller_frame_step, kObject, 20u);
    EXPECT_EQ(hook(), bank(0));
    const auto second = list_from(bank(0));
    ASSERT_EQ(second.size(), first.size()) << "the same scenery in the other bank";
    // Node 1 of the row is drawn before node 0, so matrix 1, at offset 64, is the one loaded here.
    // Lists in bank 0 must point at the matrices of bank 0, because the next step rewrites those
    // of bank 1.
    EXPECT_EQ(second[6], (std::pair<uint32_t, uint32_t>{0x01020040, matrices(0) + 64}))
        << "with the other bank's matrices";
    // Each step flips the bank whether or not the hook ran in between: 0 to 1, then back to 0. The
    // second step therefore rewrites the bank that the hook drew last.
    caller.call(stage_controller_frame_step, kObject, 20u);
    caller.call(stage_controller_frame_step, kObject, 20u);
    EXPECT_EQ(get(kWork, StageCtlWork::list_bank), 0u) << "two steps in one frame: the bank as before them";
    EXPECT_EQ(hook(), bank(0));
}

TEST_P(SceneryRendererTest, ScenerySpillingPastItsBankStopsAtTheLimitsAndKeepsTheEndCommand) {
    struct Case {
        const char* what;
        int rows, nodes;
        uint32_t hook_commands;
        bool deep;
    };
    // Each case reaches one limit before the others. Two rows of 200 want 400 matrices, but 300
    // nodes at two commands each stay near 600 commands. A row of 250 at nine commands each wants
    // 2,250 commands with only 250 matrices. A chain of 40 needs few of either but goes deeper
    // than the stack.
    for (const Case c : {Case{"300 matrices", 2, 200, 1, false}, Case{"1,610 commands", 1, 250, 8, false},
                         Case{"31 stack entries", 1, 40, 1, true}}) {
        SCOPED_TRACE(c.what);
        // The fake hook reads this member on every call and checks no limit itself, so it must be
        // set before the frame step.
        hook_commands = c.hook_commands;
        set_slot(12, c.deep ? chain(c.nodes) : row(c.nodes));
        set_slot(13, c.rows > 1 ? row(c.nodes) : 0);
        put(kWork, StageCtlWork::frame_value, 1000);
        // With bank 1 current, the step has to fill bank 0, and bank 1 stands for the list being
        // drawn.
        put(kWork, StageCtlWork::list_bank, 1u);
        // Bank 1, its matrices and the record behind them hold a pattern that must survive.
        for (uint32_t a = bank(1); a < bank(1) + StageCtlWork::kListBankSize; a += 4)
            mem().write<uint32_t>(a, 0x5A5A5A5A);
        for (uint32_t a = matrices(1); a < matrices(1) + StageCtlWork::kMatrixBankSize + 64; a += 4)
            mem().write<uint32_t>(a, 0x5A5A5A5A);
        caller.call(stage_controller_frame_step, kObject, 20u);
        EXPECT_EQ(get(kWork, StageCtlWork::list_bank), 0u);
        const auto list = list_from(bank(0), StageCtlWork::kListBankCommands);
        // list_from gives up after the bank's number of commands even if it met no end command. An
        // end command in last place thus proves that the list closes inside the bank.
        ASSERT_EQ(list.back().first, 0xB8000000u) << "the list ends inside its bank";
        EXPECT_LE(list.size(), StageCtlWork::kListBankCommands);
        uint32_t loads = 0, deepest = 0;
        for (const auto& [w0, w1] : list) {
            if (w0 != 0x01020040) continue;
            loads++;
            EXPECT_GE(w1, matrices(0));
            EXPECT_LT(w1, matrices(0) + StageCtlWork::kMatrixBankSize);
            deepest = std::max(deepest, (w1 - matrices(0)) / 64 + 1);
        }
        // Siblings are walked without using up stack entries, so a row can load all 300 matrices.
        // Each child level takes an entry, and with the root in the first of 31 a chain gets 30
        // loads. The command case has only a lower bound, since nodes of nine commands need not
        // fill the bank exactly.
        if (c.deep)
            EXPECT_EQ(loads, 30u) << "30 levels below the root";
        else if (c.hook_commands == 1)
            EXPECT_EQ(loads, 300u);
        else
            EXPECT_GT(list.size(), StageCtlWork::kListBankCommands - 10) << "the bank filled up to its end command";
        EXPECT_EQ(get(kWork, StageCtlWork::matrix_depth), 0);
        bool intact = true;
        for (uint32_t a = bank(1); a < bank(1) + StageCtlWork::kListBankSize; a += 4)
            intact &= mem().read<uint32_t>(a) == 0x5A5A5A5A;
        for (uint32_t a = matrices(1); a < matrices(1) + StageCtlWork::kMatrixBankSize + 64; a += 4)
            intact &= mem().read<uint32_t>(a) == 0x5A5A5A5A;
        EXPECT_TRUE(intact) << "nothing written into the other bank";
    }
}

TEST_P(SceneryRendererTest, TheWorkReleaseGivesBackEveryHeldOverlayAndTheSharedBuffer) {
    put(kWork, StageCtlWork::overlay_bases[2], 0x80740000u);
    put(kWork, StageCtlWork::overlay_bases[13], 0x80750000u);
    put(kWork, StageCtlWork::overlay_bases[17], 0x80760000u);
    auto& buffer_free = replace<image_buffer_free>("shared buffer free");
    // This release takes the work record itself, while the lane loaders and releases take the
    // object.
    caller.call(stage_controller_work_release, kWork);
    ASSERT_EQ(release->call_count(), 3u);
    EXPECT_EQ(release->calls()[0].arg(0), 0x80740000u);
    EXPECT_EQ(release->calls()[1].arg(0), 0x80750000u);
    EXPECT_EQ(release->calls()[2].arg(0), 0x80760000u);
    EXPECT_EQ(get(kWork, StageCtlWork::overlay_bases[2]), 0x80740000u) << "the words stay";
    EXPECT_EQ(buffer_free.call_count(), 1u);
    // The release leaves the base words set, so they are cleared by hand here to give the second
    // call nothing to release.
    put(kWork, StageCtlWork::overlay_bases[2], 0u);
    put(kWork, StageCtlWork::overlay_bases[13], 0u);
    put(kWork, StageCtlWork::overlay_bases[17], 0u);
    caller.call(stage_controller_work_release, kWork);
    EXPECT_EQ(buffer_free.call_count(), 2u) << "also with nothing held";
}

TEST_P(SceneryRendererTest, ALaneLoaderKeepsItsBaseAndTableAndAReleaseGivesItUpOnce) {
    put(kWork, StageCtlWork::overlay_bases[5], 0u);
    caller.call(stage_controller_lane_5_load, kObject);  // lane 5: descriptor 9
    EXPECT_EQ(loaded, (std::vector<uint32_t>{9}));
    EXPECT_EQ(get(kWork, StageCtlWork::overlay_bases[5]), data_base(9));
    EXPECT_EQ(table_slot(5), data_base(9) + kDataTableOffset);
    caller.call(stage_controller_lane_0_load, kObject);  // lane 0: its real overlay answers its table
    EXPECT_EQ(table_slot(0), kLane0Base + StageDataOverlayBD4A20::kStageDataTable);
    // Unlike the release of the whole work, a lane's release zeroes its base word. The second call
    // finds 0 there and releases nothing, so the overlay is given back once.
    caller.call(stage_controller_lane_5_release, kObject);
    caller.call(stage_controller_lane_5_release, kObject);
    ASSERT_EQ(release->call_count(), 1u);
    EXPECT_EQ(release->last_call().arg(0), data_base(9));
    EXPECT_EQ(get(kWork, StageCtlWork::overlay_bases[5]), 0u);
    EXPECT_EQ(table_slot(5), data_base(9) + kDataTableOffset) << "the slot keeps the old table";
}

// Every test runs once per load address. Overlay data must therefore be reached through at(),
// since a fixed address would fit only one of the runs.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SceneryRendererTest, kLoadAddresses);

}  // namespace
}  // namespace stage_test
