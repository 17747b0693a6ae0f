// Events logged on the player rising as bubbles in a scene on the real
// object core and the player's own restored-mode frame: each frame the
// frame's extras turn the oldest unread event into one bubble from the
// stage's bubble service, hung under the player, with its sound; older
// bubbles step back in depth; three at a time at most, the rest of the
// events waiting in the ring. A bubble released gives its slot back through
// the release routine the service was handed, run with the bubble's release
// hooks once it is off the player, and the next event rises in its place. Events worth more than one also reach the
// stage's value hook.
#include <vector>

#include "game/records/frame_services.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "game/records/shared_states.h"
#include "player_state_scene.h"

namespace {

using game::FrameServiceData;
using game::GameGlobals;
using game::GameObject;
using game::ObjWork;
using zadove::test::FakeFunction;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint16_t kBubbleKind = 0x4117;
constexpr int32_t kBubbleSound = 0x56;

class EventBubblesScene : public player_state_scene::PlayerStateScene {
protected:
    EventBubblesScene() {
        start_player_scene();
        add_kind_with_init(kBubbleKind, routine("bubble").addr());
        for (uint32_t i = 0; i < 3; i++) {
            put(FrameServiceData::bubble_height[i], 20.0f + 10.0f * static_cast<float>(i));
            put(FrameServiceData::bubble_scale_x[i], 1.0f);
            put(FrameServiceData::bubble_scale_y[i], 1.0f);
        }
        put(FrameServiceData::bubble_depth_step, -1.0f);
        // The stage's bubble service: a bubble hung under the object it is
        // given, whose release hooks run the routine it was handed and then
        // give the record back.
        bubble_removal = &routine("bubble release hooks").does([this](uint8_t*, zadove_context* ctx) {
            const uint32_t b = game::arg_u32(rdram(), ctx, 0);
            caller.call_addr(handed.front(), b);
            caller.call(object_release_hook_default, b);
        });
        FakeFunction& service = routine("bubble service").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t owner = game::arg_u32(rdram, ctx, 0), code = game::arg_u32(rdram, ctx, 1);
            const uint32_t release = game::arg_u32(rdram, ctx, 5);
            const float height = game::arg_word_f(rdram, ctx, 4);
            const uint32_t b = create(new_id(kBubbleKind), 0.0f, height);
            if (b != 0) {
                caller.call(object_child_attach, owner, b);
                put(b, GameObject::removal_routine, bubble_removal->addr());
            }
            handed.push_back(release);
            codes.push_back(code);
            heights.push_back(height);
            game::ret(ctx, b);
        });
        const uint32_t slots = get(get(G, GameGlobals::service_registry), game::ObjList::slots);
        mem().write<uint32_t>(slots + 4 * FrameServiceData::kBubbleService, service.addr());
        FakeFunction& hook = routine("value hook").does([this](uint8_t* rdram, zadove_context* ctx) {
            hooked.push_back(static_cast<int32_t>(game::arg_u32(rdram, ctx, 1)));
        });
        put(G, GameGlobals::value_hook, hook.addr());
        caller.call(mode_sub_state_set, player, 1u, 0u, 1u);
        put(player, GameObject::state_routine, game::function_address<restored_mode_frame>);
    }
    std::vector<uint32_t> bubbles() const {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < 3; i++) out.push_back(get(w, ObjWork::bubbles[i]));
        return out;
    }
    size_t bubble_sounds() const {
        size_t n = 0;
        for (int32_t id : one_shots()) n += id == kBubbleSound;
        return n;
    }
    std::vector<uint32_t> codes, handed;
    FakeFunction* bubble_removal = nullptr;
    std::vector<float> heights;
    std::vector<int32_t> hooked;
};

TEST_F(EventBubblesScene, ThreeBubblesAtATimeRiseFromTheLoggedEventsAndAReleasedOneMakesRoom) {
    // Five events of the bubble types, with their values.
    const struct {
        uint32_t type;
        int32_t value;
    } events[] = {{2, 1}, {3, 5}, {4, 1}, {5, 2}, {6, 1}};
    for (const auto& e : events) caller.call(event_queue_log, player, e.type, e.value);
    ASSERT_EQ(get(w, ObjWork::event_pending), 5);

    step();
    const uint32_t first = bubbles()[0];
    ASSERT_NE(first, 0u);
    EXPECT_EQ(get(first, GameObject::parent), player);
    EXPECT_EQ(get(first, GameObject::local_pos[2]), -1.0f);
    step(2);
    EXPECT_EQ(get(w, ObjWork::bubble_count), 3);
    EXPECT_EQ(codes, (std::vector<uint32_t>{2, 4, 6}));
    EXPECT_EQ(heights, (std::vector<float>{-20.0f, -30.0f, -40.0f})) << "each slot's height above";
    EXPECT_EQ(get(first, GameObject::local_pos[2]), -3.0f) << "it stepped back as the others came";
    EXPECT_EQ(bubble_sounds(), 3u);
    EXPECT_EQ(handed, (std::vector<uint32_t>(3, game::function_address<event_bubble_release>)));
    EXPECT_EQ(hooked, (std::vector<int32_t>{5})) << "only the event worth more than one";

    step(3);
    EXPECT_EQ(codes.size(), 3u) << "three at a time";
    EXPECT_EQ(get(w, ObjWork::event_pending), 2) << "the rest wait in the ring";

    // The oldest goes: its slot is the one the slots come round to.
    const std::vector<uint32_t> before = bubbles();
    caller.call(object_tree_release, before[0]);
    step(3);  // the release hooks run at the end of the third frame
    EXPECT_EQ(get(w, ObjWork::bubble_count), 2);
    EXPECT_EQ(bubbles()[0], 0u) << "its slot given back";
    EXPECT_EQ(codes.size(), 3u);
    step();
    EXPECT_EQ(codes, (std::vector<uint32_t>{2, 4, 6, 8})) << "the next one rose in the room made";
    EXPECT_EQ(get(w, ObjWork::bubble_count), 3);
    const std::vector<uint32_t> after = bubbles();
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(after[2], before[2]);
    EXPECT_EQ(after[0], before[0]) << "in the slot given back, on the record given back";
    EXPECT_EQ(get(w, ObjWork::event_pending), 1);
    EXPECT_EQ(hooked, (std::vector<int32_t>{5, 2}));
    EXPECT_EQ(bubble_sounds(), 4u);
}

TEST_F(EventBubblesScene, ABubbleThatRisesAfterAMiddleOneWentTakesItsSlotAndPlace) {
    for (uint32_t type : {2u, 3u, 4u, 5u}) caller.call(event_queue_log, player, type, 1);
    step(3);
    const std::vector<uint32_t> before = bubbles();
    ASSERT_EQ(get(w, ObjWork::bubble_count), 3);

    caller.call(object_tree_release, before[1]);
    step(3);
    ASSERT_EQ(get(w, ObjWork::bubble_count), 2);
    step();
    ASSERT_EQ(codes.size(), 4u);
    EXPECT_EQ(heights.back(), -30.0f) << "at the middle slot's height, not on the first bubble";
    const std::vector<uint32_t> after = bubbles();
    EXPECT_EQ(after[0], before[0]) << "the first keeps its slot";
    EXPECT_EQ(after[2], before[2]);
    EXPECT_NE(after[1], 0u);
    EXPECT_EQ(get(after[1], GameObject::parent), player);
    EXPECT_EQ(get(before[0], GameObject::local_pos[2]), -4.0f) << "the first still steps back as one rises";

    // The first goes: its slot is emptied, the others stay.
    caller.call(object_tree_release, before[0]);
    step(3);
    EXPECT_EQ(bubbles(), (std::vector<uint32_t>{0, after[1], after[2]}));
    EXPECT_EQ(get(w, ObjWork::bubble_count), 2);
}

}  // namespace
