// The spun discs, the rim walker and the decoration at the overlay's link
// address and elsewhere: the player's weight spins a disc and is carried
// round on it, the walker keeps to the rim and turns at the ends of its
// sweeps, and a disc that cannot complete its set-up goes.
#include <cmath>

#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/spun_disc.h"
#include "game/records/step_block.h"
#include "table_kind_overlay_fixture.h"

namespace table_kind_test {
namespace {

using D = game::SpunDiscOverlay;
using Walker = game::RimWalkerWork;
using Disc = game::SpunDiscWork;
using game::ObjProbeSet;
using game::ObjStepBlock;
using game::ProbeHeader;
// Used only as the first load address of the suite; expected overlay addresses below are formed
// from base() or address_of, so they hold at the second address too.
constexpr uint32_t kRom = 0xC2A620, kLink = 0x804CE2B0;

// Builds an object and a player out of raw records, fills the overlay's tables with marker values
// and replaces the player lookup, trigonometry, pan and sound functions, so that a case can call
// one routine and read its result back from memory. No work record is attached here: a case calls
// walker_work or disc_work, or lets an init routine take one from a replaced allocator.
class SpunDiscTest : public TableKindOverlayTest {
protected:
    // kWork holds either a Walker or a Disc record, so a case has to lay out the one its routine
    // expects before it calls that routine.
    static constexpr uint32_t kWork = 0x80330000, kPlayer = 0x80340000, kPlayerWork = 0x80341000;
    // Separate records, because the overlay reaches them by pointer: the object's probe_set leads
    // to the header, and the header's scale field leads to the scale floats.
    static constexpr uint32_t kProbes = 0x80350000, kHeader = 0x80350100, kScale = 0x80350200;
    static constexpr uint32_t kPlayerProbes = 0x80351000, kPlayerHeader = 0x80351100, kPlayerScale = 0x80351200;
    // Arguments passed by address. kOffsets holds dx and dy as two adjacent floats, kRadius one
    // float, and kVector a float that the carry routine both reads and rewrites.
    static constexpr uint32_t kOffsets = 0x80360000, kRadius = 0x80360010, kVector = 0x80360020;
    static constexpr uint32_t kChild = 0x80370000, kChildGfx = 0x80371000;
    // Per-sub-state motion lists of the discs.
    static constexpr uint32_t kDiscMotions = 0x80380000;

    void SetUp() override {
        place(kRom, D::kWalkerMotions, D::kWalkerEntries, 3);
        // A disc has two sub-states, 0 free and 1 ridden, hence two 4-byte slots in each table.
        // Both kinds of disc share the same two lists.
        for (uint32_t sub = 0; sub < 2; sub++) {
            mem().write<uint32_t>(base() + game::kPlainDiscData.motions + 4 * sub, kDiscMotions + 0x1000 * sub);
            mem().write<uint32_t>(base() + game::kWalkerDiscData.motions + 4 * sub, kDiscMotions + 0x1000 * sub);
        }
        // Each slot gets its table's marker plus its own row number, so a value found in
        // state_routine tells both which table was read and which row. 0x80405004 is row 4 of the
        // walker's table: three rows for mode 1, plus sub-state 1.
        for (uint32_t i = 0; i < 6; i++) {
            mem().write<uint32_t>(base() + D::kWalkerRoutines + 4 * i, 0x80405000 + i);
            mem().write<uint32_t>(base() + game::kPlainDiscData.routines + 4 * i, 0x80406000 + i);
            mem().write<uint32_t>(base() + game::kWalkerDiscData.routines + 4 * i, 0x80407000 + i);
            mem().write<uint32_t>(base() + D::kDecorationRoutines + 4 * i, 0x80408000 + i);
        }
        // The walker's sweeps: pose 7 at every step of every entry.
        for (uint32_t sub = 0; sub < 3; sub++)
            for (uint32_t n = 0; n < 4; n++) {
                // The last argument is the facing that the motion gives to pose. Making it equal
                // to the motion number lets pose show which motion was started.
                motion(sub, n, 0, static_cast<int32_t>(n));
                put(entry(sub, 0), ObjStateEntry::frame_ids, 0x80390000u);
            }
        // One list of 16-bit ids serves all three entries. As the eight ids are equal, frame_id
        // comes out as 7 whichever of these steps is current.
        for (uint32_t i = 0; i < 8; i++) mem().write<uint16_t>(0x80390000 + 2 * i, 7);
        put(kObject, GameObject::probe_set, kProbes);
        put(kProbes, ObjProbeSet::header, kHeader);
        put(kHeader, ProbeHeader::scale, kScale);
        // Half-width 20 times the scale 2 gives the radius 40 that the rider arithmetic further
        // down relies on.
        put(kHeader, ProbeHeader::surface_half[0], int16_t{20});
        mem().write<float>(kScale, 2.0f);  // radius 40
        make<GameObject>(kPlayer);
        put(kPlayer, GameObject::kind_code, game::ObjId::kPlayerKind);
        put(kPlayer, GameObject::work, kPlayerWork);
        put(kPlayer, GameObject::probe_set, kPlayerProbes);
        put(kPlayerProbes, ObjProbeSet::header, kPlayerHeader);
        put(kPlayerHeader, ProbeHeader::scale, kPlayerScale);
        put(kPlayerHeader, ProbeHeader::box_half[1], int16_t{5});
        // The vertical scale is the second float, hence the + 4. Half-height 5 times 2 puts the
        // feet 10 from the player's position.
        mem().write<float>(kPlayerScale + 4, 2.0f);  // feet at 10
        // The state routines look the player up through this function, so a case can take the
        // player away by making it return 0.
        player = &replace<player_find>("player");
        player->returns(kPlayer);
        // With fixed results for cosine and sine, a rim position is just the radius times a chosen
        // number, and the recorded argument shows which angle was asked for.
        cosine = &replace<angle_cosine>("cosine");
        sine = &replace<angle_sine>("sine");
        pan = &replace<sound_args_pan>("pan");
        // A recognisable number, so that the sound request's second argument can be traced back to
        // the pan function.
        pan->returns(0x1234);
        sound = &replace<sound_request_effect>("sound");
    }
    void constant(uint32_t offset, float value) { mem().write<float>(base() + offset, value); }
    void walker_work() {
        make<Walker>(kWork);
        put(kObject, GameObject::work, kWork);
    }
    // Call it again for each row: the routines update angle and speed in place, and a row must not
    // start from the previous row's result.
    void disc_work(float angle, float speed) {
        make<Disc>(kWork);
        put(kObject, GameObject::work, kWork);
        put(kWork, Disc::angle, angle);
        put(kWork, Disc::speed, speed);
    }
    // Gives the ids of the sound requests made so far, oldest first. The list keeps growing within
    // a case, so use back() for the latest one.
    std::vector<uint32_t> sounds() const {
        std::vector<uint32_t> out;
        for (const auto& call : sound->calls()) out.push_back(call.arg(0));
        return out;
    }
    // Set in SetUp and kept so that a case can change a return value halfway through, as the one
    // for a missing player does.
    FakeFunction *player = nullptr, *cosine = nullptr, *sine = nullptr, *pan = nullptr, *sound = nullptr;
};

// The entry routine reads a 16-bit kind code at the given address and returns the address of that
// kind's init routine. The last two rows, a foreign kind and zero, must give 0.
TEST_P(SpunDiscTest, EntryGivesEachKindsInit) {
    struct Row {
        uint16_t kind;
        uint32_t init;
    };
    for (const Row& row :
         {Row{D::kWalkerKind, game::address_of<spin_disc_walker_init>()},
          Row{D::kDiscKind, game::address_of<spin_disc_plain_init>()},
          Row{D::kWalkerDiscKind, game::address_of<spin_disc_walker_disc_init>()},
          Row{D::kDecorationKind, game::address_of<spin_disc_decoration_init>()}, Row{0x4127, 0}, Row{0, 0}}) {
        mem().write<uint16_t>(0x80170000, row.kind);
        EXPECT_EQ(call_u32(spin_disc_entry, 0x80170000), row.init) << std::hex << row.kind;
    }
    // Ties address_of to the loaded image: the plain disc's init lies 0x1000 bytes past wherever
    // the overlay was placed.
    EXPECT_EQ(game::address_of<spin_disc_plain_init>(), base() + 0x1000);
}

TEST_P(SpunDiscTest, WalkerInitWalksForwardOrGivesUpWithoutWork) {
    FakeFunction& alloc = replace<object_work_alloc>("work");
    alloc.returns(kWork);
    make<Walker>(kWork);
    // Non-zero beforehand, so that the zero expected later can only come from the init routine
    // clearing it.
    put(kWork, Walker::own_angle, 5.0f);
    put(kObject, GameObject::pose, 0);
    FakeFunction& start = fake(kStartRoutine, "entry start");
    put(entry(1, 0), ObjStateEntry::start_routine, kStartRoutine);
    EXPECT_EQ(call_u32(spin_disc_walker_init, kObject), 1u);
    EXPECT_EQ(alloc.last_call().arg(1), Walker::kSize);
    EXPECT_EQ(get(kWork, Walker::own_angle), 0.0f);
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base() + D::kWalkerGfx);
    EXPECT_EQ(get(kObject, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(kObject, GameObject::mode), 1u);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 1u);
    // The row is mode times 3 plus sub-state: 1 * 3 + 1 = 4. The discs use two rows a mode
    // instead.
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80405000u + 3 + 1) << "three routines a mode";
    EXPECT_EQ(get(kObject, GameObject::motion_index), 1);
    EXPECT_EQ(get(kObject, GameObject::pose), 1) << "motion 1's facing";
    EXPECT_EQ(get(kWork, Walker::saved_facing), 1) << "kept before the motion";
    EXPECT_EQ(get(kObject, GameObject::frame_id), 7u);
    EXPECT_EQ(start.call_count(), 1u);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<spin_disc_walker_contact>());

    // Without a work record, init returns 0 and leaves the null in the object's work field. The
    // contact routine is cleared first, so finding it still 0 shows that init stopped before
    // installing one.
    alloc.returns(0);
    put(kHeader, ProbeHeader::contact_routine, 0u);
    EXPECT_EQ(call_u32(spin_disc_walker_init, kObject), 0u);
    EXPECT_EQ(get(kObject, GameObject::work), 0u);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), 0u);
}

// A walk frame moves the walker's own angle by the step of its facing, adds the disc's
// angle_offset to get the rim angle, and derives both position and rotation from that sum.
TEST_P(SpunDiscTest, WalkerKeepsToTheRimBothWays) {
    walker_work();
    constant(D::kRimStepForward, 10.0f);
    constant(D::kRimStepBack, 4.0f);
    cosine->returns_f(0.5f);
    sine->returns_f(0.25f);
    struct Row {
        int32_t facing;
        float own, offset, own_after, rim_after, rotation;
    };
    // Angles wrap into one turn at each stage. Row 1: 355 + 10 = 365, so 5; the rotation is the
    // rim angle plus 270, here 275. Row 2 walks back: 2 - 4 = -2, so 358; plus 100 is 458, so 98;
    // plus 270 is 368, so 8. Row 3 wraps only in the sum: 110 + 300 = 410, so 50.
    for (const Row& row : {Row{0, 355.0f, 0.0f, 5.0f, 5.0f, 275.0f}, Row{1, 2.0f, 100.0f, 358.0f, 98.0f, 8.0f},
                           Row{0, 100.0f, 300.0f, 110.0f, 50.0f, 320.0f}}) {
        put(kObject, GameObject::pose, row.facing);
        put(kWork, Walker::own_angle, row.own);
        put(kWork, Walker::angle_offset, row.offset);
        put(kWork, Walker::radius, 40.0f);
        put(GameObject::step_block.at(kObject), ObjStepBlock::chain, entry(1, 0));
        caller.call(spin_disc_walker_state_walk, kObject);
        EXPECT_EQ(get(kWork, Walker::own_angle), row.own_after) << row.own;
        EXPECT_EQ(get(kWork, Walker::rim_angle), row.rim_after) << row.own;
        EXPECT_EQ(get(kObject, GameObject::local_rot[2]), row.rotation) << row.own;
        // The lookup gets the rim angle, in degrees, and not the walker's own angle; otherwise the
        // walker would not travel with the turning disc.
        EXPECT_EQ(cosine->last_call().f12, row.rim_after);
    }
    // Radius 40 times cosine 0.5 is 20, and 40 times sine 0.25 is 10 with its sign reversed for y.
    // Both lookups return constants, so checking after the last row is enough.
    EXPECT_EQ(get(kObject, GameObject::local_pos[0]), 20.0f);
    EXPECT_EQ(get(kObject, GameObject::local_pos[1]), -10.0f);
}

TEST_P(SpunDiscTest, WalkerTurnsAtASweepsEndByItsFacingsChance) {
    walker_work();
    cosine->returns_f(1.0f);
    // Its return value tells the state routine that the sweep has reached its forward end; the
    // random roll matters only from there.
    FakeFunction& step = fake(0x807F0000, "step routine");
    step.returns(D::kForwardEnd);
    FakeFunction& random = replace<random_next>("random");
    struct Row {
        int32_t facing;
        uint32_t roll;
        bool turns;
    };
    // The limits are exclusive: facing 0 turns on rolls below 3000, facing 1 on rolls below 6000.
    // Each pair holds the last roll that turns and the first that does not. Facing 2 does not turn
    // even on a roll of 0.
    for (const Row& row :
         {Row{0, 2999, true}, Row{0, 3000, false}, Row{1, 5999, true}, Row{1, 6000, false}, Row{2, 0, false}}) {
        // Everything a turn changes is put back for each row, since a turn leaves the object in
        // sub-state 2 with another motion.
        put(kObject, GameObject::mode, uint8_t{1});
        put(kObject, GameObject::sub_state, uint8_t{1});
        put(kObject, GameObject::pose, row.facing);
        put(GameObject::step_block.at(kObject), ObjStepBlock::chain, entry(1, 0));
        put(GameObject::step_block.at(kObject), ObjStepBlock::routine, 0x807F0000u);
        put(GameObject::step_block.at(kObject), ObjStepBlock::step, 1);  // past the cycle sound
        random.returns(row.roll);
        // The fake counts over the whole case, so each row compares the difference.
        const size_t before = sound->call_count();
        caller.call(spin_disc_walker_state_walk, kObject);
        EXPECT_EQ(get(kObject, GameObject::sub_state), row.turns ? 2u : 1u) << row.facing << " " << row.roll;
        EXPECT_EQ(sound->call_count() - before, row.turns ? 1u : 0u);
        if (row.turns) {
            EXPECT_EQ(sounds().back(), D::kTurnSound);
            EXPECT_EQ(sound->last_call().arg(1), 0x1234u) << "panned where it is";
            EXPECT_EQ(get(kObject, GameObject::motion_index), row.facing) << "the turn's motion is the facing";
        }
    }
}

TEST_P(SpunDiscTest, TurnFlipsTheFacingAtItsFirstEndAndWalksOnAtItsSecond) {
    walker_work();
    FakeFunction& step = fake(0x807F0000, "step routine");
    step.returns(D::kBackwardEnd);
    // Motions of the turning sub-state: 0 faces 0, 1 faces 1.
    motion(2, 0, 0, 0);
    // A turn plays two motions one after the other, one for each facing, and each has to reach its
    // end before the walker moves on.
    motion(2, 1, 0, 1);
    put(entry(2, 0), ObjStateEntry::frame_ids, 0x80390000u);
    put(kObject, GameObject::mode, uint8_t{1});
    put(kObject, GameObject::sub_state, uint8_t{2});
    put(kObject, GameObject::pose, 0);
    // The saved facing starts out equal to pose, the situation before any flip.
    put(kWork, Walker::saved_facing, 0);
    put(kWork, Walker::rim_angle, 30.0f);
    put(GameObject::step_block.at(kObject), ObjStepBlock::chain, entry(2, 0));
    put(GameObject::step_block.at(kObject), ObjStepBlock::routine, 0x807F0000u);
    caller.call(spin_disc_walker_state_turn, kObject);
    EXPECT_EQ(get(kObject, GameObject::pose), 1) << "flipped";
    EXPECT_EQ(get(kObject, GameObject::sub_state), 2u) << "still turning";
    // The turn keeps the rotation tied to the rim angle: 30 + 270 = 300.
    EXPECT_EQ(get(kObject, GameObject::local_rot[2]), 300.0f);
    // Installed again so that the second call also gets an end code from the fake, whatever the
    // first call left in the block.
    put(GameObject::step_block.at(kObject), ObjStepBlock::routine, 0x807F0000u);
    caller.call(spin_disc_walker_state_turn, kObject);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 1u) << "walking again";
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80405000u + 3 + 1);
    EXPECT_EQ(get(kObject, GameObject::motion_index), 1) << "the walk of the new facing";
}

TEST_P(SpunDiscTest, CycleSoundOnlyAtAWalkingSweepsStart) {
    walker_work();
    put(GameObject::step_block.at(kObject), ObjStepBlock::chain, entry(1, 0));
    struct Row {
        uint8_t sub;
        int32_t step;
        uint32_t tick;
        bool sounds;
    };
    // The sound needs all three conditions: sub-state 1, step 0 and tick 0. Each row after the
    // first breaks exactly one of them, so dropping any one check from the routine would fail a
    // row.
    for (const Row& row : {Row{1, 0, 0, true}, Row{2, 0, 0, false}, Row{1, 1, 0, false}, Row{1, 0, 3, false}}) {
        put(kObject, GameObject::sub_state, row.sub);
        put(GameObject::step_block.at(kObject), ObjStepBlock::step, row.step);
        put(GameObject::step_block.at(kObject), ObjStepBlock::tick, row.tick);
        const size_t before = sound->call_count();
        EXPECT_EQ(call_u32(spin_disc_walker_run_step, kObject), 0u) << "no step routine";
        EXPECT_EQ(sound->call_count() - before, row.sounds ? 1u : 0u) << int(row.sub) << row.step << row.tick;
    }
    // Covers the whole case: one request in total, with the cycle sound's id.
    EXPECT_EQ(sounds(), std::vector<uint32_t>{D::kCycleSound});
}

// The set-up writes the starting step and counters itself and installs the shared stepper in the
// block's routine field, the same field that the walk and turn cases fill with a fake to force an
// end code.
TEST_P(SpunDiscTest, StepSetUpStartsTheBackAndForthStepper) {
    EXPECT_EQ(call_u32(spin_disc_walker_step_set_up, kObject), 1u);
    const uint32_t block = GameObject::step_block.at(kObject);
    EXPECT_EQ(get(block, ObjStepBlock::step), 2);
    EXPECT_EQ(get(block, ObjStepBlock::prev_step), 3);
    EXPECT_EQ(get(block, ObjStepBlock::counter), 2u);
    EXPECT_EQ(get(block, ObjStepBlock::tick), 0u);
    EXPECT_EQ(get(block, ObjStepBlock::routine), game::function_address<object_steps_ping_pong>);
}

TEST_P(SpunDiscTest, SpinDecaysToRestAndTheRiderDrivesIt) {
    // Both tables are runs of plain floats read at the offsets below. Decay works on a disc left
    // alone, drive on a disc with the player on it.
    const uint32_t decay = base() + game::kPlainDiscData.decay, drive = base() + game::kPlainDiscData.drive;
    mem().write<float>(decay + 0x0, 0.5f);   // rest
    mem().write<float>(decay + 0x4, 1.0f);   // floor
    mem().write<float>(decay + 0x8, 0.25f);  // step down
    mem().write<float>(decay + 0xC, -1.0f);  // ceiling
    mem().write<float>(decay + 0x10, 0.5f);  // step up
    mem().write<float>(drive + 0x0, 3.0f);   // cap
    mem().write<float>(drive + 0x4, 1.0f);   // step up
    mem().write<float>(drive + 0x8, -3.0f);  // floor
    mem().write<float>(drive + 0xC, 2.0f);   // step down
    struct Row {
        float speed, after;
    };
    // Speeds within 0.5 of zero stop at once. Others move toward zero by the step for their sign
    // and are held at the limit: 2.0 - 0.25 = 1.75, but 1.1 - 0.25 = 0.85 is held at the floor
    // 1.0; -2.0 + 0.5 = -1.5, but -1.2 + 0.5 = -0.7 is held at the ceiling -1.0.
    for (const Row& row :
         {Row{0.4f, 0.0f}, Row{-0.4f, 0.0f}, Row{2.0f, 1.75f}, Row{1.1f, 1.0f}, Row{-2.0f, -1.5f}, Row{-1.2f, -1.0f}}) {
        disc_work(0.0f, row.speed);
        caller.call(spin_disc_plain_spin_decay, kObject);
        EXPECT_EQ(get(kWork, Disc::speed), row.after) << row.speed;
    }
    struct Drive {
        float x, speed, after;
    };
    // The sign of the player's local x picks the direction. Left of the centre adds 1: 2.5 becomes
    // 3.5 and is capped at 3. The rest subtracts 2: -2 becomes -4 and is held at -3. Exactly 0
    // counts with the right side, so 1 becomes -1.
    for (const Drive& row :
         {Drive{-1.0f, 1.0f, 2.0f}, Drive{-1.0f, 2.5f, 3.0f}, Drive{0.0f, 1.0f, -1.0f}, Drive{5.0f, -2.0f, -3.0f}}) {
        disc_work(0.0f, row.speed);
        put(kPlayer, GameObject::local_pos[0], row.x);
        caller.call(spin_disc_plain_spin_drive, kObject);
        EXPECT_EQ(get(kWork, Disc::speed), row.after) << row.x << " " << row.speed;
    }
}

TEST_P(SpunDiscTest, TheRiderIsCarriedAlongTheTurningTop) {
    const uint32_t carry = base() + game::kPlainDiscData.rider;
    mem().write<float>(carry + 0x0, 180.0f);  // k = speed
    mem().write<float>(carry + 0x4, 2.0f);    // away: A, B
    mem().write<float>(carry + 0x8, 1.0f);
    mem().write<float>(carry + 0xC, 0.5f);  // otherwise: A, B
    mem().write<float>(carry + 0x10, 0.25f);
    // The first argument, in r4, points to the output vector. Only its x is written, which puts
    // the disc's centre at 100.
    replace<object_world_position>("world position").does([](uint8_t* rdram, zadove_context* ctx) {
        wr<float>(rdram, static_cast<uint32_t>(ctx->r4), 100.0f);
    });
    disc_work(0.0f, 0.5f);
    put(kPlayer, GameObject::parent, kObject);
    struct Row {
        float v_x, vx, result;
    };
    // R = 40; dx = 24: u = 0.6, s = 0.8, k = 0.5.
    const float away = 24.0f + 0.5f * (-40.0f * 0.8f) + (0.8f * 2.0f + 1.0f) * 2.0f;
    // Here u is dx / R = 24 / 40 and s is sqrt(1 - 0.6 * 0.6) = 0.8. The turning top contributes
    // 0.5 * -32 = -16, and the player's own speed is scaled by s * A + B. Away gives 24 - 16 + 5.2
    // = 13.2; toward uses the second pair and gives 24 - 16 - 1.3 = 6.7.
    const float toward = 24.0f + 0.5f * (-40.0f * 0.8f) + (0.8f * 0.5f + 0.25f) * -2.0f;
    // Beyond the edge (dx = 50): no carry, B alone.
    const float beyond = 50.0f + 1.0f * 2.0f;
    // The vector goes in as a world position and comes out measured from the disc's centre: 124
    // becomes 13.2, not 113.2.
    for (const Row& row : {Row{124.0f, 2.0f, away}, Row{124.0f, -2.0f, toward}, Row{150.0f, 2.0f, beyond}}) {
        mem().write<float>(kVector, row.v_x);
        put(kPlayer, GameObject::velocity[0], row.vx);
        caller.call(spin_disc_plain_carry_rider, kObject, kPlayer, kVector);
        EXPECT_FLOAT_EQ(mem().read<float>(kVector), row.result) << row.v_x << " " << row.vx;
    }
    // The parent decides whose rider the player is. This address serves only as a value different
    // from kObject.
    put(kPlayer, GameObject::parent, 0x80390000u);
    mem().write<float>(kVector, 124.0f);
    caller.call(spin_disc_plain_carry_rider, kObject, kPlayer, kVector);
    EXPECT_EQ(mem().read<float>(kVector), 124.0f) << "another disc's rider is left alone";
}

TEST_P(SpunDiscTest, AFreePlayerTouchingTheSideIsPushedOut) {
    constant(D::kCentreUpper, 1.0f);
    constant(D::kCentreLower, 0.5f);
    constant(D::kPushFactor, 1.0f);
    constant(D::kPressSpeedFactor, 0.5f);
    put(kObject, GameObject::local_pos[0], 100.0f);
    put(kObject, GameObject::local_pos[1], 50.0f);
    mem().write<float>(kRadius, 10.0f);
    // Each touch starts from position (-1, -1), which no push produces here, so finding -1
    // afterwards means that the routine left the player alone.
    auto touch = [&](float dx, float dy, float vx, float vy) {
        mem().write<float>(kOffsets, dx);
        mem().write<float>(kOffsets + 4, dy);
        put(kPlayer, GameObject::local_pos[0], -1.0f);
        put(kPlayer, GameObject::local_pos[1], -1.0f);
        put(kPlayer, GameObject::velocity[0], vx);
        put(kPlayer, GameObject::velocity[1], vy);
        put(kPlayerWork, game::ObjWork::contact_pending, 0u);
        caller.call(spin_disc_contact, kObject, kPlayer, kOffsets, kRadius);
    };
    // d = 5, r = 10: pushed to twice the offset; pressing in halves the speed.
    touch(3.0f, -4.0f, 2.0f, -1.0f);
    // The offset points from player to disc, so it is subtracted after scaling by r / d = 2: x is
    // 100 - 3 * 2 = 94, y is 50 + 4 * 2 = 58. The player ends up left of the disc while moving
    // right, which is pressing in, so its speed of 2 is halved.
    EXPECT_EQ(get(kPlayer, GameObject::local_pos[0]), 94.0f);
    EXPECT_EQ(get(kPlayer, GameObject::local_pos[1]), 58.0f);
    EXPECT_EQ(get(kPlayer, GameObject::velocity[0]), 1.0f);
    EXPECT_EQ(get(kPlayerWork, game::ObjWork::contact_pending), game::ObjWork::kVerticalProbes);
    // Counted as the centre: beside it at the edge.
    touch(0.6f, -0.6f, 2.0f, 0.0f);
    // The distance is about 0.85, too close to the centre to give a usable direction. The player
    // goes to the disc's x plus the radius, 100 + 10, at the disc's own height, and keeps its
    // speed.
    EXPECT_EQ(get(kPlayer, GameObject::local_pos[0]), 110.0f);
    EXPECT_EQ(get(kPlayer, GameObject::local_pos[1]), 50.0f);
    EXPECT_EQ(get(kPlayer, GameObject::velocity[0]), 2.0f);
    // Exactly at the centre there is no direction: beside it, never NaN.
    touch(0.0f, 0.0f, 2.0f, 0.0f);
    EXPECT_EQ(get(kPlayer, GameObject::local_pos[0]), 110.0f);
    EXPECT_EQ(get(kPlayer, GameObject::local_pos[1]), 50.0f);
    // Not touched: above the feet (10), outside the circle, standing on
    // something, or not the player.
    for (auto [dx, dy] : {std::pair{0.0f, 11.0f}, std::pair{8.0f, 8.0f}}) {
        touch(dx, dy, 0.0f, 0.0f);
        EXPECT_EQ(get(kPlayer, GameObject::local_pos[0]), -1.0f) << dx << " " << dy;
    }
    // The same offsets pushed the player in the first touch, so the parent is the only reason for
    // leaving it alone now. The parent is cleared again before the kind is changed, so that each
    // condition is checked by itself.
    put(kPlayer, GameObject::parent, kChild);
    touch(3.0f, -4.0f, 0.0f, 0.0f);
    EXPECT_EQ(get(kPlayer, GameObject::local_pos[0]), -1.0f);
    put(kPlayer, GameObject::parent, 0u);
    put(kPlayer, GameObject::kind_code, uint16_t{0x4002});
    touch(3.0f, -4.0f, 0.0f, 0.0f);
    EXPECT_EQ(get(kPlayer, GameObject::local_pos[0]), -1.0f);
}

TEST_P(SpunDiscTest, DiscsGoWhenTheirSetUpFails) {
    FakeFunction& alloc = replace<object_work_alloc>("work");
    FakeFunction& destroy = replace<object_destroy>("destroy");
    FakeFunction& instance = replace<kind_free_instance_number>("instance");
    FakeFunction& create = replace<object_create>("create");
    FakeFunction& attach = replace<object_child_attach>("attach");
    FakeFunction& lists = replace<object_category_lists_register>("category lists");
    make<GameObject>(kChild).set(GameObject::gfx, kChildGfx);
    // All bits are set beforehand to show which ones the numbering replaces: the low ten take the
    // instance number and the top six stay, so 0xFFFF becomes 0xFC09.
    put(kChild, GameObject::id_low, uint16_t{0xFFFF});
    // The child has a probe header of its own, so a contact routine installed for the walker
    // cannot land in kHeader, where the disc's is checked at the end.
    put(kChild, GameObject::probe_set, 0x80374000u);
    put(0x80374000, ObjProbeSet::header, 0x80374100u);
    instance.returns(9);
    create.returns(kChild);
    struct Row {
        zadove_func_ptr init;
        uint32_t work, instance;
        size_t creates, destroys;
    };
    // The walker disc makes its decoration and then its walker, whose own
    // work comes from the same allocator.
    for (const Row& row :
         {Row{spin_disc_plain_init, kWork, 9, 1, 0}, Row{spin_disc_plain_init, 0, 9, 0, 1},
          Row{spin_disc_plain_init, kWork, game::ObjId::kNoInstance, 0, 1},
          Row{spin_disc_walker_disc_init, kWork, 9, 2, 0}, Row{spin_disc_walker_disc_init, 0, 9, 0, 1}}) {
        const size_t c0 = create.call_count(), d0 = destroy.call_count();
        alloc.returns(row.work);
        instance.returns(row.instance);
        make<Disc>(kWork);
        caller.call(row.init, kObject);
        EXPECT_EQ(create.call_count() - c0, row.creates);
        EXPECT_EQ(destroy.call_count() - d0, row.destroys);
    }
    // The last success of the walker disc: the decoration at (-2, 2), the
    // walker at the centre, numbered, attached and listed.
    alloc.returns(kWork);
    instance.returns(9);
    caller.call(spin_disc_walker_disc_init, kObject);
    ASSERT_GE(create.call_count(), 2u);
    // The walker is created last, so the decoration is the call before it.
    const auto& decoration = create.calls()[create.call_count() - 2];
    // The first argument packs the kind code into the upper 16 bits and the instance number into
    // the lower. The floats after it travel in integer registers, so they are compared as raw
    // bits.
    EXPECT_EQ(decoration.arg(0), (uint32_t{D::kDecorationKind} << 16) | 9);
    EXPECT_EQ(decoration.arg(1), zadove_float_to_bits(-2.0f));
    EXPECT_EQ(decoration.arg(2), zadove_float_to_bits(2.0f));
    EXPECT_EQ(create.last_call().arg(0), (uint32_t{D::kWalkerKind} << 16) | 9);
    EXPECT_EQ(create.last_call().arg(3), zadove_float_to_bits(-0.01f));
    EXPECT_EQ(get(kChild, GameObject::id_low), 0xFC00u | 9);
    EXPECT_EQ(attach.last_call().arg(0), kObject);
    EXPECT_EQ(lists.call_count(), 2u) << "the walker only, once in each of the two successes";
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80407000u + 2) << "mode 1 sub-state 0, two a mode";
    EXPECT_EQ(get(kObject, GameObject::motion_routine), game::function_address<object_motion_default>);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<spin_disc_contact>());
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base() + game::kWalkerDiscData.gfx);
}

TEST_P(SpunDiscTest, ADiscIsRiddenWhileThePlayerStandsOnItAndFeedsItsWalker) {
    FakeFunction& riders = replace<carrier_riders_place_on_circle>("riders");
    // The first free frame slows the disc from 20 to 15 and then adds the new speed to the angle:
    // 350 + 15 = 365, which wraps to 5.
    disc_work(350.0f, 20.0f);
    const uint32_t decay = base() + game::kWalkerDiscData.decay, drive = base() + game::kWalkerDiscData.drive;
    mem().write<float>(decay + 0x8, 5.0f);    // step down
    // The floor and the cap are far from the speeds used, so no clamp hides a step.
    mem().write<float>(decay + 0x4, -90.0f);  // floor
    mem().write<float>(drive + 0x0, 90.0f);   // cap
    mem().write<float>(drive + 0x4, 5.0f);    // step up
    // A decoration in slot 0, the walker in slot 1.
    make<GameObject>(kChild);
    put(kChild, GameObject::kind_code, D::kWalkerKind);
    put(kChild, GameObject::work, 0x80372000u);
    make<Walker>(0x80372000);
    make<GameObject>(0x80373000).set(GameObject::kind_code, D::kDecorationKind);
    // The walker is deliberately not the first child: the disc has to find it by its kind code,
    // and the decoration in slot 0 is given no work record to write to.
    put(kObject, GameObject::children[0], 0x80373000u);
    put(kObject, GameObject::children[1], kChild);
    put(kObject, GameObject::child_count, int16_t{2});
    // Free, no player on it: runs down (20 - 5) and turns.
    caller.call(spin_disc_walker_disc_state_free, kObject);
    EXPECT_EQ(get(kWork, Disc::angle), 5.0f);
    EXPECT_EQ(get(kObject, GameObject::local_rot[2]), 5.0f);
    // The disc's own radius is 20 * 2 = 40, so the walker's circle lies 18 outside it. The disc
    // writes radius and angle_offset into the walker's work, and the walker's next walk frame uses
    // them.
    EXPECT_EQ(get(0x80372000, Walker::radius), 58.0f);
    EXPECT_EQ(get(0x80372000, Walker::angle_offset), 5.0f);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 0u);
    // The player lands: ridden from the next frame on.
    put(kPlayer, GameObject::parent, kObject);
    caller.call(spin_disc_walker_disc_state_free, kObject);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 1u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80407000u + 2 + 1);
    put(kPlayer, GameObject::local_pos[0], -3.0f);
    // Read after the landing frame, so that the check below covers just the ridden frame's gain of
    // 5, whatever the landing frame did to the speed.
    const float speed = get(kWork, Disc::speed);
    caller.call(spin_disc_walker_disc_state_ridden, kObject);
    EXPECT_EQ(get(kWork, Disc::speed), speed + 5.0f);
    ASSERT_EQ(riders.call_count(), 1u);
    // The shared placement routine gets this disc kind's own carry routine as a callback, at its
    // address in the loaded overlay.
    EXPECT_EQ(riders.last_call().arg(1), game::address_of<spin_disc_walker_disc_carry_rider>());
    // It leaves: free again.
    put(kPlayer, GameObject::parent, 0u);
    caller.call(spin_disc_walker_disc_state_ridden, kObject);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 0u);
    // The count is unchanged: in the frame in which the player is found gone, the riders are not
    // placed again.
    EXPECT_EQ(riders.call_count(), 1u);
    // No player at all: nothing moves.
    player->returns(0);
    const float angle = get(kWork, Disc::angle);
    caller.call(spin_disc_walker_disc_state_free, kObject);
    caller.call(spin_disc_walker_disc_state_ridden, kObject);
    EXPECT_EQ(get(kWork, Disc::angle), angle);
}

// The contact routine passes the touch on with player and walker swapped, the player first, and
// with 0 in place of the radius. For a kind other than the player's it does nothing, so the count
// stays at 1.
TEST_P(SpunDiscTest, TheWalkerHandsThePlayerTheSharedState) {
    FakeFunction& shared = replace<shared_state_request_contact>("shared state");
    caller.call(spin_disc_walker_contact, kObject, kPlayer, kOffsets, kRadius);
    ASSERT_EQ(shared.call_count(), 1u);
    EXPECT_EQ(shared.last_call().arg(0), kPlayer);
    EXPECT_EQ(shared.last_call().arg(1), kObject);
    EXPECT_EQ(shared.last_call().arg(2), kOffsets);
    EXPECT_EQ(shared.last_call().arg(3), 0u);
    put(kPlayer, GameObject::kind_code, uint16_t{0x4050});
    caller.call(spin_disc_walker_contact, kObject, kPlayer, kOffsets, kRadius);
    EXPECT_EQ(shared.call_count(), 1u);
}

// Running at a second address makes a case fail if a pointer in the overlay's code or tables still
// refers to the link address.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SpunDiscTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
}  // namespace table_kind_test
