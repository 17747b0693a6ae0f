// The sequence sprite in a scene on the real object core, creation and
// attach, at its link address and elsewhere: placed, it makes its turret
// child, attached by its angle, and steps its sequence, handing each frame
// to the child; destroyed, it gives back its work, its child and their
// records.
#include <vector>

#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/sequence_sprite.h"
#include "game/records/sprite_turret.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::MotionDescriptor;
using Data = game::SequenceSpriteOverlay;
using Work = game::SequenceSpriteWork;

constexpr uint32_t kRom = 0xDBF280, kLink = 0x806994D0;

class SequenceSpriteScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SequenceSpriteScene() {
        zadove::test::SceneSetup setup;
        setup.floor_row = -1;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        const uint32_t row = base + Data::kStateTable + Data::kStateRow * Data::kMode;
        mem().write<uint32_t>(row + 4, game::address_of<sequence_sprite_state_sequence_a>());
        mem().write<uint32_t>(row + 8, game::address_of<sequence_sprite_state_sequence_b>());
        // Every sub-state's motion: still.
        const uint32_t motions = scene_memory(2 * MotionDescriptor::kSize);
        for (uint32_t sub = 0; sub < 5; sub++) mem().write<uint32_t>(base + Data::kMotionTables + 4 * sub, motions);
        // Sequence A: frames 0-19 three frames each.
        for (uint32_t i = 0; i < Data::kSteps; i++) {
            mem().write<int32_t>(base + Data::kSequenceAFrames + 4 * i, static_cast<int32_t>(i));
            mem().write<int32_t>(base + Data::kSequenceADurations + 4 * i, 3);
        }
        for (uint16_t kind = Data::kFirstKind; kind <= Data::kLastKind; kind++) add_overlay_kind(kind, kRom);
        // The turret's own code is not in this scene: a stand-in with its work.
        add_kind_with_init(Data::kChildKind, routine("turret")
                                                 .does([this](uint8_t* rdram, zadove_context* ctx) {
                                                     const auto o = static_cast<uint32_t>(ctx->r4);
                                                     if (GameObject::work.get(rdram, o) == 0)
                                                         GameObject::work.set(rdram, o, scene_memory(0x100));
                                                 })
                                                 .addr());
    }
    uint32_t base = 0;
};

TEST_P(SequenceSpriteScene, MakesItsTurretAndHandsItEachFrame) {
    const int16_t records_before = records_in_use();
    const uint32_t heap_before = heap_free();
    const uint32_t o = place(0x4585, 160.0f, 100.0f);
    step();
    ASSERT_TRUE(live(o));
    const uint32_t w = get(o, GameObject::work);
    ASSERT_NE(w, 0u);
    const std::vector<uint32_t> kids = children(o);
    ASSERT_EQ(kids.size(), 1u);
    EXPECT_EQ(kids[0], get(w, Work::child));
    EXPECT_EQ(get(kids[0], GameObject::kind_code), Data::kChildKind);
    EXPECT_EQ(get(kids[0], GameObject::attach_mode), GameObject::kAttachRotate);
    EXPECT_EQ(get(kids[0], GameObject::local_pos[2]), 0.001f);
    EXPECT_EQ(get(o, GameObject::state_routine), game::address_of<sequence_sprite_state_sequence_a>());

    std::vector<int32_t> frames;
    for (int i = 0; i < 70; i++) {
        step();
        frames.push_back(get(w, Work::frame));
        ASSERT_EQ(get(get(kids[0], GameObject::work), game::SpriteTurretWork::frame), frames.back());
    }
    EXPECT_EQ(frames[0], 0);
    EXPECT_EQ(frames[3], 1);
    EXPECT_EQ(frames[57], 19);
    EXPECT_EQ(frames[60], 1) << "on at step 1 after the last";

    caller.call(object_destroy, o);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_FALSE(live(kids[0]));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SequenceSpriteScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
