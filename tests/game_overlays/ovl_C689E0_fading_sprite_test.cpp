// The pooled fading sprite effect at its link address and elsewhere: its
// service makes it from a request in the overlay's pool, it fades, eases
// and animates each frame, draws a blended two-pose quad and goes once its
// animation shows the last frame.
#include <bit>
#include <tuple>
#include <utility>
#include <vector>

#include "game/records/particle_request.h"
#include "game/records/fading_sprite.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/stage.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::ColourParticleRequest;
using game::FadingSpriteOverlay;
using game::FadingSpriteWork;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using game::ObjStateEntry;
using game::ObjStepBlock;
using game::Vtx;
using zadove::test::FakeFunction;

// Tests the fading sprite's routines on hand-placed records, with the pool, heap, instance number,
// pending list and release replaced by fakes. A sprite's life runs in order: request() fills in
// the request, spawn() has the service build the sprite, init() installs the state and draw
// routines, and frame() calls the state routine until the sprite is released. Fake animation
// routines move on one step a frame, so the pose shown equals the number of frames played. Drawing
// is checked by comparing the display list word for word.
constexpr uint32_t kRom = 0xC689E0;
constexpr uint32_t kLink = 0x8051F080;
constexpr uint32_t kEffect = 0x80300000, kGfx = 0x80300400, kKindDesc = 0x80300800;
constexpr uint32_t kRegistry = 0x80310000, kSlots = 0x80310100, kList = 0x80310200, kStage = 0x80311000;
constexpr uint32_t kRequest = 0x80303000, kBlock = 0x80304000, kPoses = 0x80302100;
constexpr uint32_t kContext = 0x80305000, kCommands = 0x80306000, kTexture = 0x80400000;
// Addresses of the two fake animation routines. SetUp puts kEntryStart into the overlay's entry,
// and the routine there installs kStep in the object's step block.
constexpr uint32_t kEntryStart = 0x807E0000, kStep = 0x807E0100;

class FadingSpriteTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* create = nullptr;
    FakeFunction* heap = nullptr;
    FakeFunction* unlisted = nullptr;
    FakeFunction* release = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The first two table entries belong to mode 0: sub_state 0 plays the sprite and sub_state
        // 1 lets it go.
        const uint32_t table = base + FadingSpriteOverlay::kStateTable;
        wr<uint32_t>(rdram(), table, game::address_of<fading_sprite_state_play>());
        wr<uint32_t>(rdram(), table + 4, game::address_of<fading_sprite_state_gone>());
        wr<uint32_t>(rdram(), table + 8, 0x807E0F00u);  // a row of its own for mode 1
        const uint32_t entry = base + FadingSpriteOverlay::kEntry;
        put(entry, ObjStateEntry::start_routine, kEntryStart);
        put(entry, ObjStateEntry::frame_ids, kPoses);
        // Step n maps to pose n, so frame_id can be read as the step number. Pose 7 is the one
        // that ends the sprite.
        for (uint16_t i = 0; i < 8; i++) wr<uint16_t>(rdram(), kPoses + 2u * i, i);
        // Colour set n of table k: bytes 16 k + 8 n + i.
        for (uint32_t k = 0; k < 3; k++)
            for (uint32_t i = 0; i < 24; i++)
                wr<uint8_t>(rdram(), base + FadingSpriteOverlay::kColourSets[k] + i,
                            static_cast<uint8_t>(0x40 * k + i));
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        put(game::ObjListSet::kAddress, game::ObjListSet::current, kList);
        make<ObjList>(kList).set(ObjList::count, 20);
        put(GameGlobals::stage_descs.at(GameGlobals::kAddress), game::StageDescSet::current, kStage);
        put(kStage, game::StageDesc::flags, 0u);
        // The record starts hidden and with 0xFE00 in its low id half, so the tests can see init
        // show it and the service keep those bits. The target velocity is set here because
        // request() writes none.
        make<GameObject>(kEffect)
            .set(GameObject::magic, GameObject::kMagic)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::kind_desc, kKindDesc)
            .set(GameObject::id, 0x4012FE00u)
            .set(GameObject::hidden, 1)
            .set(GameObject::target_velocity, {0.0f, -2.0f, 0.0f});
        put(kKindDesc, game::ObjKindDesc::images, kTexture);
        for (uint32_t i = 0; i < 0x40; i += 4) wr<uint32_t>(rdram(), kGfx + i, 0u);
        // The same record comes back on each call, so spawning twice acts like reusing a pool
        // element.
        create = &replace<pool_object_create>("pool create").returns(kEffect);
        replace<kind_free_instance_number>("instance").returns(0x205);
        heap = &replace<heap_alloc>("heap").returns(kBlock);
        unlisted = &replace<object_pending_add>("unlisted");
        release = &replace<object_release>("release");
        // The entry's start routine puts the step routine in; each step
        // routine call shows the next step for one frame.
        fake(kEntryStart, "entry start").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t block = GameObject::step_block.at(game::arg_u32(rdram, ctx, 0));
            wr<uint32_t>(rdram, ObjStepBlock::routine.at(block), kStep);
            wr<int32_t>(rdram, ObjStepBlock::step.at(block), 0);
        });
        // A tick of 0 marks the first frame of a step. The ending depends on it, so under this
        // routine step 7 ends the sprite as soon as it shows.
        fake(kStep, "step").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t block = GameObject::step_block.at(game::arg_u32(rdram, ctx, 0));
            wr<int32_t>(rdram, ObjStepBlock::step.at(block), rd<int32_t>(rdram, ObjStepBlock::step.at(block)) + 1);
            wr<uint32_t>(rdram, ObjStepBlock::tick.at(block), 0u);
        });
    }

    void request(int32_t colour_set) {
        put(kRequest, ColourParticleRequest::colour_index, colour_set);
        // Written as one run from position onwards, which relies on the request's fields lying
        // next to each other: position 10, 20, 30, scale 1.5, 2.5, speed 3, -4 and easing step
        // 0.5, 0.25. No two values are alike, so a swapped field shows.
        const float values[9] = {10.0f, 20.0f, 30.0f, 1.5f, 2.5f, 3.0f, -4.0f, 0.5f, 0.25f};
        for (uint32_t i = 0; i < 9; i++)
            wr<float>(rdram(), game::ParticleRequest::position.at(ColourParticleRequest::motion.at(kRequest)) + 4 * i,
                      values[i]);
    }
    uint32_t spawn() { return static_cast<uint32_t>(caller.call(fading_sprite_service_make, kRequest)); }
    void init() { caller.call(fading_sprite_init, kEffect); }
    void frame() { caller.call_addr(effect().get(GameObject::state_routine), kEffect); }
    zadove::test::Record<GameObject> effect() { return record<GameObject>(kEffect); }
    uint8_t fade() { return get(kGfx, ObjGfx::prim_colour[3]); }
};

TEST_P(FadingSpriteTest, EntrySetsUpThePoolAndOffersTheServiceOnlyInAnEmptySlot) {
    FakeFunction& pool = replace<pool_init>("pool set-up");
    FakeFunction& put_slot = replace<pointer_list_put>("put in slot").returns(1);
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base)), game::address_of<fading_sprite_init>());
    EXPECT_EQ(std::tuple(pool.last_call().arg(0), pool.last_call().arg(1), pool.last_call().arg(2)),
              std::tuple(base + FadingSpriteOverlay::kPool, base + FadingSpriteOverlay::kPoolStorage, 10u));
    ASSERT_EQ(put_slot.call_count(), 1u);
    EXPECT_EQ(std::tuple(put_slot.last_call().arg(0), put_slot.last_call().arg(1), put_slot.last_call().arg(2)),
              std::tuple(kRegistry, 10u, game::address_of<fading_sprite_service_make>()));
    // The fake pointer_list_put stores nothing, so the slot is filled by hand: slot 10 at 4 bytes
    // a pointer is kSlots + 40. With the slot taken the entry must not offer its service, and the
    // call count stays at 1.
    wr<uint32_t>(rdram(), kSlots + 40, 0x807F0000u);
    caller.call_addr(base);
    EXPECT_EQ(put_slot.call_count(), 1u);
}

TEST_P(FadingSpriteTest, ServiceMakesTheEffectFromTheRequest) {
    request(2);
    EXPECT_EQ(spawn(), kEffect);
    const auto& call = create->last_call();
    EXPECT_EQ(std::tuple(call.arg(0), call.arg(1), call.arg(2), call.arg(3), call.arg(4)),
              std::tuple(base + FadingSpriteOverlay::kPool, 0x40120200u, std::bit_cast<uint32_t>(10.0f),
                         std::bit_cast<uint32_t>(20.0f), std::bit_cast<uint32_t>(30.0f)));
    // The result is 0xFE05: the number's bit 0x200 falls inside the class bits, leaving 5 to be
    // seen.
    EXPECT_EQ(effect().get(GameObject::id_low), 0xFE00 | 0x205) << "the class bits kept, the instance number put in";
    EXPECT_EQ(effect().get(GameObject::local_scale, 0), 1.5f);
    EXPECT_EQ(effect().get(GameObject::local_scale, 1), 2.5f);
    EXPECT_EQ(effect().get_all(GameObject::velocity), (std::vector<float>{3.0f, -4.0f, 0.0f}));
    EXPECT_EQ(effect().get_all(GameObject::velocity_step), (std::vector<float>{0.5f, 0.25f, 0.0f}));
    // A set is 8 bytes, four for prim and four for env, so set 2 is bytes 16 to 23 and the two
    // checks read its ends.
    EXPECT_EQ(get(kGfx, ObjGfx::prim_colour[0]), 16) << "set 2 of the first table";
    EXPECT_EQ(get(kGfx, ObjGfx::env_colour[3]), 23);
    // The work record points to a heap block, so the object carries a routine that can give the
    // block back when the work goes.
    EXPECT_EQ(effect().get(GameObject::work_release), game::address_of<fading_sprite_work_release>());
    const uint32_t w = effect().get(GameObject::work);
    EXPECT_EQ(get(w, FadingSpriteWork::vertices), kBlock);
    EXPECT_EQ(heap->last_call().arg(0), 64u);
    using Corner = std::tuple<int16_t, int16_t, int16_t, uint16_t, int16_t, int16_t, uint32_t>;
    // The 64 bytes are four 16-byte vertices, the corners of a 16 by 16 square centred on the
    // origin. The fields are x, y, z, flag, s, t and colour; s follows x and t follows y, from 0
    // on the negative side to 1024 on the positive.
    const std::vector<Corner> expected = {
        {-8, -8, 0, 0, 0, 0, 0u}, {8, -8, 0, 0, 1024, 0, 0u}, {-8, 8, 0, 0, 0, 1024, 0u}, {8, 8, 0, 0, 1024, 1024, 0u}};
    std::vector<Corner> corners;
    for (uint32_t i = 0; i < 4; i++) {
        const uint32_t v = kBlock + Vtx::kSize * i;
        corners.emplace_back(get(v, Vtx::x), get(v, Vtx::y), get(v, Vtx::z), get(v, Vtx::flag), get(v, Vtx::s),
                             get(v, Vtx::t), get(v, Vtx::rgba));
    }
    EXPECT_EQ(corners, expected);
    ASSERT_EQ(unlisted->call_count(), 1u);
    EXPECT_EQ(unlisted->last_call().arg(0), kEffect);
}

TEST_P(FadingSpriteTest, TheStageFlagsChooseTheColourTable) {
    // Table k, set 1: first byte 0x40 k + 8.
    for (const auto& [flags, first] : {std::pair{0x3FFFFFFFu, 8}, std::pair{0x40000000u, 0x48},
                                       std::pair{0x80000000u, 0x88}, std::pair{0xC0000000u, 0x88}}) {
        // The top two flag bits choose the table. 0x3FFFFFFF sets the other 30 and still gives
        // table 0, 0x40000000 gives table 1, and the top bit gives table 2 even when both are set.
        // first + 7 is the last byte of the set, so both its ends must come from the same table.
        put(kStage, game::StageDesc::flags, flags);
        caller.call(fading_sprite_set_colours, kGfx, 1u);
        EXPECT_EQ(get(kGfx, ObjGfx::prim_colour[0]), first) << std::hex << flags;
        EXPECT_EQ(get(kGfx, ObjGfx::env_colour[3]), first + 7) << std::hex << flags;
    }
}

TEST_P(FadingSpriteTest, AReusedRecordKeepsItsVertexBlock) {
    request(0);
    spawn();
    const uint32_t w = effect().get(GameObject::work);
    // Overwriting the block tells vertices written by the second spawn from those left by the
    // first.
    for (uint32_t i = 0; i < Vtx::kSize * 4; i += 4) wr<uint32_t>(rdram(), kBlock + i, 0xFFFFFFFFu);
    spawn();
    // One allocation serves both spawns, because the work and its block stay with the pool
    // element. A second allocation would overwrite the pointer and lose the first block.
    EXPECT_EQ(heap->call_count(), 1u);
    EXPECT_EQ(effect().get(GameObject::work), w);
    EXPECT_EQ(get(kBlock, Vtx::x), -8) << "the vertices written again";
}

TEST_P(FadingSpriteTest, NothingIsMadeWhenTheListOrThePoolIsFull) {
    request(0);
    // 150 is the lowest count refused, and then the pool is not even asked. At 149 the pool is
    // asked, and its 0 comes back as the service's result.
    put(kList, ObjList::count, int16_t{150});
    EXPECT_EQ(spawn(), 0u);
    EXPECT_EQ(create->call_count(), 0u);
    put(kList, ObjList::count, int16_t{149});
    create->returns(0);
    EXPECT_EQ(spawn(), 0u);
    EXPECT_EQ(create->call_count(), 1u);
    EXPECT_EQ(unlisted->call_count(), 0u);
}

TEST_P(FadingSpriteTest, WithoutAVertexBlockNoVerticesAndNoCommandsAreWritten) {
    // A failed allocation still gives a sprite, with a null vertices pointer in its work. The draw
    // must check that pointer and leave the cursor alone, or its vertex load would name address 0.
    heap->returns(0);
    request(0);
    EXPECT_EQ(spawn(), kEffect);
    EXPECT_EQ(get(effect().get(GameObject::work), FadingSpriteWork::vertices), 0u);
    init();
    put(kContext, game::GfxBuffer::cursor, kCommands);
    caller.call(fading_sprite_draw, kContext, kEffect);
    EXPECT_EQ(get(kContext, game::GfxBuffer::cursor), kCommands);
}

TEST_P(FadingSpriteTest, InitStartsPlayingWithTheDrawHook) {
    put(game::ObjectRun::change_flag, 0);
    init();
    EXPECT_EQ(std::tuple(effect().get(GameObject::mode), effect().get(GameObject::sub_state)),
              std::tuple(uint8_t{0}, uint8_t{0}));
    EXPECT_EQ(effect().get(GameObject::state_routine), game::address_of<fading_sprite_state_play>());
    EXPECT_EQ(effect().get(GameObject::hidden), 0);
    EXPECT_EQ(effect().get(GameObject::fullness), 255);
    EXPECT_EQ(effect().get(GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + FadingSpriteOverlay::kGraphics);
    EXPECT_EQ(get(kGfx, ObjGfx::draw_b), game::address_of<fading_sprite_draw>());
    EXPECT_EQ(get(GameObject::step_block.at(kEffect), ObjStepBlock::chain), base + FadingSpriteOverlay::kEntry);
    // This is kStep and not kEntryStart because init has already run the entry's start routine,
    // which put it in.
    EXPECT_EQ(get(GameObject::step_block.at(kEffect), ObjStepBlock::routine), kStep);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
}

TEST_P(FadingSpriteTest, FadesWithWrapEasesAndEndsAfterTheLastFrameShows) {
    request(0);
    spawn();
    init();
    // The alpha loses 32 a frame: 255 becomes 223 after one, 63 after six and 31 after seven.
    put(kGfx, ObjGfx::prim_colour[3], uint8_t{255});
    std::vector<int> fades;
    for (int i = 0; i < 6; i++) {
        frame();
        fades.push_back(fade());
    }
    EXPECT_EQ(fades, (std::vector<int>{223, 191, 159, 127, 95, 63}));
    // From -4.0 at 0.25 a frame, six frames bring y to -2.5, still short of its target of -2.0. x
    // goes from 3.0 at 0.5 a frame and lands on 0.0 on the sixth.
    EXPECT_EQ(effect().get(GameObject::velocity, 1), -2.5f) << "y eased toward its target";
    EXPECT_EQ(effect().get(GameObject::velocity, 0), 0.0f) << "x eased to its target";
    EXPECT_EQ(effect().get(GameObject::frame_id), 6);
    frame();  // frame value 7 on its first frame: ending
    EXPECT_EQ(fade(), 31);
    EXPECT_EQ(effect().get(GameObject::frame_id), 7);
    // Ending takes two frames. The first shows pose 7, hides the sprite and moves to sub_state 1
    // without releasing anything; the second runs the gone routine, which releases it.
    EXPECT_EQ(effect().get(GameObject::hidden), 1);
    EXPECT_EQ(std::tuple(effect().get(GameObject::mode), effect().get(GameObject::sub_state)),
              std::tuple(uint8_t{0}, uint8_t{1}));
    EXPECT_EQ(release->call_count(), 0u);
    frame();
    ASSERT_EQ(release->call_count(), 1u);
    EXPECT_EQ(release->last_call().arg(0), kEffect);
}

TEST_P(FadingSpriteTest, TheLastFrameEndsItOnlyOnItsFirstFrame) {
    init();
    // The step routine holds step 7 without restarting its timer.
    put(GameObject::step_block.at(kEffect), ObjStepBlock::step, 7);
    // A tick other than 0 means step 7 began on an earlier frame, so pose 7 alone must not end the
    // sprite.
    put(GameObject::step_block.at(kEffect), ObjStepBlock::tick, 2u);
    put(GameObject::step_block.at(kEffect), ObjStepBlock::routine, 0x807E0200u);
    fake(0x807E0200u, "hold");
    // 15 - 32 is -17, which a byte holds as 239.
    put(kGfx, ObjGfx::prim_colour[3], uint8_t{15});
    frame();
    EXPECT_EQ(fade(), 239) << "the fade wraps";
    EXPECT_EQ(effect().get(GameObject::frame_id), 7);
    EXPECT_EQ(effect().get(GameObject::state_routine), game::address_of<fading_sprite_state_play>());
}

TEST_P(FadingSpriteTest, DrawsBothPosesBlendedWithTheFadeAsAlpha) {
    request(0);
    spawn();
    init();
    // The two alphas differ so that the list shows which is used. Both colour commands below end
    // in 0x80, the fade; the env colour's own 0x99 must not appear.
    record<ObjGfx>(kGfx)
        .set(ObjGfx::prim_colour, {0x11, 0x22, 0x33, 0x80})
        .set(ObjGfx::env_colour, {0x44, 0x55, 0x66, 0x99});
    put(kContext, game::GfxBuffer::cursor, kCommands);
    const uint32_t list = base + FadingSpriteOverlay::kQuadList;
    // The second image is the pose after the current one, and 255 wraps to 0.
    for (const auto& [pose, second] : {std::pair{5u, 6u}, std::pair{255u, 0u}}) {
        put(kEffect, GameObject::frame_id, static_cast<uint16_t>(pose));
        put(kContext, game::GfxBuffer::cursor, kCommands);
        caller.call(fading_sprite_draw, kContext, kEffect);
        // 24 commands of 8 bytes. Asserting the cursor first keeps the comparison below from
        // reading past what was written.
        ASSERT_EQ(get(kContext, game::GfxBuffer::cursor), kCommands + 24 * 8);
        // Each pair is the two words of one command. Images are 256 bytes, so pose 5 loads from
        // kTexture + 0x500 and the next from kTexture + 0x600. The second goes to texture memory
        // word 0x20, which at 8 bytes a word is just past the first. The last two commands load
        // the four vertices from the heap block and run the overlay's quad list.
        const std::vector<std::pair<uint32_t, uint32_t>> expected = {{0xE7000000, 0},
                                                                     {0xBA000018, 0x00182CF0},
                                                                     {0xB9000003, 0x0C184340},
                                                                     {0xB900031D, 0x0C184340},
                                                                     {0xFC161A60, 0x25FD2578},
                                                                     {0xB7000000, 0x00000204},
                                                                     {0xFA000000, 0x11223380},
                                                                     {0xFB000000, 0x44556680},
                                                                     {0xFD68000F, kTexture + pose * 256},
                                                                     {0xF5680400, 0x07080200},
                                                                     {0xE6000000, 0},
                                                                     {0xF4000000, 0x0703C03C},
                                                                     {0xE7000000, 0},
                                                                     {0xF5680400, 0x00080200},
                                                                     {0xF2000000, 0x0003C03C},
                                                                     {0xFD68000F, kTexture + second * 256},
                                                                     {0xF5680420, 0x07080200},
                                                                     {0xE6000000, 0},
                                                                     {0xF4000000, 0x0703C03C},
                                                                     {0xE7000000, 0},
                                                                     {0xF5680420, 0x01080200},
                                                                     {0xF2000000, 0x0103C03C},
                                                                     {0x0400103F, kBlock},
                                                                     {0x06000000, list}};
        EXPECT_EQ(display_list(kCommands, kCommands + 24 * 8), expected) << "pose " << pose;
    }
}

TEST_P(FadingSpriteTest, WorkReleaseFreesTheVertexBlock) {
    FakeFunction& free_block = replace<heap_release>("free");
    request(0);
    spawn();
    // The routine takes the work record, not the object, and finds the block through its vertices
    // pointer. spawn() alone installs it, so init() is not needed here.
    caller.call_addr(effect().get(GameObject::work_release), effect().get(GameObject::work));
    ASSERT_EQ(free_block.call_count(), 1u);
    EXPECT_EQ(free_block.last_call().arg(0), kBlock);
}

// Expected addresses inside the overlay are written as base plus an offset, so the same checks
// hold at both load addresses.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, FadingSpriteTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
