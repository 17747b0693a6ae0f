// The jumping body in a scene on the real object core, creation, attach,
// category lists and sounds, at its link address and elsewhere: placed, it
// carries its ring of twelve pieces (from the piece service) and its two
// parts; it waits, seizes and lets go of the player and fights; pieces
// knocked off shrink ring and body, the last one drops the body, and the
// end takes the whole tree with an effect and the stage's defeat hook.
#include <algorithm>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/jumping_body.h"
#include "game/records/object_list.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::JumpingBodyWork;
using game::ObjList;
using game::PieceRingWork;
using zadove::test::SceneTest;
using zadove::test::SoundRequest;
using Data = game::JumpingBodyOverlay;

constexpr uint32_t kRom = 0xD8D020, kLink = 0x80664CD0;
constexpr uint16_t kPieceKind = 0x4550;

class JumpingBodyScene : public SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    JumpingBodyScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        for (const uint16_t kind : {Data::kBodyKind, Data::kRingKind, Data::kPartKind}) add_overlay_kind(kind, kRom);
        place_image_data();
        // The pieces: plain objects standing still, made by the service
        // from the position and scale it is given.
        add_kind_with_init(kPieceKind, routine("piece init")
                                           .does([](uint8_t* rdram, zadove_context* ctx) {
                                               wr<uint32_t>(rdram,
                                                            GameObject::state_routine.at(game::arg_u32(rdram, ctx, 0)),
                                                            game::address_of<removal_routine_empty>());
                                           })
                                           .addr());
        auto& pieces = routine("piece service").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t at = game::arg_u32(rdram, ctx, 0);
            const uint32_t id = new_id(kPieceKind);
            ctx->r2 = game::call<object_create>(rdram, ctx, id, rd<uint32_t>(rdram, at), rd<uint32_t>(rdram, at + 4),
                                                rd<uint32_t>(rdram, at + 8), 0u);
        });
        set_slot(Data::kPieceServiceSlot, pieces.addr());
        effect = &routine("effect");
        set_slot(game::ServiceRegistry::kEffectSlot, effect->addr());
        // The stage's trigger hook belongs to the stage code, not here.
        stage_hook = &routine("stage hook");
        set_slot(game::ServiceRegistry::kStageHookSlot, stage_hook->addr());
        hook = &routine("defeat hook");
        mem().write<uint32_t>(GameGlobals::pan_event_hook.at(GameGlobals::kAddress), hook->addr());
    }

    void set_slot(uint32_t slot, uint32_t routine_address) {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        mem().write<uint32_t>(get(registry, ObjList::slots) + 4 * slot, routine_address);
    }

    void place_image_data() {
        auto word = [&](uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); };
        auto f32 = [&](uint32_t offset, float value) { mem().write<float>(base + offset, value); };
        const uint32_t states[8] = {
            game::address_of<jumping_body_state_wait_final>(), game::address_of<jumping_body_state_seize>(),
            game::address_of<jumping_body_state_start>(),      game::address_of<jumping_body_state_hold>(),
            game::address_of<jumping_body_state_landed>(),     game::address_of<jumping_body_state_fight>(),
            game::address_of<jumping_body_state_end>(),        game::address_of<jumping_body_state_fall>()};
        for (uint32_t i = 0; i < 8; i++) word(Data::kBodyStates + Data::kBodyStateRow + 4 * (i + 1), states[i]);
        word(Data::kPartStates + Data::kPartStateRow + 4, game::address_of<jumping_body_part_state_idle>());
        word(Data::kRingStates + Data::kRingStateRow + 4, game::address_of<piece_ring_state>());
        const uint32_t steps[4] = {
            game::address_of<jumping_body_anim0_step>(), game::address_of<jumping_body_anim1_step>(),
            game::address_of<jumping_body_anim2_step>(), game::address_of<jumping_body_anim3_step>()};
        for (uint32_t i = 0; i < 4; i++) {
            word(Data::kFightSteps + 4 * i, steps[i]);
            word(Data::kFallSteps + 4 * i, steps[i]);
        }
        // Pose set 0 only: the ring at the centre, the parts either side.
        const int32_t part_x[3] = {0, -20, 20};
        for (uint32_t i = 0; i < 3; i++) {
            const uint32_t e = Data::kChildPoses + game::ChildPose::kSize * i;
            word(e, static_cast<uint32_t>(part_x[i]));
            word(e + 4, 8);
            f32(e + 8, 1.0f);
            f32(e + 12, 1.0f);
        }
        for (uint32_t i = 0; i < 13; i++) {
            f32(Data::kLaunchSpeedX + 4 * i, 1.0f);
            f32(Data::kLaunchSpeedY + 4 * i, -2.0f);
            f32(Data::kLaunchStepY + 4 * i, 0.25f);
        }
        for (uint32_t i = 0; i < 3; i++) f32(Data::kPieceScaleArgs + 4 * i, 1.0f);
        f32(Data::kScalePerPiece, 0.05f);
        f32(Data::kBaseScale, 0.4f);
        f32(Data::kScaleStepUp, 0.01f);
        f32(Data::kScaleStepDown, 0.01f);
        f32(Data::kHitWobbleSpeed, 0.5f);
        f32(Data::kRestWobbleSpeed, -0.1f);
        f32(Data::kWobbleDecay, 0.05f);
        f32(Data::kStartStepY, 0.25f);
    }

    std::vector<int32_t> events() const {
        std::vector<int32_t> out;
        for (const SoundRequest& s : sounds())
            if (s.kind == SoundRequest::kEvent) out.push_back(s.id);
        return out;
    }

    uint32_t base = 0;
    zadove::test::FakeFunction *effect = nullptr, *hook = nullptr, *stage_hook = nullptr;
};

TEST_P(JumpingBodyScene, ItFightsLosesItsPiecesAndEndsWithItsTree) {
    set_probe_points(Data::kBodyKind, {{0, 0, 0}, {0, 16, 0}});
    const uint32_t body = place(Data::kBodyKind, 100.0f, 40.0f);
    step();
    ASSERT_TRUE(live(body));
    const uint32_t w = get(body, GameObject::work);
    const uint32_t ring = get(w, JumpingBodyWork::ring);
    ASSERT_NE(ring, 0u);
    EXPECT_EQ(children(body).size(), 3u);
    const std::vector<uint32_t> pieces = children(ring);
    ASSERT_EQ(pieces.size(), 12u);
    const uint32_t rw = get(ring, GameObject::work);
    EXPECT_EQ(get(rw, PieceRingWork::count), 12);
    EXPECT_NEAR(y(get(rw, PieceRingWork::pieces[0])), 24.0f, 1e-3) << "the first piece at the ellipse's top";
    EXPECT_EQ(x(body), 228.0f);
    EXPECT_EQ(y(body), 376.0f);

    // The opening wait, the seize's wait, then the hold lets go of the
    // player at once (the game is not frozen) and the fight starts.
    step(126);
    EXPECT_EQ(get(body, GameObject::sub_state), 2);
    EXPECT_FALSE(table_sounds_playing().empty()) << "its sound started";
    step(122);
    EXPECT_EQ(get(body, GameObject::sub_state), 6);
    EXPECT_EQ(events(), (std::vector<int32_t>{28}));
    EXPECT_EQ(stage_hook->call_count(), 1u) << "told of the seize";
    EXPECT_TRUE(table_sounds_playing().empty()) << "its sound stopped at the release";

    // Pieces knocked off one after another: the ring shrinks ring and body
    // toward the scale of the pieces left; the last ends the fight.
    for (size_t i = 0; i < pieces.size(); i++) {
        put(pieces[i], GameObject::mode, Data::kPieceTakenMode);
        step(3);
        EXPECT_EQ(get(rw, PieceRingWork::count), static_cast<int32_t>(11 - i));
    }
    EXPECT_LT(get(body, GameObject::local_scale[0]), 1.0f);
    EXPECT_EQ(get(ring, GameObject::local_scale[0]), get(body, GameObject::local_scale[0]));
    step();
    EXPECT_EQ(get(w, JumpingBodyWork::ring_empty), 1);
    EXPECT_EQ(get(body, GameObject::sub_state), 8);

    // The end, once its wait is over: the whole tree goes.
    caller.call(jumping_body_set_mode, body, 1u, 7u);
    put(body, GameObject::kind_word, 1);
    step(3);
    EXPECT_FALSE(live(body));
    EXPECT_FALSE(live(ring));
    for (const uint32_t p : pieces) EXPECT_FALSE(live(p));
    EXPECT_EQ(effect->call_count(), 1u);
    ASSERT_EQ(hook->call_count(), 1u);
    EXPECT_EQ(hook->last_call().arg(0), player);
    EXPECT_EQ(events().back(), 29);
}

// Without the piece service (its overlay not loaded) the ring cannot be
// had: the body ends at once, telling the stage.
TEST_P(JumpingBodyScene, WithoutThePieceServiceTheBodyEndsAtOnce) {
    set_slot(Data::kPieceServiceSlot, 0);
    const uint32_t body = place(Data::kBodyKind, 100.0f, 40.0f);
    step(2);
    EXPECT_FALSE(live(body));
    EXPECT_TRUE(objects_of_kind(Data::kRingKind).empty());
    EXPECT_EQ(events(), (std::vector<int32_t>{29}));
    EXPECT_EQ(hook->call_count(), 1u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, JumpingBodyScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
