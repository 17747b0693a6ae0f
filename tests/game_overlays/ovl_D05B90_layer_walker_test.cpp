// The layer walker at its link address and elsewhere: the set-ups by kind,
// the body's five parts (one missing: the body goes) and their poses, the
// walk cycle, the layers, the stop sequence, the player held off or
// turning the body, and the knockable part.
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/layer_walker.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "zadove_test/game_fixture.h"

#include <bit>
#include <tuple>

namespace {

using game::GameGlobals;
using game::GameObject;
using game::LayerWalkerPart;
using game::ObjList;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using Data = game::LayerWalkerOverlay;
using Work = game::LayerWalkerWork;

// Each test builds a body, a player and a camera in the emulated memory, runs the overlay's own
// routines on them and reads the records back. The fixture's constructor loads the overlay at the
// address under test, overwrites its tables with simple numbers that the expectations can be
// worked out from, and puts fakes in place of the game functions that find, create and destroy
// objects or play sounds. A test then calls set_up, which runs the body's set-up and leaves the
// address of its work block in w, and after that either one routine directly or frame() for the
// routine of the current sub-state. Work fields and player settings have to be written after
// set_up, because a new set-up starts a new work block.
constexpr uint32_t kRom = 0xD05B90, kLink = 0x805D7900;
constexpr uint32_t kObj = 0x80300000, kPlayer = 0x80301000, kChildren = 0x80310000;
constexpr uint32_t kCamera = 0x80320000, kRegistry = 0x80321000, kSlots = 0x80321100, kEffect = 0x807D0200;
// The address of a fake function, which the constructor writes into all five entries of the part
// routine table, so one call count covers the set-up of all the parts.
constexpr uint32_t kPartRoutine = 0x807D0100;
constexpr uint32_t kWork = 0x80340000;
constexpr uint32_t kPoseCount = 34;  // as many as fit before the frame tables
// Five different marks for the state table. The tests only compare them, and frame() picks its
// routine another way, so no code has to stand at these addresses.
constexpr uint32_t kStates[5] = {0x80123400, 0x80123404, 0x80123408, 0x8012340C, 0x80123410};

// The member initialisers install the fakes first, then the constructor body loads the overlay and
// fills its tables. GoogleTest makes a new fixture for each test and parameter, so counters,
// recorded calls and created parts start from nothing every time.
class LayerWalkerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    LayerWalkerTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        for (uint32_t s = 0; s < 5; s++) {
            mem().write<uint32_t>(base + Data::kBodyStates + Data::kBodyStateRow + 4 * s, kStates[s]);
            // Part A's row is given two entries and later rounds overwrite earlier ones: entry 0
            // ends as kStates[4] and entry 1 as kStates[3].
            mem().write<uint32_t>(base + Data::kPartAStates + Data::kPartStateRow + 4 * (s % 2), kStates[s]);
        }
        // The order of the parts in the body. The knockable kind is at index 1, which is why the
        // tests look for its id in ids[1] and for the facing on the second part.
        const uint16_t kinds[5] = {Data::kPartAKind, Data::kKnockableKind, Data::kPartBKind, Data::kPartCKind,
                                   Data::kPartAKind};
        for (uint32_t i = 0; i < 5; i++) {
            mem().write<uint16_t>(base + Data::kPartKinds + 2 * i, kinds[i]);
            mem().write<uint32_t>(base + Data::kPartRoutines + 4 * i, kPartRoutine);
            // The depth equals the part's index, so the list of depths passed to object_create
            // also proves the order of creation.
            mem().write<float>(base + Data::kPartDepths + 4 * i, static_cast<float>(i));
        }
        // Pose p, part i: at (10 i + p, -5 i), scale (1 + i / 4, 2), angle 30 i.
        for (uint32_t p = 0; p < kPoseCount; p++) {
            for (uint32_t i = 0; i < 5; i++) {
                // A pose is a row of five part entries, so the address steps by pose first and by
                // part within it.
                const uint32_t e = base + Data::kPoses + Data::kPoseSize * p + LayerWalkerPart::kSize * i;
                put(e, LayerWalkerPart::x, static_cast<int32_t>(10 * i + p));
                // The index is cast before the multiplication, because -5 times an unsigned index
                // would be worked out in unsigned arithmetic.
                put(e, LayerWalkerPart::y, -5 * static_cast<int32_t>(i));
                put(e, LayerWalkerPart::scale_x, 1.0f + 0.25f * static_cast<float>(i));
                put(e, LayerWalkerPart::scale_y, 2.0f);
                put(e, LayerWalkerPart::angle, 30.0f * static_cast<float>(i));
            }
        }
        // Walk frame n shows pose n, stop frame n pose n % 34.
        for (uint32_t n = 0; n < 28; n++)
            mem().write<int32_t>(base + Data::kWalkFrames + 8 * n, static_cast<int32_t>(n));
        // There are 37 stop frames but only 34 poses written here, so frames 34, 35 and 36 show
        // poses 0, 1 and 2. Only the first word of each eight-byte entry is set.
        for (uint32_t n = 0; n < 37; n++)
            mem().write<int32_t>(base + Data::kStopFrames + 8 * n, static_cast<int32_t>(n % kPoseCount));
        // The body and the knockable part get different steps, 0.5 and 0.25, so a set-up that read
        // the other one's constant would be noticed.
        mem().write<float>(base + Data::kBodyFallStep, 0.5f);
        mem().write<float>(base + Data::kKnockableFallStep, 0.25f);
        mem().write<float>(base + Data::kNearDepth, -20.0f);
        mem().write<float>(base + Data::kFarDepth, 20.0f);
        object(kObj, Data::kBodyKind);
        object(kPlayer, game::ObjId::kPlayerKind);
        put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
        // With this flag at 0 the player's closeness does not stop the walker, so it is set to 1
        // by default and cleared in one case of the trigger test.
        make<game::CameraRecord>(kCamera).set(game::CameraRecord::shake_left, uint8_t{1});
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // With all fifty slots empty no overlay offers a service. A test that wants the knock
        // effect has to fill its slot itself.
        for (uint32_t i = 0; i < 50; i++) mem().write<uint32_t>(kSlots + 4 * i, ObjList::kEmpty);
        find_player.returns(kPlayer);
        // The instance number ends up in the low bits of the ids of created parts, see the check
        // of ids[1].
        instance.returns(700);
        // The body's work is a heap block: zeroed memory of the test's.
        work_alloc.does([this](uint8_t*, zadove_context* ctx) {
            // The fake stores the block in the object's work field as well as returning it, since
            // set_up reads the address from there. A refusal returns 0 and leaves the object
            // untouched.
            const auto o = static_cast<uint32_t>(ctx->r4);
            // Successive blocks lie 0x40 bytes apart, so a second set-up in the same test does not
            // reuse the first one's values.
            const uint32_t at = refuse_work ? 0 : kWork + 0x40 * works++;
            // The block is filled with 0xA5A5A5A5, so a field that the set-up fails to write reads
            // as that pattern and cannot pass for a 0 it wrote.
            for (uint32_t i = 0; at != 0 && i < Work::kSize; i += 4) mem().write<uint32_t>(at + i, 0xA5A5A5A5u);
            if (at != 0) put(o, GameObject::work, at);
            ctx->r2 = static_cast<int32_t>(at);
        });
        // Stands in for object_create: r4 carries the id and r7 the bits of the depth. The call is
        // recorded before it may be refused, so ids also counts the attempt that failed.
        create.does([this](uint8_t*, zadove_context* ctx) {
            ids.push_back(static_cast<uint32_t>(ctx->r4));
            depths.push_back(std::bit_cast<float>(static_cast<uint32_t>(ctx->r7)));
            // The count already includes this call, so refuse_part counts from 1 and its default
            // of 0 refuses nothing.
            if (ids.size() == refuse_part) return void(ctx->r2 = 0);
            const uint32_t child = kChildren + 0x1000 * static_cast<uint32_t>(ids.size() - 1);
            // The upper half of the id is the kind code, so the child is built as a complete
            // object of the kind that was asked for.
            object(child, static_cast<uint16_t>(ctx->r4 >> 16));
            ctx->r2 = static_cast<int32_t>(child);
        });
    }
    // An object with a display record, a probe set (layer 2) and a header
    // whose box is 10 wide at its scale 1.5, three probe entries.
    void object(uint32_t o, uint16_t kind) {
        // The records that belong to an object sit at fixed offsets behind it, the last at 0x580,
        // which keeps them within the 0x1000 bytes between one child and the next.
        const uint32_t gfx = o + 0x300, probes = o + 0x380, h = o + 0x400, entries = o + 0x500, scale = o + 0x580;
        make<GameObject>(o)
            .set(GameObject::magic, GameObject::kMagic)
            .set(GameObject::kind_code, kind)
            .set(GameObject::gfx, gfx)
            .set(GameObject::probe_set, probes)
            .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
        for (uint32_t i = 0; i < 0x48; i += 4) mem().write<uint32_t>(gfx + i, 0);
        make<ObjProbeSet>(probes).set(ObjProbeSet::header, h).set(ObjProbeSet::layer, uint8_t{2});
        make<ProbeHeader>(h)
            .set(ProbeHeader::entries, entries)
            .set(ProbeHeader::scale, scale)
            .set(ProbeHeader::box_half, {int16_t{0}, int16_t{0}, int16_t{0}})
            .set(ProbeHeader::in_list, {uint8_t{0}, uint8_t{1}});
        // Half a box is 10 units at scale 1.5, that is 15. Two such objects therefore touch when
        // their centres are 30 apart, the distance used in the push test.
        put(h, ProbeHeader::box_half[0], int16_t{10});
        for (uint32_t i = 0; i < 3 * ProbeEntry::kSize; i += 4) mem().write<uint32_t>(entries + i, 0);
        mem().write<float>(scale, 1.5f);
    }
    uint32_t probes(uint32_t o) const { return get(o, GameObject::probe_set); }
    void layer(uint32_t o, uint8_t l) { put(probes(o), ObjProbeSet::layer, l); }
    // Runs the real set-up of the body and fetches its work block. Calling it again gives a new
    // block, and w follows it.
    void set_up() {
        caller.call(layer_walker_init_body, kObj);
        w = get(kObj, GameObject::work);
    }
    // Runs one frame of the current sub-state. The routine is looked up from sub_state because the
    // object's state_routine holds one of the marks in kStates.
    void frame() { caller.call_addr(sub_routine(get(kObj, GameObject::sub_state)), kObj); }
    // Maps sub-states 1 to 4 to their routines. Entry 0 has none, so frame() needs a body that has
    // been set up or given a sub-state first.
    static uint32_t sub_routine(uint8_t sub) {
        const uint32_t routines[5] = {
            0, game::address_of<layer_walker_state_walk>(), game::address_of<layer_walker_state_stopping>(),
            game::address_of<layer_walker_state_waiting>(), game::address_of<layer_walker_state_resuming>()};
        return routines[sub];
    }
    // One entry for each call of sfx_play with this sound id, so the size of the result is the
    // number of times it was played so far in the test.
    std::vector<uint32_t> sounds_of(uint32_t id) const {
        std::vector<uint32_t> out;
        for (const auto& c : sfx.calls())
            if (c.arg(0) == id) out.push_back(c.arg(0));
        return out;
    }

    uint32_t base = 0, w = 0;
    // The number of the object_create call that returns 0, counted from 1.
    size_t refuse_part = 0;
    bool refuse_work = false;
    uint32_t works = 0;
    // The ids and depths of all object_create calls in the test, in order. Setting the body up
    // again adds to them.
    std::vector<uint32_t> ids;
    std::vector<float> depths;
    // The fakes are created by member initialisers, which run before the constructor's body, so
    // that body can already give them their answers.
    zadove::test::FakeFunction& find_player = replace<player_find>("player");
    zadove::test::FakeFunction& instance = replace<kind_free_instance_number>("instance");
    zadove::test::FakeFunction& create = replace<object_create>("create");
    zadove::test::FakeFunction& destroy = replace<object_destroy>("destroy");
    zadove::test::FakeFunction& release = replace<object_tree_release>("release");
    zadove::test::FakeFunction& sfx = replace<sfx_play>("sound");
    zadove::test::FakeFunction& part_routine = fake(kPartRoutine, "part set-up");
    zadove::test::FakeFunction& work_alloc = replace<object_work_alloc>("work");
};

// The five set-ups are replaced by recorders, so the test sees which one the dispatcher picks
// without running any of them.
TEST_P(LayerWalkerTest, TheSetUpGoesByKind) {
    const std::pair<uint16_t, uint32_t> cases[] = {
        {Data::kBodyKind, game::address_of<layer_walker_init_body>()},
        {Data::kPartAKind, game::address_of<layer_walker_init_part_a>()},
        {Data::kKnockableKind, game::address_of<layer_walker_init_knockable>()},
        {Data::kPartBKind, game::address_of<layer_walker_init_part_b>()},
        {Data::kPartCKind, game::address_of<layer_walker_init_part_c>()},
    };
    std::vector<uint32_t> seen;
    for (const auto& [kind, init] : cases) {
        // Captured by value below, so that each recorder reports the address of the set-up it
        // replaced.
        const uint32_t at = init;
        replace(init, "set-up").does([&seen, at](uint8_t*, zadove_context*) { seen.push_back(at); });
    }
    // Calling the overlay at its load address reaches its entry, which returns the address of the
    // common set-up routine.
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80200000u)), game::address_of<layer_walker_init>());
    for (const auto& [kind, init] : cases) {
        put(kObj, GameObject::kind_code, kind);
        seen.clear();
        caller.call(layer_walker_init, kObj);
        EXPECT_EQ(seen, std::vector<uint32_t>{init}) << std::hex << kind;
    }
    // A kind that is not among the five: the dispatcher must return without calling a set-up.
    put(kObj, GameObject::kind_code, uint16_t{0x4538});
    seen.clear();
    caller.call(layer_walker_init, kObj);
    EXPECT_TRUE(seen.empty());
}

TEST_P(LayerWalkerTest, TheBodyMakesItsFivePartsAndPosesThem) {
    put(kObj, GameObject::local_pos[1], 100.0f);
    set_up();
    EXPECT_EQ(destroy.call_count(), 0u);
    // The set-up takes 40 off the height, 100 to 60, and start_y keeps the result rather than the
    // height the body was placed at.
    EXPECT_EQ(get(kObj, GameObject::local_pos[1]), 60.0f);
    EXPECT_EQ(get(w, Work::start_y), 60.0f);
    EXPECT_EQ(get(w, Work::hold), 3);
    EXPECT_EQ(get(w, Work::active), 1);
    EXPECT_EQ(get(probes(kObj), ObjProbeSet::layer), 2);
    const uint32_t h = get(probes(kObj), ObjProbeSet::header);
    EXPECT_EQ(get(h, ProbeHeader::primary), game::address_of<layer_walker_probe>());
    EXPECT_EQ(get(h, ProbeHeader::contact_routine), game::address_of<layer_walker_contact>());
    // The body itself is hidden, and what is posed on screen are its parts.
    EXPECT_EQ(get(kObj, GameObject::hidden), 1);
    EXPECT_EQ(get(kObj, GameObject::sub_state), Data::kWalk);
    // The walk's sub-state is also its index in the state row, so the second mark proves that the
    // routine came from the table.
    EXPECT_EQ(get(kObj, GameObject::state_routine), kStates[1]);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 1);
    EXPECT_EQ(get(kObj, GameObject::velocity_step[1]), 0.5f);
    EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
    ASSERT_EQ(ids.size(), 5u);
    // The kind is in the upper half, and 700 is 0x2BC, which shares no bits with 0x2400, so the
    // whole id is 0x453B26BC.
    EXPECT_EQ(ids[1], 0x453B0000u | 0x2400 | 700);
    EXPECT_EQ(depths, (std::vector<float>{0, 1, 2, 3, 4}));
    EXPECT_EQ(part_routine.call_count(), 5u);
    EXPECT_EQ(get(kObj, GameObject::child_count), 5);
    for (uint32_t i = 0; i < 5; i++) {
        const uint32_t part = get(w, Work::parts[i]);
        EXPECT_EQ(part, kChildren + 0x1000 * i);
        EXPECT_EQ(get(part, GameObject::parent), kObj);
        // Pose 0 at the body's scale 1.
        EXPECT_EQ(get(part, GameObject::local_pos[0]), 10.0f * static_cast<float>(i)) << i;
        EXPECT_EQ(get(part, GameObject::local_pos[1]), -5.0f * static_cast<float>(i));
        EXPECT_EQ(get(part, GameObject::local_rot[2]), 30.0f * static_cast<float>(i));
    }
}

TEST_P(LayerWalkerTest, ABodyWithoutItsWorkOrAPartGoes) {
    // The third part fails: three creations are tried, two parts get their set-up, and the body is
    // destroyed once.
    refuse_part = 3;
    set_up();
    EXPECT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(ids.size(), 3u) << "no part after the missing one";
    // The failed result is stored too: the slot reads 0 and no longer the pattern the block was
    // filled with.
    EXPECT_EQ(get(w, Work::parts[2]), 0u);
    EXPECT_EQ(part_routine.call_count(), 2u);

    // The second half refuses the work block itself, so the body goes before any part is asked for
    // and ids stays at three.
    object(kObj, Data::kBodyKind);
    refuse_work = true;
    caller.call(layer_walker_init_body, kObj);
    EXPECT_EQ(destroy.call_count(), 2u);
    EXPECT_EQ(ids.size(), 3u);
}

TEST_P(LayerWalkerTest, PartsFollowThePoseAndTheBodysFacingButAKnockedOffPartIsLeftAlone) {
    set_up();
    // The pose in the work block is a row of the pose table, while the object's own pose field,
    // set next, is the way it faces.
    put(w, Work::pose, 4);
    put(kObj, GameObject::pose, 1);
    put(kObj, GameObject::local_scale[0], 2.0f);
    put(kObj, GameObject::local_scale[1], 0.5f);
    // The fourth part was knocked off: its record is no longer the body's.
    const uint32_t gone = get(w, Work::parts[3]);
    // The work block still holds the part's address. Clearing the body's child entry is what tells
    // the placing routine to leave the part alone.
    put(kObj, GameObject::children[3], 0u);
    put(gone, GameObject::local_pos[0], 777.0f);
    caller.call(layer_walker_place_parts, kObj, w);
    for (uint32_t i = 0; i < 5; i++) {
        const uint32_t part = get(w, Work::parts[i]);
        if (i == 3) {
            EXPECT_EQ(get(part, GameObject::local_pos[0]), 777.0f);
            continue;
        }
        // Facing the other way mirrors x, and the body's scale stretches it: part 2 in pose 4 is
        // at 24 in the table and so at -48 here.
        EXPECT_EQ(get(part, GameObject::local_pos[0]), -2.0f * static_cast<float>(10 * i + 4)) << i;
        EXPECT_EQ(get(part, GameObject::local_pos[1]), -2.5f * static_cast<float>(i));
        // The scales multiply and keep their sign even when the body faces the other way. For the
        // vertical one, 2 times 0.5 gives 1.
        EXPECT_EQ(get(part, GameObject::local_scale[0]), (1.0f + 0.25f * static_cast<float>(i)) * 2.0f);
        EXPECT_EQ(get(part, GameObject::local_scale[1]), 1.0f);
        EXPECT_EQ(get(part, GameObject::pose), i == 1 ? 1 : 0) << "only the second part takes the facing";
    }
}

TEST_P(LayerWalkerTest, TheWalkCycleHoldsAdvancesAndWraps) {
    set_up();
    struct Case {
        int32_t hold, frame;
        float target;
        int32_t hold_after, frame_after;
    };
    // A hold above 0 is counted down and the frame stays. At 0 the frame advances, and 27, the
    // last of 28, goes back to 0. With a target speed of 0 the new frame also gets a hold of 1, so
    // the cycle runs slower.
    const Case cases[] = {
        {2, 5, 1.0f, 1, 5},
        {0, 5, 1.0f, 0, 6},
        {0, 27, 1.0f, 0, 0},
        {0, 5, 0.0f, 1, 6},
    };
    for (const Case& c : cases) {
        put(w, Work::hold, c.hold);
        put(w, Work::frame, c.frame);
        // The target is handed over as the bits of a float in an integer argument.
        caller.call(layer_walker_walk_cycle, w, std::bit_cast<uint32_t>(c.target));
        EXPECT_EQ(get(w, Work::hold), c.hold_after) << c.hold << " " << c.frame;
        EXPECT_EQ(get(w, Work::frame), c.frame_after);
        // Walk frame n shows pose n in this table, so the pose has to match the frame, including
        // when the frame was only held.
        EXPECT_EQ(get(w, Work::pose), c.frame_after);
    }
}

TEST_P(LayerWalkerTest, ItFollowsThePlayersLayerAndStepsAudiblyWhileItMoves) {
    set_up();
    put(kPlayer, GameObject::world_pos[0], 1000.0f);  // far: no trigger, no push
    // The cases build on each other. Layer 1 sends the body to the near depth and layer 2 to the
    // far one, and a player on layer 0 changes nothing, so the body keeps layer 2, its speed and
    // its depth.
    for (const auto& [to, target, z] : {std::tuple{uint8_t{1}, 1.0f, -20.0f}, std::tuple{uint8_t{2}, -1.0f, 20.0f},
                                        std::tuple{uint8_t{0}, -1.0f, 20.0f}}) {
        layer(kPlayer, to);
        frame();  // the layer taken; the depth follows on the next frame
        frame();
        EXPECT_EQ(get(kObj, GameObject::target_velocity[1]), target) << int{to};
        EXPECT_EQ(get(probes(kObj), ObjProbeSet::layer), to == 0 ? 2 : to);
        EXPECT_EQ(get(kObj, GameObject::local_pos[2]), z);
    }
    // Moving vertically: the step sound every sixteen frames.
    layer(kPlayer, 1);
    // The step sound waits on this counter, and starting it at 0 makes the first moving frame
    // sound at once.
    put(kObj, GameObject::kind_word, 0);
    put(kObj, GameObject::velocity[1], 1.0f);
    const size_t before = sfx.call_count();
    std::vector<int> at;
    for (int n = 1; n <= 40; n++) {
        const size_t was = sfx.call_count();
        frame();
        if (sfx.call_count() > was) at.push_back(n);
    }
    // Sixteen frames apart, so the fourth sound would come on frame 49, after the loop has ended.
    EXPECT_EQ(at, (std::vector<int>{1, 17, 33}));
    EXPECT_EQ(sfx.calls()[before].arg(0), 56u);
}

TEST_P(LayerWalkerTest, ThePlayerCloseStopsItForItsSequence) {
    struct Case {
        int16_t active;
        uint8_t camera_flag;
        float dx, dy;
        bool stops;
    };
    // The player has to be less than 128 away on both axes: 127.5 stops the walker on either side,
    // exactly 128 does not. An inactive body or a cleared camera flag prevents it even at distance
    // 0.
    const Case cases[] = {
        {1, 1, 127.5f, -127.5f, true}, {1, 1, 128.0f, 0, false}, {1, 1, 0, 128.0f, false},
        {0, 1, 0, 0, false},           {1, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        // Body and work block are made anew for each case, because a stop leaves the sub-state
        // changed and the motion routine cleared.
        object(kObj, Data::kBodyKind);
        set_up();
        put(w, Work::active, c.active);
        put(kCamera, game::CameraRecord::shake_left, c.camera_flag);
        put(kPlayer, GameObject::world_pos[0], c.dx);
        put(kPlayer, GameObject::world_pos[1], c.dy);
        // A mark for the frame counter: a stop has to reset it to 0, and without a stop it has to
        // stay 9.
        put(w, Work::frame, 9);
        // Recorded sounds add up over the cases, so only the difference counts.
        const size_t heard = sounds_of(57).size();
        caller.call(layer_walker_trigger, kObj);
        EXPECT_EQ(get(kObj, GameObject::sub_state), c.stops ? Data::kStopping : Data::kWalk) << c.dx << " " << c.dy;
        EXPECT_EQ(get(w, Work::frame), c.stops ? 0 : 9);
        EXPECT_EQ(get(kObj, GameObject::motion_routine), c.stops ? 0u : game::address_of<object_motion_default>());
        EXPECT_EQ(sounds_of(57).size() - heard, c.stops ? 1u : 0u);
    }
}

TEST_P(LayerWalkerTest, TheSequenceRunsWaitsAndRunsBackBeforeItWalksOn) {
    set_up();
    caller.call(layer_walker_set_mode, kObj, 1u, uint32_t{Data::kStopping});
    // The trigger is bypassed here, so the test does by hand what it does on a stop, resetting the
    // frame and clearing the motion routine.
    put(w, Work::frame, 0);
    put(kObj, GameObject::motion_routine, 0u);
    int frames = 0;
    // The frame count runs on from one call to the next, so each expectation below is a total
    // since the stop. The limit of 1000 frames per call ends the test if a sub-state is never
    // reached.
    const auto run_until = [&](uint8_t sub) {
        for (int n = 0; n < 1000 && get(kObj, GameObject::sub_state) != sub; n++, frames++) frame();
        return frames;
    };
    EXPECT_EQ(run_until(Data::kWaiting), 36);
    // Stop frame 36 wraps to pose 2 in this table.
    EXPECT_EQ(get(w, Work::pose), 36 % kPoseCount);
    EXPECT_EQ(run_until(Data::kResuming), 36 + 300);
    EXPECT_EQ(sounds_of(58).size(), 1u);
    // Back at frame 0 on its 36th frame, which is the first of the 20 it waits.
    EXPECT_EQ(run_until(Data::kWalk), 36 + 300 + 36 + 19);
    EXPECT_EQ(get(w, Work::frame), 0);
    EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
}

TEST_P(LayerWalkerTest, ThePlayerIsHeldOffAtTheBodysEdge) {
    set_up();
    struct Case {
        int16_t active;
        uint16_t kind;
        uint8_t sub, player_layer;
        float e, vx;
        int32_t answer;
        float push;
    };
    // The push brings the offset out to 10 on the player's own side: 3 needs -7 when taken from
    // the right limit of -7 + 10, and -3 needs 7. A player moving away is still answered with 1
    // but not pushed, and an inactive body or the other kind gets 0.
    const Case cases[] = {
        {1, 0x4001, 1, 2, 3.0f, 1.0f, 1, -7.0f}, {1, 0x4001, 1, 2, -3.0f, -1.0f, 1, 7.0f},
        {1, 0x4001, 1, 2, 3.0f, -1.0f, 1, 0.0f},  // moving away
        {1, 0x4001, 1, 1, 3.0f, 1.0f, 1, -7.0f},  // walking: the other layer too
        {1, 0x4001, 3, 1, 3.0f, 1.0f, 0, 0.0f},   // stopped: only its own layer
        {0, 0x4001, 1, 2, 3.0f, 1.0f, 0, 0.0f},  {1, 0x4002, 1, 2, 3.0f, 1.0f, 0, 0.0f},
    };
    // Room for the two floats that the contact routine takes by address, the player's offset and
    // the distance it must be kept at.
    constexpr uint32_t kPair = 0x80330000;
    for (const Case& c : cases) {
        put(w, Work::active, c.active);
        put(kObj, GameObject::sub_state, c.sub);
        put(kPlayer, GameObject::kind_code, c.kind);
        layer(kPlayer, c.player_layer);
        put(kPlayer, GameObject::velocity[0], c.vx);
        // Cleared for each case, so that a push from the case before cannot be read as this one's.
        put(kPlayer, GameObject::displacement[0], 0.0f);
        mem().write<float>(kPair, c.e);
        mem().write<float>(kPair + 4, 10.0f);
        EXPECT_EQ(call_s32(layer_walker_contact, kObj, kPlayer, kPair, kPair + 4), c.answer) << c.e << " " << c.vx;
        EXPECT_EQ(get(kPlayer, GameObject::displacement[0]), c.push);
    }
}

TEST_P(LayerWalkerTest, WalkingIntoThePlayerItStopsAtItsEdgeOrTurnsWhenThrownAt) {
    struct Case {
        float d, vx;
        uint8_t mode;
        int16_t active;
        float push, vx_after;
        int32_t facing;
    };
    // Boxes of 15 each side (10 x 1.5): they meet 30 apart.
    const Case cases[] = {
        {25.0f, 2.0f, 1, 1, -5.0f - 2.0f, 2.0f, 0},
        {-25.0f, -2.0f, 1, 1, 5.0f + 2.0f, -2.0f, 0},
        {25.0f, -2.0f, 1, 1, 0.0f, -2.0f, 0},
        {30.0f, 2.0f, 1, 1, 0.0f, 2.0f, 0},
        {25.0f, 2.0f, Data::kThrownMode, 1, 0.0f, -2.0f, 1},
        {25.0f, 2.0f, 1, 0, 0.0f, 2.0f, 0},
    };
    for (const Case& c : cases) {
        object(kObj, Data::kBodyKind);
        set_up();
        put(w, Work::active, c.active);
        put(kPlayer, GameObject::world_pos[0], c.d);
        put(kPlayer, GameObject::mode, c.mode);
        put(kObj, GameObject::velocity[0], c.vx);
        // Both the speed and its target are set, because a turn that reversed only one of them
        // would let the body drift back to its old direction.
        put(kObj, GameObject::target_velocity[0], c.vx);
        caller.call(layer_walker_turn_and_push, kObj);
        EXPECT_EQ(get(kObj, GameObject::displacement[0]), c.push) << c.d << " " << c.vx << " " << int{c.mode};
        EXPECT_EQ(get(kObj, GameObject::velocity[0]), c.vx_after);
        EXPECT_EQ(get(kObj, GameObject::target_velocity[0]), c.vx_after);
        EXPECT_EQ(get(kObj, GameObject::pose), c.facing);
    }
}

TEST_P(LayerWalkerTest, OnlyTheThrownPartnerKnocksTheKnockablePartOff) {
    // No body is set up in this test, so the first two child addresses are free for the part and
    // for whatever hits it.
    const uint32_t part = kChildren, other = kChildren + 0x1000;
    object(part, Data::kKnockableKind);
    auto& join = replace<object_join_contact_lists>("lists");
    caller.call(layer_walker_init_knockable, part);
    EXPECT_EQ(join.call_count(), 1u);
    EXPECT_EQ(get(get(probes(part), ObjProbeSet::header), ProbeHeader::contact_routine),
              game::address_of<layer_walker_knockable_contact>());
    EXPECT_EQ(get(part, GameObject::target_velocity[1]), 4.0f);
    EXPECT_EQ(get(part, GameObject::velocity_step[1]), 0.25f);
    std::vector<std::vector<uint32_t>> effects;
    mem().write<uint32_t>(kSlots + 4 * Data::kKnockEffectSlot, kEffect);
    // Records the first and third words of the block passed to the effect, where x and z are
    // expected, and the two arguments after it.
    fake(kEffect, "effect").does([&](uint8_t*, zadove_context* ctx) {
        const auto at = static_cast<uint32_t>(ctx->r4);
        effects.push_back({mem().read<uint32_t>(at), mem().read<uint32_t>(at + 8), static_cast<uint32_t>(ctx->r5),
                           static_cast<uint32_t>(ctx->r6)});
    });
    put(part, GameObject::world_pos[0], 5.0f);
    put(part, GameObject::world_pos[2], 7.0f);
    // The partner first touches the part in an ordinary mode and then thrown, so the release count
    // must go from 0 to 1.
    for (const auto& [kind, mode, knocked] : {std::tuple{game::ObjId::kPartnerKind, uint8_t{1}, false},
                                              std::tuple{game::ObjId::kPartnerKind, Data::kThrownMode, true}}) {
        object(other, kind);
        put(other, GameObject::mode, mode);
        caller.call(layer_walker_knockable_contact, part, other);
        EXPECT_EQ(release.call_count(), knocked ? 1u : 0u);
    }
    EXPECT_EQ(sounds_of(36).size(), 1u);
    EXPECT_EQ(get(game::Rumble::strength[0]), 50);
    // An ASSERT, since the next line reads the first element.
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0], (std::vector<uint32_t>{std::bit_cast<uint32_t>(5.0f), std::bit_cast<uint32_t>(7.0f), 0,
                                                 Data::kKnockEffectKind}));
    // With no effect service it is still knocked off; the thrown player
    // only turns it.
    mem().write<uint32_t>(kSlots + 4 * Data::kKnockEffectSlot, ObjList::kEmpty);
    // The other object is still the thrown partner from the loop's last round, so this is a second
    // knock that differs only in the empty slot.
    caller.call(layer_walker_knockable_contact, part, other);
    EXPECT_EQ(release.call_count(), 2u);
    object(other, game::ObjId::kPlayerKind);
    put(other, GameObject::mode, Data::kThrownMode);
    put(part, GameObject::velocity[0], 1.0f);
    caller.call(layer_walker_knockable_contact, part, other);
    EXPECT_EQ(release.call_count(), 2u);
    EXPECT_EQ(get(part, GameObject::velocity[0]), -1.0f);
    EXPECT_EQ(get(part, GameObject::pose), 1);
}

TEST_P(LayerWalkerTest, OnLayerTwoItRisesNoHigherThanItStarted) {
    // The fixture puts the body on layer 2, and the set-up makes 60 of this 100 the limit.
    put(kObj, GameObject::local_pos[1], 100.0f);
    set_up();  // it starts at 60
    // Height decreases upwards, so 50 is above the start: the body is put back to 60 and its
    // upward speed cleared. At 70 it is still below and keeps moving.
    for (const auto& [y, after, stopped] : {std::tuple{50.0f, 60.0f, true}, std::tuple{70.0f, 70.0f, false}}) {
        put(kObj, GameObject::local_pos[1], y);
        put(kObj, GameObject::velocity[1], -1.0f);
        caller.call(layer_walker_probe, kObj);
        EXPECT_EQ(get(kObj, GameObject::local_pos[1]), after);
        EXPECT_EQ(get(kObj, GameObject::velocity[1]), stopped ? 0.0f : -1.0f);
    }
}

// The second address is 0x28700 above the first, so a pointer or table reference that was not
// moved with the overlay shows up as a failure there.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, LayerWalkerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
