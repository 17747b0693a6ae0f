// The selection screen at its link address and elsewhere: the inits by
// kind code, the screen's children and backdrop (a child that cannot be
// made left out), the layout frames, the state setter with its motion
// record, the fades, shrink, hold, rise and flight, the wait for the
// selection (none while no holder is named), the game-state requests of
// the faded-in screen, the progress reset and the looping sound.
#include <bit>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/save_data.h"
#include "game/records/selection_screen.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::SaveArea;
using zadove::test::FakeFunction;
using D = game::SelectionScreenOverlay;
using W = game::SelectionScreenWork;
using Holder = game::SelectionHolderWork;
using Entry = game::SelectionLayoutEntry;

// Drives the selection screen's routines directly on records at fixed addresses, with the
// overlay's tables overwritten by small, easily traced values. State changes pass through the
// overlay's state table, which the fixture fills with markers, so a test calls one state function
// as often as needed and then checks which mode and sub-state the screen has entered. The
// backdrop's opacity, the screen's scale and position, and the holder's work carry the progress
// from one call to the next. Functions outside the overlay are replaced where a test needs their
// arguments or their failure.
constexpr uint32_t kRom = 0xE7F740, kLink = 0x807801F0;
constexpr uint32_t kScreen = 0x80300000, kGfx = 0x80302200, kRoutine = 0x807E0000, kMotion = 0x80307000;
constexpr uint32_t kBackdrop = 0x80301000, kBackdropGfx = 0x80302300, kHolder = 0x80301400;
// The selection is reached in steps, from the holder to its parent and from there to the parent's
// work, so the holder itself carries no selection.
constexpr uint32_t kHolderParent = 0x80301800, kHolderWork = 0x80308000;
// The screen's work lies inside its own object record. Rebuilding the screen record with make can
// therefore disturb it.
constexpr uint32_t kWork = GameObject::inline_work.at(kScreen);
constexpr uint32_t kG = GameGlobals::kAddress;

// The parameter is the load address, and all table addresses are formed from base so that the same
// checks hold wherever the overlay is placed.
class SelectionScreenTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Each of the 24 slots gets a different marker, which lets a wrong row be told from a
        // wrong column. Nothing is stored at those addresses, so they are only compared.
        for (uint32_t mode = 0; mode < 3; mode++)
            for (uint32_t sub = 0; sub < 8; sub++)
                wr<uint32_t>(rdram(), base + D::kStateTable + D::kStateRow * mode + 4 * sub, routine(mode, sub));
        // Every sub-state's motion record: targets 1 and 2, speeds 3 and 4.
        for (uint32_t sub = 0; sub < 8; sub++) wr<uint32_t>(rdram(), base + D::kMotions + 4 * sub, kMotion);
        // The four values differ from one another, so a swap between targets and speeds, or
        // between x and y, would show.
        for (uint32_t i = 0; i < 4; i++) wr<float>(rdram(), kMotion + 4 * i, 1.0f + i);
        wr<float>(rdram(), base + D::kStepX, 0.125f);
        wr<float>(rdram(), base + D::kStepY, 0.25f);
        // Unit scale is the starting point for the layout and the rise. A state routine of 0 after
        // this means that no state has been entered yet.
        make<GameObject>(kScreen)
            .set(GameObject::kind_code, uint16_t{D::kFirstKind + D::kScreenIndex})
            .set(GameObject::gfx, kGfx)
            .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
        make<GameObject>(kBackdrop).set(GameObject::gfx, kBackdropGfx);
        make<GameObject>(kHolder).set(GameObject::parent, kHolderParent);
        make<GameObject>(kHolderParent).set(GameObject::work, kHolderWork);
    }
    // Mode 2, sub-state 5 gives 0x807E0250, for example; the strides keep all modes and sub-states
    // apart.
    static uint32_t routine(uint32_t mode, uint32_t sub) { return kRoutine + 0x100 * mode + 0x10 * sub; }
    // For tests that call a state without running the init: it supplies what the init would have
    // left, and also names the holder. The work's other fields are not set here.
    void ready_screen() {
        put(kScreen, GameObject::work, kWork);
        put(kWork, W::backdrop, kBackdrop);
        put(kWork, W::selection_holder, kHolder);
    }
    // The three fields must agree. Checking the routine as well as the numbers catches a setter
    // that updates the state but looks up the wrong table slot.
    void expect_state(uint32_t mode, uint32_t sub) {
        EXPECT_EQ(get(kScreen, GameObject::mode), mode);
        EXPECT_EQ(get(kScreen, GameObject::sub_state), sub);
        EXPECT_EQ(get(kScreen, GameObject::state_routine), routine(mode, sub));
    }
    // The backdrop's alpha serves as the fade counter, which is why tests set it directly to start
    // a fade part way.
    uint8_t opacity() const { return get(kBackdropGfx, ObjGfx::prim_colour[3]); }
    uint32_t base = 0;
};

// Besides kinds with a state there are two, 0x463D and 0x4655, that get neither graphics nor a
// state. For them sub 0 makes the loop expect a routine of 0.
TEST_P(SelectionScreenTest, EachKindStartsInItsStateAndTheOthersOnlyGetTheCommonFields) {
    EXPECT_EQ(call_u32(selection_screen_entry, 0x80306000u), game::address_of<selection_screen_init>());
    struct Case {
        uint16_t kind;
        bool graphics;
        uint32_t mode, sub;  // sub 0: no state
        uint16_t frame;
    };
    // Only 0x463C starts in mode 1, which also gives it a sound column of 10, and only 0x4652
    // starts on a frame other than 0. The screen's own kind is left out because its init makes
    // children and needs the set-up of the next test.
    for (const Case c : {Case{0x463B, true, 0, 1, 0}, Case{0x463E, true, 0, 1, 0}, Case{0x4652, true, 0, 1, 4},
                         Case{0x4656, true, 0, 1, 0}, Case{0x465D, true, 0, 1, 0}, Case{0x463C, true, 1, 1, 0},
                         Case{0x463D, false, 0, 0, 0}, Case{0x4655, false, 0, 0, 0}}) {
        SCOPED_TRACE(c.kind);
        const uint32_t o = 0x80304000;
        make<GameObject>(o)
            .set(GameObject::kind_code, c.kind)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::hidden, uint8_t{1});
        // Non-zero starting values, like the hidden flag above, make the init's clearing visible.
        // The graphics word is zeroed instead, since all cases share one graphics record and an
        // earlier case would leave its address there.
        put(o, GameObject::kind_word, 9);
        put(kGfx, ObjGfx::frame_flags, 0u);
        put(game::ObjectRun::change_flag, uint8_t{0});
        caller.call(selection_screen_init, o);
        EXPECT_EQ(get(o, GameObject::hidden), 0u);
        EXPECT_EQ(get(o, GameObject::kind_word), 0);
        EXPECT_EQ(get(o, GameObject::fullness), 255);
        EXPECT_EQ(get(o, GameObject::motion_routine), game::address_of<object_motion_default>());
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1u);
        // The graphics address must follow the load address, so the expectation is built from
        // base.
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), c.graphics ? base + D::kGraphics : 0u);
        EXPECT_EQ(get(o, GameObject::state_routine), c.sub ? routine(c.mode, c.sub) : 0u);
        EXPECT_EQ(get(o, GameObject::frame_id), c.frame);
        if (c.mode == 1) {
            EXPECT_EQ(get(o, GameObject::sound_column), 10);
        }
    }
}

TEST_P(SelectionScreenTest, TheScreenMakesItsChildrenAndOpaqueBackdropAndClearsTheStagesPauses) {
    // Slot 2 selects the third word of the slot table, 8 bytes in. The id written there must turn
    // up as the eleventh child.
    put(kG, GameGlobals::current_slot, 2);
    wr<uint32_t>(rdram(), base + D::kSlotKinds + 8, 0x46450200u);
    // The backdrop is expected at this depth, the screen's own, while the children get small fixed
    // depths.
    put(kScreen, GameObject::local_pos[2], 0.5f);
    // All bits are set so that the result shows exactly which ones go: 0xFFFFF1FF means bits 9 to
    // 11 are cleared and the rest are kept.
    put(kG, GameGlobals::stage_flags, 0xFFFFFFFFu);
    put(kG, GameGlobals::freeze_level, uint8_t{2});
    put(kG, GameGlobals::freeze_flag, uint8_t{1});
    put(kG, GameGlobals::new_rank, 3u);
    std::vector<uint32_t> made;
    uint32_t next = 0x80310000;
    FakeFunction& create = replace<object_create>("create").does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t id = game::arg_u32(rdram, ctx, 0);
        // The fifth child cannot be made.
        const uint32_t o = made.size() == 4 && id != D::kBackdropId ? 0 : id == D::kBackdropId ? kBackdrop : next;
        if (o == next) next += 0x400;
        if (o != 0 && o != kBackdrop) {
            zadove::test::Record<GameObject>(o).clear().set(GameObject::gfx, kGfx);
        }
        made.push_back(o);
        // The result goes back in the 64-bit register as a sign-extended 32-bit value, the form a
        // MIPS address takes; the cast through int32_t does that.
        ctx->r2 = static_cast<gpr>(static_cast<int32_t>(o));
    });
    FakeFunction& attach = replace<object_child_attach>("attach");
    caller.call(selection_screen_init, kScreen);

    // The order matters, as the layout matches entries to children by position. The tenth and the
    // twelfth share one id, so only their place can tell them apart.
    const std::vector<uint32_t> ids = {0x463B0200, 0x463C0200, 0x463C0201, 0x463C0202, 0x463C0203,    0x46520200,
                                       0x46520201, 0x46520202, 0x46520203, 0x463E0200, 0x46450200,    0x463E0200,
                                       0x463E0201, 0x463E0202, 0x46520204, 0x46520205, D::kBackdropId};
    ASSERT_EQ(create.call_count(), ids.size());
    for (uint32_t i = 0; i < ids.size(); i++) {
        EXPECT_EQ(create.calls()[i].arg(0), ids[i]) << i;
        EXPECT_EQ(create.calls()[i].arg(1), 0u);
        // The depths are compared bit for bit, so they are written out as literals: a product such
        // as 0.001f * 3 may round differently from 0.003f.
        const float depths[17] = {0.001f, 0.002f, 0.003f, 0.004f, 0.005f, 0.006f, 0.007f, 0.008f, 0.009f,
                                  0.01f,  0.011f, 0.012f, 0.013f, 0.014f, 0.015f, 0.016f, 0.5f};
        const float depth = depths[i];
        EXPECT_EQ(create.calls()[i].arg(3), std::bit_cast<uint32_t>(depth)) << i;
    }
    // Seventeen creations and one failure leave sixteen to attach. Going on after the failure is
    // part of the check, since the twelve later ids must still be asked for.
    EXPECT_EQ(attach.call_count(), ids.size() - 1) << "the child not made is left out";
    // The tenth and twelfth children have the same id but different frames, so the frame is chosen
    // by position and not by kind.
    EXPECT_EQ(get(made[9], GameObject::frame_id), 1u) << "the tenth";
    EXPECT_EQ(get(made[11], GameObject::frame_id), 0u);
    EXPECT_EQ(get(kWork, W::backdrop), kBackdrop);
    // The backdrop is attached in the free mode, unlike what this test asks of any other child,
    // and starts fully opaque for the fade-out that state 2, 1 performs.
    EXPECT_EQ(get(kBackdrop, GameObject::attach_mode), GameObject::kAttachFree);
    EXPECT_EQ(opacity(), 255u);
    EXPECT_EQ(get(kWork, W::fade_in), 0.0f);
    EXPECT_EQ(get(kG, GameGlobals::stage_flags), 0xFFFFF1FFu);
    EXPECT_EQ(get(kG, GameGlobals::freeze_level), 0u);
    EXPECT_EQ(get(kG, GameGlobals::freeze_flag), 0u);
    EXPECT_EQ(get(kG, GameGlobals::new_rank), 0u);
    expect_state(2, 1);

    // Without its work the screen goes before making anything.
    make<GameObject>(kScreen).set(GameObject::kind_code, uint16_t{0x464B}).set(GameObject::gfx, kGfx);
    // From here the allocation fails. Until now the real one ran, and the checks above found its
    // work inside the screen's record.
    replace<object_work_alloc>("work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    caller.call(selection_screen_init, kScreen);
    EXPECT_EQ(destroy.call_count(), 1u);
    // An unchanged count shows that the init stopped before its first creation, so nothing is left
    // without a parent.
    EXPECT_EQ(create.call_count(), ids.size());
}

// The layout first applies the frame named by frame_id and then advances it, which is why starting
// at 54 uses the last frame and leaves 0 behind.
TEST_P(SelectionScreenTest, TheLayoutTakesOneFrameForSixteenChildrenAndGoesRoundFiftyFiveFrames) {
    const uint32_t kids = 0x80310000;
    put(kScreen, GameObject::child_count, int16_t{17});
    for (uint32_t i = 0; i < 17; i++) {
        const uint32_t child = kids + 0x400 * i;
        // A position of -1 marks a child as untouched, since no layout entry used here would
        // produce it.
        make<GameObject>(child).set(GameObject::local_pos, {-1.0f, -1.0f, 0.0f});
        put(kScreen, GameObject::children[i], child);
    }
    put(kScreen, GameObject::children[3], 1u);  // a vacated slot
    const uint32_t frame = base + D::kLayouts + Entry::kFrameSize * 54;
    // Values are written for a seventeenth entry too. If the layout ran one child too far, that
    // child would land at x 32 instead of staying at -1.
    for (uint32_t i = 0; i < 17; i++) {
        const uint32_t e = frame + Entry::kSize * i;
        put(e, Entry::x, static_cast<int32_t>(i));
        put(e, Entry::y, -3);
        put(e, Entry::scale_x, 0.5f);
        put(e, Entry::scale_y, 0.25f);
        put(e, Entry::angle, 45.0f);
        put(e, Entry::facing, 7);
    }
    put(kScreen, GameObject::frame_id, uint16_t{54});
    // Only the first scale component is changed, yet y and the y scale are expected doubled as
    // well: the layout takes one factor for both axes.
    put(kScreen, GameObject::local_scale[0], 2.0f);
    caller.call(selection_screen_lay_out, kScreen);
    EXPECT_EQ(get(kScreen, GameObject::frame_id), 0u) << "after frame 54, frame 0";
    const uint32_t child = kids + 0x400 * 5;
    // For entry 5 the values are 5 * 2 = 10, -3 * 2 = -6, and scales 0.5 * 2 = 1 and 0.25 * 2 =
    // 0.5. The angle and the facing are copied unscaled.
    EXPECT_FLOAT_EQ(get(child, GameObject::local_pos[0]), 10.0f);
    EXPECT_FLOAT_EQ(get(child, GameObject::local_pos[1]), -6.0f);
    EXPECT_FLOAT_EQ(get(child, GameObject::local_scale[0]), 1.0f);
    EXPECT_FLOAT_EQ(get(child, GameObject::local_scale[1]), 0.5f);
    EXPECT_FLOAT_EQ(get(child, GameObject::local_rot[2]), 45.0f);
    EXPECT_EQ(get(child, GameObject::pose), 7);
    // The sixteenth child is the last one laid out, at 15 * 2 = 30. It also shows that the vacated
    // slot 3 is skipped without shifting the entries of later children.
    EXPECT_FLOAT_EQ(get(kids + 0x400 * 15, GameObject::local_pos[0]), 30.0f);
    EXPECT_FLOAT_EQ(get(kids + 0x400 * 16, GameObject::local_pos[0]), -1.0f) << "the seventeenth has no entry";
    caller.call(selection_screen_lay_out, kScreen);
    EXPECT_EQ(get(kScreen, GameObject::frame_id), 1u);
}

TEST_P(SelectionScreenTest, EnteringAStateRestartsTheCounterAndLoadsItsMotionRecord) {
    put(kScreen, GameObject::kind_word, 12);
    // Old values of 9.0 separate what the setter writes from what it leaves: the z velocity must
    // still read 9.0 afterwards, while the z target and z step must read 0.
    for (uint32_t i = 0; i < 12; i++) wr<float>(rdram(), GameObject::velocity.at(kScreen) + 4 * i, 9.0f);
    // Only the low byte of each argument counts, so 0x102 and 0x305 mean mode 2 and sub-state 5.
    // Using the whole values would index far outside the state table.
    caller.call(selection_screen_set_state, kScreen, 0x102u, 0x305u);
    expect_state(2, 5);
    EXPECT_EQ(get(kScreen, GameObject::kind_word), 0);
    // The record's first pair, 1 and 2, becomes the target velocity and its second pair, 3 and 4,
    // the current velocity.
    EXPECT_EQ(get(kScreen, GameObject::velocity[0]), 3.0f);
    EXPECT_EQ(get(kScreen, GameObject::velocity[1]), 4.0f);
    EXPECT_EQ(get(kScreen, GameObject::velocity[2]), 9.0f) << "z kept";
    EXPECT_EQ(get(kScreen, GameObject::target_velocity[0]), 1.0f);
    EXPECT_EQ(get(kScreen, GameObject::target_velocity[1]), 2.0f);
    EXPECT_EQ(get(kScreen, GameObject::target_velocity[2]), 0.0f);
    EXPECT_EQ(get(kScreen, GameObject::velocity_step[0]), 0.125f);
    EXPECT_EQ(get(kScreen, GameObject::velocity_step[1]), 0.25f);
    EXPECT_EQ(get(kScreen, GameObject::velocity_step[2]), 0.0f);
    for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(get(kScreen, GameObject::motion_params[i]), 0u);
}

TEST_P(SelectionScreenTest, TheBackdropFadesOutTheScreenShrinksHoldsAndRises) {
    ready_screen();
    wr<float>(rdram(), base + D::kShrinkStep, 0.2f);
    wr<float>(rdram(), base + D::kRiseStep, 0.75f);
    // Starting at 11, steps of 5 give 6, 1 and then 0. The last step is larger than what remains,
    // so it has to stop at 0: an unsigned wrap to 252 would start the fade again.
    put(kBackdropGfx, ObjGfx::prim_colour[3], uint8_t{11});
    caller.call(selection_screen_state_fade_out, kScreen);
    EXPECT_EQ(opacity(), 6u);
    caller.call(selection_screen_state_fade_out, kScreen);
    EXPECT_EQ(opacity(), 1u);
    // Still without a state at opacity 1, so the change comes with the frame that reaches 0.
    EXPECT_EQ(get(kScreen, GameObject::state_routine), 0u);
    caller.call(selection_screen_state_fade_out, kScreen);
    EXPECT_EQ(opacity(), 0u);
    expect_state(2, 2);
    // Leaving the fade-out sets the enlarged scale, from which the next state shrinks.
    EXPECT_FLOAT_EQ(get(kScreen, GameObject::local_scale[0]), 1.5f);
    EXPECT_FLOAT_EQ(get(kScreen, GameObject::local_scale[1]), 1.5f);
    // 1.5 less 0.2 a frame: at or below 1.0 it holds at 1.0.
    caller.call(selection_screen_state_shrink, kScreen);
    caller.call(selection_screen_state_shrink, kScreen);
    expect_state(2, 2);
    // The scales run 1.3, 1.1 and then 0.9, which is put back to exactly 1.0 before the state
    // changes. The step of 0.2 does not meet 1.0 by itself, so the clamp is exercised.
    caller.call(selection_screen_state_shrink, kScreen);
    expect_state(2, 3);
    EXPECT_FLOAT_EQ(get(kScreen, GameObject::local_scale[1]), 1.0f);
    // Nineteen frames must not be enough; the twentieth moves on. Entering the hold state has
    // restarted the counter, or the shrink's frames might be counted in.
    for (int i = 0; i < 19; i++) caller.call(selection_screen_state_hold, kScreen);
    expect_state(2, 3);
    caller.call(selection_screen_state_hold, kScreen);
    expect_state(2, 4);
    // Entering a state loads a step of 0.125, so the rise step has to be stored after the state
    // setter has run, or it would be overwritten.
    EXPECT_FLOAT_EQ(get(kScreen, GameObject::velocity_step[0]), 0.75f);

    // A screen whose backdrop could not be made has nothing to fade.
    FakeFunction& request = replace<game_state_change_request>("request");
    // Without a backdrop the fade-out must pass straight to the shrink, and a fade-in must neither
    // ask for a game state nor touch memory through the null pointer.
    put(kWork, W::backdrop, 0u);
    caller.call(selection_screen_state_fade_out, kScreen);
    expect_state(2, 2);
    caller.call(selection_screen_fade_in, kWork);
    EXPECT_EQ(request.call_count(), 0u);
}

// The first channel of the first child is the source for all three channels of each child. Primary
// colours step down by 1 but not below 155, environment colours step up by 1 but not above 100.
TEST_P(SelectionScreenTest, TheChildrensColoursFadeTowardTheirLimitsTakingTheFirstChilds) {
    const uint32_t kids = 0x80310000, gfx = 0x80318000;
    put(kScreen, GameObject::child_count, int16_t{2});
    for (uint32_t i = 0; i < 2; i++) {
        make<GameObject>(kids + 0x400 * i).set(GameObject::gfx, gfx + 0x40 * i);
        put(kScreen, GameObject::children[i], kids + 0x400 * i);
    }
    struct Case {
        uint8_t first, second, a, b;
    };
    // The later cases start beyond a limit and are put on it at once: 120 becomes 100 and 10
    // becomes 155. A start of 156 reaches 155 by an ordinary step, and 155 stays there.
    for (const Case c : {Case{200, 50, 199, 51}, Case{157, 99, 156, 100}, Case{156, 100, 155, 100},
                         Case{155, 120, 155, 100}, Case{10, 0, 155, 1}}) {
        put(gfx, ObjGfx::prim_colour[0], c.first);
        put(gfx, ObjGfx::env_colour[0], c.second);
        // A stray value in the second child's blue, which must be overwritten with the first
        // child's result and not faded from 7.
        put(gfx + 0x40, ObjGfx::prim_colour[2], uint8_t{7});
        caller.call(selection_screen_fade_children, kScreen);
        for (uint32_t i = 0; i < 2; i++)
            for (uint32_t k = 0; k < 3; k++) {
                EXPECT_EQ(get(gfx + 0x40 * i, ObjGfx::prim_colour[k]), c.a) << int{c.first};
                EXPECT_EQ(get(gfx + 0x40 * i, ObjGfx::env_colour[k]), c.b) << int{c.second};
            }
    }
}

// The rise and the flight are two states run in turn on one screen, and the scale and position the
// rise leaves are the flight's starting values.
TEST_P(SelectionScreenTest, RisingPastTheTopTheScreenComesBackSmallAndFliesToItsPlace) {
    ready_screen();
    wr<float>(rdram(), base + D::kRiseShrink, 0.125f);
    wr<float>(rdram(), base + D::kRestartScale, 0.375f);
    FakeFunction& fade = replace<selection_screen_fade_children>("fade");
    put(kScreen, GameObject::local_pos[1], -29.0f);
    // Six frames at 0.125 each take the scale from 1.0 to 0.25. The child fade runs on every third
    // frame only, hence two calls.
    for (int i = 0; i < 6; i++) caller.call(selection_screen_state_rise, kScreen);
    EXPECT_EQ(fade.call_count(), 2u) << "every third frame";
    EXPECT_FLOAT_EQ(get(kScreen, GameObject::local_scale[0]), 1.0f - 6 * 0.125f);
    EXPECT_EQ(get(kScreen, GameObject::state_routine), 0u);
    // The change depends on the height: at -29.0 the screen was still rising, at -30.5 it is gone
    // from the top. It is then placed at 160, -10 with the restart scale of 0.375.
    put(kScreen, GameObject::local_pos[1], -30.5f);
    caller.call(selection_screen_state_rise, kScreen);
    expect_state(2, 5);
    EXPECT_FLOAT_EQ(get(kScreen, GameObject::local_scale[0]), 0.375f);
    EXPECT_FLOAT_EQ(get(kScreen, GameObject::local_pos[0]), 160.0f);
    EXPECT_FLOAT_EQ(get(kScreen, GameObject::local_pos[1]), -10.0f);

    // Flying: turned back once past the holder; landed, all hide and the holder is told.
    wr<float>(rdram(), base + D::kFlyShrink, 0.125f);
    wr<float>(rdram(), base + D::kFlySmallest, 0.25f);
    put(kHolder, GameObject::world_pos[0], 100.0f);
    // One unit to the left of the holder's 100 and moving left, so this frame must turn the
    // flight. Both target components change sign, -2 to 2 and 3 to -3.
    put(kScreen, GameObject::local_pos[0], 99.0f);
    put(kScreen, GameObject::local_pos[1], 50.0f);
    put(kScreen, GameObject::velocity[0], -1.0f);
    put(kScreen, GameObject::target_velocity[0], -2.0f);
    put(kScreen, GameObject::target_velocity[1], 3.0f);
    put(kScreen, GameObject::velocity_step[0], 0.0f);
    put(kScreen, GameObject::velocity_step[1], 0.0f);
    caller.call(selection_screen_state_fly, kScreen);
    // The step from 0.375 to 0.25 lands exactly on the smallest scale allowed.
    EXPECT_FLOAT_EQ(get(kScreen, GameObject::local_scale[0]), 0.25f);
    EXPECT_FLOAT_EQ(get(kScreen, GameObject::target_velocity[0]), 2.0f);
    EXPECT_FLOAT_EQ(get(kScreen, GameObject::target_velocity[1]), -3.0f);
    put(kScreen, GameObject::child_count, int16_t{1});
    // The backdrop record stands in as the only child here, so that the hiding can be seen to
    // reach the children as well as the screen.
    put(kScreen, GameObject::children[0], kBackdrop);
    // At 224, 35 the screen counts as landed. The done mark must appear in the work of the
    // holder's parent, the same record the selection is read from.
    put(kScreen, GameObject::local_pos[0], 224.0f);
    put(kScreen, GameObject::local_pos[1], 35.0f);
    put(game::ObjectRun::change_flag, uint8_t{0});
    caller.call(selection_screen_state_fly, kScreen);
    expect_state(2, 6);
    EXPECT_EQ(get(kScreen, GameObject::hidden), 1u);
    EXPECT_EQ(get(kBackdrop, GameObject::hidden), 1u);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1u);
    EXPECT_EQ(get(kHolderWork, Holder::done), 1u);
}

// Two things go on in this state independently: the fade-in, which runs only while fade_in is set,
// and the watch for a selection, which ends the wait.
TEST_P(SelectionScreenTest, TheScreenWaitsForASelectionAndFadesInWhileAskedTo) {
    ready_screen();
    FakeFunction& request = replace<game_state_change_request>("request");
    replace<save_data_write>("save");
    put(kBackdropGfx, ObjGfx::prim_colour[3], uint8_t{0});
    caller.call(selection_screen_state_wait, kScreen);
    EXPECT_EQ(opacity(), 0u) << "not asked to fade in";
    EXPECT_EQ(get(kScreen, GameObject::state_routine), 0u);
    put(kWork, W::fade_in, 1.0f);
    // Fifty steps of 5 give 250. The request must wait for full opacity, so none may be counted
    // yet.
    for (int i = 0; i < 50; i++) caller.call(selection_screen_state_wait, kScreen);
    EXPECT_EQ(opacity(), 250u);
    EXPECT_EQ(request.call_count(), 0u);
    caller.call(selection_screen_state_wait, kScreen);
    EXPECT_EQ(opacity(), 255u) << "the 51st saturates";
    EXPECT_EQ(request.call_count(), 1u);
    // Full opacity does not end the state, so the request is repeated on every further frame until
    // something else changes it.
    caller.call(selection_screen_state_wait, kScreen);
    EXPECT_EQ(request.call_count(), 2u) << "and asks again";
    // A non-zero selection moves the screen on to sub-state 7; with 0 it had stayed in the wait
    // throughout the fade.
    put(kHolderWork, Holder::selection, 2u);
    caller.call(selection_screen_state_wait, kScreen);
    expect_state(2, 7);
    // No holder named yet: no selection, nothing read through it.
    put(kWork, W::selection_holder, 0u);
    put(kScreen, GameObject::state_routine, 0u);
    caller.call(selection_screen_state_wait, kScreen);
    EXPECT_EQ(get(kScreen, GameObject::state_routine), 0u);
}

// Each case runs one fade-in step that completes the fade and then checks the request it leads to.
// The choice depends on the slot flags, the selection, the trigger and the layout bit.
TEST_P(SelectionScreenTest, TheFadedInScreenAsksForTheGameStateItsSelectionChose) {
    ready_screen();
    FakeFunction& request = replace<game_state_change_request>("request");
    FakeFunction& reset = replace<stage_progress_reset>("stage reset");
    FakeFunction& save = replace<save_data_write>("save");
    struct Case {
        uint32_t slot_flags, selection, trigger, layout, results;
        uint32_t r5, r6;  // the request
        int32_t stage_mode;
        bool reset, save;
    };
    // Selection 2 shows the branching with slot flags 1: trigger and layout give 9, the trigger
    // alone 41, and neither gives 4 with stage mode 3. All three reset the stage progress.
    // Selection 4 asks for nothing, which the table marks with 0xFF.
    for (const Case c : {Case{1, 0, 0, 0, 0, 6, 2, -1, false, false}, Case{1, 1, 1, 0, 0, 6, 2, -1, false, false},
                         Case{1, 2, 1, 1, 0, 0, 9, -1, true, false}, Case{1, 2, 1, 0, 0, 0, 41, -1, true, false},
                         Case{1, 2, 0, 0, 0, 0, 4, 3, true, false}, Case{1, 3, 0, 0, 0, 0, 4, 2, false, false},
                         Case{1, 4, 0, 0, 0, 0xFF, 0xFF, -1, false, false}, Case{0, 0, 1, 1, 0, 0, 9, -1, false, false},
                         Case{0, 0, 0, 0, 3, 0, 4, 2, false, false}, Case{0, 3, 0, 0, 0, 0, 4, 2, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.slot_flags << " " << c.selection << " " << c.trigger << " " << c.layout
                                        << " " << c.results);
        // 252 plus a step of 5 would pass 255, so a single call saturates the opacity and reaches
        // the request.
        put(kBackdropGfx, ObjGfx::prim_colour[3], uint8_t{252});
        put(kHolderWork, Holder::selection, c.selection);
        // Bits 14-16 are progress bits; the slot flags are the low byte.
        put(kG, GameGlobals::stage_flags, 0x0001C000u | c.slot_flags);
        put(kG, GameGlobals::record_mode, c.trigger);
        // Further bits are set in the option word so that the layout has to be picked out of it; a
        // test of the whole word would turn the expected 41 into a 9.
        put(SaveArea::kAddress, SaveArea::option_word, c.layout << SaveArea::kLayoutShift | 0x30000000u);
        put(kG, GameGlobals::stage_results[4], static_cast<uint8_t>(c.results));
        // A value that no case expects the code to write, so -1 in the table means the stage mode
        // was left alone.
        put(kG, GameGlobals::stage_mode, -1);
        put(kG, GameGlobals::stage_flags_ready, 1u);
        // The saved tally and the live one differ, so the restored 77 can only have been copied
        // over.
        put(kG, GameGlobals::saved_tallies[2], 77);
        put(kG, GameGlobals::tallies[2], 0);
        const size_t requests = request.call_count(), resets = reset.call_count(), saves = save.call_count();
        caller.call(selection_screen_fade_in, kWork);
        EXPECT_EQ(opacity(), 255u);
        // With no request made, the remaining checks do not apply and last_call would still
        // describe an earlier case.
        if (c.r5 == 0xFF) {
            EXPECT_EQ(request.call_count(), requests);
            continue;
        }
        ASSERT_EQ(request.call_count(), requests + 1);
        EXPECT_EQ(request.last_call().arg(0), 0u);
        EXPECT_EQ(request.last_call().arg(1), c.r5);
        EXPECT_EQ(request.last_call().arg(2), c.r6);
        EXPECT_EQ(get(kG, GameGlobals::stage_mode), c.stage_mode);
        EXPECT_EQ(reset.call_count() - resets, c.reset ? 1u : 0u);
        EXPECT_EQ(save.call_count() - saves, c.save ? 1u : 0u);
        if (c.r5 == 6) {
            EXPECT_EQ(get(kG, GameGlobals::tallies[2]), 77) << "the round's saved values back";
        }
        if (c.save) {
            // In the saving case the slot flags are 0, so the whole word reads 0 once the three
            // progress bits have gone.
            EXPECT_EQ(get(kG, GameGlobals::stage_flags), 0u) << "the progress bits cleared";
            EXPECT_EQ(get(kG, GameGlobals::stage_flags_ready), 0u);
        }
    }
}

TEST_P(SelectionScreenTest, GivingUpTheRoundClearsTheStageParametersAndWritesTheSave) {
    FakeFunction& save = replace<save_data_write>("save");
    constexpr uint32_t s = SaveArea::kAddress;
    for (uint32_t i = 0; i < 5; i++) put(s, SaveArea::stage_param_counts[i], uint16_t{9});
    // 0xAB has bits in both halves, which shows how each byte is treated: the first becomes 0x3F,
    // the second keeps only its low half as 0x0B, and the last two are cleared.
    for (uint32_t i = 0; i < 4; i++) put(s, SaveArea::progress_bytes[i], uint8_t{0xAB});
    caller.call(selection_screen_reset_progress);
    for (uint32_t i = 0; i < 5; i++) EXPECT_EQ(get(s, SaveArea::stage_param_counts[i]), 0u);
    EXPECT_EQ(get(s, SaveArea::progress_bytes[0]), 0x3Fu);
    EXPECT_EQ(get(s, SaveArea::progress_bytes[1]), 0x0Bu);
    EXPECT_EQ(get(s, SaveArea::progress_bytes[2]), 0u);
    EXPECT_EQ(get(s, SaveArea::progress_bytes[3]), 0u);
    EXPECT_EQ(save.call_count(), 1u);
}

// The volume is the scale times 127, cut to a whole number and capped at 127. The sound plays only
// while the scale is above the threshold of 0.5.
TEST_P(SelectionScreenTest, TheSoundIsAsLoudAsTheObjectIsLargeAndStopsAtItsThreshold) {
    wr<float>(rdram(), base + D::kSoundScale, 0.5f);
    FakeFunction& args = replace<sound_args_pan_param>("args").returns(0x80309000);
    FakeFunction& start = replace<sound_request_table_start_free>("start").returns(2);
    FakeFunction& update = replace<sound_request_table_update>("update");
    FakeFunction& stop = replace<sound_request_table_stop>("stop");
    put(kScreen, GameObject::sound_column, int16_t{10});
    struct Case {
        float scale;
        uint32_t volume;  // 0: stopped
    };
    // 0.75 gives 95.25 and so 95, and 2.0 would give 254 and is capped. A scale of exactly 0.5
    // already stops the sound, and 0.25 asks for the stop again although it was stopped the frame
    // before.
    for (const Case c : {Case{0.75f, 95}, Case{2.0f, 127}, Case{0.5f, 0}, Case{0.25f, 0}}) {
        SCOPED_TRACE(c.scale);
        put(kScreen, GameObject::local_scale[0], c.scale);
        const size_t stops = stop.call_count();
        caller.call(selection_screen_state_sound, kScreen);
        if (c.volume != 0) {
            EXPECT_EQ(args.last_call().arg(0), c.volume);
        } else {
            EXPECT_EQ(stop.call_count(), stops + 1);
            EXPECT_EQ(stop.last_call().arg(0), D::kSoundRow);
        }
    }
    // Two audible frames make one start and one update: a running sound is adjusted, not started a
    // second time.
    EXPECT_EQ(start.call_count(), 1u);
    EXPECT_EQ(update.call_count(), 1u);
    // The frame advances on every call, audible or not, so after the four cases it is back at 0.
    EXPECT_EQ(get(kScreen, GameObject::frame_id), 0u) << "four frames round";
}

// Running at a second address catches a table or routine address that was not moved along with the
// overlay.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SelectionScreenTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
