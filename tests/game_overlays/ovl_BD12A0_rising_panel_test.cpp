// The rising panel at its link address and elsewhere: init, the rise with
// its sound, the hold, the fade and the state-change request.
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/rising_panel.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjStepBlock;
using game::RisePanelWork;
using zadove::test::FakeFunction;
using Data = game::RisingPanelOverlay;

constexpr uint32_t kRom = 0xBD12A0, kLink = 0x80471040;
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kDesc = 0x80300500, kPoses = 0x80300700;
constexpr uint32_t kStart = 0x80012340, kStep = 0x80012380;
constexpr uint32_t kG = GameGlobals::kAddress;

// Loads the overlay, fills in the tables and scales it reads, and puts fakes in place of the
// animation, sound and state-change calls. A test calls init() once and then frame() repeatedly.
// The panel changes state by storing another routine in the object, and frame() reads that field
// anew on every call, so a change made in one frame takes effect in the next.
class RisingPanelTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    RisingPanelTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        mem().write<uint32_t>(base + Data::kStepEntry + game::ObjStateEntry::start_routine.offset, kStart);
        mem().write<uint32_t>(base + Data::kStepEntry + game::ObjStateEntry::frame_ids.offset, kPoses);
        for (uint16_t i = 0; i < 4; i++) mem().write<uint16_t>(kPoses + 2 * i, static_cast<uint16_t>(20 + i));
        // The position in this list is the mode number: growing 0, holding 1, fading 2, asking 3.
        // In another order, a change of state would pick the wrong routine.
        const uint32_t states[] = {
            game::address_of<rising_panel_state_grow>(), game::address_of<rising_panel_state_hold>(),
            game::address_of<rising_panel_state_fade>(), game::address_of<rising_panel_state_request_change>()};
        for (uint32_t i = 0; i < 4; i++) mem().write<uint32_t>(base + Data::kStateTable + 4 * i, states[i]);
        // Seven different words, so that an argument block copied short or out of order shows when
        // the sound test reads it back.
        for (uint32_t i = 0; i < 7; i++) mem().write<uint32_t>(base + Data::kSoundArgs + 4 * i, 0x100 + i);
        // Quarters are exact in binary floating point, so three steps from 0.25 give exactly 1.0,
        // and the sound's test for equality can match.
        mem().write<float>(base + Data::kStartScale, 0.25f);
        mem().write<float>(base + Data::kSoundScale, 0.25f);
        mem().write<float>(base + Data::kGrowth, 0.25f);
        make<GameObject>(kObj)
            .set(GameObject::magic, 0x12345678u)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::kind_desc, kDesc);
        for (uint32_t i = 0; i < 0x48; i += 4) mem().write<uint32_t>(kGfx + i, 0);
        GameObject::local_pos.set(rdram(), kObj, 1, 200.0f);
        // The start routine sets the step routine, as the game's does.
        start = &fake(kStart, "animation start").does([](uint8_t* rdram, zadove_context* ctx) {
            ObjStepBlock::routine.set(rdram, GameObject::step_block.at(static_cast<uint32_t>(ctx->r4)), kStep);
        });
        step = &fake(kStep, "step routine").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t block = GameObject::step_block.at(static_cast<uint32_t>(ctx->r4));
            ObjStepBlock::step.set(rdram, block, (ObjStepBlock::step.get(rdram, block) + 1) % 4);
        });
        sound = &replace<sound_request_effect>("sound");
        request = &replace<game_state_change_request>("state request");
    }
    void init() { caller.call_addr(base + 0x48, kObj); }
    void frame() { caller.call_addr(get(kObj, GameObject::state_routine), kObj); }
    float scale() const { return GameObject::local_scale.get(rdram(), kObj, 1); }
    float y() const { return GameObject::local_pos.get(rdram(), kObj, 1); }
    uint8_t alpha() { return mem().read<uint8_t>(ObjGfx::prim_colour[3].at(kGfx)); }

    uint32_t base = 0;
    FakeFunction *start, *step, *sound, *request;
};

// The globals that init clears are first given nonzero values, since zeros would pass without any
// work being done. stage_mode is set for the opposite reason: init must leave its 3 alone, and it
// is the last state that zeroes it.
TEST_P(RisingPanelTest, InitStartsTheRiseAndClearsTheCounters) {
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80200000u)), game::address_of<rising_panel_init>());
    put(kG, GameGlobals::drop_kind, 5);
    put(kG, GameGlobals::freeze_level, 2);
    put(kG, GameGlobals::freeze_flag, 1);
    put(kG, GameGlobals::record_mode, 0x80001000u);
    put(kG, GameGlobals::won_prize, 9);
    for (uint32_t i = 0; i < 6; i++) put(kG, GameGlobals::stage_counts[i], 7u);
    put(kG, GameGlobals::stage_mode, 3);
    init();
    EXPECT_EQ(get(kObj, GameObject::mode), 0);
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<rising_panel_state_grow>());
    EXPECT_EQ(get(GameObject::step_block.at(kObj), ObjStepBlock::chain), base + Data::kStepEntry);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kDisplayTable);
    EXPECT_EQ(get(get(kObj, GameObject::work), RisePanelWork::base_y), 200.0f);
    EXPECT_EQ(get(kObj, GameObject::fullness), 255);
    EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(scale(), 0.25f);
    EXPECT_EQ(get(kDesc, game::ObjKindDesc::draw_setup_third), 3200);
    EXPECT_EQ(start->call_count(), 1u);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 20);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    EXPECT_EQ(get(kG, GameGlobals::drop_kind), 0);
    EXPECT_EQ(get(kG, GameGlobals::freeze_level), 0);
    EXPECT_EQ(get(kG, GameGlobals::freeze_flag), 0);
    EXPECT_EQ(get(kG, GameGlobals::record_mode), 0u);
    EXPECT_EQ(get(kG, GameGlobals::won_prize), 0);
    for (uint32_t i = 0; i < 6; i++) EXPECT_EQ(get(kG, GameGlobals::stage_counts[i]), 0u);
    EXPECT_EQ(get(kG, GameGlobals::stage_mode), 3) << "not a counter";
}

// Growth takes three frames, 0.25 to 1.0, and the height follows the scale: 12.5 above the base of
// 200 at 0.5, and 25 above it at 1.0. The hold then starts a count of 160, which lasts through 159
// frames and moves on at the 160th.
TEST_P(RisingPanelTest, ItRisesHoldsFadesAndThenAsksEveryFrame) {
    init();
    frame();  // 0.25 was the sound's scale
    ASSERT_EQ(sound->call_count(), 1u);
    EXPECT_EQ(sound->last_call().arg(0), 84u);
    const uint32_t args = sound->last_call().arg(1);
    for (uint32_t i = 0; i < 7; i++) EXPECT_EQ(mem().read<uint32_t>(args + 4 * i), 0x100 + i);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 21) << "the step ran";
    EXPECT_FLOAT_EQ(scale(), 0.5f);
    EXPECT_FLOAT_EQ(y(), 200.0f - 12.5f);
    frame();
    frame();
    EXPECT_EQ(sound->call_count(), 1u) << "only at the exact scale";
    EXPECT_EQ(scale(), 1.0f);
    EXPECT_FLOAT_EQ(y(), 175.0f);
    EXPECT_EQ(get(kObj, GameObject::mode), 1);
    EXPECT_EQ(get(kObj, GameObject::kind_word), 160);
    for (int i = 0; i < 159; i++) frame();
    EXPECT_EQ(get(kObj, GameObject::mode), 1);
    frame();
    EXPECT_EQ(get(kObj, GameObject::mode), 2);
    EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
    // The fixture leaves alpha at 0, and a fade from there would wrap to 252 on its first frame,
    // so a full 255 is set before the fade runs.
    mem().write<uint8_t>(ObjGfx::prim_colour[3].at(kGfx), 255);
    put(game::ObjectRun::change_flag, 0);
    // 255 less 62 times 4 is 7. The next frame reaches 3, which is below 4, so alpha is forced to
    // 0 and the panel is hidden.
    for (int i = 0; i < 62; i++) frame();
    EXPECT_EQ(alpha(), 7);
    EXPECT_EQ(get(kObj, GameObject::hidden), 0);
    frame();
    EXPECT_EQ(alpha(), 0);
    EXPECT_EQ(get(kObj, GameObject::hidden), 1);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    EXPECT_EQ(get(kObj, GameObject::mode), 3);
    // The fields are dirtied again before the second pass, so the two passes together show that
    // this state clears them and asks anew in every frame, not once on entry.
    for (int i = 0; i < 2; i++) {
        put(kG, GameGlobals::stage_flags_ready, 5);
        put(kG, GameGlobals::stage_mode, 5);
        frame();
        EXPECT_EQ(get(kG, GameGlobals::stage_flags_ready), 0);
        EXPECT_EQ(get(kG, GameGlobals::stage_mode), 0);
    }
    ASSERT_EQ(request->call_count(), 2u);
    EXPECT_EQ(request->last_call().arg(2), 4u);
}

// The scale goes through 0.25, 0.5 and 0.75 and is never equal to 0.3; passing over the value does
// not count as a hit.
TEST_P(RisingPanelTest, ALowAlphaWrapsAndASoundScaleNeverHitPlaysNothing) {
    mem().write<float>(base + Data::kSoundScale, 0.3f);
    init();
    for (int i = 0; i < 3; i++) frame();
    EXPECT_EQ(sound->call_count(), 0u);
    // 0x102 keeps only its low byte, 2, the fading mode. From there an alpha of 2 less 4 wraps in
    // its byte to 254, which is not below 4, so the panel goes on fading instead of hiding.
    caller.call(rising_panel_set_state, kObj, 0x102);
    EXPECT_EQ(get(kObj, GameObject::mode), 2) << "the low byte";
    mem().write<uint8_t>(ObjGfx::prim_colour[3].at(kGfx), 2);
    frame();
    EXPECT_EQ(alpha(), 254);
    EXPECT_EQ(get(kObj, GameObject::mode), 2);
}

// With the start fake doing nothing, the step block's routine stays zero. The frame must then
// leave the pose at 20, which init itself set, and still grow the panel to 0.5.
TEST_P(RisingPanelTest, AStepRoutineNotSetYetIsSkipped) {
    start->does([](uint8_t*, zadove_context*) {});
    init();
    frame();
    EXPECT_EQ(step->call_count(), 0u);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 20);
    EXPECT_FLOAT_EQ(scale(), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, RisingPanelTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
