// The spinning fade-out particle at its link address and elsewhere: the
// service makes it from a request unless the current list is full, and it
// spins, drifts, fades over its last frames and goes.
#include <bit>
#include <tuple>
#include <utility>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/particle_request.h"
#include "game/records/spin_particle.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using game::ObjListSet;
using game::ParticleRequest;
using game::SpinParticleOverlay;
using zadove::test::FakeFunction;

constexpr uint32_t kRom = 0xC2D640, kLink = 0x804D12D0;
// Fixed places in game memory for the records the tests fill by hand; no object core builds them
// here.
constexpr uint32_t kParticle = 0x80300000, kParticleGfx = 0x80300400;
constexpr uint32_t kRegistry = 0x80310000, kSlots = 0x80310100, kCurrentList = 0x80311000;
constexpr uint32_t kRequest = 0x80303000;

class SpinParticleTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    // The fake set in SetUp, kept so that tests can count releases. It also means that a released
    // particle's record can still be read.
    FakeFunction* release = nullptr;

    // Builds the least the service needs: a registry with slots, a current list with room, and one
    // blank particle for the faked pool to hand out.
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        wr<uint32_t>(rdram(), base + SpinParticleOverlay::kStateTable, game::address_of<spin_particle_state_live>());
        wr<uint32_t>(rdram(), base + SpinParticleOverlay::kStateTable + 4,
                     game::address_of<spin_particle_state_gone>());
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // One below the limit of 150, so the service makes a particle unless a test raises the
        // count.
        make<ObjList>(kCurrentList).set(ObjList::count, 149);
        put(ObjListSet::kAddress, ObjListSet::current, kCurrentList);
        // Starts hidden, with only the upper six bits of id_low set, so that a test can see the
        // set-up show the particle and the service fill in the instance number without losing
        // those bits.
        make<GameObject>(kParticle)
            .set(GameObject::gfx, kParticleGfx)
            .set(GameObject::hidden, 1)
            .set(GameObject::id_low, 0xFC00);
        record<ObjGfx>(kParticleGfx).set(ObjGfx::frame_flags, 0u).set(ObjGfx::prim_colour[3], 0);
        release = &replace<object_release>("release").returns(1);
    }

    // Fills the request and also the particle's target speed, which is written straight into the
    // object because it is no part of the request here. Positions run x, x + 1, x + 2 so that
    // swapped axes would show. Call it before the service, which reads the request.
    void request(float x, float scale, float speed, float target, float step) {
        for (uint32_t i = 0; i < 3; i++) put(kRequest, ParticleRequest::position[i], x + static_cast<float>(i));
        for (uint32_t i = 0; i < 2; i++) {
            put(kRequest, ParticleRequest::scale[i], scale);
            put(kRequest, ParticleRequest::speed[i], speed);
            put(kRequest, ParticleRequest::steps[i], step);
            put(kParticle, GameObject::target_velocity[i], target);
        }
    }
    uint32_t serve() { return static_cast<uint32_t>(caller.call(spin_particle_service_make, kRequest)); }
    // Made through the service with the pool and list calls faked.
    void make_particle() {
        // The pool hands out the record prepared in SetUp, so values a test put there earlier are
        // still present unless the service overwrites them.
        replace<pool_object_create>("pool create").returns(kParticle);
        replace<kind_free_instance_number>("instance").returns(0x205);
        replace<object_pending_add>("listed");
        ASSERT_EQ(serve(), kParticle);
    }
    // Calls whatever routine the particle holds at that moment, so repeated calls follow it from
    // set-up to live to release. It does not run the motion routine, which has its own helper.
    void frame() { caller.call_addr(get(kParticle, GameObject::state_routine), kParticle); }
    void motion() { caller.call_addr(get(kParticle, GameObject::motion_routine), kParticle); }
    uint8_t opacity() { return get(kParticleGfx, ObjGfx::prim_colour[3]); }
};

TEST_P(SpinParticleTest, EntrySetsUpThePoolAndOffersTheService) {
    FakeFunction& pool = replace<pool_init>("pool set-up");
    FakeFunction& put_slot = replace<pointer_list_put>("put in slot").returns(1);
    // Entry returns the address of the set-up routine, the same one the service later stores as
    // the new particle's state routine.
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0u)), game::address_of<spin_particle_init>());
    // The pool and its storage are given relative to the load base, with room for eight elements.
    EXPECT_EQ(std::tuple(pool.last_call().arg(0), pool.last_call().arg(1), pool.last_call().arg(2)),
              std::tuple(base + 0x430, base + 0x440, 8u));
    ASSERT_EQ(put_slot.call_count(), 1u);
    EXPECT_EQ(std::tuple(put_slot.last_call().arg(0), put_slot.last_call().arg(1), put_slot.last_call().arg(2)),
              std::tuple(kRegistry, 3u, game::address_of<spin_particle_service_make>()));
    // Slot 3 of four-byte entries lies at offset 12. With another address already there, entry
    // must still make its second put.
    wr<uint32_t>(rdram(), kSlots + 12, 0x807F0000u);
    caller.call_addr(base, 0u);
    EXPECT_EQ(put_slot.call_count(), 2u) << "a taken slot is taken over";
}

TEST_P(SpinParticleTest, ServiceMakesItFromTheRequest) {
    FakeFunction& create = replace<pool_object_create>("pool create").returns(kParticle);
    FakeFunction& instance = replace<kind_free_instance_number>("instance").returns(0x205);
    FakeFunction& listed = replace<object_pending_add>("listed");
    request(10.0f, 0.5f, 3.0f, 0.0f, 0.25f);
    // A leftover z speed of 7 must come out as 0, since the service sets all three parts of the
    // speed and not just x and y.
    put(kParticle, GameObject::velocity[2], 7.0f);
    put(kParticle, GameObject::target_velocity[0], 1.0f);  // a speed with a target keeps its value until written
    EXPECT_EQ(serve(), kParticle);
    EXPECT_EQ(create.last_call().arg(0), base + 0x430);
    EXPECT_EQ(create.last_call().arg(1), 0x400A0200u);
    // The position travels as float bits in integer arguments, so the check compares bit patterns:
    // 10, 11 and 12 for x, y and z.
    EXPECT_EQ(
        std::tuple(create.last_call().arg(2), create.last_call().arg(3), create.last_call().arg(4)),
        std::tuple(std::bit_cast<uint32_t>(10.0f), std::bit_cast<uint32_t>(11.0f), std::bit_cast<uint32_t>(12.0f)));
    EXPECT_EQ(instance.last_call().arg(0), 0x400Au);
    // 0xFC00 combined with instance 0x205 gives 0xFE05.
    EXPECT_EQ(get(kParticle, GameObject::id_low), 0xFE05) << "the class bits stay";
    auto p = record<GameObject>(kParticle);
    EXPECT_EQ(p.get_all(GameObject::local_scale)[0], 0.5f);
    EXPECT_EQ(p.get_all(GameObject::local_scale)[1], 0.5f);
    EXPECT_EQ(p.get_all(GameObject::velocity), (std::vector<float>{3.0f, 3.0f, 0.0f}));
    EXPECT_EQ(p.get_all(GameObject::velocity_step), (std::vector<float>{0.25f, 0.25f, 0.0f}));
    // This word is the life counter, which the live state counts down from 20.
    EXPECT_EQ(get(kParticle, GameObject::kind_word), 20);
    EXPECT_EQ(get(kParticle, GameObject::state_routine), game::address_of<spin_particle_init>());
    ASSERT_EQ(listed.call_count(), 1u);
    EXPECT_EQ(listed.last_call().arg(0), kParticle);
}

TEST_P(SpinParticleTest, ServiceMakesNothingWithAFullListOrPool) {
    FakeFunction& create = replace<pool_object_create>("pool create").returns(kParticle);
    replace<kind_free_instance_number>("instance").returns(0x205);
    FakeFunction& listed = replace<object_pending_add>("listed");
    request(0.0f, 1.0f, 1.0f, 0.0f, 0.0f);
    // Both 150 and 151 are tried, so a check for exactly 150 would fail. The list is tested before
    // the pool: create is not called for either.
    put(kCurrentList, ObjList::count, 150);
    EXPECT_EQ(serve(), 0u);
    put(kCurrentList, ObjList::count, 151);
    EXPECT_EQ(serve(), 0u);
    EXPECT_EQ(create.call_count(), 0u);
    put(kCurrentList, ObjList::count, 149);
    // With room in the list but no element, the service must return 0 and must not add a null
    // object to the pending list.
    create.returns(0);  // eight already live
    EXPECT_EQ(serve(), 0u);
    EXPECT_EQ(listed.call_count(), 0u);
}

TEST_P(SpinParticleTest, LivesTwentyFramesThenOneMoreFadingOverTheLastFive) {
    request(0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    make_particle();
    put(kParticleGfx, ObjGfx::prim_colour[3], 100);
    // The set-up is a call of its own and uses up no life; it shows the particle and hands over to
    // the live state.
    caller.call_addr(get(kParticle, GameObject::state_routine), kParticle);  // the set-up
    EXPECT_EQ(get(kParticle, GameObject::hidden), 0);
    EXPECT_EQ(get(kParticleGfx, ObjGfx::frame_flags), base + 0x3A0);
    EXPECT_EQ(get(kParticle, GameObject::motion_routine), game::address_of<spin_particle_motion>());
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    EXPECT_EQ(get(kParticle, GameObject::state_routine), game::address_of<spin_particle_state_live>());
    std::vector<int> opacities;
    // The counter reads 20 on the first pass and 0 on the last, which makes 21 live frames.
    // Sixteen pass at full opacity, then five steps of 8 take 100 down to 60.
    for (int i = 0; i < 21; i++) {
        frame();
        opacities.push_back(opacity());
    }
    // The life reads 20 down to 0; the fade acts at 4, 3, 2, 1 and 0.
    const std::vector<int> expected = {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100,
                                       100, 100, 100, 100, 100, 92,  84,  76,  68,  60};
    EXPECT_EQ(opacities, expected);
    // A turn of 5 on each of the 21 live frames.
    EXPECT_FLOAT_EQ(get(kParticle, GameObject::local_rot[2]), 105.0f);
    // The last live frame only hides the particle and selects the release state; the object is
    // released on the following frame.
    EXPECT_EQ(get(kParticle, GameObject::hidden), 1);
    EXPECT_EQ(get(kParticle, GameObject::sub_state), SpinParticleOverlay::kVariantRelease);
    EXPECT_EQ(release->call_count(), 0u);
    // Cleared first, so that finding it set afterwards proves the releasing frame set it and not
    // the earlier set-up.
    put(game::ObjectRun::change_flag, 0);
    frame();
    ASSERT_EQ(release->call_count(), 1u);
    EXPECT_EQ(release->last_call().arg(0), kParticle);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
}

TEST_P(SpinParticleTest, AFaintParticleFadesToZeroAndStays) {
    request(0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    make_particle();
    caller.call_addr(get(kParticle, GameObject::state_routine), kParticle);
    // Puts the life at the first value that fades, skipping the sixteen frames before it.
    put(kParticle, GameObject::kind_word, 4);
    // Below one step of 8, so a plain byte subtraction would wrap 5 round to 253; the fade must
    // stop at 0.
    put(kParticleGfx, ObjGfx::prim_colour[3], 5);
    frame();
    EXPECT_EQ(opacity(), 0);
    frame();
    EXPECT_EQ(opacity(), 0);
    // Covers both sides of the limit: 8 lands exactly on 0, 7 and 0 are held there, and 255 loses
    // a full step.
    for (auto [in, out] : {std::pair{255u, 247}, {8u, 0}, {7u, 0}, {0u, 0}})
        EXPECT_EQ(caller.call(spin_particle_fade_step, in), out) << in;
}

TEST_P(SpinParticleTest, EasesItsSpeedAndDriftsBySpeedTimesScale) {
    request(0.0f, 2.0f, 1.0f, 2.0f, 0.5f);
    make_particle();
    caller.call_addr(get(kParticle, GameObject::state_routine), kParticle);
    // The z speed has no target or step of its own, so it should stay at 4 through the easing.
    put(kParticle, GameObject::velocity[2], 4.0f);
    put(kParticle, GameObject::local_scale[2], 0.0f);
    // From 1 in steps of 0.5 towards 2, the speed goes 1.5, 2, and then stays at 2 on the third
    // frame instead of passing the target.
    frame();
    frame();
    frame();
    auto p = record<GameObject>(kParticle);
    EXPECT_EQ(p.get_all(GameObject::velocity), (std::vector<float>{2.0f, 2.0f, 4.0f}))
        << "x and y eased, held at the target";
    motion();
    // One motion call moves it by 10, and the three frames before added nothing. The requested
    // position went only to the faked pool call, so x and y both start from 0.
    EXPECT_EQ(p.get_all(GameObject::local_pos), (std::vector<float>{10.0f, 10.0f, 0.0f}))
        << "2 x (2 x 2.5) on; z has scale 0";
    // A particle of scale 0 stays where it is, whatever its speed.
    for (uint32_t i = 0; i < 2; i++) put(kParticle, GameObject::local_scale[i], 0.0f);
    motion();
    EXPECT_EQ(p.get_all(GameObject::local_pos), (std::vector<float>{10.0f, 10.0f, 0.0f}));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SpinParticleTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
