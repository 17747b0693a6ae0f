// The five-part body's controller at its link address and elsewhere: its
// init and the parts it makes (and gives up without), the state setter and
// its tables, the frame tables placing the parts, the contact reactions, the
// probes, and the state routines' turns, growth, shrinking and ending; the
// empty service slots and hook are skipped.
#include <bit>
#include <vector>

#include "game/records/camera.h"
#include "game/records/five_part_body.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/particle_request.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjProbeSet;
using game::ObjStepBlock;
using game::ProbeEntry;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::FivePartBodyOverlay;
using Work = game::FivePartBodyWork;
using Pose = game::FivePartBodyPose;

constexpr uint32_t kRom = 0xC9DAF0, kLink = 0x80557B50;
// Fixed places in emulated memory for the records the controller follows: body to work memory,
// body to probe set to header to entries.
constexpr uint32_t kBody = 0x80300000, kWork = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300600;
constexpr uint32_t kEntries = 0x80300700, kFrames = 0x80301000;
constexpr uint32_t kParts[5] = {0x80310000, 0x80310400, 0x80310800, 0x80310C00, 0x80311000};
constexpr uint32_t kWeakProbes = 0x80311400, kWeakHeader = 0x80311500;
constexpr uint32_t kOther = 0x80320000, kOtherWork = 0x80320400;
constexpr uint32_t kRegistry = 0x80330000, kSlots = 0x80330100, kCamera = 0x80331000;
// Addresses used as names: kRoutines numbers are just compared, while kHandlers and kService get
// fakes in the tests that need them called.
constexpr uint32_t kRoutines = 0x807E0000, kHandlers = 0x807E1000, kService = 0x807E2000;

// Fakes record arguments as raw words, so a float argument must be read back by its bits:
// 0xC0400000 gives -3.0f.
float as_float(uint32_t bits) { return std::bit_cast<float>(bits); }

// Loads the real overlay, fills its tables with values that tell which entry was read, and builds
// a body with its five parts already linked in work memory. Tests then call the setter, the
// contacts and the state routines directly, without the object core; what the overlay calls
// outside itself is faked as needed.
class FivePartBodyTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    // Replaced in every test because contacts and states reach for them; kept here so that tests
    // can count calls or choose the player returned.
    FakeFunction *sound = nullptr, *knock = nullptr, *player = nullptr;

    uint32_t at(uint32_t offset) const { return base + offset; }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(at(offset), value); }
    void f32(uint32_t offset, float value) { mem().write<float>(at(offset), value); }

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Each state's routine is a number of its own: mode * 0x100 + sub * 4.
        for (uint32_t mode = 0; mode < 3; mode++)
            for (uint32_t sub = 0; sub < 14; sub++)
                word(Data::kStateTable + Data::kStateRow * mode + 4 * sub, kRoutines + 0x100 * mode + 4 * sub);
        // Sub-state s, facing d: targets (s + 1, -(d + 1)), steps 0.25 and 0.5.
        for (uint32_t sub = 0; sub < 14; sub++) {
            // Each sub-state has a pair of 16-byte motion records, one per facing.
            const uint32_t pair = 0x80302000 + 0x20 * sub;
            word(Data::kMotionPairs + 4 * sub, pair);
            for (uint32_t d = 0; d < 2; d++) {
                // The x target names the sub-state and the y target the facing: sub-state 2 facing
                // 1 reads (3, -2), so a wrong row or a wrong facing shows at once.
                const float values[4] = {static_cast<float>(sub + 1), -static_cast<float>(d + 1), 0.25f, 0.5f};
                for (uint32_t k = 0; k < 4; k++) mem().write<float>(pair + 16 * d + 4 * k, values[k]);
            }
            // Column c has 3 + c frames of two ticks, so a sequence ends on call 6 for column 0
            // and on call 8 for column 1. Several tests below count calls by this.
            for (uint32_t c = 0; c < 2; c++) {
                word(Data::kFrameTables + 8 * sub + 4 * c, kFrames + 0x1000 * c);
                word(Data::kFrameCounts + 8 * sub + 4 * c, 3 + c);
                word(Data::kFrameTicks + 8 * sub + 4 * c, 2);
            }
        }
        make<GameObject>(kBody)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::work, kWork)
            .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f})
            .set(GameObject::hidden, 1);
        // The work memory starts at zero, so phase, column, wall hit and contact lock are 0 until
        // a test sets them.
        for (uint32_t i = 0; i < Work::kSize; i += 4) mem().write<uint32_t>(kWork + i, 0);
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader).set(ProbeHeader::entries, kEntries);
        // Local and base scales of 1 leave a frame table's factors unchanged unless a test sets
        // another scale.
        for (uint32_t n = 0; n < 5; n++) {
            make<GameObject>(kParts[n])
                .set(GameObject::parent, kBody)
                .set(GameObject::base_scale, {1.0f, 1.0f, 1.0f})
                .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
            put(kWork, Work::parts[n], kParts[n]);
        }
        // Of the parts, only the weak one is given a probe set, with a header of its own apart
        // from the body's.
        put(kParts[Data::kWeakPart], GameObject::probe_set, kWeakProbes);
        make<ObjProbeSet>(kWeakProbes).set(ObjProbeSet::header, kWeakHeader);
        make<ProbeHeader>(kWeakHeader);
        make<GameObject>(kOther).set(GameObject::work, kOtherWork);
        for (uint32_t i = 0; i < 16; i += 4) mem().write<uint32_t>(kOtherWork + i, 0);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // All slots start empty, which is the case in which the overlay has to skip a service
        // call; a test that wants the call fills the slot through slot().
        for (uint32_t i = 0; i < 50; i++) mem().write<uint32_t>(kSlots + 4 * i, ObjList::kEmpty);
        put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
        make<game::CameraRecord>(kCamera);
        sound = &replace<sound_request_effect>("sound");
        knock = &replace<shared_state_request_knock_away>("knock back");
        player = &replace<player_find>("player");
    }
    std::vector<int32_t> sounds() const {
        std::vector<int32_t> out;
        for (const auto& c : sound->calls()) out.push_back(static_cast<int32_t>(c.arg(0)));
        return out;
    }
    // The setter reads facing, phase and column from the body and its work memory, so a test that
    // depends on them sets them before calling this.
    void enter(uint8_t mode, uint8_t sub) {
        caller.call(five_part_body_set_state, kBody, static_cast<uint32_t>(mode), static_cast<uint32_t>(sub));
    }
    uint32_t routine() const { return get(kBody, GameObject::state_routine); }
    // The number SetUp put in the table for that state: (2, 2) is kRoutines + 0x208.
    uint32_t state_word(uint32_t mode, uint32_t sub) const { return kRoutines + 0x100 * mode + 4 * sub; }
    void slot(uint32_t n, uint32_t routine) { mem().write<uint32_t>(kSlots + 4 * n, routine); }
    // Pose record r of frame `frame` of column 0's table.
    uint32_t pose(uint32_t frame, uint32_t r) const { return kFrames + Data::kFrameSize * frame + Pose::kSize * r; }
};

TEST_P(FivePartBodyTest, InitMakesTheFivePartsAndStartsPlaying) {
    std::vector<uint32_t> ids, depths;
    uint32_t next = 0;
    replace<object_create>("create").does([&](uint8_t*, zadove_context* ctx) {
        // The arguments are taken from the registers: r4 is the id, r7 the depth as raw float
        // bits, and r5 and r6 must both be zero.
        ids.push_back(static_cast<uint32_t>(ctx->r4));
        depths.push_back(static_cast<uint32_t>(ctx->r7));
        EXPECT_EQ(ctx->r5, 0);
        EXPECT_EQ(ctx->r6, 0);
        // The id is stored in the new record because the init goes on to rewrite its low bits,
        // which are checked below.
        make<GameObject>(kParts[next]).set(GameObject::id, static_cast<uint32_t>(ctx->r4));
        game::ret(ctx, kParts[next++]);
    });
    // Counting up from 600 gives each part a number of its own, so a number given to the wrong
    // part would show.
    uint32_t instance = 600;
    replace<kind_free_instance_number>("instance").does([&](uint8_t*, zadove_context* ctx) {
        game::ret(ctx, instance++);
    });
    FakeFunction& attach = replace<object_child_attach>("attach");
    replace<object_work_alloc>("work").returns(kWork);
    // The change flag and the transition end start at the opposite of what the init must leave.
    put(game::ObjectRun::change_flag, 0);
    put(GameGlobals::kAddress, GameGlobals::transition_end, uint8_t{1});
    // Facing 1 picks the second motion record, so the y target below is -(1 + 1) = -2; facing 0
    // would give -1.
    put(kBody, GameObject::pose, 1);
    // The overlay's first address returns the init, which is then called on the body.
    caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, kBody)), kBody);

    EXPECT_EQ(ids, (std::vector<uint32_t>{0x40A40000, 0x40A50000, 0x40A60000, 0x40A60001, 0x40A70000}));
    // As floats these are about 0, -0.001, -0.001, 0.001 and -0.002, so the last part lies at the
    // lowest depth.
    EXPECT_EQ(depths, (std::vector<uint32_t>{0, 0xBA83126F, 0xBA83126F, 0x3A83126F, 0xBB03126F}));
    ASSERT_EQ(attach.call_count(), 5u);
    for (uint32_t n = 0; n < 5; n++) {
        EXPECT_EQ(attach.calls()[n].arg(0), kBody);
        EXPECT_EQ(attach.calls()[n].arg(1), kParts[n]) << "attached in work order";
        EXPECT_EQ(get(kWork, Work::parts[n]), kParts[n]);
        EXPECT_EQ(get(kParts[n], GameObject::id_low) & 0x3FF, 600 + n);
    }
    // Only the low ten bits take the instance number: part 3, created with low half 0x0001, gets
    // 603 there, and the six bits above keep their zero.
    EXPECT_EQ(get(kParts[3], GameObject::id_low) & 0xFC00, 0) << "the class bits stay";
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<five_part_body_contact>());
    EXPECT_EQ(get(kBody, GameObject::hit_points), 5);
    EXPECT_EQ(get(kBody, GameObject::fullness), 255);
    EXPECT_EQ(get(kBody, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kBody, GameObject::hidden), 0);
    // The body starts with its contacts locked; a landing or the end of a walk lets them go, as
    // the state routine test shows.
    EXPECT_EQ(get(kWork, Work::contact_lock), 1u);
    EXPECT_EQ(routine(), state_word(1, 0));
    EXPECT_EQ(get(kBody, GameObject::target_velocity[0]), 1.0f);
    EXPECT_EQ(get(kBody, GameObject::target_velocity[1]), -2.0f) << "the motion of its facing";
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::transition_end), 0);
}

// Whatever fails, the parts made so far and then the body must be destroyed, with nothing attached
// and no state entered, so that a half-built body does not stay behind.
TEST_P(FivePartBodyTest, InitGivesUpWithoutWorkOrAnyOfItsParts) {
    // failing: 0 = work memory, 1-5 = creation of part n - 1, 6 = no free instance number.
    for (int failing = 0; failing <= 6; failing++) {
        // The count belongs to one round. With failing = 3, two parts are made and the third
        // creation returns 0, so parts 0 and 1 and then the body are destroyed.
        uint32_t made = 0;
        // Without work memory no part is created, so the list of destroyed objects holds the body
        // alone.
        replace<object_work_alloc>("work").returns(failing == 0 ? 0u : kWork);
        replace<object_create>("create").does([&](uint8_t*, zadove_context* ctx) {
            const bool fails = failing >= 1 && failing <= 5 && made == static_cast<uint32_t>(failing - 1);
            game::ret(ctx, fails ? 0u : kParts[made++]);
        });
        // 1023, the largest ten-bit number, is the answer for no free number; the init has to
        // treat it as a failure and not write it into an id.
        replace<kind_free_instance_number>("instance").returns(failing == 6 ? 1023 : 600);
        FakeFunction& attach = replace<object_child_attach>("attach");
        FakeFunction& destroy = replace<object_destroy>("destroy");
        caller.call(five_part_body_init, kBody);
        std::vector<uint32_t> destroyed;
        for (const auto& c : destroy.calls()) destroyed.push_back(c.arg(0));
        // The expectation is built from the count actually made, in order of creation, with the
        // body last.
        std::vector<uint32_t> expected(kParts, kParts + made);
        expected.push_back(kBody);
        EXPECT_EQ(destroyed, expected) << "failing " << failing;
        // Attaching waits until all the parts exist, so a failure on the way has no attachments to
        // undo.
        EXPECT_EQ(attach.call_count(), 0u);
        EXPECT_NE(routine(), state_word(1, 0)) << "no state was entered";
    }
}

TEST_P(FivePartBodyTest, StateSetterTakesTheTablesOfItsModeSubStateFacingAndColumn) {
    struct Row {
        uint8_t mode, sub;
        int32_t facing;
        uint32_t column;
    };
    // The rows cross both modes, both facings and both columns, so an index left out of any one
    // table lookup gives a wrong value in some row.
    for (const Row& row : {Row{1, 0, 0, 0}, Row{1, 13, 1, 1}, Row{2, 12, 0, 1}, Row{2, 2, 1, 0}}) {
        put(kBody, GameObject::pose, row.facing);
        put(kWork, Work::column, row.column);
        // Stale values are put in before entering: a kind word of 9, step 2, tick 1 and a motion
        // parameter of 77 must all be gone afterwards, or the new state would start partway
        // through.
        put(kBody, GameObject::kind_word, 9);
        put(GameObject::step_block.at(kBody), ObjStepBlock::step, 2);
        put(GameObject::step_block.at(kBody), ObjStepBlock::tick, 1u);
        put(kBody, GameObject::velocity[0], -0.0f);
        put(kBody, GameObject::motion_params[1], 77u);
        enter(row.mode, row.sub);
        EXPECT_EQ(routine(), state_word(row.mode, row.sub));
        EXPECT_EQ(get(kBody, GameObject::sub_state), row.sub);
        EXPECT_EQ(get(kBody, GameObject::kind_word), 0);
        EXPECT_EQ(get(kBody, GameObject::target_velocity[0]), static_cast<float>(row.sub + 1));
        EXPECT_EQ(get(kBody, GameObject::target_velocity[1]), -static_cast<float>(row.facing + 1));
        EXPECT_EQ(get(kBody, GameObject::velocity_step[1]), 0.5f);
        EXPECT_EQ(get(kBody, GameObject::motion_index), row.facing);
        EXPECT_EQ(get(kBody, GameObject::motion_params[1]), 0u);
        // -0.0f equals 0.0f in a comparison, so only the sign bit can show that the setter turned
        // it positive.
        EXPECT_FALSE(std::signbit(get(kBody, GameObject::velocity[0]))) << "negative zero made positive";
        // Row (1, 13) in column 1 must take the table 0x1000 further on, with 4 frames; column 0
        // has 3.
        EXPECT_EQ(get(kWork, Work::frames), kFrames + 0x1000 * row.column);
        EXPECT_EQ(get(kWork, Work::frame_count), static_cast<int32_t>(3 + row.column));
        EXPECT_EQ(get(GameObject::step_block.at(kBody), ObjStepBlock::step), 0);
        EXPECT_EQ(get(GameObject::step_block.at(kBody), ObjStepBlock::tick), 0u);
    }
    EXPECT_TRUE(sounds().empty());
    // Entering the weak part's hit makes a sound and a rumble by itself; the four states entered
    // above made no sound.
    enter(1, Data::kSubWeakHit);
    EXPECT_EQ(sounds(), std::vector<int32_t>{Data::kWeakHitSound});
    EXPECT_EQ(get(game::Rumble::strength[0]), 70);
    EXPECT_EQ(get(game::Rumble::hold[0]), 30);
    EXPECT_EQ(get(game::Rumble::decay[0]), 5);
}

TEST_P(FivePartBodyTest, AnimationPlacesThePartsInTheFramesOrderMirroredByFacing) {
    enter(1, 0);
    // Frame 1, record r: x = 10 r + 1, y = 10 r + 2, factors r + 1 and r + 2, angle 5 r + 5.
    for (uint32_t r = 0; r < 5; r++) {
        // Each record holds different numbers, so a part placed from another part's record is
        // caught. Frame 1 is filled because the body is set to step 1 below.
        const uint32_t p = pose(1, r);
        put(p, Pose::x, static_cast<int32_t>(10 * r + 1));
        put(p, Pose::y, static_cast<int32_t>(10 * r + 2));
        put(p, Pose::scale_x, static_cast<float>(r + 1));
        put(p, Pose::scale_y, static_cast<float>(r + 2));
        put(p, Pose::angle, static_cast<float>(5 * r + 5));
    }
    // The body's scale stretches the parts' places: record 3 has x = 31 and y = 32, so its part
    // stands at (62, -16) facing 0 and (-62, -16) facing 1.
    put(kBody, GameObject::local_scale[0], 2.0f);
    put(kBody, GameObject::local_scale[1], 0.5f);
    put(kParts[2], GameObject::base_scale[0], 3.0f);
    for (int32_t facing : {0, 1}) {
        put(kBody, GameObject::pose, facing);
        // Set again for each facing, because the call before used up one of the frame's two ticks.
        put(GameObject::step_block.at(kBody), ObjStepBlock::step, 1);
        put(GameObject::step_block.at(kBody), ObjStepBlock::tick, 0u);
        EXPECT_EQ(call_s32(five_part_body_animate, kBody), 0);
        const float sign = facing != 0 ? -1.0f : 1.0f;
        // The records are not in work order: record 0 places part 1, record 1 the weak part 4, and
        // so on. The frame tables and the parts array have to be kept in step through this order.
        const uint32_t order[5] = {1, 4, 0, 2, 3};
        for (uint32_t r = 0; r < 5; r++) {
            const uint32_t p = kParts[order[r]];
            EXPECT_EQ(get(p, GameObject::local_pos[0]), sign * static_cast<float>(10 * r + 1) * 2.0f) << r;
            EXPECT_EQ(get(p, GameObject::local_pos[1]), -static_cast<float>(10 * r + 2) * 0.5f) << r;
            EXPECT_EQ(get(p, GameObject::local_scale[1]), static_cast<float>(r + 2)) << r;
            // Mirroring turns the sign of the angle along with x; y and the scales do not depend
            // on the facing.
            EXPECT_EQ(get(p, GameObject::local_rot[2]), sign * static_cast<float>(5 * r + 5)) << r;
        }
        // Part 2 is placed by record 3, whose x factor is 4, so its own base scale of 3 gives 12.
        EXPECT_EQ(get(kParts[2], GameObject::local_scale[0]), 3.0f * 4.0f) << "base scale times the factor";
    }
    // Two ticks a frame, three frames: the sequence wraps on the sixth tick.
    put(GameObject::step_block.at(kBody), ObjStepBlock::step, 0);
    put(GameObject::step_block.at(kBody), ObjStepBlock::tick, 0u);
    std::vector<int32_t> results;
    // Three frames of two ticks take six calls; only the sixth returns 1, and the step is back at
    // 0 by then. The state routines use this result to move on.
    for (int i = 0; i < 6; i++) results.push_back(call_s32(five_part_body_animate, kBody));
    EXPECT_EQ(results, (std::vector<int32_t>{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(get(GameObject::step_block.at(kBody), ObjStepBlock::step), 0);
}

TEST_P(FivePartBodyTest, ContactsBumpThePlayerAndTakeAttackersHits) {
    constexpr uint32_t kOffset = 0x80340000, kHalf = 0x80340010;
    struct Row {
        uint16_t kind;
        float dx, dy;  // the offset: side 1 (x >= 0), 2, 3 (y >= 0) or 4
        uint32_t lock;
        bool knocked;
        float knock_x;
        uint32_t sub;  // the body's sub-state after, 0 unchanged
        float other_vx;
    };
    // The player is knocked by -3 on side 1 and by +3 on sides 2 and 4, and is ignored on side 3;
    // an attacker is taken on side 3 as well. A set lock stops both, and another kind such as
    // 0x4003 does nothing.
    const Row rows[] = {
        {0x4001, 5.0f, 0.0f, 0, true, -3.0f, Data::kSubBump, 0.0f},
        {0x4001, -5.0f, 0.0f, 0, true, 3.0f, Data::kSubBump, 0.0f},
        {0x4001, 0.0f, -5.0f, 0, true, 3.0f, Data::kSubBump, 0.0f},
        {0x4001, 0.0f, 5.0f, 0, false, 0.0f, 0, 0.0f},
        {0x4001, 5.0f, 0.0f, 1, false, 0.0f, 0, 0.0f},
        {0x4002, 5.0f, 0.0f, 0, false, 0.0f, Data::kSubHit, -2.0f},
        {0x4002, -5.0f, 0.0f, 0, false, 0.0f, Data::kSubHit, 2.0f},
        {0x4002, 0.0f, 5.0f, 0, false, 0.0f, Data::kSubHit, 2.0f},
        {0x4002, 5.0f, 0.0f, 1, false, 0.0f, 0, 2.0f},
        {0x4003, 5.0f, 0.0f, 0, false, 0.0f, 0, 2.0f},
    };
    mem().write<float>(kHalf, 10.0f);
    mem().write<float>(kHalf + 4, 10.0f);
    for (const Row& row : rows) {
        // Back to sub-state 0 for each row, so that 0 afterwards means the contact changed
        // nothing.
        enter(1, 0);
        put(kWork, Work::contact_lock, row.lock);
        put(kOther, GameObject::kind_code, row.kind);
        put(kOther, GameObject::velocity[0], 2.0f);
        put(kOther, GameObject::pose, 0);
        mem().write<uint8_t>(kOtherWork + 3, 0);
        mem().write<float>(kOffset, row.dx);
        mem().write<float>(kOffset + 4, row.dy);
        // The fakes count across all rows, so each row compares with the count before its own
        // call.
        const size_t knocks = knock->call_count(), sounds_before = sound->call_count();
        caller.call(five_part_body_contact, kBody, kOther, kOffset, kHalf);
        const std::string what = std::to_string(row.kind) + " " + std::to_string(row.dx) + "," +
                                 std::to_string(row.dy) + " lock " + std::to_string(row.lock);
        EXPECT_EQ(knock->call_count() - knocks, row.knocked ? 1u : 0u) << what;
        if (row.knocked) {
            EXPECT_EQ(knock->last_call().arg(0), kOther);
            EXPECT_EQ(as_float(knock->last_call().arg(1)), row.knock_x) << what;
            EXPECT_EQ(as_float(knock->last_call().arg(2)), -2.5f);
        }
        EXPECT_EQ(get(kBody, GameObject::sub_state), row.sub) << what;
        EXPECT_EQ(sound->call_count() - sounds_before, row.sub != 0 ? 1u : 0u) << what;
        if (row.kind == 0x4002) {
            // An attacker coming with 2.0 leaves with -2.0 on side 1 and still has 2.0 on the
            // other sides; a refused contact does not touch its speed.
            EXPECT_EQ(get(kOther, GameObject::velocity[0]), row.other_vx) << what;
            // Byte 3 of the attacker's work memory and its pose are both written when the hit is
            // taken and both left alone when it is refused.
            EXPECT_EQ(mem().read<uint8_t>(kOtherWork + 3), row.sub != 0 ? 1 : 0) << what;
            EXPECT_EQ(get(kOther, GameObject::pose), row.sub != 0 ? 1 : 0) << what;
            // A hit taken with the lock at 0 sets it, so that a second contact before the body
            // recovers is not counted; a lock already set stays set.
            EXPECT_EQ(get(kWork, Work::contact_lock), 1u);
        }
    }
    // Bumped again while bumping: knocked back, no new state or sound.
    put(kOther, GameObject::kind_code, uint16_t{0x4001});
    mem().write<float>(kOffset, 5.0f);
    mem().write<float>(kOffset + 4, 0.0f);
    // The lock is opened so that only the bump sub-state itself can keep the state from being
    // entered again.
    put(kWork, Work::contact_lock, 0u);
    enter(1, Data::kSubBump);
    // The setter would clear the kind word, so a 4 that survives shows that it was not called and
    // the bump goes on from where it was.
    put(kBody, GameObject::kind_word, 4);
    const size_t sounds_before = sound->call_count();
    caller.call(five_part_body_contact, kBody, kOther, kOffset, kHalf);
    EXPECT_EQ(get(kBody, GameObject::kind_word), 4);
    EXPECT_EQ(sound->call_count(), sounds_before);
}

TEST_P(FivePartBodyTest, TheWeakPartsHitsMoveTheBodyOnByPhaseAndTheEmptyEffectSlotIsSkipped) {
    constexpr uint32_t kOffset = 0x80340000, kHalf = 0x80340010;
    mem().write<float>(kHalf, 10.0f);
    mem().write<float>(kHalf + 4, 10.0f);
    // The weak part is an object of its own: the contact is called on it and reaches the body
    // through its parent.
    const uint32_t weak = kParts[Data::kWeakPart];
    put(kOther, GameObject::kind_code, uint16_t{0x4002});
    std::vector<std::vector<uint32_t>> effects;
    FakeFunction& effect = fake(kService, "effect").does([&](uint8_t* rdram, zadove_context* ctx) {
        // The second argument is a pointer, so the floats behind it are read during the call,
        // while its memory surely still holds them.
        const auto size = static_cast<uint32_t>(ctx->r5);
        effects.push_back({static_cast<uint32_t>(ctx->r4), rd<uint32_t>(rdram, size), rd<uint32_t>(rdram, size + 8),
                           static_cast<uint32_t>(ctx->r6)});
    });
    struct Row {
        uint32_t phase;
        bool slot;
        uint8_t mode, sub;
        uint16_t frame;
    };
    // Phases 0 and 1 send the body to the weak part's hit with weak part frames 4 and 8, which is
    // 4 * (phase + 1). Phase 2 is the last: it goes to mode 2 and leaves the frame at 0.
    for (const Row& row :
         {Row{0, false, 1, Data::kSubWeakHit, 4}, Row{1, true, 1, Data::kSubWeakHit, 8}, Row{2, true, 2, 0, 0}}) {
        slot(Data::kEffectSlot, row.slot ? kService : ObjList::kEmpty);
        enter(1, 0);
        put(kWork, Work::phase, row.phase);
        // The lock is cleared after entering and for each row, since the hit of the row before set
        // it.
        put(kWork, Work::contact_lock, 0u);
        put(weak, GameObject::frame_id, uint16_t{0});
        put(kOther, GameObject::velocity[0], 2.0f);
        mem().write<float>(kOffset, 5.0f);
        mem().write<float>(kOffset + 4, 0.0f);
        const size_t calls = effect.call_count();
        caller.call(five_part_body_weak_part_contact, weak, kOther, kOffset, kHalf);
        EXPECT_EQ(get(kBody, GameObject::mode), row.mode) << row.phase;
        EXPECT_EQ(get(kBody, GameObject::sub_state), row.sub) << row.phase;
        EXPECT_EQ(get(weak, GameObject::frame_id), row.frame) << row.phase;
        EXPECT_EQ(get(kOther, GameObject::velocity[0]), -2.0f);
        EXPECT_EQ(get(kOther, GameObject::target_velocity[1]), 3.0f);
        EXPECT_EQ(get(kWork, Work::contact_lock), 1u);
        // The contact starts a rumble that decays by 9; entering the weak part's hit then puts the
        // setter's own, with 5, over it. The last phase enters another state, so the 9 remains.
        EXPECT_EQ(get(game::Rumble::decay[0]), row.sub == Data::kSubWeakHit ? 5 : 9);
        EXPECT_EQ(effect.call_count() - calls, row.slot ? 1u : 0u);
    }
    // Two of the three rows had the slot filled; the first found it empty and still went through
    // its whole reaction.
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0], (std::vector<uint32_t>{GameObject::world_pos.at(kOther), std::bit_cast<uint32_t>(4.0f),
                                                 std::bit_cast<uint32_t>(4.0f), Data::kHitEffectKind}));
    // Locked, or from above: nothing but the rumble.
    for (float dy : {0.0f, 5.0f}) {
        // Two refusals in one loop: with dy 0 the contact comes from the side while locked, with
        // dy 5 it comes from side 3 with the lock open.
        enter(1, 0);
        put(kWork, Work::contact_lock, dy == 0.0f ? 1u : 0u);
        mem().write<float>(kOffset, dy == 0.0f ? 5.0f : 0.0f);
        mem().write<float>(kOffset + 4, dy);
        // Cleared first so that the 80 must come from this call: the rumble is started before the
        // lock and the side are tested.
        put(game::Rumble::strength[0], uint8_t{0});
        caller.call(five_part_body_weak_part_contact, weak, kOther, kOffset, kHalf);
        EXPECT_EQ(get(kBody, GameObject::sub_state), 0);
        EXPECT_EQ(get(game::Rumble::strength[0]), 80);
    }
    // The player is knocked back, unless from above.
    put(kOther, GameObject::kind_code, uint16_t{0x4001});
    mem().write<float>(kOffset, -5.0f);
    mem().write<float>(kOffset + 4, 0.0f);
    caller.call(five_part_body_weak_part_contact, weak, kOther, kOffset, kHalf);
    ASSERT_EQ(knock->call_count(), 1u);
    // An offset of -5 is side 2, so the push is +3, the same rule as for the body's own contact.
    EXPECT_EQ(as_float(knock->last_call().arg(1)), 3.0f);
    mem().write<float>(kOffset, 0.0f);
    mem().write<float>(kOffset + 4, 5.0f);
    caller.call(five_part_body_weak_part_contact, weak, kOther, kOffset, kHalf);
    EXPECT_EQ(knock->call_count(), 1u);
}

TEST_P(FivePartBodyTest, ProbesOverTilesThatAreNotSlopesGoToTheirHandlersLastFirst) {
    // The real step could write the entries' codes, so it is replaced to keep the ones set here.
    replace<probe_set_step>("probe step");
    // Only entries 0 (0x0301) and 5 (0x0102) reach a handler; the zero code, 0xFFFF, 0x3801 and
    // 0x4002 are passed over.
    const uint16_t codes[6] = {0x0301, 0x0000, 0x3801, 0xFFFF, 0x4002, 0x0102};
    put(kHeader, ProbeHeader::count, 6u);
    std::vector<std::pair<uint32_t, uint32_t>> handled;
    for (uint32_t i = 0; i < 6; i++) {
        put(kEntries + ProbeEntry::kSize * i, ProbeEntry::code, codes[i]);
        word(Data::kProbeHandlers + 4 * i, kHandlers + 16 * i);
        fake(kHandlers + 16 * i, "handler").does([&handled, i](uint8_t*, zadove_context* ctx) {
            // The second argument is the entry's index, which the handler needs to find its probe;
            // it has to match the handler's place in the table.
            handled.push_back({i, static_cast<uint32_t>(ctx->r5)});
            EXPECT_EQ(static_cast<uint32_t>(ctx->r4), kBody);
        });
    }
    put(kWork, Work::probe_bits, 3u);
    caller.call(five_part_body_probe_step, kBody);
    // The entries are walked from the last to the first, so 5 comes before 0; the order matters
    // because handlers share the probe bits.
    EXPECT_EQ(handled, (std::vector<std::pair<uint32_t, uint32_t>>{{5, 5}, {0, 0}}));
    // The bits mark which sides have already pushed. They must be cleared with each probe step, or
    // a side that pushed once would not push again.
    EXPECT_EQ(get(kWork, Work::probe_bits), 0u);
}

TEST_P(FivePartBodyTest, SideProbesPushOutOncePerSideByFacing) {
    FakeFunction& probe = replace<probe_callback_always>("probe");
    FakeFunction& push = replace<probe_callback_push_always>("push");
    struct Row {
        zadove_func_ptr handler;
        int32_t facing;
        uint32_t push_routine, cancel_routine;
        bool wall;
    };
    // The facing alone chooses the push: 0 pushes right and cancels the left push, 1 does the
    // reverse, for both handlers. The wall is noted only by side a facing 0 and side b facing 1.
    const Row rows[] = {
        {five_part_body_probe_side_a, 0, game::address_of<probe_entry_push_right_biased>(),
         game::address_of<probe_cancel_left_push>(), true},
        {five_part_body_probe_side_a, 1, game::address_of<probe_entry_push_left_biased>(),
         game::address_of<probe_cancel_right_push>(), false},
        {five_part_body_probe_side_b, 0, game::address_of<probe_entry_push_right_biased>(),
         game::address_of<probe_cancel_left_push>(), false},
        {five_part_body_probe_side_b, 1, game::address_of<probe_entry_push_left_biased>(),
         game::address_of<probe_cancel_right_push>(), true},
    };
    for (const Row& row : rows) {
        put(kBody, GameObject::pose, row.facing);
        // Both are cleared by hand for each row, because the handlers are called here without the
        // probe step that clears the bits.
        put(kWork, Work::probe_bits, 0u);
        put(kWork, Work::wall_hit, 0u);
        const size_t before = probe.call_count();
        caller.call(row.handler, kBody, 2u);
        // A second entry of the same side must add no second push, or the body would be moved out
        // of the wall twice; so the one call seen is that of entry 2.
        caller.call(row.handler, kBody, 3u);
        ASSERT_EQ(probe.call_count() - before, 1u) << "once a frame";
        EXPECT_EQ(probe.last_call().arg(1), 2u);
        EXPECT_EQ(probe.last_call().arg(2), row.push_routine);
        EXPECT_EQ(push.last_call().arg(2), row.cancel_routine);
        EXPECT_EQ(get(kWork, Work::wall_hit), row.wall ? 1u : 0u);
    }
    // Floor and ceiling by the vertical speed.
    for (float vy : {1.0f, 0.0f, -1.0f}) {
        // Both handlers are called for each speed, but only one may act: the floor's at a positive
        // speed, the ceiling's at a negative one, and neither at 0.
        put(kBody, GameObject::velocity[1], vy);
        const size_t before = probe.call_count();
        caller.call(five_part_body_probe_floor, kBody, 1u);
        caller.call(five_part_body_probe_ceiling, kBody, 0u);
        ASSERT_EQ(probe.call_count() - before, vy != 0.0f ? 1u : 0u);
        if (vy > 0.0f) {
            EXPECT_EQ(probe.last_call().arg(2), game::address_of<probe_entry_push_layered_biased>());
        }
        if (vy < 0.0f) {
            EXPECT_EQ(probe.last_call().arg(2), game::address_of<probe_entry_push_up_biased>());
        }
    }
}

TEST_P(FivePartBodyTest, DebrisAndTheVanishingBurstGoThroughTheirSlotsOrAreSkipped) {
    replace<random_next>("random").returns(6);
    put(kCamera, game::CameraRecord::top_left[0], 100.0f);
    put(kCamera, game::CameraRecord::top_left[1], 50.0f);
    record<GameObject>(kBody).set(GameObject::local_pos, {1.0f, 2.0f, 30.0f});
    f32(Data::kDebrisDepth, 4.0f);
    // With the slot empty the routine has to return without calling through it.
    caller.call(five_part_body_drop_debris, kBody);  // the slot is empty
    std::vector<float> debris;
    fake(kService, "debris").does([&](uint8_t* rdram, zadove_context* ctx) {
        // The position is passed by pointer and read during the call, as it may lie on the
        // caller's stack.
        for (uint32_t i = 0; i < 3; i++) debris.push_back(rd<float>(rdram, static_cast<uint32_t>(ctx->r4) + 4 * i));
    });
    slot(Data::kDebrisSlot, kService);
    caller.call(five_part_body_drop_debris, kBody);
    // With 6 drawn, x is 180 right of the camera's left edge at 100; y is 30 for a camera top of
    // 50; the depth is the body's 30 less the 4 set above.
    EXPECT_EQ(debris, (std::vector<float>{100.0f + 3 * 60.0f, 30.0f, 26.0f}));

    FakeFunction& release = replace<object_tree_release>("release");
    put(game::ObjectRun::change_flag, 0);
    caller.call(five_part_body_state_vanish, kBody);  // the slot is empty
    // The burst is only an extra: the tree is released even when its slot is empty, or the body
    // would never go away.
    EXPECT_EQ(release.call_count(), 1u);
    std::vector<uint32_t> words;
    fake(kService + 0x100, "burst").does([&](uint8_t* rdram, zadove_context* ctx) {
        for (uint32_t i = 0; i < 10; i++) words.push_back(rd<uint32_t>(rdram, static_cast<uint32_t>(ctx->r4) + 4 * i));
        words.push_back(static_cast<uint32_t>(ctx->r5));
    });
    slot(Data::kVanishSlot, kService + 0x100);
    caller.call(five_part_body_state_vanish, kBody);
    const auto b = [](float v) { return std::bit_cast<uint32_t>(v); };
    // The block holds a 1, the body's position, 6.0 twice and four zeros, and the body itself is
    // the second argument. A change to the block's layout has to keep all ten words in place.
    EXPECT_EQ(words, (std::vector<uint32_t>{1, b(1.0f), b(2.0f), b(30.0f), b(6.0f), b(6.0f), 0, 0, 0, 0, kBody}));
    EXPECT_EQ(release.last_call().arg(0), kBody);
    EXPECT_EQ(get(kBody, GameObject::hidden), 1);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
}

TEST_P(FivePartBodyTest, TheFinalPauseTellsTheDefeatHookWhenThereIsOne) {
    replace<sound_request_event>("event");
    FakeFunction& told = fake(kService, "defeat hook");
    for (uint32_t hook : {0u, kService}) {
        put(GameGlobals::kAddress, GameGlobals::pan_event_hook, hook);
        enter(2, 0);
        // In this state hit_points serves as a frame counter. From 28, the first call must not
        // tell the hook and the second must.
        put(kBody, GameObject::hit_points, 28);
        caller.call(five_part_body_state_final_pause, kBody);
        EXPECT_EQ(told.call_count(), 0u);
        caller.call(five_part_body_state_final_pause, kBody);
        EXPECT_EQ(told.call_count(), hook != 0 ? 1u : 0u);
        if (hook != 0) {
            EXPECT_EQ(told.last_call().arg(0), kBody);
            EXPECT_EQ(told.last_call().arg(1), 1u);
        }
        // The run level and the freeze are set whether or not there is a hook, so a zero hook may
        // skip the call but nothing else.
        EXPECT_EQ(get(kBody, GameObject::run_level), 1);
        EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::freeze_level), 1);
        // The count is moved near its end: from 208 the first call stays in (2, 0) and the second
        // goes on to the vanishing, so the whole wait need not be run.
        put(kBody, GameObject::hit_points, 208);
        caller.call(five_part_body_state_final_pause, kBody);
        EXPECT_EQ(routine(), state_word(2, 0));
        caller.call(five_part_body_state_final_pause, kBody);
        EXPECT_EQ(routine(), state_word(2, Data::kEndVanish));
    }
}

TEST_P(FivePartBodyTest, TheDefeatHoldWithoutAPlayerStillEnds) {
    replace<probe_set_step>("probe step");
    FakeFunction& ending = replace<shared_state_request_scripted_end>("ending");
    // The first round finds no player, so nobody can be asked for the scripted end, yet the state
    // has to finish in the same way.
    for (uint32_t who : {0u, kOther}) {
        player->returns(who);
        enter(1, 0);
        // The defeat routines are stored as direct addresses and not taken from the state table,
        // so the body is put there by hand.
        put(kBody, GameObject::state_routine, game::address_of<five_part_body_state_defeat_hold>());
        put(kBody, GameObject::hit_points, 95);
        for (int i = 0; i < 66; i++) caller.call(five_part_body_state_defeat_hold, kBody);
        // After 66 calls the body is back in the ordinary play state, with the counter at 94 and
        // the transition marked as ended.
        EXPECT_EQ(routine(), state_word(1, Data::kSubIdle));
        EXPECT_EQ(get(kBody, GameObject::hit_points), 94);
        EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::transition_end), 1);
    }
    // One request for two rounds: only the round that had a player made it.
    ASSERT_EQ(ending.call_count(), 1u);
    EXPECT_EQ(ending.last_call().arg(0), kOther);
}

TEST_P(FivePartBodyTest, TheWeakPartGrowsToItsPhasesSize) {
    replace<probe_set_step>("probe step");
    const uint32_t weak = kParts[Data::kWeakPart];
    // Phase 1 takes the second size, 2.2. Growing from 1.5 by 0.25 gives 1.75, then 2.0, then
    // 2.25, which is cut to 2.2.
    f32(Data::kGrowStep, 0.25f);
    f32(Data::kPhaseSizes, 1.5f);
    f32(Data::kPhaseSizes + 4, 2.2f);
    enter(1, 0);
    put(kWork, Work::phase, 1u);
    record<GameObject>(weak).set(GameObject::base_scale, {1.5f, 1.5f});
    std::vector<float> sizes;
    // The limit of ten keeps a body that never reaches its size from looping forever; the list
    // comparison then fails instead.
    while (get(kBody, GameObject::sub_state) == 0 && sizes.size() < 10) {
        caller.call(five_part_body_state_grow, kBody);
        sizes.push_back(get(weak, GameObject::base_scale[0]));
    }
    EXPECT_EQ(sizes, (std::vector<float>{1.75f, 2.0f, 2.2f}));
    EXPECT_EQ(get(weak, GameObject::base_scale[1]), 2.2f);
    // The phase goes up only once the size is reached, so the next weak part hit and the next
    // growth use the following entry.
    EXPECT_EQ(get(kWork, Work::phase), 2u);
    EXPECT_EQ(routine(), state_word(1, Data::kSubIdle));
}

TEST_P(FivePartBodyTest, TheTurnPosesThePartsThenFlipsThemAll) {
    replace<probe_set_step>("probe step");
    // Pose tables: part n's pose at frame k during the turn 10 n + k, after
    // it 100 + 10 n + k; the weak part's go on by four a phase.
    for (uint32_t n = 0; n < 5; n++)
        for (uint32_t k = 0; k < 8; k++) {
            // Part and frame can both be read from a value: 23 is part 2 at frame 3 during the
            // turn, 123 the same after it.
            mem().write<uint16_t>(at(Data::kTurnPoses + Data::kPoseTableStride * n + 2 * k),
                                  static_cast<uint16_t>(10 * n + k));
            mem().write<uint16_t>(at(Data::kTurnedPoses + Data::kPoseTableStride * n + 2 * k),
                                  static_cast<uint16_t>(100 + 10 * n + k));
        }
    enter(1, Data::kSubTurn);
    put(kWork, Work::phase, 1u);
    // Two parts at opposite depths and one with its pose already turned show that the turn flips
    // each part's own value and does not give all of them the same one.
    put(kParts[2], GameObject::local_pos[2], -1.0f);
    put(kParts[3], GameObject::local_pos[2], 1.0f);
    put(kParts[1], GameObject::pose, 1);
    // The sequence has 3 frames of 2 ticks. Two calls use up frame 0, so the third one starts on
    // frame 1.
    caller.call(five_part_body_state_turn, kBody);
    caller.call(five_part_body_state_turn, kBody);
    caller.call(five_part_body_state_turn, kBody);
    EXPECT_EQ(get(kParts[0], GameObject::frame_id), 1) << "the frame it started on";
    // Part 4 at frame 1 is 41, plus four for phase 1: 45. Only the weak part's pose takes the
    // phase into account.
    EXPECT_EQ(get(kParts[4], GameObject::frame_id), 40 + 1 + 4);
    for (int i = 0; i < 3; i++) caller.call(five_part_body_state_turn, kBody);
    // The sixth call ends the sequence; the flips and the move to the next state happen on that
    // same call.
    EXPECT_EQ(get(kBody, GameObject::sub_state), Data::kSubTurned);
    EXPECT_EQ(get(kBody, GameObject::pose), 1);
    EXPECT_EQ(get(kParts[0], GameObject::pose), 1);
    EXPECT_EQ(get(kParts[1], GameObject::pose), 0);
    EXPECT_EQ(get(kParts[2], GameObject::local_pos[2]), 1.0f);
    EXPECT_EQ(get(kParts[3], GameObject::local_pos[2]), -1.0f);
    EXPECT_EQ(get(kParts[2], GameObject::frame_id), 120) << "after the turn, from its first frame";
    // The phase offset applies after the turn as well: 140 for part 4 at frame 0, plus 4.
    EXPECT_EQ(get(kParts[4], GameObject::frame_id), 140 + 4);
}

TEST_P(FivePartBodyTest, TheShrinkingFlightSlowsWithItsScaleUntilItsLeast) {
    // The edge tests are replaced so that the screen's edges do not change the speeds under test.
    replace<object_right_edge_test>("right");
    replace<object_left_edge_test>("left");
    replace<object_bottom_edge_test>("bottom");
    replace<object_top_edge_test>("top");
    f32(Data::kFlightMinScale, 0.5f);
    f32(Data::kFlightShrinkStep, 0.125f);
    // Entry i holds the speed i, so a target speed tells directly which index was used.
    for (uint32_t i = 0; i < 12; i++) f32(Data::kSpeedByScale + 4 * i, static_cast<float>(i));
    enter(2, Data::kEndShrink);
    // The two axes start at different scales, so that x and y mixed up would show: after one call
    // x is 0.75 and y is 0.875.
    record<GameObject>(kBody).set(GameObject::local_scale, {0.875f, 1.0f});
    record<GameObject>(kBody).set(GameObject::velocity, {-1.0f, 1.0f});
    record<GameObject>(kParts[4]).set(GameObject::base_scale, {2.0f, 2.0f});
    caller.call(five_part_body_state_shrink_flight, kBody);
    EXPECT_EQ(get(kBody, GameObject::local_scale[0]), 0.75f);
    // The table gives a size only; the sign comes from the present velocity, so the flight keeps
    // its direction while its speed changes.
    EXPECT_EQ(get(kBody, GameObject::target_velocity[0]), -7.0f) << "index 7, negated for its speed";
    EXPECT_EQ(get(kBody, GameObject::target_velocity[1]), 7.0f);
    EXPECT_EQ(get(kParts[0], GameObject::local_scale[0]), 0.75f);
    // The parts shrink with the body but keep their own base scale: 2.0 * 0.875 = 1.75 on the weak
    // part's y.
    EXPECT_EQ(get(kParts[4], GameObject::local_scale[1]), 2.0f * 0.875f);
    caller.call(five_part_body_state_shrink_flight, kBody);
    // The second call brings x to 0.625, still above 0.5; the third reaches 0.5 and ends the
    // flight.
    EXPECT_EQ(get(kBody, GameObject::sub_state), Data::kEndShrink);
    caller.call(five_part_body_state_shrink_flight, kBody);
    EXPECT_EQ(get(kBody, GameObject::local_scale[0]), 0.5f) << "held at its least";
    EXPECT_EQ(routine(), state_word(2, Data::kEndSettle));
}

TEST_P(FivePartBodyTest, StateRoutinesMoveOnWhenTheirSequenceEnds) {
    replace<probe_set_step>("probe step");
    FakeFunction& debris = fake(kService + 0x200, "debris");
    // The debris slot is filled so that the drops can be counted for each row.
    slot(Data::kDebrisSlot, debris.addr());
    struct Row {
        zadove_func_ptr routine;
        uint8_t sub;
        uint32_t phase, wall, column;
        uint8_t next;
        std::vector<int32_t> sounds;
        uint32_t lock;
    };
    // The walk reads the phase and the wall: phase 2 leads to the late pause, and a wall to the
    // turn, but only in column 0; in column 1 the same wall leads back to the ordinary sub-state.
    // The jump picks its landing by phase as well.
    const Row rows[] = {
        {five_part_body_state_walk, 1, 0, 0, 0, Data::kSubIdle, {}, 0},
        {five_part_body_state_walk, 1, 2, 0, 0, Data::kSubPauseLate, {}, 0},
        {five_part_body_state_walk, 1, 0, 1, 0, Data::kSubTurn, {}, 1},
        {five_part_body_state_walk, 1, 0, 1, 1, Data::kSubIdle, {}, 0},
        {five_part_body_state_take_off, 0, 0, 0, 0, Data::kSubTakeOff, {Data::kTakeOffSound}, 1},
        {five_part_body_state_short_move, 0, 0, 0, 0, Data::kSubIdle, {}, 1},
        {five_part_body_state_land, 0, 0, 0, 0, Data::kSubLand, {Data::kLandSound}, 0},
        {five_part_body_state_jump, 0, 0, 0, 0, Data::kSubBump, {Data::kJumpSound, Data::kLandSound}, 0},
        {five_part_body_state_jump, 0, 2, 0, 0, Data::kSubLandLate, {Data::kJumpSound, Data::kLandSound}, 0},
    };
    for (const Row& row : rows) {
        // All three are set before entering, since the setter picks the frame tables by the column
        // and the sequence length follows from it.
        put(kWork, Work::phase, row.phase);
        put(kWork, Work::wall_hit, row.wall);
        put(kWork, Work::column, row.column);
        enter(1, row.sub);
        // Set after entering, so that a 0 at the end was written by the routine. The turn, the
        // take-off and the short move keep the lock; the other rows release it.
        put(kWork, Work::contact_lock, 1u);
        const size_t sounds_before = sound->call_count(), debris_before = debris.call_count();
        // The sequence of the column: 3 or 4 frames of 2 ticks.
        const int calls = 6 + 2 * static_cast<int>(row.column);
        for (int i = 0; i < calls; i++) {
            // Checked before each call, the last one included, so the change has to come exactly
            // on the final call. A row that returns to its own sub-state cannot show this and is
            // left out.
            if (row.next != row.sub) {
                EXPECT_EQ(get(kBody, GameObject::sub_state), row.sub) << "not before its end";
            }
            caller.call(row.routine, kBody);
        }
        EXPECT_EQ(get(kBody, GameObject::sub_state), row.next) << int(row.sub) << " phase " << row.phase;
        std::vector<int32_t> made;
        for (size_t i = sounds_before; i < sound->call_count(); i++)
            made.push_back(static_cast<int32_t>(sound->calls()[i].arg(0)));
        EXPECT_EQ(made, row.sounds) << int(row.next);
        EXPECT_EQ(get(kWork, Work::contact_lock), row.lock) << int(row.next);
        const bool drops = row.routine == five_part_body_state_take_off || row.routine == five_part_body_state_jump;
        // The debris falls once in the whole sequence, not on each call.
        EXPECT_EQ(debris.call_count() - debris_before, drops ? 1u : 0u);
        const bool lands = row.routine == five_part_body_state_land || row.routine == five_part_body_state_jump;
        // The exclusive or swaps 0 and 1, so jumps take turns between the two columns of tables.
        EXPECT_EQ(get(kWork, Work::column), lands ? row.column ^ 1u : row.column) << "the column turns at a landing";
    }
}

TEST_P(FivePartBodyTest, HitsCostHitPointsAndTheLastOneStartsTheDefeat) {
    replace<probe_set_step>("probe step");
    FakeFunction& event = replace<sound_request_event>("event");
    player->returns(kOther);
    enter(1, Data::kSubHit);
    put(kBody, GameObject::hit_points, 5);
    // Twenty calls only wait and send the event; the twenty-first takes the point, 5 to 4, and
    // goes on to the recoil.
    for (int i = 0; i < 20; i++) caller.call(five_part_body_state_hit, kBody);
    EXPECT_EQ(get(kBody, GameObject::sub_state), Data::kSubHit);
    EXPECT_EQ(event.call_count(), 20u) << "the hit event while it is unhurt";
    caller.call(five_part_body_state_hit, kBody);
    EXPECT_EQ(get(kBody, GameObject::hit_points), 4);
    EXPECT_EQ(get(kBody, GameObject::sub_state), Data::kSubRecoil);
    // The recoil takes the last point at once while the player is there.
    for (int32_t hp : {1, 2}) {
        enter(1, Data::kSubRecoil);
        put(kBody, GameObject::hit_points, hp);
        for (int i = 0; i < 6; i++) caller.call(five_part_body_state_recoil, kBody);
        EXPECT_EQ(get(kBody, GameObject::hit_points), hp == 1 ? 0 : 2);
        EXPECT_EQ(get(kBody, GameObject::sub_state), hp == 1 ? Data::kSubRecoil : Data::kSubOpen);
    }
    // None left: the defeat rumble, its sound and the stage's call at 90,
    // its end at 95.
    enter(1, Data::kSubHit);
    put(kBody, GameObject::hit_points, 0);
    caller.call(five_part_body_state_hit, kBody);
    ASSERT_EQ(routine(), game::address_of<five_part_body_state_defeat_rumble>());
    replace<sound_request_table_start_free>("table sound").returns(3);
    FakeFunction& stage = replace<stage_trigger_hook_call>("stage");
    // The sound is reported as still playing, so that the end has something to stop.
    replace<sound_request_table_busy>("busy").returns(1);
    FakeFunction& stop = replace<sound_request_table_stop>("stop");
    // From here on hit_points counts the frames of the defeat: 88 becomes 89 on the first call,
    // where nothing happens yet, and 90 on the second.
    put(kBody, GameObject::hit_points, 88);
    caller.call(five_part_body_state_defeat_rumble, kBody);
    EXPECT_EQ(stage.call_count(), 0u);
    caller.call(five_part_body_state_defeat_rumble, kBody);
    ASSERT_EQ(stage.call_count(), 1u);
    EXPECT_EQ(static_cast<int32_t>(stage.last_call().arg(0)), -102);
    // The column returned by the start is kept in the body, because the stop at 95 needs it to end
    // the same sound.
    EXPECT_EQ(get(kBody, GameObject::sound_column), 3);
    // These four calls run the count from 91 to 94, and the sound must still be playing through
    // them.
    for (int i = 0; i < 4; i++) caller.call(five_part_body_state_defeat_rumble, kBody);
    EXPECT_EQ(stop.call_count(), 0u);
    caller.call(five_part_body_state_defeat_rumble, kBody);
    ASSERT_EQ(stop.call_count(), 1u);
    EXPECT_EQ(stop.last_call().arg(1), 3u);
    // After the stop the kept column is replaced by 10, so it no longer names the sound that was
    // stopped.
    EXPECT_EQ(get(kBody, GameObject::sound_column), 10);
    EXPECT_EQ(event.last_call().arg(0), 28u);
    EXPECT_EQ(routine(), game::address_of<five_part_body_state_defeat_hold>());
}

// Every test runs at the link address and once more elsewhere, so an address in the overlay that
// was not moved with it fails in the second run.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, FivePartBodyTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
