// The hopping creature and its spawner in a scene on the real object
// creation, instance numbers, child slots, work memory, screen-image
// blocks, sound requests and subtree release, at their link address and
// elsewhere: the spawner on screen makes a creature, which makes its two
// pieces and places them frame by frame; a touch bursts it with its pieces
// and gives their memory back, and the spawner makes the next one 120
// frames later.
#include <algorithm>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/hopping_creature.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::HoppingPiecePose;
using game::HoppingSequence;
using Data = game::HoppingCreatureOverlay;

constexpr uint32_t kRom = 0xCD5AF0, kLink = 0x8059F360;

class HoppingCreatureScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    HoppingCreatureScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // Idling routines only: sub-states 0-2 wait, 3 reacts.
        for (uint32_t s = 0; s < 8; s++) {
            const uint32_t routine = s == 3 ? game::address_of<hopping_creature_state_idle_react>()
                                            : game::address_of<hopping_creature_state_idle_wait>();
            mem().write<uint32_t>(base + Data::kStateTable + Data::kStateRow + 4 * s, routine);
        }
        // Four frames of three ticks; frame f shows image pose f and model pose 4 + f.
        const uint32_t t = scene_memory(0x200);
        for (uint32_t f = 0; f < 4; f++) {
            wr<uint8_t>(rdram(), t + f, 3);
            wr<int16_t>(rdram(), t + 0x10 + 2 * f, static_cast<int16_t>(f));
            wr<int16_t>(rdram(), t + 0x20 + 2 * f, static_cast<int16_t>(4 + f));
        }
        for (uint32_t s = 0; s < 8; s++) {
            const uint32_t seq = base + Data::kSequences + HoppingSequence::kSize * s;
            put(seq, HoppingSequence::durations, t);
            put(seq, HoppingSequence::frames, uint8_t{4});
            put(seq, HoppingSequence::image_poses, t + 0x10);
            put(seq, HoppingSequence::model_poses, t + 0x20);
            mem().write<uint32_t>(base + Data::kMotions + 4 * s, t + 0x100);
        }
        for (uint32_t p = 0; p < 8; p++) {
            for (const uint32_t table : {Data::kImagePoses, Data::kModelPoses}) {
                const uint32_t pose = base + table + HoppingPiecePose::kSize * p;
                put(pose, HoppingPiecePose::x, static_cast<int32_t>(p));
                put(pose, HoppingPiecePose::scale_x, 1.0f);
                put(pose, HoppingPiecePose::scale_y, 1.0f);
                put(pose, HoppingPiecePose::frame_code, static_cast<int16_t>(50 + p));
            }
        }
        for (const uint16_t kind : {Data::kSpawnerKind, Data::kCreatureKind, Data::kImageKind, Data::kModelKind})
            add_overlay_kind(kind, kRom);
    }
    std::vector<uint32_t> creatures() const { return objects_of_kind(Data::kCreatureKind); }
    uint32_t base = 0;
};

TEST_P(HoppingCreatureScene, MakesACreatureWithItsPiecesThatBurstsOnATouch) {
    const uint32_t spawner = place(Data::kSpawnerKind, 160.0f, 100.0f);
    int frames = 0;
    while (creatures().empty() && frames < 130) {
        step();
        frames++;
    }
    ASSERT_EQ(creatures().size(), 1u) << "made while on screen";
    const uint32_t creature = creatures()[0];
    EXPECT_EQ(get(creature, GameObject::parent), spawner);
    EXPECT_GE(get(creature, GameObject::id_low) & 0x3FF, 512);
    step();
    const std::vector<uint32_t> pieces = children(creature);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(get(pieces[0], GameObject::kind_code), Data::kImageKind);
    EXPECT_EQ(get(pieces[1], GameObject::kind_code), Data::kModelKind);
    EXPECT_EQ(get(pieces[1], GameObject::local_pos[2]), -0.001f);
    EXPECT_NE(get(get(pieces[0], GameObject::work), game::HoppingImageWork::block), 0u) << "its screen image";

    std::vector<int> poses;
    for (int i = 0; i < 8; i++) {
        step();
        poses.push_back(get(pieces[1], GameObject::frame_id));
    }
    EXPECT_NE(std::find(poses.begin(), poses.end(), 55), poses.end()) << "the pieces follow the frames";
    EXPECT_EQ(world_x(pieces[1]) - world_x(creature), static_cast<float>(get(pieces[1], GameObject::frame_id) - 50));

    // A touch by the player: the burst, with its pieces.
    const uint32_t heap = heap_free();
    const uint32_t offset = scene_memory(16);
    wr<float>(rdram(), offset, 4.0f);
    wr<float>(rdram(), offset + 4, 0.0f);
    wr<float>(rdram(), offset + 8, 8.0f);
    wr<float>(rdram(), offset + 12, 8.0f);
    caller.call(hopping_creature_contact, creature, player, offset, offset + 8);
    step(3);
    EXPECT_FALSE(live(creature));
    for (uint32_t piece : pieces) EXPECT_FALSE(live(piece));
    EXPECT_EQ(one_shots().back(), static_cast<int32_t>(Data::kBurstSound));
    EXPECT_GT(heap_free(), heap) << "the image block given back with the pieces";

    // The spawner forgets it and tries again after its count.
    step(110);
    EXPECT_TRUE(creatures().empty());
    step(15);
    EXPECT_EQ(creatures().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, HoppingCreatureScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
