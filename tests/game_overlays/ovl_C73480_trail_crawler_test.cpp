// The trail crawler at its link address and elsewhere: the head's init with
// its body and tail (and each way it gives up), the trail and the body's
// points, the turn toward the player, the walk and turnabout frames, the
// sound, the body's contact test, and the strip's vertices and display list.
#include <cmath>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/probes.h"
#include "game/records/trail_crawler.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using game::Vtx;
using zadove::test::FakeFunction;
using D = game::TrailCrawlerOverlay;
using W = game::TrailCrawlerWork;
using B = game::TrailCrawlerBodyWork;

// The overlay's code and data are loaded at a chosen base, so expected overlay addresses below are
// written as that base plus an offset; kLink is one of the two bases the suite runs at.
constexpr uint32_t kRom = 0xC73480, kLink = 0x8052C5D0;
constexpr uint32_t kHead = 0x80300000, kBody = 0x80300400, kTail = 0x80300800;
constexpr uint32_t kHeadGfx = 0x80301000, kBodyGfx = 0x80301100, kTailGfx = 0x80301200, kDesc = 0x80301300;
constexpr uint32_t kWork = 0x80310000, kBodyWork = 0x80312000;
constexpr uint32_t kPlayer = 0x80304000, kPlayerSet = 0x80304400, kPlayerHeader = 0x80304500;
constexpr uint32_t kPlayerScale = 0x80304600, kImages = 0x80320000, kPalette = 0x80328000;
constexpr uint32_t kList = 0x80330000, kContext = 0x80331000, kRoutine = 0x80702000;

// The second word of a triangle command: three vertex indices, one a byte, stored doubled. tri(1,
// 3, 2) is 0x020604. The highest index used here, 31, doubles to 62, so no byte spills into the
// next.
uint32_t tri(uint32_t a, uint32_t b, uint32_t c) { return (2 * a) << 16 | (2 * b) << 8 | 2 * c; }

// Runs the overlay's own routines on hand-made records at fixed addresses, with fakes in place of
// the object, sound and player calls. The fakes hand out those same records on every init, so a
// test can call init again and still know where the work, body and tail are. Motion is not run
// between calls: the head stays at (100, 50) and expected numbers count on it.
class TrailCrawlerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_atan_table(mem());
        // Placeholder addresses, different for each entry, let a test read off which state was
        // chosen: kRoutine + 0x30 is entry 3 of the head's table, + 0x130 entry 3 of the body's
        // and + 0x230 entry 3 of the tail's. The tests call the state routines directly, not
        // through these.
        for (uint32_t i = 0; i < 4; i++) {
            word(D::kHeadStates + 4 * i, kRoutine + 0x10 * i);
            word(D::kBodyStates + 4 * i, kRoutine + 0x100 + 0x10 * i);
            word(D::kTailStates + 4 * i, kRoutine + 0x200 + 0x10 * i);
        }
        // Entry 0 is the walk and entry 1 the turnabout, the same numbers cycle_mode takes in the
        // frames test.
        word(D::kCycles, game::address_of<trail_crawler_cycle_walk>());
        word(D::kCycles + 4, game::address_of<trail_crawler_cycle_turnabout>());
        // A frame number names its table and step: 12 is step 2 of the walk, 24 step 4 of the
        // turnabout.
        for (uint32_t i = 0; i < 8; i++) {
            mem().write<int16_t>(base + D::kWalkFrames + 2 * i, static_cast<int16_t>(10 + i));
            mem().write<int16_t>(base + D::kTurnaboutFrames + 2 * i, static_cast<int16_t>(20 + i));
        }
        make<GameObject>(kHead)
            .set(GameObject::id, uint32_t{D::kHeadKind} << 16)
            .set(GameObject::gfx, kHeadGfx)
            .set(GameObject::local_pos, {100.0f, 50.0f, 0.0f})
            .set(GameObject::screen_x, 7)
            .set(GameObject::screen_y, 9);
        make<GameObject>(kBody)
            .set(GameObject::id, uint32_t{D::kBodyKind} << 16)
            .set(GameObject::gfx, kBodyGfx)
            .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
        make<GameObject>(kTail).set(GameObject::id, uint32_t{D::kTailKind} << 16).set(GameObject::gfx, kTailGfx);
        put(kDesc, game::ObjKindDesc::images, kImages);
        put(kDesc, game::ObjKindDesc::image_data, kPalette);
        make<GameObject>(kPlayer).set(GameObject::probe_set, kPlayerSet).set(GameObject::world_pos, {0, 0, 0});
        put(kPlayerSet, game::ObjProbeSet::header, kPlayerHeader);
        put(kPlayerHeader, game::ProbeHeader::scale, kPlayerScale);
        // With a scale of 1 these half sizes, 4 across and 6 down, go unchanged into the reach the
        // contact test works out.
        put(kPlayerHeader, game::ProbeHeader::box_half[0], int16_t{4});
        put(kPlayerHeader, game::ProbeHeader::box_half[1], int16_t{6});
        put(kPlayerScale, game::ProbeScale::x, 1.0f);
        put(kPlayerScale, game::ProbeScale::y, 1.0f);
        // No player unless a test asks for one, so init and the trail are tried without it.
        player = &replace<player_find>("player").returns(0);
        // Copies the stored world position, so a test moves the player by writing world_pos, with
        // no parents or scale to reckon with.
        replace<object_world_position>("world position").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t out = game::arg_u32(rdram, ctx, 0), o = game::arg_u32(rdram, ctx, 1);
            for (uint32_t i = 0; i < 3; i++) wr<float>(rdram, out + 4 * i, GameObject::world_pos.get(rdram, o, i));
        });
        // Stores the block in the object as well as returning it, because the state routines are
        // handed just the object and need its work on later calls. Any object but the head gets
        // the body's block.
        alloc = &replace<object_work_alloc>("work memory").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t o = game::arg_u32(rdram, ctx, 0), w = o == kHead ? kWork : kBodyWork;
            GameObject::work.set(rdram, o, w);
            game::ret(ctx, w);
        });
        // This number comes back in the low ten bits of the ids passed to creation, which is where
        // the 3 in 0x414D2403 is from.
        instance = &replace<kind_free_instance_number>("instance").returns(3);
        // Tells the body from the tail by the kind in the upper half of the id, and hands out the
        // records made above instead of new ones.
        create = &replace<object_create>("create").does([](uint8_t* rdram, zadove_context* ctx) {
            game::ret(ctx, game::arg_u32(rdram, ctx, 0) >> 16 == D::kBodyKind ? kBody : kTail);
        });
        // Records the parent and nothing more: the head gets no list of children here.
        replace<object_child_attach>("attach").does([](uint8_t* rdram, zadove_context* ctx) {
            GameObject::parent.set(rdram, game::arg_u32(rdram, ctx, 1), game::arg_u32(rdram, ctx, 0));
        });
        destroy = &replace<object_destroy>("destroy");
        replace<resource_set_kind_desc>("kind desc").returns(kDesc);
        replace<sound_args_pan>("pan").returns(0x55);
        start = &replace<sound_request_table_start_free>("table sound").returns(4);
        update = &replace<sound_request_table_update>("table sound update");
        stop = &replace<sound_request_table_stop>("table sound stop");
        release = &replace<object_release_hook_default>("release");
        contact = &replace<shared_state_request_contact>("contact");
        // Value 0 is the image's width, 32, and any other its height, 16. The strip's texture
        // coordinates and the texture load sizes below follow from these two.
        replace<object_kind_value>("image size").does([](uint8_t* rdram, zadove_context* ctx) {
            game::ret(ctx, game::arg_u32(rdram, ctx, 1) == 0 ? 32 : 16);
        });
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    void init() { caller.call(trail_crawler_init, kHead); }
    // The ring lies at the start of the head's work, eight bytes an entry: x, then y.
    uint32_t ring(int32_t i) const { return kWork + 8 * static_cast<uint32_t>(i); }
    // Body points use the same eight-byte x and y, but relative to the head's position, where the
    // ring holds the head's own coordinates.
    uint32_t point(uint32_t k) const { return kBodyWork + B::kPointTable + 8 * k; }
    // Two vertices a point: point k has vertices 2k and 2k + 1, so 30 and 31 belong to point 15
    // and 48 to point 24, the last.
    uint32_t vertex(uint32_t i) const { return kBodyWork + B::kVertexTable + Vtx::kSize * i; }
    // Asks the game's own routine, so expected angles carry its table's rounding and can be
    // compared exactly.
    float angle(float dx, float dy) { return caller.call_f(vector_angle_degrees, dx, dy); }
    uint32_t base = 0;
    FakeFunction *player = nullptr, *alloc = nullptr, *instance = nullptr, *create = nullptr, *destroy = nullptr;
    FakeFunction *start = nullptr, *update = nullptr, *stop = nullptr, *release = nullptr, *contact = nullptr;
};

TEST_P(TrailCrawlerTest, TheHeadMakesItsBodyAndTailOnItsTrail) {
    mem().write<uint16_t>(kContext, D::kHeadKind);
    EXPECT_EQ(call_u32(trail_crawler_entry, kContext), base + 0x10);
    init();
    EXPECT_EQ(destroy->call_count(), 0u);
    EXPECT_EQ(get(kHead, GameObject::pivot[0]), -24.0f);
    EXPECT_EQ(get(kWork, W::newest), D::kStartIndex);
    EXPECT_EQ(get(kWork, W::speed), -1.0f);
    // The ring is filled before the first step, so the body has a trail to read at once. The x is
    // the head's 100 plus the 24 of its pivot; the next check takes the y at the ring's other end,
    // entry 479.
    EXPECT_EQ(mem().read<float>(ring(0)), 124.0f);
    EXPECT_EQ(mem().read<float>(ring(479) + 4), 50.0f);
    EXPECT_EQ(get(kHead, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kHeadGfx, ObjGfx::frame_flags), base + D::kHeadDisplay);
    EXPECT_EQ(get(kHead, GameObject::state_routine), kRoutine + 0x30);
    EXPECT_EQ(get(kHead, GameObject::removal_routine), game::address_of<trail_crawler_remove>());
    EXPECT_EQ(get(kHead, GameObject::velocity[0]), -1.0f);
    // Starts equal to the velocity, so the first walk frame does not take a difference between the
    // two for a change of direction and begin a turnabout.
    EXPECT_EQ(get(kWork, W::previous_vx), -1.0f);
    EXPECT_EQ(get(kWork, W::sound_column), 4);
    EXPECT_EQ(start->last_call().arg(0), D::kSoundRow);
    EXPECT_EQ(start->last_call().arg(1), 0x55u);
    // The children: made with the free instance, attached, initialised.
    ASSERT_EQ(create->call_count(), 2u);
    // The kind is in the upper half, 0x414D for the body and 0x414E for the tail, and the free
    // instance number, 3, in the low ten bits. The body is made first.
    EXPECT_EQ(create->calls()[0].arg(0), 0x414D2403u);
    EXPECT_EQ(create->calls()[0].arg(3), zadove_float_to_bits(0.002f));
    EXPECT_EQ(create->calls()[1].arg(0), 0x414E2403u);
    EXPECT_EQ(get(kWork, W::body), kBody);
    EXPECT_EQ(get(kWork, W::tail), kTail);
    EXPECT_EQ(get(kBody, GameObject::parent), kHead);
    EXPECT_EQ(get(kBody, GameObject::kind_desc), kDesc);
    EXPECT_EQ(get(kBody, GameObject::state_routine), kRoutine + 0x130);
    EXPECT_EQ(get(kBodyGfx, ObjGfx::frame_flags), base + D::kBodyDisplay);
    EXPECT_EQ(get(kBodyGfx, ObjGfx::draw_b), game::address_of<trail_crawler_draw_body>());
    EXPECT_EQ(get(kTail, GameObject::state_routine), kRoutine + 0x230);
    EXPECT_EQ(get(kTailGfx, ObjGfx::frame_flags), base + D::kTailDisplay);
    // All on the head's trail point.
    EXPECT_EQ(mem().read<float>(point(24)), 0.0f);
    EXPECT_EQ(get(kTail, GameObject::local_pos[0]), 0.0f);
    // Removed: the sound stopped, then the default release.
    caller.call(trail_crawler_remove, kHead);
    // Stopping takes the row and the column that starting returned, so removal needs the head's
    // work to be still there with the column in it.
    EXPECT_EQ(stop->last_call().arg(0), D::kSoundRow);
    EXPECT_EQ(stop->last_call().arg(1), 4u);
    EXPECT_EQ(release->last_call().arg(0), kHead);
}

TEST_P(TrailCrawlerTest, TheHeadGoesWhenAnyPartOfItCannotBeHad) {
    struct Case {
        const char* what;
        uint32_t head_work, instance, body, body_work;
        // Creations tried before giving up. Without work or an instance number there are none;
        // when the body or its work fails there is one, as the tail is not tried after that.
        size_t creations;
    };
    const Case cases[] = {
        {"no head work", 0, 3, kBody, kBodyWork, 0},
        {"instance 1023", kWork, 1023, kBody, kBodyWork, 0},
        {"no creation", kWork, 3, 0, kBodyWork, 1},
        {"no body work", kWork, 3, kBody, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        alloc->does([c](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t o = game::arg_u32(rdram, ctx, 0), w = o == kHead ? c.head_work : c.body_work;
            GameObject::work.set(rdram, o, w);
            game::ret(ctx, w);
        });
        instance->returns(c.instance);
        create->does([c](uint8_t* rdram, zadove_context* ctx) {
            game::ret(ctx, game::arg_u32(rdram, ctx, 0) >> 16 == D::kBodyKind ? c.body : kTail);
        });
        // The fakes keep counting from case to case, so each case is measured from the counts just
        // before it.
        const size_t destroyed = destroy->call_count(), created = create->call_count();
        init();
        // One removal, and it is the head's. In the last case the body already exists, yet it gets
        // no removal call of its own from init.
        EXPECT_EQ(destroy->call_count(), destroyed + 1);
        EXPECT_EQ(destroy->last_call().arg(0), kHead);
        EXPECT_EQ(create->call_count(), created + c.creations);
    }
}

TEST_P(TrailCrawlerTest, TheTrailMovesOnlyWhileTheHeadMoves) {
    init();
    // With x = i and y = 2i, a coordinate read back names the ring entry it came from.
    for (int32_t i = 0; i < D::kRing; i++) {
        mem().write<float>(ring(i), static_cast<float>(i));
        mem().write<float>(ring(i) + 4, 2.0f * static_cast<float>(i));
    }
    // Near the ring's end, so that the points reach across the wrap. The index counts down as the
    // head moves, so older entries lie at higher indices.
    put(kWork, W::newest, 470);
    caller.call(trail_crawler_state_head, kHead);
    EXPECT_EQ(mem().read<float>(ring(470)), 100.0f) << "the newest entry: where the head is";
    EXPECT_EQ(get(kWork, W::newest), 469);
    // Every 16th entry behind the newest, wrapped: 486 is entry 6.
    EXPECT_EQ(mem().read<float>(point(0)), 6.0f - 100.0f);
    // Point k is entry 470 + 16(k + 1), less 480 past the end, minus the head's position. Point 24
    // is 870 - 480 = 390, which is also where the tail sits.
    EXPECT_EQ(mem().read<float>(point(0) + 4), 12.0f - 50.0f);
    EXPECT_EQ(mem().read<float>(point(24)), 390.0f - 100.0f);
    EXPECT_EQ(get(kTail, GameObject::local_pos[1]), 780.0f - 50.0f);
    // The tail is turned along the last segment: point 24 is entry 390 and point 23 entry 374,
    // which are 16 apart in x and 32 in y.
    EXPECT_EQ(get(kTail, GameObject::local_rot[2]), angle(16.0f, 32.0f));
    // Index 0 wraps to 479.
    put(kWork, W::newest, 0);
    caller.call(trail_crawler_state_head, kHead);
    EXPECT_EQ(get(kWork, W::newest), 479);
    // Still: the trail stays.
    put(kWork, W::speed, 0.0f);
    caller.call(trail_crawler_state_head, kHead);
    EXPECT_EQ(get(kWork, W::newest), 479);
    // Velocity is worked out again from speed in the same call, so a head with no speed stops at
    // once.
    EXPECT_EQ(get(kHead, GameObject::velocity[0]), 0.0f);
}

TEST_P(TrailCrawlerTest, TheHeadTurnsTheShortWayToThePlayer) {
    init();
    player->returns(kPlayer);
    struct Case {
        float heading, px, py;  // the player relative to the head
        float step;
    };
    // Heading 0 carries the head toward -x, as its first velocity of -1 shows, so the heading to a
    // point is 180 less the angle to it.
    const float down = 180.0f - angle(0.0f, 100.0f), left = 180.0f - angle(-100.0f, 0.0f);
    const Case cases[] = {
        {down - 10.0f, 0.0f, 100.0f, 0.625f},
        {down + 10.0f, 0.0f, 100.0f, -0.625f},
        {down + 170.0f, 0.0f, 100.0f, -0.625f},
        {std::fmod(down + 190.0f, 360.0f), 0.0f, 100.0f, down + 190.0f >= 360.0f ? -0.625f : 0.625f},
        {left, -100.0f, 0.0f, 0.625f},
        // Half a turn away: down when the heading is above the target, else up.
        {left + 180.0f, -100.0f, 0.0f, 0.625f},
        {0.0f, 0.0f, 0.0f, -0.625f},  // on the head: target 180, half a turn up
    };
    // The heading moves by 0.625 a call, whichever way is shorter. At down + 190 the target is 190
    // below but 170 above by way of 360, so the turn goes up. A head already on its target still
    // steps, by +0.625, instead of holding still.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        put(kHead, GameObject::local_rot[2], c.heading);
        put(kPlayer, GameObject::world_pos[0], 100.0f + c.px);
        put(kPlayer, GameObject::world_pos[1], 50.0f + c.py);
        caller.call(trail_crawler_state_head, kHead);
        EXPECT_EQ(get(kWork, W::turn_step), c.step);
        // The heading is kept from 0 up to 360: from 0, a step of -0.625 gives 359.375.
        EXPECT_FLOAT_EQ(get(kHead, GameObject::local_rot[2]), std::fmod(c.heading + c.step + 360.0f, 360.0f));
    }
    // No player: toward the origin of its frame.
    player->returns(0);
    caller.call(trail_crawler_state_head, kHead);
    EXPECT_EQ(get(kWork, W::target_heading), 180.0f - angle(-100.0f, -50.0f));
}

TEST_P(TrailCrawlerTest, TheSoundStartsAgainWhenItHasNoColumn) {
    init();
    caller.call(trail_crawler_state_head, kHead);
    // Column 4 is what starting returned in init. While the head has a column, its sound is
    // updated in place with a new pan and not started again.
    EXPECT_EQ(update->last_call().arg(1), 4u);
    EXPECT_EQ(update->last_call().arg(2), 0x55u);
    put(kWork, W::sound_column, D::kNoColumn);
    start->returns(6);
    caller.call(trail_crawler_state_head, kHead);
    // One start from init and one from the call just made; the call that had a column added none.
    EXPECT_EQ(start->call_count(), 2u);
    EXPECT_EQ(get(kWork, W::sound_column), 6);
}

TEST_P(TrailCrawlerTest, WalkAndTurnaboutFrames) {
    init();
    struct Case {
        // step is the place in the frame table and hold counts down the calls before the next
        // step. A step is taken when hold is 0, and hold is then set to 4.
        int32_t mode, step, hold;
        float vx, previous;
        int32_t want_mode, want_step, want_hold;
        uint16_t frame;
        int32_t facing;
    };
    const Case cases[] = {
        {0, 1, 2, -1.0f, -1.0f, 0, 1, 1, 99, 7},  // held
        {0, 1, 0, -1.0f, -1.0f, 0, 2, 4, 12, 7},  // next walk frame
        {0, 3, 0, 1.0f, 1.0f, 0, 0, 4, 10, 7},    // past the last: again
        {0, 2, 3, 1.0f, -1.0f, 1, 0, 3, 0, 7},    // turned: the turnabout
        {1, 3, 0, 1.0f, -1.0f, 1, 4, 4, 24, 1},   // halfway: facing +x
        {1, 3, 0, -1.0f, -1.0f, 1, 4, 4, 24, 0},  // halfway: facing -x
        {1, 5, 1, -1.0f, -1.0f, 1, 5, 0, 99, 7},  // held
        {1, 7, 0, -1.0f, -1.0f, 0, 0, 4, 99, 7},  // done: the walk
    };
    // The walk has steps 0 to 3 and the turnabout 0 to 7. A change of direction is looked at
    // before hold: in the fourth case hold is 3 and stays 3, yet the turnabout begins. The facing
    // changes at step 4 of the turnabout, from the sign of vx, so the head flips halfway round and
    // not when its velocity does.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.step);
        put(kWork, W::cycle_mode, c.mode);
        put(kWork, W::cycle_step, c.step);
        put(kWork, W::hold, c.hold);
        put(kWork, W::previous_vx, c.previous);
        put(kHead, GameObject::velocity[0], c.vx);
        // 99 and 7 are values neither routine sets here, so finding them afterwards shows that the
        // frame or the facing was left alone.
        put(kHead, GameObject::frame_id, uint16_t{99});
        put(kHead, GameObject::pose, 7);
        caller.call(c.mode == 0 ? trail_crawler_cycle_walk : trail_crawler_cycle_turnabout, kHead, kWork);
        EXPECT_EQ(get(kWork, W::cycle_mode), c.want_mode);
        EXPECT_EQ(get(kWork, W::cycle_step), c.want_step);
        EXPECT_EQ(get(kWork, W::hold), c.want_hold);
        EXPECT_EQ(get(kHead, GameObject::frame_id), c.frame);
        EXPECT_EQ(get(kHead, GameObject::pose), c.facing);
    }
}

TEST_P(TrailCrawlerTest, TheBodyPressesAPlayerAtTheFirstPointItsBoxReaches) {
    init();
    // Points 10 apart along +x in the head's frame, so point k lies at (100 + 10k, 50) in the
    // world.
    for (uint32_t k = 0; k < 25; k++) {
        mem().write<float>(point(k), 10.0f * static_cast<float>(k));
        mem().write<float>(point(k) + 4, 0.0f);
    }
    struct Case {
        float px, py;
        bool touched;
        float dx;
    };
    // Reach: 8 + 4 across at point 0, a quarter less each point on (6 at the last).
    const Case cases[] = {
        {100.0f + 11.9f, 50.0f, true, -11.9f},        {100.0f - 12.0f, 50.0f, false, 0},
        {100.0f + 25.0f, 50.0f + 13.0f, true, -5.0f}, {100.0f + 25.0f, 50.0f + 14.0f, false, 0},
        {100.0f + 240.0f + 5.9f, 50.0f, true, -5.9f}, {100.0f + 240.0f + 6.0f, 50.0f, false, 0},
    };
    // Take the player at (125, 63). Point 1 is 15 away across and reaches 11.75; point 2, at 120,
    // is 5 away and reaches 11.5 across and 8 + 6 - 0.5 = 13.5 down, so it touches. Point 3 would
    // touch too, but from the other side: the expected -5, not +5, shows that the first point in
    // order wins. A distance equal to the reach does not touch, as 12 at point 0 and 6 at the last
    // show.
    player->returns(kPlayer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.px);
        put(kPlayer, GameObject::world_pos[0], c.px);
        put(kPlayer, GameObject::world_pos[1], c.py);
        const size_t before = contact->call_count();
        caller.call(trail_crawler_state_body, kBody);
        ASSERT_EQ(contact->call_count(), before + (c.touched ? 1 : 0));
        if (!c.touched) continue;
        EXPECT_EQ(contact->last_call().arg(0), kPlayer);
        EXPECT_EQ(contact->last_call().arg(1), kBody);
        // The third argument is the address of a vector from the player to the touched point: 100
        // - 111.9 = -11.9. The tolerance covers rounding in that subtraction.
        EXPECT_NEAR(mem().read<float>(contact->last_call().arg(2)), c.dx, 1e-4);
    }
    // No player, or a player without a box: nothing.
    put(kPlayer, GameObject::world_pos[0], 100.0f);
    // The player stands right on point 0, where it would touch, so the absent box alone accounts
    // for there being no contact.
    put(kPlayerSet, game::ObjProbeSet::header, 0u);
    caller.call(trail_crawler_state_body, kBody);
    player->returns(0);
    caller.call(trail_crawler_state_body, kBody);
    // The three touching cases above and nothing since.
    EXPECT_EQ(contact->call_count(), 3u);
}

TEST_P(TrailCrawlerTest, TheStripRunsAcrossEachSegment) {
    init();
    // Scales y apart from x, so a mix-up of the two axes would show: the strip's half width is 16
    // in x but 8 in y.
    put(kBody, GameObject::local_scale[1], 0.5f);
    // Along +x, then straight down from point 12.
    for (uint32_t k = 0; k < 25; k++) {
        // Points 0 to 11 run from x = 0 to 110; from point 12 on x stays 120 and y grows by 10,
        // which puts point 15 at (120, 30).
        const float x = k < 12 ? 10.0f * static_cast<float>(k) : 120.0f;
        const float y = k < 12 ? 0.0f : 10.0f * static_cast<float>(k - 12);
        mem().write<float>(point(k), x);
        mem().write<float>(point(k) + 4, y);
    }
    caller.call(trail_crawler_build_strip, kBody);
    const float a = angle(10.0f, 0.0f);
    const float s = std::sin(a * static_cast<float>(M_PI) / 180.0f),
                c = std::cos(a * static_cast<float>(M_PI) / 180.0f);
    // Vertex coordinates are whole numbers, so the expected value is cut toward zero by the cast,
    // not rounded.
    EXPECT_EQ(get(vertex(2), Vtx::x), static_cast<int16_t>(10.0f - 16.0f * s));
    EXPECT_EQ(get(vertex(2), Vtx::y), static_cast<int16_t>(-(8.0f * c)));
    EXPECT_EQ(get(vertex(3), Vtx::y), static_cast<int16_t>(8.0f * c));
    // The two vertices of a point lie across its segment, as far either side.
    const int16_t ax = get(vertex(30), Vtx::x), bx = get(vertex(31), Vtx::x);
    // The segment into point 15 runs straight down, so its vertices lie level at x = 104 and 136:
    // their sum is twice 120 and they are 32 apart. Which of them is on which side is left open.
    EXPECT_EQ(ax + bx, 2 * 120);
    EXPECT_EQ(std::abs(ax - bx), 32);
    EXPECT_EQ(get(vertex(30), Vtx::y), get(vertex(31), Vtx::y));
    // Texture coordinates count in 1/32 of a texel. t goes from 0 at the first point to 16 texels
    // at the last, so one image is stretched over the whole body and not repeated for each
    // segment; s spans the 32 texels across.
    EXPECT_EQ(get(vertex(48), Vtx::t), 16 * 32);
    EXPECT_EQ(get(vertex(0), Vtx::t), 0);
    EXPECT_EQ(get(vertex(1), Vtx::s), 32 * 32);
    EXPECT_EQ(get(vertex(17), Vtx::rgba), 0xFFFFFFFFu);
}

TEST_P(TrailCrawlerTest, DrawsTheTextureAndTheStripInTwoLoads) {
    init();
    // Frame 1 shows that the image address moves on by a whole image: 32 x 16 texels of one byte,
    // 512 bytes.
    put(kBody, GameObject::texture_frame, uint8_t{1});
    put(kContext, game::GfxBuffer::cursor, kList);
    // Cleared so that the palette does not count as loaded already; the list's length includes its
    // six commands.
    put(game::FrameBuild::cached_palette, 0u);
    caller.call(trail_crawler_draw_body, kContext, kBody);
    const auto list = display_list(kList, get(kContext, game::GfxBuffer::cursor));
    // One command first, six for the palette, seven for the texture, then a vertex load with 30
    // triangles and another with 18. The 48 triangles are two for each of the 24 segments between
    // 25 points. Entries are read by index below, so a wrong length has to end the test here.
    ASSERT_EQ(list.size(), 1u + 6 + 7 + 1 + 30 + 1 + 18);
    EXPECT_EQ(list[1], std::make_pair(0xFD100000u, kPalette));
    EXPECT_EQ(list[7], std::make_pair(0xFD500000u, kImages + 32 * 16));
    EXPECT_EQ(list[8], std::make_pair(0xF5500000u, 0x07000000u));
    EXPECT_EQ(list[9].first, 0xE6000000u);
    // 32 x 16: 256 halves, four words a row.
    EXPECT_EQ(list[10], std::make_pair(0xF3000000u, 0x070FF200u));
    EXPECT_EQ(list[11].first, 0xE7000000u);
    // The image is loaded as 16-bit texels but drawn as 8-bit ones through a palette, so the tile
    // is described again, with four 64-bit words to a row of 32 bytes.
    EXPECT_EQ(list[12], std::make_pair(0xF5480800u, 0u));
    // The tile's far corner in quarter texels: (32 - 1) * 4 = 0x7C and (16 - 1) * 4 = 0x3C.
    EXPECT_EQ(list[13], std::make_pair(0xF2000000u, 0x0007C03Cu));
    // The low half holds the count and the length less one: 32 << 10 is 0x8000 and 32 * 16 - 1 is
    // 0x1FF.
    EXPECT_EQ(list[14], std::make_pair(0x040081FFu, kBodyWork + B::kVertexTable));
    // Segment k of a load takes vertices 2k, 2k + 1, 2k + 2 and then 2k + 1, 2k + 3, 2k + 2. The
    // 32 vertices hold 16 points, so k ends at 14, with 29, 31, 30.
    EXPECT_EQ(list[15], std::make_pair(0xBF000000u, tri(0, 1, 2)));
    EXPECT_EQ(list[16].second, tri(1, 3, 2));
    EXPECT_EQ(list[44].second, tri(29, 31, 30));
    // The second load from the last pair of the first.
    EXPECT_EQ(list[45], std::make_pair(0x0400513Fu, kBodyWork + B::kVertexTable + 30 * Vtx::kSize));
    // Indices start at 0 again in the second load. Its 20 vertices are points 15 to 24; sharing
    // point 15 with the first load leaves no gap in the strip.
    EXPECT_EQ(list[46].second, tri(0, 1, 2));
    EXPECT_EQ(list.back().second, tri(17, 19, 18));
}

TEST_P(TrailCrawlerTest, ATextureNarrowerThanARowWordLoadsAsOneRow) {
    init();
    // Four one-byte texels are half a 64-bit word. Dividing the width by eight gives 0 words a
    // row, which cannot be used to divide by, so a row counts as at least one word.
    replace<object_kind_value>("narrow image").does([](uint8_t* rdram, zadove_context* ctx) {
        game::ret(ctx, game::arg_u32(rdram, ctx, 1) == 0 ? 4 : 16);
    });
    put(kContext, game::GfxBuffer::cursor, kList);
    put(game::FrameBuild::cached_palette, 0u);
    caller.call(trail_crawler_draw_body, kContext, kBody);
    const auto list = display_list(kList, get(kContext, game::GfxBuffer::cursor));
    ASSERT_GT(list.size(), 10u);
    // 4 x 16 bytes are 32 halves, stored less one as 31, and one word a row gives 2048 / 1 =
    // 0x800.
    EXPECT_EQ(list[10], std::make_pair(0xF3000000u, 0x07000000u | 31u << 12 | 0x800u));
}

// The second base catches addresses that hold just where the overlay was linked: at kLink, a
// pointer left unrelocated would still look right.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, TrailCrawlerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
