// The five-part carrier at its link address and elsewhere: the entry's
// kinds, the body's init with its five parts (the hanger on the load) or
// its end when one cannot be made, the two state-table rules, the pose
// steppers and the wing beat, part placing, the drift and the edge, the
// drop, the load's fall and break (an empty service slot skipped), the
// touches, and the spawner's waits and its new bodies.
#include <bit>
#include <vector>

#include "game/records/camera.h"
#include "game/records/five_part_carrier.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using D = game::FivePartCarrierOverlay;
using W = game::FivePartCarrierWork;
using Placement = game::FivePartCarrierPlacement;

// The link address is the one the overlay's own pointers assume. It is one of the two load
// addresses passed in at the end, so a table address left unrelocated would show at the other.
constexpr uint32_t kRom = 0xE45A60, kLink = 0x8073E7F0;
// Fixed addresses of the simulated game memory, spaced so that no record runs into the next. A new
// record needs a gap of its own here; the tests also use literals from 0x80308000 up for poses,
// positions and touching objects.
constexpr uint32_t kBody = 0x80300000, kPlayer = 0x80303000, kProbes = 0x80302000, kHeader = 0x80302100;
constexpr uint32_t kGfx = 0x80302200, kEntries = 0x80302300, kCamera = 0x80304000, kRegistry = 0x80305000;
constexpr uint32_t kSlots = 0x80305100, kKindCode = 0x80306000, kMotions = 0x80307000, kRoutine = 0x807E0000;
constexpr uint32_t kService = 0x807E1000;
// The work memory lies inside the body's own record, so making the body afresh with make_object
// also touches the area that holds its parts' addresses. Make the object first and fill the work
// afterwards.
constexpr uint32_t kWork = GameObject::inline_work.at(kBody);
// Parts 0-4 as the work numbers them.
constexpr uint32_t kParts[W::kParts] = {0x80300400, 0x80300800, 0x80300C00, 0x80301000, 0x80301400};
constexpr uint32_t kLoad = kParts[W::kLoadPart], kHanger = kParts[W::kHangerPart];

// Calls the overlay's routines one at a time on hand-made records, with the object core's calls
// replaced where a test needs to count or steer them. The parameter is the load address.
class FivePartCarrierTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Each table word gets its own recognisable address, so the state routine an object ends
        // up with tells which word was picked. Six words are enough for the highest index used
        // here, which is 4 (mode 2, sub-state 0 at two words a mode).
        for (uint32_t i = 0; i < 6; i++) {
            wr<uint32_t>(rdram(), base + D::kBodyStates + 4 * i, body_routine(i));
            wr<uint32_t>(rdram(), base + D::kLoadStates + 4 * i, load_routine(i));
            wr<uint32_t>(rdram(), base + D::kSpawnerStates + 4 * i, spawner_routine(i));
        }
        // Two descriptor arrays a motion table (sub-states 0 and 1), descriptors of 44 bytes.
        for (uint32_t table : {D::kBodyMotions, D::kPartMotions}) {
            // Body and parts share the same two arrays, 0x100 bytes apart. That leaves room for
            // five descriptors of 44 bytes (220 bytes) before the second array starts.
            wr<uint32_t>(rdram(), base + table, kMotions);
            wr<uint32_t>(rdram(), base + table + 4, kMotions + 0x100);
        }
        // Every word holds 0x1000 plus its own offset, so a value copied from here gives away its
        // source. 0x1008, for example, is array 0, descriptor 0, byte 8, and 0x1160 is array 1,
        // descriptor 2, byte 8.
        for (uint32_t i = 0; i < 0x200; i += 4) wr<uint32_t>(rdram(), kMotions + i, 0x1000 + i);
        // The depths rise by a quarter from part to part: 0, 0.25, 0.5, 0.75 and 1. Part 2 of a
        // body at depth 1 therefore belongs at 1.5.
        for (uint32_t n = 0; n < W::kParts; n++) wr<float>(rdram(), base + D::kPartDepths + 4 * n, 0.25f * n);
        make_object(kBody, D::kBodyKind);
        for (uint32_t p : kParts) make_object(p, 0);
        make<GameObject>(kPlayer).set(GameObject::kind_code, game::ObjId::kPlayerKind);
        // One probe header with one entry serves the body and all its parts, since make_object
        // gives them the same probe set. A write through any of them is seen through the others,
        // so read the header straight after the call under test.
        make<ProbeHeader>(kHeader).set(ProbeHeader::entries, kEntries).set(ProbeHeader::count, 1u);
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<CameraRecord>(kCamera);
        put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        put(kRegistry, ObjList::slots, kSlots);
        // All service slots start empty, so a routine that asks for a service finds none until a
        // test fills the slot itself.
        for (uint32_t i = 0; i < 40; i++) wr<uint32_t>(rdram(), kSlots + 4 * i, 0u);
        // These three are replaced for every test. The player is found at a fixed record whose
        // position and parent the tests move about, and the sound request is counted instead of
        // played.
        player = &replace<player_find>("player").returns(kPlayer);
        pan = &replace<sound_args_pan>("pan").returns(0x80309000);
        sound = &replace<sound_request_effect>("sound");
    }
    void make_object(uint32_t o, uint16_t kind) {
        make<GameObject>(o)
            .set(GameObject::kind_code, kind)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
    }
    // The three routine ranges lie 0x1000 apart with 0x10 between words, so a body, load or
    // spawner routine can't be mistaken for one of another table.
    static uint32_t body_routine(uint32_t i) { return kRoutine + 0x1000 + 0x10 * i; }
    static uint32_t load_routine(uint32_t i) { return kRoutine + 0x2000 + 0x10 * i; }
    static uint32_t spawner_routine(uint32_t i) { return kRoutine + 0x3000 + 0x10 * i; }
    // Compares a float by its raw bits. The motion words are tiny values a few units in the last
    // place apart, and EXPECT_FLOAT_EQ accepts a distance of 4 units, so it would take 0x100C for
    // 0x1008.
    uint32_t bits(uint32_t o, game::ArrayField<float, 3> field, uint32_t i) const {
        return std::bit_cast<uint32_t>(field.get(rdram(), o, i));
    }
    // Puts the body in the state its init would leave as far as the parts go: the five addresses
    // in the work, and the work reachable from the body. Tests that call a step without running
    // the init need this first.
    void hold_parts() {
        for (uint32_t n = 0; n < W::kParts; n++) W::parts.set(rdram(), kWork, n, kParts[n]);
        put(kBody, GameObject::work, kWork);
    }
    uint32_t base = 0;
    FakeFunction *player = nullptr, *pan = nullptr, *sound = nullptr;
};

TEST_P(FivePartCarrierTest, EntryAnswersEachKindsInitAndNothingForTheOthers) {
    // Two kinds share the body's init. The kinds answered with 0 include gaps inside the range
    // (0x4645, 0x4647) and the neighbours just outside it (0x463F, 0x4708), so a plain range check
    // in the entry would fail here.
    const std::vector<std::pair<uint16_t, uint32_t>> cases = {
        {0x4640, game::address_of<five_part_carrier_body_init>()},
        {0x4707, game::address_of<five_part_carrier_body_init>()},
        {0x4641, game::address_of<five_part_carrier_load_init>()},
        {0x4642, game::address_of<five_part_carrier_part_b_init>()},
        {0x4643, game::address_of<five_part_carrier_part_a_init>()},
        {0x4644, game::address_of<five_part_carrier_part_c_init>()},
        {0x4648, game::address_of<five_part_carrier_hanger_init>()},
        {0x4706, game::address_of<five_part_carrier_spawner_init>()},
        {0x4645, 0},
        {0x4647, 0},
        {0x463F, 0},
        {0x4708, 0}};
    for (const auto& [kind, init] : cases) {
        SCOPED_TRACE(kind);
        // The entry takes the address of a kind code, not the code itself, so the kind has to be
        // written to memory first.
        wr<uint16_t>(rdram(), kKindCode, kind);
        EXPECT_EQ(call_u32(five_part_carrier_entry, kKindCode), init);
        if (init != 0) {
            EXPECT_GE(init, base);
        }
    }
}

TEST_P(FivePartCarrierTest, BodyInitMakesItsFivePartsWithTheHangerOnTheLoad) {
    // The creation order differs from the numbering in the work: load and hanger are made first,
    // yet their slots come after those of the other three. The hanger needs the load to exist,
    // because it is attached to it.
    std::vector<uint32_t> order = {kLoad, kHanger, kParts[0], kParts[1], kParts[2]};
    uint32_t next = 0;
    // The registers hold 32-bit values sign-extended, so an address from 0x80000000 up goes
    // through int32_t before it is widened. A sixth creation would read past the end of the list.
    FakeFunction& create = replace<object_create>("create").does(
        [&](uint8_t*, zadove_context* ctx) { ctx->r2 = static_cast<gpr>(static_cast<int32_t>(order[next++])); });
    // Only the low ten bits of the id give way to the instance number: 0xFC00 with 0x205 put in
    // gives 0xFE05. Starting with the upper six bits set shows that they survive.
    for (uint32_t p : kParts) put(p, GameObject::id_low, uint16_t{0xFC00});
    FakeFunction& instance = replace<kind_free_instance_number>("instance").returns(0x205);
    FakeFunction& attach = replace<object_child_attach>("attach");
    FakeFunction& listed = replace<object_category_lists_register>("register");
    FakeFunction& destroy = replace<object_destroy>("destroy");
    caller.call(five_part_carrier_body_init, kBody);

    ASSERT_EQ(create.call_count(), 5u);
    const uint16_t kinds[5] = {D::kLoadKind, D::kHangerKind, D::kPartAKind, D::kPartBKind, D::kPartCKind};
    for (uint32_t i = 0; i < 5; i++) {
        EXPECT_EQ(instance.calls()[i].arg(0), kinds[i]);
        // The id asked for has the kind in its upper half and, below it, the instance number 0x205
        // with 0x2000 added.
        EXPECT_EQ(create.calls()[i].arg(0), uint32_t{kinds[i]} << 16 | 0x2205u);
        EXPECT_EQ(create.calls()[i].arg(1), 0u);
        EXPECT_EQ(attach.calls()[i].arg(0), i == 1 ? kLoad : kBody) << "the hanger hangs from the load";
        EXPECT_EQ(attach.calls()[i].arg(1), order[i]);
        EXPECT_EQ(get(order[i], GameObject::attach_mode), GameObject::kAttachFree);
        EXPECT_EQ(get(order[i], GameObject::id_low), 0xFE05u) << "class bits kept";
    }
    for (uint32_t n = 0; n < W::kParts; n++) EXPECT_EQ(W::parts.get(rdram(), kWork, n), kParts[n]);
    // Of the five parts, the load alone is entered in the category lists by the init.
    ASSERT_EQ(listed.call_count(), 1u);
    EXPECT_EQ(listed.last_call().arg(0), kLoad);
    EXPECT_EQ(destroy.call_count(), 0u);
    EXPECT_EQ(get(kBody, GameObject::mode), 1u);
    EXPECT_EQ(get(kBody, GameObject::sub_state), 0u);
    EXPECT_EQ(get(kBody, GameObject::state_routine), body_routine(2)) << "row 1, word 0";
    EXPECT_EQ(get(kBody, GameObject::hidden), 1u);
    EXPECT_EQ(get(kBody, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(bits(kBody, GameObject::target_velocity, 0), 0x1008u) << "descriptor 0";
    EXPECT_EQ(get(kHeader, ProbeHeader::surface_centre[0]), -5);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<five_part_carrier_body_touch>());
}

TEST_P(FivePartCarrierTest, ABodyShortOfWorkOrOfAPartGoesAndMakesNoMoreParts) {
    // Creations are counted in the order the init makes them: load, hanger, then parts 0, 1 and 2.
    // A part that gets no instance number is never asked of object_create, so the fifth failing
    // that way leaves 4 creations, while the third failing in object_create itself leaves 3.
    struct Case {
        uint32_t work;       // 0: no work memory
        uint32_t failing;    // the creation (1-5) that fails, 0 none
        bool no_instance;    // the failing one finds no instance number
        uint32_t creations;  // creations asked for
    };
    // The asked count goes up with each request for an instance number and the made count with
    // each part handed out. Both replaced routines use the asked count, so they agree on which
    // part is to fail.
    uint32_t asked = 0, made = 0;
    const Case* now = nullptr;
    const uint32_t order[5] = {kLoad, kHanger, kParts[0], kParts[1], kParts[2]};
    FakeFunction& work = replace<object_work_alloc>("work");
    replace<kind_free_instance_number>("instance").does([&](uint8_t*, zadove_context* ctx) {
        // 1023 is the answer for no free instance number; it is ten set bits, the largest value
        // the id's instance field can hold.
        ctx->r2 = ++asked == now->failing && now->no_instance ? 1023 : 0x210;
    });
    FakeFunction& create = replace<object_create>("create").does([&](uint8_t*, zadove_context* ctx) {
        ctx->r2 = asked == now->failing ? 0 : static_cast<gpr>(static_cast<int32_t>(order[made++]));
    });
    replace<object_child_attach>("attach");
    replace<object_category_lists_register>("register");
    FakeFunction& destroy = replace<object_destroy>("destroy");
    for (const Case& c :
         {Case{0, 0, false, 0}, Case{1, 1, false, 1}, Case{1, 1, true, 0}, Case{1, 3, false, 3}, Case{1, 5, true, 4}}) {
        SCOPED_TRACE(testing::Message() << c.work << " " << c.failing << " " << c.no_instance);
        now = &c;
        asked = made = 0;
        // The body is made again for each case, so that nothing an earlier, half-finished init
        // wrote carries over.
        make_object(kBody, D::kBodyKind);
        work.returns(c.work ? kWork : 0);
        // The replaced routines keep counting across the cases, so each case compares with the
        // counts taken just before its own call.
        const size_t created = create.call_count(), destroyed = destroy.call_count();
        // A marker address. If it is still there afterwards, the init stopped before choosing a
        // state for the body it had ended.
        put(kBody, GameObject::state_routine, 0x80001234u);
        caller.call(five_part_carrier_body_init, kBody);
        EXPECT_EQ(create.call_count() - created, c.creations);
        ASSERT_EQ(destroy.call_count() - destroyed, 1u);
        EXPECT_EQ(destroy.last_call().arg(0), kBody);
        EXPECT_EQ(get(kBody, GameObject::state_routine), 0x80001234u);
    }
}

TEST_P(FivePartCarrierTest, BodyAndLoadTakeTwoWordsAModeThePartsOneWordPerModePlusSubState) {
    hold_parts();
    put(kLoad, GameObject::probe_set, kProbes);
    struct Case {
        uint32_t mode, sub, paired, summed;
    };
    // The paired index is 2 * mode + sub-state and the summed one is mode + sub-state: mode 1,
    // sub-state 1 gives words 3 and 2. The last case shows that both arguments are cut to a byte
    // first, 0x101 to 1 and 0x200 to 0, and so picks the same words as mode 1, sub-state 0.
    for (const Case c : {Case{1, 0, 2, 1}, Case{1, 1, 3, 2}, Case{2, 0, 4, 2}, Case{0x101, 0x200, 2, 1}}) {
        SCOPED_TRACE(testing::Message() << c.mode << ", " << c.sub);
        caller.call(five_part_carrier_body_set_state, kBody, c.mode, c.sub, 0u);
        EXPECT_EQ(get(kBody, GameObject::state_routine), body_routine(c.paired));
        caller.call(five_part_carrier_load_set_state, kLoad, c.mode, c.sub, 0u);
        EXPECT_EQ(get(kLoad, GameObject::state_routine), load_routine(c.paired));
        caller.call(five_part_carrier_spawner_set_state, kParts[0], c.mode, c.sub);
        EXPECT_EQ(get(kParts[0], GameObject::state_routine), spawner_routine(c.summed));
        EXPECT_EQ(get(kParts[0], GameObject::mode), static_cast<uint8_t>(c.mode));
        EXPECT_EQ(get(kParts[0], GameObject::sub_state), static_cast<uint8_t>(c.sub));
    }
    // The motion set follows the sub-state; a body going right carries its riders shifted right.
    caller.call(five_part_carrier_body_set_state, kBody, 1u, 1u, 2u);
    EXPECT_EQ(get(kBody, GameObject::motion_index), 2);
    // Sub-state 1 picks the second array and motion index 2 its third descriptor: 0x1100, plus 2 *
    // 44, plus byte 8 within the descriptor.
    EXPECT_EQ(bits(kBody, GameObject::target_velocity, 0), 0x1100u + 88 + 8);
    EXPECT_EQ(get(kHeader, ProbeHeader::surface_centre[0]), 5);
    EXPECT_EQ(get(kWork, W::pose_index), 0);
}

TEST_P(FivePartCarrierTest, PoseSteppersHoldEachEntryItsFramesWrapAndBeatTheWingsOnEntryOne) {
    hold_parts();
    // The sequence names its poses backwards, so entry number and pose number agree only in the
    // middle. Entry 1 must lead to pose 15, which a stepper using the entry number as the pose
    // would miss.
    for (uint32_t i = 0; i < 17; i++) {
        wr<uint32_t>(rdram(), base + D::kLoadedSequence + 8 * i, 16 - i);
        wr<int32_t>(rdram(), base + D::kLoadedSequence + 8 * i + 4, 2);
    }
    for (uint32_t i = 0; i < 8; i++) {
        wr<uint32_t>(rdram(), base + D::kEmptySequence + 8 * i, i);
        wr<int32_t>(rdram(), base + D::kEmptySequence + 8 * i + 4, 1);
    }
    std::vector<int32_t> indexes;
    // With 2 frames an entry, the index after call k, counting from 1, is k / 2 rounded down,
    // modulo 17. Call 32 gives 16, call 34 wraps to 0 and call 36 gives 1. The sound step has to
    // follow the pose step, because it looks at the index and frame count just set.
    for (int i = 0; i < 36; i++) {
        caller.call(five_part_carrier_loaded_pose_step, kBody);
        indexes.push_back(get(kWork, W::pose_index));
        caller.call(five_part_carrier_wing_sound, kBody);
    }
    EXPECT_EQ(indexes[0], 0);
    EXPECT_EQ(indexes[1], 1);
    EXPECT_EQ(indexes[31], 16);
    EXPECT_EQ(indexes[33], 0) << "wraps after entry 16";
    EXPECT_EQ(indexes[35], 1);
    EXPECT_EQ(get(kWork, W::pose_record), base + D::kLoadedPoses + 15 * D::kLoadedPoseSize);
    // Entry 1 begins on calls 2 and 36. On the second frame of an entry the frame count is no
    // longer 0, so the sound isn't asked for again.
    ASSERT_EQ(sound->call_count(), 2u) << "once each time entry 1 begins";
    EXPECT_EQ(sound->last_call().arg(0), D::kWingSound);
    // Index 1 with a frame count of 0 is just what sets off the sound in the other sub-states, so
    // here the sub-state alone keeps it quiet.
    put(kBody, GameObject::sub_state, uint8_t{2});
    put(kWork, W::pose_index, 1);
    put(kWork, W::pose_frames, 0);
    caller.call(five_part_carrier_wing_sound, kBody);
    EXPECT_EQ(sound->call_count(), 2u) << "only in sub-states 0 and 1";

    // Each empty entry lasts one frame, so a single step from the last entry is enough to wrap.
    put(kWork, W::pose_index, 7);
    put(kWork, W::pose_frames, 0);
    caller.call(five_part_carrier_empty_pose_step, kBody);
    EXPECT_EQ(get(kWork, W::pose_index), 0) << "the empty sequence wraps after entry 7";
    EXPECT_EQ(get(kWork, W::pose_record), base + D::kEmptyPoses);
}

TEST_P(FivePartCarrierTest, PartsArePlacedAboutTheBodyScaledAndMirroredByItsFacing) {
    hold_parts();
    const uint32_t poses = 0x80308000;
    put(kWork, W::pose_record, poses);
    // A pose is a run of placements, one for each part in the work's numbering, so part 2 has the
    // third.
    const uint32_t p = poses + Placement::kSize * 2;
    put(p, Placement::x, 6.0f);
    put(p, Placement::y, -4.0f);
    put(p, Placement::scale_x, 0.5f);
    put(p, Placement::scale_y, 0.25f);
    put(p, Placement::angle, 30.0f);
    put(p, Placement::frame, 7u);
    put(kBody, GameObject::local_scale[0], 2.0f);
    put(kBody, GameObject::local_scale[1], 4.0f);
    record<GameObject>(kBody).set(GameObject::world_pos, {100.0f, 50.0f, 1.0f});
    for (const int32_t facing : {0, 1}) {
        SCOPED_TRACE(facing);
        put(kBody, GameObject::pose, facing);
        caller.call(five_part_carrier_place_part, kBody, 2u);
        const float mirror = facing ? -1.0f : 1.0f;
        // The offset is scaled by the body and then mirrored: 6 * 2 puts the part at 112, or at 88
        // when the body faces the other way. Height ignores the facing, 50 - 4 * 4 = 34. The
        // part's own scales stay positive, since its pose field already carries the facing.
        EXPECT_FLOAT_EQ(get(kParts[2], GameObject::local_pos[0]), 100.0f + 12.0f * mirror);
        EXPECT_FLOAT_EQ(get(kParts[2], GameObject::local_pos[1]), 50.0f - 16.0f);
        EXPECT_FLOAT_EQ(get(kParts[2], GameObject::local_pos[2]), 1.5f);
        EXPECT_FLOAT_EQ(get(kParts[2], GameObject::local_scale[0]), 1.0f);
        EXPECT_FLOAT_EQ(get(kParts[2], GameObject::local_scale[1]), 1.0f);
        EXPECT_FLOAT_EQ(get(kParts[2], GameObject::local_rot[2]), 30.0f * mirror);
        EXPECT_EQ(get(kParts[2], GameObject::frame_id), 7u);
        EXPECT_EQ(get(kParts[2], GameObject::pose), facing);
    }
    // Without its load the body places only its own three; a missing part is skipped.
    W::parts.set(rdram(), kWork, 1, 0u);
    // 99 marks a height nobody has written. The first call must leave part 3 at it, and the second
    // must move part 4 off it, getting past the empty slot 1 on the way.
    for (uint32_t n : {0u, 3u, 4u}) put(kParts[n], GameObject::local_pos[1], 99.0f);
    caller.call(five_part_carrier_place_body_parts, kBody);
    EXPECT_NE(get(kParts[0], GameObject::local_pos[1]), 99.0f);
    EXPECT_EQ(get(kParts[3], GameObject::local_pos[1]), 99.0f);
    caller.call(five_part_carrier_place_all_parts, kBody);
    EXPECT_NE(get(kParts[4], GameObject::local_pos[1]), 99.0f);
}

TEST_P(FivePartCarrierTest, TheDriftKeepsToItsTargetAndLetsItsRidersGoAtTheEdgeItDriftsTo) {
    hold_parts();
    struct Case {
        float v, step, target, expected;
    };
    // The step is added first and the result is then held at the target, from either side: 0.9 +
    // 0.25 would be 1.15 and stops at 1, and -0.9 - 0.25 stops at -1. A target of 0 keeps a
    // resting body at rest whatever its step.
    for (const Case c :
         {Case{0.5f, 0.25f, 1.0f, 0.75f}, Case{0.9f, 0.25f, 1.0f, 1.0f}, Case{-0.9f, -0.25f, -1.0f, -1.0f},
          Case{-0.5f, -0.25f, -1.0f, -0.75f}, Case{0.0f, 0.25f, 0.0f, 0.0f}}) {
        put(kBody, GameObject::velocity[0], c.v);
        put(kBody, GameObject::velocity_step[0], c.step);
        put(kBody, GameObject::target_velocity[0], c.target);
        caller.call(five_part_carrier_move, kBody);
        EXPECT_FLOAT_EQ(get(kBody, GameObject::velocity[0]), c.expected) << c.v << " " << c.target;
    }
    FakeFunction& left = replace<object_left_edge_test>("left edge").returns(1);
    FakeFunction& right = replace<object_right_edge_test>("right edge").returns(0);
    FakeFunction& detach = replace<carrier_riders_detach>("let riders go");
    FakeFunction& unlist = replace<object_category_lists_unregister>("unlist");
    caller.call(five_part_carrier_move, kBody);
    EXPECT_EQ(left.call_count(), 0u) << "only a ridden body looks at the edge";
    // Being ridden means that the player's parent is the body. The motion index then picks the
    // edge to look at: 1 asks for the right one at 320, 0 for the left one at 0.
    put(kPlayer, GameObject::parent, kBody);
    put(kBody, GameObject::motion_index, 1);
    caller.call(five_part_carrier_move, kBody);
    ASSERT_EQ(right.call_count(), 1u);
    EXPECT_EQ(right.last_call().arg(0), kPlayer);
    EXPECT_EQ(right.last_call().arg(2), 320u);
    EXPECT_EQ(detach.call_count(), 0u);
    put(kBody, GameObject::motion_index, 0);
    caller.call(five_part_carrier_move, kBody);
    ASSERT_EQ(left.call_count(), 1u);
    EXPECT_EQ(left.last_call().arg(2), 0u);
    ASSERT_EQ(detach.call_count(), 1u);
    EXPECT_EQ(detach.last_call().arg(0), kBody);
    ASSERT_EQ(unlist.call_count(), 1u);

    // Out of the lists it takes riders again only once the player is back from that edge.
    FakeFunction& relist = replace<object_category_lists_register>("register");
    FakeFunction& place = replace<carrier_riders_place_on_surface>("place riders");
    // This flag at 0 says the body is out of the lists. The left edge test still answers 1 at this
    // point, so the first carry must not enter it again.
    put(kHeader, ProbeHeader::in_list[1], uint8_t{0});
    caller.call(five_part_carrier_carry, kBody);
    EXPECT_EQ(relist.call_count(), 0u);
    left.returns(0);
    caller.call(five_part_carrier_carry, kBody);
    EXPECT_EQ(relist.call_count(), 1u);
    EXPECT_EQ(place.call_count(), 0u);
    // The replaced register call doesn't set the flag, so the test does. Riders are placed on the
    // surface once the flag is set.
    put(kHeader, ProbeHeader::in_list[1], uint8_t{1});
    caller.call(five_part_carrier_carry, kBody);
    ASSERT_EQ(place.call_count(), 1u);
    EXPECT_EQ(place.last_call().arg(1), std::bit_cast<uint32_t>(1.0f));
}

TEST_P(FivePartCarrierTest, TheLoadIsDroppedOverThePlayerAndTheBodyGoesOnEmpty) {
    hold_parts();
    put(kLoad, GameObject::parent, kBody);
    record<GameObject>(kLoad).set(GameObject::world_pos, {40.0f, 20.0f, 1.0f});
    record<GameObject>(kHanger).set(GameObject::world_pos, {42.0f, 30.0f, 1.5f});
    record<GameObject>(kBody).set(GameObject::world_pos, {40.0f, 0.0f, 1.0f});
    put(kBody, GameObject::velocity[0], 1.5f);
    put(kBody, GameObject::target_velocity[0], 2.0f);
    put(kBody, GameObject::motion_index, 1);
    struct Below {
        float px, py;
        int expected;
    };
    // With the body at x 40, y 0, the player must be more than 32 below it and less than 64 to
    // either side. Both limits are exclusive: 32.0 and a distance of 64 fail, while 32.5 and 63.5
    // pass. Heights grow downwards.
    for (const Below b : {Below{40.0f, 32.5f, 1}, Below{40.0f, 32.0f, 0}, Below{103.5f, 50.0f, 1},
                          Below{104.0f, 50.0f, 0}, Below{-23.5f, 50.0f, 1}}) {
        record<GameObject>(kPlayer).set(GameObject::world_pos, {b.px, b.py, 0.0f});
        EXPECT_EQ(call_s32(five_part_carrier_player_below, kBody), b.expected) << b.px << ", " << b.py;
    }
    FakeFunction& detach = replace<object_detach>("detach");
    // A body short of its load or its hanger drops nothing.
    for (const uint32_t missing : {W::kLoadPart, W::kHangerPart}) {
        W::parts.set(rdram(), kWork, missing, 0u);
        caller.call(five_part_carrier_drop_load, kBody);
        W::parts.set(rdram(), kWork, missing, kParts[missing]);
    }
    EXPECT_EQ(detach.call_count(), 0u);

    record<GameObject>(kPlayer).set(GameObject::world_pos, {40.0f, 60.0f, 0.0f});
    put(kBody, GameObject::sub_state, uint8_t{0});
    put(kLoad, GameObject::hidden, uint8_t{1});
    // The loaded state also places the parts, which reads the current pose, so the work needs a
    // valid pose address even though this test doesn't look at the pose.
    put(kWork, W::pose_record, 0x80308000u);
    replace<object_left_edge_test>("left edge").returns(0);
    replace<object_right_edge_test>("right edge").returns(0);
    replace<object_category_lists_register>("register");
    caller.call(five_part_carrier_state_loaded, kBody);
    ASSERT_EQ(detach.call_count(), 1u);
    EXPECT_EQ(detach.last_call().arg(0), kLoad);
    EXPECT_EQ(get(kLoad, GameObject::hidden), 0u);
    EXPECT_EQ(get(kLoad, GameObject::attach_mode), 0u);
    // Once free, the load has no parent to be measured from, so its world position becomes its
    // local one. The hanger stays on the load and gets the difference between the two: 42 - 40 = 2
    // and 30 - 20 = 10.
    EXPECT_FLOAT_EQ(get(kLoad, GameObject::local_pos[0]), 40.0f);
    EXPECT_FLOAT_EQ(get(kLoad, GameObject::local_pos[1]), 20.0f);
    EXPECT_FLOAT_EQ(get(kHanger, GameObject::local_pos[0]), 2.0f);
    EXPECT_FLOAT_EQ(get(kHanger, GameObject::local_pos[1]), 10.0f);
    EXPECT_FLOAT_EQ(get(kLoad, GameObject::velocity[0]), 1.5f);
    EXPECT_EQ(get(kLoad, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kLoad, GameObject::sub_state), 1u);
    // Body and load both move to mode 1, sub-state 1, which is word 2 * 1 + 1 = 3 of their own
    // tables. The load also takes over the body's motion index and its sideways speed.
    EXPECT_EQ(get(kLoad, GameObject::state_routine), load_routine(3));
    EXPECT_EQ(get(kLoad, GameObject::motion_index), 1);
    EXPECT_EQ(get(kWork, W::load), 0u);
    EXPECT_EQ(get(kWork, W::hanger), 0u);
    EXPECT_EQ(get(kBody, GameObject::sub_state), 1u);
    EXPECT_EQ(get(kBody, GameObject::state_routine), body_routine(3));
}

TEST_P(FivePartCarrierTest, TheLoadBreaksWhereItLandsOrIsTouchedAndTheStageReplacesIt) {
    hold_parts();
    put(kLoad, GameObject::parent, kBody);
    put(kLoad, GameObject::screen_x, 120);
    put(kLoad, GameObject::screen_y, 80);
    // Releasing is replaced, so the load's record stays readable after its break and the same load
    // can break a second time below.
    FakeFunction& release = replace<object_tree_release>("release");
    replace<probe_set_step>("probe step");
    replace<probe_solid_callback>("push out");
    FakeFunction& replace_service = fake(kService, "replacement");
    put(kEntries, ProbeEntry::valid, uint8_t{0});
    caller.call(five_part_carrier_load_fall, kLoad);
    EXPECT_EQ(release.call_count(), 0u);
    put(kHeader, ProbeHeader::count, 0u);
    put(kEntries, ProbeEntry::valid, uint8_t{1});
    caller.call(five_part_carrier_load_fall, kLoad);
    EXPECT_EQ(release.call_count(), 0u) << "a header without probes has no push-out";
    put(kHeader, ProbeHeader::count, 1u);

    // The first break with the slot empty: skipped, the rest done.
    caller.call(five_part_carrier_load_fall, kLoad);
    ASSERT_EQ(release.call_count(), 1u);
    EXPECT_EQ(release.last_call().arg(0), kLoad);
    // The load still has the body as its parent here, so the break also clears the body's
    // references to load and hanger. Otherwise the body would go on using released records.
    EXPECT_EQ(get(kWork, W::load), 0u);
    EXPECT_EQ(get(kWork, W::hanger), 0u);
    ASSERT_EQ(sound->call_count(), 1u);
    EXPECT_EQ(sound->last_call().arg(0), D::kBreakSound);
    EXPECT_EQ(pan->last_call().arg(0), 120u);
    EXPECT_EQ(replace_service.call_count(), 0u);

    // Slot 5 is the one the break asks for a replacement. With the parent now 0, the load put back
    // in the work should stay there after the second break.
    wr<uint32_t>(rdram(), kSlots + 4 * 5, kService);
    put(kLoad, GameObject::parent, 0u);
    W::parts.set(rdram(), kWork, W::kLoadPart, kLoad);
    FakeFunction& contact = replace<shared_state_request_contact>("contact");
    // 0x4002 is a kind that knocks the body down in the next test, so this shows that the load
    // judges its touches by a rule of its own.
    put(kBody, GameObject::kind_code, uint16_t{0x4002});
    caller.call(five_part_carrier_load_touch, kLoad, kBody, 0x80309100u);
    EXPECT_EQ(contact.call_count(), 0u) << "only the player";
    caller.call(five_part_carrier_load_touch, kLoad, kPlayer, 0x80309100u);
    ASSERT_EQ(contact.call_count(), 1u);
    EXPECT_EQ(contact.last_call().arg(0), kPlayer);
    EXPECT_EQ(contact.last_call().arg(1), kLoad);
    EXPECT_EQ(contact.last_call().arg(2), 0x80309100u);
    EXPECT_EQ(contact.last_call().arg(3), 0u);
    ASSERT_EQ(replace_service.call_count(), 1u);
    EXPECT_EQ(replace_service.last_call().arg(0), D::kBrokenLoadKind);
    EXPECT_EQ(replace_service.last_call().arg(1), GameObject::world_pos.at(kLoad));
    EXPECT_EQ(replace_service.last_call().arg(2), base + D::kBreakArgs);
    EXPECT_EQ(replace_service.last_call().arg(3), kLoad);
    EXPECT_EQ(get(kWork, W::load), kLoad) << "a load already let go of is no longer the body's";
}

TEST_P(FivePartCarrierTest, ThePartnerOrAFadingPairKnocksTheBodyDownWithItsParts) {
    hold_parts();
    record<GameObject>(kBody).set(GameObject::world_pos, {100.0f, 50.0f, 1.0f});
    record<GameObject>(kLoad).set(GameObject::world_pos, {104.0f, 60.0f, 1.0f});
    record<GameObject>(kHanger).set(GameObject::world_pos, {104.0f, 75.0f, 1.0f});
    const uint32_t other = 0x80309400;
    FakeFunction& fall = replace<defeat_spin_fall>("fall");
    // The hit counts add up over the loop: the first kind does nothing, and the other two bring
    // one fall each.
    for (const auto& [kind, hits] : {std::pair<uint16_t, size_t>{0x4001, 0}, {0x4002, 1}, {0x4018, 2}}) {
        make<GameObject>(other).set(GameObject::kind_code, kind);
        caller.call(five_part_carrier_body_touch, kBody, other);
        EXPECT_EQ(fall.call_count(), hits) << kind;
    }
    EXPECT_EQ(fall.last_call().arg(0), kBody);
    EXPECT_EQ(fall.last_call().arg(1), other);
    EXPECT_EQ(get(kLoad, GameObject::attach_mode), GameObject::kAttachRotate);
    // Offsets are taken from the world positions, each part against its own parent: the load gets
    // 104 - 100 and 60 - 50, the hanger 75 - 60 = 15. Measured from the body, the hanger would get
    // 25.
    EXPECT_FLOAT_EQ(get(kLoad, GameObject::local_pos[0]), 4.0f);
    EXPECT_FLOAT_EQ(get(kLoad, GameObject::local_pos[1]), 10.0f);
    EXPECT_FLOAT_EQ(get(kHanger, GameObject::local_pos[1]), 15.0f) << "the hanger under the load";
}

TEST_P(FivePartCarrierTest, TheSpawnerTriesAtOnceThenEvery500FramesOr60AfterAFailure) {
    put(kCamera, CameraRecord::top_right[0], 300.0f);
    put(kCamera, CameraRecord::top_right[1], 10.0f);
    const uint32_t spawner = kParts[0];
    put(spawner, GameObject::world_pos[2], 2.0f);
    uint32_t result = kBody;
    std::vector<float> at;
    FakeFunction& create =
        replace<five_part_carrier_body_create>("create body").does([&](uint8_t* rdram, zadove_context* ctx) {
            // The position comes as an address in the second argument register. It is read during
            // the call, because the memory behind it need not keep the values once the spawner
            // returns.
            const uint32_t p = static_cast<uint32_t>(ctx->r5);
            at = {rd<float>(rdram, p), rd<float>(rdram, p + 4), rd<float>(rdram, p + 8)};
            ctx->r2 = static_cast<gpr>(static_cast<int32_t>(result));
        });
    caller.call(five_part_carrier_spawner_init, spawner);
    EXPECT_EQ(get(spawner, GameObject::hidden), 1u);
    EXPECT_EQ(get(spawner, GameObject::state_routine), spawner_routine(1));
    std::vector<int> tries;
    for (int frame = 1; frame <= 700; frame++) {
        const size_t before = create.call_count();
        // The first try succeeds, tries from frame 2 to 599 fail, and later ones succeed. So frame
        // 1 starts a wait of 500, the failures at 501 and 561 start waits of 60, and the success
        // at 621 puts the next try past the end of the loop.
        result = frame >= 2 && frame < 600 ? 0 : kBody;
        caller.call(five_part_carrier_spawner_wait, spawner);
        if (create.call_count() != before) tries.push_back(frame);
    }
    EXPECT_EQ(tries, (std::vector<int>{1, 501, 561, 621}));
    // The place is 32 right of and 42 below the view's top right corner, 300 + 32 and 10 + 42, at
    // the spawner's own depth.
    EXPECT_EQ(at, (std::vector<float>{332.0f, 52.0f, 2.0f}));
}

TEST_P(FivePartCarrierTest, ANewBodyIsListedOnlyOnceItsInitKeptIt) {
    FakeFunction& instance = replace<kind_free_instance_number>("instance").returns(1023);
    FakeFunction& create = replace<object_create>("create").returns(kBody);
    FakeFunction& pending = replace<object_pending_add>("pending");
    // The body's init is replaced by one that does nothing, so the list state and mode the test
    // writes beforehand are what the creation finds when the init returns.
    FakeFunction& init = replace<five_part_carrier_body_init>("body init");
    const uint32_t at = 0x80309500;
    wr<float>(rdram(), at, 1.0f);
    wr<float>(rdram(), at + 4, 2.0f);
    wr<float>(rdram(), at + 8, 3.0f);
    EXPECT_EQ(call_u32(five_part_carrier_body_create, kParts[0], at, 1u), 0u);
    EXPECT_EQ(create.call_count(), 0u) << "no instance number: nothing made";
    instance.returns(0x230);
    // A released list state is how the creation learns that the init has ended the body. It must
    // then answer 0 rather than the address it got from object_create.
    put(kBody, GameObject::list_state, GameObject::kListReleased);
    EXPECT_EQ(call_u32(five_part_carrier_body_create, kParts[0], at, 1u), 0u);
    ASSERT_EQ(create.call_count(), 1u);
    // Kind 0x4707 in the upper half, and 0x400 added to the instance number 0x230 below it.
    EXPECT_EQ(create.last_call().arg(0), 0x47070630u);
    EXPECT_EQ(create.last_call().arg(1), std::bit_cast<uint32_t>(1.0f));
    EXPECT_EQ(create.last_call().arg(3), std::bit_cast<uint32_t>(3.0f));
    EXPECT_EQ(init.call_count(), 1u);
    EXPECT_EQ(pending.call_count(), 0u) << "a body its init ended is never listed";
    put(kBody, GameObject::list_state, GameObject::kListNone);
    put(kBody, GameObject::mode, uint8_t{1});
    EXPECT_EQ(call_u32(five_part_carrier_body_create, kParts[0], at, 1u), kBody);
    ASSERT_EQ(pending.call_count(), 1u);
    EXPECT_EQ(get(kBody, GameObject::mode), 1u) << "the mode its init set";
    // The third argument becomes the body's motion index.
    EXPECT_EQ(get(kBody, GameObject::motion_index), 1);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, FivePartCarrierTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
