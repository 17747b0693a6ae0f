// The one-shot trail particle at its link address and elsewhere: its service
// makes it in the overlay's pool, keeping the kind's scale unless asked for
// another, and it goes when its animation ends or it leaves the screen.
#include <bit>
#include <tuple>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/step_block.h"
#include "game/records/trail_particle.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using game::ObjStepBlock;
using game::TrailParticleOverlay;
using zadove::test::FakeFunction;

// The image is read from kRom and placed at the suite's parameter, so kLink serves as just one of
// the two addresses the tests run at.
constexpr uint32_t kRom = 0xC257F0;
constexpr uint32_t kLink = 0x804C6C60;
// The records sit at hand-picked addresses below both load addresses, so the overlay image, which
// starts at 0x804C6C60 at the lowest, can't land on them. kEntryStart and kStep are plain
// addresses that SetUp gives to fakes.
constexpr uint32_t kParticle = 0x80300000, kParticleGfx = 0x80300400;
constexpr uint32_t kRegistry = 0x80310000, kSlots = 0x80310100;
constexpr uint32_t kEntries = 0x80302000, kPoses = 0x80302100, kEntryStart = 0x807E0000, kStep = 0x807E0100;
constexpr uint32_t kArgs = 0x80303000;

// Each test drives the overlay's real service, init and play state over hand-made records, while
// the pool, the screen check, the release and the animation's step routine are replaced. What the
// overlay finds through its own tables has to be written relative to base, since base changes with
// the parameter.
class TrailParticleTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* on_screen = nullptr;
    FakeFunction* release = nullptr;
    FakeFunction* step = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Written before any init, because frame() calls whatever routine init leaves in
        // state_routine.
        wr<uint32_t>(rdram(), base + TrailParticleOverlay::kStateTable + 12,
                     game::address_of<trail_particle_state_play>());
        // Table entry 1 matches the sub_state 1 that init leaves. Just the start routine and the
        // pose list are filled in: the sequence's length and step length can stay unset because
        // the fake step routine decides when the end comes.
        wr<uint32_t>(rdram(), base + TrailParticleOverlay::kPoseTables + 4, kEntries);
        wr<uint32_t>(rdram(), kEntries + 8, kEntryStart);
        wr<uint32_t>(rdram(), kEntries + 12, kPoses);
        // Four poses, 20 to 23, give steps 0 to 3 a different frame_id each, so a frame_id tells
        // which step was shown.
        for (uint16_t i = 0; i < 4; i++) wr<uint16_t>(rdram(), kPoses + 2u * i, static_cast<uint16_t>(20 + i));
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // hidden, pose and motion_routine start with values init has to change, so the later
        // checks can't pass on a record it left alone. The scale of 1.0 plays the part of the
        // kind's own.
        make<GameObject>(kParticle)
            .set(GameObject::gfx, kParticleGfx)
            .set(GameObject::hidden, 1)
            .set(GameObject::pose, 2)
            .set(GameObject::motion_routine, 0x80048000u)
            .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
        record<ObjGfx>(kParticleGfx);
        // The entry's start routine installs the step routine, which steps on
        // and reports the end at step 3.
        fake(kEntryStart, "entry start").does([](uint8_t* rdram, zadove_context* ctx) {
            wr<uint32_t>(rdram, ObjStepBlock::routine.at(GameObject::step_block.at(game::arg_u32(rdram, ctx, 0))),
                         kStep);
        });
        // Advances the step first and compares afterwards, so with end_step 3 the calls return 0,
        // 0 and 1, and the step already stands at 3 when the end is reported.
        step = &fake(kStep, "step").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t at = ObjStepBlock::step.at(GameObject::step_block.at(game::arg_u32(rdram, ctx, 0)));
            const int32_t next = rd<int32_t>(rdram, at) + 1;
            wr<int32_t>(rdram, at, next);
            game::ret(ctx, next == end_step ? 1u : 0u);
        });
        on_screen = &replace<object_on_screen_by_size>("on screen").returns(1);
        // The replacement frees nothing, so a test can still read the particle after its release,
        // and even run further frames on it.
        release = &replace<object_tree_release>("release");
    }

    // Steps count up from 0, so a negative value is never reached and the animation goes on
    // without an end.
    int32_t end_step = 3;
    void init() { caller.call(trail_particle_init, kParticle); }
    // Goes through the record rather than naming the play state, so it also proves that init
    // installed a routine.
    void frame() { caller.call_addr(particle().get(GameObject::state_routine), kParticle); }
    zadove::test::Record<GameObject> particle() { return record<GameObject>(kParticle); }
};

// Calling the image's first address runs the overlay's entry, which returns the init routine for
// the kind.
TEST_P(TrailParticleTest, EntrySetsUpThePoolAndOffersTheServiceOnlyInAnEmptySlot) {
    FakeFunction& pool = replace<pool_init>("pool set-up");
    FakeFunction& put = replace<pointer_list_put>("put in slot").returns(1);
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base)), game::address_of<trail_particle_init>());
    EXPECT_EQ(std::tuple(pool.last_call().arg(0), pool.last_call().arg(1), pool.last_call().arg(2)),
              std::tuple(base + TrailParticleOverlay::kPool, base + TrailParticleOverlay::kPoolStorage, 10u));
    // The slot table was left empty by SetUp, so the first run offers the service, in slot 1 of
    // the registry.
    ASSERT_EQ(put.call_count(), 1u);
    EXPECT_EQ(std::tuple(put.last_call().arg(0), put.last_call().arg(1), put.last_call().arg(2)),
              std::tuple(kRegistry, 1u, game::address_of<trail_particle_service_make>()));
    // Slot 1 is the word at kSlots + 4. With a nonzero value there the second run must leave the
    // slot to its holder, so the count stays at 1.
    wr<uint32_t>(rdram(), kSlots + 4, 0x807F0000u);
    caller.call_addr(base);
    EXPECT_EQ(put.call_count(), 1u);
}

TEST_P(TrailParticleTest, ServiceMakesItWithTheAskedOrTheKindsScale) {
    FakeFunction& create = replace<pool_object_create>("pool create").returns(kParticle);
    FakeFunction& instance = replace<kind_free_instance_number>("instance").returns(0x201);
    FakeFunction& unlisted = replace<object_pending_add>("unlisted");
    // Six floats, 2.0 to 7.0: the first three are the position, and the three from kArgs + 12
    // serve as the scale in the second call.
    for (uint32_t i = 0; i < 6; i++) wr<float>(rdram(), kArgs + 4 * i, 2.0f + static_cast<float>(i));
    EXPECT_EQ(static_cast<uint32_t>(caller.call(trail_particle_service_make, kArgs, 0u)), kParticle);
    EXPECT_EQ(instance.last_call().arg(0), 0x412Du);
    // The kind 0x412D fills the upper half and the instance number 0x201 the low ten bits; the
    // service adds the remaining 0x2400.
    EXPECT_EQ(create.last_call().arg(1), 0x412D2601u);
    // The x coordinate travels in an integer argument, so its bit pattern is compared, not its
    // value.
    EXPECT_EQ(create.last_call().arg(2), std::bit_cast<uint32_t>(2.0f));
    // A null scale pointer leaves the record's scale as the creation gave it.
    EXPECT_EQ(particle().get_all(GameObject::local_scale), (std::vector<float>{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(static_cast<uint32_t>(caller.call(trail_particle_service_make, kArgs, kArgs + 12)), kParticle);
    EXPECT_EQ(particle().get_all(GameObject::local_scale), (std::vector<float>{5.0f, 6.0f, 7.0f}));
    EXPECT_EQ(unlisted.call_count(), 2u);

    create.returns(0);  // ten already live
    EXPECT_EQ(caller.call(trail_particle_service_make, kArgs, 0u), 0);
    // With instance number 1023 the service gives up before the pool is asked: create stays at
    // three calls, two successes and the one that returned 0. Neither failure reaches
    // object_pending_add.
    instance.returns(1023);
    EXPECT_EQ(caller.call(trail_particle_service_make, kArgs, 0u), 0);
    EXPECT_EQ(create.call_count(), 3u);
    EXPECT_EQ(unlisted.call_count(), 2u);
}

TEST_P(TrailParticleTest, PlaysItsAnimationOnceThenGoes) {
    init();
    EXPECT_EQ(particle().get(GameObject::mode), 1);
    EXPECT_EQ(particle().get(GameObject::sub_state), 1);
    EXPECT_EQ(particle().get(GameObject::motion_routine), 0u);
    EXPECT_EQ(particle().get(GameObject::pose), 0);
    EXPECT_EQ(particle().get(GameObject::hidden), 0);
    EXPECT_EQ(record<ObjGfx>(kParticleGfx).get(ObjGfx::frame_flags), base + TrailParticleOverlay::kGraphics);
    // Init already shows the pose of step 0, before any frame has run.
    EXPECT_EQ(particle().get(GameObject::frame_id), 20);
    // Two frames bring the step to 2, and 20 + 2 is the frame_id 22 expected below.
    frame();
    frame();
    EXPECT_EQ(particle().get(GameObject::frame_id), 22);
    EXPECT_EQ(release->call_count(), 0u);
    frame();  // the end: the last pose is shown as it goes
    EXPECT_EQ(particle().get(GameObject::frame_id), 23);
    ASSERT_EQ(release->call_count(), 1u);
    EXPECT_EQ(release->last_call().arg(0), kParticle);
}

TEST_P(TrailParticleTest, OffScreenOrWithoutAStepRoutine) {
    init();
    // The screen check comes before the step routine, so a particle out of view is released
    // without its animation moving.
    on_screen->returns(0);  // made off screen: gone at once, no step
    frame();
    EXPECT_EQ(release->call_count(), 1u);
    EXPECT_EQ(step->call_count(), 0u);
    on_screen->returns(1);
    // Without a step routine the play state keeps showing step 0, frame_id 20, and must not take
    // the missing routine for the end of the animation.
    record<ObjStepBlock>(GameObject::step_block.at(kParticle)).set(ObjStepBlock::routine, 0u);
    frame();
    EXPECT_EQ(particle().get(GameObject::frame_id), 20);
    // A step routine that never ends the animation keeps it alive.
    end_step = -1;
    record<ObjStepBlock>(GameObject::step_block.at(kParticle)).set(ObjStepBlock::routine, kStep);
    // Three frames reach step 3, where the default end_step would have released it; a fourth would
    // read past the four poses. The count of 1 is still the release from the off-screen frame.
    for (int i = 0; i < 3; i++) frame();
    EXPECT_EQ(release->call_count(), 1u);
}

// The second address shows that the code works away from its link address.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, TrailParticleTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
