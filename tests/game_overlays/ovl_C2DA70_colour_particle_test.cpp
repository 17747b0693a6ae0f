// The coloured fading particle at its link address and elsewhere: the
// service makes it in one of the stage's colours, and it fades every frame
// and goes when its sequence shows its last frame value.
#include <bit>
#include <tuple>
#include <utility>
#include <vector>

#include "game/records/colour_particle.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/stage.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::ColourParticleOverlay;
using game::ColourParticleRequest;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using game::ObjListSet;
using game::ObjStepBlock;
using game::ParticleRequest;
using zadove::test::FakeFunction;

// Loads the overlay into emulated memory, builds by hand the records it reads and replaces the
// routines it calls, then checks what it writes and passes on. The faked pool create hands out one
// prepared object, so the service tests and the frame test look at the same particle. A request
// goes through the list check and the pool before speeds and colours are written. The frame path
// needs the init first, since that stores the state routine which frame() then follows. Each test
// runs at two load addresses, so places inside the overlay are expected relative to base.
constexpr uint32_t kRom = 0xC2DA70, kLink = 0x804D2B10;
constexpr uint32_t kParticle = 0x80300000, kParticleGfx = 0x80300400;
constexpr uint32_t kRegistry = 0x80310000, kSlots = 0x80310100, kCurrentList = 0x80311000, kStage = 0x80312000;
// Fakes are registered at kEntryStart and kStep, and the overlay reaches them through pointers:
// the first from the pose entry, the second from the step block.
constexpr uint32_t kRequest = 0x80303000, kPoses = 0x80304000, kEntryStart = 0x807E0000, kStep = 0x807E0100;

class ColourParticleTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* release = nullptr;
    FakeFunction* listed = nullptr;
    FakeFunction* create = nullptr;

    void SetUp() override {
        base = GetParam();
        // The load comes first because the writes after it patch tables inside the loaded image; a
        // failed load ends the set-up here.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        wr<uint32_t>(rdram(), base + ColourParticleOverlay::kStateTable,
                     game::address_of<colour_particle_state_live>());
        wr<uint32_t>(rdram(), base + ColourParticleOverlay::kStateTable + 4,
                     game::address_of<colour_particle_state_gone>());
        // The pose entry keeps its start routine at offset 8 and the list of its 16-bit frame
        // values at offset 12.
        wr<uint32_t>(rdram(), base + ColourParticleOverlay::kPoseEntry + 8, kEntryStart);
        wr<uint32_t>(rdram(), base + ColourParticleOverlay::kPoseEntry + 12, kPoses);
        // Frame values 5, 6, 7, 8: the sequence ends at its fourth step.
        for (uint16_t i = 0; i < 4; i++) wr<uint16_t>(rdram(), kPoses + 2u * i, static_cast<uint16_t>(5 + i));
        // Colour index 1 of each table: bytes t.0 .. t.7 for table t.
        for (uint32_t t = 0; t < 3; t++) {
            // The tables lie 0x28 bytes apart with eight bytes to a colour, so index 1 starts 8
            // bytes in. Byte 3 of table 2 goes to base + 0x51B and holds 16 * 2 + 3 = 35, a value
            // that tells both its table and its place.
            for (uint32_t i = 0; i < 8; i++)
                wr<uint8_t>(rdram(), base + 0x4C0 + 0x28 * t + 8 + i, static_cast<uint8_t>(16 * t + i));
        }
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // Ten entries keep the current list below the 150 at which the service refuses.
        make<ObjList>(kCurrentList).set(ObjList::count, 10);
        put(ObjListSet::kAddress, ObjListSet::current, kCurrentList);
        put(GameGlobals::stage_descs.at(GameGlobals::kAddress), game::StageDescSet::current, kStage);
        put(kStage, game::StageDesc::flags, 0u);
        make<GameObject>(kParticle).set(GameObject::gfx, kParticleGfx).set(GameObject::hidden, 1);
        for (uint32_t i = 0; i < 4; i++) {
            // The table bytes written above run from 0 to 39, so a colour byte still at 0xEE was
            // not written.
            put(kParticleGfx, ObjGfx::prim_colour[i], 0xEE);
            put(kParticleGfx, ObjGfx::env_colour[i], 0xEE);
        }
        // Starting the entry puts the step routine in the block and leaves the step index alone,
        // which is why the first frame value is 5 and not 6.
        fake(kEntryStart, "entry start").does([](uint8_t* rdram, zadove_context* ctx) {
            wr<uint32_t>(rdram, ObjStepBlock::routine.at(GameObject::step_block.at(game::arg_u32(rdram, ctx, 0))),
                         kStep);
        });
        // Moves the index on by one and answers 0 each time, so the end of the sequence has to be
        // found from the frame value, not from this answer.
        fake(kStep, "step").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t at = ObjStepBlock::step.at(GameObject::step_block.at(game::arg_u32(rdram, ctx, 0)));
            wr<int32_t>(rdram, at, rd<int32_t>(rdram, at) + 1);
            game::ret(ctx, 0);
        });
        release = &replace<object_release>("release").returns(1);
        create = &replace<pool_object_create>("pool create").returns(kParticle);
        replace<kind_free_instance_number>("instance").returns(0x200);
        listed = &replace<object_pending_add>("listed");
        put(kRequest, ColourParticleRequest::colour_index, 1);
        // The motion part does not begin where the request does, so its fields are addressed from
        // its own start.
        const uint32_t motion = ColourParticleRequest::motion.at(kRequest);
        for (uint32_t i = 0; i < 3; i++) put(motion, ParticleRequest::position[i], 30.0f + static_cast<float>(i));
        for (uint32_t i = 0; i < 2; i++) {
            put(motion, ParticleRequest::scale[i], 1.5f);
            put(motion, ParticleRequest::speed[i], -1.0f);
            put(motion, ParticleRequest::steps[i], 0.5f);
        }
    }

    uint32_t serve() { return static_cast<uint32_t>(caller.call(colour_particle_service_make, kRequest)); }
    void set_up() { caller.call(colour_particle_init, kParticle); }
    // The routine is read from the object at each call, so a change of state in one frame takes
    // effect in the next. It needs set_up() first, which fills the field.
    void frame() { caller.call_addr(get(kParticle, GameObject::state_routine), kParticle); }
    // Four prim bytes, then four env bytes: the order of the eight bytes of a colour in the
    // tables.
    std::vector<int> colours() {
        std::vector<int> c;
        for (uint32_t i = 0; i < 4; i++) c.push_back(get(kParticleGfx, ObjGfx::prim_colour[i]));
        for (uint32_t i = 0; i < 4; i++) c.push_back(get(kParticleGfx, ObjGfx::env_colour[i]));
        return c;
    }
};

// With pool_init and pointer_list_put replaced, neither the pool nor the slot changes, and the
// test sees the arguments alone. The entry sits at the very start of the image and answers the
// address of the init.
TEST_P(ColourParticleTest, EntrySetsUpThePoolAndPutsTheServiceInItsSlot) {
    FakeFunction& pool = replace<pool_init>("pool set-up");
    FakeFunction& put_slot = replace<pointer_list_put>("put in slot").returns(1);
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0u)), game::address_of<colour_particle_init>());
    EXPECT_EQ(std::tuple(pool.last_call().arg(0), pool.last_call().arg(1), pool.last_call().arg(2)),
              std::tuple(base + 0x5E0, base + 0x5F0, 20u));
    ASSERT_EQ(put_slot.call_count(), 1u);
    EXPECT_EQ(std::tuple(put_slot.last_call().arg(1), put_slot.last_call().arg(2)),
              std::tuple(4u, game::address_of<colour_particle_service_make>()));
    // A later load takes the slot again, whatever it holds.
    wr<uint32_t>(rdram(), kSlots + 16, 0x807F0000u);
    // Slot 4 is the word at kSlots + 16. It now holds another non-zero pointer and the put is
    // still made, so the entry does not go by what is there.
    caller.call_addr(base, 0u);
    EXPECT_EQ(put_slot.call_count(), 2u);
}

TEST_P(ColourParticleTest, ServiceMakesItFromTheRequestInTheStagesColours) {
    EXPECT_EQ(serve(), kParticle);
    // The upper half is the kind code 0x4009, the lower half the instance number 0x200 that the
    // fake gives.
    EXPECT_EQ(create->last_call().arg(1), 0x40090200u);
    EXPECT_EQ(create->last_call().arg(2), std::bit_cast<uint32_t>(30.0f)) << "the position follows the colour index";
    EXPECT_EQ(create->last_call().arg(4), std::bit_cast<uint32_t>(32.0f));
    auto p = record<GameObject>(kParticle);
    // The request carries two speeds and two steps, so the third component of each stays 0.
    EXPECT_EQ(p.get_all(GameObject::velocity), (std::vector<float>{-1.0f, -1.0f, 0.0f}));
    EXPECT_EQ(p.get_all(GameObject::velocity_step), (std::vector<float>{0.5f, 0.5f, 0.0f}));
    EXPECT_EQ(get(kParticle, GameObject::local_scale[1]), 1.5f);
    EXPECT_EQ(listed->call_count(), 1u);
    // Selector (the flags' top two bits) -> table; 3 shares the table of 2.
    for (auto [selector, table] : {std::pair{0u, 0}, {1u, 1}, {2u, 2}, {3u, 2}}) {
        // The lower 30 bits are all set to show that they take no part in the choice: selector 2
        // gives 0xBFFFFFFF and must still pick table 2, bytes 32 to 39.
        put(kStage, game::StageDesc::flags, selector << 30 | 0x3FFFFFFFu);
        ASSERT_EQ(serve(), kParticle);
        std::vector<int> expected;
        for (int i = 0; i < 8; i++) expected.push_back(16 * table + i);
        EXPECT_EQ(colours(), expected) << selector;
    }
}

// The list is checked before the pool: at 150 entries the create routine is not called, at 149 it
// is. When the pool then answers 0, the service has to stop before it lists or colours anything,
// as there is no object to write to.
TEST_P(ColourParticleTest, ServiceMakesNothingWithAFullListOrPool) {
    put(kCurrentList, ObjList::count, 150);
    EXPECT_EQ(serve(), 0u);
    EXPECT_EQ(create->call_count(), 0u);
    put(kCurrentList, ObjList::count, 149);
    create->returns(0);
    EXPECT_EQ(serve(), 0u);
    EXPECT_EQ(listed->call_count(), 0u);
    EXPECT_EQ(colours(), std::vector<int>(8, 0xEE));
}

TEST_P(ColourParticleTest, FadesEveryFrameAndGoesAtTheSequencesLastFrameValue) {
    // From 20 the opacity falls by 8 a frame to 12, 4 and then 0: the last step is held at 0 and
    // does not wrap round to 252.
    put(kParticleGfx, ObjGfx::prim_colour[3], 20);
    set_up();
    EXPECT_EQ(get(kParticle, GameObject::hidden), 0);
    EXPECT_EQ(get(kParticleGfx, ObjGfx::frame_flags), base + 0x490);
    EXPECT_EQ(get(GameObject::step_block.at(kParticle), ObjStepBlock::chain), base + 0x4AC);
    EXPECT_EQ(get(kParticle, GameObject::frame_id), 5);
    EXPECT_EQ(get(kParticle, GameObject::fullness), 255);
    EXPECT_EQ(get(kParticle, GameObject::motion_routine), game::function_address<object_motion_default>);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    // The init has raised this flag; once it is cleared, a later 1 must come from the frames.
    put(game::ObjectRun::change_flag, 0);
    // Invisible after three frames, still there until frame value 8.
    std::vector<int> opacities;
    for (int i = 0; i < 2; i++) {
        frame();
        opacities.push_back(get(kParticleGfx, ObjGfx::prim_colour[3]));
    }
    EXPECT_EQ(opacities, (std::vector<int>{12, 4}));
    EXPECT_EQ(get(kParticle, GameObject::hidden), 0);
    EXPECT_EQ(get(kParticle, GameObject::sub_state), ColourParticleOverlay::kVariantAlive);
    frame();  // frame value 8
    EXPECT_EQ(get(kParticleGfx, ObjGfx::prim_colour[3]), 0);
    EXPECT_EQ(get(kParticle, GameObject::frame_id), 8);
    EXPECT_EQ(get(kParticle, GameObject::hidden), 1);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    EXPECT_EQ(get(kParticle, GameObject::sub_state), ColourParticleOverlay::kVariantRelease);
    // Going takes two frames. The one just run hides the particle and picks the release variant;
    // the state routine of the next one gives the object back, so the object has to stay usable in
    // between.
    EXPECT_EQ(release->call_count(), 0u);
    frame();
    ASSERT_EQ(release->call_count(), 1u);
    EXPECT_EQ(release->last_call().arg(0), kParticle);
}

// The second address is not the one the overlay is linked for, so an address left unadjusted would
// miss the values expected from base.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, ColourParticleTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
