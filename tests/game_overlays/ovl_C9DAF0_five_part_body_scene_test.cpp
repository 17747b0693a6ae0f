// The five-part body in a scene on the real object core, creation, attach,
// work memory, contact lists, shared states and sound requests, with its
// parts' own overlay, at its link address and elsewhere: placed, it makes
// and attaches its five parts, walks with them posed about it, knocks the
// player back when they touch, opens its weak part, which an attacker's hit
// moves it on from, and vanishes with its parts, leaving the heap and the
// records as they were.
#include <bit>
#include <vector>

#include "game/overlay_functions/ovl_C9D8D0.h"
#include "game/records/body_part.h"
#include "game/records/five_part_body.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::ProbeHeader;
using Data = game::FivePartBodyOverlay;
using Work = game::FivePartBodyWork;
using Pose = game::FivePartBodyPose;
using Parts = game::BodyPartOverlay;

constexpr uint32_t kRom = 0xC9DAF0, kLink = 0x80557B50, kPartsRom = 0xC9D8D0, kPartsLink = 0x80557930;
constexpr uint16_t kBodyKind = 0x40A3, kAttackerKind = 0x4002;
constexpr int32_t kPartX[5] = {-16, 0, 8, 12, 20};

class FivePartBodyScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    FivePartBodyScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t parts = load_overlay(kPartsRom, GetParam() == kLink ? kPartsLink : GetParam() + 0x10000);
        const uint32_t part_states[] = {0, game::address_of<body_part_state_idle>(),
                                        game::address_of<body_part_state_wait>(),
                                        game::address_of<body_part_state_animate>()};
        for (uint32_t s = 1; s < 4; s++) mem().write<uint32_t>(parts + Parts::kStateTable + 4 * s, part_states[s]);
        // It jumps in sub-state 0, walks in 1, stops in the bump (4), opens
        // in 2 and walks on in 13; the weak part's hit (6) pauses; (2, 13)
        // vanishes.
        state(1, 0, game::address_of<five_part_body_state_jump>());
        state(1, 1, game::address_of<five_part_body_state_walk>());
        state(1, Data::kSubBump, game::address_of<five_part_body_state_short_move>());
        state(1, Data::kSubPause, game::address_of<five_part_body_state_open>());
        state(1, Data::kSubOpen, game::address_of<five_part_body_state_walk>());
        state(1, Data::kSubWeakHit, game::address_of<five_part_body_state_pause>());
        state(2, Data::kEndVanish, game::address_of<five_part_body_state_vanish>());
        // The jump: toward the player at 1 a frame, eased by a half.
        const uint32_t motions = scene_memory(2 * game::CompactMotion::kSize);
        for (uint32_t d = 0; d < 2; d++) {
            put(motions + 16 * d, game::CompactMotion::limit_x, d == 0 ? -1.0f : 1.0f);
            put(motions + 16 * d, game::CompactMotion::step_x, 0.5f);
        }
        const uint32_t still = scene_memory(2 * game::CompactMotion::kSize);
        // One frame of four ticks (the jump's of twelve): the parts in a row,
        // all upright.
        const uint32_t frame = scene_memory(Data::kFrameSize);
        const uint32_t order[5] = {1, 4, 0, 2, 3};
        for (uint32_t r = 0; r < 5; r++) {
            const uint32_t p = frame + Pose::kSize * r;
            put(p, Pose::x, kPartX[order[r]]);
            put(p, Pose::y, 4);
            put(p, Pose::scale_x, 1.0f);
            put(p, Pose::scale_y, 1.0f);
        }
        for (uint32_t sub = 0; sub < 14; sub++) {
            mem().write<uint32_t>(base + Data::kMotionPairs + 4 * sub, sub == 0 ? motions : still);
            for (uint32_t c = 0; c < 2; c++) {
                mem().write<uint32_t>(base + Data::kFrameTables + 8 * sub + 4 * c, frame);
                mem().write<uint32_t>(base + Data::kFrameCounts + 8 * sub + 4 * c, 1);
                mem().write<uint32_t>(base + Data::kFrameTicks + 8 * sub + 4 * c, sub == 0 ? 12 : 4);
            }
        }
        // The animated part's animation once the body opens: poses 6 and 7.
        const uint32_t opened = forward_entry({6, 7}, 1);
        for (uint32_t i = 0; i < game::ObjStateEntry::kSize; i += 4)
            mem().write<uint32_t>(base + Data::kOpenPose + i, mem().read<uint32_t>(opened + i));
        set_box(kBodyKind, 24, 16);
        add_overlay_kind(kBodyKind, kRom);
        for (uint16_t kind : {uint16_t{0x40A4}, uint16_t{0x40A5}, uint16_t{0x40A6}, uint16_t{0x40A7}}) {
            set_box(kind, 8, 8);
            add_overlay_kind(kind, kPartsRom);
        }
        add_kind_with_init(kAttackerKind, routine("attacker").addr());
    }
    void state(uint32_t mode, uint32_t sub, uint32_t routine) {
        mem().write<uint32_t>(base + Data::kStateTable + Data::kStateRow * mode + 4 * sub, routine);
    }
    uint32_t header(uint32_t o) const { return get(get(o, GameObject::probe_set), game::ObjProbeSet::header); }
    // A contact as the contact pass reports it, the other on the given side.
    void touch(uint32_t o, uint32_t other, float dx, float dy) {
        const uint32_t block = scene_memory(16);
        mem().write<float>(block, dx);
        mem().write<float>(block + 4, dy);
        mem().write<float>(block + 8, 24.0f);
        mem().write<float>(block + 12, 16.0f);
        caller.call_addr(get(header(o), ProbeHeader::contact_routine), o, other, block, block + 8);
    }
    uint32_t base = 0;
};

TEST_P(FivePartBodyScene, JumpsWithItsPartsBumpsThePlayerOpensAndVanishes) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t body = place(kBodyKind, 200.0f, 100.0f);
    step();
    ASSERT_TRUE(live(body));
    const uint32_t w = get(body, GameObject::work);
    ASSERT_NE(w, 0u);
    std::vector<uint32_t> parts;
    for (uint32_t n = 0; n < 5; n++) parts.push_back(get(w, Work::parts[n]));
    EXPECT_EQ(children(body), parts) << "made and attached in work order";
    for (uint32_t n = 0; n < 5; n++) EXPECT_EQ(get(parts[n], GameObject::kind_code), Data::kPartKinds[n]);
    EXPECT_LT(get(parts[4], GameObject::local_pos[2]), get(parts[0], GameObject::local_pos[2]))
        << "the weak part in front";

    step(10);
    EXPECT_EQ(get(parts[1], GameObject::mode), Parts::kWaiting) << "the animated part waits its turn";
    EXPECT_EQ(get(parts[0], GameObject::mode), Parts::kIdle);
    EXPECT_EQ(get(body, GameObject::velocity[0]), -1.0f);
    EXPECT_LT(x(body), 200.0f - 7.0f) << "jumping toward the player";
    step(2);
    EXPECT_EQ(get(body, GameObject::sub_state), Data::kSubBump) << "landed";
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{Data::kJumpSound, Data::kLandSound}));
    EXPECT_EQ(get(w, Work::column), 1u) << "the other column next";
    step(4);
    EXPECT_EQ(get(body, GameObject::sub_state), Data::kSubIdle);
    for (uint32_t n = 0; n < 5; n++) {
        EXPECT_EQ(x(parts[n]), static_cast<float>(kPartX[n])) << n;
        EXPECT_EQ(y(parts[n]), -4.0f) << n;
        EXPECT_FLOAT_EQ(world_x(parts[n]), world_x(body) + static_cast<float>(kPartX[n])) << n;
    }

    // The player walks into it: knocked back away from it, the body stops.
    touch(body, player, 20.0f, 0.0f);
    const uint32_t player_work = get(player, GameObject::work);
    EXPECT_NE(get(player_work, game::ObjWork::shared_state), 0u) << "the knock-back is taken";
    EXPECT_EQ(get(player_work, game::ObjWork::shared_state_args[0]), std::bit_cast<uint32_t>(-3.0f));
    EXPECT_EQ(get(body, GameObject::sub_state), Data::kSubBump);
    EXPECT_EQ(one_shots().back(), Data::kBumpSound);
    step(5);
    EXPECT_EQ(get(body, GameObject::sub_state), Data::kSubIdle) << "walking on after the bump";

    // It opens: the weak part becomes a contact target of its own, the
    // animated part plays the opened animation.
    caller.call(five_part_body_set_state, body, 1u, static_cast<uint32_t>(Data::kSubPause));
    step();
    EXPECT_EQ(get(body, GameObject::sub_state), Data::kSubOpen);
    EXPECT_EQ(get(header(parts[4]), ProbeHeader::contact_routine),
              game::address_of<five_part_body_weak_part_contact>());
    EXPECT_NE(get(header(parts[4]), ProbeHeader::in_list[1]), 0) << "in the attackers' targets";
    EXPECT_EQ(get(GameObject::step_block.at(parts[1]), game::ObjStepBlock::chain), base + Data::kOpenPose);
    EXPECT_EQ(get(parts[1], GameObject::frame_id), 6);

    // An attacker hits the weak part from the side: sent back, the body
    // into the weak part's hit; the empty effect slot is passed over.
    const uint32_t attacker = create(new_id(kAttackerKind), 150.0f, 100.0f);
    ASSERT_NE(attacker, 0u);
    put(attacker, GameObject::velocity[0], 2.0f);
    step(5);
    touch(parts[4], attacker, -20.0f, 0.0f);
    EXPECT_EQ(get(attacker, GameObject::velocity[0]), -2.0f);
    EXPECT_EQ(get(body, GameObject::sub_state), Data::kSubWeakHit);
    EXPECT_EQ(get(parts[4], GameObject::frame_id), 4);
    EXPECT_EQ(one_shots().back(), Data::kWeakHitSound);
    touch(parts[4], attacker, -20.0f, 0.0f);
    EXPECT_EQ(get(attacker, GameObject::velocity[0]), -2.0f) << "held off while the hit is handled";
    caller.call(object_destroy, attacker);

    // Its end: gone with all its parts.
    caller.call(five_part_body_set_state, body, 2u, static_cast<uint32_t>(Data::kEndVanish));
    step(6);
    EXPECT_FALSE(live(body));
    for (uint32_t p : parts) EXPECT_FALSE(live(p));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, FivePartBodyScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
