// The swaying stalk at its link address and elsewhere: its set-up with the
// mesh, tracks and platform, the platform's reading of the player, the push
// of what touches the line, the drawing, the tracks, and the pose loops and
// transitions of each kind.
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/probes.h"
#include "game/records/swaying_stalk.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjProbeSet;
using game::ProbeHeader;
using game::SpriteMesh;
using game::StalkTrack;
using game::StalkWork;
using zadove::test::FakeFunction;
using S = game::SwayingStalkOverlay;

// kRom names the overlay to load and kLink is one of the two addresses the suite runs at. Table
// addresses in the checks go through at(), so they hold for both.
constexpr uint32_t kRom = 0xC6CDB0, kLink = 0x80525F00;
// Work, vertices, pairs and textures have blocks of their own here because the stalk gets them
// from the allocators, which the tests replace to hand out these addresses.
constexpr uint32_t kStalk = 0x80300000, kGfx = 0x80301000, kProbes = 0x80301100, kHeader = 0x80301200,
                   kWork = 0x80302000, kVertices = 0x80303000, kPairs = 0x80304000, kTextures = 0x80304200,
                   kDesc = 0x80304300;
constexpr uint32_t kPlatform = 0x80310000, kPlayer = 0x80320000, kPlayerProbes = 0x80321000, kPlayerHeader = 0x80321100,
                   kPlayerScale = 0x80321200, kCamera = 0x80322000;
// A fake is planted here and its address stored in an object's message_routine, so the contact
// routine's call through that pointer can be counted.
constexpr uint32_t kMessage = 0x807E0000;

// Holds the overlay at the tested address, with small made-up numbers in place of its tables, and
// a stalk, platform and player ready to use. The stalk has no work until a test runs the set-up or
// calls use_work().
class SwayingStalkTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* sound = nullptr;

    uint32_t at(uint32_t offset) const { return base + offset; }
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The step table runs backwards, 3 to 0, so a track at step 0 shows value 103 and at step
        // 3 value 100. The B values start at 200, so a mix-up of the two tracks is easy to see.
        for (uint32_t i = 0; i < 4; i++) {
            mem().write<int16_t>(at(S::kTrackValuesA) + 2 * i, static_cast<int16_t>(100 + i));
            mem().write<int16_t>(at(S::kTrackValuesB) + 2 * i, static_cast<int16_t>(200 + i));
            mem().write<int32_t>(at(S::kTrackSteps) + 4 * i, static_cast<int32_t>(3 - i));
        }
        // Indexed by a track's mode: 0 runs up and 1 runs down.
        mem().write<uint32_t>(at(S::kTrackRoutines), game::address_of<swaying_stalk_track_up>());
        mem().write<uint32_t>(at(S::kTrackRoutines) + 4, game::address_of<swaying_stalk_track_down>());
        // The set-up test expects exactly these fourth words as the state routines of the platform
        // and the stalk, so they must be written before it runs.
        mem().write<uint32_t>(at(S::kPlatformStates) + 12, game::address_of<swaying_stalk_platform_state>());
        mem().write<uint32_t>(at(S::kStalkStates) + 12, game::address_of<swaying_stalk_state>());
        for (uint32_t i = 0; i < 6; i++)
            mem().write<int16_t>(at(S::kTextureWords) + 2 * i, static_cast<int16_t>(7 * i));
        // Bend factors 0.5 from the first on; the backward windows 2.0 to 1.0.
        for (uint32_t o = S::kFirstBend; o < 0x61B4; o += 4) mem().write<float>(at(o), 0.5f);
        // These pairs are the windows of the backward transitions, upper end first. They lie
        // within the range just filled with 0.5, so writing them earlier would lose them.
        for (uint32_t o : {0x614Cu, 0x615Cu, 0x6174u, 0x618Cu, 0x619Cu, 0x61ACu}) {
            mem().write<float>(at(o), 2.0f);
            mem().write<float>(at(o + 4), 1.0f);
        }
        // A scale of 1 keeps the contact numbers plain. The set-up test puts in 2, 3, 4 to show
        // the scaling.
        make<GameObject>(kStalk)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f})
            .set(GameObject::screen_x, 30)
            .set(GameObject::screen_y, 40);
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader);
        for (uint32_t i = 0; i < 0x40; i += 4) mem().write<uint32_t>(kGfx + i, 0);
        // Both tracks lie in this block, so clearing it starts them at hold 0 and step 0 for the
        // tests that skip the set-up.
        for (uint32_t i = 0; i < S::kWorkSize; i += 4) mem().write<uint32_t>(kWork + i, 0);
        put(kWork, SpriteMesh::vertices, kVertices);
        put(kWork, SpriteMesh::band_offsets, kTextures);
        put(kWork, StalkWork::platform, kPlatform);
        make<GameObject>(kPlatform).set(GameObject::parent, kStalk);
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::probe_set, kPlayerProbes)
            .set(GameObject::screen_x, 50)
            .set(GameObject::screen_y, 60);
        make<ObjProbeSet>(kPlayerProbes).set(ObjProbeSet::header, kPlayerHeader);
        make<ProbeHeader>(kPlayerHeader).set(ProbeHeader::scale, kPlayerScale);
        // The platform's reading of the player uses the box half width, and a scale of 1 lets the
        // rows give that width directly.
        put(kPlayerScale, game::ProbeScale::x, 1.0f);
        put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
        // The camera starts still. A count other than zero changes what the platform reports about
        // a player standing on it.
        put(kCamera, game::CameraRecord::shake_left, uint8_t{0});
        replace<player_find>("player").returns(kPlayer);
        replace<sound_args_pan>("pan").returns(0x800F95B0);
        sound = &replace<sound_request_effect>("sound");
    }
    zadove::test::Record<GameObject> stalk() const { return record<GameObject>(kStalk); }
    // Joins the prepared work to the stalk without running the set-up, so each test chooses its
    // own fields.
    void use_work() { put(kStalk, GameObject::work, kWork); }
    uint32_t track_a() const { return StalkWork::track_a.at(kWork); }
    uint32_t track_b() const { return StalkWork::track_b.at(kWork); }
    // Frame tables have entries of 12 bytes: entry 1 of the table at 0x5670 lies at 0x567C.
    uint32_t entry_of(uint32_t table, int32_t i) const { return at(table) + 12 * static_cast<uint32_t>(i); }
    // The address of the step routine that plays now. Loops and transitions hand over by replacing
    // it, so comparing it before and after a call tells when one has ended.
    uint32_t sequence() const { return get(kWork, StalkWork::sequence); }
    // Reads the pointer anew for each call, so that after a hand-over the next call runs the
    // successor.
    void run_sequence() { caller.call_addr(sequence(), kStalk); }
    std::vector<uint32_t> sounds() const {
        std::vector<uint32_t> out;
        for (const auto& c : sound->calls()) out.push_back(c.arg(0));
        return out;
    }
};

TEST_P(SwayingStalkTest, TheInitSetsUpStalksRaisedAndThePlatformAndLeavesOtherKinds) {
    // Both set-ups are replaced, which leaves the choice by kind and the raise as the parts under
    // test.
    FakeFunction& set_up = replace<swaying_stalk_set_up>("stalk set-up");
    FakeFunction& platform = replace<swaying_stalk_platform_init>("platform init");
    struct Row {
        uint16_t kind;
        size_t stalks, platforms;
    };
    // Four kinds are stalks and 0x41EE is the platform. 0x41EC and 0x4584, right beside them, must
    // set up nothing.
    for (const Row& r : {Row{0x41ED, 1, 0}, Row{0x41EF, 1, 0}, Row{0x41F0, 1, 0}, Row{0x4583, 1, 0}, Row{0x41EE, 0, 1},
                         Row{0x41EC, 0, 0}, Row{0x4584, 0, 0}}) {
        SCOPED_TRACE(r.kind);
        stalk().set(GameObject::kind_code, r.kind).set(GameObject::local_pos, {1.0f, 10.0f});
        const size_t s = set_up.call_count(), p = platform.call_count();
        // One init serves each kind, so the entry gives its address whatever it is handed; the
        // kinds are told apart inside the init.
        EXPECT_EQ(call_u32(swaying_stalk_entry, 0x80000000u), game::address_of<swaying_stalk_init>());
        caller.call(swaying_stalk_init, kStalk);
        EXPECT_EQ(set_up.call_count() - s, r.stalks);
        EXPECT_EQ(platform.call_count() - p, r.platforms);
        // Stalks go up by 8, from 10 to 18. The platform and unknown kinds stay where they were.
        EXPECT_EQ(stalk().get(GameObject::local_pos, 1), r.stalks != 0 ? 18.0f : 10.0f);
    }
}

TEST_P(SwayingStalkTest, TheSetUpBuildsTheMeshTracksStateAndPlatform) {
    struct Row {
        uint16_t kind;
        uint32_t first_loop;  // its table
        uint32_t step;
    };
    // Kinds 0x41ED and 0x41EF begin with loop 3, and 0x41F0 and 0x4583 with loop 4, each with its
    // own frame table.
    const Row rows[] = {{0x41ED, 0x5154, game::address_of<swaying_stalk_loop_3_step>()},
                        {0x41EF, 0x5154, game::address_of<swaying_stalk_loop_3_step>()},
                        {0x41F0, 0x60B4, game::address_of<swaying_stalk_loop_4_step>()},
                        {0x4583, 0x60B4, game::address_of<swaying_stalk_loop_4_step>()}};
    replace<object_work_alloc>("work").returns(kWork);
    std::vector<uint32_t> blocks;
    std::vector<uint32_t> sizes;
    // Hands out the blocks in the order they are asked for: vertices, pairs, textures. The count
    // of sizes is also the index, so a fourth request would read past the end of the array.
    replace<heap_alloc>("heap").does([&](uint8_t*, zadove_context* ctx) {
        sizes.push_back(static_cast<uint32_t>(ctx->r4));
        const uint32_t made[3] = {kVertices, kPairs, kTextures};
        ctx->r2 = made[sizes.size() - 1];
    });
    FakeFunction& build = replace<sprite_mesh_vertices_build>("mesh build");
    replace<kind_free_instance_number>("instance").returns(640);
    FakeFunction& create = replace<object_create>("create").returns(kPlatform);
    FakeFunction& attach = replace<object_child_attach>("attach");
    FakeFunction& lists = replace<object_category_lists_register>("lists");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        // Starts the order of blocks again for this row; without it the second row would index
        // past the three addresses.
        sizes.clear();
        stalk().set(GameObject::kind_code, r.kind).set(GameObject::local_scale, {2.0f, 3.0f, 4.0f});
        // Set to values other than zero, so the later checks for zero show that the set-up really
        // cleared them.
        stalk().set(GameObject::motion_routine, 1u).set(GameObject::hidden, uint8_t{1}).set(GameObject::pose, 1);
        make<GameObject>(kPlatform).set(GameObject::motion_routine, 1u);
        // Filled with ones so that a field expected to be zero has to be written by the set-up.
        // The tip is put in afterwards, since the mesh builder is replaced and would not supply
        // it.
        for (uint32_t i = 0; i < S::kWorkSize; i += 4) mem().write<uint32_t>(kWork + i, 0xFFFFFFFF);
        put(kWork, StalkWork::tip_x, int16_t{5});
        put(kWork, StalkWork::tip_y, int16_t{30});
        caller.call(swaying_stalk_set_up, kStalk);
        // Twelve triangles of three vertices at 16 bytes each make 576, and the six texture words
        // at two bytes each make 12.
        EXPECT_EQ(sizes, (std::vector<uint32_t>{576, 144, 12}));
        EXPECT_EQ(get(kStalk, GameObject::work_release), game::address_of<swaying_stalk_work_release>());
        EXPECT_EQ(get(kWork, SpriteMesh::triangles), 12);
        EXPECT_EQ(get(kWork, SpriteMesh::vertices), kVertices);
        EXPECT_EQ(get(kWork, SpriteMesh::work), kPairs);
        EXPECT_EQ(get(kWork, SpriteMesh::band_offsets), kTextures);
        EXPECT_EQ(get(kWork, StalkWork::texture_count), 6);
        EXPECT_EQ(get(kWork, SpriteMesh::band_w), 48);
        EXPECT_EQ(get(kWork, SpriteMesh::band_h), 42);
        EXPECT_EQ(get(kWork, SpriteMesh::factor_a), 0.5f);
        EXPECT_EQ(get(kWork, SpriteMesh::factor_b), 0.0f);
        // The words are copied from the overlay into the stalk's own block, because the tracks
        // write into them later and must not change the shared table.
        for (uint32_t i = 0; i < 6; i++) EXPECT_EQ(mem().read<int16_t>(kTextures + 2 * i), static_cast<int16_t>(7 * i));
        EXPECT_EQ(get(kWork, StalkWork::rest), 0);
        EXPECT_EQ(get(kWork, StalkWork::on_platform), 0);
        EXPECT_EQ(get(kWork, StalkWork::ridden), 0);
        // The table is the base of the loop and the key its current entry, so at the start both
        // are the same address.
        EXPECT_EQ(get(kWork, StalkWork::table), at(r.first_loop));
        EXPECT_EQ(get(kWork, SpriteMesh::key), at(r.first_loop));
        // Three repeats after the first play, four plays in all for a loop that counts them.
        EXPECT_EQ(get(kWork, StalkWork::repeats), 3);
        EXPECT_EQ(sequence(), r.step);
        EXPECT_EQ(build.last_call().arg(0), kWork);
        // Both tracks start at the bottom, at step 0 in the downward mode, so nothing moves until
        // the state turns them.
        for (uint32_t t : {track_a(), track_b()}) {
            EXPECT_EQ(get(t, StalkTrack::hold), 0);
            EXPECT_EQ(get(t, StalkTrack::step), 0);
            EXPECT_EQ(get(t, StalkTrack::side), 0);
            EXPECT_EQ(get(t, StalkTrack::mode), 1);
            EXPECT_EQ(get(t, StalkTrack::routine), game::address_of<swaying_stalk_track_down>());
        }
        EXPECT_EQ(get(track_a(), StalkTrack::values), at(S::kTrackValuesA));
        // Track A writes the first texture word and track B the second, two bytes further on.
        EXPECT_EQ(get(track_a(), StalkTrack::target), kTextures);
        EXPECT_EQ(get(track_b(), StalkTrack::values), at(S::kTrackValuesB));
        EXPECT_EQ(get(track_b(), StalkTrack::target), kTextures + 2);
        EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), at(S::kGfx));
        EXPECT_EQ(get(kGfx, game::ObjGfx::draw_b), game::address_of<swaying_stalk_draw>());
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<swaying_stalk_contact>());
        EXPECT_EQ(stalk().get(GameObject::motion_routine), 0u);
        EXPECT_EQ(stalk().get(GameObject::hidden), 0);
        EXPECT_EQ(stalk().get(GameObject::pose), 0);
        EXPECT_EQ(stalk().get(GameObject::sound_column), 10);
        EXPECT_EQ(stalk().get(GameObject::mode), 1);
        EXPECT_EQ(stalk().get(GameObject::sub_state), 1);
        EXPECT_EQ(stalk().get(GameObject::state_routine), game::address_of<swaying_stalk_state>());
        // The kind is in the upper half and the instance number in the low ten bits: 640 is 0x280,
        // which makes 0x41EE0680.
        EXPECT_EQ(create.last_call().arg(0), 0x41EE0400u | 640u);
        EXPECT_EQ(attach.last_call().arg(0), kStalk);
        EXPECT_EQ(attach.last_call().arg(1), kPlatform);
        EXPECT_EQ(lists.last_call().arg(0), kPlatform);
        EXPECT_EQ(get(kWork, StalkWork::platform), kPlatform);
        EXPECT_EQ(record<GameObject>(kPlatform).get_all(GameObject::local_scale),
                  (std::vector<float>{2.0f, 3.0f, 4.0f}));
        EXPECT_EQ(get(kPlatform, GameObject::motion_routine), 0u);
        EXPECT_EQ(get(kPlatform, GameObject::state_routine), game::address_of<swaying_stalk_platform_state>());
        // The tip's x of 5 times the stalk's x scale of 2.
        EXPECT_EQ(get(kPlatform, GameObject::local_pos[0]), 10.0f) << "at the tip in the stalk's scale";
        EXPECT_EQ(get(kPlatform, GameObject::local_pos[1]), 30.0f);
    }
}

TEST_P(SwayingStalkTest, TheSetUpDestroysTheStalkWhenAnythingIsShort) {
    struct Row {
        bool work;
        int blocks;  // heap blocks had before one runs out (3: all)
        uint16_t instance;
        bool platform;
        bool state_set;
    };
    // Each row lets one more step succeed. State and mode are set before the platform is made, so
    // the two rows that fail at the platform leave mode 1 and the four that fail earlier leave 0.
    const Row rows[] = {{false, 3, 640, true, false}, {true, 0, 640, true, false}, {true, 1, 640, true, false},
                        {true, 2, 640, true, false},  {true, 3, 1023, true, true}, {true, 3, 640, false, true}};
    FakeFunction& alloc = replace<object_work_alloc>("work");
    int left = 0;
    // Gives a block while any are left and zero after that. The same address each time will do,
    // because what counts here is whether a request succeeds.
    replace<heap_alloc>("heap").does([&](uint8_t*, zadove_context* ctx) { ctx->r2 = left-- > 0 ? kPairs : 0; });
    replace<sprite_mesh_vertices_build>("mesh build");
    FakeFunction& instance = replace<kind_free_instance_number>("instance");
    FakeFunction& create = replace<object_create>("create");
    FakeFunction& attach = replace<object_child_attach>("attach");
    FakeFunction& destroy = replace<object_destroy>("destroy");
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.work << " " << r.blocks << " " << r.instance << " " << r.platform);
        // Put back for each row, since the previous one may have left mode 1 and a work pointer
        // behind.
        stalk()
            .set(GameObject::kind_code, uint16_t{0x41ED})
            .set(GameObject::mode, uint8_t{0})
            .set(GameObject::work, 0u);
        for (uint32_t i = 0; i < S::kWorkSize; i += 4) mem().write<uint32_t>(kWork + i, 0);
        alloc.returns(r.work ? kWork : 0);
        left = r.blocks;
        instance.returns(r.instance);
        create.returns(r.platform ? kPlatform : 0);
        const size_t destroyed = destroy.call_count(), attached = attach.call_count();
        caller.call(swaying_stalk_set_up, kStalk);
        EXPECT_EQ(destroy.call_count() - destroyed, 1u);
        EXPECT_EQ(destroy.last_call().arg(0), kStalk);
        // A stalk that is being destroyed must not gain a child, so no row may reach the attach.
        EXPECT_EQ(attach.call_count(), attached);
        EXPECT_EQ(stalk().get(GameObject::mode), r.state_set ? 1 : 0);
        // The work pointer is stored as soon as it is allocated and stays there through a later
        // failure.
        EXPECT_EQ(stalk().get(GameObject::work), r.work ? kWork : 0u);
    }
    // Of the six rows only the last gets as far as creating: the four before the platform step
    // stop early, and instance 1023 means that no number is free.
    EXPECT_EQ(create.call_count(), 1u) << "not with instance 1023";
}

TEST_P(SwayingStalkTest, TheWorkReleaseFreesItsThreeBlocks) {
    FakeFunction& release = replace<heap_release>("release");
    put(kWork, SpriteMesh::work, kPairs);
    // The release is given the work block and not the stalk, and frees the blocks in the order
    // they were allocated.
    caller.call(swaying_stalk_work_release, kWork);
    ASSERT_EQ(release.call_count(), 3u);
    EXPECT_EQ(release.calls()[0].arg(0), kVertices);
    EXPECT_EQ(release.calls()[1].arg(0), kPairs);
    EXPECT_EQ(release.calls()[2].arg(0), kTextures);
}

TEST_P(SwayingStalkTest, ThePlatformTellsTheStalkWhereThePlayerStands) {
    struct Row {
        bool on;
        float x;
        int16_t half;
        uint8_t shake;
        int32_t on_platform, side_a, side_b;
    };
    // Side A is set while x is below the half width and side B from minus the half width up. At 4
    // only B is set, at -4 both are, and at -5 only A. While the camera shakes, on_platform reads
    // 2 in place of 1; with the player elsewhere all three are 0.
    const Row rows[] = {{true, 0.0f, 4, 0, 1, 1, 1}, {true, 5.0f, 4, 0, 1, 0, 1},  {true, -5.0f, 4, 3, 2, 1, 0},
                        {true, 4.0f, 4, 0, 1, 0, 1}, {true, -4.0f, 4, 0, 1, 1, 1}, {false, 0.0f, 4, 0, 0, 0, 0}};
    FakeFunction& place = replace<carrier_riders_place_note_angle>("place riders");
    use_work();
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.on << " " << r.x << " " << int{r.shake});
        // A value the platform does not report itself, so finding it in was_on_platform shows that
        // the old reading is saved before the new one is written.
        put(kWork, StalkWork::on_platform, 7);
        // Standing on the platform means being its child, so the parent field alone decides it.
        put(kPlayer, GameObject::parent, r.on ? kPlatform : 0u);
        put(kPlayer, GameObject::local_pos[0], r.x);
        put(kPlayerHeader, ProbeHeader::box_half[0], r.half);
        put(kCamera, game::CameraRecord::shake_left, r.shake);
        // Neither 0 nor 1, so both sides have to be written in each row, also when nobody stands
        // there.
        put(track_a(), StalkTrack::side, 5);
        put(track_b(), StalkTrack::side, 5);
        caller.call(swaying_stalk_platform_state, kPlatform);
        // The float follows an integer argument and so arrives in an integer register as raw bits.
        EXPECT_EQ(zadove_bits_to_float(place.last_call().arg(1)), 2.0f);
        EXPECT_EQ(get(kWork, StalkWork::was_on_platform), 7);
        EXPECT_EQ(get(kWork, StalkWork::on_platform), r.on_platform);
        EXPECT_EQ(get(track_a(), StalkTrack::side), r.side_a);
        EXPECT_EQ(get(track_b(), StalkTrack::side), r.side_b);
    }
}

// The line runs from the foot (0, 0) to the tip (-8, 40 above) scaled: a
// touch is on it within 24 (scaled) of its x at the touch's height.
TEST_P(SwayingStalkTest, WhatTouchesTheLineIsPushedAside) {
    constexpr uint32_t kVector = 0x80305000, kPartner = 0x80330000;
    struct Row {
        int16_t tip_y;
        float x, y;
        uint16_t kind;
        uint8_t mode;
        int pushed;  // 0 none, 1 toward +x, -1 toward -x
    };
    // With tip (8, 80) and scale 1: g = 40, the line's x at y is -8 y / 40.
    const Row rows[] = {
        {80, 0.0f, 20.0f, 0x4001, 0, -1},   {80, -5.0f, 20.0f, 0x4001, 0, 1},  {80, 19.0f, 20.0f, 0x4001, 0, -1},
        {80, 20.0f, 20.0f, 0x4001, 0, 0},   {80, 0.0f, 0.0f, 0x4001, 0, 0},    {80, 0.0f, 40.0f, 0x4001, 0, 0},
        {40, 0.0f, 20.0f, 0x4001, 0, 0},    {30, 0.0f, -5.0f, 0x4001, 0, 0},   {80, 0.0f, 20.0f, 0x4002, 104, -1},
        {80, -5.0f, 20.0f, 0x4002, 104, 1}, {80, 0.0f, 20.0f, 0x4002, 103, 0}, {80, 0.0f, 20.0f, 0x4300, 104, 0},
    };
    FakeFunction& knock = replace<shared_state_request_knock_away>("knock away");
    FakeFunction& message = fake(kMessage, "message");
    use_work();
    put(kWork, StalkWork::tip_x, int16_t{8});
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.tip_y << " " << r.x << "," << r.y << " " << r.kind);
        put(kWork, StalkWork::tip_y, r.tip_y);
        mem().write<float>(kVector, r.x);
        mem().write<float>(kVector + 4, r.y);
        // The player's record is already made by SetUp; other kinds get a partner record made
        // anew, so velocity and sub_state do not carry over from the row before.
        const uint32_t other = r.kind == 0x4001 ? kPlayer : kPartner;
        if (other == kPartner) {
            make<GameObject>(kPartner)
                .set(GameObject::kind_code, r.kind)
                .set(GameObject::mode, r.mode)
                .set(GameObject::message_routine, kMessage)
                .set(GameObject::screen_x, 70);
        }
        // Counted before the call because the fakes keep their calls through all rows.
        const size_t knocked = knock.call_count(), told = message.call_count(), heard = sound->call_count();
        caller.call(swaying_stalk_contact, kStalk, other, kVector);
        if (r.kind == 0x4001) {
            ASSERT_EQ(knock.call_count() - knocked, r.pushed != 0 ? 1u : 0u);
            if (r.pushed != 0) {
                EXPECT_EQ(knock.last_call().arg(0), kPlayer);
                // The player goes through the shared knock-away request, with speed 4 along the
                // push and -2 in y, and is heard as sound 41.
                EXPECT_EQ(zadove_bits_to_float(knock.last_call().arg(1)), 4.0f * static_cast<float>(r.pushed));
                EXPECT_EQ(zadove_bits_to_float(knock.last_call().arg(2)), -2.0f);
                EXPECT_EQ(knock.last_call().arg(3), 0u);
                EXPECT_EQ(sound->last_call().arg(0), 41u);
            }
        } else {
            // Kind 0x4002 is told through its own message routine, and only in mode 104. Its
            // velocity is set directly, at half the player's speed along x, and it has a different
            // sound.
            ASSERT_EQ(message.call_count() - told, r.pushed != 0 ? 1u : 0u);
            if (r.pushed != 0) {
                EXPECT_EQ(message.last_call().arg(0), kPartner);
                EXPECT_EQ(message.last_call().arg(1), 1u);
                EXPECT_EQ(get(kPartner, GameObject::sub_state), 1);
                EXPECT_EQ(get(kPartner, GameObject::velocity[0]), 2.0f * static_cast<float>(r.pushed));
                EXPECT_EQ(get(kPartner, GameObject::velocity[1]), -2.0f);
                EXPECT_EQ(sound->last_call().arg(0), 36u);
            }
        }
        // One sound for a push and none for a miss, whichever way the object was told.
        EXPECT_EQ(sound->call_count() - heard, r.pushed != 0 ? 1u : 0u);
    }
}

TEST_P(SwayingStalkTest, TheDrawTakesTheFramesTextureAndReadsTheTipBack) {
    constexpr uint32_t kContext = 0x80305000, kList = 0x80306000;
    put(kDesc, game::ObjKindDesc::images, 0x80400000u);
    put(kDesc, game::ObjKindDesc::image_data, 0x80410000u);
    // The low byte picks the texture. Frame 3 of 32 by 16 bytes starts 16 x 32 x 3 = 1536 bytes
    // in, and the 1 in the high byte must not count.
    stalk().set(GameObject::frame_id, uint16_t{0x0103});
    use_work();
    // The second argument chooses which size is asked for. The high bytes are filled so that a
    // routine using the whole value would get a wrong offset.
    replace<object_kind_value>("kind value").does([](uint8_t*, zadove_context* ctx) {
        ctx->r2 = ctx->r5 == 0 ? 0x120 : 0x210;  // low bytes 32 wide, 16 high
    });
    FakeFunction& draw =
        replace<sprite_mesh_draw_ci8_interpolated>("mesh draw").does([](uint8_t* rdram, zadove_context* ctx) {
            // Stands in for the drawing of the mesh: the first argument points to the list cursor,
            // and moving it by 24 shows whether the draw stores the new end back in the context.
            const auto holder = static_cast<uint32_t>(ctx->r4);
            wr<uint32_t>(rdram, holder, rd<uint32_t>(rdram, holder) + 24);
        });
    put(kContext, game::GfxBuffer::cursor, kList);
    // Vertices take 16 bytes, so this is the sixth one, the one the draw reads the tip from.
    // Contact works from that stored tip.
    put(kVertices + 16 * 5, game::Vtx::x, int16_t{-7});
    put(kVertices + 16 * 5, game::Vtx::y, int16_t{66});
    caller.call(swaying_stalk_draw, kContext, kStalk);
    ASSERT_EQ(draw.call_count(), 1u);
    EXPECT_EQ(draw.last_call().arg(1), 0x80400000u + 16 * 32 * 3);
    EXPECT_EQ(draw.last_call().arg(2), 0x80410000u);
    EXPECT_EQ(draw.last_call().arg(3), kWork);
    EXPECT_EQ(get(kContext, game::GfxBuffer::cursor), kList + 24);
    EXPECT_EQ(get(kWork, StalkWork::tip_x), -7);
    EXPECT_EQ(get(kWork, StalkWork::tip_y), 66);
}

TEST_P(SwayingStalkTest, TracksStepTheirValuesEveryFourFramesToTheirEnd) {
    use_work();
    const uint32_t t = track_a();
    put(t, StalkTrack::values, at(S::kTrackValuesA));
    put(t, StalkTrack::target, kTextures);
    // Up: steps 1-3 every fifth call (a hold of four between), then done.
    std::vector<int16_t> written;
    std::vector<int> finished;
    // Calls 0, 5 and 10 each take a step, with four calls of hold between them. Call 15 finds no
    // step left and reports the end, and so does each call after it.
    for (int i = 0; i < 17; i++) {
        if (call_u32(swaying_stalk_track_up, t) != 0) finished.push_back(i);
        written.push_back(mem().read<int16_t>(kTextures));
    }
    // The step is raised before the value is read, so the first write is 102 and not the 103 of
    // step 0.
    EXPECT_EQ(written[0], 102) << "step 1's value index is 2";
    EXPECT_EQ(written[5], 101);
    EXPECT_EQ(written[10], 100);
    EXPECT_EQ(get(t, StalkTrack::step), 3);
    EXPECT_EQ(finished, (std::vector<int>{15, 16}));
    // Lets the downward routine act on its very first call; a hold left over from above would
    // shift the whole count.
    put(t, StalkTrack::hold, 0);
    finished.clear();
    // The way back writes 101, 102 and 103 on calls 0, 5 and 10, and the sixteenth call is the
    // first to report the end.
    for (int i = 0; i < 16; i++) {
        if (call_u32(swaying_stalk_track_down, t) != 0) finished.push_back(i);
        if (i == 0) {
            EXPECT_EQ(mem().read<int16_t>(kTextures), 101) << "back to step 2";
        }
    }
    EXPECT_EQ(get(t, StalkTrack::step), 0);
    EXPECT_EQ(mem().read<int16_t>(kTextures), 103);
    EXPECT_EQ(finished, (std::vector<int>{15}));
}

TEST_P(SwayingStalkTest, TheStateTurnsTheTracksToThePlayerOrRestsThemAndSwaps) {
    struct Row {
        int32_t on, side_a, side_b;
        bool done;
        int32_t mode_a, mode_b, rest;
        int32_t mode_a_after, mode_b_after, rest_after;
    };
    // With the player on board, a set side gives that track mode 0 and a clear one mode 1, and
    // rest is left alone. With nobody there, nothing changes until the tracks are done. Then
    // raised tracks are lowered and a new rest drawn, lowered ones count rest down, and at rest 0
    // both are raised.
    const Row rows[] = {
        {1, 1, 0, false, 1, 1, 9, 0, 1, 9},   {2, 0, 1, true, 0, 0, 9, 1, 0, 9}, {0, 1, 1, false, 1, 1, 9, 1, 1, 9},
        {0, 0, 0, true, 1, 1, 9, 1, 1, 8},    {0, 0, 0, true, 1, 1, 0, 0, 0, 0}, {0, 0, 0, true, 0, 0, 9, 1, 1, 0x55},
        {0, 0, 0, true, 0, 1, 9, 1, 1, 0x55},
    };
    constexpr uint32_t kSequence = 0x807E0100, kDone = 0x807E0200, kBusy = 0x807E0300;
    FakeFunction& seq = fake(kSequence, "sequence");
    fake(kDone, "track done").returns(1);
    fake(kBusy, "track busy").returns(0);
    // The new rest is the low seven bits of the random number: 0x1D5 gives 0x55.
    replace<random_next>("random").returns(0x1D5);
    replace<carrier_riders_place_note_angle>("place riders");
    use_work();
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.on << " " << r.done << " " << r.mode_a << r.mode_b << " " << r.rest);
        put(kWork, StalkWork::sequence, kSequence);
        put(kWork, StalkWork::on_platform, r.on);
        put(kWork, StalkWork::rest, r.rest);
        // The tracks' own routines are replaced by fixed answers, so the row decides whether they
        // are finished without playing their steps.
        for (uint32_t t : {track_a(), track_b()}) put(t, StalkTrack::routine, r.done ? kDone : kBusy);
        put(track_a(), StalkTrack::side, r.side_a);
        put(track_b(), StalkTrack::side, r.side_b);
        put(track_a(), StalkTrack::mode, r.mode_a);
        put(track_b(), StalkTrack::mode, r.mode_b);
        caller.call(swaying_stalk_state, kStalk);
        // The pose sequence is stepped in each row, whatever the tracks do.
        EXPECT_EQ(seq.last_call().arg(0), kStalk);
        EXPECT_EQ(get(track_a(), StalkTrack::mode), r.mode_a_after);
        EXPECT_EQ(get(track_b(), StalkTrack::mode), r.mode_b_after);
        EXPECT_EQ(get(kWork, StalkWork::rest), r.rest_after);
        // The routine pointer has to follow the mode through the table. It is checked where the
        // state had reason to write it; elsewhere the fake stays in place.
        if (r.on != 0 || r.mode_a_after != r.mode_a) {
            EXPECT_EQ(get(track_a(), StalkTrack::routine),
                      mem().read<uint32_t>(at(S::kTrackRoutines) + 4 * static_cast<uint32_t>(r.mode_a_after)));
        }
    }
}

// Loop 3 shows its frames every 21 calls and plays 1 + 3 times; then the
// kind picks what follows.
TEST_P(SwayingStalkTest, ALoopPlaysFourTimesThenTheKindChoosesTheTransition) {
    struct Row {
        uint16_t kind;
        uint32_t random;
        uint32_t sound, table;
        int32_t start;
        float counter;
    };
    // Kind 0x41ED chooses by the random number, while 0x41EF and 0x4583 go to transition 7.
    // Transition 3 plays backwards, so it starts at entry 7 with its counter at 9, where the
    // forward ones start at entry 0 with 0.
    const Row rows[] = {{0x41ED, 0, 154, 0x3B70, 7, 9.0f},   // transition 3
                        {0x41ED, 1, 154, 0x2AE4, 0, 0.0f},   // transition 1
                        {0x41EF, 0, 153, 0x5670, 0, 0.0f},   // transition 7
                        {0x4583, 1, 153, 0x5670, 0, 0.0f}};  // transition 7
    FakeFunction& random = replace<random_next>("random");
    use_work();
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.kind << " " << r.random);
        stalk().set(GameObject::kind_code, r.kind);
        random.returns(r.random);
        caller.call(swaying_stalk_loop_3_start, kStalk, kWork);
        const uint32_t loop = sequence();
        std::vector<uint32_t> shown;
        int calls = 0;
        // The bound keeps a loop that never hands over from hanging the test.
        while (sequence() == loop && calls < 1000) {
            const uint32_t before = get(kWork, SpriteMesh::key);
            run_sequence();
            calls++;
            // The last call also changes the key, but to the transition's first frame, so it is
            // left out of the frames shown.
            if (sequence() == loop && get(kWork, SpriteMesh::key) != before) shown.push_back(calls);
        }
        // Three frames of 21 calls, played four times: 252.
        EXPECT_EQ(calls, 21 * 12);
        ASSERT_GE(shown.size(), 3u);
        EXPECT_EQ(shown[0], 21);
        EXPECT_EQ(shown[1], 42);
        EXPECT_EQ(shown[2], 63) << "back to its first frame";
        EXPECT_EQ(sounds().back(), r.sound);
        EXPECT_EQ(get(kWork, StalkWork::table), at(r.table));
        // For transition 3 that is entry 7, 84 bytes into its table.
        EXPECT_EQ(get(kWork, SpriteMesh::key), entry_of(r.table, r.start));
        EXPECT_EQ(get(kWork, SpriteMesh::segment), r.start);
        EXPECT_EQ(get(kWork, SpriteMesh::factor_b), r.counter);
    }
}

TEST_P(SwayingStalkTest, TheRidingKindsQuickLoopWaitsForThePlayerHeld) {
    stalk().set(GameObject::kind_code, uint16_t{0x4583});
    use_work();
    caller.call(swaying_stalk_loop_4_start, kWork);
    const uint32_t loop = sequence();
    // Far more calls than four rounds take, so a loop that counted its repeats would have ended by
    // now.
    for (int i = 0; i < 6 * 30; i++) run_sequence();
    EXPECT_EQ(sequence(), loop) << "round and round, its repeats unused";
    EXPECT_EQ(get(kWork, StalkWork::repeats), 3);
    // A single step with the reading at 2 is enough. The loop keeps it in ridden, so the player
    // may be gone again before the round ends.
    put(kWork, StalkWork::on_platform, 2);
    run_sequence();
    put(kWork, StalkWork::on_platform, 0);
    EXPECT_EQ(get(kWork, StalkWork::ridden), 1);
    // The change waits for the end of the round, hence up to 18 more calls.
    for (int i = 0; i < 18 && sequence() == loop; i++) run_sequence();
    EXPECT_EQ(sequence(), game::address_of<swaying_stalk_transition_8_step>());
    EXPECT_EQ(get(kWork, StalkWork::ridden), 0);
    EXPECT_EQ(get(kWork, StalkWork::repeats), 0);
    EXPECT_EQ(sounds().back(), 155u);
    // Transition 8 plays transition 7's table from the back, so it begins at the last of three
    // entries, one count below the full 20.
    EXPECT_EQ(get(kWork, SpriteMesh::segment), 2);
    EXPECT_EQ(get(kWork, SpriteMesh::factor_b), 19.0f);
    // Backwards: the bend 0.5 x 19 is above the window (2 .. 1) until the
    // counter is 4; then a step back and the counter reloads at 20.
    int calls = 0;
    while (get(kWork, SpriteMesh::segment) == 2 && calls < 100) run_sequence(), calls++;
    // The counter goes from 19 to 4 in 15 calls, and the sixteenth finds 0.5 x 4 = 2 within the
    // window and steps back.
    EXPECT_EQ(calls, 16);
    // The first entry began at 19, but a reload within the transition gives the full 20, so later
    // entries take one call more.
    EXPECT_EQ(get(kWork, SpriteMesh::factor_b), 20.0f);
    EXPECT_EQ(get(kWork, SpriteMesh::key), entry_of(0x5670, 1));
    while (sequence() == game::address_of<swaying_stalk_transition_8_step>() && calls < 200) run_sequence(), calls++;
    EXPECT_EQ(sequence(), game::address_of<swaying_stalk_loop_3_step>()) << "then loop 3";
}

TEST_P(SwayingStalkTest, ForwardTransitionsEndPastTheirLastEntry) {
    struct Row {
        zadove_func_ptr start;
        int32_t frames;  // entries shown
        float period;
        uint32_t next;
    };
    // Transitions 1, 4 and 5 show eight entries, 7 shows three, and 9 and 11 a single one. Each
    // names the loop that must follow.
    const Row rows[] = {
        {swaying_stalk_transition_1_start, 8, 10.0f, game::address_of<swaying_stalk_loop_1_step>()},
        {swaying_stalk_transition_4_start, 8, 10.0f, game::address_of<swaying_stalk_loop_3_step>()},
        {swaying_stalk_transition_5_start, 8, 10.0f, game::address_of<swaying_stalk_loop_2_step>()},
        {swaying_stalk_transition_7_start, 3, 20.0f, game::address_of<swaying_stalk_loop_4_step>()},
        {swaying_stalk_transition_9_start, 1, 30.0f, game::address_of<swaying_stalk_loop_1_step>()},
        {swaying_stalk_transition_11_start, 1, 30.0f, game::address_of<swaying_stalk_loop_2_step>()},
    };
    use_work();
    for (const Row& r : rows) {
        put(kWork, StalkWork::repeats, 5);
        caller.call(r.start, kStalk, kWork);
        // Remembered because the transition ends by putting another routine in its place.
        const uint32_t step = sequence();
        int calls = 0;
        while (sequence() == step && calls < 1000) run_sequence(), calls++;
        // An entry lasts one call more than its period: 8 x 11 = 88 calls, 3 x 21 = 63, and 1 x 31
        // = 31.
        EXPECT_EQ(calls, r.frames * (static_cast<int>(r.period) + 1)) << r.frames;
        EXPECT_EQ(sequence(), r.next);
    }
}

// Run at the link address and at one other, so routine pointers and table addresses have to move
// with the overlay.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SwayingStalkTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
