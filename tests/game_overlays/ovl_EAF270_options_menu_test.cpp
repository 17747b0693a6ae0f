// The options menu at its link address and elsewhere: its set-up and every
// way it can fail, the page panels and their scale, the stick and the
// choice steps, the highlight, the option bits, the resets, the pages'
// buttons, and the fades that open, change pages and close the menu.
#include <bit>
#include <map>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/options_menu.h"
#include "game/records/pad.h"
#include "game/records/rumble.h"
#include "game/records/save_data.h"
#include "game/records/text_windows.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::PadState;
using game::SaveArea;
using game::TextWindowWork;
using zadove::test::FakeFunction;
using D = game::OptionsMenuOverlay;
using W = game::OptionsMenuWork;

constexpr uint32_t kRom = 0xEAF270, kLink = 0x807B8270;
// The menu and its companions, 0x400 bytes apart like the panels, so each has room for a whole
// object record.
constexpr uint32_t kMenu = 0x80300000, kHighlight = 0x80300400, kFader = 0x80300800, kBackdrop = 0x80300C00;
constexpr uint32_t kPanels = 0x80301000;  // six, 0x400 apart, their work and display records after them
constexpr uint32_t kMenuGfx = 0x80303000, kFaderGfx = 0x80303100, kPad = 0x80303200, kKindCode = 0x80303300;
constexpr uint32_t kRegistry = 0x80303400, kSlots = 0x80303420, kItem = 0x80303500, kWork = 0x80310000;
// kRoutines starts a run of made-up routine addresses, one per state table entry. They are
// compared and not called: the tests call the real state routines directly.
constexpr uint32_t kRoutines = 0x807E0000, kMaker = 0x807E1000, kBuilder = 0x807E1100;
constexpr uint32_t kSave = SaveArea::kAddress;

// The six panels end at 0x80302800, below the display records. Their work and display records are
// 0x100 apart, so the index alone finds the three parts of a panel.
uint32_t panel(uint32_t i) { return kPanels + 0x400 * i; }
uint32_t panel_work(uint32_t i) { return 0x80304000 + 0x100 * i; }
uint32_t panel_gfx(uint32_t i) { return 0x80305000 + 0x100 * i; }

// SetUp replaces the routines once per test; place() then puts the data and the answers back for
// each case in a loop. Call counts keep growing across cases, so use count() and sounds(), which
// start from the marks, rather than call_count() in a test that loops.
class OptionsMenuTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        maker = &fake(kMaker, "backdrop maker");
        alloc = &replace<object_work_alloc>("work");
        // Hands out the panels in order, panel(0) first. It records the requested text in the
        // panel's work, which the scaling of the page looks at. No more than six may be made
        // between two calls of place(), as the addresses after them have no object set up.
        create_panel = &replace<text_window_create>("panel").does([this](uint8_t* r, zadove_context* ctx) {
            put(panel_work(made), TextWindowWork::text_id, game::arg_u32(r, ctx, 1));
            // The registers are 64 bits wide and hold a 32-bit address sign-extended, so
            // 0x80301000 has to go back as 0xFFFFFFFF80301000.
            ctx->r2 = static_cast<gpr>(static_cast<int32_t>(fail_panels ? 0u : panel(made)));
            made++;
        });
        glyph = &replace<text_window_glyph_paint>("glyph");
        drop = &replace<text_window_display_drop>("drop");
        release = &replace<object_tree_release>("release");
        attach = &replace<object_child_attach>("attach");
        sound = &replace<sound_request_effect>("sound");
        // An easily recognised pan value, so a test can see it arrive as the second argument of
        // the reset sound.
        replace<sound_args_pan>("pan").returns(0x5150);
        apply_sound = &replace<sound_option_apply>("sound option");
        write = &replace<save_data_write>("save");
        state_change = &replace<game_state_change_request>("state change");
        instance = &replace<kind_free_instance_number>("instance");
        create = &replace<object_create>("create");
        find = &replace<object_find_by_kind>("find");
        ranking = &replace<ranking_name_store>("ranking");
        table = &replace<save_table_name_store>("table");
        // Comes last because place() sets answers on the fakes created above and notes their call
        // counts.
        place();
    }
    // The overlay's data, the objects and the fakes' answers as each case
    // starts; the fakes' calls are counted from here.
    void place() {
        // An empty save means sound 0 and layout 0, and it leaves nothing behind from the case
        // before.
        for (uint32_t i = 0; i < SaveArea::kSize; i += 4) wr<uint32_t>(rdram(), kSave + i, 0u);
        // Two rows of ten states. Entry i holds kRoutines + 4 * i, so the address in the object
        // tells which entry was picked: state 1 with sub-state 0 is entry 10, or kRoutines + 40.
        for (uint32_t i = 0; i < 20; i++) word(D::kStateTable + 4 * i, kRoutines + 4 * i);
        for (uint32_t i = 0; i < 12; i++)
            wr<uint16_t>(rdram(), base + D::kPanelKinds + 2 * i, static_cast<uint16_t>(0x4800 + i));
        // Twelve texts for each of the three sound choices. As the values count up, a painted text
        // shows its index.
        for (uint32_t i = 0; i < 36; i++)
            wr<uint16_t>(rdram(), base + D::kSoundTexts + 2 * i, static_cast<uint16_t>(0x100 + i));
        // Five texts for each of the two layouts.
        for (uint32_t i = 0; i < 10; i++)
            wr<uint16_t>(rdram(), base + D::kLayoutTexts + 2 * i, static_cast<uint16_t>(0x200 + i));
        for (uint32_t i = 0; i < 4; i++) word(D::kResetGraphics + 4 * i, 0x70 + i);
        // Each choice has an x and a y, 4 bytes each. The x is 10 * page + choice and the y its
        // negative, so page 2, choice 1 gives 21 and -21, and no two entries within a page are
        // alike.
        for (uint32_t p = 0; p < 5; p++)
            for (uint32_t c = 0; c < 4; c++) {
                wr<float>(rdram(), base + D::kHighlightPositions[p] + 8 * c, 10.0f * p + c);
                wr<float>(rdram(), base + D::kHighlightPositions[p] + 8 * c + 4, -10.0f * p - c);
            }
        // The top page's three entries lead to sub-states 6, 7 and 8: the sound, layout and reset
        // pages.
        for (uint32_t i = 0; i < 3; i++) wr<uint8_t>(rdram(), base + D::kTopPages + i, static_cast<uint8_t>(6 + i));
        // No page has a builder unless a test enters one, and a page change then keeps the panels
        // it has.
        for (uint32_t i = 0; i < 10; i++) word(D::kPageBuilders + 4 * i, 0u);
        f32(D::kPanelScale, 0.75f);
        f32(D::kBackdropDepth, 9.5f);
        make<GameObject>(kMenu)
            .set(GameObject::gfx, kMenuGfx)
            .set(GameObject::screen_x, 11)
            .set(GameObject::screen_y, 22);
        make<GameObject>(kHighlight);
        make<GameObject>(kFader).set(GameObject::gfx, kFaderGfx);
        make<GameObject>(kBackdrop);
        // As many panels as the work record has slots for. Their texts are cleared, since the
        // scaling depends on them.
        for (uint32_t i = 0; i < 6; i++) {
            make<GameObject>(panel(i)).set(GameObject::work, panel_work(i)).set(GameObject::gfx, panel_gfx(i));
            put(panel_work(i), TextWindowWork::text_id, 0u);
        }
        put(GameGlobals::kAddress, GameGlobals::pad_state, kPad);
        make<PadState>(kPad);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        put(kRegistry, game::ObjList::slots, kSlots);
        // The backdrop's maker is reached through two steps: slot 0 of the registry gives the
        // item, and the item gives the routine.
        wr<uint32_t>(rdram(), kSlots, kItem);
        wr<uint32_t>(rdram(), kItem + D::kBackdropMaker, kMaker);
        // The answers with which set-up succeeds. A case that wants a failure changes one of them
        // after calling place().
        maker->returns(kBackdrop);
        alloc->returns(kWork);
        instance->returns(0x201);
        create->returns(kHighlight);
        find->returns(kFader);
        // Back to the first panel, so that panel(i) is again the i-th one made.
        made = 0;
        fail_panels = false;
        marks.clear();
        // Each fake that count() is asked about has to be in this list, because the look-up there
        // throws for one that is not. The marks are taken last, when the data and answers are
        // ready.
        for (FakeFunction* f : {maker, alloc, create_panel, glyph, drop, release, attach, sound, apply_sound, write,
                                state_change, instance, create, find, ranking, table})
            marks[f] = f->call_count();
    }
    void word(uint32_t offset, uint32_t value) { wr<uint32_t>(rdram(), base + offset, value); }
    void f32(uint32_t offset, float value) { wr<float>(rdram(), base + offset, value); }
    // The menu past its init, in (1, sub, row), the page fade at 255.
    void ready(uint8_t sub, uint8_t row = 0) {
        // Init has to come first: it fills the work record, and set_state needs the menu it
        // leaves. Both the sub-state and the row are then overwritten.
        caller.call(options_menu_init, kMenu);
        ASSERT_NE(get(kMenu, GameObject::state_routine), 0u);
        caller.call(options_menu_set_state, kMenu, 1u, uint32_t{sub}, uint32_t{row});
        put(kWork, W::panel_fade, 255);
        // Sounds are counted from here. The other marks stay where place() put them, so counts of
        // panels or attachments include those made by init.
        marks[sound] = sound->call_count();
    }
    // Calls since the case started.
    size_t count(const FakeFunction* f) const { return f->call_count() - marks.at(f); }
    // The state table holds made-up addresses, so a test calls the real routine of a page through
    // this. The page must lie between kTopPage and kConfirmPage.
    static uint32_t page_routine(uint8_t page) {
        const uint32_t routines[5] = {
            game::address_of<options_menu_top_page>(), game::address_of<options_menu_sound_page>(),
            game::address_of<options_menu_layout_page>(), game::address_of<options_menu_reset_page>(),
            game::address_of<options_menu_confirm_page>()};
        return routines[page - D::kTopPage];
    }
    uint8_t sub() const { return get(kMenu, GameObject::sub_state); }
    uint8_t row() const { return get(kWork, W::row); }
    // Sets the whole button word, which stays until it is changed; nothing clears it after a
    // frame.
    void press(uint16_t buttons) { put(kPad, PadState::pressed, buttons); }
    void stick(int8_t x, int8_t y) {
        put(kPad, PadState::stick_x, x);
        put(kPad, PadState::stick_y, y);
    }
    // The first argument of each sound request since the mark, in order, so one comparison checks
    // both which sounds were asked for and how many.
    std::vector<uint32_t> sounds() const {
        std::vector<uint32_t> ids;
        for (size_t i = marks.at(sound); i < sound->call_count(); i++) ids.push_back(sound->calls()[i].arg(0));
        return ids;
    }
    // Strength, hold and decay of the first channel, in that order.
    std::vector<int> rumble() const {
        return {get(game::Rumble::strength[0]), get(game::Rumble::hold[0]), get(game::Rumble::decay[0])};
    }
    uint32_t base = 0, made = 0;
    bool fail_panels = false;
    FakeFunction *maker = nullptr, *alloc = nullptr, *create_panel = nullptr, *glyph = nullptr, *drop = nullptr,
                 *release = nullptr, *attach = nullptr, *sound = nullptr, *apply_sound = nullptr, *write = nullptr,
                 *state_change = nullptr, *instance = nullptr, *create = nullptr, *find = nullptr, *ranking = nullptr,
                 *table = nullptr;
    // Call counts noted by place(), and for the sound again by ready(). They are subtracted
    // because a fake's own count runs on through the test.
    std::map<const FakeFunction*, size_t> marks;
};

TEST_P(OptionsMenuTest, EntryAnswersOnlyItsKind) {
    wr<uint16_t>(rdram(), kKindCode, D::kKind);
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, kKindCode)), game::address_of<options_menu_init>());
    // With any other kind the entry answers 0 and not a routine.
    wr<uint16_t>(rdram(), kKindCode, 0x470B);
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, kKindCode)), 0u);
}

TEST_P(OptionsMenuTest, InitMakesItsCompanionsReadsTheOptionsAndBuildsTheTopPage) {
    // The top byte 0x84 is 1000 0100 in binary: bits 7 and 6 give 2 and bits 3 and 2 give 1. The
    // low bits are there to show that the snapshot takes the word whole.
    put(kSave, SaveArea::option_word, 0x84000000u | 0x1234u);  // sound 2, layout 1
    // Starts the cover clear and the motion routine non-zero, so the 0xFF and the 0 checked below
    // can only have been written by init.
    put(kFaderGfx, ObjGfx::prim_colour[3], uint8_t{0});
    put(kMenu, GameObject::motion_routine, 0x80001234u);
    caller.call(options_menu_init, kMenu);
    EXPECT_EQ(alloc->last_call().arg(1), W::kSize);
    EXPECT_EQ(get(kMenu, GameObject::work), kWork);
    EXPECT_EQ(rd<uint32_t>(rdram(), kWork + W::kSnapshot), 0x84001234u) << "the snapshot";
    ASSERT_EQ(maker->call_count(), 1u);
    EXPECT_EQ(maker->last_call().arg(0), kMenu);
    EXPECT_EQ(get(kWork, W::backdrop), kBackdrop);
    EXPECT_EQ(get(kBackdrop, GameObject::local_pos[2]), 9.5f);
    // The upper half is the highlight's kind, 0x4710. The lower half is 0x2000 joined with the
    // free instance number 0x201.
    EXPECT_EQ(create->last_call().arg(0), 0x47102201u);
    // The instance number takes the low ten bits, so they are masked out before comparing.
    EXPECT_EQ(get(kHighlight, GameObject::id_low) & 0x3FF, 0x201);
    EXPECT_EQ(get(kWork, W::highlight), kHighlight);
    EXPECT_EQ(find->last_call().arg(0), D::kFaderKind);
    EXPECT_EQ(get(kFaderGfx, ObjGfx::prim_colour[3]), 0xFF);
    EXPECT_EQ(get(kWork, W::sound_choice), 2);
    EXPECT_EQ(get(kWork, W::layout_choice), 1);
    // Choice 1 on the confirm page goes back and choice 0 resets, so the page opens on the answer
    // that erases nothing.
    EXPECT_EQ(get(kWork, W::confirm_choice), 1);

    // The top page: kinds of set 0, the title and two entries.
    ASSERT_EQ(count(create_panel), 3u);
    const uint32_t graphics[3] = {0x57, 0x60, 0x60};
    const float ys[3] = {0.0f, -40.0f, 56.0f};
    for (uint32_t i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        const auto& c = create_panel->calls()[i];
        EXPECT_EQ(c.arg(0), 0x4800u + i);
        EXPECT_EQ(c.arg(1), graphics[i]);
        // The title's x is compared as bits: 0x418851EB is the float nearest to 17.04. The two
        // entries stand at 16.
        EXPECT_EQ(c.arg(2), i == 0 ? 0x418851EBu : std::bit_cast<uint32_t>(16.0f));
        EXPECT_EQ(std::bit_cast<float>(c.arg(3)), ys[i]);
        EXPECT_EQ(c.arg(4), 0u);
        EXPECT_EQ(c.arg(5), 1u);
        EXPECT_EQ(get(kWork, W::panels[i]), panel(i));
    }
    EXPECT_EQ(create_panel->calls()[0].arg(2), 0x418851EBu);
    EXPECT_EQ(get(kWork, W::panel_count), 3);
    // Twelve glyphs for the sound and five for the layout.
    ASSERT_EQ(glyph->call_count(), 17u);
    EXPECT_EQ(glyph->calls()[0].arg(0), panel(0));
    // Entry 24 of the sound texts, 2 * 12, is the first one for choice 2: 0x100 + 24 = 0x118.
    EXPECT_EQ(glyph->calls()[0].arg(1), 0x118u) << "sound text 2";
    EXPECT_EQ(glyph->calls()[11].arg(2), 0x118u);
    EXPECT_EQ(glyph->calls()[11].arg(3), 0x30u);
    // Entry 5 of the layout texts is the first one for layout 1: 0x200 + 5.
    EXPECT_EQ(glyph->calls()[12].arg(1), 0x205u) << "layout text 1";
    EXPECT_EQ(glyph->calls()[16].arg(2), 0xF8u);
    EXPECT_EQ(glyph->calls()[16].arg(3), 0x50u);
    // Attached: backdrop, highlight, then the panels, shown and scaled.
    ASSERT_EQ(count(attach), 5u);
    EXPECT_EQ(attach->calls()[0].arg(1), kBackdrop);
    EXPECT_EQ(attach->calls()[1].arg(1), kHighlight);
    EXPECT_EQ(attach->calls()[4].arg(1), panel(2));
    for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(get(panel(i), GameObject::local_scale[0]), 0.75f);
    // The page was built from kinds 0x4800 on. Flipping the set means that the next page takes the
    // other set of kinds.
    EXPECT_EQ(get(kWork, W::panel_set), 1) << "flipped";

    EXPECT_EQ(get(kMenu, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(kMenu, GameObject::hidden), 1);
    EXPECT_EQ(sub(), D::kOpening);
    // Row 1, column 0 of the table: 10 entries of 4 bytes.
    EXPECT_EQ(get(kMenu, GameObject::state_routine), kRoutines + 40) << "rows of ten";
    EXPECT_EQ(count(state_change), 0u);
}

// An empty registry slot (the backdrop's overlay not loaded) was called
// through: the menu fails its set-up instead, as for the other failures.
TEST_P(OptionsMenuTest, ASetUpThatFailsHandsBackToTheStageController) {
    // The failures are listed in the order in which set-up reaches them. The last check of the
    // loop compares them by position, so a new one has to go in at its place.
    enum Failure { kNoWork, kEmptySlot, kNoMaker, kNoBackdrop, kNoInstance, kNoHighlight, kNoFader };
    for (Failure failure : {kNoWork, kEmptySlot, kNoMaker, kNoBackdrop, kNoInstance, kNoHighlight, kNoFader}) {
        SCOPED_TRACE(failure);
        // Puts back what the previous failure changed, so that each pass has exactly one thing
        // wrong.
        place();
        if (failure == kNoWork) alloc->returns(0);
        // The slot holds 1 here and not 0, so a test for null alone would take it for an item.
        if (failure == kEmptySlot) wr<uint32_t>(rdram(), kSlots, 1u);
        if (failure == kNoMaker) wr<uint32_t>(rdram(), kItem + D::kBackdropMaker, 0u);
        if (failure == kNoBackdrop) maker->returns(0);
        // 1023 is all ten bits of the instance number, the answer that means no free number.
        if (failure == kNoInstance) instance->returns(1023);
        if (failure == kNoHighlight) create->returns(0);
        if (failure == kNoFader) find->returns(0);
        // Any mode but 2, so that the 2 below has to be written by the failing set-up.
        put(GameGlobals::kAddress, GameGlobals::stage_mode, 7);
        caller.call(options_menu_init, kMenu);
        ASSERT_EQ(count(state_change), 1u);
        EXPECT_EQ(state_change->last_call().arg(0), 0u);
        EXPECT_EQ(state_change->last_call().arg(1), 0u);
        // The same request as on leaving the menu normally, so the stage controller takes over in
        // the same way.
        EXPECT_EQ(state_change->last_call().arg(2), 4u);
        EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::stage_mode), 2);
        EXPECT_EQ(get(kMenu, GameObject::state_routine), 0u);
        EXPECT_EQ(count(create_panel), 0u) << "no page";
        // The highlight is only created once there is an instance number for it. The two failures
        // after that point have one call, and the earlier ones have none.
        EXPECT_EQ(count(create), failure >= kNoInstance && failure != kNoInstance ? 1u : 0u);
    }
}

TEST_P(OptionsMenuTest, PanelsAreScaledButForTheLayoutsEntryPanel) {
    struct Case {
        uint32_t layout;
        std::vector<bool> scaled;  // panels with text 0x60, 0x111, 0x57
    };
    // Layout 0 leaves text 0x60 at its own size and layout 1 leaves 0x111, while the other panels
    // are scaled. With a stored value of 2 or 3, neither of which is a layout, nothing is scaled.
    const Case cases[] = {
        {0, {false, true, true}}, {1, {true, false, true}}, {2, {false, false, false}}, {3, {false, false, false}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        place();
        // Init is not run here, so the work record is hung on the menu by hand.
        put(kMenu, GameObject::work, kWork);
        // The cases differ only in the saved word, so the layout is taken from the save and not
        // from the menu's own choice. Layout 1 is 0x04000000.
        put(kSave, SaveArea::option_word, c.layout << 26);
        const uint32_t texts[3] = {0x60, 0x111, 0x57};
        for (uint32_t i = 0; i < 6; i++) put(kWork, W::panels[i], i < 3 ? panel(i) : 0u);
        for (uint32_t i = 0; i < 3; i++) {
            put(panel_work(i), TextWindowWork::text_id, texts[i]);
            // Size 1 and hidden to begin with, so both the scaling and the showing can be seen.
            put(panel(i), GameObject::local_scale[0], 1.0f);
            put(panel(i), GameObject::hidden, uint8_t{1});
        }
        caller.call(options_menu_attach_panels, kMenu);
        EXPECT_EQ(count(attach), 3u) << "empty slots skipped";
        for (uint32_t i = 0; i < 3; i++) {
            EXPECT_EQ(get(panel(i), GameObject::hidden), 0);
            EXPECT_EQ(get(panel(i), GameObject::local_scale[0]), c.scaled[i] ? 0.75f : 1.0f) << i;
        }
    }
}

TEST_P(OptionsMenuTest, ReleasingAPageSkipsItsEmptySlots) {
    put(kMenu, GameObject::work, kWork);
    put(kWork, W::panels[0], panel(0));
    // A hole inside the count: the release has to go on past it to slot 2 and not stop at the
    // first empty slot.
    put(kWork, W::panels[1], 0u);
    put(kWork, W::panels[2], panel(2));
    put(kWork, W::panels[3], panel(3));  // past the count: not the page's
    put(kWork, W::panel_count, 3);
    caller.call(options_menu_release_page, kMenu);
    ASSERT_EQ(count(release), 2u);
    EXPECT_EQ(release->calls()[1].arg(0), panel(2));
    EXPECT_EQ(drop->calls()[0].arg(0), panel(0));
    // The slot is emptied along with the release, so the page built next does not find the old
    // panel in it.
    EXPECT_EQ(get(kWork, W::panels[2]), 0u);
    EXPECT_EQ(get(kWork, W::panels[3]), panel(3));
    EXPECT_EQ(get(kWork, W::panel_count), 0);
    // A page whose panels were not made keeps its count at 0.
    put(kWork, W::panels[3], 0u);
    // The fake still counts and records each call but answers 0, so the slots stay empty.
    fail_panels = true;
    caller.call(options_menu_build_reset_page, kMenu);
    // Counted from the start of the test: init was not run, so the reset page made the first
    // calls.
    EXPECT_EQ(create_panel->calls()[1].arg(1), 0x70u) << "the graphic of reset 0";
    EXPECT_EQ(get(kWork, W::panel_count), 0);
    EXPECT_EQ(count(attach), 0u);
    // A full page: the count stays at six, not reading its own word as a seventh panel.
    put(kWork, W::panel_count, 6);
    caller.call(options_menu_count_panel, kMenu);
    EXPECT_EQ(get(kWork, W::panel_count), 6);
}

TEST_P(OptionsMenuTest, TheStickGivesADirectionOncePerPush) {
    put(kMenu, GameObject::work, kWork);
    struct Case {
        int8_t x, y;
        int32_t reported;
    };
    // The cases run in order on one work record, and each depends on the one before. A push starts
    // at 31 and 30 still counts as rest. The codes are 1 right, 2 left, 3 up and 4 down, with x
    // going before y. A direction is reported when it differs from the last one: left straight to
    // up gives 3, but right at 31 and then at 100 gives 0.
    const Case cases[] = {{31, 0, 1}, {31, 0, 0},   {100, 90, 0}, {0, 0, 0}, {30, -30, 0}, {-31, 0, 2},
                          {0, 31, 3}, {-30, 31, 0}, {0, -31, 4},  {0, 0, 0}, {0, -31, 4},  {31, -31, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.x} << ", " << int{c.y});
        stick(c.x, c.y);
        EXPECT_EQ(static_cast<int32_t>(caller.call(options_menu_stick_direction, kMenu)), c.reported);
    }
}

TEST_P(OptionsMenuTest, ChoicesStepWithinTheirRangeAndSoundOnlyWhenTheyMove) {
    struct Case {
        bool horizontal;
        int32_t from, count, direction, to;
        bool sound;
    };
    // A vertical list answers only up (3) and down (4), a horizontal one only left (2) and right
    // (1). With a count of 3 the choice stays between 0 and 2 and does not wrap: up from 0 remains
    // 0 and makes no sound.
    const Case cases[] = {{false, 0, 3, 3, 0, false}, {false, 1, 3, 3, 0, true},  {false, 2, 3, 4, 2, false},
                          {false, 1, 3, 4, 2, true},  {false, 1, 3, 1, 1, false}, {true, 0, 2, 2, 0, false},
                          {true, 0, 2, 1, 1, true},   {true, 1, 2, 1, 1, false},  {true, 1, 2, 4, 1, false}};
    // The step routines take the address of a choice, so any free word will do; this one lies
    // behind the panels' records.
    const uint32_t at = 0x80306000;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.horizontal << " " << c.from << " " << c.direction);
        place();
        wr<int32_t>(rdram(), at, c.from);
        caller.call(c.horizontal ? options_menu_step_horizontal : options_menu_step_vertical, at,
                    static_cast<uint32_t>(c.count), static_cast<uint32_t>(c.direction));
        EXPECT_EQ(rd<int32_t>(rdram(), at), c.to);
        EXPECT_EQ(sounds(), c.sound ? std::vector<uint32_t>{D::kMoveSound} : std::vector<uint32_t>{});
        // The move sound has 0 as its second argument, unlike the reset sound, which passes a pan
        // value.
        if (c.sound) {
            EXPECT_EQ(sound->last_call().arg(1), 0u);
        }
    }
}

TEST_P(OptionsMenuTest, TheHighlightFollowsThePagesChoiceAndHidesElsewhere) {
    ready(D::kTopPage, 5);
    for (uint8_t page = D::kTopPage; page <= D::kConfirmPage; page++) {
        SCOPED_TRACE(int{page});
        caller.call(options_menu_set_state, kMenu, 1u, uint32_t{page}, 0u);
        // The choice fields are listed by page, with the top page, sub-state 5, at index 0.
        put(kWork, W::kChoices[page - 5], 1);
        put(kHighlight, GameObject::hidden, uint8_t{1});
        stick(0, page == D::kConfirmPage ? 0 : -31);  // down: to choice 2 where there is one
        caller.call(options_menu_cursor_step, kMenu);
        const int choice = get(kWork, W::kChoices[page - 5]);
        // The push down moves choice 1 to 2 where the page has a third entry. On the layout page 1
        // is already the last, and on the confirm page the stick is at rest.
        EXPECT_EQ(choice, page == D::kLayoutPage || page == D::kConfirmPage ? 1 : 2);
        // The position belongs to the choice after the move: the sound page with choice 2 gives 10
        // * 1 + 2 = 12, and -12 for y.
        EXPECT_EQ(get(kHighlight, GameObject::local_pos[0]), 10.0f * (page - 5) + choice);
        EXPECT_EQ(get(kHighlight, GameObject::local_pos[1]), -10.0f * (page - 5) - choice);
        EXPECT_EQ(get(kHighlight, GameObject::hidden), 0);
        // The stick is let go and a step run before the next page. Without it the next push down
        // would be the same direction still held, and would not be reported.
        stick(0, 0);
        caller.call(options_menu_cursor_step, kMenu);
    }
    // These states show no page to choose from. The highlight is still visible from the loop
    // above, so the first of them has to hide it.
    for (uint8_t other : {D::kOpening, D::kPageIn, D::kWait}) {
        caller.call(options_menu_set_state, kMenu, 1u, uint32_t{other}, 0u);
        caller.call(options_menu_cursor_step, kMenu);
        EXPECT_EQ(get(kHighlight, GameObject::hidden), 1);
    }
}

TEST_P(OptionsMenuTest, TheOptionBitsReadAndStore) {
    put(kMenu, GameObject::work, kWork);
    struct Case {
        uint32_t word;
        int32_t sound, layout;  // the choices read from the word, 9 where left
        uint8_t byte;           // the option byte afterwards
    };
    // Bits 7 and 6 of the top byte are the sound, bits 3 and 2 the layout. A sound of 3, or a
    // layout of 2 or 3, leaves the choice as it was: 0xC8 has sound 3 and layout 2, so both stay
    // 9. Reading does not change the byte.
    const Case cases[] = {{0x00000000u, 0, 0, 0x00}, {0x44000000u, 1, 1, 0x44}, {0x8C000000u, 2, 9, 0x8C},
                          {0xC8000000u, 9, 9, 0xC8}, {0x0F000000u, 0, 9, 0x0F}, {0x07000000u, 0, 1, 0x07}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.word);
        put(kSave, SaveArea::option_word, c.word);
        put(kWork, W::sound_choice, 9);
        put(kWork, W::layout_choice, 9);
        caller.call(options_menu_read_sound, kMenu);
        caller.call(options_menu_read_layout, kMenu);
        EXPECT_EQ(get(kWork, W::sound_choice), c.sound);
        EXPECT_EQ(get(kWork, W::layout_choice), c.layout);
        EXPECT_EQ(get(kSave, SaveArea::sound_option), c.byte);
    }
    // From 0xFB, 1111 1011 in binary, the two layout bits are cleared and the choice put in their
    // place: 0xF3 + 4 * choice. The ones in the other six bits show that those are kept.
    const std::pair<int32_t, uint8_t> stores[] = {{0, 0xF3}, {1, 0xF7}, {2, 0xFB}};
    for (const auto& [choice, byte] : stores) {
        put(kSave, SaveArea::sound_option, uint8_t{0xFB});
        put(kWork, W::layout_choice, choice);
        caller.call(options_menu_store_layout, kMenu);
        EXPECT_EQ(get(kSave, SaveArea::sound_option), byte) << choice;
    }
    caller.call(options_menu_layout_default, kMenu);
    // The byte was 0xFB with layout 2; the default clears only those two bits and sets the menu's
    // choice to match.
    EXPECT_EQ(get(kSave, SaveArea::sound_option), 0xF3);
    EXPECT_EQ(get(kWork, W::layout_choice), 0);
}

TEST_P(OptionsMenuTest, PagesAnswerTheirButtons) {
    struct Case {
        uint8_t page;
        uint16_t buttons;
        int32_t choice;  // of the page
        uint8_t sub, row;
        uint32_t sound;  // 0: none
        bool applies_sound;
    };
    const uint16_t a = game::PadButton::kA, b = game::PadButton::kB;
    // On a page-out the row names the page to come: A on the top page with choice 2 gives 8, the
    // third entry of the top pages table. On the confirm page both B and A on choice 1 return to
    // page 8 with the cancel sound; only A on choice 0 resets, then waits with page 5 next.
    const Case cases[] = {
        {D::kTopPage, a, 2, D::kPageOut, 8, D::kConfirmSound, false},
        {D::kTopPage, b, 2, D::kClosing, 1, D::kCancelSound, false},
        {D::kTopPage, 0, 2, D::kTopPage, 5, 0, false},
        {D::kSoundPage, a, 1, D::kPageOut, 5, D::kConfirmSound, true},
        {D::kSoundPage, b, 1, D::kPageOut, 5, D::kCancelSound, false},
        {D::kLayoutPage, a, 1, D::kPageOut, 5, D::kConfirmSound, false},
        {D::kResetPage, a, 2, D::kPageOut, 9, D::kConfirmSound, false},
        {D::kResetPage, b, 2, D::kPageOut, 5, D::kCancelSound, false},
        {D::kConfirmPage, a, 1, D::kPageOut, 8, D::kCancelSound, false},
        {D::kConfirmPage, b, 0, D::kPageOut, 8, D::kCancelSound, false},
        {D::kConfirmPage, a, 0, D::kWait, 5, D::kResetSound, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.page} << " " << std::hex << c.buttons);
        place();
        // Row 5 in advance, so the case without a button also shows that the row was left alone.
        ready(c.page, 5);
        put(kWork, W::kChoices[c.page - 5], c.choice);
        // For the confirm page 7 is none of the resets 0 to 3 that clear a part of the save.
        // Elsewhere it is 3, so that the top page's setting it back to 0 can be seen.
        put(kWork, W::reset_choice, c.page == D::kConfirmPage ? 7 : 3);
        // Sound 1 and layout 0 are stored, so storing layout 1 turns the top byte 0x40 into 0x44.
        put(kSave, SaveArea::option_word, 0x40000000u);
        put(kWork, W::sound_choice, c.page == D::kSoundPage ? c.choice : 0);
        // place() does not touch the rumble, so the strength left by the previous case is cleared
        // here.
        put(game::Rumble::strength[0], uint8_t{0});
        press(c.buttons);
        caller.call_addr(page_routine(c.page), kMenu);
        EXPECT_EQ(sub(), c.sub);
        EXPECT_EQ(row(), c.row);
        EXPECT_EQ(sounds(), c.sound ? std::vector<uint32_t>{c.sound} : std::vector<uint32_t>{});
        if (c.sound == D::kConfirmSound || c.sound == D::kCancelSound) {
            EXPECT_EQ(rumble(), (std::vector<int>{0x32, 10, 9}));
        }
        if (c.sound == D::kResetSound) {
            EXPECT_EQ(rumble(), (std::vector<int>{100, 30, 5}));
            // The number of frames that the wait state counts down before it moves on.
            EXPECT_EQ(get(kMenu, GameObject::kind_word), 50);
        }
        EXPECT_EQ(count(apply_sound), c.applies_sound ? 1u : 0u);
        if (c.applies_sound) {
            EXPECT_EQ(apply_sound->last_call().arg(0), 1u);
        }
        if (c.page == D::kTopPage && c.buttons == a) {
            EXPECT_EQ(get(kWork, W::reset_choice), 0);
        }
        if (c.page == D::kSoundPage && c.buttons == b) {
            EXPECT_EQ(get(kWork, W::sound_choice), 1) << "re-read";
        }
        if (c.page == D::kLayoutPage) {
            EXPECT_EQ(get(kSave, SaveArea::sound_option), 0x44);
        }
        if (c.page == D::kResetPage && c.buttons == a) {
            EXPECT_EQ(get(kWork, W::confirm_choice), 1);
        }
    }
}

TEST_P(OptionsMenuTest, ResetsClearTheirPartOfTheSave) {
    for (int32_t choice = 0; choice <= 4; choice++) {
        SCOPED_TRACE(choice);
        place();
        ready(D::kConfirmPage, 9);
        // Filled only after ready(), so init still read an empty save. Any word that a reset
        // leaves alone keeps 0xA5A5A5A5.
        for (uint32_t i = 0; i < SaveArea::kSize; i += 4) wr<uint32_t>(rdram(), kSave + i, 0xA5A5A5A5u);
        // Taken again after the fill. Otherwise the fill itself would count as a change, and the
        // save would be written whatever the reset did.
        caller.call(options_menu_snapshot, kMenu);
        put(kWork, W::reset_choice, choice);
        put(kWork, W::sound_choice, 2);
        caller.call(options_menu_reset, kMenu);
        // Reset 0 clears the 14 bytes from 0x3F0 to 0x3FD; the word at 0x3FE goes only with the
        // full reset, choice 3.
        EXPECT_EQ(rd<uint16_t>(rdram(), kSave + 0x3F0), choice == 0 || choice == 3 ? 0 : 0xA5A5);
        EXPECT_EQ(rd<uint16_t>(rdram(), kSave + 0x3FE), choice == 3 ? 0 : 0xA5A5) << "past the 14 bytes";
        EXPECT_EQ(get(kSave, SaveArea::ranking_scores[4]), choice == 1 || choice == 3 ? 0 : 0xA5A5);
        // One call for each of the five ranking places, whose names are set back from a name in
        // the overlay.
        EXPECT_EQ(count(ranking), choice == 1 ? 5u : 0u);
        if (choice == 1) {
            EXPECT_EQ(ranking->last_call().arg(1), base + D::kRankingName);
        }
        // 24 stages with five places each make 120 calls, the last of them for stage 23, place 4.
        EXPECT_EQ(count(table), choice == 2 ? 120u : 0u);
        if (choice == 2) {
            EXPECT_EQ(table->last_call().arg(0), 23u);
            EXPECT_EQ(table->last_call().arg(1), 4u);
            EXPECT_EQ(table->last_call().arg(2), base + D::kTableName);
            EXPECT_EQ(rd<uint16_t>(rdram(), kSave + SaveArea::stage_best_score(23, 4)), 0);
        }
        EXPECT_EQ(get(kSave, SaveArea::progress_flags), choice == 3 ? 0u : 0xA5A5A5A5u);
        // Only the full reset writes the save at once; the others leave it to the write on
        // leaving.
        EXPECT_EQ(count(write), choice == 3 ? 1u : 0u) << "changed since the snapshot";
        // The full reset clears the option bits too, so the menu's sound choice goes from 2 to 0
        // with them.
        EXPECT_EQ(get(kWork, W::sound_choice), choice == 3 ? 0 : 2);
        ASSERT_EQ(sounds(), std::vector<uint32_t>{D::kResetSound});
        EXPECT_EQ(sound->last_call().arg(1), 0x5150u);
        EXPECT_EQ(rumble(), (std::vector<int>{100, 30, 5}));
        // The full reset leaves the block equal to its new snapshot.
        caller.call(options_menu_write_if_changed, kMenu);
        // Resets 0 to 2 are written now, for the first time. Reset 3 was written already and adds
        // nothing, and choice 4 cleared nothing, so there is nothing to write.
        EXPECT_EQ(count(write), choice == 4 ? 0u : 1u);
    }
}

TEST_P(OptionsMenuTest, TheCoverFadesAwayToTheTopPageAndBackToLeave) {
    ready(D::kOpening);
    // The cover loses 8 a frame: 17, 9, 1. The next step would go below 0, so it stops at 0, and
    // the same frame moves on to the top page.
    put(kFaderGfx, ObjGfx::prim_colour[3], uint8_t{17});
    caller.call(options_menu_opening, kMenu);
    caller.call(options_menu_opening, kMenu);
    EXPECT_EQ(get(kFaderGfx, ObjGfx::prim_colour[3]), 1);
    EXPECT_EQ(sub(), D::kOpening);
    caller.call(options_menu_opening, kMenu);
    EXPECT_EQ(get(kFaderGfx, ObjGfx::prim_colour[3]), 0);
    EXPECT_EQ(sub(), D::kTopPage);
    EXPECT_EQ(row(), D::kTopPage);

    caller.call(options_menu_set_state, kMenu, 1u, uint32_t{D::kClosing}, 1u);
    // Up by 8 a frame: 240, 248, and then 255 in place of 256, which would wrap to 0 in a byte and
    // clear the cover.
    put(kFaderGfx, ObjGfx::prim_colour[3], uint8_t{240});
    caller.call(options_menu_closing, kMenu);
    EXPECT_EQ(get(kFaderGfx, ObjGfx::prim_colour[3]), 248);
    EXPECT_EQ(count(state_change), 0u);
    caller.call(options_menu_closing, kMenu);
    EXPECT_EQ(get(kFaderGfx, ObjGfx::prim_colour[3]), 255);
    EXPECT_EQ(count(write), 0u) << "nothing changed";
    // The request goes out on the very frame that the cover is full, not on the one after.
    ASSERT_EQ(count(state_change), 1u);
    EXPECT_EQ(state_change->last_call().arg(2), 4u);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::stage_mode), 2);
    // With a change, the save is written as it leaves, once: the frames
    // until the hand-over (the console wrote it again on each) write no more.
    put(kSave, SaveArea::option_word, 0x40000000u);
    for (int i = 0; i < 3; i++) caller.call(options_menu_closing, kMenu);
    EXPECT_EQ(count(write), 1u);
    // One request from the frame that filled the cover and three from the loop, although the save
    // was written only once.
    EXPECT_EQ(count(state_change), 4u) << "the request stands each frame";
}

TEST_P(OptionsMenuTest, APageChangeFadesOutBuildsTheNextPageAndFadesItIn) {
    ready(D::kPageOut, D::kSoundPage);
    FakeFunction& builder = fake(kBuilder, "builder");
    // Builders are found by the sub-state of the page, so the sound page's is entry 6. It is
    // entered after ready(), whose place() empties the table.
    word(D::kPageBuilders + 4 * D::kSoundPage, kBuilder);
    // Two panels and four empty slots, which the fades have to pass over.
    for (uint32_t i = 0; i < 6; i++) put(kWork, W::panels[i], i < 2 ? panel(i) : 0u);
    put(kWork, W::panel_fade, 40);
    put(kHighlight, GameObject::hidden, uint8_t{0});
    const int32_t set = get(kWork, W::panel_set);
    std::vector<int> alphas;
    for (int i = 0; i < 3; i++) {
        caller.call(options_menu_page_out, kMenu);
        alphas.push_back(get(panel_gfx(1), ObjGfx::prim_colour[3]));
    }
    // The fade drops by 16 a frame: 40, 24, 8. The third frame would go below 0, so it ends the
    // fade without touching the panels, which stay at 8.
    EXPECT_EQ(alphas, (std::vector<int>{24, 8, 8}));
    EXPECT_EQ(get(kHighlight, GameObject::hidden), 1);
    // With the three frames above that makes ten calls. The eleventh, after this loop, builds the
    // page.
    for (int i = 0; i < 7; i++) caller.call(options_menu_page_out, kMenu);
    EXPECT_EQ(builder.call_count(), 0u) << "eight frames' pause";
    caller.call(options_menu_page_out, kMenu);
    ASSERT_EQ(builder.call_count(), 1u);
    EXPECT_EQ(builder.last_call().arg(0), kMenu);
    // The set flips so that the new page's panels use other kinds than the old ones.
    EXPECT_EQ(get(kWork, W::panel_set), set ^ 1);
    EXPECT_EQ(sub(), D::kPageIn);
    // The new page starts out clear and is brought up by the page-in state.
    EXPECT_EQ(get(panel_gfx(1), ObjGfx::prim_colour[3]), 0);
    // 15 frames of 16 make 240. The sixteenth would give 256 and is held at 255, and with that the
    // page named by the row takes over.
    for (int i = 0; i < 15; i++) caller.call(options_menu_page_in, kMenu);
    EXPECT_EQ(get(panel_gfx(0), ObjGfx::prim_colour[3]), 240);
    EXPECT_EQ(sub(), D::kPageIn);
    caller.call(options_menu_page_in, kMenu);
    EXPECT_EQ(get(panel_gfx(0), ObjGfx::prim_colour[3]), 255);
    EXPECT_EQ(sub(), D::kSoundPage);
    // Row 1, column 6 of the state table.
    EXPECT_EQ(get(kMenu, GameObject::state_routine), kRoutines + 40 + 4 * D::kSoundPage);

    // A page without a builder keeps its panels and its set.
    caller.call(options_menu_set_state, kMenu, 1u, uint32_t{D::kPageOut}, uint32_t{D::kLayoutPage});
    // With the fade and the pause counter both at 0, a single call goes through to the page
    // change.
    put(kWork, W::panel_fade, 0);
    put(kMenu, GameObject::kind_word, 0);
    caller.call(options_menu_page_out, kMenu);
    EXPECT_EQ(sub(), D::kPageIn);
    // Still the value after the first page change, so without a builder the set is not flipped
    // again.
    EXPECT_EQ(get(kWork, W::panel_set), set ^ 1);
}

TEST_P(OptionsMenuTest, AfterAResetTheMenuWaitsFiftyFrames) {
    ready(D::kWait, D::kTopPage);
    put(kMenu, GameObject::kind_word, 50);
    // The counter goes from 50 to 0 in fifty calls with no change of state; the call after that
    // finds it at 0 and starts the page-out.
    for (int i = 0; i < 50; i++) caller.call(options_menu_wait, kMenu);
    EXPECT_EQ(sub(), D::kWait);
    caller.call(options_menu_wait, kMenu);
    EXPECT_EQ(sub(), D::kPageOut);
    // The row given before the wait is kept, so the page-out leads to the top page.
    EXPECT_EQ(row(), D::kTopPage);
    EXPECT_EQ(get(kHighlight, GameObject::hidden), 1);
}

// Away from the link address, the checks against base plus an offset show that the menu's tables
// and names are found where the overlay was loaded.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, OptionsMenuTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
