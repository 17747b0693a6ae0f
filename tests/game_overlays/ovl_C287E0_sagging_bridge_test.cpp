// The sagging bridges at their link address and elsewhere: the inits by
// kind and their failures, the posts, the two approaches, the sag of a
// loaded bridge, the player landing, riding and leaving, and both kinds'
// vertices and drawing.
#include <bit>
#include <tuple>

#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/obj_link.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/sagging_bridge.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::BridgePoint;
using game::GameObject;
using game::ObjGfx;
using game::ObjLink;
using game::Vtx;
using zadove::test::FakeFunction;
using Data = game::SaggingBridgeOverlay;
using Work = game::SaggingBridgeWork;

constexpr uint32_t kRom = 0xC287E0, kLink = 0x804CC470;
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300600, kKind = 0x80300700;
// The fake heap hands out its blocks from kHeap upward, so nothing else may be placed between
// there and the player's records.
constexpr uint32_t kEntries = 0x80300800, kPoses = 0x80300900, kHeap = 0x80310000;
constexpr uint32_t kPlayer = 0x80320000, kPlayerWork = 0x80320400, kPlayerProbes = 0x80320500,
                   kPlayerHeader = 0x80320600;
constexpr uint32_t kYOffsets = 0x80320700, kLinkRecord = 0x80321000, kPost = 0x80322000, kContext = 0x80323000;
constexpr uint32_t kList = 0x80330000;
// No code lies at these addresses. They are planted in the overlay's tables and given fakes, so a
// test can tell by address which table entry the init picked.
constexpr uint32_t kStart = 0x807E0000, kBridgeState = 0x807E0100, kPostState = 0x807E0200;

// Holds one bridge, one player and the link record that joins them, all at fixed addresses, with
// the heap and the object core faked. Tests call init_as() first, since it sets the work that the
// other helpers read through.
class SaggingBridgeTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SaggingBridgeTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The + 4 picks entry 1 of each table row, the sub-state the init leaves in the object.
        mem().write<uint32_t>(base + Data::kBridgeStates + Data::kStateRow + 4, kBridgeState);
        mem().write<uint32_t>(base + Data::kPostStates + Data::kStateRow + 4, kPostState);
        mem().write<uint32_t>(base + Data::kStepTables + 4, kEntries);
        mem().write<uint32_t>(kEntries + game::ObjStateEntry::start_routine.offset, kStart);
        mem().write<uint32_t>(kEntries + game::ObjStateEntry::frame_ids.offset, kPoses);
        mem().write<uint16_t>(kPoses, 7);
        mem().write<float>(base + Data::kPostPosition + 8, 5.0f);
        // The two factors differ so that a result shows which was used, and both are exact in
        // binary, so results can be compared with EXPECT_EQ.
        mem().write<float>(base + Data::kRiseFactor, 0.5f);
        mem().write<float>(base + Data::kFallFactor, 0.25f);
        fake(kStart, "step start");
        fake(kBridgeState, "bridge state");
        fake(kPostState, "post state");
        // The bridge starts hidden so that init has something to clear. Its world position of
        // (100, 200) is the offset between world and local places in all the rider tests.
        make<GameObject>(kObj)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f})
            .set(GameObject::world_pos, {100.0f, 200.0f, 0.0f})
            .set(GameObject::hidden, 1);
        record<ObjGfx>(kGfx);
        mem().write<uint32_t>(kProbes, kHeader);
        // The player: its probe line sits 10 below its position.
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::work, kPlayerWork)
            .set(GameObject::probe_set, kPlayerProbes);
        mem().write<uint32_t>(kPlayerProbes, kPlayerHeader);
        put(kPlayerHeader, game::ProbeHeader::y_offsets, kYOffsets);
        // Entry 4 of the float table, at 16 bytes in, holds the offset of the probe line the
        // bridge tests against.
        mem().write<float>(kYOffsets + 16, 10.0f);
        // The link's second object is the bridge. The handler fills in the first, the player, and
        // takes ancestor_speed off the player's speed.
        make<ObjLink>(kLinkRecord).set(ObjLink::b, kObj).set(ObjLink::ancestor_speed, {0.5f, 0.25f});

        next_block = kHeap;
        // With n blocks left, n requests succeed and the next one returns null, which lets a test
        // choose the block that fails.
        heap = &replace<heap_alloc>("heap").does([this](uint8_t*, zadove_context* ctx) {
            const uint32_t bytes = static_cast<uint32_t>(ctx->r4);
            if (blocks_left-- == 0) return static_cast<void>(ctx->r2 = 0);
            ctx->r2 = static_cast<int32_t>(next_block);
            // Sizes are rounded up to 16 bytes, so 100 would take 112. Blocks are never reused,
            // and each bridge gets new addresses.
            next_block += (bytes + 15) & ~15u;
        });
        heap_free = &replace<heap_release>("heap free");
        replace<resource_set_kind_desc>("kind record").returns(kKind);
        destroy = &replace<object_destroy>("destroy");
        instance = &replace<kind_free_instance_number>("instance").returns(0x205);
        create = &replace<object_create>("create").returns(kPost);
        attach = &replace<object_child_attach>("attach");
        make<GameObject>(kPost);
        player = &replace<player_find>("player").returns(kPlayer);
        // Copies the stored world position instead of working it out through the parents, so a
        // test that moves the player must set world and local places itself.
        replace<object_world_position>("world position").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t out = static_cast<uint32_t>(ctx->r4), o = static_cast<uint32_t>(ctx->r5);
            for (uint32_t i = 0; i < 3; i++) wr<float>(rdram, out + 4 * i, GameObject::world_pos.get(rdram, o, i));
        });
        // Leaves the marks of a real attachment, since the handler's next call depends on them:
        // with the in_list byte at 0 it treats the player as riding, with 1 as one who may land.
        hold = &replace<rider_attach>("attach rider").does([](uint8_t* rdram, zadove_context*) {
            GameObject::parent.set(rdram, kPlayer, kObj);
            game::ObjProbeSet::carrier.set(rdram, kPlayerProbes, kObj);
            game::ProbeHeader::in_list.set(rdram, kPlayerHeader, 3, uint8_t{0});
        });
        // Only records the call. The player stays attached after a leave, so one test can make it
        // leave several times in a row.
        let_go = &replace<rider_detach>("detach rider");
    }

    // Makes the object a new bridge of this kind. Work is cleared first and read back afterwards,
    // also when the init fails, so the failure tests can look into it.
    void init_as(uint16_t kind) {
        put(kObj, GameObject::kind_code, kind);
        put(kObj, GameObject::work, 0u);
        caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, 0x80200000u)), kObj);
        work = get(kObj, GameObject::work);
    }
    // A point holds its x at 0 and its sag at 4.
    float sag(int32_t i) { return rd<float>(rdram(), get(work, Work::points) + BridgePoint::kSize * i + 4); }
    void set_sag(int32_t i, float v) { wr<float>(rdram(), get(work, Work::points) + BridgePoint::kSize * i + 4, v); }
    void sag_frame() { caller.call(sagging_bridge_sag_points, kObj); }
    // The player falling (y speed > 0) onto the bridge at world (x, y).
    void player_at(float x, float y, float vy) {
        GameObject::world_pos.set(rdram(), kPlayer, 0, x);
        GameObject::world_pos.set(rdram(), kPlayer, 1, y);
        // Local is world less the bridge's place: world (150, 190) is local (50, -10).
        GameObject::local_pos.set(rdram(), kPlayer, 0, x - 100.0f);
        GameObject::local_pos.set(rdram(), kPlayer, 1, y - 200.0f);
        GameObject::velocity.set(rdram(), kPlayer, 0, 1.0f);
        GameObject::velocity.set(rdram(), kPlayer, 1, vy);
    }
    // Goes through the pointer that init stored in the probe header, so it also checks that the
    // handler was installed there.
    void rider_call() { caller.call_addr(get(kHeader, game::ProbeHeader::attach_routine), kLinkRecord); }

    uint32_t base = 0, work = 0, next_block = 0;
    // One each for points, vertices and targets, in the order they are asked for.
    int blocks_left = 3;
    FakeFunction *heap, *heap_free, *destroy, *instance, *create, *attach, *player, *hold, *let_go;
};

TEST_P(SaggingBridgeTest, InitByKindMakesPointsTargetsAndTheStateOfItsKind) {
    const struct {
        uint16_t kind;
        int32_t n;
        bool strip;
    } cases[] = {{0x4131, 8, false}, {0x4134, 20, false}, {0x4135, 8, true}, {0x4137, 16, true}};
    for (const auto& c : cases) {
        // Every bridge takes three blocks, so the count is refilled before each init.
        blocks_left = 3;
        init_as(c.kind);
        EXPECT_EQ(destroy->call_count(), 0u);
        EXPECT_EQ(get(kObj, GameObject::kind_desc), kKind);
        EXPECT_EQ(std::tuple(get(work, Work::count), get(work, Work::loaded)), std::tuple(c.n, 0));
        // The last three requests are this bridge's: 12 bytes a point, 64 for its four vertices of
        // 16, and 4 for its target. Eight points ask for 96, 512 and 32.
        EXPECT_EQ(heap->calls()[heap->call_count() - 3].arg(0), static_cast<uint32_t>(12 * c.n));
        EXPECT_EQ(heap->calls()[heap->call_count() - 2].arg(0), static_cast<uint32_t>(64 * c.n));
        EXPECT_EQ(heap->last_call().arg(0), static_cast<uint32_t>(4 * c.n));
        std::vector<float> x, targets;
        for (int32_t i = 0; i < c.n; i++) {
            x.push_back(rd<float>(rdram(), get(work, Work::points) + 12 * i));
            targets.push_back(rd<float>(rdram(), get(work, Work::targets) + 4 * i));
            EXPECT_EQ(sag(i), 0.0f);
        }
        EXPECT_EQ(x[1], 24.0f);
        EXPECT_EQ(x.back(), 24.0f * static_cast<float>(c.n - 1));
        EXPECT_EQ(targets[0], 0.0f);
        // Targets grow by 3 a point from either end and meet in the middle. With eight points,
        // points 3 and 4 both get 9 and the ends get 0, so the ends never sink.
        EXPECT_EQ(targets[c.n / 2 - 1], 3.0f * static_cast<float>(c.n / 2 - 1));
        EXPECT_EQ(targets[c.n / 2], targets[c.n / 2 - 1]);
        EXPECT_EQ(targets.back(), 0.0f);
        EXPECT_EQ(get(work, Work::build_vertices), c.strip ? game::address_of<sagging_bridge_strip_vertices>()
                                                           : game::address_of<sagging_bridge_plank_vertices>());
        EXPECT_EQ(get(kGfx, ObjGfx::draw_b), c.strip ? game::address_of<sagging_bridge_strip_draw>()
                                                     : game::address_of<sagging_bridge_plank_draw>());
        EXPECT_EQ(get(kObj, GameObject::work_release), game::address_of<sagging_bridge_work_release>());
        EXPECT_EQ(std::tuple(get(kObj, GameObject::mode), get(kObj, GameObject::sub_state),
                             get(kObj, GameObject::state_routine)),
                  std::tuple(uint8_t{1}, uint8_t{1}, kBridgeState));
        EXPECT_EQ(get(kObj, GameObject::frame_id), 7);
        // A bridge has no motion routine, while its posts keep the default one.
        EXPECT_EQ(get(kObj, GameObject::motion_routine), 0u);
        EXPECT_EQ(get(kObj, GameObject::hidden), 0);
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kBridgeGraphics);
        EXPECT_EQ(get(kHeader, game::ProbeHeader::attach_routine), game::address_of<sagging_bridge_rider_handler>());
    }
    // The release routine is given the work, not the object, and frees the blocks in the order
    // they were made. Here work is that of the last kind in the table.
    caller.call_addr(get(kObj, GameObject::work_release), work);
    EXPECT_EQ(heap_free->calls()[0].arg(0), get(work, Work::points));
    EXPECT_EQ(heap_free->calls()[2].arg(0), get(work, Work::targets));
}

TEST_P(SaggingBridgeTest, WithoutAnyOfItsBlocksTheBridgeGoes) {
    // had is the number of blocks granted, and so also the index of the one refused.
    for (const int had : {0, 1, 2}) {
        blocks_left = had;
        put(kObj, GameObject::work_release, 0u);
        put(kObj, GameObject::state_routine, 0u);
        init_as(0x4132);
        EXPECT_EQ(destroy->last_call().arg(0), kObj);
        // Neither the release nor the state routine is installed until all three blocks are there.
        EXPECT_EQ(get(kObj, GameObject::work_release), 0u);
        EXPECT_EQ(get(kObj, GameObject::state_routine), 0u);
        // The three block pointers are the first words of the work, in request order, so 4 x had
        // is the slot of the refused one.
        EXPECT_EQ(rd<uint32_t>(rdram(), work + 4 * had), 0u) << "the block it failed on";
    }
    EXPECT_EQ(destroy->call_count(), 3u);
}

TEST_P(SaggingBridgeTest, AStripBridgeHasAPostAtEachEndOrGoes) {
    std::vector<std::array<float, 3>> made;
    // The position arrives as float bits in the integer registers r5 to r7.
    create->does([&made](uint8_t*, zadove_context* ctx) {
        made.push_back({std::bit_cast<float>(static_cast<uint32_t>(ctx->r5)),
                        std::bit_cast<float>(static_cast<uint32_t>(ctx->r6)),
                        std::bit_cast<float>(static_cast<uint32_t>(ctx->r7))});
    });
    init_as(0x4136);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0], (std::array<float, 3>{-31.0f, -4.0f, 5.0f}));
    // The right post stands at 24 x 12 + 8 = 296 for this kind's twelve points. The left one is at
    // -31 whatever the length.
    EXPECT_EQ(made[1], (std::array<float, 3>{296.0f, 0.0f, 5.0f}));
    // The post's kind 0x4139 fills the upper half of the argument and its instance number 0x205
    // the lower half.
    EXPECT_EQ(create->last_call().arg(0), 0x41390205u);
    EXPECT_EQ(instance->last_call().arg(0), 0x4139u);
    EXPECT_EQ(std::tuple(attach->last_call().arg(0), attach->last_call().arg(1)), std::tuple(kObj, kPost));
    EXPECT_EQ(get(kPost, GameObject::frame_id), 1) << "the right post's pose";
    EXPECT_EQ(destroy->call_count(), 0u);
    instance->returns(1023);
    init_as(0x4136);
    EXPECT_EQ(destroy->call_count(), 1u);
    instance->returns(0x206);
    create->returns(0);
    init_as(0x4138);
    EXPECT_EQ(destroy->call_count(), 2u);

    // The post itself.
    put(kObj, GameObject::kind_code, Data::kPostKind);
    // The same init serves bridges and posts and branches on the kind code, so the object is
    // simply given the post's kind and run through it again.
    caller.call(sagging_bridge_init, kObj);
    EXPECT_EQ(std::tuple(get(kObj, GameObject::state_routine), get(kGfx, ObjGfx::frame_flags)),
              std::tuple(kPostState, base + Data::kPostGraphics));
    EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
    // The kind after the post's matches no branch, so the cleared state routine must stay 0.
    put(kObj, GameObject::kind_code, uint16_t{0x413A});
    put(kObj, GameObject::state_routine, 0u);
    caller.call(sagging_bridge_init, kObj);
    EXPECT_EQ(get(kObj, GameObject::state_routine), 0u) << "not a kind of these";
}

TEST_P(SaggingBridgeTest, ApproachesStepOrCloseAProportionAndSnapWithinTwo) {
    constexpr uint32_t kValue = 0x80340000;
    // (value, target, by 2, proportionally: rise x 0.5, fall x 0.25)
    const struct {
        float v, t, by_two, proportional;
    } cases[] = {
        {0.0f, 10.0f, 2.0f, 5.0f},    {10.0f, 0.0f, 8.0f, 7.5f}, {9.0f, 10.0f, 10.0f, 10.0f},
        {11.5f, 10.0f, 10.0f, 10.0f}, {4.0f, 4.0f, 4.0f, 4.0f},  {-10.0f, 20.0f, -8.0f, 5.0f},
    };
    // For -10 to 20 the distance is 30: by two it goes to -8, in proportion to -10 + 30 x 0.5 = 5.
    // For 9 to 10 only 1 is left, so both land on the target.
    for (const auto& c : cases) {
        wr<float>(rdram(), kValue, c.v);
        caller.call(sagging_bridge_approach_by_two, kValue, std::bit_cast<uint32_t>(c.t));
        EXPECT_EQ(rd<float>(rdram(), kValue), c.by_two) << c.v << " to " << c.t;
        // Both routines change the value in place, so it is put back before the second one.
        wr<float>(rdram(), kValue, c.v);
        caller.call(sagging_bridge_approach_proportional, kValue, std::bit_cast<uint32_t>(c.t));
        EXPECT_EQ(rd<float>(rdram(), kValue), c.proportional) << c.v << " to " << c.t;
    }
}

TEST_P(SaggingBridgeTest, ALoadInTheMiddleSinksToItsTargetWithTwoRampsToTheEnds) {
    init_as(0x4134);              // 20 points
    // loaded is the point's index plus 1, which leaves 0 free to mean that nothing stands on the
    // bridge.
    put(work, Work::loaded, 10);  // point 9
    // Point 9 has the target 9 x 3 = 27. Thirteen frames at 2 bring it to 26, and the last 1 is
    // closed by the snap in the fourteenth.
    for (int i = 0; i < 14; i++) sag_frame();
    EXPECT_EQ(sag(9), 27.0f);
    EXPECT_EQ(std::tuple(sag(0), sag(19)), std::tuple(0.0f, 0.0f));
    // On the left ramp, point 3 is 3 of 9 steps from the end: 27 x 3 / 9 = 9.
    EXPECT_EQ(sag(3), 9.0f);
    EXPECT_EQ(sag(14), 13.5f) << "27 x 5 / 10";
    // Unloaded, every point springs back.
    put(work, Work::loaded, 0);
    // At 2 a frame 27 is gone in 14 frames, and at a quarter of the rest a frame sooner still, so
    // 20 are enough.
    for (int i = 0; i < 20; i++) sag_frame();
    for (int32_t i = 0; i < 20; i++) EXPECT_EQ(sag(i), 0.0f) << i;
}

TEST_P(SaggingBridgeTest, ALoadAtAnEndLetsTheRestRelax) {
    init_as(0x4131);  // 8 points
    for (const int32_t j : {0, 7}) {
        // An end's target is 0, so the points start sunk to give the loaded end something to rise
        // from.
        for (int32_t i = 0; i < 8; i++) set_sag(i, 8.0f);
        put(work, Work::loaded, j + 1);
        sag_frame();
        EXPECT_EQ(sag(j), 6.0f) << "toward its target 0 by 2";
        // A point well away from the loaded end, where no ramp holds it down.
        const int32_t other = j == 0 ? 5 : 2;
        EXPECT_EQ(sag(other), 6.0f) << "8 less a quarter of 8";
    }
}

TEST_P(SaggingBridgeTest, ThePlayerLandsFromAboveOnThePointUnderIt) {
    init_as(0x4131);  // 8 points from world x 100
    game::ProbeHeader::in_list.set(rdram(), kPlayerHeader, 3, uint8_t{1});
    // (x, y, y speed, point landed on + 1 or 0)
    const struct {
        // The point is (x - 100 + 12) / 24 rounded down: 150 gives 62 / 24, point 2, stored as 3.
        // Height is the probe line against the point, y - 200 + 10, which must lie from -12 to 12
        // with both ends included.
        float x, y, vy;
        int32_t loaded;
    } cases[] = {
        {88.0f, 190.0f, 1.0f, 1},                              // dx = 0: point 0
        {87.9f, 190.0f, 1.0f, 0},                              // left of the bridge
        {280.0f, 190.0f, 1.0f, 0},                             // dx 192: point 8 of 8
        {279.0f, 190.0f, 1.0f, 8}, {150.0f, 178.0f, 1.0f, 3},  // py = -12: the band's top
        {150.0f, 177.0f, 1.0f, 0}, {150.0f, 202.0f, 1.0f, 3},  // py = 12: its bottom
        {150.0f, 190.0f, 0.0f, 0},                             // not falling
    };
    for (const auto& c : cases) {
        // Neither 99 nor the 255 below is a value the handler gives, so a case it failed to write
        // would show.
        put(work, Work::loaded, 99);
        put(kPlayerWork, game::ObjWork::surface_override, uint8_t{255});
        player_at(c.x, c.y, c.vy);
        const size_t held = hold->call_count();
        // An earlier landing cleared this byte and left the player attached. Without setting it
        // again the handler would take the next case as a ride and detach the player instead of
        // testing for a landing.
        game::ProbeHeader::in_list.set(rdram(), kPlayerHeader, 3, uint8_t{1});
        rider_call();
        EXPECT_EQ(get(work, Work::loaded), c.loaded) << c.x << ", " << c.y;
        EXPECT_EQ(hold->call_count(), held + (c.loaded != 0 ? 1 : 0));
        // The relative speed is worked out in every case, also when the player misses the bridge.
        EXPECT_FLOAT_EQ(ObjLink::relative_speed.get(rdram(), kLinkRecord, 1), c.vy - 0.25f);
        if (c.loaded == 0) continue;
        EXPECT_EQ(hold->last_call().arg(0), kLinkRecord);
        // The player is set on the plank's top edge, 12 above the point, raised by its probe
        // offset of 10 and let in by 2: -20 on a point that has not sunk.
        EXPECT_EQ(GameObject::local_pos.get(rdram(), kPlayer, 1), -12.0f - 10.0f + 2.0f);
        EXPECT_EQ(get(kPlayerWork, game::ObjWork::surface_override), 6);
    }
    EXPECT_EQ(std::tuple(get(kLinkRecord, ObjLink::a), get(kLinkRecord, ObjLink::a_probe_set)),
              std::tuple(kPlayer, kPlayerProbes));
    EXPECT_EQ(let_go->call_count(), 0u);
}

TEST_P(SaggingBridgeTest, ARiderStaysWhileOnAPointAndLeavesRisingOrOffIt) {
    init_as(0x4131);
    game::ProbeHeader::in_list.set(rdram(), kPlayerHeader, 3, uint8_t{1});
    player_at(150.0f, 190.0f, 1.0f);
    rider_call();  // landed on point 2
    ASSERT_EQ(get(kPlayer, GameObject::parent), kObj);
    set_sag(2, 2.0f);  // its probe line now at the top of the band
    // A landing needs a downward speed, but a rider at rest must stay on.
    GameObject::velocity.set(rdram(), kPlayer, 1, 0.0f);
    rider_call();
    EXPECT_EQ(get(work, Work::loaded), 3);
    EXPECT_EQ(GameObject::local_pos.get(rdram(), kPlayer, 1), 2.0f - 12.0f - 10.0f + 2.0f) << "held on the sunk point";
    EXPECT_EQ(let_go->call_count(), 0u);
    // (local x, y speed): off the left end, past the right, rising.
    const std::pair<float, float> leaves[] = {{-12.5f, 0.0f}, {180.0f, 0.0f}, {50.0f, -0.5f}};
    // With 12 added, -12.5 falls just short of point 0, and 180 gives 192 / 24 = 8, one past the
    // last point. In the third case the place is good and only the upward speed ends the ride.
    for (const auto& [x, vy] : leaves) {
        // Only the local place is moved here, since that is what a rider is judged by.
        GameObject::local_pos.set(rdram(), kPlayer, 0, x);
        GameObject::local_pos.set(rdram(), kPlayer, 1, 0.0f);
        GameObject::velocity.set(rdram(), kPlayer, 1, vy);
        const size_t gone = let_go->call_count();
        rider_call();
        EXPECT_EQ(let_go->call_count(), gone + 1) << x;
        EXPECT_EQ(get(work, Work::loaded), 0);
    }
    // Out of the point's band.
    GameObject::local_pos.set(rdram(), kPlayer, 0, 50.0f);
    GameObject::local_pos.set(rdram(), kPlayer, 1, 20.0f);
    rider_call();
    EXPECT_EQ(let_go->call_count(), 4u);
    // Without a player the load stays as it was.
    put(work, Work::loaded, 4);
    // With no player found the handler returns before it touches the load. A player without
    // probes, in the next test, does clear it.
    player->returns(0);
    rider_call();
    EXPECT_EQ(get(work, Work::loaded), 4);
    // The detach routine is given the link record, not the player.
    EXPECT_EQ(let_go->last_call().arg(0), kLinkRecord);
}

TEST_P(SaggingBridgeTest, APlayerWithoutProbesNeitherLandsNorRides) {
    init_as(0x4131);
    // A load left from before, which the handler must clear even though it can neither land nor
    // hold this player.
    put(work, Work::loaded, 3);
    put(kPlayer, GameObject::probe_set, 0u);
    player_at(150.0f, 190.0f, 1.0f);
    rider_call();
    EXPECT_EQ(get(work, Work::loaded), 0);
    EXPECT_EQ(std::tuple(hold->call_count(), let_go->call_count()), std::tuple(size_t{0}, size_t{0}));
}

// Adds what the draw routines need: an image size, image and palette addresses and a display list
// to append to. The two set-up calls are reduced to one marked command each, so a test can compare
// the whole list.
class SaggingBridgeDrawTest : public SaggingBridgeTest {
protected:
    void SetUp() override {
        replace<object_kind_value>("image size").does([](uint8_t*, zadove_context* ctx) { ctx->r2 = 24; });
        // The render set-up and the palette load each append one marked command.
        for (const auto& [fn, mark] : {std::pair{game::address_of<render_state_entry_second_half>(), 0xAA000000u},
                                       std::pair{game::address_of<palette_load_for_ci>(), 0xBB000000u}}) {
            // The lambda captures this plain copy because capturing a structured binding is not
            // allowed before C++20.
            const uint32_t m = mark;
            replace(fn).does([m](uint8_t* rdram, zadove_context* ctx) {
                // The first argument points to the list's cursor. Like the real routines, the fake
                // must move the cursor past what it wrote, or the next command would overwrite it.
                const uint32_t holder = static_cast<uint32_t>(ctx->r4), at = rd<uint32_t>(rdram, holder);
                wr<uint32_t>(rdram, at, m);
                wr<uint32_t>(rdram, at + 4, static_cast<uint32_t>(ctx->r7));
                wr<uint32_t>(rdram, holder, at + 8);
            });
        }
        put(kKind, game::ObjKindDesc::images, 0x80500000u);
        put(kKind, game::ObjKindDesc::image_data, 0x80510000u);
        put(kContext, game::GfxBuffer::cursor, kList);
    }
    // Reads vertex i, four to a point, so point p starts at 4 x p. The values are there only after
    // draw() has built them.
    std::tuple<int16_t, int16_t, int16_t, int16_t> v(uint32_t i) {
        const uint32_t a = get(work, Work::vertices) + Vtx::kSize * i;
        return {get(a, Vtx::x), get(a, Vtx::y), get(a, Vtx::s), get(a, Vtx::t)};
    }
    void draw() { caller.call_addr(get(kGfx, ObjGfx::draw_b), kContext, kObj); }
};

TEST_P(SaggingBridgeDrawTest, PlankBridgeDrawsASquarePerPointInGroupsOfFour) {
    init_as(0x4131);
    // Only the low byte, 2, picks the image: it lies 2 x 24 x 24 = 1152 bytes past the first.
    put(kObj, GameObject::frame_id, uint16_t{0x0102});
    set_sag(3, 10.0f);
    draw();
    using C = std::pair<uint32_t, uint32_t>;
    const uint32_t v0 = get(work, Work::vertices);
    // The eight points make 32 vertices, loaded as two groups of 16 (256 bytes), each followed by
    // a call of the overlay's own segment list. The image load counts 16-bit units less one: 576
    // bytes are 288 units, hence 0x11F.
    EXPECT_EQ(display_list(kList, get(kContext, game::GfxBuffer::cursor)),
              (std::vector<C>{{0xAA000000u, 0},
                              {0xBB000000u, 0x80510000u},
                              {0xFD500000u, 0x80500000u + 2 * 24 * 24},
                              {0xF5500000u, 0x07000000u},
                              {0xE6000000u, 0},
                              {0xF3000000u, 0x0711F2ABu},
                              {0xE7000000u, 0},
                              {0xF5480600u, 0},
                              {0xF2000000u, 0x0005C05Cu},
                              {0x040040FFu, v0},
                              {0x06000000u, base + Data::kSegmentList},
                              {0x040040FFu, v0 + 256},
                              {0x06000000u, base + Data::kSegmentList}}));
    using V = std::tuple<int16_t, int16_t, int16_t, int16_t>;
    EXPECT_EQ(v(0), (V{-12, -12, 0, 0}));
    EXPECT_EQ(v(1), (V{-12, 12, 0, 1536}));
    EXPECT_EQ(v(2), (V{12, 12, 1536, 1536}));
    EXPECT_EQ(v(3), (V{12, -12, 1536, 0}));
    // Sag grows downward but vertex y grows upward, so it is subtracted: -12 - 10 = -22 at the top
    // of the list's order and 12 - 10 = 2 beside it. The left edge is 3 x 24 - 12 = 60.
    EXPECT_EQ(v(12), (V{60, -22, 0, 0})) << "point 3 sagging by 10";
    EXPECT_EQ(v(13), (V{60, 2, 0, 1536}));
    EXPECT_EQ(rd<uint32_t>(rdram(), get(work, Work::vertices) + 12), 0x00007800u);
}

TEST_P(SaggingBridgeDrawTest, StripBridgeIsOneBandWhoseEdgesFollowTheSag) {
    blocks_left = 3;
    init_as(0x4135);
    set_sag(2, 10.0f);
    draw();
    const auto list = display_list(kList, get(kContext, game::GfxBuffer::cursor));
    ASSERT_EQ(list.size(), 13u);
    EXPECT_EQ(list[3], (std::pair<uint32_t, uint32_t>{0xF5500000u, 0x07000050u}));
    // Sizes are stored as (n - 1) x 4, so 0x0FC is 64 wide and 0x07C is 32 high, against 0x05C for
    // the plank's 24.
    EXPECT_EQ(list[8], (std::pair<uint32_t, uint32_t>{0xF2000000u, 0x000FC07Cu}));
    using V = std::tuple<int16_t, int16_t, int16_t, int16_t>;
    EXPECT_EQ(v(0), (V{-12, -12, 0, 0}));
    EXPECT_EQ(v(2), (V{12, 12, 1984, 1536}));
    EXPECT_EQ(v(4), (V{12, -12, 0, 0})) << "point 1 starts where point 0 ended, s from 0 again";
    // The edge between points 1 and 2 takes the mean of their sags, (0 + 10) / 2 = 5, so its y is
    // 12 - 5 = 7 and -12 - 5 = -17. Neighbouring segments share it, which keeps the band closed.
    EXPECT_EQ(v(6), (V{36, 7, 1984, 1536})) << "halfway down to point 2";
    EXPECT_EQ(v(7), (V{36, -17, 1984, 0}));
    // The same place as vertex 7 but a new vertex, as s goes on from 2048 where the segment before
    // ended at 1984.
    EXPECT_EQ(v(8), (V{36, -17, 2048, 0}));
    EXPECT_EQ(v(10), (V{60, 7, 4032, 1536})) << "and halfway back up";
    // From point 1 on, s advances by 2048 a point, so point 7 starts at 6 x 2048 = 12288 and ends
    // 1984 later, at 14272.
    EXPECT_EQ(v(31), (V{180, -12, 14272, 0}));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SaggingBridgeTest, ::testing::Values(kLink, 0x80600000u));
// The derived fixture is a suite of its own and needs its own instantiation. The base suite's
// tests are not run again under it.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SaggingBridgeDrawTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
