// The spring press in a scene on the real object core, creation, attach,
// work memory, category lists, rider placement, shared states and sound
// requests, at its link address and elsewhere: placed, the body makes its
// column, head and cap; the column wobbles to rest before the body's
// stroke, follows the body down, the head rises as the body drops; on its
// period the body comes home with its dust and sound; the parts push the
// player, the head squashes a player riding the body; released, the press
// leaves the heap and the records as they were. A part that cannot be made
// takes the whole press with it.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/spring_press.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjProbeSet;
using game::ProbeHeader;
using Data = game::SpringPressOverlay;
using Work = game::SpringPressWork;
using ColumnWork = game::SpringPressColumnWork;

constexpr uint32_t kRom = 0xDA61C0, kLink = 0x80680410;
constexpr uint16_t kBodyKind = 0x4579;  // the 240-frame period

class SpringPressScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SpringPressScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t body_states[4] = {game::address_of<spring_press_body_state_wait_period>(),
                                         game::address_of<spring_press_body_state_return>(),
                                         game::address_of<spring_press_body_state_wait_column>(),
                                         game::address_of<spring_press_body_state_spring_back>()};
        for (uint32_t s = 0; s < 4; s++) {
            word(Data::kBodyStates + 16 + 4 * s, body_states[s]);
            // The stroke's speed is held to 8 down; the return's to 8 up.
            const uint32_t motion = scene_memory(44);
            mem().write<float>(motion + 12, s == Data::kReturn ? -8.0f : 8.0f);
            word(Data::kBodyMotions + 4 * s, motion);
        }
        word(Data::kColumnStates + 8, game::address_of<spring_press_column_state_follow>());
        word(Data::kColumnStates + 12, game::address_of<spring_press_column_state_wobble>());
        word(Data::kHeadStates + 4, game::address_of<spring_press_part_state_idle>());
        word(Data::kCapStates + 4, game::address_of<spring_press_cap_state_idle>());
        f32(Data::kDustDepth, 0.5f);
        f32(Data::kSpring, -0.05f);
        f32(Data::kRiseEnd, -0.5f);
        f32(Data::kBodyPushA, 0.0f);
        f32(Data::kBodyPushB, 0.0f);
        f32(Data::kBodyBumpSpeed, -1.0f);
        f32(Data::kBodyBumpFactor, 0.5f);
        f32(Data::kColumnDepthA, 1.0f);
        f32(Data::kWobbleStiffness, -0.5f);
        f32(Data::kWobbleStep, 0.5f);
        f32(Data::kWobbleStart, -0.2f);
        f32(Data::kHeadPushA, 0.0f);
        f32(Data::kHeadPushB, 0.0f);
        f32(Data::kHeadBumpSpeed, -1.0f);
        f32(Data::kHeadBumpAdd, 2.0f);
        place_trig_constants();
        add_overlay_kind(kBodyKind, kRom);
        add_overlay_kind(Data::kColumnKind, kRom);
        add_overlay_kind(Data::kHeadKind, kRom);
        dust = &routine("dust");
        dust->does([this](uint8_t*, zadove_context* ctx) {
            for (uint32_t i = 0; i < 10; i++)
                dust_record.push_back(mem().read<float>(static_cast<uint32_t>(ctx->r4) + 4 * i));
        });
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        mem().write<uint32_t>(get(registry, game::ObjList::slots) + 4 * Data::kDustSlot, dust->addr());
    }
    void word(uint32_t offset, uint32_t v) { mem().write<uint32_t>(base + offset, v); }
    void f32(uint32_t offset, float v) { mem().write<float>(base + offset, v); }
    void place_trig_constants() { zadove::test::place_trig_constants(mem()); }
    uint32_t header(uint32_t o) const { return get(get(o, GameObject::probe_set), ObjProbeSet::header); }
    uint8_t sub(uint32_t o) const { return get(o, GameObject::sub_state); }
    // Steps until the object's sub-state is `want`, at most `frames`.
    bool step_until(uint32_t o, uint8_t want, int frames) {
        for (int i = 0; i < frames && sub(o) != want; i++) step();
        return sub(o) == want;
    }
    // A contact as the contact pass reports it: the player at (dx, dy) from
    // the part, with the player's box half (8, 16).
    void touch(uint32_t o, float dx, float dy) {
        const uint32_t block = scene_memory(16);
        mem().write<float>(block, dx);
        mem().write<float>(block + 4, dy);
        mem().write<float>(block + 8, 8.0f);
        mem().write<float>(block + 12, 16.0f);
        caller.call_addr(get(header(o), ProbeHeader::contact_routine), o, player, block, block + 8);
    }
    uint32_t base = 0;
    zadove::test::FakeFunction* dust = nullptr;
    std::vector<float> dust_record;
};

TEST_P(SpringPressScene, DropsOnItsPeriodSpringsBackAndPushesThePlayer) {
    add_overlay_kind(Data::kCapKind, kRom);
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t body = place(kBodyKind, 200.0f, 100.0f, 2.0f);
    step();
    ASSERT_TRUE(live(body));
    const uint32_t w = get(body, GameObject::work);
    const uint32_t column = get(w, Work::column);
    ASSERT_EQ(children(body).size(), 2u);
    EXPECT_EQ(children(body)[0], column);
    const uint32_t head = children(body)[1];
    ASSERT_EQ(children(head).size(), 1u);
    const uint32_t cap = children(head)[0];
    EXPECT_EQ(get(column, GameObject::kind_code), Data::kColumnKind);
    EXPECT_EQ(get(head, GameObject::kind_code), Data::kHeadKind);
    EXPECT_EQ(get(cap, GameObject::kind_code), Data::kCapKind);
    EXPECT_EQ(records_in_use(), records_before + 4);
    EXPECT_EQ(get(w, Work::period), 240);
    EXPECT_EQ(get(column, GameObject::local_pos[2]), 1.0f - 2.0f) << "in front of the body by its depth";

    // The column wobbles first; only once it is back to following does the
    // body make its stroke.
    EXPECT_EQ(sub(column), Data::kWobble);
    EXPECT_EQ(sub(body), Data::kWaitColumn);
    ASSERT_TRUE(step_until(column, Data::kFollow, 60));
    EXPECT_EQ(sub(body), Data::kWaitColumn) << "the body sees it on the next frame";
    step();
    EXPECT_EQ(sub(body), Data::kSpringBack);
    EXPECT_EQ(sub(column), Data::kFollow) << "no new wobble once the body has gone";

    // Down on the stroke: the column squashes with the drop, the head rises
    // twice as far above the body.
    step(4);
    const float drop = y(body) - 100.0f;
    EXPECT_GT(drop, 10.0f);
    // (The column reads the body as it stood before the body's motion.)
    const float before = drop - get(body, GameObject::velocity[1]);
    EXPECT_NEAR(get(get(column, GameObject::work), ColumnWork::scale), (168.0f - before) / 168.0f, 1e-5);
    EXPECT_LT(y(head), -42.0f - drop);
    EXPECT_FLOAT_EQ(world_y(cap), world_y(head) - 19.0f) << "the cap rides the head";
    ASSERT_TRUE(step_until(body, Data::kWaitPeriod, 60)) << "the spring brings it back";
    EXPECT_LT(get(body, GameObject::velocity[1]), -0.5f);

    // On the period it comes home with its dust and sound.
    const int32_t counter = get(GameGlobals::kAddress, GameGlobals::frame_counter);
    put(GameGlobals::kAddress, GameGlobals::frame_counter, (counter / 240 + 1) * 240 - 1);
    step();
    EXPECT_EQ(sub(body), Data::kWaitPeriod) << "one frame early";
    step();
    EXPECT_EQ(sub(body), Data::kReturn);
    const size_t sounds_before = one_shots().size();
    ASSERT_TRUE(step_until(body, Data::kWaitColumn, 60));
    // Put home, then moved on by its motion that same frame.
    EXPECT_FLOAT_EQ(y(body), 100.0f + get(body, GameObject::velocity[1]));
    ASSERT_EQ(dust->call_count(), 1u);
    ASSERT_EQ(dust_record.size(), 10u);
    EXPECT_EQ(dust_record[1], x(body) + 2.0f);
    EXPECT_EQ(dust_record[2], 100.0f - 21.0f) << "raised at home";
    EXPECT_EQ(dust_record[3], 2.0f - 0.5f);
    ASSERT_EQ(one_shots().size(), sounds_before + 1);
    EXPECT_EQ(one_shots().back(), static_cast<int32_t>(Data::kLandSound));
    step();
    EXPECT_EQ(sub(column), Data::kWobble) << "the landing sets the column wobbling";

    // The player runs into the body's side: put back outside and marked.
    const uint32_t player_work = get(player, GameObject::work);
    put(player, GameObject::velocity[0], 2.0f);
    const float px = x(player);
    put(player_work, game::ObjWork::contact_pending, 0u);
    touch(body, 4.0f, 0.0f);
    EXPECT_EQ(x(player), px - (8.0f - 4.0f - 1.0f));
    EXPECT_EQ(get(player_work, game::ObjWork::contact_pending), game::ObjWork::kContactPlusX);

    // Jumping into the body from below, standing on nothing: bumped down.
    put(get(player, GameObject::probe_set), ObjProbeSet::carrier, 0u);
    put(player, GameObject::velocity[1], -4.0f);
    const float py = y(player);
    touch(body, 0.0f, -12.0f);
    EXPECT_EQ(y(player), py + (-12.0f + 16.0f - 1.0f));
    EXPECT_EQ(get(player, GameObject::velocity[1]), -2.0f);

    // Riding the body right under the head: squashed, with a rumble.
    // (What the landing leaves: the body as the player's carrier and parent.)
    put(get(player, GameObject::probe_set), ObjProbeSet::carrier, body);
    put(player, GameObject::parent, body);
    put(player, GameObject::world_pos[0], get(head, GameObject::world_pos[0]) + 10.0f);
    touch(head, 0.0f, -12.0f);
    EXPECT_NE(get(player_work, game::ObjWork::shared_state), 0u) << "the squash is taken";
    EXPECT_EQ(game::Rumble::strength.get(rdram(), 0), 100);
    EXPECT_EQ(game::Rumble::hold.get(rdram(), 0), 30);
    put(player, GameObject::parent, 0u);
    put(get(player, GameObject::probe_set), ObjProbeSet::carrier, 0u);

    // Released, the press goes with all its parts.
    caller.call(object_tree_release, body);
    step(4);
    for (const uint32_t o : {body, column, head, cap}) EXPECT_FALSE(live(o));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

TEST_P(SpringPressScene, APartThatCannotBeMadeTakesThePressWithIt) {
    // No cap kind in the stage's resources: the cap cannot be created.
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t body = place(kBodyKind, 200.0f, 100.0f);
    step(4);
    EXPECT_FALSE(live(body));
    EXPECT_TRUE(objects_of_kind(Data::kColumnKind).empty());
    EXPECT_TRUE(objects_of_kind(Data::kHeadKind).empty());
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SpringPressScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
