// The pooled marker at its link address and elsewhere: the spawn's
// refusals, what a made marker is given, and the drawn flag its lists step
// leaves by mode.
#include <bit>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/pooled_marker.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using zadove::test::FakeFunction;
using Data = game::PooledMarkerOverlay;

// The spawn is called with pointers to a position and a scale, and the object it gets from a faked
// pool is read back field by field. The fakes for the instance number and the pool decide whether
// it can succeed, while those for the probes and the lists only record that they were reached. A
// separate test calls the lists step directly, since its effect on the drawn flag depends on the
// mode alone.
constexpr uint32_t kRom = 0xD90020, kLink = 0x80667CD0;
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kPosition = 0x80301000, kScale = 0x80301010;

class PooledMarkerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The spawn takes its state routine from this table by mode and sub-state, so the entry
        // must hold the idle routine before any spawn is made.
        wr<uint32_t>(rdram(), base + Data::kStateTable + Data::kStateRow * Data::kMode + 4 * Data::kSubState,
                     game::address_of<pooled_marker_state_idle>());
        // The motion routine starts out non-zero so that the zero checked later has to be written
        // by the spawn.
        make<GameObject>(kObject).set(GameObject::gfx, kGfx).set(GameObject::motion_routine, 0x80001234u);
        const float position[3] = {10.0f, 20.0f, 3.0f}, scale[3] = {2.0f, 0.5f, 1.0f};
        for (uint32_t i = 0; i < 3; i++) {
            wr<float>(rdram(), kPosition + 4 * i, position[i]);
            wr<float>(rdram(), kScale + 4 * i, scale[i]);
        }
        instance = &replace<kind_free_instance_number>("instance").returns(0x205);
        // The fake hands back a ready object without placing it, so the position is checked in the
        // call's arguments and the scale in the object itself.
        create = &replace<pool_object_create>("pool create").returns(kObject);
        rebind = &replace<probe_header_rebind>("rebind");
        registered = &replace<object_category_lists_register>("lists");
        joined = &replace<object_join_contact_lists>("join");
    }
    uint32_t spawn() { return static_cast<uint32_t>(caller.call(pooled_marker_spawn, kPosition, kScale)); }

    uint32_t base = 0;
    FakeFunction *instance = nullptr, *create = nullptr, *rebind = nullptr, *registered = nullptr, *joined = nullptr;
};

TEST_P(PooledMarkerTest, AMarkerStandsAtItsScaleUndrawnWithoutMotion) {
    ASSERT_EQ(spawn(), kObject);
    ASSERT_EQ(create->call_count(), 1u);
    EXPECT_EQ(create->calls()[0].arg(0), base + Data::kPool);
    // The kind 0x4550 fills the high half. The low half is 0x2400 joined with the fake's instance
    // number 0x205, giving 0x2605.
    EXPECT_EQ(create->calls()[0].arg(1), 0x45502605u) << "the kind, class bits 0x2400 and the instance";
    EXPECT_EQ(create->calls()[0].arg(2), std::bit_cast<uint32_t>(10.0f));
    EXPECT_EQ(create->calls()[0].arg(4), std::bit_cast<uint32_t>(3.0f));
    const auto o = record<GameObject>(kObject);
    EXPECT_EQ(o.get_all(GameObject::local_scale), (std::vector<float>{2.0f, 0.5f, 1.0f}));
    EXPECT_EQ(rebind->call_count(), 1u);
    EXPECT_EQ(registered->call_count(), 1u);
    EXPECT_EQ(joined->call_count(), 1u) << "the set-up's own lists step";
    EXPECT_EQ(o.get(GameObject::mode), Data::kMode);
    EXPECT_EQ(o.get(GameObject::sub_state), Data::kSubState);
    EXPECT_EQ(o.get(GameObject::state_routine), game::address_of<pooled_marker_state_idle>());
    EXPECT_EQ(o.get(GameObject::hidden), 1);
    EXPECT_EQ(o.get(GameObject::motion_routine), 0u);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
}

// The two refusals come in the order the spawn meets them. Without an instance number, shown by
// 1023, the pool is not even asked; when the pool has no element, neither the probes nor the lists
// are touched, as there is no object to give them.
TEST_P(PooledMarkerTest, NoInstanceOrNoElementMakesNothing) {
    instance->returns(1023);
    EXPECT_EQ(spawn(), 0u);
    EXPECT_EQ(create->call_count(), 0u);
    instance->returns(0x205);
    create->returns(0);
    EXPECT_EQ(spawn(), 0u);
    EXPECT_EQ(rebind->call_count(), 0u);
    EXPECT_EQ(registered->call_count(), 0u);
}

TEST_P(PooledMarkerTest, OnlyMode100KeepsTheDrawnFlagAtTheListsStep) {
    for (const uint8_t mode : {uint8_t{1}, uint8_t{99}, uint8_t{100}}) {
        // The flag is put back to 0 for each mode, so a 1 must come from this call. Mode 99 stands
        // right beside 100 to show that only the exact value is spared.
        record<GameObject>(kObject).set(GameObject::mode, mode).set(GameObject::hidden, 0);
        caller.call(pooled_marker_join_lists, kObject);
        EXPECT_EQ(get(kObject, GameObject::hidden), mode == 100 ? 0 : 1) << int{mode};
    }
}

// The second address shows that the pool, the state table and the graphics are found relative to
// where the overlay was loaded.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, PooledMarkerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
