// The jointed flyer in a scene on the real object core, creation,
// hierarchy, sound requests and screen images, at the overlay's link
// address and elsewhere: it makes its three limbs and its panel as
// children and poses them, slides in through its eight entry sequences
// with their sounds, waits, lets the player go and turns to state 3, then
// takes two hits and is defeated by the third, shrinks and goes with all
// its children, giving their records back.
#include <algorithm>
#include <vector>

#include "game/records/back_references.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/jointed_flyer.h"
#include "game/records/object_list.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::JointedFlyerPose;
using game::JointedFlyerSequence;
using game::JointedFlyerWork;
using zadove::test::SoundRequest;
using Data = game::JointedFlyerOverlay;

constexpr uint32_t kRom = 0xDCA4C0, kLink = 0x806ADD40;

class JointedFlyerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    JointedFlyerScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 900.0f;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        const uint32_t routines[9] = {
            game::address_of<jointed_flyer_state_entry>(), game::address_of<jointed_flyer_state_hurt>(),
            game::address_of<jointed_flyer_state_roam>(),  game::address_of<jointed_flyer_state_roam>(),
            game::address_of<jointed_flyer_state_timed>(), game::address_of<jointed_flyer_state_to_third>(),
            game::address_of<jointed_flyer_state_roam>(),  game::address_of<jointed_flyer_state_vanish>(),
            game::address_of<jointed_flyer_state_child>()};
        // Every state: two keys of two frames, limb rows 0, 1 and 0 again,
        // panel pose 0. Limb i of row r stands at x = 10 i + r.
        const uint32_t durations = scene_memory(2), rows = scene_memory(6), panel = scene_memory(4);
        for (uint32_t k = 0; k < 3; k++) {
            if (k < 2) mem().write<uint8_t>(durations + k, 2);
            mem().write<int16_t>(rows + 2 * k, static_cast<int16_t>(k == 1 ? 1 : 0));
        }
        for (uint32_t s = 0; s < 9; s++) {
            mem().write<uint32_t>(base + Data::kStateTable + 4 * s, routines[s]);
            const uint32_t q = base + Data::kSequences + JointedFlyerSequence::kSize * s;
            put(q, JointedFlyerSequence::durations, durations);
            put(q, JointedFlyerSequence::keys, uint8_t{2});
            put(q, JointedFlyerSequence::limb_rows, rows);
            put(q, JointedFlyerSequence::panel_poses, panel);
        }
        for (uint32_t r = 0; r < 2; r++)
            for (uint32_t i = 0; i < 3; i++) {
                const uint32_t e = base + Data::kLimbPoses + Data::kLimbRow * r + JointedFlyerPose::kSize * i;
                put(e, JointedFlyerPose::x, static_cast<int16_t>(10 * i + r));
                put(e, JointedFlyerPose::scale_x, 1.0f);
                put(e, JointedFlyerPose::scale_y, 1.0f);
            }
        mem().write<float>(base + Data::kEntrySlide, 4.0f);
        mem().write<float>(base + Data::kShrink, 0.05f);
        mem().write<float>(base + Data::kVanishScale, 0.5f);
        mem().write<float>(base + Data::kSeekDamping, 0.9f);
        mem().write<float>(base + Data::kDriftDamping, 0.9f);
        for (const uint16_t kind : {Data::kFlyerKind, Data::kPanelKind, Data::kLimbKind}) add_overlay_kind(kind, kRom);
        // The stage's hook is the stage's code, which the scene does not have.
        stage_hook = &routine("stage hook").does([this](uint8_t* rdram, zadove_context* ctx) {
            stage_codes.push_back(game::StageTriggerBlock::code.get(rdram, game::arg_u32(rdram, ctx, 0)));
        });
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        wr<uint32_t>(rdram(), get(registry, game::ObjList::slots) + 4u * game::ServiceRegistry::kStageHookSlot,
                     stage_hook->addr());
    }
    zadove::test::FakeFunction* stage_hook = nullptr;
    std::vector<int32_t> stage_codes;
    std::vector<int32_t> events() const {
        std::vector<int32_t> out;
        for (const SoundRequest& r : sounds())
            if (r.kind == SoundRequest::kEvent) out.push_back(r.id);
        return out;
    }
    uint32_t base = 0;
};

TEST_P(JointedFlyerScene, EntersFightsAndGoesWithItsChildren) {
    const int16_t records_before = records_in_use();
    const uint32_t flyer = place(Data::kFlyerKind, 240.0f, 100.0f);
    step();
    ASSERT_TRUE(live(flyer));
    const std::vector<uint32_t> held = children(flyer);
    ASSERT_EQ(held.size(), 4u);
    const uint32_t w = get(flyer, GameObject::work);
    for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(get(w, JointedFlyerWork::limbs[i]), held[i]);
    EXPECT_EQ(get(w, JointedFlyerWork::panel), held[3]);
    EXPECT_EQ(get(held[3], GameObject::kind_code), Data::kPanelKind);
    EXPECT_EQ(records_in_use(), records_before + 5);
    EXPECT_EQ(get(held[2], GameObject::local_pos[0]), 20.0f) << "posed at once";

    // Eight sequences of four frames, then 68 frames held.
    int frames = 0;
    while (get(flyer, GameObject::sub_state) == Data::kEntry && frames < 200) {
        step();
        frames++;
    }
    EXPECT_EQ(get(flyer, GameObject::sub_state), Data::kThird);
    EXPECT_NEAR(frames, 8 * 4 + 69, 2);
    EXPECT_EQ(x(flyer), 184.0f) << "slid in";
    EXPECT_EQ(stage_codes, (std::vector<int32_t>{-100})) << "the stage's entry code";
    EXPECT_EQ(events(), (std::vector<int32_t>{28})) << "the slide's event needs a key of six frames";
    EXPECT_TRUE(table_sounds_playing().empty()) << "the entry's sound stopped";
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::transition_end), 1);
    const std::vector<int32_t> heard = one_shots();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), 643), 1);

    // Three thrown hits; each waits for the hurt state to end.
    const uint32_t thrown = scene_memory(GameObject::kSize);
    put(thrown, GameObject::mode, uint8_t{104});
    put(thrown, GameObject::world_pos[0], 100.0f);
    for (int hit = 0; hit < 3; hit++) {
        for (int i = 0; i < 20 && get(flyer, GameObject::sub_state) == Data::kHurt; i++) step();
        caller.call(jointed_flyer_contact, flyer, thrown, 0u);
        step();
    }
    EXPECT_EQ(get(flyer, GameObject::sub_state), Data::kDefeated);
    const std::vector<int32_t> all = one_shots();
    EXPECT_EQ(std::count(all.begin(), all.end(), 644), 2);
    EXPECT_EQ(std::count(all.begin(), all.end(), 653), 1);
    step(15);
    EXPECT_FALSE(live(flyer)) << "shrunk away";
    for (const uint32_t c : held) EXPECT_FALSE(live(c));
    step(4);
    EXPECT_EQ(records_in_use(), records_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, JointedFlyerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
