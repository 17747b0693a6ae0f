// An object and the tables of a table-driven kind overlay, placed where the
// overlay's data says, for the overlays that keep one such kind.
#pragma once

#include <cstdint>

#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "zadove_test/game_fixture.h"

namespace table_kind_test {

using game::GameObject;
using game::MotionDescriptor;
using game::ObjStateEntry;
using zadove::test::FakeFunction;

class TableKindOverlayTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    static constexpr uint32_t kObject = 0x80300000, kGfx = 0x80301000;
    // Per sub-state: a motion list and an entry list of their own.
    static constexpr uint32_t kMotionLists = 0x80310000, kEntryLists = 0x80320000, kListStride = 0x1000;
    static constexpr uint32_t kStartRoutine = 0x807E0000;

    uint32_t base() const { return GetParam(); }
    uint32_t motion_list(uint32_t sub) const { return kMotionLists + kListStride * sub; }
    uint32_t entry_list(uint32_t sub) const { return kEntryLists + kListStride * sub; }

    // The overlay's per-sub-state lists (at its data offsets) and an object.
    void place(uint32_t rom, uint32_t motions, uint32_t entries, uint32_t sub_states) {
        ASSERT_TRUE(zadove::test::load_game_overlay(rom, base()));
        for (uint32_t sub = 0; sub < sub_states; sub++) {
            mem().write<uint32_t>(base() + motions + 4 * sub, motion_list(sub));
            mem().write<uint32_t>(base() + entries + 4 * sub, entry_list(sub));
        }
        make<GameObject>(kObject).set(GameObject::gfx, kGfx);
        put(kObject, GameObject::velocity[0], -0.0f);
    }
    // Motion n of a sub-state's list names state entry `entry` and pose `pose`.
    void motion(uint32_t sub, uint32_t n, int32_t entry, int32_t pose) {
        const uint32_t d = motion_list(sub) + MotionDescriptor::kSize * n;
        put(d, MotionDescriptor::entry_variant, entry);
        put(d, MotionDescriptor::pose, pose);
    }
    uint32_t entry(uint32_t sub, uint32_t n) const { return entry_list(sub) + ObjStateEntry::kSize * n; }
    uint32_t chain() { return get(GameObject::step_block.at(kObject), game::ObjStepBlock::chain); }
    uint32_t velocity_x_bits() { return mem().read<uint32_t>(GameObject::velocity.at(kObject)); }
    // Set before an init, so that the init is seen to reset them.
    void dirty_init_fields() {
        put(kObject, GameObject::kind_word, 99);
        put(kObject, GameObject::hidden, 1);
    }
    // What every init of these kinds sets, and the state it entered: its
    // mode and sub-state, its routine, its motion (entry and pose) and the
    // entry whose start routine ran once.
    void expect_init(uint32_t gfx, uint32_t mode, uint32_t sub, uint32_t routine, int32_t motion, int32_t entry_index,
                     int32_t pose, const FakeFunction& start) {
        EXPECT_EQ(get(kObject, GameObject::motion_routine), game::function_address<object_motion_default>);
        EXPECT_EQ(get(kObject, GameObject::hidden), 0u);
        EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), gfx);
        EXPECT_EQ(get(kObject, GameObject::kind_word), 0);
        EXPECT_EQ(get(kObject, GameObject::mode), mode);
        EXPECT_EQ(get(kObject, GameObject::sub_state), sub);
        EXPECT_EQ(get(kObject, GameObject::state_routine), routine);
        EXPECT_EQ(get(kObject, GameObject::motion_index), motion);
        EXPECT_EQ(get(kObject, GameObject::entry_variant), entry_index);
        EXPECT_EQ(get(kObject, GameObject::pose), pose);
        EXPECT_EQ(velocity_x_bits(), 0u) << "a negative zero of the speed is made positive";
        EXPECT_EQ(chain(), entry(sub, static_cast<uint32_t>(entry_index)));
        ASSERT_EQ(start.call_count(), 1u);
        EXPECT_EQ(start.last_call().arg(0), kObject);
    }
};

}  // namespace table_kind_test
