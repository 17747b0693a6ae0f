// The screen ripple at its link address and elsewhere: its init, the window
// it places on the frame image (kept inside the frame) and the redraw it
// appends.
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/screen_ripple.h"
#include "zadove_test/game_fixture.h"

#include <bit>

namespace {

using game::GameObject;
using game::GfxBuffer;
using game::ObjGfx;
using game::RippleWork;
using Data = game::ScreenRippleOverlay;

constexpr uint32_t kRom = 0xBC6860, kLink = 0x80466600;
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kContext = 0x80300500, kGfxContext = 0x80300600;
constexpr uint32_t kList = 0x80310000;
// A marker for the other state table entry. It is only compared, never run.
constexpr uint32_t kOtherState = 0x80123400;

class ScreenRippleTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // The load comes first: address_of gives addresses within the loaded image, and the table and
    // the two floats lie in it too. Entry 0 gets the marker and entry 1 the frame routine, so the
    // state routine shows which entry was picked. The load is checked with EXPECT because ASSERT
    // cannot be used in a constructor.
    ScreenRippleTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        mem().write<uint32_t>(base + Data::kStateTable, kOtherState);
        mem().write<uint32_t>(base + Data::kStateTable + 4, game::address_of<screen_ripple_frame>());
        mem().write<float>(base + Data::kPeriod, 6.25f);
        mem().write<float>(base + Data::kFrameStep, 0.75f);
        make<GameObject>(kObj).set(GameObject::magic, 0x12345678u).set(GameObject::gfx, kGfx);
        for (uint32_t i = 0; i < 0x48; i += 4) mem().write<uint32_t>(kGfx + i, 0);
    }
    // The work address is known only after the init has set it, so this must run before frame()
    // and window() are used.
    void init() {
        caller.call_addr(game::address_of<screen_ripple_init>(), kObj);
        work = get(kObj, GameObject::work);
    }
    // The call goes through the routine stored in the object, so it also depends on the init
    // having chosen the frame routine.
    void frame(int32_t x, int32_t y) {
        put(kObj, GameObject::screen_x, x);
        put(kObj, GameObject::screen_y, y);
        caller.call_addr(get(kObj, GameObject::state_routine), kObj);
    }
    std::array<int32_t, 4> window() const {
        return {get(work, RippleWork::left), get(work, RippleWork::top), get(work, RippleWork::right),
                get(work, RippleWork::bottom)};
    }
    uint32_t base = 0, work = 0;
};

TEST_P(ScreenRippleTest, EntryAndInitSetUpTheLoadedImagesRoutines) {
    // Each of these fields starts with a value the init must change, so an init that leaves one
    // alone is caught.
    put(kObj, GameObject::fullness, 255);
    put(kObj, GameObject::hidden, 1);
    put(kObj, GameObject::kind_word, 7);
    put(kObj, GameObject::motion_routine, 0x80001234u);
    put(game::ObjectRun::change_flag, 0);
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80200000u)), game::address_of<screen_ripple_init>());
    EXPECT_EQ(game::address_of<screen_ripple_init>(), base + 0x1D0);
    init();
    EXPECT_EQ(get(kObj, GameObject::mode), 1);
    EXPECT_EQ(get(kObj, GameObject::sub_state), 0);
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<screen_ripple_frame>());
    EXPECT_EQ(get(kObj, GameObject::fullness), 0);
    EXPECT_EQ(get(kObj, GameObject::hidden), 0);
    EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
    EXPECT_EQ(get(kObj, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    EXPECT_EQ(get(kGfx, ObjGfx::draw_b), base + 0x10);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGfxTable);
    // The work area lies within the object itself, so its address is fixed by kObj.
    EXPECT_EQ(work, GameObject::inline_work.at(kObj)) << "40 bytes fit the inline area";
    EXPECT_EQ(get(work, RippleWork::flag), 1);
    EXPECT_EQ(get(work, RippleWork::phase), 0.0f);
    EXPECT_EQ(get(work, RippleWork::row_step), 0.5f);
    EXPECT_EQ(get(work, RippleWork::amplitude), 3.0f);
    EXPECT_EQ(get(work, RippleWork::frame_step), 0.75f);
    // The set-state routine takes the entry mode + sub-state of the table.
    caller.call_addr(game::address_of<screen_ripple_set_state>(), kObj, 0x100, 0);
    // Mode 0x100 has a low byte of 0, and with sub-state 0 that picks entry 0, the marker. The
    // init's mode 1 with sub-state 0 picked entry 1.
    EXPECT_EQ(get(kObj, GameObject::state_routine), kOtherState) << "low byte of the mode";
}

TEST_P(ScreenRippleTest, ThePhaseLosesOnePeriodOnlyOncePast) {
    init();
    // A step of 0.75 takes 5.5 to exactly 6.25, which equals the period and is kept. From 6.0 it
    // reaches 6.75, which is past it, and 0.5 remains.
    const std::array<std::pair<float, float>, 3> cases{{{5.5f, 6.25f}, {6.0f, 0.5f}, {0.0f, 0.75f}}};
    for (const auto& [start, after] : cases) {
        put(work, RippleWork::phase, start);
        frame(160, 120);
        EXPECT_FLOAT_EQ(get(work, RippleWork::phase), after) << start;
    }
    // A step above the period leaves the phase above it for the next frame.
    put(work, RippleWork::frame_step, 20.0f);
    put(work, RippleWork::phase, 0.0f);
    frame(160, 120);
    // One period is taken off per frame and no more: 20.0 - 6.25 = 13.75, still above the period.
    EXPECT_FLOAT_EQ(get(work, RippleWork::phase), 13.75f);
}

// The window reaches 160 columns and 120 rows to each side of the screen position and is cut to
// columns 0 to 319 and rows 0 to 239. For 300, 130 that gives 140 to 460, cut to 319, and 10 to
// 250, cut to 239. When x is below 160 the left edge is clipped, and x + 160 is then at most 319,
// so the right edge needs no cut. A window wholly outside shows as a right or bottom edge below 0,
// less than the opposite edge.
TEST_P(ScreenRippleTest, TheWindowStaysInsideTheFrame) {
    init();
    struct Case {
        int32_t x, y;
        std::array<int32_t, 4> window;
    };
    const Case cases[] = {
        {160, 120, {0, 0, 319, 239}},                                   // the right and bottom edges pulled in
        {100, 120, {0, 0, 260, 239}},                                   // x1 not tested when x0 was clipped
        {300, 130, {140, 10, 319, 239}}, {200, 40, {40, 0, 319, 160}},  // rows above the frame are not read
        {160, 300, {0, 180, 319, 239}},                                 // nor rows below it
        {160, -200, {0, 0, 319, -80}},                                  // wholly above: empty
        {-200, 120, {0, 0, -40, 239}},                                  // wholly left: empty
    };
    for (const Case& c : cases) {
        frame(c.x, c.y);
        EXPECT_EQ(window(), c.window) << c.x << ", " << c.y;
    }
}

TEST_P(ScreenRippleTest, TheDrawAppendsTheRowRedrawAndAPipeSync) {
    init();
    // The width set here must turn up in the record handed to the row redraw, as its eighth word.
    make<game::GfxContext>(kGfxContext).set(game::GfxContext::width, 320).set(game::GfxContext::height, 240);
    put(game::FrameBuild::context, kGfxContext);
    put(kContext, GfxBuffer::cursor, kList);
    put(work, RippleWork::phase, 1.5f);
    std::vector<uint32_t> seen;
    // The fake stands in for the row redraw: the first argument is the record, the second points
    // to the list cursor. It copies the record's 13 words during the call, then adds one 8-byte
    // command and moves the cursor on. The draw must carry on from that moved cursor, or its
    // closing sync would overwrite the command.
    replace<row_shift_window_draw>("row redraw").does([&](uint8_t*, zadove_context* ctx) {
        const auto rec = static_cast<uint32_t>(ctx->r4), holder = static_cast<uint32_t>(ctx->r5);
        for (uint32_t off = 0; off < 0x34; off += 4) seen.push_back(mem().read<uint32_t>(rec + off));
        const uint32_t at = mem().read<uint32_t>(holder);
        // Only the first word is written. The second is expected to read 0, so the test relies on
        // the list memory starting out as zero.
        mem().write<uint32_t>(at, 0xE4000000u);  // one command of its own
        mem().write<uint32_t>(holder, at + 8);
    });
    // The frame call moves the phase from 1.5 to 2.25 and places the window at rows 180 to 239
    // before the draw reads them.
    frame(160, 300);
    caller.call_addr(get(kGfx, ObjGfx::draw_b), kContext, kObj);
    ASSERT_EQ(seen.size(), 13u);
    EXPECT_EQ(std::bit_cast<float>(seen[0]), 2.25f) << "the phase after this frame's step";
    EXPECT_EQ(std::bit_cast<float>(seen[1]), 0.5f);
    EXPECT_EQ(std::bit_cast<float>(seen[2]), 3.0f);
    EXPECT_EQ(seen[4], 0x0F000000u) << "the frame image";
    EXPECT_EQ(seen[7], 320u);
    // The last four words are the window in the order left, top, right, bottom.
    EXPECT_EQ((std::vector<uint32_t>(seen.begin() + 9, seen.end())), (std::vector<uint32_t>{0, 180, 319, 239}));
    EXPECT_EQ(display_list(kList, get(kContext, GfxBuffer::cursor)),
              (std::vector<std::pair<uint32_t, uint32_t>>{{0xE4000000u, 0}, {0xE7000000u, 0}}));

    // An empty window appends nothing and leaves the context as it was.
    seen.clear();
    // The cursor is moved to a fresh place and the copied words are cleared, so a stray command or
    // a call of the row redraw would show.
    put(kContext, GfxBuffer::cursor, kList + 0x100);
    // The first position leaves the right edge at -40 and the second leaves the bottom edge at
    // -80, so each direction is tried as the only cause of an empty window.
    for (const auto& [x, y] : {std::pair{-200, 120}, std::pair{160, -200}}) {
        frame(x, y);
        caller.call_addr(get(kGfx, ObjGfx::draw_b), kContext, kObj);
        EXPECT_EQ(get(kContext, GfxBuffer::cursor), kList + 0x100);
        EXPECT_TRUE(seen.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ScreenRippleTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
