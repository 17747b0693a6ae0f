// The item grid screen at its link address and elsewhere: the entry, the
// init (or its end without work), the build of its objects and texts
// (the cell service, the info windows and the text blocks each allowed to
// be missing), the first frame's cells and cursor, the stick's steps and the
// texts given back.
#include <bit>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/item_grid.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/pad.h"
#include "game/records/save_data.h"
#include "game/records/text_windows.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::SaveArea;
using zadove::test::FakeFunction;
using Data = game::ItemGridOverlay;
using Work = game::ItemGridWork;

// Each test loads the screen's overlay into emulated memory at one of two addresses, runs one of
// its routines and reads the result back from the objects, the work block and the calls the fakes
// took. SetUp fills the overlay's own tables with values that tell their index, so an expected
// number shows which entry was read. The fakes hand out objects from one array: 0 to 2 for created
// objects, 4 and 5 for text windows, 8 to 31 for cells. Their call counts run on through a test,
// so a second build gets further objects unless the test wraps the index.
constexpr uint32_t kRom = 0xE9B930, kLink = 0x8079DAF0;
constexpr uint32_t kScreen = 0x80300000, kGfx = 0x80300400, kWork = 0x80300800, kPad = 0x80300C00;
constexpr uint32_t kParts = 0x80310000;  // objects the screen is given, 0x400 apart, their gfx 0x200 in
constexpr uint32_t kBlocks = 0x80340000;
constexpr uint32_t kRegistry = 0x80306000, kSlots = 0x80306100;
// kCells is the address of a routine, while Work::kCells is the number of cells: 24, in 4 columns
// and 6 rows. kRoutine is the first of the state routine addresses; these are compared with what a
// state change stores, and no code is put there.
constexpr uint32_t kCells = 0x807E0000, kRoutine = 0x807E1000;

// The parameter is the address the overlay is loaded at. Offsets such as Data::kStates are added
// to it, so the same tables are reached at either address.
class ItemGridTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The routine stored in the screen tells its sub-state: kRoutine + 0x10 after the init, +
        // 0x20 after the first frame.
        for (uint32_t i = 0; i < 4; i++) mem().write<uint32_t>(base + Data::kStates + 4 * i, kRoutine + 0x10 * i);
        for (uint32_t i = 0; i < Work::kCells; i++) {
            // Kind, x and y each tell the cell: cell 7 has kind 0x4607, column 7 % 4 = 3 at x 30
            // and row 7 / 4 = 1 at y 20.
            mem().write<uint16_t>(base + Data::kCellKinds + 2 * i, static_cast<uint16_t>(0x4600 + i));
            mem().write<float>(base + Data::kCellX + 4 * i, 10.0f * static_cast<float>(i % 4));
            mem().write<float>(base + Data::kCellY + 4 * i, 20.0f * static_cast<float>(i / 4));
        }
        const std::pair<uint32_t, float> floats[] = {{Data::kInfoDepth, 0.5f},     {Data::kInfoScaleA, 1.5f},
                                                     {Data::kInfoScaleB, 2.5f},    {Data::kCursorScaleX, 1.25f},
                                                     {Data::kCursorScaleY, 0.75f}, {Data::kRepeatX, 8.0f},
                                                     {Data::kRepeatY, 16.0f}};
        for (const auto& [offset, value] : floats) mem().write<float>(base + offset, value);
        make<GameObject>(kScreen).set(GameObject::gfx, kGfx).set(GameObject::local_pos, {0.0f, 0.0f, 3.0f});
        for (uint32_t i = 0; i < 40; i++) make<GameObject>(part(i)).set(GameObject::gfx, part(i) + 0x200);
        for (uint32_t i = 0; i < Work::kSize; i += 4) mem().write<uint32_t>(kWork + i, 0);
        put(GameGlobals::kAddress, GameGlobals::pad_state, kPad);

        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // Every slot is marked empty first, then the service's own slot gets the address where its
        // fake stands. The build finds the service through this slot, and a mark there in place of
        // an address means that there is nothing to call.
        for (uint32_t i = 0; i < 50; i++) mem().write<uint32_t>(kSlots + 4 * i, ObjList::kEmpty);
        mem().write<uint32_t>(kSlots + 4 * Data::kCellSlot, kCells);
        // The cell service: cell i is part 8 + i.
        cells = &fake(kCells, "cell service").does([this](uint8_t*, zadove_context* ctx) {
            // The first argument points to the request: the kind as a halfword at 0, x at + 4 and
            // y at + 8. It is copied during the call because the caller may use the same memory
            // for its next request.
            const auto r = static_cast<uint32_t>(ctx->r4);
            requests.push_back({mem().read<uint16_t>(r), mem().read<float>(r + 4), mem().read<float>(r + 8)});
            // The count already includes the running call, hence the - 1: the first request gets
            // part 8 and the 24th part 31.
            ctx->r2 = static_cast<int32_t>(part(8 + static_cast<uint32_t>(cells->call_count()) - 1));
        });
        work = &replace<object_work_alloc>("work").returns(kWork);
        destroy = &replace<object_destroy>("destroy");
        create = &replace<object_create>("create").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = static_cast<int32_t>(part(static_cast<uint32_t>(create->call_count()) - 1));
        });
        attach = &replace<object_child_attach>("attach");
        windows = &replace<text_window_create>("text window").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = static_cast<int32_t>(part(4 + static_cast<uint32_t>(windows->call_count()) - 1));
        });
        // The headers say: text i at 0x01000000 + 0x100 i, 0x20 + i bytes.
        reads = &replace<routine_call_three>("read").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t ram = game::arg_u32(rdram, ctx, 0), rom = game::arg_u32(rdram, ctx, 1);
            if (game::arg_u32(rdram, ctx, 2) != game::TextHeader::kSize) return;
            // Headers are 12 bytes each, and the second language's set begins 177 entries after
            // the first. Header 31 gives text 0, and so does header 31 + 177 = 208, since 177 %
            // 177 is 0.
            const uint32_t i = ((rom - game::TextHeader::kTable) / 12 - Data::kFirstText) % 177;
            wr<uint32_t>(rdram, ram, 0x01000000 + 0x100 * i);
            wr<uint16_t>(rdram, ram + 4, static_cast<uint16_t>(0x20 + i));
        });
        // Blocks lie 0x100 apart, more than the longest cell text of 0x20 + 23 = 0x37 bytes, and
        // in a test's first build block i belongs to cell i.
        alloc = &replace<heap_alloc>("heap").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = static_cast<int32_t>(kBlocks + 0x100 * (static_cast<uint32_t>(alloc->call_count()) - 1));
        });
    }
    static uint32_t part(uint32_t i) { return kParts + 0x400 * i; }
    void set_held(uint32_t mask) {
        put(GameGlobals::save_area.at(GameGlobals::kAddress), SaveArea::progress_flags, mask);
    }
    // The build finds its work block through the screen, where the init would have stored it, so
    // it is put there by hand.
    void build() {
        put(kScreen, GameObject::work, kWork);
        caller.call(item_grid_build, kScreen);
    }
    struct Request {
        uint16_t kind;
        float x, y;
    };
    std::vector<Request> requests;
    uint32_t base = 0;
    FakeFunction *cells = nullptr, *work = nullptr, *destroy = nullptr, *create = nullptr, *attach = nullptr,
                 *windows = nullptr, *reads = nullptr, *alloc = nullptr;
};

TEST_P(ItemGridTest, InitHoldsTheInputOffBuildsAndWaitsForItsFirstFrame) {
    EXPECT_EQ(call_u32(item_grid_entry, 0x80310000u), game::address_of<item_grid_init>());
    const uint32_t g = GameGlobals::kAddress;
    // These start at 0, so a 1 found after the init must have been written by it.
    put(g, GameGlobals::freeze_level, uint8_t{0});
    put(g, GameGlobals::record_mode, 0u);
    put(game::ObjectRun::change_flag, uint8_t{0});
    caller.call(item_grid_init, kScreen);
    EXPECT_EQ(get(g, GameGlobals::freeze_level), 1);
    EXPECT_EQ(get(g, GameGlobals::record_mode), 1u) << "no game state flags while it exists";
    EXPECT_EQ(work->last_call().arg(1), Work::kSize);
    EXPECT_EQ(get(kScreen, GameObject::work_release), game::address_of<item_grid_release_texts>());
    EXPECT_EQ(get(kScreen, GameObject::hidden), 1);
    EXPECT_EQ(get(kScreen, GameObject::fullness), 255);
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(create->call_count(), 3u) << "built";
    EXPECT_EQ(get(kScreen, GameObject::mode), 0);
    EXPECT_EQ(get(kScreen, GameObject::sub_state), Data::kBuilt);
    EXPECT_EQ(get(kScreen, GameObject::state_routine), kRoutine + 0x10);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);

    // Without work the init destroys the screen and stops before the build. The creation count
    // stays at the 3 of the first run, and record_mode, set back to 0 for this run, stays 0.
    work->returns(0);
    put(g, GameGlobals::record_mode, 0u);
    caller.call(item_grid_init, kScreen);
    EXPECT_EQ(destroy->last_call().arg(0), kScreen);
    EXPECT_EQ(create->call_count(), 3u) << "nothing built";
    EXPECT_EQ(get(g, GameGlobals::record_mode), 0u);
}

TEST_P(ItemGridTest, TheBuildMakesEveryObjectOfTheScreen) {
    const uint32_t g = GameGlobals::kAddress;
    // The sub-slot gives the column and the slot the row: 2 and 5 come back below as whole numbers
    // and as floats.
    put(g, GameGlobals::stage_sub_slot, uint8_t{2});
    put(g, GameGlobals::stage_slot, uint8_t{5});
    build();
    ASSERT_EQ(create->call_count(), 3u);
    EXPECT_EQ(create->calls()[0].arg(0), Data::kFrameId);
    EXPECT_EQ(std::bit_cast<float>(create->calls()[0].arg(3)), 3.0f);
    EXPECT_EQ(create->calls()[1].arg(0), Data::kCursorId);
    EXPECT_EQ(create->calls()[1].arg(3), 0x7F7FFFFFu);
    EXPECT_EQ(create->calls()[2].arg(0), Data::kBannerId);
    EXPECT_EQ(std::bit_cast<float>(create->calls()[2].arg(2)), 240.0f);
    EXPECT_EQ(get(kWork, Work::frame), part(0));
    EXPECT_EQ(get(kWork, Work::cursor), part(1));
    EXPECT_EQ(get(kWork, Work::banner), part(2));
    EXPECT_EQ(get(part(0) + 0x200, game::ObjGfx::prim_colour[3]), 255);
    for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(get(part(i), GameObject::attach_mode), GameObject::kAttachFree);

    ASSERT_EQ(cells->call_count(), Work::kCells);
    // The first cell, one inside and the last: cell 23 is column 3 of row 5, so x 30 and y 100.
    for (uint32_t i : {0u, 7u, 23u}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(requests[i].kind, 0x4600 + i);
        EXPECT_EQ(requests[i].x, 10.0f * static_cast<float>(i % 4));
        EXPECT_EQ(requests[i].y, 20.0f * static_cast<float>(i / 4));
        EXPECT_EQ(Work::cells.get(rdram(), kWork, i), part(8 + i));
    }

    ASSERT_EQ(windows->call_count(), 2u);
    const uint32_t kinds[2] = {Data::kInfoKindA, Data::kInfoKindB}, texts[2] = {31, 10};
    const float xs[2] = {-21.0f, 10.0f}, scales[2] = {1.5f, 2.5f};
    for (uint32_t i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        const auto& c = windows->calls()[i];
        EXPECT_EQ(c.arg(0), kinds[i]);
        EXPECT_EQ(c.arg(1), texts[i]);
        EXPECT_EQ(std::bit_cast<float>(c.arg(2)), xs[i]);
        EXPECT_EQ(std::bit_cast<float>(c.arg(3)), -72.0f);
        EXPECT_EQ(std::bit_cast<float>(c.arg(4)), 0.5f);
        EXPECT_EQ(c.arg(5), 0u);
        const uint32_t info = part(4 + i);
        EXPECT_EQ(get(kWork, i == 0 ? Work::info_a : Work::info_b), info);
        EXPECT_EQ(get(info, GameObject::local_scale[0]), scales[i]);
        EXPECT_EQ(get(info, GameObject::local_scale[1]), scales[i]);
        EXPECT_EQ(record<game::ObjGfx>(info + 0x200).get_all(game::ObjGfx::prim_colour),
                  (std::vector<uint8_t>{0, 0, 255, 0}));
    }
    // The frame, the cursor, the banner and the two windows. The 24 cells come from their service,
    // and the build does not attach them.
    EXPECT_EQ(attach->call_count(), 5u);
    EXPECT_EQ(get(kWork, Work::column), 2);
    EXPECT_EQ(get(kWork, Work::row), 5);
    EXPECT_EQ(get(kWork, Work::column_f), 2.0f);
    EXPECT_EQ(get(kWork, Work::row_f), 5.0f);
}

TEST_P(ItemGridTest, OnlyTheHeldItemsTextsAreReadTheOthersLeftEmpty) {
    set_held(0x800005);  // cells 0, 2 and 23
    build();
    // An item that is not held still gets a block of the size its header gives, so each entry of
    // the work's text table has one to give back.
    ASSERT_EQ(alloc->call_count(), Work::kCells);
    std::vector<uint32_t> texts;
    for (const auto& c : reads->calls())
        if (c.arg(2) != game::TextHeader::kSize) texts.push_back(c.arg(1));
    EXPECT_EQ(texts, (std::vector<uint32_t>{0x01000000, 0x01000200, 0x01001700}));
    for (uint32_t i = 0; i < Work::kCells; i++) {
        SCOPED_TRACE(i);
        const uint32_t block = kBlocks + 0x100 * i;
        EXPECT_EQ(alloc->calls()[i].arg(0), 0x20 + i);
        EXPECT_EQ(Work::texts.get(rdram(), kWork, i), block);
        if (i == 0 || i == 2 || i == 23) {
            EXPECT_EQ(reads->calls()[0].arg(3), Data::kTextReader);
            continue;
        }
        // The block of an item not held gets these two halfwords in place of a text read from ROM.
        EXPECT_EQ(mem().read<uint16_t>(block), 0x1000);
        EXPECT_EQ(mem().read<uint16_t>(block + 2), 0xFFFF);
    }
    EXPECT_EQ(reads->calls()[0].arg(1), game::TextHeader::kTable + 12 * 31);
    // The other language's headers lie further on.
    put(GameGlobals::save_area.at(GameGlobals::kAddress), SaveArea::option_word, 1u << 26);
    // The first build's calls stay in the record, so the second build's first read is at index r0.
    const size_t r0 = reads->call_count();
    build();
    EXPECT_EQ(reads->calls()[r0].arg(1), game::TextHeader::kTable + 12 * (31 + 177));
}

TEST_P(ItemGridTest, MissingCellsWindowsAndBlocksAreSkipped) {
    mem().write<uint32_t>(kSlots + 4 * Data::kCellSlot, ObjList::kVacated);
    // does(nullptr) takes away the body given in SetUp, which would go on setting the result
    // itself, so that the plain return of 0 counts.
    windows->returns(0).does(nullptr);
    alloc->returns(0).does(nullptr);
    create->returns(0).does(nullptr);
    // With every item held, each cell would have its text read if it had a block. The 24 reads
    // counted below are the headers, which are needed first for the sizes.
    set_held(0xFFFFFF);
    build();
    EXPECT_EQ(cells->call_count(), 0u);
    EXPECT_EQ(record<Work>(kWork).get_all(Work::cells), std::vector<uint32_t>(Work::kCells, 0u));
    EXPECT_EQ(get(kWork, Work::info_a), 0u);
    EXPECT_EQ(get(kWork, Work::info_b), 0u);
    EXPECT_EQ(get(kWork, Work::frame), 0u);
    EXPECT_EQ(attach->call_count(), 0u);
    EXPECT_EQ(reads->call_count(), Work::kCells) << "headers only: no block to read a text into";
    // The first frame shows what there is.
    caller.call(item_grid_show, kScreen);
    EXPECT_EQ(get(kScreen, GameObject::sub_state), Data::kShown);
}

TEST_P(ItemGridTest, TheFirstFrameShowsTheHeldItemsCellsAndPutsTheCursorOnTheSelectedOne) {
    struct Case {
        uint32_t held;
        int32_t column, row;
    };
    // 0x00F00F holds cells 0 to 3 and 12 to 15. The selected cell there, column 3 of row 1, is 3 +
    // 4 x 1 = 7 and not held, yet the cursor is shown on it. In the last case the cell is 1 + 4 x
    // 5 = 21.
    for (const Case c : {Case{0, 0, 0}, Case{0x00F00F, 3, 1}, Case{0xFFFFFF, 1, 5}}) {
        SCOPED_TRACE(c.held);
        set_held(c.held);
        build();
        // The build takes the selection from the stage slots, so the case's own goes in after it.
        put(kWork, Work::column, c.column);
        put(kWork, Work::row, c.row);
        for (uint32_t i = 0; i < Work::kCells; i++) {
            // 7 is neither the shown nor the hidden value, so each cell's flag must be written
            // anew. A cell's x equals its number, so the cursor's x tells which cell it was put
            // on.
            record<GameObject>(part(8 + i))
                .set(GameObject::hidden, 7)
                .set(GameObject::local_pos, {1.0f * i, 2.0f * i, 0.0f});
        }
        put(kScreen, GameObject::hidden, uint8_t{1});
        caller.call(item_grid_show, kScreen);
        EXPECT_EQ(get(kScreen, GameObject::hidden), 0);
        EXPECT_EQ(get(kScreen, GameObject::state_routine), kRoutine + 0x20);
        for (uint32_t i = 0; i < Work::kCells; i++)
            EXPECT_EQ(get(part(8 + i), GameObject::hidden), (c.held >> i & 1) != 0 ? 0 : 1) << i;
        const uint32_t cursor = get(kWork, Work::cursor);
        const float at = static_cast<float>(c.column + 4 * c.row);
        EXPECT_EQ(get(cursor, GameObject::hidden), 0);
        EXPECT_EQ(get(cursor, GameObject::local_pos[0]), at);
        EXPECT_EQ(get(cursor, GameObject::local_pos[1]), 2.0f * at);
        EXPECT_EQ(get(cursor, GameObject::local_scale[0]), 1.25f);
        EXPECT_EQ(get(cursor, GameObject::local_scale[1]), 0.75f);
        // The next case must get the same objects again although the counts run on: the fourth
        // creation gives part 0, the 25th cell part 8 and the third window part 4.
        create->does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = static_cast<int32_t>(part((static_cast<uint32_t>(create->call_count()) - 1) % 3));
        });
        cells->does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = static_cast<int32_t>(part(8 + (static_cast<uint32_t>(cells->call_count()) - 1) % 24));
        });
        windows->does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = static_cast<int32_t>(part(4 + (static_cast<uint32_t>(windows->call_count()) - 1) % 2));
        });
    }
}

TEST_P(ItemGridTest, TheStickStepsTheCursorPastItsDeadZoneWithinTheGrid) {
    put(kScreen, GameObject::work, kWork);
    struct Case {
        int8_t sx, sy;
        float acc_x, acc_y;
        uint32_t repeat;
        int32_t column, row, column_after, row_after;
        float acc_x_after;
        uint32_t repeat_after;
    };
    // A call adds the stick's excess over 20 to the sum of its axis. From rest a sum of 2 is kept
    // and 3 steps; while repeating, x waits for 8 and y for 16, so 26 - 20 = 6 waits and 40 - 20 =
    // 20 steps. Reaching the limit clears the sum and sets the repeat mark, even where the edge
    // holds the cursor.
    for (const Case c : {
             Case{20, -20, 2.0f, 2.0f, 1, 1, 1, 1, 1, 0.0f, 0},  // both in the dead zone: cleared
             Case{22, 0, 0.0f, 0.0f, 0, 1, 1, 1, 1, 2.0f, 0},    // builds up
             Case{22, 0, 1.0f, 0.0f, 0, 1, 1, 2, 1, 0.0f, 1},    // reaches 3: a step right
             Case{-60, 0, 0.0f, 0.0f, 0, 1, 1, 0, 1, 0.0f, 1},   // at once, left
             Case{-60, 0, 0.0f, 0.0f, 0, 0, 1, 0, 1, 0.0f, 1},   // not past the edge
             Case{26, 0, 0.0f, 0.0f, 1, 1, 1, 1, 1, 6.0f, 1},    // repeating waits for 8
             Case{0, 40, 0.0f, 0.0f, 1, 1, 1, 1, 0, 0.0f, 1},    // up: a row back, once past 16
             Case{0, -100, 0.0f, 0.0f, 0, 1, 5, 1, 5, 0.0f, 1},  // not below the last row
         }) {
        SCOPED_TRACE(testing::Message() << int{c.sx} << ", " << int{c.sy});
        put(kPad, game::PadState::stick_x, c.sx);
        put(kPad, game::PadState::stick_y, c.sy);
        // The sums and the repeat mark lie in the overlay's data, not in the work, and outlast a
        // call, so each case sets them.
        mem().write<float>(base + Data::kStickX, c.acc_x);
        mem().write<float>(base + Data::kStickY, c.acc_y);
        mem().write<uint32_t>(base + Data::kRepeat, c.repeat);
        put(kWork, Work::column, c.column);
        put(kWork, Work::row, c.row);
        // The result tells whether the cursor moved: a push against the edge gives 0.
        const int32_t moved = call_s32(item_grid_stick, kScreen);
        EXPECT_EQ(get(kWork, Work::column), c.column_after);
        EXPECT_EQ(get(kWork, Work::row), c.row_after);
        EXPECT_EQ(get(kWork, Work::column_f), static_cast<float>(c.column_after));
        EXPECT_EQ(mem().read<float>(base + Data::kStickX), c.acc_x_after);
        EXPECT_EQ(mem().read<uint32_t>(base + Data::kRepeat), c.repeat_after);
        EXPECT_EQ(moved, c.column_after != c.column || c.row_after != c.row ? 1 : 0);
    }
}

TEST_P(ItemGridTest, TheTextsAreGivenBackWithTheWork) {
    FakeFunction& freed = replace<heap_release>("release");
    // Entries 0, 5, 10, 15 and 20 are 0, as after a failed allocation, and are passed to
    // heap_release like the rest. The others need only differ, since the fake touches no block.
    for (uint32_t i = 0; i < Work::kCells; i++) Work::texts.set(rdram(), kWork, i, i % 5 == 0 ? 0u : kBlocks + i);
    caller.call(item_grid_release_texts, kWork);
    ASSERT_EQ(freed.call_count(), Work::kCells);
    for (uint32_t i = 0; i < Work::kCells; i++) EXPECT_EQ(freed.calls()[i].arg(0), i % 5 == 0 ? 0u : kBlocks + i);
}

// At the second address a pointer still made for the link address would miss the loaded data; the
// check of the graphics pointer against base would show it.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, ItemGridTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
