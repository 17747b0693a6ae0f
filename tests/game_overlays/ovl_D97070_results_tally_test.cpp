// The results tally at its link address and elsewhere: the displays its
// set-up makes by mode, world and layout, the stage flags it settles, the
// lines and total it works out, the digits it reveals, the rank and the
// next game state it asks for; and that it copes with a display, its work,
// the slot's child or the closing child not being had.
#include <bit>
#include <map>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/handled_objects.h"
#include "game/records/image_resources.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/obj_gfx.h"
#include "game/records/pad.h"
#include "game/records/results_tally.h"
#include "game/records/s2dex.h"
#include "game/records/save_data.h"
#include "game/records/text_windows.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::SaveArea;
using game::TextWindowWork;
using zadove::test::FakeFunction;
using Data = game::ResultsTallyOverlay;
using Work = game::ResultsTallyWork;

// The ROM offset picks the overlay to load, and the link address is one of the two bases the tests
// run at. What a test expects inside the overlay is therefore written as base plus an offset, not
// as a fixed address.
constexpr uint32_t kRom = 0xD97070, kLink = 0x80670B30;
constexpr uint32_t kG = GameGlobals::kAddress;
// The records sit at fixed spots in the game's memory, with 0x400 bytes for the tally and 0x100
// for its gfx and for its kind record. One that outgrew its gap would run into the next.
constexpr uint32_t kTally = 0x80300000, kGfx = 0x80300400, kDesc = 0x80300500, kWork = 0x80300600;
constexpr uint32_t kTiles[2] = {0x80301000, 0x80301400};
// Display n is at kDisplays + 0x400 * n, so the third is at 0x80310800, its gfx at 0x80310B00 and
// its work at 0x80310B80. GameObject::kSize has to stay within 0x300, or clearing a new object
// would wipe its own gfx.
constexpr uint32_t kDisplays = 0x80310000, kDisplayStride = 0x400;  // object, then its gfx and work
constexpr uint32_t kDisplayGfx = 0x300, kDisplayWork = 0x380;
constexpr uint32_t kSupplied = 0x80320000, kClosing = 0x80320400, kClosingGfx = 0x80320700;
constexpr uint32_t kRegistry = 0x80330000, kSlots = 0x80330100, kSupplier = 0x807E0000;
constexpr uint32_t kPad = 0x80340000;
constexpr uint32_t kImage = 0x0C001230;    // the kind's image word (a segment address)
// The row is 4 * world + stage, here 9, and has to agree with the stage_slot and stage_sub_slot
// that SetUp puts. set_best_table writes to this row, so with a mismatch the tally would read
// scores no test had placed.
constexpr uint32_t kStageRow = 4 * 2 + 1;  // world 2, stage 1

// Holds arguments 0 to 4 of one text_window_create call. The comparison is exact, floats included,
// which holds because the expected numbers are ones a float stores exactly. Argument 5, the layer
// flag, goes to the display's work instead.
struct Display {
    uint16_t kind;
    uint32_t resource;
    float x, y, depth;
    bool operator==(const Display&) const = default;
};

// GoogleTest finds this operator through the type's namespace and uses it to print the lists when
// two of them differ, so it has to stay beside Display.
std::ostream& operator<<(std::ostream& os, const Display& d) {
    return os << std::hex << "{0x" << d.kind << std::dec << " res " << d.resource << " (" << d.x << ", " << d.y
              << ") depth " << d.depth << "}";
}

// Runs the overlay's own routines on memory laid out here, while the game functions they call are
// replaced by fakes that record the calls. The test parameter is the address the overlay is loaded
// at.
class ResultsTallyTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Comes after the load because it writes into the overlay's own data at base.
        place_data();
        make<GameObject>(kTally).set(GameObject::gfx, kGfx).set(GameObject::kind_desc, kDesc);
        zero(kGfx, 0x80);
        put(kGfx, ObjGfx::tile_tables[0], kTiles[0]);
        put(kGfx, ObjGfx::tile_tables[1], kTiles[1]);
        put(kDesc, game::ObjKindDesc::images, kImage);
        // Nine tiles start at y 400 although set-up moves only the first eight; the ninth shows
        // that the loop stops where it should.
        for (uint32_t t = 0; t < 2; t++)
            for (uint32_t i = 0; i < 9; i++) put(tile_y(t, i), game::UObjSprite::y, int16_t{400});
        put(kG, GameGlobals::service_registry, kRegistry);
        make<game::ObjList>(kRegistry).set(game::ObjList::slots, kSlots).set(game::ObjList::capacity, 50);
        make<GameObject>(kSupplied);
        // The slot holds the address of a function, and the object that function returns becomes a
        // child of the tally. Tests of an empty slot overwrite this word.
        supplier = &fake(kSupplier, "slot 43").returns(kSupplied);
        mem().write<uint32_t>(kSlots + 4 * Data::kServiceSlot, kSupplier);
        put(kG, GameGlobals::pad_state, kPad);
        make<game::PadState>(kPad);
        put(kG, GameGlobals::stage_slot, uint8_t{2});      // world
        put(kG, GameGlobals::stage_sub_slot, uint8_t{1});  // stage
        // The flag is read when the call comes, so a test can set work_fails after SetUp has
        // finished. The refusal of displays and of the closing child works the same way.
        alloc = &replace<object_work_alloc>("work").does(
            [this](uint8_t*, zadove_context* ctx) { game::ret(ctx, work_fails ? 0u : kWork); });
        destroy = &replace<object_destroy>("destroy");
        progress = &replace<stage_progress_reset>("progress reset");
        // The call is recorded before the refusal is looked at, so a refused display still stands
        // in made and still uses up its address. The displays that follow keep the places they
        // would have had.
        spawner = &replace<text_window_create>("spawner").does([this](uint8_t* rdram, zadove_context* ctx) {
            const auto kind = static_cast<uint16_t>(game::arg_u32(rdram, ctx, 0));
            made.push_back({kind, game::arg_u32(rdram, ctx, 1), game::arg_word_f(rdram, ctx, 2),
                            game::arg_word_f(rdram, ctx, 3), game::arg_word_f(rdram, ctx, 4)});
            if (refused == kind) return game::ret(ctx, 0u);
            const uint32_t d = kDisplays + kDisplayStride * static_cast<uint32_t>(made.size() - 1);
            // Only the object is cleared. A test that empties made gets the same addresses again,
            // and the gfx and work there keep earlier bytes, apart from the layer flag set below.
            for (uint32_t i = 0; i < GameObject::kSize; i++) wr<uint8_t>(rdram, d + i, 0);
            GameObject::kind_code.set(rdram, d, kind);
            GameObject::gfx.set(rdram, d, d + kDisplayGfx);
            // Starting hidden is what lets a test see the show state uncover the display; from 0
            // the check would pass with nothing done.
            GameObject::hidden.set(rdram, d, uint8_t{1});
            GameObject::work.set(rdram, d, d + kDisplayWork);
            TextWindowWork::three_layer.set(rdram, d + kDisplayWork, game::arg_u32(rdram, ctx, 5));
            by_kind[kind] = d;
            game::ret(ctx, d);
        });
        glyphs = &replace<text_window_glyph_paint>("glyph").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t d = game::arg_u32(rdram, ctx, 0), key = game::arg_u32(rdram, ctx, 1);
            // The null test has to come first, or the flag would be read from an address worked
            // out from 0. The paint is still entered in cells under display 0, which is where the
            // test of refused displays looks for it.
            if (d == 0 || TextWindowWork::three_layer.get(rdram, d + kDisplayWork) != 1) painted_unflagged = true;
            cells[d][{game::arg_s32(rdram, ctx, 2), game::arg_s32(rdram, ctx, 3)}] = key;
            // Digit keys run from 0x10 for 0 to 0x19 for 9, and key 0 is a blank. A higher key
            // means that a digit above 9 came through: 65535 split without a limit has 65
            // thousands, which would be key 0x51.
            if (key > 0x19) key_past_digits = true;
        });
        labels = &replace<text_window_string_paint>("labels").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t d = game::arg_u32(rdram, ctx, 0);
            // The flag is taken during the call because set-up puts it down again before it
            // returns, so a later look could not tell whether it was up for the painting.
            labels_flag = TextWindowWork::three_layer.get(rdram, d + kDisplayWork);
        });
        effects = &replace<sound_request_effect>("effect");
        table_start = &replace<sound_request_table_start>("table start");
        table_stop = &replace<sound_request_table_stop>("table stop");
        state_request = &replace<game_state_change_request>("state request").returns(1);
        // Hands out the same object at kClosing for each successful call, cleared first, so
        // nothing from an earlier closing child remains in the object.
        create = &replace<object_create>("create").does([this](uint8_t* rdram, zadove_context* ctx) {
            if (closing_fails) return game::ret(ctx, 0u);
            for (uint32_t i = 0; i < GameObject::kSize; i++) wr<uint8_t>(rdram, kClosing + i, 0);
            GameObject::gfx.set(rdram, kClosing, kClosingGfx);
            game::ret(ctx, kClosing);
        });
        zero(kClosingGfx, 0x80);
    }

    void zero(uint32_t at, uint32_t bytes) {
        for (uint32_t i = 0; i < bytes; i++) mem().write<uint8_t>(at + i, 0);
    }

    void place_data() {
        // The index in this table is the mode number, so the order matters: compute is 1, the
        // first pause 4, the second pause 6 and the fade 21. Mode 0 has no routine. The pause test
        // relies on this with its plain 6.
        const uint32_t states[] = {0,
                                   game::address_of<results_tally_state_compute>(),
                                   game::address_of<results_tally_state_show>(),
                                   game::address_of<results_tally_state_start_sound>(),
                                   game::address_of<results_tally_state_pause_1>(),
                                   game::address_of<results_tally_state_reveal_1>(),
                                   game::address_of<results_tally_state_pause_2>(),
                                   game::address_of<results_tally_state_reveal_2>(),
                                   game::address_of<results_tally_state_pause_3>(),
                                   game::address_of<results_tally_state_reveal_3>(),
                                   game::address_of<results_tally_state_pause_4>(),
                                   game::address_of<results_tally_state_reveal_4>(),
                                   game::address_of<results_tally_state_pause_5>(),
                                   game::address_of<results_tally_state_reveal_5>(),
                                   game::address_of<results_tally_state_pause_6>(),
                                   game::address_of<results_tally_state_reveal_6>(),
                                   game::address_of<results_tally_state_pause_total>(),
                                   game::address_of<results_tally_state_reveal_total>(),
                                   game::address_of<results_tally_state_new_record>(),
                                   game::address_of<results_tally_state_record_blink>(),
                                   game::address_of<results_tally_state_wait>(),
                                   game::address_of<results_tally_state_fade>()};
        for (uint32_t m = 0; m < 22; m++) mem().write<uint32_t>(base + Data::kStateTable + 4 * m, states[m]);
        // The values differ from one another, so a wrong result shows which constant was read by
        // mistake, such as the 1.25 of the lines' scale in place of the total's 1.5.
        const std::pair<uint32_t, float> floats[] = {
            {Data::kTitleDepthLayout0, 1.0f}, {Data::kTitleDepthOther, 2.0f}, {Data::kTitleDepthSpecial, 3.0f},
            {Data::kTitleScaleX, 0.5f},       {Data::kTitleScaleY, 0.75f},    {Data::kServiceObjectZ, 9.0f},
            {Data::kLinesDepth, 4.0f},        {Data::kLinesScale, 1.25f},     {Data::kTotalDepth, 5.0f},
            {Data::kTotalScale, 1.5f},        {Data::kBestDepth, 6.0f},       {Data::kBestScaleX, 1.75f},
            {Data::kBestScaleY, 2.25f}};
        for (const auto& [offset, v] : floats) mem().write<float>(base + offset, v);
        // The title's x tells both the table and the index it came from: 102 is entry 2 of the
        // layout 0 table, and 202 is entry 2 of the other.
        for (uint32_t k = 0; k < 6; k++) {
            mem().write<float>(base + Data::kTitleXLayout0 + 4 * k, 100.0f + static_cast<float>(k));
            mem().write<float>(base + Data::kTitleXOther + 4 * k, 200.0f + static_cast<float>(k));
        }
        // The two colours of a blink lie kBlinkSecond apart: 0x10 and 0x11 for the total, 0x20 and
        // 0x21 for the best. The blink tests look for these bytes in the blue channel.
        for (uint32_t i = 0; i < 2; i++) {
            mem().write<uint8_t>(base + Data::kTotalBlink + Data::kBlinkSecond * i, static_cast<uint8_t>(0x10 + i));
            mem().write<uint8_t>(base + Data::kBestBlink + Data::kBlinkSecond * i, static_cast<uint8_t>(0x20 + i));
        }
    }

    // Gives the address of the tile's sprite record, not of its y; callers add the field with
    // UObjSprite::y.
    static uint32_t tile_y(uint32_t t, uint32_t i) {
        return kTiles[t] + game::SpriteTile::kSize * i + game::SpriteTile::kSprite;
    }
    void set_record_mode(bool on) { put(kG, GameGlobals::record_mode, on ? 1u : 0u); }
    void set_lines(std::initializer_list<int32_t> v) {
        uint32_t i = 0;
        for (const int32_t x : v) put(game::CompanionData::results[i++], x);
    }
    // Scores are given best first and fill the ranks from 0 upward. Ranks left out of the list
    // keep what they held.
    void set_best_table(std::initializer_list<uint16_t> scores) {
        uint32_t r = 0;
        for (const uint16_t s : scores)
            mem().write<uint16_t>(SaveArea::kAddress + SaveArea::stage_best_score(kStageRow, r++), s);
    }
    void init() { caller.call(results_tally_init, kTally); }
    uint8_t mode() const { return get(kTally, GameObject::mode); }
    // The routine is read afresh for each frame, since a state that changes mode also changes the
    // routine. A mode set during one frame thus acts from the next.
    void frame() { caller.call_addr(get(kTally, GameObject::state_routine), kTally); }
    // Frames until the tally is in `m`; false when it is not within `limit`.
    bool run_to(uint8_t m, int limit = 400) {
        // Stops on entry to the mode, before that mode's routine has run once, so a test that
        // wants its effect calls frame() again. The limit turns a state that does not move on into
        // a failed check and not an endless loop.
        for (int i = 0; i < limit && mode() != m; i++) frame();
        return mode() == m;
    }
    // The four digit cells of a display at the row, thousands first.
    std::vector<uint32_t> row_keys(uint32_t d, int32_t ones_x, int32_t row) {
        std::vector<uint32_t> out;
        // The cells are 8 apart and end at the ones: 0x18 gives x 0, 8, 16 and 24, and the lines'
        // 0x60 gives 72, 80, 88 and 96.
        for (int32_t x = ones_x - 24; x <= ones_x; x += 8) {
            const auto it = cells[d].find({x, row});
            // A cell that was not written reads as 0xFF, so it can't be taken for one painted
            // blank with key 0.
            out.push_back(it == cells[d].end() ? 0xFFu : it->second);
        }
        return out;
    }
    std::vector<uint32_t> effect_ids() const {
        std::vector<uint32_t> out;
        for (const auto& c : effects->calls()) out.push_back(c.arg(0));
        return out;
    }
    uint32_t work_flag(uint32_t d) const { return get(d + kDisplayWork, TextWindowWork::three_layer); }

    uint32_t base = 0;
    bool work_fails = false, closing_fails = false, painted_unflagged = false, key_past_digits = false;
    // While empty it compares unequal to any kind, so no display is refused.
    std::optional<uint16_t> refused;
    std::vector<Display> made;
    // A later display of the same kind replaces the earlier one, so after a second init() this
    // leads to the newest.
    std::map<uint16_t, uint32_t> by_kind;
    // Keyed by display, then by x and row. A later paint of a cell replaces the earlier, so this
    // is the picture as it stands now; what passed by while digits were spinning shows only in
    // key_past_digits.
    std::map<uint32_t, std::map<std::pair<int32_t, int32_t>, uint32_t>> cells;
    uint32_t labels_flag = 0;
    FakeFunction *alloc = nullptr, *destroy = nullptr, *progress = nullptr, *spawner = nullptr, *glyphs = nullptr,
                 *labels = nullptr, *effects = nullptr, *table_start = nullptr, *table_stop = nullptr,
                 *state_request = nullptr, *create = nullptr, *supplier = nullptr;
};

TEST_P(ResultsTallyTest, OutsideRecordModeTheTitleLinesAndTotalAreMadeLowered) {
    set_record_mode(false);
    // The freeze values start above 0 so that the checks for 0 after set-up prove they were
    // cleared.
    put(kG, GameGlobals::freeze_level, uint8_t{2});
    put(kG, GameGlobals::freeze_flag, uint8_t{1});
    init();
    // The lines and the total stand 16 lower than in record mode, at y 16 and 68 against 0 and 52,
    // and the title above them takes its x of 102 from entry 2 for world 2.
    EXPECT_EQ(made, (std::vector<Display>{{0x4021, 62, 102.0f, -70.0f, 1.0f},
                                          {0x4024, 71, 12.0f, 16.0f, 4.0f},
                                          {0x40F1, 72, 54.0f, 68.0f, 5.0f}}));
    for (const auto& c : spawner->calls()) EXPECT_EQ(c.arg(5), 1u) << "three layers";
    const uint32_t title = by_kind[0x4021], lines = by_kind[0x4024], total = by_kind[0x40F1];
    EXPECT_EQ(get(kWork, Work::title), title);
    EXPECT_EQ(get(kWork, Work::lines), lines);
    EXPECT_EQ(get(kWork, Work::total_display), total);
    EXPECT_EQ(get(kWork, Work::best_display), 0u);
    for (const uint32_t d : {title, lines, total}) {
        EXPECT_EQ(get(d, GameObject::parent), kTally);
        EXPECT_EQ(work_flag(d), 0u) << "the painting flag put down";
    }
    EXPECT_EQ(get(title, GameObject::local_scale[0]), 0.5f);
    EXPECT_EQ(get(title, GameObject::local_scale[1]), 0.75f);
    EXPECT_EQ(get(total, GameObject::local_scale[1]), 1.5f);
    EXPECT_EQ(get(kSupplied, GameObject::parent), kTally) << "the slot's child";
    EXPECT_EQ(get(kSupplied, GameObject::local_pos[2]), 9.0f);
    // The title, the lines, the total and the slot's child make four.
    EXPECT_EQ(get(kTally, GameObject::child_count), 4);
    for (uint32_t t = 0; t < 2; t++) {
        // Set-up takes 64 off each of these tiles: 400 becomes 336.
        for (uint32_t i = 0; i < 8; i++) EXPECT_EQ(get(tile_y(t, i), game::UObjSprite::y), 336) << t << " " << i;
        EXPECT_EQ(get(tile_y(t, 8), game::UObjSprite::y), 400) << "the ninth tile stays";
    }
    EXPECT_EQ(labels->call_count(), 0u);
    EXPECT_EQ(get(kWork, Work::hidden_lines), 6);
    EXPECT_EQ(get(kTally, GameObject::hidden), 1);
    EXPECT_EQ(get(kTally, GameObject::fullness), 255);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(mode(), Data::kModeCompute);
    EXPECT_EQ(get(kTally, GameObject::state_routine), game::address_of<results_tally_state_compute>());
    EXPECT_EQ(get(kG, GameGlobals::freeze_level), 0);
    EXPECT_EQ(get(kG, GameGlobals::freeze_flag), 0);
    EXPECT_EQ(progress->call_count(), 1u);
    EXPECT_EQ(progress->calls()[0].arg(0), kTally);
}

TEST_P(ResultsTallyTest, TheTitleFollowsTheWorldTypeAndLayout) {
    struct Case {
        uint8_t world_type;
        uint32_t layout;
        Display title;
    };
    // World type 3 has its own title, resource 59 at x 0, whatever the layout. For the other types
    // here, layout 0 picks one x table and depth, and layouts 1 and 2 share the other. The index
    // stays 2 because stage_slot is not changed between cases.
    const Case cases[] = {{3, 0, {0x4021, 59, 0.0f, -70.0f, 3.0f}},
                          {3, 1, {0x4021, 59, 0.0f, -70.0f, 3.0f}},
                          {0, 0, {0x4021, 62, 102.0f, -70.0f, 1.0f}},
                          {1, 1, {0x4021, 62, 202.0f, -70.0f, 2.0f}},
                          {1, 2, {0x4021, 62, 202.0f, -70.0f, 2.0f}}};
    set_record_mode(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.world_type} << " layout " << c.layout);
        made.clear();
        // The tally and the slot's child are made afresh for each case, since init() links
        // children to the tally and counts them; otherwise the count would carry over.
        make<GameObject>(kTally).set(GameObject::gfx, kGfx).set(GameObject::kind_desc, kDesc);
        make<GameObject>(kSupplied);
        put(kG, GameGlobals::last_menu_entry, c.world_type);
        put(SaveArea::kAddress, SaveArea::option_word, c.layout << SaveArea::kLayoutShift);
        init();
        ASSERT_FALSE(made.empty());
        EXPECT_EQ(made[0], c.title);
    }
}

TEST_P(ResultsTallyTest, InRecordModeTheBestDisplayIsMadeAndTheLabelsPainted) {
    set_record_mode(true);
    // The layout changes the label text alone. The three displays and their places are the same
    // for both, and no title is made.
    for (const uint32_t layout : {0u, 1u}) {
        made.clear();
        make<GameObject>(kTally).set(GameObject::gfx, kGfx).set(GameObject::kind_desc, kDesc);
        make<GameObject>(kSupplied);
        put(SaveArea::kAddress, SaveArea::option_word, layout << SaveArea::kLayoutShift);
        init();
        EXPECT_EQ(made, (std::vector<Display>{{0x4024, 71, 12.0f, 0.0f, 4.0f},
                                              {0x40F1, 72, 54.0f, 52.0f, 5.0f},
                                              {0x40F2, 72, 54.0f, 66.0f, 6.0f}}));
        const uint32_t best = by_kind[0x40F2];
        EXPECT_EQ(get(kWork, Work::best_display), best);
        EXPECT_EQ(get(best, GameObject::local_scale[0]), 1.75f);
        EXPECT_EQ(get(best, GameObject::local_scale[1]), 2.25f);
        EXPECT_EQ(get(kWork, Work::title), 0u);
        const auto& l = labels->last_call();
        EXPECT_EQ(l.arg(0), by_kind[0x4024]);
        EXPECT_EQ(l.arg(1), base + (layout == 1 ? Data::kLabelsLayout1 : Data::kLabelsOther));
        EXPECT_EQ(l.arg(2), 0u);
        EXPECT_EQ(l.arg(3), 0x90u);
        EXPECT_EQ(labels_flag, 1u) << "painted with the flag up";
        EXPECT_EQ(work_flag(by_kind[0x4024]), 0u);
    }
    EXPECT_EQ(get(tile_y(0, 0), game::UObjSprite::y), 400) << "the tiles stay";
}

TEST_P(ResultsTallyTest, OutsideRecordModeTheStageFlagsAreSettled) {
    struct Case {
        uint32_t flags, settled;
        int32_t line6;
    };
    const Case cases[] = {
        {0x0, 0x0, 3},
        {0x200 | 2u << 14, 0x100 | 3u << 14, 3},
        {0x200 | 7u << 14, 0x100 | 7u << 14, 3},
        {0x400, 0x40 | 0x1000, 4},
        {0x800 | 0x1, 0x80 | 0x2000 | 0x1, 4},
        {0xE00, 0x100 | 1u << 14 | 0x40 | 0x1000 | 0x80 | 0x2000, 5},
    };
    set_record_mode(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.flags);
        make<GameObject>(kTally).set(GameObject::gfx, kGfx).set(GameObject::kind_desc, kDesc);
        make<GameObject>(kSupplied);
        put(kG, GameGlobals::stage_flags, c.flags);
        set_lines({0, 0, 0, 0, 0, 3});
        init();
        EXPECT_EQ(get(kG, GameGlobals::stage_flags), c.settled);
        EXPECT_EQ(get(game::CompanionData::results[5]), c.line6);
        frame();  // the lines worked out count the bonus
        EXPECT_EQ(get(kWork, Work::total), 100 * c.line6);
    }
}

TEST_P(ResultsTallyTest, WithoutItsWorkTheTallyIsDestroyed) {
    work_fails = true;
    init();
    ASSERT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(destroy->calls()[0].arg(0), kTally);
    // The tally keeps no work pointer, and set-up ends before it makes displays or resets the
    // progress.
    EXPECT_EQ(get(kTally, GameObject::work), 0u);
    EXPECT_EQ(spawner->call_count(), 0u);
    EXPECT_EQ(progress->call_count(), 0u);
}

TEST_P(ResultsTallyTest, AnEmptySlotGivesNoChild) {
    // Neither word is a function address, so both have to be told apart from one before the call
    // is made.
    for (const uint32_t word : {game::ObjList::kEmpty, game::ObjList::kVacated}) {
        mem().write<uint32_t>(kSlots + 4 * Data::kServiceSlot, word);
        make<GameObject>(kTally).set(GameObject::gfx, kGfx).set(GameObject::kind_desc, kDesc);
        init();
        EXPECT_EQ(get(kTally, GameObject::child_count), 3) << "title, lines and total";
    }
    EXPECT_EQ(supplier->call_count(), 0u);
}

TEST_P(ResultsTallyTest, TheLinesAndTotalAreLimitedTo9999) {
    struct Case {
        std::vector<int32_t> lines;
        std::vector<int32_t> shown;  // per line
        int32_t total;
    };
    const Case cases[] = {
        {{9999, 0, 0, 0, 0, 0}, {9999, 0, 0, 0, 0, 0}, 9999},
        {{10000, 1, 0, 0, 0, 0}, {9999, 1, 0, 0, 0, 0}, 9999},
        {{12, 345, 6789, 1, 2, 3}, {12, 345, 6789, 100, 200, 300}, 7746},
        {{0, 0, 0, 100, 99, 0}, {0, 0, 0, 9999, 9900, 0}, 9999},
        {{9999, 9999, 9999, 9999, 9999, 9999}, {9999, 9999, 9999, 9999, 9999, 9999}, 9999},
    };
    set_record_mode(false);
    init();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        for (uint32_t k = 0; k < 6; k++) put(game::CompanionData::results[k], c.lines[k]);
        // Called directly and not through frame(), because the first round already moves the mode
        // on to the show state.
        caller.call(results_tally_state_compute, kTally);
        for (uint32_t k = 0; k < 6; k++) {
            const int32_t v = c.shown[k];
            // Digits are stored ones first: 6789 is kept as 9, 8, 7, 6. row_keys goes the other
            // way, thousands first.
            const std::vector<int32_t> digits = {v % 10, v / 10 % 10, v / 100 % 10, v / 1000};
            std::vector<int32_t> got;
            for (uint32_t i = 0; i < 4; i++) got.push_back(get(kWork, Work::line_digits[4 * k + i]));
            EXPECT_EQ(got, digits) << "line " << k + 1;
        }
        EXPECT_EQ(get(kWork, Work::total), c.total);
        EXPECT_EQ(get(kG, GameGlobals::open_menu_entries), static_cast<uint8_t>(c.lines[3]));
    }
    EXPECT_EQ(mode(), Data::kModeShow);
}

TEST_P(ResultsTallyTest, AStoredBestPast9999IsShownAs9999) {
    set_record_mode(true);
    set_best_table({65535, 100, 50, 20, 10});
    init();
    frame();
    // The limit applies to the digits alone. The stored score has to stay whole, since ranks are
    // worked out from the real numbers.
    EXPECT_EQ(get(kG, GameGlobals::best_score), 65535) << "kept as stored";
    EXPECT_EQ(get(kWork, Work::best), 65535);
    EXPECT_EQ(record<Work>(kWork).get_all(Work::best_digits), (std::vector<int32_t>{9, 9, 9, 9}));
    frame();  // shown
    EXPECT_EQ(row_keys(by_kind[0x40F2], 0x18, 0), (std::vector<uint32_t>{0x19, 0x19, 0x19, 0x19}));
    EXPECT_FALSE(key_past_digits);
}

// A whole tally: what the displays end with, the sounds in order, every
// write made with the display's flag up, no spinning key past 9.
TEST_P(ResultsTallyTest, TheRevealLeavesEachValueWithItsLeadingZerosBlank) {
    set_record_mode(true);
    set_best_table({0, 0, 0, 0, 0});
    // As values these are 0, 7, 120, 100, 0 and 3000, which add up to 3227. Between them they
    // cover a plain zero and numbers of one, three and four digits.
    set_lines({0, 7, 120, 1, 0, 30});
    init();
    ASSERT_TRUE(run_to(Data::kModeShow));
    frame();
    EXPECT_EQ(get(kTally, GameObject::hidden), 0);
    for (const auto& [kind, d] : by_kind) EXPECT_EQ(get(d, GameObject::hidden), 0) << std::hex << kind;
    EXPECT_EQ(get(kSupplied, GameObject::hidden), 0);
    EXPECT_TRUE(cells[by_kind[0x40F2]].empty()) << "a best of 0 is not written";
    ASSERT_TRUE(run_to(Data::kModeWait, 1000));
    const uint32_t lines = by_kind[0x4024], total = by_kind[0x40F1];
    // Leading zeros are painted blank with key 0, but the ones digit stays, so a value of 0 still
    // shows one 0x10. Zeros inside or at the end of a number are kept, as in 120 and 3000.
    const std::vector<std::vector<uint32_t>> expected = {{0, 0, 0, 0x10},       {0, 0, 0, 0x17},
                                                         {0, 0x11, 0x12, 0x10}, {0, 0x11, 0x10, 0x10},
                                                         {0, 0, 0, 0x10},       {0x13, 0x10, 0x10, 0x10}};
    for (uint32_t k = 1; k <= 6; k++)
        EXPECT_EQ(row_keys(lines, 0x60, static_cast<int32_t>(16 * k)), expected[k - 1]) << "line " << k;
    EXPECT_EQ(row_keys(total, 0x18, 0), (std::vector<uint32_t>{0x13, 0x12, 0x12, 0x17}));
    EXPECT_FALSE(painted_unflagged);
    EXPECT_FALSE(key_past_digits);
    ASSERT_EQ(table_start->call_count(), 1u);
    EXPECT_EQ(table_start->calls()[0].arg(0), 31u);
    EXPECT_EQ(table_start->calls()[0].arg(1), 0u);
    ASSERT_EQ(table_stop->call_count(), 1u);
    EXPECT_EQ(table_stop->calls()[0].arg(0), 31u);
    // One 190 for each of the six lines, 191 for the total, then 518 for the record. The order
    // matters as much as the count.
    EXPECT_EQ(effect_ids(), (std::vector<uint32_t>{190, 190, 190, 190, 190, 190, 191, 518}))
        << "a new record over a best of 0";
    EXPECT_EQ(row_keys(by_kind[0x40F2], 0x18, 0), (std::vector<uint32_t>{0x13, 0x12, 0x12, 0x17}));
    for (const auto& [kind, d] : by_kind) EXPECT_EQ(work_flag(d), 1u) << std::hex << kind;
}

TEST_P(ResultsTallyTest, TheFirstPauseIsASecondAndTheOthersAThird) {
    set_record_mode(false);
    init();
    ASSERT_TRUE(run_to(Data::kModeFirstPause));
    int frames = 0;
    while (mode() == Data::kModeFirstPause && frames < 100) frame(), frames++;
    // The count starts on entry to the pause and takes in the frame that leaves it. The line is
    // uncovered by the end of the pause, which is why hidden_lines has already gone from 6 to 5
    // when the reveal begins.
    EXPECT_EQ(frames, 60);
    EXPECT_EQ(get(kWork, Work::hidden_lines), 5);
    // Mode 6 is the second pause, by its place in the state table.
    ASSERT_TRUE(run_to(6));
    frames = 0;
    while (mode() == 6 && frames < 100) frame(), frames++;
    EXPECT_EQ(frames, 20);
    EXPECT_EQ(get(kWork, Work::hidden_lines), 4);
}

TEST_P(ResultsTallyTest, TheCountingSoundWaitsWhilePopInIsBlocked) {
    init();
    ASSERT_TRUE(run_to(Data::kModeStartSound));
    put(kG, GameGlobals::pop_blocked, uint8_t{1});
    // The state has to hold for as long as the block lasts without asking for the sound; once the
    // block is lifted, a single frame starts it and moves on.
    for (int i = 0; i < 10; i++) frame();
    EXPECT_EQ(mode(), Data::kModeStartSound);
    EXPECT_EQ(table_start->call_count(), 0u);
    put(kG, GameGlobals::pop_blocked, uint8_t{0});
    frame();
    EXPECT_EQ(mode(), Data::kModeFirstPause);
    EXPECT_EQ(table_start->call_count(), 1u);
}

TEST_P(ResultsTallyTest, ATotalEqualToAnEntryDoesNotTakeItsRank) {
    struct Case {
        int32_t total;
        uint32_t rank;
    };
    set_best_table({5000, 4000, 3000, 2000, 1000});
    // A total has to be above an entry to take its rank, so 5000 comes second and 3000 fourth.
    // Equal to the last entry, 1000 gets 0, which means no rank.
    const Case cases[] = {{5001, 1}, {5000, 2}, {4001, 2}, {3000, 4}, {1001, 5}, {1000, 0}, {0, 0}};
    for (const Case& c : cases) {
        put(kWork, Work::total, c.total);
        EXPECT_EQ(call_u32(results_tally_rank, kWork), c.rank) << c.total;
    }
}

TEST_P(ResultsTallyTest, OnlyTheThreeButtonsEndTheWaitAndOnlyOnceTheClosingChildIsMade) {
    set_record_mode(false);
    init();
    ASSERT_TRUE(run_to(Data::kModeWait, 1000));
    // Given so that the check on argument 3 below can tell that the closing child is made at the
    // tally's own depth.
    put(kTally, GameObject::local_pos[2], 7.5f);
    // On the Nintendo 64 pad 0x2000 is Z, and 0x0FFF sets the twelve low bits together. The three
    // buttons that count are A, B and Start: 0x8000, 0x4000 and 0x1000.
    for (const uint16_t other : {uint16_t{0x2000}, uint16_t{0x0FFF}}) {
        put(kPad, game::PadState::pressed, other);
        frame();
        EXPECT_EQ(mode(), Data::kModeWait) << std::hex << other;
    }
    EXPECT_EQ(create->call_count(), 0u);
    // With no closing child there is nothing to fade, so the tally stays in the wait with a null
    // closing pointer, and a later press tries again.
    closing_fails = true;
    put(kPad, game::PadState::pressed, uint16_t{0x1000});
    frame();
    EXPECT_EQ(mode(), Data::kModeWait) << "no closing child yet";
    EXPECT_EQ(get(kWork, Work::closing), 0u);
    closing_fails = false;
    for (const uint16_t button : {uint16_t{0x8000}, uint16_t{0x4000}, uint16_t{0x1000}}) {
        ASSERT_EQ(mode(), Data::kModeWait);
        put(kPad, game::PadState::pressed, button);
        frame();
        EXPECT_EQ(mode(), Data::kModeFade) << std::hex << button;
        const auto& c = create->last_call();
        EXPECT_EQ(c.arg(0), Data::kClosingId);
        EXPECT_EQ(c.arg(1), 0u);
        EXPECT_EQ(c.arg(2), 0u);
        EXPECT_EQ(c.arg(3), std::bit_cast<uint32_t>(7.5f));
        EXPECT_EQ(get(kWork, Work::closing), kClosing);
        EXPECT_EQ(get(kClosing, GameObject::parent), kTally);
        EXPECT_EQ(get(kClosing, GameObject::attach_mode), GameObject::kAttachFree);
        // The next button in the wait again.
        caller.call(results_tally_set_mode, kTally, uint32_t{Data::kModeWait});
    }
}

TEST_P(ResultsTallyTest, TheFadeEndsInTheNextGameState) {
    struct Case {
        const char* what;
        bool records;
        uint8_t world, world_type;
        uint32_t layout;
        int32_t total;
        uint32_t state;
        int32_t best_after;  // -1: left as it was
        uint32_t rank;
    };
    // In record mode a ranked total leads to state 1; without a rank the layout decides between 41
    // and 9. Outside it, world type 3 is looked at before the world and leaves best_score alone,
    // while the other cases store the total there and go on by world.
    const Case cases[] = {
        {"record, no rank", true, 2, 0, 0, 900, 41, -1, 0},
        {"record, no rank, layout 1", true, 2, 0, 1, 900, 9, -1, 0},
        {"record, rank 2", true, 2, 0, 0, 4500, 1, 4500, 2},
        {"world type 3", false, 2, 3, 0, 900, 4, -1, 0},
        {"world 2", false, 2, 0, 0, 900, 26, 900, 0},
        {"world 5", false, 5, 1, 0, 900, 26, 900, 0},
        {"world 0", false, 0, 0, 0, 900, 6, 900, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_record_mode(c.records);
        put(kG, GameGlobals::stage_slot, c.world);
        put(kG, GameGlobals::last_menu_entry, c.world_type);
        put(SaveArea::kAddress, SaveArea::option_word, c.layout << SaveArea::kLayoutShift);
        // The entries run 5000, 4000, 3000, 2000, 1000, so 4500 takes rank 2 and 900 none. The row
        // follows the case's world, as stage_slot does.
        for (uint32_t r = 0; r < 5; r++)
            mem().write<uint16_t>(SaveArea::kAddress + SaveArea::stage_best_score(4 * c.world + 1, r),
                                  static_cast<uint16_t>(5000 - 1000 * r));
        // Neither -1 here nor the rank of 7 below is a result the cases expect to be written, so a
        // value left untouched can be told from one that was set.
        put(kG, GameGlobals::best_score, -1);
        put(kG, GameGlobals::stage_mode, 0);
        put(kG, GameGlobals::new_rank, 7u);
        // The work and the closing child are set up by hand, so the fade can be tried without
        // running set-up and the whole reveal for each case.
        make<Work>(kWork).set(Work::total, c.total).set(Work::closing, kClosing);
        make<GameObject>(kClosing).set(GameObject::gfx, kClosingGfx);
        zero(kClosingGfx, 0x80);
        put(kTally, GameObject::work, kWork);
        caller.call(results_tally_set_mode, kTally, uint32_t{Data::kModeFade});
        const size_t before = state_request->call_count();
        int frames = 0;
        while (state_request->call_count() == before && frames < 40) frame(), frames++;
        // 21 steps of 12 make 252; the 22nd would make 264 and is held at 255, and the request
        // goes out in that same frame.
        EXPECT_EQ(frames, 22) << "255 reached by steps of 12";
        EXPECT_EQ(get(kClosingGfx, ObjGfx::prim_colour[3]), 255);
        ASSERT_GT(state_request->call_count(), before);
        EXPECT_EQ(state_request->last_call().arg(2), c.state);
        EXPECT_EQ(state_request->last_call().arg(1), 0u);
        EXPECT_EQ(get(kG, GameGlobals::best_score), c.best_after);
        if (c.records) {
            EXPECT_EQ(get(kG, GameGlobals::new_rank), c.rank);
        }
        EXPECT_EQ(get(kG, GameGlobals::stage_mode), c.world_type == 3 ? 2 : 0);
        // The fade state does not leave its mode after asking, so while the colour is full the
        // next frame asks again.
        frame();
        EXPECT_EQ(state_request->call_count(), before + 2) << "asked again while full";
    }
}

TEST_P(ResultsTallyTest, ANewRecordBlinksAndBecomesTheBestShown) {
    set_record_mode(true);
    set_best_table({300, 0, 0, 0, 0});
    set_lines({400, 0, 0, 0, 0, 0});
    init();
    ASSERT_TRUE(run_to(Data::kModeRecord, 1000));
    EXPECT_EQ(get(kWork, Work::new_record), 1);
    // The work already holds the new best of 400 when the record mode is entered, but the display
    // still shows 300 until that mode's routine has run.
    EXPECT_EQ(get(kWork, Work::best), 400);
    const uint32_t total = by_kind[0x40F1], best = by_kind[0x40F2];
    EXPECT_EQ(row_keys(best, 0x18, 0), (std::vector<uint32_t>{0, 0x13, 0x10, 0x10})) << "the old best";
    std::vector<uint8_t> blues;
    // The phase goes up by one a frame, so entry i belongs to phase i + 1. Bit 4 of the phase
    // picks the colour, which changes every 16 frames: phase 16 gives the second, and by phase 33
    // the first is back.
    for (int i = 0; i < 60; i++) {
        frame();
        blues.push_back(get(get(total, GameObject::gfx), ObjGfx::prim_colour[2]));
    }
    EXPECT_EQ(mode(), Data::kModeRecordBlink);
    EXPECT_EQ(blues[0], 0x10);
    EXPECT_EQ(blues[14], 0x10) << "phase 15";
    EXPECT_EQ(blues[15], 0x11) << "phase 16: bit 4";
    EXPECT_EQ(blues[32], 0x10) << "phase 33";
    EXPECT_EQ(row_keys(best, 0x18, 0), (std::vector<uint32_t>{0, 0x14, 0x10, 0x10}));
    EXPECT_EQ(effect_ids().back(), 518u);
    ASSERT_TRUE(run_to(Data::kModeWait, 100));
    // The best goes on from the same phase with its own pair of colours, so the expected byte is
    // worked out from the phase reached and not from a fixed frame count.
    EXPECT_EQ(get(get(best, GameObject::gfx), ObjGfx::prim_colour[2]),
              (get(kWork, Work::blink_phase) & 0x10) != 0 ? 0x21 : 0x20);
}

TEST_P(ResultsTallyTest, ADisplayNotMadeIsLeftOutToTheEnd) {
    // Each display of record mode is refused in turn. The total of 25 beats the stored 10, so the
    // run also goes through the record states, where the total and the best are used again.
    for (const uint16_t kind : {uint16_t{0x4024}, uint16_t{0x40F1}, uint16_t{0x40F2}}) {
        SCOPED_TRACE(testing::Message() << std::hex << kind);
        refused = kind;
        // Emptied for each kind, or displays and cells from the round before would be taken for
        // this one's.
        made.clear();
        by_kind.clear();
        cells.clear();
        make<GameObject>(kTally).set(GameObject::gfx, kGfx).set(GameObject::kind_desc, kDesc);
        make<GameObject>(kSupplied);
        set_record_mode(true);
        set_best_table({10, 0, 0, 0, 0});
        set_lines({25, 0, 0, 0, 0, 0});
        init();
        EXPECT_EQ(get(kTally, GameObject::child_count), 3) << "the slot's and two displays";
        ASSERT_TRUE(run_to(Data::kModeRecordBlink, 1000));
        ASSERT_TRUE(run_to(Data::kModeWait, 100));
        EXPECT_EQ(cells.count(0), 0u) << "nothing written to a display not made";
        EXPECT_FALSE(painted_unflagged);
    }
}

// The second address differs from the one the overlay was linked for, so a pointer into its own
// data or code that was not moved with it would show up there.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, ResultsTallyTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
