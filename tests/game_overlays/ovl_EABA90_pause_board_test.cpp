// The pause board at its link address and elsewhere: its entry and
// creation service; the digits and the total; the text writers and the name
// lines; its children (panels that could not be had skipped ever after; no
// work, no board); START closed and open, with the page writers by play mode
// and layout, the marks by their count and the history by the stage.
#include <bit>
#include <string>
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/pad.h"
#include "game/records/pause_board.h"
#include "game/records/save_data.h"
#include "game/records/stage.h"
#include "game/records/text_windows.h"
#include "game/records/view.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::PadState;
using game::SaveArea;
using game::TextHeader;
using zadove::test::FakeFunction;
using Data = game::PauseBoardOverlay;
using Work = game::PauseBoardWork;

constexpr uint32_t kRom = 0xEABA90, kLink = 0x807B4800;
constexpr uint32_t kBoard = 0x80300000, kPanel = 0x80301000, kPanelWork = 0x80301300, kWidths = 0x80301400;
// Twelve records serve as parts and panels. The display record of child 1, for example, is at
// 0x80310300 + 0x280 = 0x80310580, still inside its own 0x300 bytes.
constexpr uint32_t kChildren = 0x80310000;  // records 0x300 apart, display records at +0x280
constexpr uint32_t kCamera = 0x80320000, kPad = 0x80320200, kView = 0x80320300, kText = 0x80320400;
constexpr uint32_t kRoutine = 0x807E0000, kRegistry = 0x80330000, kSlots = 0x80330100;
constexpr uint32_t G = GameGlobals::kAddress;
// The work area lies inside the board's own object record, so remaking kBoard could disturb it.
// SetUp therefore makes the board first and clears the work after.
constexpr uint32_t kWork = GameObject::inline_work.at(kBoard);

uint32_t child(uint32_t i) { return kChildren + 0x300 * i; }

// One recorded paint call. The defaulted comparison lets whole vectors of glyphs be checked for
// code, position and order at once.
struct Glyph {
    uint32_t code, x, y;
    bool operator==(const Glyph&) const = default;
};

// SetUp describes a running game with a closed board, no button pressed and no parts attached.
// Each test attaches the parts it needs and replaces the calls it wants to observe, while glyph
// painting is recorded for all of them.
class PauseBoardTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Each entry is an invented address 0x10 apart, so a state_routine of kRoutine + 0x10
        // means entry 1 was taken and + 0x20 means entry 2.
        for (uint32_t m = 0; m < 3; m++) wr<uint32_t>(rdram(), base + Data::kModeTable + 4 * m, kRoutine + 0x10 * m);
        make<GameObject>(kBoard).set(GameObject::work, kWork);
        // A zero in a part's field means that part does not exist, and the board's routines pass
        // over it. Leftover words here would be followed as object addresses.
        for (uint32_t a = 0; a < Work::kSize; a += 4) wr<uint32_t>(rdram(), kWork + a, 0u);
        make<GameObject>(kPanel).set(GameObject::work, kPanelWork);
        put(kPanelWork, game::TextWindowWork::widths, kWidths);
        // A uniform width of 8 makes glyph positions easy to work out: the third glyph of a line
        // starts at 16.
        for (uint32_t c = 0; c < 256; c++) wr<uint8_t>(rdram(), kWidths + c, uint8_t{8});
        for (uint32_t i = 0; i < 12; i++) make<GameObject>(child(i)).set(GameObject::gfx, child(i) + 0x280);
        put(G, GameGlobals::camera, kCamera);
        put(kCamera, CameraRecord::centre[0], 160.0f);
        put(kCamera, CameraRecord::centre[1], 120.0f);
        // The board is placed 25 nearer than the camera centre's depth, so this 30 leads to the z
        // of 5 expected after spawning.
        put(kCamera, CameraRecord::centre[2], 30.0f);
        put(G, GameGlobals::pad_state, kPad);
        put(kPad, PadState::pressed, uint16_t{0});
        put(G, GameGlobals::view, kView);
        put(kView, game::ViewRecord::tan_half_fov, 1.0f);
        put(G, GameGlobals::service_registry, kRegistry);
        put(kRegistry, game::ObjList::slots, kSlots);
        for (uint32_t s = 0; s < 48; s++) wr<uint32_t>(rdram(), kSlots + 4 * s, 0u);
        // Freeze level 0, a nonzero transition_end and a found player are together what lets a
        // closed board react. Tests of the gates spoil one of them at a time.
        put(G, GameGlobals::freeze_level, uint8_t{0});
        put(G, GameGlobals::transition_end, uint8_t{1});
        put(G, GameGlobals::record_mode, 0u);
        put(SaveArea::kAddress, SaveArea::option_word, 0u);
        for (uint32_t i = 0; i < 5; i++) put(G, GameGlobals::tallies[i], 0);
        put(G, GameGlobals::stage_flags, 0u);
        player = &replace<player_find>("player").returns(0x80302000);
        // Nothing is drawn: the fake takes code, x and y from the second to fourth argument
        // registers and appends them in call order.
        paint = &replace<text_window_glyph_paint>("glyph").does([this](uint8_t*, zadove_context* ctx) {
            glyphs.push_back(
                {static_cast<uint32_t>(ctx->r5), static_cast<uint32_t>(ctx->r6), static_cast<uint32_t>(ctx->r7)});
        });
    }
    // No end code is added, so the caller must supply one or rely on the writer's pixel limit.
    void text(uint32_t at, std::vector<uint16_t> codes) {
        for (uint32_t i = 0; i < codes.size(); i++) wr<uint16_t>(rdram(), at + 2 * i, codes[i]);
    }
    // Blanks are left out, but they still moved the glyphs after them, so a gap remains visible in
    // the x values.
    std::vector<Glyph> row(uint32_t y) const {
        std::vector<Glyph> out;
        for (const Glyph& g : glyphs)
            if (g.y == y && g.code != Data::kBlank) out.push_back(g);
        return out;
    }
    uint32_t base = 0;
    std::vector<Glyph> glyphs;
    FakeFunction *player = nullptr, *paint = nullptr;
};

TEST_P(PauseBoardTest, EntrySetsUpThePoolAndOffersTheService) {
    FakeFunction& pool = replace<pool_init>("pool");
    // This fake really stores the service, because the check below reads slot 44 from memory
    // instead of looking at the call.
    replace<pointer_list_put>("put").does([](uint8_t* rdram, zadove_context* ctx) {
        wr<uint32_t>(rdram, kSlots + 4 * static_cast<uint32_t>(ctx->r5), static_cast<uint32_t>(ctx->r6));
    });
    // The entry is called through the overlay's load address, so the test covers its position at
    // the very start of the overlay too.
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0u)), game::address_of<pause_board_init>());
    EXPECT_EQ(pool.last_call().arg(0), base + Data::kPool);
    EXPECT_EQ(pool.last_call().arg(1), base + Data::kPoolStorage);
    EXPECT_EQ(pool.last_call().arg(2), 1u);
    EXPECT_EQ(rd<uint32_t>(rdram(), kSlots + 4 * 44), game::address_of<pause_board_spawn>());

    FakeFunction& create = replace<pool_object_create>("pool create").returns(kBoard);
    FakeFunction& pending = replace<object_pending_add>("pending");
    const uint32_t at = 0x80340000;
    // The requested position is (1, 2, 3), far from the camera, which lets the creation argument
    // be told apart from the place the board ends up in.
    for (uint32_t i = 0; i < 3; i++) wr<float>(rdram(), at + 4 * i, 1.0f + i);
    EXPECT_EQ(call_u32(pause_board_spawn, at), kBoard);
    EXPECT_EQ(create.last_call().arg(1), Data::kId);
    EXPECT_EQ(std::bit_cast<float>(create.last_call().arg(4)), 3.0f);
    EXPECT_EQ(pending.last_call().arg(0), kBoard);
    // After creation the service moves the board to the camera: x becomes 160 and z becomes 30 -
    // 25 = 5, not the 1 and 3 that were passed in.
    EXPECT_EQ(get(kBoard, GameObject::local_pos[0]), 160.0f);
    EXPECT_EQ(get(kBoard, GameObject::local_pos[2]), 5.0f) << "25 in front of the camera";
    // When the pool has nothing to give, the service returns 0 and must not queue a null object,
    // so the pending count stays at 1.
    create.returns(0);
    EXPECT_EQ(call_u32(pause_board_spawn, at), 0u);
    EXPECT_EQ(pending.call_count(), 1u);
}

TEST_P(PauseBoardTest, DigitsBlankLeadingZerosAndTheTotalStopsAt9999) {
    // A code of 0 is a blank cell and 0x10 + d stands for the digit d; n is the number of cells,
    // filled with the value set to the right.
    struct Case {
        int32_t value;
        uint32_t n;
        std::vector<int32_t> codes;
    };
    const uint32_t out = 0x80340000;
    // Only zeros before the first other digit become blanks: 105 keeps its middle 0x10 and 1000
    // all three of its zeros. The last cell is written even for the value 0, so a count is never
    // an empty field.
    for (const Case& c :
         {Case{0, 4, {0, 0, 0, 0x10}}, Case{105, 4, {0, 0x11, 0x10, 0x15}}, Case{1000, 4, {0x11, 0x10, 0x10, 0x10}},
          Case{9999, 4, {0x19, 0x19, 0x19, 0x19}}, Case{70, 5, {0, 0, 0, 0x17, 0x10}}}) {
        SCOPED_TRACE(c.value);
        caller.call(pause_board_digits, out, static_cast<uint32_t>(c.value), c.n);
        std::vector<int32_t> got;
        for (uint32_t i = 0; i < c.n; i++) got.push_back(rd<int32_t>(rdram(), out + 4 * i));
        EXPECT_EQ(got, c.codes);
    }
    struct Total {
        std::vector<int32_t> tallies;
        uint32_t flags;
        uint32_t total;
    };
    // Tallies 0, 1 and 3 count once; tallies 2 and 4 and the set flags among the low eight count a
    // hundred times. Of 0x105 only bits 0 and 2 count, bit 8 being outside, so the first row gives
    // 7 + 100 * 10 = 1007. The last would be 9909 + 100 * 107 = 20609 and is held at 9999.
    for (const Total& t : {Total{{1, 2, 3, 4, 5}, 0x105, 1 + 2 + 4 + 100 * (3 + 5 + 2)},
                           Total{{0, 0, 0, 0, 0}, 0xFF, 800}, Total{{9000, 900, 90, 9, 9}, 0xFF, 9999}}) {
        for (uint32_t i = 0; i < 5; i++) put(G, GameGlobals::tallies[i], t.tallies[i]);
        put(G, GameGlobals::stage_flags, t.flags);
        EXPECT_EQ(call_u32(pause_board_score), t.total);
    }
}

TEST_P(PauseBoardTest, TextsRunByTheirWidthsToTheirEndOrTheirLimit) {
    // One wider glyph proves that the pen moves by the width table: 0x21 starts at 8 and is 12
    // wide, so 0x22 starts at 20.
    wr<uint8_t>(rdram(), kWidths + 0x21, uint8_t{12});
    // 0xFF is still painted, while 0x100 ends the text. The 0x23 after it must not appear.
    text(kText, {0x20, 0x21, 0x22, 0x0FF, 0x100, 0x23});
    caller.call(pause_board_write_text, kPanel, kText, 0x10u);
    EXPECT_EQ(glyphs, (std::vector<Glyph>{{0x20, 0, 0x10}, {0x21, 8, 0x10}, {0x22, 20, 0x10}, {0xFF, 28, 0x10}}));
    glyphs.clear();
    // This variant takes its own start and right limit. From 100 the first two glyphs reach 120,
    // and a third of width 8 would end at 128, past 124.
    caller.call(pause_board_write_text_to, kPanel, kText, 0u, 100u, 124u);
    EXPECT_EQ(glyphs, (std::vector<Glyph>{{0x20, 100, 0}, {0x21, 108, 0}})) << "the next would pass 124";
    glyphs.clear();
    // Within 128 pixels: sixteen cells fit, the seventeenth does not.
    std::vector<uint16_t> long_text(20, 0x30);
    // No end code is among these twenty, so only the limit stops the writer. Since 16 * 8 is
    // exactly 128, a glyph that ends right on the limit is still painted.
    text(kText, long_text);
    caller.call(pause_board_write_text, kPanel, kText, 0u);
    EXPECT_EQ(glyphs.size(), 16u);
}

TEST_P(PauseBoardTest, NameLinesDropLeadingBlanksAndFrameTheAreaName) {
    put(kWork, Work::name_panel, kPanel);
    put(G, GameGlobals::stage_slot, uint8_t{2});
    put(G, GameGlobals::stage_sub_slot, uint8_t{1});
    // The ROM: the area's header names text A, the sub-area's (row 9) text B.
    std::vector<uint32_t> asked;
    // The fake ROM read answers in two stages, as the page needs it: a read from a name table
    // returns a header with the text's address and length, and a read from that address returns
    // the codes. Each source is noted so the order can be checked.
    replace<routine_call_three>("rom read").does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t dst = static_cast<uint32_t>(ctx->r4), src = static_cast<uint32_t>(ctx->r5);
        asked.push_back(src);
        const std::vector<uint16_t> a = {0, 0x39, 0x40, 0, 0x41, 0x1000};
        const std::vector<uint16_t> b = {0x1000};
        if (src == Data::kAreaNames + 12 * 2 || src == Data::kSubAreaNames + 12 * 9) {
            wr<uint32_t>(rdram, dst, src == Data::kAreaNames + 24 ? 0x0300A000u : 0x0300B000u);
            // The length of 12 bytes covers the six 16-bit codes of text a. Text b begins with its
            // end code, so what follows it is not looked at.
            wr<uint16_t>(rdram, dst + 4, uint16_t{12});
        } else {
            const auto& codes = src == 0x0300A000u ? a : b;
            for (uint32_t i = 0; i < codes.size(); i++) wr<uint16_t>(rdram, dst + 2 * i, codes[i]);
        }
    });
    caller.call(pause_board_name_page, kWork);
    // Headers are 12 bytes each, so area 2 is at 24 and row 9 at 108. Each header must be read
    // before its text, because it supplies the text's address.
    EXPECT_EQ(asked,
              (std::vector<uint32_t>{Data::kAreaNames + 24, 0x0300A000u, Data::kSubAreaNames + 108, 0x0300B000u}));
    // The leading 0 and 0x39 are both dropped and 0x40 moves up next to the opening 0x3B. The
    // blank inside the name fills x 16 to 24, which is why 0x41 stands at 24 although row() does
    // not list that blank.
    EXPECT_EQ(row(0), (std::vector<Glyph>{{0x3B, 0, 0}, {0x40, 8, 0}, {0x41, 24, 0}, {0x3B, 32, 0}}))
        << "the frame, the codes from the first printable one (a blank after it kept), the frame";
    EXPECT_TRUE(row(0x10).empty()) << "an empty sub-area name: blank, no frame";
}

TEST_P(PauseBoardTest, ChildrenAreMadeForThePlayModeAndPanelsNotHadAreSkipped) {
    uint32_t made = 0, panels = 0;
    // Children are handed out in creation order, so an index tells which request made a part. The
    // cast through int32_t sign-extends the address, as a 32-bit value is held in a wider MIPS
    // register.
    FakeFunction& create = replace<object_create>("create").does(
        [&](uint8_t*, zadove_context* ctx) { ctx->r2 = static_cast<gpr>(static_cast<int32_t>(child(made++))); });
    // The status panel cannot be had.
    FakeFunction& window = replace<text_window_create>("window").does([&](uint8_t*, zadove_context* ctx) {
        const uint32_t i = panels++;
        // Panel i comes from child 8 + i, apart from the second request, which fails. The extra
        // panel of mode 1 is the fourth request and therefore child(11).
        ctx->r2 = i == 1 ? 0 : static_cast<gpr>(static_cast<int32_t>(child(8 + i)));
    });
    replace<object_child_attach>("attach");
    replace<kind_free_instance_number>("instance").returns(600);
    FakeFunction& alloc = replace<object_work_alloc>("work").returns(kWork);
    for (const uint32_t mode : {0u, 1u}) {
        SCOPED_TRACE(mode);
        put(G, GameGlobals::record_mode, mode);
        made = 0;
        panels = 0;
        // The fakes keep their calls from both passes, so the counts at the start of a pass serve
        // as offsets to its own calls.
        const size_t creates = create.call_count(), windows = window.call_count();
        caller.call(pause_board_init, kBoard);
        EXPECT_EQ(create.calls()[creates].arg(0), Data::kFrameId);
        EXPECT_EQ(create.calls()[creates + 1].arg(0), Data::kBackdropId);
        EXPECT_EQ(create.calls()[creates + 2].arg(0), Data::kSecondFrameId);
        // Both modes make the two frames and the backdrop. Mode 0 adds three marks, which makes
        // six objects, and mode 1 adds a fourth panel instead.
        EXPECT_EQ(create.call_count() - creates, mode == 1 ? 3u : 6u);
        EXPECT_EQ(window.call_count() - windows, mode == 1 ? 4u : 3u);
        EXPECT_EQ(window.calls()[windows].arg(0), Data::kNamePanelKind);
        EXPECT_EQ(get(kWork, Work::status_panel), 0u);
        EXPECT_EQ(get(kWork, Work::extra_panel), mode == 1 ? child(11) : 0u);
        // The marks are requested after the first three parts, so the third one is child(5).
        EXPECT_EQ(get(kWork, Work::marks[2]), mode == 1 ? 0u : child(5));
        EXPECT_EQ(get(child(8) + 0x280, ObjGfx::prim_colour[1]), 100) << "the name panel's colour";
        EXPECT_EQ(get(kBoard, GameObject::state_routine), kRoutine + 0x10);
        EXPECT_EQ(get(kBoard, GameObject::draw_group), 1);
        for (const uint32_t c : {child(0), child(8)}) EXPECT_EQ(get(c, GameObject::draw_group), 1);
        // Pages and showing pass the missing panel by.
        caller.call(pause_board_status_page, kWork);
        caller.call(pause_board_lay_out, kBoard);
    }
    FakeFunction& destroy = replace<object_destroy>("destroy");
    // Without work memory the board must destroy itself and stop there. The odd state_routine
    // value set below stays as it was if init does not go on to choose a state.
    alloc.returns(0);
    put(kBoard, GameObject::state_routine, 0x80001234u);
    caller.call(pause_board_init, kBoard);
    EXPECT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(get(kBoard, GameObject::state_routine), 0x80001234u);
}

TEST_P(PauseBoardTest, StartOpensTheBoardOnlyInARunningGame) {
    // Expected page writers for one play mode and layout, in the order they must run.
    struct Writers {
        uint32_t mode, layout;
        std::vector<const char*> names;
    };
    std::vector<std::string> ran;
    // Every page writer is listed, including those a given row should not call, so a wrong choice
    // is logged by name instead of running for real.
    std::vector<std::pair<uint32_t, const char*>> pages = {
        {game::address_of<pause_board_name_page>(), "name"},
        {game::address_of<pause_board_status_page>(), "status"},
        {game::address_of<pause_board_record_page>(), "record"},
        {game::address_of<pause_board_wide_name_page>(), "wide name"},
        {game::address_of<pause_board_wide_status_page>(), "wide status"},
        {game::address_of<pause_board_wide_record_page>(), "wide record"},
        {game::address_of<pause_board_line_name_page>(), "line name"},
        {game::address_of<pause_board_line_status_page>(), "line status"},
        {game::address_of<pause_board_line_record_page>(), "line record"},
        {game::address_of<pause_board_extra_line>(), "extra line"},
        {game::address_of<pause_board_wide_line_name_page>(), "wide line name"},
        {game::address_of<pause_board_wide_line_status_page>(), "wide line status"},
        {game::address_of<pause_board_fixed_record_page>(), "fixed record"},
        {game::address_of<pause_board_extra_header>(), "extra header"}};
    for (const auto& [addr, name] : pages) {
        // The name is copied into a string of its own that the lambda captures by value, because
        // the fake is called long after this turn of the loop.
        const std::string n = name;
        replace(addr, name).does([&ran, n](uint8_t*, zadove_context*) { ran.push_back(n); });
    }
    // Used as the sign that the board opened: as long as this count is 0, START had no effect.
    FakeFunction& pause = replace<sound_request_pause>("pause");
    FakeFunction& attach = replace<camera_attach>("camera");
    replace<view_zoom_speed_set>("zoom");
    replace<pause_board_lay_out>("layout");
    FakeFunction& find = replace<object_find_by_kind>("find").returns(0);
    put(G, GameGlobals::reaction_done, 0);
    const game::Field<uint32_t> slots[] = {Work::frame,      Work::second_frame, Work::backdrop,
                                           Work::name_panel, Work::status_panel, Work::record_panel};
    // The order here fixes the numbers used further down: child(2) is the backdrop, child(3) the
    // name panel, and the marks follow as child(6) to child(8).
    for (uint32_t i = 0; i < 6; i++) put(kWork, slots[i], child(i));
    for (uint32_t i = 0; i < 3; i++) put(kWork, Work::marks[i], child(6 + i));

    // Held back: the game paused or held, no player; then no START: it
    // only follows the camera.
    struct Gate {
        uint8_t freeze, transition;
        bool player;
    };
    // START stays pressed through all three gates, so the gate alone can be what holds the board
    // back.
    put(kPad, PadState::pressed, Data::kStart);
    for (const Gate g : {Gate{2, 1, true}, Gate{0, 0, true}, Gate{0, 1, false}}) {
        player->returns(g.player ? 0x80302000u : 0u);
        put(G, GameGlobals::freeze_level, g.freeze);
        put(G, GameGlobals::transition_end, g.transition);
        // The camera stands at x 160, so a board that still followed it while gated would not be
        // left at 0.
        put(kBoard, GameObject::local_pos[0], 0.0f);
        caller.call(pause_board_state_closed, kBoard);
        EXPECT_EQ(pause.call_count(), 0u);
        EXPECT_EQ(get(kBoard, GameObject::local_pos[0]), 0.0f) << "not even following";
    }
    player->returns(0x80302000u);
    put(G, GameGlobals::freeze_level, uint8_t{0});
    put(G, GameGlobals::transition_end, uint8_t{1});
    // Some other button is pressed: the board follows the camera again but stays closed.
    put(kPad, PadState::pressed, uint16_t{0x8000});
    caller.call(pause_board_state_closed, kBoard);
    EXPECT_EQ(get(kBoard, GameObject::local_pos[0]), 160.0f);
    EXPECT_EQ(pause.call_count(), 0u);

    put(kPad, PadState::pressed, Data::kStart);
    // Play mode 2 has no set of page writers, and with START pressed the board must still not open
    // or pause the sound.
    put(G, GameGlobals::record_mode, 2u);
    caller.call(pause_board_state_closed, kBoard);
    EXPECT_EQ(pause.call_count(), 0u) << "no such play mode";

    const Writers table[] = {{0, 0, {"name", "status", "record"}},
                             {0, 1, {"wide name", "wide status", "wide record"}},
                             {1, 0, {"line name", "line status", "line record", "extra line"}},
                             {1, 2, {"wide line name", "wide line status", "fixed record", "extra header"}}};
    for (const Writers& t : table) {
        SCOPED_TRACE(testing::Message() << t.mode << " " << t.layout);
        ran.clear();
        put(G, GameGlobals::record_mode, t.mode);
        // The layout is a two-bit field at bits 26 and 27. The bits of 0x30000000 lie just above
        // it and must be masked off: layout 2 gives the word 0x38000000, and without the mask it
        // would be read as 14.
        put(SaveArea::kAddress, SaveArea::option_word, 0x30000000u | t.layout << 26);
        // The previous row left the game frozen at level 2, which would hold this START back, so
        // freeze level and mode are returned to the closed state first.
        put(G, GameGlobals::freeze_level, uint8_t{0});
        put(kBoard, GameObject::mode, uint8_t{1});
        caller.call(pause_board_state_closed, kBoard);
        EXPECT_EQ(ran, std::vector<std::string>(t.names.begin(), t.names.end()));
        EXPECT_EQ(get(G, GameGlobals::freeze_level), 2);
        // The board raises its own run level along with the freeze level. If it stayed at 0, the
        // pause would stop the board too and no START could end it.
        EXPECT_EQ(get(kBoard, GameObject::run_level), 2);
        EXPECT_EQ(get(kBoard, GameObject::mode), Data::kOpen);
        EXPECT_EQ(get(kBoard, GameObject::state_routine), kRoutine + 0x20);
    }
    EXPECT_EQ(attach.last_call().arg(1), 0u);
    EXPECT_EQ(attach.last_call().arg(2), game::address_of<removal_routine_empty>());
    EXPECT_EQ(find.last_call().arg(0), Data::kHistoryKind);

    // The marks shown by their count; the history object by the stage.
    const uint32_t history = child(11);
    find.returns(history);
    put(G, GameGlobals::record_mode, 0u);
    put(SaveArea::kAddress, SaveArea::option_word, 0u);
    struct Shown {
        int32_t marks;
        uint8_t stage;
        std::vector<uint8_t> hidden;  // the three marks
        uint8_t history_hidden;
    };
    // The tally sets how many marks are shown from the first on: 2 gives shown, shown, hidden, and
    // 7 shows just the three there are. The history object is revealed at stages 0xA6 and 0x10 but
    // stays hidden at 0xA5 and 0x4E.
    for (const Shown& s : {Shown{0, 0xA6, {1, 1, 1}, 0}, Shown{2, 0xA5, {0, 0, 1}, 1}, Shown{7, 0x4E, {0, 0, 0}, 1},
                           Shown{1, 0x10, {0, 1, 1}, 0}}) {
        SCOPED_TRACE(s.marks);
        put(G, GameGlobals::tallies[2], s.marks);
        // The stage code goes into row 0 of the stage descriptions, the row that play_index
        // selects below.
        wr<uint8_t>(rdram(), game::StageDescSet::codes.at(GameGlobals::stage_descs.at(G), 0), s.stage);
        put(G, GameGlobals::play_index, 0);
        put(history, GameObject::hidden, uint8_t{1});
        // All nine parts start hidden in each case, since the previous opening revealed some of
        // them. A 0 found afterwards comes from this opening.
        for (uint32_t i = 0; i < 9; i++) put(child(i), GameObject::hidden, uint8_t{1});
        put(G, GameGlobals::freeze_level, uint8_t{0});
        caller.call(pause_board_state_closed, kBoard);
        for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(get(child(6 + i), GameObject::hidden), s.hidden[i]) << i;
        EXPECT_EQ(get(child(3), GameObject::hidden), 0) << "the panels shown";
        EXPECT_EQ(get(child(2), GameObject::hidden), 0) << "the backdrop last";
        EXPECT_EQ(get(child(2) + 0x280, ObjGfx::prim_colour[3]), 0xC0);
        EXPECT_EQ(get(history, GameObject::hidden), s.history_hidden);
    }
}

TEST_P(PauseBoardTest, TheOpenBoardBlinksPulsesAndClosesOnStart) {
    replace<pause_board_lay_out>("layout");
    FakeFunction& resume = replace<sound_request_resume>("resume");
    FakeFunction& camera = replace<player_camera_install>("camera");
    replace<object_find_by_kind>("find").returns(0);
    // Only three parts are attached. The others stay 0, so every call below also runs the open
    // state with parts missing.
    put(kWork, Work::extra_panel, child(0));
    put(kWork, Work::marks[0], child(1));
    put(kWork, Work::name_panel, child(2));
    put(child(0), GameObject::hidden, uint8_t{0});
    // Both counters start just short of a turning point. kind_word runs from 0 to 89, with the
    // extra panel hidden from 60 on; kind_timer runs from 0 to 119 and drives the angle of the
    // marks.
    put(kBoard, GameObject::kind_word, 58);
    put(kBoard, GameObject::kind_timer, 118);
    caller.call(pause_board_state_open, kBoard);  // 59, pulse 119
    EXPECT_EQ(get(child(0), GameObject::hidden), 0);
    EXPECT_EQ(get(child(1), GameObject::local_rot[2]), 29.0f);
    caller.call(pause_board_state_open, kBoard);  // 60, pulse wraps to 0
    EXPECT_EQ(get(child(0), GameObject::hidden), 1);
    // At the wrap the angle goes on from 29 to 30, so the pulse passes its restart without a jump.
    EXPECT_EQ(get(child(1), GameObject::local_rot[2]), 30.0f);
    // The step takes 89 to 90, which restarts the count at 0 and shows the extra panel again: 60
    // steps visible, then 30 hidden.
    put(kBoard, GameObject::kind_word, 89);
    caller.call(pause_board_state_open, kBoard);
    EXPECT_EQ(get(child(0), GameObject::hidden), 0);
    EXPECT_EQ(get(kBoard, GameObject::kind_word), 0);
    EXPECT_EQ(resume.call_count(), 0u);

    put(kPad, PadState::pressed, Data::kStart);
    // These are the levels opening leaves behind. Closing has to bring both back to 0, or the game
    // would stay frozen and the board would keep its raised run level.
    put(G, GameGlobals::freeze_level, uint8_t{2});
    put(kBoard, GameObject::run_level, uint8_t{2});
    caller.call(pause_board_state_open, kBoard);
    EXPECT_EQ(resume.call_count(), 1u);
    EXPECT_EQ(camera.last_call().arg(0), G);
    EXPECT_EQ(get(G, GameGlobals::freeze_level), 0);
    EXPECT_EQ(get(kBoard, GameObject::run_level), 0);
    EXPECT_EQ(get(child(2), GameObject::hidden), 1);
    EXPECT_EQ(get(kBoard, GameObject::mode), Data::kClosed);
    // Closing also puts the board back on the camera centre. The layout routine is faked here, so
    // this 120 is written by the state routine itself.
    EXPECT_EQ(get(kBoard, GameObject::local_pos[1]), 120.0f);
}

// SetUp writes the mode table relative to the base, so the checks on state_routine hold at both
// addresses only if the overlay finds its own table after being moved.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, PauseBoardTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
