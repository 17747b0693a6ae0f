// The sequence sprite at its link address and elsewhere: the ten kinds'
// starts, the set-up with its turret child and the stage's shifts, giving up
// without work, instance or child, the timed sequences handing their frame
// to the child, and the draw's commands and vertices.
#include <bit>
#include <utility>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/sequence_sprite.h"
#include "game/records/sprite_turret.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::MotionDescriptor;
using game::SequenceSpriteFrame;
using game::Vtx;
using zadove::test::FakeFunction;
using Data = game::SequenceSpriteOverlay;
using Work = game::SequenceSpriteWork;
using Command = std::pair<uint32_t, uint32_t>;

// The suite loads this overlay at kLink and at a second base, so table addresses are always taken
// relative to base.
constexpr uint32_t kRom = 0xDBF280, kLink = 0x806994D0;
// The sprite, its child and both their work blocks have fixed places, because the allocator and
// the object creation are replaced and simply return these addresses.
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kWork = 0x80300800, kChild = 0x80301000;
constexpr uint32_t kChildWork = 0x80301400, kDesc = 0x80301800, kMotions = 0x80302000, kKindId = 0x80303000;
constexpr uint32_t kContext = 0x80304000, kList = 0x80305000, kTexture = 0x80306000, kPalette = 0x80306800;
constexpr uint32_t kRoutine = 0x807E1000;  // per-frame routines: kRoutine + 0x10 * (5 mode + sub-state)
constexpr uint32_t kMarker = 0xAB000000;   // what the stand-in list helpers append, with their mode

// One address per table cell, so the routine found in the record names its mode and sub-state:
// mode 1, sub-state 4 is cell 9, or 0x807E1090.
uint32_t state_routine(uint32_t mode, uint32_t sub) { return kRoutine + 0x10 * (5 * mode + sub); }

// The fixture loads the overlay, fills its tables with values that reveal their own index, and
// replaces memory, creation, attach and destroy. The init thus runs in full while the records stay
// in place to be read, even after the sprite has been destroyed.
class SequenceSpriteTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        for (uint32_t mode = 0; mode < 2; mode++)
            for (uint32_t sub = 0; sub < 5; sub++)
                mem().write<uint32_t>(at(Data::kStateTable) + Data::kStateRow * mode + 4 * sub,
                                      state_routine(mode, sub));
        // Sub-state s, facing d: descriptor facing d with target y speed 10 s + d.
        for (uint32_t sub = 0; sub < 5; sub++) {
            // Each sub-state has its own pair of descriptors, 0x100 apart, and the facing picks
            // one of the pair. Sub-state 3 facing 0 holds speed 30 and sub-state 4 facing 1 holds
            // 41, so the speed alone tells which descriptor was used.
            mem().write<uint32_t>(at(Data::kMotionTables) + 4 * sub, kMotions + 0x100 * sub);
            for (uint32_t d = 0; d < 2; d++) {
                const uint32_t m = kMotions + 0x100 * sub + MotionDescriptor::kSize * d;
                put(m, MotionDescriptor::pose, static_cast<int32_t>(d));
                mem().write<float>(m + 12, static_cast<float>(10 * sub + d));
            }
        }
        // Each vertex word holds 0x100 plus its own byte offset, so a copied word shows where it
        // came from.
        for (uint32_t i = 0; i < Work::kVertexBytes; i += 4) mem().write<uint32_t>(at(Data::kVertices) + i, 0x100 + i);
        make_sprite(0x4585);
        // These are the good answers, with which the init runs to its end. The pointers are kept
        // so that a test can turn one into a failure.
        work_alloc = &replace<object_work_alloc>("work").returns(kWork);
        instance = &replace<kind_free_instance_number>("instance").returns(600);
        create = &replace<object_create>("create").returns(kChild);
        attach = &replace<object_child_attach>("attach");
        destroy = &replace<object_destroy>("destroy");
    }
    uint32_t at(uint32_t offset) const { return base + offset; }
    // Rebuilds sprite, child and work for one case. The work is filled with ones so that each zero
    // the init must write can be seen, and the child is given work so that there is somewhere to
    // hand the frame.
    void make_sprite(uint16_t kind) {
        make<GameObject>(kObj)
            .set(GameObject::kind_code, kind)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::hidden, 1)
            .set(GameObject::local_pos[0], 100.0f);
        make<GameObject>(kChild).set(GameObject::work, kChildWork);
        for (uint32_t i = 0; i < Work::kSize; i += 4) mem().write<uint32_t>(kWork + i, 0xFFFFFFFF);
    }
    void init() { caller.call(sequence_sprite_init, kObj); }
    uint32_t base = 0;
    FakeFunction *work_alloc = nullptr, *instance = nullptr, *create = nullptr, *attach = nullptr, *destroy = nullptr;
};

// Runs the init for all ten kinds and checks the facing and sub-state each one starts with, then
// tries the first code past the family.
TEST_P(SequenceSpriteTest, EachKindStartsWithItsFacingAndSubState) {
    EXPECT_EQ(game::address_of<sequence_sprite_entry>(), base);
    mem().write<uint16_t>(kKindId, 0x1234);
    EXPECT_EQ(call_u32(sequence_sprite_entry, kKindId), game::address_of<sequence_sprite_init>());
    struct Case {
        uint16_t kind;
        int32_t facing;
        uint32_t sub;
    };
    // The kinds do not follow a simple order: 0x4584, 0x4587 and 0x458D face 1, the others 0.
    // Sub-state 2 belongs to 0x4586 and 0x4587, while 3 and 4 have one kind each.
    const Case cases[] = {{0x4584, 1, 1}, {0x4585, 0, 1}, {0x4586, 0, 2}, {0x4587, 1, 2}, {0x4588, 0, 1},
                          {0x4589, 0, 1}, {0x458A, 0, 1}, {0x458B, 0, 1}, {0x458C, 0, 3}, {0x458D, 1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        make_sprite(c.kind);
        init();
        EXPECT_EQ(get(kObj, GameObject::mode), 1);
        EXPECT_EQ(get(kObj, GameObject::sub_state), c.sub);
        EXPECT_EQ(get(kObj, GameObject::state_routine), state_routine(1, c.sub));
        EXPECT_EQ(get(kObj, GameObject::motion_index), c.facing);
        EXPECT_EQ(get(kObj, GameObject::pose), c.facing);
        // Checks both table indices at once: kind 0x4587 starts in sub-state 2 facing 1, so it
        // must get 21.
        EXPECT_EQ(get(kObj, GameObject::target_velocity[1]), static_cast<float>(10 * c.sub + c.facing));
    }
    const size_t made = create->call_count();
    // 0x458E is the turret child's own kind, right after the last sprite kind. The init must leave
    // such a record alone: no work, no child and no state.
    make_sprite(0x458E);
    init();
    EXPECT_EQ(create->call_count(), made) << "a code outside the family does nothing";
    EXPECT_EQ(get(kObj, GameObject::work), 0u);
    EXPECT_EQ(get(kObj, GameObject::state_routine), 0u);
}

TEST_P(SequenceSpriteTest, TheSetUpMakesTheTurretChildAndAppliesTheStageShift) {
    struct Case {
        uint16_t kind;
        uint8_t slot, sub_slot;
        // x is where the sprite, placed at 100, must end up; child_y is the height at which the
        // turret is created.
        float x, child_y;
    };
    // Only slot 4 with sub-slot 3 shifts the sprite: 0x4584 and 0x458D by 4, 0x4586 by 11, the
    // other two kinds not at all. The last two rows change one slot number each and must leave x
    // at 100. The turret's -17 goes with the kinds 0x458C and 0x458D.
    const Case cases[] = {
        {0x4584, 4, 3, 104.0f, 0.0f}, {0x458D, 4, 3, 104.0f, -17.0f}, {0x4586, 4, 3, 111.0f, 0.0f},
        {0x4585, 4, 3, 100.0f, 0.0f}, {0x458C, 4, 3, 100.0f, -17.0f}, {0x4584, 4, 2, 100.0f, 0.0f},
        {0x4586, 3, 3, 100.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.kind << " " << int{c.slot} << "/" << int{c.sub_slot});
        // The stage has to be in place before the init runs, as the shift is applied there.
        put(GameGlobals::kAddress, GameGlobals::stage_slot, c.slot);
        put(GameGlobals::kAddress, GameGlobals::stage_sub_slot, c.sub_slot);
        make_sprite(c.kind);
        init();
        EXPECT_EQ(work_alloc->last_call().arg(1), Work::kSize);
        EXPECT_EQ(get(kObj, GameObject::work), kWork);
        EXPECT_EQ(get(kObj, GameObject::hidden), 0);
        EXPECT_EQ(get(kObj, GameObject::fullness), 255);
        EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
        EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), at(Data::kGraphics));
        EXPECT_EQ(get(kGfx, game::ObjGfx::draw_b), game::address_of<sequence_sprite_draw>());
        EXPECT_EQ(get(kWork, Work::frame), 0);
        EXPECT_EQ(get(kWork, Work::countdown), 0);
        EXPECT_EQ(get(kWork, Work::step), 0);
        // The last word of the 0x80 vertex bytes, 0x100 + 0x7C, so the copy reached the end.
        EXPECT_EQ(mem().read<uint32_t>(kWork + Work::kVertices + 0x7C), 0x17Cu) << "the vertices copied";
        EXPECT_EQ(instance->last_call().arg(0), Data::kChildKind);
        // The new object's id has the kind in its upper half and the free instance number in its
        // lower: 600 is 0x258, which makes 0x458E0258.
        EXPECT_EQ(create->last_call().arg(0), 0x458E0000u | 600u);
        EXPECT_EQ(create->last_call().arg(1), 0u);
        // The fake sees raw argument words, so the float is recovered from its bits.
        EXPECT_EQ(std::bit_cast<float>(create->last_call().arg(2)), c.child_y);
        EXPECT_EQ(std::bit_cast<float>(create->last_call().arg(3)), 0.001f);
        EXPECT_EQ(get(kWork, Work::child), kChild);
        EXPECT_EQ(attach->last_call().arg(0), kObj);
        EXPECT_EQ(attach->last_call().arg(1), kChild);
        EXPECT_EQ(get(kChild, GameObject::attach_mode), GameObject::kAttachRotate);
        EXPECT_EQ(get(kObj, GameObject::local_pos[0]), c.x);
    }
}

// Makes one step of the set-up fail at a time and checks how far it got. In each case the sprite
// destroys itself once, attaches nothing and is left without facing or state.
TEST_P(SequenceSpriteTest, WithoutWorkInstanceOrChildTheSpriteGivesUp) {
    struct Case {
        const char* what;
        uint32_t work, instance, child;
        bool created;
    };
    // Only the last case gets as far as asking for the child, since without memory or a free
    // instance number there is nothing to create.
    const Case cases[] = {{"no work", 0, 600, kChild, false},
                          {"no instance", kWork, game::ObjId::kNoInstance, kChild, false},
                          {"no child", kWork, 600, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three answers are set every time, because a failure set for one case would otherwise
        // last into the next.
        work_alloc->returns(c.work);
        instance->returns(c.instance);
        create->returns(c.child);
        // The fakes count over the whole test, so each case compares against the counts before it.
        const size_t made = create->call_count(), attached = attach->call_count(), gone = destroy->call_count();
        make_sprite(0x4584);
        init();
        EXPECT_EQ(destroy->call_count(), gone + 1);
        EXPECT_EQ(destroy->last_call().arg(0), kObj);
        // The work is stored in the record before the child is tried, so it is still there when
        // the instance or the child fails.
        EXPECT_EQ(get(kObj, GameObject::work), c.work);
        if (c.work != 0) {
            // The work was filled with ones, so a 0 here was written by the init and no stale
            // child pointer is left.
            EXPECT_EQ(get(kWork, Work::child), 0u);
        }
        EXPECT_EQ(create->call_count(), made + (c.created ? 1 : 0));
        EXPECT_EQ(attach->call_count(), attached);
        // Kind 0x4584 would normally face 1, so a pose of 0 shows that the start was never
        // reached.
        EXPECT_EQ(get(kObj, GameObject::pose), 0) << "no facing";
        EXPECT_EQ(get(kObj, GameObject::state_routine), 0u) << "no state";
    }
}

// Plays sequence A for 60 calls against a list worked out by hand, then switches between routines
// in mid-sequence. Countdown and step live in the work and are shared by the sequences, so a
// switch carries on from where the last routine stopped.
TEST_P(SequenceSpriteTest, SequencesStepByDurationHandTheFrameOnAndResumeAtStepOne) {
    // A shows frames from 100 and B from 200, so a frame tells both sequence and step. Step 1 of A
    // has duration 0, the edge case, while the other steps of A last 2 and those of B last 1.
    for (uint32_t i = 0; i < Data::kSteps; i++) {
        mem().write<int32_t>(at(Data::kSequenceAFrames) + 4 * i, static_cast<int32_t>(100 + i));
        mem().write<int32_t>(at(Data::kSequenceADurations) + 4 * i, i == 1 ? 0 : 2);
        mem().write<int32_t>(at(Data::kSequenceBFrames) + 4 * i, static_cast<int32_t>(200 + i));
        mem().write<int32_t>(at(Data::kSequenceBDurations) + 4 * i, 1);
    }
    init();
    put(kObj, GameObject::velocity[1], 0.0f);
    // Replaces the 10 that the init took from the descriptor. At a step of 1 the speed reaches 4
    // on the fourth call and must then stay there.
    put(kObj, GameObject::target_velocity[1], 4.0f);
    put(kObj, GameObject::velocity_step[1], 1.0f);
    std::vector<int32_t> frames;
    for (int i = 0; i < 60; i++) {
        caller.call(sequence_sprite_state_sequence_a, kObj);
        frames.push_back(get(kWork, Work::frame));
        EXPECT_EQ(get(kChildWork, game::SpriteTurretWork::frame), frames.back());
    }
    // Step 0 at once (the countdown starts at 0), then each step for its
    // duration: step 1 lasts 0 frames, so its countdown 0 takes step 2 at once.
    std::vector<int32_t> expected = {100, 100, 101, 102, 102};
    // After step 19 the sequence goes on at 1, so step 0 is shown just once. The first pass takes
    // 2 + 1 + 18 * 2 = 39 calls, and 60 calls therefore cross the wrap once. The size check keeps
    // the list from growing past 60.
    for (uint32_t s = 3; expected.size() < 60; s = s + 1 == Data::kSteps ? 1 : s + 1) {
        expected.push_back(static_cast<int32_t>(100 + s));
        if (s != 1 && expected.size() < 60) expected.push_back(static_cast<int32_t>(100 + s));
    }
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(get(kObj, GameObject::velocity[1]), 4.0f) << "the y speed eased";

    // Countdown 0 makes the next call take a step, and 19 is the last one: frame 119 is shown and
    // the step wraps to 1.
    put(kWork, Work::countdown, 0);
    put(kWork, Work::step, 19);
    caller.call(sequence_sprite_state_sequence_a_third, kObj);
    EXPECT_EQ(get(kWork, Work::frame), 119);
    EXPECT_EQ(get(kWork, Work::step), 1);
    // Step 19 of A left a countdown of 2. This call of B only brings it down to 1; the next
    // reaches 0 and takes step 1 from B's own table, frame 201.
    caller.call(sequence_sprite_state_sequence_b, kObj);
    EXPECT_EQ(get(kWork, Work::countdown), 1) << "sequence A's countdown runs on";
    caller.call(sequence_sprite_state_sequence_b, kObj);
    EXPECT_EQ(get(kWork, Work::frame), 201);
    EXPECT_EQ(get(kChildWork, game::SpriteTurretWork::frame), 201);

    // A turret without work: the sequence goes on, nothing written through
    // its work word 0 (which would fault).
    put(kChild, GameObject::work, 0u);
    caller.call(sequence_sprite_state_sequence_b, kObj);
    caller.call(sequence_sprite_state_sequence_b, kObj);
    // Each call brings B's countdown from 1 to 0 and takes a step: 201, then 202, then 203.
    EXPECT_EQ(get(kWork, Work::frame), 203) << "a step a frame at duration 1";
}

// Draws one frame with three image sizes and compares the whole command list, then checks the
// vertices the draw wrote into the sprite's work.
TEST_P(SequenceSpriteTest, DrawPlacesBothQuadsAndLoadsTheTexture) {
    init();
    // The corners of a square around the origin, which each half of the frame record scales and
    // moves into its own quad.
    const float corners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    for (uint32_t k = 0; k < 4; k++) {
        mem().write<float>(at(Data::kCorners) + 8 * k, corners[k][0]);
        mem().write<float>(at(Data::kCorners) + 8 * k + 4, corners[k][1]);
    }
    // The record for frame 2, the frame put into the work below; its second half starts kHalfSize
    // further on and describes the other quad.
    const uint32_t record = at(Data::kFrames) + SequenceSpriteFrame::kSize * 2;
    put(record, SequenceSpriteFrame::x_origin, 10);
    put(record, SequenceSpriteFrame::y_origin, 20);
    put(record, SequenceSpriteFrame::x_scale, 5.5f);
    put(record, SequenceSpriteFrame::y_scale, 3.0f);
    const uint32_t half_b = record + SequenceSpriteFrame::kHalfSize;
    put(half_b, SequenceSpriteFrame::x_origin, -4);
    put(half_b, SequenceSpriteFrame::y_origin, 0);
    put(half_b, SequenceSpriteFrame::x_scale, 2.0f);
    put(half_b, SequenceSpriteFrame::y_scale, -2.5f);
    put(kWork, Work::frame, 2);
    put(kDesc, game::ObjKindDesc::images, kTexture);
    put(kDesc, game::ObjKindDesc::image_data, kPalette);
    FakeFunction& render = replace<render_state_entry_second_half>("render state");
    FakeFunction& palette = replace<palette_load_for_ci>("palette");
    for (FakeFunction* helper : {&render, &palette})
        helper->does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t holder = game::arg_u32(rdram, ctx, 0), cursor = rd<uint32_t>(rdram, holder);
            wr<uint32_t>(rdram, cursor, kMarker);
            wr<uint32_t>(rdram, cursor + 4, game::arg_u32(rdram, ctx, 1));
            wr<uint32_t>(rdram, holder, cursor + 8);
        });
    uint32_t width = 0, height = 0;
    // Value 0 is the width and any other the height. Both are captured by reference, so each case
    // can change them, and the answer goes back in r2, the return register.
    replace<object_kind_value>("image size").does([&](uint8_t* rdram, zadove_context* ctx) {
        ctx->r2 = game::arg_u32(rdram, ctx, 1) == 0 ? width : height;
    });
    struct Case {
        uint32_t width, height, load_block, tile_line;
    };
    // 32 x 16: 256 words, 4 row words (dxt 0x200); 4 x 8: under a row word.
    const Case cases[] = {{32, 16, 0x070FF200, 4}, {4, 8, 0x0700F800, 1}, {64, 64, 0x077FF100, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        width = c.width;
        height = c.height;
        // Back to the start of the list, so each case reads only its own commands.
        put(kContext, game::GfxBuffer::cursor, kList);
        caller.call(sequence_sprite_draw, kContext, kObj);
        std::vector<Command> list;
        for (uint32_t p = kList; p < get(kContext, game::GfxBuffer::cursor); p += 8)
            list.emplace_back(mem().read<uint32_t>(p), mem().read<uint32_t>(p + 4));
        // Order matters as much as content here. The size-dependent words follow the case: for 32
        // x 16 the tile line is 4 << 9 = 0x800, and the tile size is 31 << 14 | 60 = 0x7C03C.
        const std::vector<Command> expected = {
            {kMarker, 0x8000},
            {0xBA000018, 0x0008ACB0},
            {0xB9000003, 0x00553048},
            {0xB900031D, 0x00553048},
            {kMarker, 2},
            {0x0400207F, kWork + Work::kVertices},
            {0xFD500000, kTexture},
            {0xF5500000, 0x07000000},
            {0xE6000000, 0},
            {0xF3000000, c.load_block},
            {0xE7000000, 0},
            {0xF5480000 | c.tile_line << 9, 0},
            {0xF2000000, (c.width - 1) << 14 | (c.height * 4 - 4)},
            {0x06000000, at(Data::kTailList)},
        };
        EXPECT_EQ(list, expected);
        EXPECT_EQ(render.last_call().arg(1), 0x8000u);
        EXPECT_EQ(render.last_call().arg(2), 0u);
        EXPECT_EQ(palette.last_call().arg(2), 1u);
        EXPECT_EQ(palette.last_call().arg(3), kPalette);
    }
    // Read after three draws of the same frame, so the positions must be worked out afresh from
    // the corners each time and not pile up.
    std::vector<std::pair<int16_t, int16_t>> vertices;
    for (uint32_t i = 0; i < Work::kVertexCount; i++) {
        const uint32_t v = kWork + Work::kVertices + Vtx::kSize * i;
        vertices.emplace_back(get(v, Vtx::x), get(v, Vtx::y));
    }
    // Half A: x = 5.5 cx + 10 cut toward zero, y = 3 cy - 20; half B: x = 2 cx - 4, y = -2.5 cy.
    EXPECT_EQ(vertices, (std::vector<std::pair<int16_t, int16_t>>{
                            {4, -23}, {15, -23}, {15, -17}, {4, -17}, {-6, 2}, {-2, 2}, {-2, -2}, {-6, -2}}));
    // The second word of the first vertex still holds the pattern from the set-up, as the draw
    // writes only x and y, which lie in the first word.
    EXPECT_EQ(mem().read<uint32_t>(kWork + Work::kVertices + 4), 0x104u) << "the rest of each vertex kept";
}

// Running at a second base shows that the tables, the tail list and the draw routine are all found
// relative to where the overlay was loaded.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SequenceSpriteTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
