// The walking pair at its link address and elsewhere: the shared state
// word, the init of both kinds, the touch that frees the pieces, the
// looping sound, the display frame, and the walk with its pauses, fast
// walks and the stop.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/walking_pair.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using zadove::test::FakeFunction;
using D = game::WalkingPairOverlay;
using W = game::WalkingPairWork;

// Runs the overlay's routines one at a time against object, work and probe records laid out at
// fixed addresses, with the engine functions around them replaced by fakes that record their
// arguments. The set-up loads the overlay at the address under test and calls its entry first,
// since the pair's state word lives in the overlay's own data and the routines read it there. A
// test then fills the fields and overlay tables a routine reads, calls it, and checks the fields
// it wrote and the calls it made. Random draws come from a queue, so that a choice by chance can
// be forced and traced.
constexpr uint32_t kRom = 0xE8C600, kLink = 0x8078D110, G = GameGlobals::kAddress;
constexpr uint32_t kPiece = 0x80300000, kWork = 0x80310000, kOther = 0x80300400, kOtherWork = 0x80310100;
constexpr uint32_t kDisplay = 0x80300800, kPlayer = 0x80301000, kPlayerWork = 0x80320000, kGfx = 0x80300C00;
constexpr uint32_t kProbes = 0x80301400, kHeader = 0x80301500;

// The parameter is the load address. Expected addresses inside the overlay are written as base
// plus an offset, so an address still tied to the link address fails in the second run.
class WalkingPairTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction *stop = nullptr, *random = nullptr;
    // Values for the coming random draws, front first. A test lists them in the order the routine
    // asks for them.
    std::vector<uint32_t> draws;

    // Order matters here: the overlay has to be loaded before its entry is called and before the
    // tables inside it are overwritten. A failed load ends the set-up, and the test body is then
    // not run.
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        caller.call_addr(base, 0x80330000u);  // the entry publishes the state word
        make<GameObject>(kPiece)
            .set(GameObject::work, kWork)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::sound_column, int16_t{3});
        make<GameObject>(kOther).set(GameObject::work, kOtherWork);
        make<GameObject>(kDisplay);
        make<GameObject>(kPlayer).set(GameObject::work, kPlayerWork);
        put(kWork, W::display, kDisplay);
        // Entry i holds 0x80900000 + i, so the routine address found in an object tells which
        // index was computed.
        for (uint32_t i = 0; i < 12; i++) wr<uint32_t>(rdram(), base + D::kStateTable + 4 * i, 0x80900000u + i);
        // The speeds become 0, 10, 20 and 30, so the target speed expected for a phase is ten
        // times its number.
        for (uint32_t i = 0; i < 4; i++)
            wr<float>(rdram(), base + D::kPhaseSpeeds + 4 * i, 10.0f * static_cast<float>(i));
        replace<player_find>("player").returns(kPlayer);
        replace<sound_args_pan>("pan").returns(0x1234);
        // With 1 a sound that has a column is only updated. Tests of the other answers replace
        // this fake again.
        replace<sound_request_table_busy>("busy").returns(1);
        replace<sound_request_table_update>("update");
        stop = &replace<sound_request_table_stop>("stop");
        // Stands in for the generator by writing the result register. An empty queue gives 1, an
        // odd draw, which at the end of the walking frames means no pause or new fast walk is
        // chosen.
        random = &replace<random_next>("random").does([this](uint8_t*, zadove_context* c) {
            c->r2 = draws.empty() ? 1 : draws.front();
            if (!draws.empty()) draws.erase(draws.begin());
        });
    }
    uint32_t pair_state() { return rd<uint32_t>(rdram(), base + D::kPairState); }
    // Puts the piece at a chosen point of its walk. The pause loop count is left alone, so a test
    // that depends on it sets it separately.
    void walk(int32_t phase, int32_t frame, int32_t frame_left, int32_t fast_left = 0) {
        put(kWork, W::phase, phase);
        put(kWork, W::frame, frame);
        put(kWork, W::frame_left, frame_left);
        put(kWork, W::fast_left, fast_left);
    }
};

TEST_P(WalkingPairTest, EntryPublishesAndClearsTheStateWordAndStatesComeFromTheTable) {
    EXPECT_EQ(get(G, GameGlobals::pair_state), base + D::kPairState);
    // A nonzero value is written first, so the zero read below has to come from the second call of
    // the entry and not from the fresh load.
    wr<uint32_t>(rdram(), base + D::kPairState, 2);
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80330000u)), game::address_of<walking_pair_init>());
    EXPECT_EQ(pair_state(), 0u);
    // Mode 1 with sub-state 2 has to select entry 5 of the table, whose marker is 0x80900005.
    caller.call(walking_pair_set_state, kPiece, 1u, 2u);
    EXPECT_EQ(get(kPiece, GameObject::state_routine), 0x80900005u);
}

// The kind code picks the branch of the init: a piece makes one display child, a controller makes
// the left and the right piece. Both branches run here, then the failures.
TEST_P(WalkingPairTest, InitMakesThePiecesDisplayChildOrTheControllersPieces) {
    wr<float>(rdram(), base + D::kSpeedStep, 0.5f);
    FakeFunction& alloc = replace<object_work_alloc>("work").returns(kWork);
    replace<kind_free_instance_number>("instance").returns(7);
    std::vector<uint32_t> ids, xs;
    uint32_t next = 0x80340000;
    // Keeps the id and the x of each creation and hands out addresses 0x400 apart, so that the
    // left and the right piece can be told from each other. The x arrives as the raw bits of a
    // float in an integer register and is converted when compared.
    replace<object_create>("create").does([&](uint8_t*, zadove_context* c) {
        ids.push_back(static_cast<uint32_t>(c->r4));
        xs.push_back(static_cast<uint32_t>(c->r5));
        c->r2 = next;
        next += 0x400;
    });
    FakeFunction& attach = replace<object_child_attach>("attach");
    FakeFunction& destroy = replace<object_destroy>("destroy");
    put(kPiece, GameObject::kind_code, D::kPiece);
    caller.call(walking_pair_init, kPiece);
    EXPECT_EQ(alloc.last_call().arg(1), D::kWorkSize);
    // The id holds the kind in its upper half and the instance number in its lower half: 0x4680
    // and 7 give 0x46800007.
    EXPECT_EQ(ids, (std::vector<uint32_t>{0x46800007u}));
    EXPECT_EQ(get(kWork, W::display), 0x80340000u);
    EXPECT_EQ(get(0x80340000u, GameObject::attach_mode), D::kAttachFollow);
    EXPECT_EQ(get(kPiece, GameObject::velocity_step[1]), 0.5f);
    EXPECT_EQ(get(kPiece, GameObject::target_velocity[1]), 5.0f);
    EXPECT_EQ(get(kPiece, GameObject::removal_routine), game::address_of<walking_pair_remove>());
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + D::kGraphics);
    EXPECT_EQ(get(kPiece, GameObject::sub_state), 1);

    // The controller needs a probe set with a header, because its init writes the touch routine
    // into that header.
    make<GameObject>(kOther)
        .set(GameObject::kind_code, D::kController)
        .set(GameObject::probe_set, kProbes)
        .set(GameObject::gfx, kGfx);
    put(kProbes, game::ObjProbeSet::header, kHeader);
    // Only the controller's creations are to be compared next; the addresses handed out go on from
    // where they were.
    ids.clear(), xs.clear();
    alloc.returns(kOtherWork);
    caller.call(walking_pair_init, kOther);
    // Both ids are equal only because the fake gives 7 each time.
    EXPECT_EQ(ids, (std::vector<uint32_t>{0x467F0007u, 0x467F0007u}));
    // The pieces start 50 to either side, so 100 apart, which is inside the distances they later
    // keep.
    EXPECT_EQ(zadove_bits_to_float(xs[0]), -50.0f);
    EXPECT_EQ(zadove_bits_to_float(xs[1]), 50.0f);
    const uint32_t left = get(kOtherWork, W::left), right = get(kOtherWork, W::right);
    // The pose tells the pieces apart from here on: 0 is the left one, 1 the right one. The later
    // tests pass it as the facing.
    EXPECT_EQ(get(left, GameObject::pose), 0);
    EXPECT_EQ(get(right, GameObject::pose), 1);
    EXPECT_EQ(get(kOther, GameObject::hidden), 1);
    EXPECT_EQ(get(kHeader, game::ProbeHeader::contact_routine), game::address_of<walking_pair_touch>());
    EXPECT_EQ(get(kOther, GameObject::sub_state), 0) << "the controller waits in (1, 0)";
    EXPECT_EQ(destroy.call_count(), 0u);

    // Without work, a child or an instance number the object goes.
    const struct {
        uint16_t kind;
        uint32_t work, instance, created;
    } rows[] = {{D::kPiece, 0, 7, 0},
                {D::kPiece, kWork, game::ObjId::kNoInstance, 0},
                {D::kController, kOtherWork, game::ObjId::kNoInstance, 0}};
    // The counters carry over from the successful inits, so each row compares differences. In all
    // three rows the object is destroyed before anything is created, even though the creation fake
    // would still hand out an address.
    for (const auto& row : rows) {
        alloc.returns(row.work);
        replace<kind_free_instance_number>("instance").returns(row.instance);
        put(kPiece, GameObject::kind_code, row.kind);
        const size_t destroys = destroy.call_count(), made = ids.size();
        caller.call(walking_pair_init, kPiece);
        EXPECT_EQ(destroy.call_count(), destroys + 1) << row.kind;
        EXPECT_EQ(ids.size() - made, row.created);
    }
    // One attachment for the display child and two for the controller's pieces; the failing rows
    // add none.
    EXPECT_EQ(attach.call_count(), 3u);
}

// The touch is sent twice on purpose. The first one frees the pieces, and the second must add
// neither a detach nor a release.
TEST_P(WalkingPairTest, TouchFreesThePiecesAsPartnersOnce) {
    constexpr uint32_t kController = 0x80350000, kControllerWork = 0x80350400, kRight = 0x80351000,
                       kRightWork = 0x80351400;
    make<GameObject>(kController).set(GameObject::work, kControllerWork);
    make<GameObject>(kRight).set(GameObject::work, kRightWork);
    // The set-up's piece serves as the left one and already has its work; only the controller and
    // the right piece are made here.
    put(kControllerWork, W::left, kPiece);
    put(kControllerWork, W::right, kRight);
    FakeFunction& detach = replace<object_detach>("detach");
    FakeFunction& release = replace<object_release>("release");
    caller.call(walking_pair_touch, kController, kPlayer);
    caller.call(walking_pair_touch, kController, kPlayer);
    EXPECT_EQ(pair_state(), D::kFree);
    ASSERT_EQ(detach.call_count(), 2u);
    // The right piece is detached before the left one.
    EXPECT_EQ(detach.calls()[0].arg(0), kRight);
    EXPECT_EQ(detach.calls()[1].arg(0), kPiece);
    // The partners are linked crosswise. The walk measures its distance through this link, so it
    // has to be set on both sides before either piece walks.
    EXPECT_EQ(get(kWork, W::partner), kRight);
    EXPECT_EQ(get(kRightWork, W::partner), kPiece);
    EXPECT_EQ(get(kWork, W::phase), D::kWalk);
    EXPECT_EQ(get(kRightWork, W::phase), D::kWalk);
    EXPECT_EQ(release.call_count(), 1u) << "released once";
}

// Follows one sound through its life: no column free, a column found, then the three answers of
// the busy query, and last the removal.
TEST_P(WalkingPairTest, LoopSoundStartsPansAndRestartsInItsColumn) {
    // An answer of 10 means that no column was free.
    FakeFunction& start_free = replace<sound_request_table_start_free>("start free").returns(10);
    FakeFunction& busy = replace<sound_request_table_busy>("busy");
    FakeFunction& update = replace<sound_request_table_update>("update");
    FakeFunction& restart = replace<sound_request_table_start>("restart");
    // The set-up gave the piece column 3; without a column the routine has to look for a free one.
    put(kPiece, GameObject::sound_column, D::kNoColumn);
    caller.call(walking_pair_sound, kPiece);
    EXPECT_EQ(get(kPiece, GameObject::sound_column), D::kNoColumn) << "all busy: tried again";
    start_free.returns(4);
    caller.call(walking_pair_sound, kPiece);
    EXPECT_EQ(start_free.last_call().arg(0), D::kSoundRow);
    EXPECT_EQ(start_free.last_call().arg(1), 0x1234u);
    EXPECT_EQ(get(kPiece, GameObject::sound_column), 4);
    // A busy answer of 1 only updates the playing sound with the new pan, 0 starts it again, and 2
    // does neither. The column stays 4 throughout, so the sound is not moved to another one.
    for (const auto& [state, updates, restarts] :
         {std::tuple{1, 1u, 0u}, std::tuple{0, 0u, 1u}, std::tuple{2, 0u, 0u}}) {
        busy.returns(static_cast<uint32_t>(state));
        const size_t u = update.call_count(), r = restart.call_count();
        caller.call(walking_pair_sound, kPiece);
        EXPECT_EQ(update.call_count() - u, updates) << state;
        EXPECT_EQ(restart.call_count() - r, restarts) << state;
    }
    // The restart names the column the piece already holds instead of searching for a free one.
    EXPECT_EQ(restart.last_call().arg(1), 4u);
    EXPECT_EQ(update.last_call().arg(2), 0x1234u);

    FakeFunction& release = replace<object_release_hook_default>("release");
    // The removal has to stop the sound in the column held by the piece and still pass the object
    // on to the default release.
    caller.call(walking_pair_remove, kPiece);
    EXPECT_EQ(stop->last_call().arg(0), D::kSoundRow);
    EXPECT_EQ(stop->last_call().arg(1), 4u);
    EXPECT_EQ(release.last_call().arg(0), kPiece);
}

TEST_P(WalkingPairTest, DisplayFramePlacesTheChildAndOnceFreeTheLayout) {
    // Frame entries are 24 bytes apart and begin with a whole-number x, which becomes the float
    // offset of the child. Layout entries are single words, so frame 5 lies at 24 * 5 in one table
    // and at 4 * 5 in the other.
    wr<int32_t>(rdram(), base + D::kFrames + 24 * 5, -12);
    wr<int32_t>(rdram(), base + D::kLayoutFrames + 4 * 5, 33);
    put(kWork, W::frame, 5);
    // A marker that differs from the layout value 33, to show whether the frame id was touched.
    put(kPiece, GameObject::frame_id, uint16_t{1});
    // The entry left the state word at zero, so the pair is still held and only the child moves.
    caller.call(walking_pair_show_frame, kPiece);
    EXPECT_EQ(get(kDisplay, GameObject::local_pos[0]), -12.0f);
    EXPECT_EQ(get(kPiece, GameObject::frame_id), 1) << "held: no layout frame";
    wr<uint32_t>(rdram(), base + D::kPairState, D::kFree);
    // The stopped routine shows the frame as well; with the pair free it also writes the layout
    // frame.
    caller.call(walking_pair_stopped, kPiece);
    EXPECT_EQ(get(kPiece, GameObject::frame_id), 33);
}

// Each row is a single call of the move. A frame is held for 6 calls when walking and 3 when fast.
// After frame 8 the walk starts again at 0 or a pause begins at 9, as the draws decide.
TEST_P(WalkingPairTest, WalkingStepsFramesAndChoosesWalkFastWalkOrPauseByChance) {
    put(kWork, W::partner, kOther);
    put(kOther, GameObject::local_pos[0], 100.0f);
    put(kPiece, GameObject::local_pos[0], 0.0f);  // 100 apart: neither too far nor too close
    // In the sixth row the draw 0 is even, so a choice follows; 2 & 3 = 2 picks the fast walk, and
    // 3 gives (3 & 3) * 30 + 30 = 120 calls of it. The right piece takes one draw more than the
    // left: in the eighth row the third draw, 1, is odd and picks the fast walk, and the fourth,
    // 2, gives 90.
    const struct {
        // Phase 1 is the walk, 2 the pause and 3 the fast walk. The hold that is reloaded follows
        // the phase before the call: the fifth row ends up walking but still gets the 3 of the
        // fast walk.
        int32_t facing, phase, frame, frame_left, fast_left;
        std::vector<uint32_t> draws;
        int32_t phase_after, frame_after, frame_left_after, fast_left_after;
    } rows[] = {
        {0, 1, 3, 2, 0, {}, 1, 3, 1, 0},             // counting down
        {0, 1, 3, 1, 0, {}, 1, 4, 6, 0},             // the next frame
        {0, 3, 3, 1, 5, {}, 3, 4, 3, 4},             // fast: every third frame
        {0, 3, 8, 1, 5, {1}, 3, 0, 3, 4},            // odd draw, fast walk still timed
        {0, 3, 8, 1, 1, {1}, 1, 0, 3, 0},            // odd draw, timer run out: walking
        {0, 1, 8, 1, 0, {0, 2, 3}, 3, 0, 6, 120},    // left: r2 & 3 = 2 -> fast, (3 & 3) * 30 + 30
        {0, 1, 8, 1, 0, {0, 4, 1}, 2, 9, 6, 0},      // left: r2 & 3 = 0 -> pause, loops 1
        {1, 1, 8, 1, 0, {0, 2, 1, 2}, 3, 0, 6, 90},  // right: r3 & 1 = 1 -> fast
        {1, 1, 8, 1, 0, {0, 3, 2, 0}, 2, 9, 6, 0},   // right: r3 & 1 = 0 -> pause
    };
    for (const auto& row : rows) {
        put(kPiece, GameObject::pose, row.facing);
        walk(row.phase, row.frame, row.frame_left, row.fast_left);
        // A nonzero speed, so that the zero expected after a pause begins has to be written by the
        // routine.
        put(kPiece, GameObject::velocity[0], 1.0f);
        draws = row.draws;
        caller.call(walking_pair_move, kPiece);
        EXPECT_EQ(get(kWork, W::phase), row.phase_after) << row.facing << row.phase << row.frame << row.frame_left;
        EXPECT_EQ(get(kWork, W::frame), row.frame_after) << row.facing << row.phase << row.frame << row.frame_left;
        EXPECT_EQ(get(kWork, W::frame_left), row.frame_left_after) << row.facing << row.phase << row.frame;
        EXPECT_EQ(get(kWork, W::fast_left), row.fast_left_after) << row.facing << row.phase << row.frame;
        // A draw left over would mean that the routine decided earlier than the row says.
        EXPECT_TRUE(draws.empty()) << "every draw taken";
        if (row.phase_after == D::kPause) {
            EXPECT_EQ(get(kPiece, GameObject::velocity[0]), 0.0f);
        } else {
            // The target has the same sign for both facings: the two pieces walk in the same
            // direction, one ahead of the other.
            EXPECT_EQ(get(kPiece, GameObject::target_velocity[0]), 10.0f * static_cast<float>(row.phase_after));
        }
    }
    EXPECT_EQ(get(kWork, W::pause_loops), 0) << "the last pause draw was even";
}

// Each piece reacts to the gap in its own way. The right one waits when the gap grows past about
// 170, the left one when it shrinks below about 70, so the pair neither drifts apart nor runs
// together.
TEST_P(WalkingPairTest, PiecesPauseForTheHeldPlayerAndToKeepTheirDistance) {
    // The fake counts the speed steps, two for each call that gets that far.
    FakeFunction& step = replace<velocity_component_approach>("step");
    put(kWork, W::partner, kOther);
    put(kOther, GameObject::local_pos[0], 100.0f);
    // The partner stands at 100, so x = -71 is a gap of 171 and x = 31 a gap of 69. In the first
    // row the gap is a fitting 100, which leaves the held player as the only reason to pause.
    const struct {
        int32_t facing;
        float x;
        int32_t block;
        int32_t phase_after;
        size_t steps;
    } rows[] = {
        {0, 0.0f, 1, D::kPause, 0},    // the player is held: no stepping at all
        {1, -71.0f, 0, D::kPause, 2},  // right piece 171 apart
        {1, -69.0f, 0, D::kWalk, 2},   // 169 apart
        {0, 31.0f, 0, D::kPause, 2},   // left piece 69 apart
        {0, 29.0f, 0, D::kWalk, 2},    // 71 apart
    };
    for (const auto& row : rows) {
        put(kPiece, GameObject::pose, row.facing);
        put(kPiece, GameObject::local_pos[0], row.x);
        put(kPlayerWork, game::ObjWork::block_timer, row.block);
        // Frame 3 with 3 calls left cannot reach the end of the walk, so no draw can cause the
        // pause.
        walk(D::kWalk, 3, 3);
        put(kWork, W::pause_loops, 0);
        const size_t steps = step.call_count(), stops = stop->call_count();
        caller.call(walking_pair_move, kPiece);
        EXPECT_EQ(get(kWork, W::phase), row.phase_after) << row.facing << " " << row.x;
        EXPECT_EQ(step.call_count() - steps, row.steps) << row.facing << " " << row.x;
        // Going into the pause stops the looping sound once; a piece that walks on keeps it.
        EXPECT_EQ(stop->call_count() - stops, row.phase_after == D::kPause ? 1u : 0u);
        if (row.phase_after == D::kPause) {
            EXPECT_EQ(get(kWork, W::frame), 9);
            EXPECT_EQ(get(kPiece, GameObject::target_velocity[0]), 0.0f);
        }
    }
    EXPECT_EQ(get(kWork, W::pause_loops), 0);
    // No player: nothing moves.
    replace<player_find>("player").returns(0);
    // Counted again after the player is taken away, since the rows above have already stepped.
    const size_t steps = step.call_count();
    caller.call(walking_pair_move, kPiece);
    EXPECT_EQ(step.call_count(), steps);
}

TEST_P(WalkingPairTest, APausePlaysItsFramesOnceOrTwiceAndTheLeftPieceCatchesUp) {
    // The pause runs through frames 9 to 15, seven in all, each held here for 2 calls.
    for (uint32_t i = 9; i < 16; i++) wr<int32_t>(rdram(), base + D::kPauseHolds + 4 * i, 2);
    put(kWork, W::partner, kOther);
    put(kOther, GameObject::local_pos[0], 100.0f);
    put(kPiece, GameObject::local_pos[0], 0.0f);
    // The first frame starts with no hold left and takes one call, the other six take 2 each: 1 +
    // 6 * 2 = 13. Starting from a loop count of 0 adds a whole second pass of 7 * 2, which makes
    // 27.
    for (const auto& [loops, frames] : {std::pair{1, 7 * 2 - 1}, std::pair{0, 14 * 2 - 1}}) {
        // The right piece is used because breaking off a pause to catch up belongs to the left
        // one.
        put(kPiece, GameObject::pose, 1);
        walk(D::kPause, 9, 0);
        put(kWork, W::pause_loops, loops);
        // Counts the calls until the pause ends; the limit of 100 keeps a pause that does not end
        // from hanging the test.
        int n = 0;
        while (get(kWork, W::phase) == D::kPause && n < 100) caller.call(walking_pair_move, kPiece), n++;
        EXPECT_EQ(n, frames) << loops;
        EXPECT_EQ(get(kWork, W::phase), D::kWalk);
        // Nothing is left of the hold, so the next walking call goes straight on to a new frame.
        EXPECT_EQ(get(kWork, W::frame_left), 0);
    }
    // The left piece far from its partner breaks off into a timed fast walk.
    put(kPiece, GameObject::pose, 0);
    // The gap is now 100 + 71 = 171, beyond the limit, and a single call ends the pause although
    // its frames are not done.
    put(kPiece, GameObject::local_pos[0], -71.0f);
    walk(D::kPause, 9, 0);
    put(kPiece, GameObject::velocity[0], 3.0f);
    caller.call(walking_pair_move, kPiece);
    EXPECT_EQ(get(kWork, W::phase), D::kFastWalk);
    // A fixed time and not a drawn one: drawn times are 30, 60, 90 or 120.
    EXPECT_EQ(get(kWork, W::fast_left), 70);
    EXPECT_EQ(get(kPiece, GameObject::velocity[0]), 0.0f);
}

// Only the right piece, which walks in front, can stop the pair, and only with contact bit 0x4
// set. The left piece with 0x1 and the right piece with 0x10 leave the pair free.
TEST_P(WalkingPairTest, TheRightPieceBlockedAheadStopsThePair) {
    put(kPiece, GameObject::probe_set, kProbes);
    put(kWork, W::partner, kOther);
    put(kOther, GameObject::local_pos[0], 100.0f);
    // The state is set once and not reset between the rows, so the row that stops the pair has to
    // be the last.
    wr<uint32_t>(rdram(), base + D::kPairState, D::kFree);
    const struct {
        int32_t facing;
        uint32_t contact;
        uint32_t state;
    } rows[] = {{0, 0x1, D::kFree}, {1, 0x10, D::kFree}, {1, 0x4, D::kStopped}};
    for (const auto& row : rows) {
        put(kPiece, GameObject::pose, row.facing);
        put(kProbes, game::ObjProbeSet::contact, row.contact);
        put(kPiece, GameObject::sub_state, 1);
        put(kPiece, GameObject::velocity[0], 3.0f);
        caller.call(walking_pair_piece, kPiece);
        EXPECT_EQ(pair_state(), row.state) << row.facing << " " << row.contact;
    }
    // These hold after the last row: the piece has moved to its stopped sub-state with its speed,
    // target and sound ended.
    EXPECT_EQ(get(kPiece, GameObject::sub_state), 2);
    EXPECT_EQ(get(kPiece, GameObject::velocity[0]), 0.0f);
    EXPECT_EQ(get(kPiece, GameObject::target_velocity[0]), 0.0f);
    EXPECT_EQ(stop->last_call().arg(0), D::kSoundRow);
}

// One run at the link address and one elsewhere, where the overlay's addresses must have been
// adjusted by the loader.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, WalkingPairTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
