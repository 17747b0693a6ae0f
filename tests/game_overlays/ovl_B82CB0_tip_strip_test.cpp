// The bending strips, their tip part and the turning mount of ovl_B82CB0 at
// its link address and elsewhere.
#include <cmath>

#include "game/records/bending_strip.h"
#include "game/records/graphics_context.h"
#include "game/records/mesh_panel.h"
#include "game/records/object_kind_desc.h"
#include "game/records/step_block.h"
#include "table_kind_overlay_fixture.h"

namespace table_kind_test {
namespace {

using Data = game::BendingStripOverlay;
using Work = game::StripWork;
using game::MeshPanelBlock;
using game::MeshPanelVertex;
// The suite runs at kLink and again at a second load address, so pointers expected from the
// overlay are written as base() plus an offset, not as fixed addresses.
constexpr uint32_t kRom = 0xB82CB0, kLink = 0x80422A00;

// Places a work record, a child with its own graphics record, a player and a kind description at
// fixed addresses. Creation, allocation and the state setters are faked test by test, so a test
// can drive one routine and read the records it leaves.
class BendingStripTest : public TableKindOverlayTest {
protected:
    static constexpr uint32_t kWork = 0x80330000, kChild = 0x80340000, kChildGfx = 0x80341000;
    static constexpr uint32_t kPlayer = 0x80350000, kDesc = 0x80352000;

    void SetUp() override {
        // The shared fixture takes the tip's tables with two sub-states. The loop below points six
        // motions and six entries of the mount and the four strip groups at the same lists, so
        // entry(1, 0) serves whichever kind is under test.
        place(kRom, Data::kTip.motions, Data::kTip.entries, 2);
        for (const auto* g : {&Data::kMount, &Data::kCurl, &Data::kCurlTwin, &Data::kChain, &Data::kSway}) {
            for (uint32_t sub = 0; sub < 6; sub++) {
                mem().write<uint32_t>(base() + g->motions + 4 * sub, motion_list(sub));
                mem().write<uint32_t>(base() + g->entries + 4 * sub, entry_list(sub));
            }
        }
        // Written after the loop, so the tip's second motion is motion_list(1) whatever the
        // six-entry writes above left there.
        mem().write<uint32_t>(base() + Data::kTip.motions + 4, motion_list(1));
        // The child needs a graphics pointer of its own because the parents' inits run the tip's
        // init on it, and that writes the tip's flags through this pointer.
        make<GameObject>(kChild).set(GameObject::gfx, kChildGfx);
        // With destruction faked, a failed init shows as a counted call and the object's fields
        // can still be read afterwards.
        destroy = &replace<object_destroy>("destroy");
        // The game's table trigonometry stands in as the exact one.
        replace<angle_sine>("sin").does([](uint8_t*, zadove_context* ctx) {
            // The angle arrives in degrees in f12 and the result goes back in f0, so 90 gives 1.
            // Exact values let the shape tests compute their expected positions with the same
            // functions.
            ctx->f0.fl = static_cast<float>(std::sin(ctx->f12.fl * M_PI / 180.0));
        });
        replace<angle_cosine>("cos").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = static_cast<float>(std::cos(ctx->f12.fl * M_PI / 180.0));
        });
    }
    float data(uint32_t offset) { return mem().read<float>(base() + offset); }
    void set_data(uint32_t offset, float v) { mem().write<float>(base() + offset, v); }
    FakeFunction* destroy = nullptr;

    // A work record in place as the strip set-up leaves it.
    void strip_work() {
        // Skips the allocation and the init: the record is attached by hand and only the mesh
        // set-up runs. The bend speed of 2 explains the steps in the bend tests, children[0] is
        // there for the frame routines to place, and scales of 1 make the tip's position equal the
        // strip's end.
        put(kObject, GameObject::work, kWork);
        caller.call(tip_strip_mesh_set_up, kWork, kWork);
        put(kWork, Work::bend_speed, 2.0f);
        put(kObject, GameObject::children[0], kChild);
        for (uint32_t i = 0; i < 3; i++) put(kObject, GameObject::local_scale[i], 1.0f);
    }
};

TEST_P(BendingStripTest, EntryAnswersTheDispatcherAndItCallsTheInitOfTheKind) {
    EXPECT_EQ(call_u32(tip_strip_entry, 0x80170000), base() + 0x10);
    // Each kind pairs by index with the fake init below it, so the two lists must keep the same
    // order.
    const uint16_t kinds[] = {0x4066, 0x4067, 0x4068, 0x40A9, 0x40AA, 0x40AB, 0x40AC, 0x40AD};
    std::vector<FakeFunction*> fakes = {
        &replace<tip_strip_tip_init>("tip"),        &replace<tip_strip_hung_tip_init>("hung tip"),
        &replace<tip_strip_mount_init>("mount"),    &replace<tip_strip_curl_init>("curl"),
        &replace<tip_strip_twin_init>("curl twin"), &replace<tip_strip_chain_init>("chain"),
        &replace<tip_strip_sway_init>("sway"),      &replace<tip_strip_sway_twin_init>("sway twin")};
    for (size_t i = 0; i < std::size(kinds); i++) {
        put(kObject, GameObject::kind_code, kinds[i]);
        caller.call(tip_strip_init_by_kind, kObject);
        // After kind i the fakes up to i have one call each and the later ones none, so a kind
        // sent to the wrong init fails at its own step.
        for (size_t j = 0; j < fakes.size(); j++) EXPECT_EQ(fakes[j]->call_count(), j <= i ? 1u : 0u) << i << " " << j;
    }
    // The neighbours just outside the two ranges, 0x4066 to 0x4068 and 0x40A9 to 0x40AD, must call
    // no init. The counts below therefore stay at one.
    for (uint16_t kind : {0x4065, 0x4069, 0x40A8, 0x40AE}) {
        put(kObject, GameObject::kind_code, kind);
        caller.call(tip_strip_init_by_kind, kObject);
    }
    for (auto* fk : fakes) EXPECT_EQ(fk->call_count(), 1u);
}

TEST_P(BendingStripTest, TipPartEntersStateOneAndSoundsOnEveryFrameOfPoseOne) {
    // Routine rows are indexed by state: this is the word for state 1 in the row at offset 8, and
    // the init must copy it into state_routine.
    mem().write<uint32_t>(base() + Data::kTip.routines + 8 + 4, 0x80405011);
    put(entry(1, 0), ObjStateEntry::start_routine, kStartRoutine);
    // frame_ids points to a list of halfwords. The first one, 6, is the pose the object must show
    // once the entry has started.
    put(entry(1, 0), ObjStateEntry::frame_ids, 0x80380000u);
    mem().write<uint16_t>(0x80380000, 6);
    FakeFunction& start = fake(kStartRoutine, "start");
    dirty_init_fields();
    caller.call(tip_strip_hung_tip_init, kObject);
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base() + Data::kTipGfx);
    EXPECT_EQ(get(kObject, GameObject::fullness), 255);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80405011u);
    EXPECT_EQ(start.call_count(), 1u);
    EXPECT_EQ(get(kObject, GameObject::frame_id), 6u) << "the pose of the entry it started";

    FakeFunction& pan = replace<sound_args_pan>("pan");
    pan.returns(0x1234);
    FakeFunction& sound = replace<sound_request_effect>("sound");
    // Pose 1 comes up three times, twice in a row, and three sounds are expected: the routine
    // sounds on each call in pose 1, not on the change into it.
    for (uint16_t pose : {1, 1, 2, 0, 1}) {
        put(kObject, GameObject::frame_id, pose);
        caller.call(tip_strip_tip_state_sound, kObject);
    }
    ASSERT_EQ(sound.call_count(), 3u);
    EXPECT_EQ(sound.last_call().arg(0), 603u);
    // The pan routine's result is handed on unchanged as the second argument of the sound request.
    EXPECT_EQ(sound.last_call().arg(1), 0x1234u);
}

TEST_P(BendingStripTest, MountMakesItsTipOrDestroysItself) {
    FakeFunction& instance = replace<kind_free_instance_number>("instance");
    FakeFunction& create = replace<object_create>("create");
    FakeFunction& attach = replace<object_child_attach>("attach");
    // 1023, the ten low bits all set, means that no instance number is free. The mount then
    // destroys itself before it tries to create anything.
    instance.returns(1023);
    caller.call(tip_strip_mount_init, kObject);
    EXPECT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(create.call_count(), 0u);

    instance.returns(5);
    // A number is free but creation fails. The mount must destroy itself here too, and must not
    // attach a null child.
    create.returns(0);
    caller.call(tip_strip_mount_init, kObject);
    EXPECT_EQ(destroy->call_count(), 2u);
    EXPECT_EQ(attach.call_count(), 0u);

    create.returns(kChild);
    // The child starts with 0x27FF. The init replaces the ten low bits with the instance number
    // and keeps the bits above: 0x2400 with 5 gives 0x2405, the value checked below.
    put(kChild, GameObject::id_low, 0x2400 | 0x3FF);
    caller.call(tip_strip_mount_init, kObject);
    EXPECT_EQ(destroy->call_count(), 2u);
    EXPECT_EQ(instance.last_call().arg(0), 0x4067u);
    // The kind fills the upper half of the id and 0x2400 with the instance number the lower half:
    // 0x4067 and 0x2405.
    EXPECT_EQ(create.last_call().arg(0), 0x40672405u);
    // A float passed in an integer register, compared by its bits: 0xBC23D70A is -0.01.
    EXPECT_EQ(create.last_call().arg(3), 0xBC23D70Au);
    EXPECT_EQ(get(kChild, GameObject::id_low), 0x2405u);
    EXPECT_EQ(attach.last_call().arg(0), kObject);
    EXPECT_EQ(attach.last_call().arg(1), kChild);
    EXPECT_EQ(get(kChildGfx, game::ObjGfx::frame_flags), base() + Data::kTipGfx) << "the tip's init ran on it";
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base() + Data::kMountGfx);
}

TEST_P(BendingStripTest, MountWithADrawTypeKeepsItsRoutine) {
    mem().write<uint32_t>(base() + Data::kMount.routines + 8 + 4, 0x80405011);
    // A marker unlike the table's routine: it must survive the call while draw_type is nonzero,
    // and the same call must replace it once draw_type is 0.
    put(kObject, GameObject::state_routine, 0x80401111u);
    put(kObject, GameObject::draw_type, 2);
    caller.call(tip_strip_mount_set_state, kObject, 1, 1, 0);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80401111u);
    put(kObject, GameObject::draw_type, 0);
    caller.call(tip_strip_mount_set_state, kObject, 1, 1, 0);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80405011u);
}

TEST_P(BendingStripTest, MountTurnsOnceEveryFourFramesTowardThePlayerAndPlacesItsTip) {
    FakeFunction& player = replace<player_find>("player");
    player.returns(kPlayer);
    make<GameObject>(kPlayer);
    // Fifteen turn steps, 0 to 14, in straight lines, so the step can be read back from the
    // placement: step s lies at (10 s, -s) with an angle of 3 s.
    for (uint32_t i = 0; i < 15; i++) {
        set_data(Data::kTurnX + 4 * i, 10.0f * i);
        set_data(Data::kTurnY + 4 * i, -1.0f * i);
        set_data(Data::kTurnAngle + 4 * i, 3.0f * i);
    }
    set_data(Data::kMountChildZ, 0.25f);
    put(kObject, GameObject::children[0], kChild);
    // Different scales for x and y show that each coordinate takes its own: step 14 lands at x = 2
    // * 140 = 280 and y = 0.5 * -14 = -7.
    put(kObject, GameObject::local_scale[0], 2.0f);
    put(kObject, GameObject::local_scale[1], 0.5f);
    struct Case {
        float mount_x, player_x;
        uint16_t from;
        int frames;
        uint16_t to;
    };
    // The first call turns at once, then every fourth: from 7, one call gives 8 and five give 9. A
    // player to the left turns it up to 14, one to the right down to 0, and one at the same x
    // brings it to the middle step, 7. The last case needs 14 turns, on calls 1, 5 and so on to
    // 53, hence 14 * 4 - 3.
    const Case cases[] = {
        {50, 0, 7, 1, 8}, {50, 0, 7, 5, 9},  {50, 0, 14, 9, 14}, {-50, 0, 7, 9, 4},          {-50, 0, 0, 9, 0},
        {0, 0, 3, 40, 7}, {0, 0, 11, 40, 7}, {0, 0, 7, 9, 7},    {50, 0, 0, 14 * 4 - 3, 14},
    };
    for (const Case& c : cases) {
        put(kObject, GameObject::local_pos[0], c.mount_x);
        put(kPlayer, GameObject::local_pos[0], c.player_x);
        put(kObject, GameObject::frame_id, c.from);
        // Restarts the four-frame count, so that each case turns on its first call whatever the
        // case before left.
        put(kObject, GameObject::kind_word, 0);
        for (int i = 0; i < c.frames; i++) caller.call(tip_strip_mount_state_turn, kObject);
        EXPECT_EQ(get(kObject, GameObject::frame_id), c.to) << c.mount_x << " from " << c.from;
    }
    // The last case ended on step 14, so the child still has that placement. Its rotation is the
    // table's angle negated, -42.
    const uint16_t s = 14;
    EXPECT_FLOAT_EQ(get(kChild, GameObject::local_pos[0]), 2.0f * 10.0f * s);
    EXPECT_FLOAT_EQ(get(kChild, GameObject::local_pos[1]), 0.5f * -1.0f * s);
    EXPECT_FLOAT_EQ(get(kChild, GameObject::local_pos[2]), 0.25f);
    EXPECT_FLOAT_EQ(get(kChild, GameObject::local_scale[0]), 2.0f);
    EXPECT_FLOAT_EQ(get(kChild, GameObject::local_rot[2]), -3.0f * s);

    player.returns(0);
    put(kObject, GameObject::kind_word, 0);
    put(kObject, GameObject::frame_id, 3);
    caller.call(tip_strip_mount_state_turn, kObject);
    EXPECT_EQ(get(kObject, GameObject::frame_id), 3u) << "without a player nothing turns";
}

TEST_P(BendingStripTest, StraightCurlHangsDownInStepsOfSixteen) {
    // 34 vertices of three halfwords, each holding its own index: component c of vertex v rests at
    // 3 v + c. A coordinate left at rest can thus be told from one the curl worked out.
    for (uint32_t i = 0; i < 3 * 34; i++)
        mem().write<int16_t>(base() + Data::kRestPositions + 2 * i, static_cast<int16_t>(i));
    set_data(Data::kCurlEndZ, 7.5f);
    strip_work();
    caller.call(tip_strip_curl_frame, kObject);
    const uint32_t pos = kWork + Work::kPositions;
    auto at = [&](uint32_t v, uint32_t c) { return mem().read<int16_t>(pos + 6 * v + 2 * c); };
    for (uint32_t v = 0; v < 4; v++) EXPECT_EQ(at(v, 1), static_cast<int16_t>(3 * v + 1)) << "first pairs from rest";
    // The 34 vertices form 17 pairs. Pairs 0, 1 and 16 keep their rest positions; pairs 2 to 15
    // are placed 16 to each side of the centre line, from y = -32 down to -240, and keep only
    // their rest z.
    for (uint32_t p = 2; p < 16; p++) {
        const int16_t y = static_cast<int16_t>(-32 - 16 * static_cast<int>(p - 2));
        EXPECT_EQ(at(2 * p, 0), -16) << p;
        EXPECT_EQ(at(2 * p + 1, 0), 16) << p;
        EXPECT_EQ(at(2 * p, 1), y) << p;
        EXPECT_EQ(at(2 * p, 2), static_cast<int16_t>(3 * 2 * p + 2)) << "rest z";
        EXPECT_EQ(mem().read<int16_t>(kWork + Work::kCentreLine + 6 * p + 2), y);
    }
    EXPECT_EQ(at(32, 1), static_cast<int16_t>(3 * 32 + 1)) << "the last pair keeps its rest position";
    // The free end lies one step past pair 15, at -256, and its z comes from kCurlEndZ, not from
    // the mesh.
    EXPECT_FLOAT_EQ(get(kWork, Work::end_pos[1]), -32.0f - 16.0f * 14);
    EXPECT_FLOAT_EQ(get(kWork, Work::end_pos[2]), 7.5f);
    EXPECT_FLOAT_EQ(get(kChild, GameObject::local_pos[1]), -32.0f - 16.0f * 14) << "the tip at the free end";
}

TEST_P(BendingStripTest, CurlEndAngleIsFoldedIntoTheFrontHalf) {
    strip_work();
    // The end angle is 12 steps of d = 2a/14 back from 0, K = -12a/7, then
    // folded: 70 gives -120 and so -60; 140 gives -240 and so 60.
    const std::pair<float, float> cases[] = {{0.0f, 0.0f},    {35.0f, -60.0f}, {70.0f, -60.0f},
                                             {-70.0f, 60.0f}, {210.0f, 0.0f},  {140.0f, 60.0f}};
    // 35 gives -60 directly while 70 gives -120, which folds to the same -60. 210 gives -360, a
    // whole turn, and so 0. A negative bend mirrors the result.
    for (const auto& [a, k] : cases) {
        put(kWork, Work::bend, a);
        caller.call(tip_strip_curl_frame, kObject);
        EXPECT_NEAR(get(kWork, Work::end_angle), k, 1e-3) << a;
    }
}

TEST_P(BendingStripTest, BendStatesClampAtTheLimitsAndComeBackToStraight) {
    strip_work();
    FakeFunction& set_state = replace<tip_strip_curl_set_state>("set state");
    // next is the state the routine must ask for, or -1 when it must ask for none.
    struct Case {
        zadove_func_ptr fn;
        float from, to;
        int next;
    };
    // With a speed of 2, 269 would pass the limit and is held at 270, and 1 stops at 0 instead of
    // going on to -1. Straightening a strip that is already straight asks for state 1 at once.
    const Case cases[] = {
        {tip_strip_curl_state_bend_up, 100.0f, 102.0f, -1},    {tip_strip_curl_state_bend_up, 269.0f, 270.0f, 3},
        {tip_strip_curl_state_bend_down, -269.0f, -270.0f, 2}, {tip_strip_curl_state_bend_down, 10.0f, 8.0f, -1},
        {tip_strip_curl_state_straighten, 5.0f, 3.0f, -1},     {tip_strip_curl_state_straighten, 1.0f, 0.0f, 1},
        {tip_strip_curl_state_straighten, -2.0f, 0.0f, 1},     {tip_strip_curl_state_straighten, 0.0f, 0.0f, 1},
        {tip_strip_curl_state_straighten, -5.0f, -3.0f, -1}};
    for (const Case& c : cases) {
        // The setter's fake keeps its count through the whole loop, so each case compares with the
        // count before its own call.
        const size_t before = set_state.call_count();
        put(kWork, Work::bend, c.from);
        caller.call(c.fn, kObject);
        EXPECT_FLOAT_EQ(get(kWork, Work::bend), c.to) << c.from;
        if (c.next < 0) {
            EXPECT_EQ(set_state.call_count(), before) << c.from;
        } else {
            ASSERT_EQ(set_state.call_count(), before + 1) << c.from;
            EXPECT_EQ(set_state.last_call().arg(2), static_cast<uint32_t>(c.next));
        }
    }
}

TEST_P(BendingStripTest, VertexBuffersRotateWithYUpward) {
    for (uint32_t i = 0; i < 34; i++) {
        // The sources name the rest positions in reverse, so vertex 0 reads position 33 and vertex
        // 3 reads position 30. A fill that ignored the source index would give other heights.
        mem().write<int32_t>(base() + Data::kVertexSources + 8 * i, 33 - static_cast<int32_t>(i));
        mem().write<int16_t>(base() + Data::kVertexSources + 8 * i + 4, static_cast<int16_t>(i * 4));
        mem().write<int16_t>(base() + Data::kRestPositions + 6 * i + 2, static_cast<int16_t>(i));
    }
    strip_work();
    // Three buffers are used in turn and the number wraps to 0 after 2. Each fill also records its
    // buffer in last_filled, which is the one the draw uses.
    for (uint32_t b : {0u, 1u, 2u, 0u}) {
        EXPECT_EQ(get(kWork, MeshPanelBlock::next_buffer), b);
        caller.call(tip_strip_fill_buffer, kObject);
        const uint32_t buffer = kWork + Work::kBuffers[b];
        EXPECT_EQ(get(kWork, MeshPanelBlock::last_filled), buffer);
        // Heights are stored negated: rest position 33 has y = 33 and becomes -33.
        EXPECT_EQ(get(buffer, MeshPanelVertex::pos[1]), -33);
        EXPECT_EQ(get(buffer + 16 * 3, MeshPanelVertex::pos[1]), -30);
        // The texture coordinate belongs to the source record, not to the position it names:
        // record 3 holds 3 * 4 = 12.
        EXPECT_EQ(get(buffer + 16 * 3, MeshPanelVertex::s), 12);
        EXPECT_EQ(get(buffer + 16 * 3, MeshPanelVertex::colour[2]), 120u);
    }
}

TEST_P(BendingStripTest, WorkRecordOrDestroyed) {
    FakeFunction& work = replace<object_work_alloc>("work");
    // Without a work record both inits must destroy the object. The sway init has its kind
    // description in place even so.
    work.returns(0);
    replace<resource_set_kind_desc>("resource").returns(kDesc);
    caller.call(tip_strip_curl_init, kObject);
    EXPECT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(get(kObject, GameObject::work), 0u);
    caller.call(tip_strip_sway_init, kObject);
    EXPECT_EQ(destroy->call_count(), 2u);
    EXPECT_EQ(get(kObject, GameObject::kind_desc), kDesc);

    work.returns(kWork);
    // Filled with a pattern first, so the fields checked below can only pass if the init wrote
    // them, zeros included.
    for (uint32_t i = 0; i < Work::kSize; i += 4) mem().write<uint32_t>(kWork + i, 0xDEADBEEF);
    EXPECT_EQ(call_u32(tip_strip_work_init, kObject), 1u);
    EXPECT_EQ(get(kWork, MeshPanelBlock::position_count), 34);
    // The bare mesh set-up leaves 0 here, so 1 is the value after one fill.
    EXPECT_EQ(get(kWork, MeshPanelBlock::next_buffer), 1u);
    EXPECT_EQ(get(kWork, Work::one), 1);
    EXPECT_EQ(get(kWork, Work::pause), 0u);
    EXPECT_EQ(get(kGfx, game::ObjGfx::draw_b), game::address_of<tip_strip_draw>());
    EXPECT_EQ(get(kObject, GameObject::work_release), game::address_of<tip_strip_work_release>());
}

TEST_P(BendingStripTest, CurlInitMakesItsTipOrDestroysItself) {
    replace<object_work_alloc>("work").returns(kWork);
    replace<resource_set_kind_desc>("resource").returns(kDesc);
    replace<random_next>("random").returns(29);
    FakeFunction& instance = replace<kind_free_instance_number>("instance");
    FakeFunction& create = replace<object_create>("create");
    replace<object_child_attach>("attach");
    instance.returns(1023);
    caller.call(tip_strip_twin_init, kObject);
    EXPECT_EQ(destroy->call_count(), 1u);
    // The bend speed is set before the tip is made, so it can be read even though this init ended
    // in destruction. A random value of 29 gives 1.9.
    EXPECT_FLOAT_EQ(get(kWork, Work::bend_speed), 1.9f);
    instance.returns(3);
    create.returns(kChild);
    put(kObject, GameObject::children[0], kChild);  // as the attach leaves it
    caller.call(tip_strip_curl_init, kObject);
    EXPECT_EQ(destroy->call_count(), 1u);
    // Unlike the mount's tip, this id has nothing in its lower half but the instance number: kind
    // 0x4066, number 3.
    EXPECT_EQ(create.last_call().arg(0), 0x40660003u);
    EXPECT_EQ(get(kChildGfx, game::ObjGfx::frame_flags), base() + Data::kTipGfx);
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base() + Data::kStripGfx);
    EXPECT_EQ(get(kObject, GameObject::motion_routine), game::function_address<object_motion_default>);
}

TEST_P(BendingStripTest, ChainBlendsThroughItsPosesAndSwayPausesAtRandom) {
    strip_work();
    for (uint32_t i = 0; i < 17; i++) {
        set_data(Data::kPoseHang + 4 * i, 0.0f);
        set_data(Data::kPoseLeft + 4 * i, 10.0f);
    }
    set_data(Data::kChainSteps[0], 0.25f);
    FakeFunction& chain_state = replace<tip_strip_chain_set_state>("chain state");
    // Between poses of 0 and 10 with a step of 0.25, the three calls blend at 0.5, 0.75 and 1.0
    // and give joints of 5, 7.5 and 10. The last step would reach 1.25 and is held at 1.0, and the
    // three calls make one request, for state 3.
    put(kWork, Work::blend, 0.5f);
    caller.call(tip_strip_chain_state_hang_to_left, kObject);
    EXPECT_FLOAT_EQ(get(kWork, Work::joints[16]), 5.0f);
    EXPECT_FLOAT_EQ(get(kWork, Work::blend), 0.75f);
    EXPECT_EQ(chain_state.call_count(), 0u);
    caller.call(tip_strip_chain_state_hang_to_left, kObject);
    caller.call(tip_strip_chain_state_hang_to_left, kObject);
    EXPECT_FLOAT_EQ(get(kWork, Work::blend), 1.0f);
    ASSERT_EQ(chain_state.call_count(), 1u);
    EXPECT_EQ(chain_state.last_call().arg(2), 3u);
    EXPECT_FLOAT_EQ(get(kWork, Work::end_angle), 7.5f) << "the shape comes before the blend: last frame's last joint";

    FakeFunction& sway_state = replace<tip_strip_sway_set_state>("sway state");
    // A pause of 2 lasts two calls and the third asks for the next state. It is then 0, so the
    // second pause state moves on at its first call.
    put(kWork, Work::pause, 2u);
    for (int i = 0; i < 2; i++) caller.call(tip_strip_sway_state_pause_1, kObject);
    EXPECT_EQ(sway_state.call_count(), 0u);
    caller.call(tip_strip_sway_state_pause_1, kObject);
    ASSERT_EQ(sway_state.call_count(), 1u);
    EXPECT_EQ(sway_state.last_call().arg(2), 2u);
    caller.call(tip_strip_sway_state_pause_2, kObject);
    EXPECT_EQ(sway_state.last_call().arg(2), 4u) << "a pause of 0 passes at once";

    replace<random_next>("random").returns(250);
    put(kWork, Work::pose_a, base() + Data::kPoseHang);
    put(kWork, Work::pose_b, base() + Data::kPoseLeft);
    // 0.5 + 0.6 passes the end of the blend and is held at 1.0. The same call draws the next
    // pause, 10 from a random value of 250, and asks for state 3.
    set_data(Data::kSwayUpStep, 0.6f);
    put(kWork, Work::blend, 0.5f);
    caller.call(tip_strip_sway_state_sway_out, kObject);
    EXPECT_FLOAT_EQ(get(kWork, Work::blend), 1.0f);
    EXPECT_EQ(get(kWork, Work::pause), 10u);
    EXPECT_EQ(sway_state.last_call().arg(2), 3u);
}

TEST_P(BendingStripTest, StripDrawLoadsTheTextureAndTheBufferDrawnLast) {
    strip_work();
    // The draw reads the buffer filled last, so one must be filled first; after the set-up that is
    // buffer 0.
    caller.call(tip_strip_fill_buffer, kObject);
    replace<render_state_entry_second_half>("render state");
    replace<palette_load_for_ci>("palette");
    FakeFunction& size = replace<object_kind_value>("image size");
    // The second argument selects the dimension: 0 gives the width, 32, and other values the
    // height, 64.
    size.does([](uint8_t*, zadove_context* c) { c->r2 = c->r5 == 0 ? 32 : 64; });
    put(kObject, GameObject::kind_desc, kDesc);
    put(kDesc, game::ObjKindDesc::images, 0x80200000u);
    put(kDesc, game::ObjKindDesc::image_data, 0x80210000u);
    put(kObject, GameObject::frame_id, 2);
    for (uint32_t i = 0; i < 4; i++) put(kGfx, game::ObjGfx::prim_colour[i], 0x10 * (i + 1));
    const uint32_t dc = 0x80360000, list = 0x80370000;
    put(dc, game::GfxBuffer::cursor, list);
    caller.call(tip_strip_draw, dc, kObject);
    const uint32_t buffer = kWork + Work::kBuffers[0];
    const auto cmds = display_list(list, get(dc, game::GfxBuffer::cursor));
    // Image 2 starts two images of 32 * 64 bytes into the data. The 34 vertices go out in batches
    // of 16, 16 and 6 that start at vertices 0, 14 and 28, so neighbouring batches share a pair
    // and the strip has no gap. Vertices take 16 bytes, hence 0xE0 and 0x1C0.
    const std::vector<std::pair<uint32_t, uint32_t>> want = {
        {0xFA000000, 0x10203040},     {0xFD500000, 0x80200000 + 2 * 32 * 64},
        {0xF5500000, 0x07018000},     {0xE6000000, 0},
        {0xF3000000, 0x073FF200},     {0xE7000000, 0},
        {0xF5480800, 0x00018000},     {0xF2000000, 0x0007C0FC},
        {0x040040FF, buffer},         {0x06000000, base() + Data::kListFront},
        {0x040040FF, buffer + 0xE0},  {0x06000000, base() + Data::kListFront},
        {0x0400185F, buffer + 0x1C0}, {0x06000000, base() + Data::kListBack}};
    EXPECT_EQ(cmds, want);
}

TEST_P(BendingStripTest, ChainShapeFollowsItsJointsFromTheTop) {
    strip_work();
    set_data(Data::kChainEndZ, 3.0f);
    // The first eight joints point straight down and the other nine to the right, so the strip
    // bends at pair 8, which lies at (0, -128).
    for (uint32_t i = 0; i < 17; i++) put(kWork, Work::joints[i], i < 8 ? 0.0f : 90.0f);
    caller.call(tip_strip_chain_frame, kObject);
    const uint32_t pos = kWork + Work::kPositions;
    auto at = [&](uint32_t v, uint32_t c) { return mem().read<int16_t>(pos + 6 * v + 2 * c); };
    // Straight down for 8 joints, then to the right; the pair at the bend
    // is turned halfway.
    EXPECT_EQ(at(0, 0), -16);
    EXPECT_EQ(at(1, 0), 16);
    EXPECT_EQ(at(14, 1), -7 * 16);
    // Coordinates are cut to whole numbers: -16 cos 45 is -11.3 and is stored as -11. The end
    // position below stays a float and is compared with a tolerance.
    EXPECT_EQ(at(16, 0), static_cast<int16_t>(-16 * std::cos(45.0 * M_PI / 180.0)));
    EXPECT_EQ(at(16, 1), static_cast<int16_t>(-8 * 16 - 16 * std::sin(45.0 * M_PI / 180.0)));
    EXPECT_EQ(at(16, 2), 0);
    EXPECT_EQ(mem().read<int16_t>(kWork + Work::kCentreLine + 6 * 16), 8 * 16);
    // Nine joints of 16 point right, so the end is at x = 144, one joint past the centre of the
    // last pair at 128.
    EXPECT_NEAR(get(kWork, Work::end_pos[0]), 9 * 16.0f, 1e-3);
    EXPECT_NEAR(get(kWork, Work::end_pos[1]), -8 * 16.0f, 1e-3);
    EXPECT_FLOAT_EQ(get(kWork, Work::end_pos[2]), 3.0f);
    EXPECT_FLOAT_EQ(get(kWork, Work::end_angle), 90.0f);
    // The tip takes the last joint's angle with the sign turned round.
    EXPECT_FLOAT_EQ(get(kChild, GameObject::local_rot[2]), -90.0f);
}

TEST_P(BendingStripTest, ChainAndSwayInitsStartFromTheirFirstPose) {
    replace<object_work_alloc>("work").returns(kWork);
    replace<resource_set_kind_desc>("resource").returns(kDesc);
    replace<kind_free_instance_number>("instance").returns(2);
    replace<object_create>("create").returns(kChild);
    replace<object_child_attach>("attach");
    put(kObject, GameObject::children[0], kChild);
    for (uint32_t i = 0; i < 17; i++) {
        // Each pose entry has its own value, so the first and last joints show which pose was
        // copied and that it was copied to its end.
        set_data(Data::kPoseHang + 4 * i, 1.0f + i);
        set_data(Data::kSwayPoses[1][0] + 4 * i, 100.0f + i);
    }
    caller.call(tip_strip_chain_init, kObject);
    EXPECT_FLOAT_EQ(get(kWork, Work::joints[0]), 1.0f);
    EXPECT_FLOAT_EQ(get(kWork, Work::joints[16]), 17.0f);
    EXPECT_EQ(get(kChildGfx, game::ObjGfx::frame_flags), base() + Data::kTipGfx);

    // A new fake starts its count at zero, so the tip made by the chain init above does not count
    // against the sway.
    FakeFunction& create = replace<object_create>("create again");
    caller.call(tip_strip_sway_twin_init, kObject);
    EXPECT_EQ(create.call_count(), 0u) << "no tip";
    // The twin takes its two poses from row 1 of the table. With the blend at 0 the joints equal
    // the first of them, so the last joint is 100 + 16 = 116.
    EXPECT_EQ(get(kWork, Work::pose_a), base() + Data::kSwayPoses[1][0]);
    EXPECT_EQ(get(kWork, Work::pose_b), base() + Data::kSwayPoses[1][1]);
    EXPECT_FLOAT_EQ(get(kWork, Work::joints[16]), 116.0f);
    EXPECT_FLOAT_EQ(get(kWork, Work::blend), 0.0f);
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base() + Data::kStripGfx);
    EXPECT_EQ(destroy->call_count(), 0u);
}

// At the second address, a pointer still based on the link address would not match the values
// expected from base().
INSTANTIATE_TEST_SUITE_P(LoadAddresses, BendingStripTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
}  // namespace table_kind_test
