// The paired-piece creature at its link address and elsewhere: its set-up
// with its two pieces and its height by the stage's slot, the posing of the
// pieces, the five-step turn, and the walk that turns now and then.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/paired_piece.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using zadove::test::FakeFunction;
using D = game::PairedPieceOverlay;
using W = game::PairedPieceWork;
using P = game::PairedPiecePlacement;

constexpr uint32_t kRom = 0xEBB730, kLink = 0x807C49C0, G = GameGlobals::kAddress;
// The hand-made records start 0x400 bytes apart, and the body's work area lies inside the body's
// own record.
constexpr uint32_t kBody = 0x80300000, kA = 0x80300400, kB = 0x80300800, kGfx = 0x80300C00;

// Each test runs with the overlay loaded at the address given by the parameter. Addresses inside
// the overlay are worked out from base, so an expectation holds at both places. The tests call one
// routine at a time and read the records afterwards; no frame loop runs here.
class PairedPieceTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0, w = 0;
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        make<GameObject>(kBody).set(GameObject::gfx, kGfx);
        w = GameObject::inline_work.at(kBody);
        put(kBody, GameObject::work, w);
        make<GameObject>(kA);
        make<GameObject>(kB);
        put(w, W::piece_a, kA);
        put(w, W::piece_b, kB);
        // Six marker addresses fill the state table, two modes of three sub-states each. They are
        // compared with state_routine and not called, so a test can tell which entry was picked:
        // mode 1, sub-state 0 gives 0x80900000 + 3.
        for (uint32_t i = 0; i < 6; i++) wr<uint32_t>(rdram(), base + D::kStateTable + 4 * i, 0x80900000u + i);
        // Both edge tests answer 0, so the body counts as on screen and posing it does not release
        // it unless a test changes this.
        replace<object_left_edge_test>("left").returns(0);
        replace<object_right_edge_test>("right").returns(0);
    }
    uint32_t routine(uint32_t mode, uint32_t sub) { return 0x80900000u + 3 * mode + sub; }
};

// The entry is called at the overlay's first address with a pointer to the kind halfword and
// returns the init routine, which the test then calls itself.
TEST_P(PairedPieceTest, InitMakesBothPiecesAndSetsItsHeightByTheStageSlot) {
    wr<uint16_t>(rdram(), 0x80304000, 0x4799);
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80304000u)), game::address_of<paired_piece_init>());
    wr<float>(rdram(), base + D::kScale, 0.75f);
    FakeFunction& alloc = replace<object_work_alloc>("work").returns(w);
    replace<kind_free_instance_number>("instance").returns(9);
    std::vector<uint32_t> ids, zs;
    // The first creation after ids is cleared returns piece A and a later one piece B. The fourth
    // argument is a float passed as raw bits in an integer register, so it is kept as bits and
    // converted when compared.
    FakeFunction& create = replace<object_create>("create").does([&](uint8_t*, zadove_context* c) {
        ids.push_back(static_cast<uint32_t>(c->r4));
        zs.push_back(static_cast<uint32_t>(c->r7));
        c->r2 = ids.size() == 1 ? kA : kB;
    });
    FakeFunction& attach = replace<object_child_attach>("attach");
    const struct {
        uint8_t slot, sub;
        float offset;
    } rows[] = {{0, 3, -8.0f}, {2, 2, -8.0f}, {4, 1, -8.0f}, {5, 7, -3.0f}, {0, 2, -4.0f}, {4, 2, -4.0f}};
    // Slot and sub-slot decide the offset together: slot 0 gives -8 with sub-slot 3 but -4 with
    // sub-slot 2, while slot 2 with sub-slot 2 gives -8. The first row thus ends at 100 - 8 = 92.
    for (const auto& row : rows) {
        put(G, GameGlobals::stage_slot, row.slot);
        put(G, GameGlobals::stage_sub_slot, row.sub);
        put(kBody, GameObject::local_pos[0], 30.0f);
        // Init moves the body itself, so the height must go back to 100 for each row; otherwise
        // the second row would start from 92.
        put(kBody, GameObject::local_pos[1], 100.0f);
        // Clearing ids also restarts the creation count, without which the first piece of the next
        // row would come back as kB.
        ids.clear(), zs.clear();
        caller.call(paired_piece_init, kBody);
        EXPECT_EQ(get(kBody, GameObject::local_pos[1]), 100.0f + row.offset) << int{row.slot} << "," << int{row.sub};
        EXPECT_EQ(get(w, W::start_y), 100.0f + row.offset);
    }
    EXPECT_EQ(alloc.last_call().arg(1), D::kWorkSize);
    // The upper half of each id is the piece's kind. The lower half is the same for both and
    // carries the 9 handed out as instance number, so one number serves the pair.
    EXPECT_EQ(ids, (std::vector<uint32_t>{0x46EA2009u, 0x45C22009u}));
    EXPECT_EQ(zadove_bits_to_float(zs[0]), 0.01f);
    EXPECT_EQ(zadove_bits_to_float(zs[1]), 0.02f);
    EXPECT_EQ(get(w, W::piece_a), kA);
    EXPECT_EQ(get(w, W::piece_b), kB);
    EXPECT_EQ(get(w, W::start_x), 30.0f);
    EXPECT_EQ(attach.last_call().arg(1), kB);
    EXPECT_EQ(get(kBody, GameObject::local_scale[1]), 0.75f);
    EXPECT_EQ(get(kBody, GameObject::hidden), 1);
    EXPECT_EQ(get(kBody, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + D::kGraphics);
    EXPECT_EQ(get(kBody, GameObject::state_routine), routine(1, 0));

    // Without the second piece, an instance number or work the body goes.
    FakeFunction& destroy = replace<object_destroy>("destroy");
    // The answer now depends on the kind in the id's upper half, so piece A is made and piece B
    // fails however many ids were recorded before.
    create.does([](uint8_t*, zadove_context* c) { c->r2 = static_cast<uint32_t>(c->r4) >> 16 == 0x46EA ? kA : 0; });
    caller.call(paired_piece_init, kBody);
    EXPECT_EQ(get(w, W::piece_b), 0u);
    replace<kind_free_instance_number>("instance").returns(game::ObjId::kNoInstance);
    caller.call(paired_piece_init, kBody);
    // Piece A was stored by the call before, so the 0 shows that init overwrites the old pointer
    // when no instance number is free.
    EXPECT_EQ(get(w, W::piece_a), 0u);
    alloc.returns(0);
    caller.call(paired_piece_init, kBody);
    // The count runs over all three failing calls, one destroy for each.
    EXPECT_EQ(destroy.call_count(), 3u);
}

TEST_P(PairedPieceTest, PiecesArePosedMirroredAndTurnedAndTheBodyGoesOffScreen) {
    // A frame's row holds two placements, piece A's first and piece B's kSize bytes after it. The
    // work's frame number picks the row, here row 2.
    const uint32_t at = base + D::kPlacements + D::kPlacementBytes * 2;
    make<P>(at)
        .set(P::x, 10.0f)
        .set(P::y, 0.0f)
        .set(P::angle, 30.0f)
        .set(P::scale_x, 2.0f)
        .set(P::scale_y, 3.0f)
        .set(P::pose, 7);
    make<P>(at + P::kSize).set(P::x, 0.0f).set(P::y, 5.0f).set(P::pose, 8);
    put(w, W::frame, 2);
    const struct {
        int32_t facing;
        float heading, sine, cosine;
        float ax, ay, angle, bx, by;
    } rows[] = {{0, 0.0f, 0.0f, 1.0f, 10.0f, 0.0f, 30.0f, 0.0f, 5.0f},
                {1, 0.0f, 0.0f, 1.0f, -10.0f, 0.0f, -30.0f, 0.0f, 5.0f},
                {0, 90.0f, 1.0f, 0.0f, 0.0f, 10.0f, 120.0f, -5.0f, 0.0f}};
    // Facing 1 negates x and the angle, so 10 and 30 become -10 and -30. The heading then turns
    // the offset and adds to the angle: at 90 degrees (10, 0) becomes (0, 10), (0, 5) becomes (-5,
    // 0), and 30 becomes 120. Sine and cosine are fixed at exact values so that the floats can be
    // compared for equality.
    for (const auto& row : rows) {
        replace<angle_sine>("sine").returns_f(row.sine);
        replace<angle_cosine>("cosine").returns_f(row.cosine);
        put(kBody, GameObject::pose, row.facing);
        put(kBody, GameObject::local_rot[2], row.heading);
        caller.call(paired_piece_place, kBody);
        EXPECT_EQ(get(kA, GameObject::local_pos[0]), row.ax) << row.facing << " " << row.heading;
        EXPECT_EQ(get(kA, GameObject::local_pos[1]), row.ay) << row.facing << " " << row.heading;
        EXPECT_EQ(get(kA, GameObject::local_rot[2]), row.angle) << row.facing << " " << row.heading;
        EXPECT_EQ(get(kB, GameObject::local_pos[0]), row.bx) << row.facing << " " << row.heading;
        EXPECT_EQ(get(kB, GameObject::local_pos[1]), row.by) << row.facing << " " << row.heading;
    }
    EXPECT_EQ(get(kA, GameObject::local_scale[1]), 3.0f);
    EXPECT_EQ(get(kA, GameObject::frame_id), 7);
    EXPECT_EQ(get(kB, GameObject::frame_id), 8);
    FakeFunction& release = replace<object_tree_release>("release");
    caller.call(paired_piece_place, kBody);
    EXPECT_EQ(release.call_count(), 0u);
    // The same call that poses the pieces also checks the screen edges; one edge answering 1 is
    // enough to release the body.
    replace<object_left_edge_test>("left").returns(1);
    caller.call(paired_piece_place, kBody);
    EXPECT_EQ(release.last_call().arg(0), kBody);
}

TEST_P(PairedPieceTest, TurnTakesFiveStepsFlipsAtTheThirdAndRunsOrWalksOn) {
    replace<angle_sine>("sine").returns_f(0.0f);
    replace<angle_cosine>("cosine").returns_f(1.0f);
    // A length of 0 still takes one frame, and the last step ends on its first call whatever its
    // length, so the 9 is not waited out.
    const int32_t lengths[5] = {2, 0, 3, 1, 9};
    for (uint32_t i = 0; i < 5; i++) {
        wr<int32_t>(rdram(), base + D::kTurnLengths + 4 * i, lengths[i]);
        wr<int32_t>(rdram(), base + D::kTurnFrames + 4 * i, static_cast<int32_t>(20 + i));
    }
    wr<float>(rdram(), base + D::kTurnStep, 0.125f);
    // The run case goes first, because the walk case leaves 50 in the hold field of the same work
    // record.
    for (const int32_t run_after : {0, 1}) {
        put(kBody, GameObject::sub_state, D::kTurn);
        // The turn before this one left the body facing 1, so the facing is reset to see the flip
        // from 0 again.
        put(kBody, GameObject::pose, 0);
        put(w, W::run_after, run_after);
        put(w, W::step, 0);
        put(w, W::step_left, 0);
        std::vector<int32_t> facings;
        int frames = 0;
        // The limit of 50 makes a turn that does not end fail on the frame count instead of
        // looping forever.
        while (get(kBody, GameObject::sub_state) == D::kTurn && frames < 50) {
            caller.call(paired_piece_turn, kBody);
            facings.push_back(get(kBody, GameObject::pose));
            frames++;
        }
        // Steps of 2, 0 (one frame), 3 and 1 frames; the fifth ends at once.
        EXPECT_EQ(frames, 2 + 1 + 3 + 1 + 1);
        EXPECT_EQ(facings, (std::vector<int32_t>{0, 0, 0, 1, 1, 1, 1, 1})) << "flipped as the third step begins";
        EXPECT_EQ(get(w, W::frame), 24);
        EXPECT_EQ(get(w, W::step), 0);
        EXPECT_EQ(get(w, W::step_left), 0);
        if (run_after == 0) {
            EXPECT_EQ(get(kBody, GameObject::state_routine), routine(1, D::kRun));
            EXPECT_EQ(get(kBody, GameObject::target_velocity[0]), 2.0f);
            EXPECT_EQ(get(kBody, GameObject::velocity_step[0]), 0.125f);
            EXPECT_EQ(get(w, W::hold), 0);
        } else {
            EXPECT_EQ(get(kBody, GameObject::state_routine), routine(1, D::kWalk));
            EXPECT_EQ(get(w, W::hold), 50);
        }
    }
}

TEST_P(PairedPieceTest, WalkTurnsByChanceOnceTheHoldIsOver) {
    replace<angle_sine>("sine").returns_f(0.0f);
    replace<angle_cosine>("cosine").returns_f(1.0f);
    replace<sound_args_pan>("pan");
    FakeFunction& sound = replace<sound_request_effect>("sound");
    // The chance is a draw whose low six bits are all 0. 0x41 & 0x3F is 1 and keeps the creature
    // walking; 0x40 & 0x3F is 0 and starts the turn.
    FakeFunction& next = replace<random_next>("random").returns(0x41);
    put(kBody, GameObject::sub_state, D::kWalk);
    put(w, W::hold, 2);
    // The two calls take the hold from 2 to 0 without a draw, so the first draw comes on the third
    // call.
    for (int i = 0; i < 2; i++) caller.call(paired_piece_walk, kBody);
    EXPECT_EQ(get(w, W::hold), 0);
    EXPECT_EQ(next.call_count(), 0u) << "no draw while held";
    caller.call(paired_piece_walk, kBody);
    EXPECT_EQ(get(kBody, GameObject::sub_state), D::kWalk) << "0x41 & 0x3F is not 0";
    next.returns(0x40);
    put(kBody, GameObject::target_velocity[0], 2.0f);
    // The run routine makes the same draw. It stops the body before the turn and leaves run_after
    // at 0, which the turn reads as running on afterwards.
    caller.call(paired_piece_run, kBody);
    EXPECT_EQ(get(kBody, GameObject::sub_state), D::kTurn);
    EXPECT_EQ(get(kBody, GameObject::target_velocity[0]), 0.0f);
    EXPECT_EQ(get(w, W::run_after), 0);
    EXPECT_EQ(sound.last_call().arg(0), D::kTurnSound);
}

// An address inside the overlay that did not move with it would pass at the link address but fail
// at the second one.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, PairedPieceTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
