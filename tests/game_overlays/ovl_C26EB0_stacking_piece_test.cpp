// The stacking pieces at their link address and elsewhere: picked up by the
// player, stacked on the top piece only, swaying and settling, the tower
// thrown off from the piece that swung over, and a lying piece's motion.
#include <bit>
#include <cmath>
#include <tuple>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/stacking_pieces.h"
#include "game/records/stage.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using game::ObjProbeSet;
using game::ObjWork;
using game::ProbeHeader;
using game::Rumble;
using game::StackingPieceWork;
using game::StageDesc;
using game::StageDescSet;
using zadove::test::FakeFunction;
using Overlay = game::StackingPieceOverlay;

constexpr uint32_t kRom = 0xC26EB0, kLink = 0x804CAB40;
constexpr uint32_t kPlayer = 0x80300000, kPlayerWork = 0x80310000;
constexpr uint32_t kPieces = 0x80320000,
                   kPieceStride = 0x1000;  // piece i: record, gfx +0x400, probes +0x500, header +0x600, work +0x800
// The carry service is reached through a chain set up in SetUp: the game globals point to the
// registry, the registry to its slots, and one of the slots to kService.
constexpr uint32_t kRegistry = 0x80340000, kSlots = 0x80340100, kService = 0x807E0000;
constexpr uint32_t kStage = 0x80350000;

uint32_t piece(uint32_t i) { return kPieces + kPieceStride * i; }

// Thirty ready-made pieces and a player, with the calls out of the overlay faked. Attaching and
// detaching are only recorded, so parent, children and child_count stay as a test sets them; a
// test that needs a standing tower has to write those links itself.
class StackingPieceTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* player_search = nullptr;
    FakeFunction* sound = nullptr;
    FakeFunction* hang = nullptr;
    FakeFunction* detach = nullptr;
    FakeFunction* reaction = nullptr;
    FakeFunction* service = nullptr;
    FakeFunction* carry = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        player_search = &replace<player_find>("player").returns(kPlayer);
        sound = &replace<sound_request_effect>("sound");
        replace<sound_args_pan_class>("sound args").returns(0x800F95B0);
        // The sound and its arguments are faked, so a test can check the sound number without a
        // running sound system.
        replace<slot_sound_parameter>("slot word").returns(7);
        hang = &replace<object_child_adopt>("attach");
        detach = &replace<object_detach>("detach");
        // These list changes are accepted without being checked; they're faked because the
        // hand-made pieces aren't entered in real lists.
        for (uint32_t list : {game::address_of<object_leave_contact_lists>(), game::address_of<object_leave_seekers>(),
                              game::address_of<object_leave_targets>(), game::address_of<object_join_seekers>()})
            replace(list, "category list");
        reaction = &replace<shared_state_request_mode_7>("reaction");
        carry = &replace<hold_put_back_interrupted>("carry");
        // 3 has bit 1 set, which picks the second throw factor.
        replace<random_next>("random").returns(3);
        // Exact sines and cosines stand in for the game's table.
        replace<angle_sine>("sine").does([](uint8_t*, zadove_context* ctx) {
            game::ret_f(ctx, static_cast<float>(std::sin(game::arg_f(ctx, 0) * M_PI / 180.0)));
        });
        replace<angle_cosine>("cosine").does([](uint8_t*, zadove_context* ctx) {
            game::ret_f(ctx, static_cast<float>(std::cos(game::arg_f(ctx, 0) * M_PI / 180.0)));
        });
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, 0x4001)
            .set(GameObject::work, kPlayerWork)
            .set(GameObject::mode, 1)
            .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
        // Each piece's slot number equals its index, unless a test changes it to tell the two
        // apart.
        for (uint32_t i = 0; i < 30; i++) {
            const uint32_t p = piece(i);
            make<GameObject>(p)
                .set(GameObject::kind_code, Overlay::kPieceKind)
                .set(GameObject::gfx, p + 0x400)
                .set(GameObject::probe_set, p + 0x500)
                .set(GameObject::work, p + 0x800)
                .set(GameObject::slot, int16_t(i));
            make<ObjProbeSet>(p + 0x500).set(ObjProbeSet::header, p + 0x600);
        }
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        ObjList::slots.set(rdram(), kRegistry, kSlots);
        service = &fake(kService, "carry service");
        // Entry 30 of the slot table, at four bytes each, is where the pick-up finds the service.
        wr<uint32_t>(rdram(), kSlots + 4 * 30, kService);
        StageDescSet::current.set(rdram(), GameGlobals::stage_descs.at(GameGlobals::kAddress), kStage);
        // The two factors differ so that a result shows which axis's factor was used.
        make<StageDesc>(kStage).set(StageDesc::step_factor_x, 2.0f).set(StageDesc::step_factor_y, 0.5f);
        // Row 2 of the state table, 12 bytes a row, gets made-up addresses that are only compared:
        // ending in 0 for a piece on the player, 1 for one on the carried piece and 2 for one
        // higher up. The first entry of row 1 is the lying state.
        for (uint32_t sub = 0; sub < 3; sub++)
            wr<uint32_t>(rdram(), base + Overlay::kPieceStates + 12 * 2 + 4 * sub, 0x807E1000u + sub);
        wr<uint32_t>(rdram(), base + Overlay::kPieceStates + 12, 0x807E2000u);
        // The carried state has to find the sway routine here: the fall-off test relies on that
        // state swaying the piece before it checks the angle.
        wr<uint32_t>(rdram(), base + Overlay::kRoutines, game::address_of<stacking_piece_sway_on_player>());
        wr<float>(rdram(), base + Overlay::kThrowFactors, 3.0f);
        wr<float>(rdram(), base + Overlay::kThrowFactors + 4, 5.0f);
        // Carried sway: push above 1 or below -1 at a quarter, limit 2.
        wr<float>(rdram(), base + game::kCarriedSway.push_factor, 1.0f);
        wr<float>(rdram(), base + game::kCarriedSway.limit, 2.0f);
        wr<float>(rdram(), base + game::kCarriedSway.fast, 1.0f);
        wr<float>(rdram(), base + game::kCarriedSway.slow, -1.0f);
        // The two restoring factors differ, so a result also shows which of them was applied.
        wr<float>(rdram(), base + game::kCarriedSway.restoring, -1.0f);
        wr<float>(rdram(), base + game::kCarriedSway.restoring_rising, -2.0f);
        wr<float>(rdram(), base + game::kCarriedSway.band_high, 3.0f);
        wr<float>(rdram(), base + game::kCarriedSway.band_low, -3.0f);
    }

    zadove::test::Record<GameObject> obj(uint32_t i) { return record<GameObject>(piece(i)); }
    zadove::test::Record<ObjWork> player_work() { return record<ObjWork>(kPlayerWork); }
};

TEST_P(StackingPieceTest, EntryServesTheTwoKinds) {
    // The last case is the number right after a served kind and must give no routine.
    for (auto [kind, init] :
         {std::tuple{0x4115u, game::address_of<stacking_piece_init>()},
          std::tuple{0x453Cu, game::address_of<stacking_piece_made_init>()}, std::tuple{0x4116u, 0u}}) {
        wr<uint16_t>(rdram(), 0x80308000, static_cast<uint16_t>(kind));
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80308000u)), init) << std::hex << kind;
    }
}

TEST_P(StackingPieceTest, PieceInitOrGoesWithoutWork) {
    // The allocator hands back the piece's prepared block, which lets the test dirty it beforehand
    // and look at it afterwards.
    FakeFunction& alloc = replace<object_work_alloc>("work").returns(piece(0) + 0x800);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    // Offset 0x80C is the last word of the 16-byte block, so finding it 0 later shows that the
    // block is cleared to its end.
    wr<uint32_t>(rdram(), piece(0) + 0x80C, 0xFFFFFFFFu);
    wr<float>(rdram(), base + Overlay::kDrag, 0.25f);
    wr<float>(rdram(), base + Overlay::kGravity, 0.75f);
    caller.call(stacking_piece_init, piece(0));
    EXPECT_EQ(alloc.last_call().arg(1), 16u);
    EXPECT_EQ(rd<uint32_t>(rdram(), piece(0) + 0x80C), 0u);
    // The lying state's made-up address, so init took the first entry of row 1.
    EXPECT_EQ(obj(0).get(GameObject::state_routine), 0x807E2000u);
    EXPECT_EQ(obj(0).get(GameObject::mode), 1);
    EXPECT_EQ(obj(0).get(GameObject::fullness), 255);
    EXPECT_EQ(obj(0).get(GameObject::message_routine), game::address_of<removal_routine_empty>());
    EXPECT_EQ(obj(0).get(GameObject::motion_routine), game::address_of<stacking_piece_lying_motion>());
    EXPECT_EQ(record<ObjGfx>(piece(0) + 0x400).get(ObjGfx::frame_flags), base + Overlay::kPieceGraphics);
    EXPECT_EQ(record<ProbeHeader>(piece(0) + 0x600).get(ProbeHeader::contact_routine_a),
              game::address_of<stacking_piece_landing_contact>());
    EXPECT_EQ(record<ProbeHeader>(piece(0) + 0x600).get(ProbeHeader::contact_routine),
              game::address_of<stacking_piece_contact>());
    // Drag goes to x and y, while z keeps a factor of 1.
    EXPECT_FLOAT_EQ(obj(0).get(GameObject::velocity_factor, 0), 0.25f);
    EXPECT_FLOAT_EQ(obj(0).get(GameObject::velocity_factor, 1), 0.25f);
    EXPECT_FLOAT_EQ(obj(0).get(GameObject::velocity_factor, 2), 1.0f);
    EXPECT_FLOAT_EQ(obj(0).get(GameObject::velocity_step, 1), 0.75f);
    EXPECT_EQ(destroy.call_count(), 0u);
    // Now the allocation fails. Piece 1 had a work address from the fixture, so the 0 found there
    // is the failed result stored by init. The object is destroyed and gets no state routine.
    alloc.returns(0);
    caller.call(stacking_piece_init, piece(1));
    EXPECT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(obj(1).get(GameObject::work), 0u);
    EXPECT_EQ(obj(1).get(GameObject::state_routine), 0u);
}

TEST_P(StackingPieceTest, PlayerPicksUpOnePieceOnly) {
    // Bit 1 of the flags is already set and must survive when the pick-up sets bit 0, so 2 becomes
    // 3. The carried object's value is there to be recognised in the call to the service.
    player_work().set(ObjWork::carry_flags, uint8_t{2}).set(ObjWork::carried_object, 0x1234u);
    caller.call(stacking_piece_contact, piece(0), kPlayer);
    EXPECT_EQ(obj(0).get(GameObject::state_routine), 0x807E1000u);
    EXPECT_EQ(player_work().get(ObjWork::carried_piece), piece(0));
    EXPECT_EQ(player_work().get(ObjWork::carry_flags), 3);
    EXPECT_EQ(carry->last_call().arg(1), kPlayerWork);
    EXPECT_EQ(service->last_call().arg(0), 0x1234u);
    EXPECT_EQ(service->last_call().arg(1), 1u);
    EXPECT_EQ(hang->last_call().arg(0), kPlayer);
    EXPECT_EQ(hang->last_call().arg(1), piece(0));
    EXPECT_EQ(record<ProbeHeader>(piece(0) + 0x600).get(ProbeHeader::want_list0), 1);
    EXPECT_EQ(sound->last_call().arg(0), 537u);
    EXPECT_EQ(get(Rumble::strength[0]), 50);
    EXPECT_EQ(get(Rumble::hold[0]), 10);
    EXPECT_EQ(get(Rumble::decay[0]), 9);
    // Already carrying, or hit: refused.
    for (auto [carried, mode] : {std::tuple{piece(0), uint8_t{1}}, std::tuple{0u, uint8_t{8}}}) {
        player_work().set(ObjWork::carried_piece, carried);
        record<GameObject>(kPlayer).set(GameObject::mode, mode);
        caller.call(stacking_piece_contact, piece(1), kPlayer);
        // Piece 1 never had a state, so a 0 means that the contact changed nothing, and the sound
        // count below shows that a refusal is silent.
        EXPECT_EQ(obj(1).get(GameObject::state_routine), 0u);
    }
    EXPECT_EQ(sound->call_count(), 1u);
}

TEST_P(StackingPieceTest, PiecesStackOnTheTopPieceOnly) {
    // Written by hand, because the faked attach doesn't link anything. The parent is what makes
    // piece 0 the carried piece.
    obj(0).set(GameObject::parent, kPlayer);
    // Slot 5 differs from index 3, which shows that the lower piece's work block remembers the
    // slot of the piece above it and not its place in the fixture.
    obj(3).set(GameObject::slot, int16_t{5});
    caller.call(stacking_piece_contact, piece(3), piece(0));
    EXPECT_EQ(obj(3).get(GameObject::state_routine), 0x807E1001u);  // on the carried piece
    EXPECT_EQ(rd<int32_t>(rdram(), piece(0) + 0x804), 5);
    EXPECT_EQ(player_work().get(ObjWork::pieces_above), 1);
    EXPECT_EQ(hang->last_call().arg(0), piece(0));
    // Piece 3 now rests on a piece and not on the player, so the next one to land on it gets the
    // state for higher pieces.
    obj(3).set(GameObject::parent, piece(0));
    caller.call(stacking_piece_contact, piece(4), piece(3));
    EXPECT_EQ(obj(4).get(GameObject::state_routine), 0x807E1002u);  // higher up
    EXPECT_EQ(player_work().get(ObjWork::pieces_above), 2);
    // With a child of its own, piece 3 is no longer the top one, and piece 5 is refused without a
    // sound: three contacts, two sounds.
    obj(3).set(GameObject::child_count, int16_t{1});
    caller.call(stacking_piece_contact, piece(5), piece(3));
    EXPECT_EQ(obj(5).get(GameObject::state_routine), 0u);
    EXPECT_EQ(sound->call_count(), 2u);
}

TEST_P(StackingPieceTest, StackingWithoutAPlayerCountsNothing) {
    player_search->returns(0);
    player_work().set(ObjWork::pieces_above, uint8_t{4});
    // The piece is still attached; only the count in the player's work block is skipped, as there
    // is no player to count for.
    caller.call(stacking_piece_contact, piece(3), piece(0));
    EXPECT_EQ(obj(3).get(GameObject::state_routine), 0x807E1001u);  // parent 0: taken as the player's
    EXPECT_EQ(hang->last_call().arg(0), piece(0));
    EXPECT_EQ(player_work().get(ObjWork::pieces_above), 4);
}

TEST_P(StackingPieceTest, LandingPieceIsOfferedToTheOneBelow) {
    FakeFunction& offered = fake(0x807E3000, "contact of the landing piece");
    // A fake as the landing piece's contact routine shows whether and how it is called, without a
    // real stacking.
    record<ProbeHeader>(piece(1) + 0x600).set(ProbeHeader::contact_routine, 0x807E3000u);
    record<ProbeHeader>(piece(0) + 0x600).set(ProbeHeader::want_list0, int16_t{1});
    constexpr uint32_t kVector = 0x80360000;
    // Zero and negative y aren't landings: only a vector with a positive y makes the lower piece
    // offer itself.
    for (float y : {0.0f, -1.0f}) {
        wr<float>(rdram(), kVector + 4, y);
        caller.call(stacking_piece_landing_contact, piece(0), piece(1), kVector);
    }
    EXPECT_EQ(offered.call_count(), 0u);
    wr<float>(rdram(), kVector + 4, 1.0f);
    caller.call(stacking_piece_landing_contact, piece(0), piece(1), kVector);
    ASSERT_EQ(offered.call_count(), 1u);
    // The landing piece comes first and the one below second, the order that the contact routine
    // expects when stacking.
    EXPECT_EQ(offered.last_call().arg(0), piece(1));
    EXPECT_EQ(offered.last_call().arg(1), piece(0));
    EXPECT_EQ(record<ProbeHeader>(piece(0) + 0x600).get(ProbeHeader::want_list0), 1);  // still nothing on it
    // Stands in for a successful stacking, which the fake contact doesn't carry out. Once
    // something sits on the piece, it stops asking for list 0.
    obj(0).set(GameObject::child_count, int16_t{1});
    caller.call(stacking_piece_landing_contact, piece(0), piece(1), kVector);
    EXPECT_EQ(record<ProbeHeader>(piece(0) + 0x600).get(ProbeHeader::want_list0), 0);
}

TEST_P(StackingPieceTest, CarriedPieceAloneSettlesUpright) {
    // Settling takes half a degree a call: 2 goes to 1.5, 1, 0.5 and 0. From 0 the next call goes
    // to 0.5 again, so a piece left alone rocks slightly and never comes to rest.
    obj(0).set(GameObject::local_rot, 2, 2.0f);
    std::vector<float> angles;
    for (int i = 0; i < 5; i++) {
        caller.call(stacking_piece_sway_on_player, piece(0));
        angles.push_back(obj(0).get(GameObject::local_rot, 2));
    }
    EXPECT_EQ(angles, (std::vector<float>{1.5f, 1.0f, 0.5f, 0.0f, 0.5f}));
    EXPECT_FLOAT_EQ(rd<float>(rdram(), piece(0) + 0x808), 5.0f);  // facing 0: toward +20
    // The piece turns about a point 14 below its origin, so leaning moves it sideways: at half a
    // degree, 5 - 14 x sin(0.5) is about 4.88.
    EXPECT_FLOAT_EQ(obj(0).get(GameObject::local_pos, 0),
                    5.0f - 14.0f * std::sin(0.5f * static_cast<float>(M_PI) / 180.0f));
    // The player's speed pushes it, a quarter of it, at most the limit.
    record<GameObject>(kPlayer).set(GameObject::velocity, 0, 20.0f).set(GameObject::pose, 1);
    caller.call(stacking_piece_sway_on_player, piece(0));
    EXPECT_FLOAT_EQ(obj(0).get(GameObject::local_rot, 2), 0.5f - 2.0f);
    EXPECT_FLOAT_EQ(rd<float>(rdram(), piece(0) + 0x808), 4.0f);
    // No player: nothing moves.
    player_search->returns(0);
    caller.call(stacking_piece_sway_on_player, piece(0));
    EXPECT_FLOAT_EQ(obj(0).get(GameObject::local_rot, 2), -1.5f);
}

TEST_P(StackingPieceTest, UnderATowerSmallAnglesArePushedOut) {
    player_work().set(ObjWork::pieces_above, uint8_t{1});
    // Angles inside the band of 3 either way are first moved out to its edge, with 0 going to the
    // positive side; 10 is outside and stays. The pull back comes after that, so 0 ends at 3 -
    // sin(3), about 2.95, and 10 at about 9.83.
    for (auto [before, after] : {std::tuple{0.0f, 3.0f}, std::tuple{-1.0f, -3.0f}, std::tuple{10.0f, 10.0f}}) {
        obj(0).set(GameObject::local_rot, 2, before);
        caller.call(stacking_piece_sway_on_player, piece(0));
        // v = -k sin(a) = sin(a) with k = -1: the angle moves back by sin(a).
        const float a = after;
        EXPECT_FLOAT_EQ(obj(0).get(GameObject::local_rot, 2), a - std::sin(a * static_cast<float>(M_PI) / 180.0f))
            << before;
    }
}

TEST_P(StackingPieceTest, TowerComesOffWhenSwungOver) {
    // Just short of the limit nothing may happen.
    obj(0).set(GameObject::local_rot, 2, 79.9f);
    caller.call(stacking_piece_check_fall_off, piece(0));
    EXPECT_EQ(detach->call_count(), 0u);
    // Pushed past 80 by the sway: clamped to 80 and off in the same frame.
    obj(0).set(GameObject::local_rot, 2, 79.0f);
    // A quarter of -8 pushes by 2, which takes 79 to 81, past the limit. The carried state sways
    // first and checks afterwards, so the piece doesn't wait another frame to come off.
    record<GameObject>(kPlayer).set(GameObject::velocity, 0, -8.0f);
    player_work()
        .set(ObjWork::carried_piece, piece(0))
        .set(ObjWork::pieces_above, uint8_t{0})
        .set(ObjWork::carry_flags, uint8_t{3});
    caller.call(stacking_piece_state_carried, piece(0));
    EXPECT_FLOAT_EQ(obj(0).get(GameObject::local_rot, 2), 80.0f);
    EXPECT_EQ(detach->call_count(), 1u);
    EXPECT_EQ(sound->last_call().arg(0), 538u);
    EXPECT_EQ(get(Rumble::strength[0]), 100);
    EXPECT_EQ(player_work().get(ObjWork::carried_piece), 0u);
    // Only bit 0 is cleared, undoing what the pick-up set; bit 1 stays.
    EXPECT_EQ(player_work().get(ObjWork::carry_flags), 2);
    EXPECT_EQ(reaction->call_count(), 1u);
    // A hit player drops it at any angle; -80 as well as 80.
    for (auto [angle, mode, off] : {std::tuple{0.0f, uint8_t{8}, true}, std::tuple{0.0f, uint8_t{7}, false},
                                    std::tuple{-80.0f, uint8_t{1}, true}}) {
        obj(1).set(GameObject::local_rot, 2, angle);
        record<GameObject>(kPlayer).set(GameObject::mode, mode);
        // The call count carries over from the cases before, so only the difference is compared.
        const size_t before = detach->call_count();
        caller.call(stacking_piece_check_fall_off, piece(1));
        EXPECT_EQ(detach->call_count(), before + (off ? 1 : 0)) << angle << " " << int(mode);
    }
}

TEST_P(StackingPieceTest, ThrowGoesTopFirstFourDegreesLowerEach) {
    // A chain of 28 pieces, each on the one before (child slot 2).
    for (uint32_t i = 0; i + 1 < 28; i++) {
        // A piece finds the next one up in two steps: its work block holds a child slot number,
        // and that slot holds the piece. Both have to be filled in for the chain to hold.
        obj(i).set(GameObject::children, 2, piece(i + 1));
        wr<int32_t>(rdram(), piece(i) + 0x804, 2);
    }
    // The top piece names slot 2 as well, but no piece was put there; the climb has to end on the
    // empty slot.
    wr<int32_t>(rdram(), piece(27) + 0x804, 2);
    // The angle is passed as raw float bits in an integer argument.
    caller.call(stacking_piece_throw_off, piece(0), std::bit_cast<uint32_t>(90.0f));
    ASSERT_EQ(detach->call_count(), 28u);
    // The top piece comes off first and the carried one last, so no piece is let go while another
    // still hangs on it.
    EXPECT_EQ(detach->calls().front().arg(0), piece(27));
    EXPECT_EQ(detach->calls().back().arg(0), piece(0));
    // Random bit 1: factor 5; speed = cos(t) x 0.5 x 5.
    for (uint32_t i : {0u, 1u, 25u, 26u, 27u}) {
        const float t = std::max(90.0f - 4.0f * static_cast<float>(i), -10.0f);
        EXPECT_FLOAT_EQ(obj(i).get(GameObject::velocity, 0),
                        static_cast<float>(std::cos(t * M_PI / 180.0)) * 0.5f * 5.0f)
            << i;
    }
    // The fixture fills only the first entry of this row, so the expected routine is read from the
    // loaded table itself.
    EXPECT_EQ(obj(0).get(GameObject::state_routine), 0u + rd<uint32_t>(rdram(), base + Overlay::kPieceStates + 12 + 4));
    EXPECT_EQ(obj(0).get(GameObject::sub_state), 1);
    EXPECT_EQ(obj(0).get(GameObject::run_level), 1);
    // A thrown piece gives up the lying motion for the shared default one.
    EXPECT_EQ(obj(0).get(GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_FLOAT_EQ(obj(0).get(GameObject::target_velocity, 1), 6.0f);
}

TEST_P(StackingPieceTest, LyingPieceMovesWithDragAndGravity) {
    wr<float>(rdram(), base + Overlay::kFallTerm, 1.0f);
    // The ground angle of 60 has a cosine of one half, which keeps the sums easy to follow.
    obj(0)
        .set(GameObject::velocity, {4.0f, 2.0f, 0.5f})
        .set(GameObject::velocity_factor, {0.25f, 0.5f, 1.0f})
        .set(GameObject::displacement, {1.0f, 3.0f})
        .set(GameObject::last_step_x, 0.25f)
        .set(GameObject::ground_angle, 60.0f)
        .set(GameObject::local_pos, {10.0f, 20.0f, 30.0f});
    caller.call(stacking_piece_lying_motion, piece(0));
    // Drag and fall term cancel out here, so the vertical speed stays at 2. The height then moves
    // by speed plus displacement, 2 + 3, times the y factor of 0.5, from 20 to 22.5.
    EXPECT_FLOAT_EQ(obj(0).get(GameObject::velocity_step, 1), 0.0f);  // 1 - 0.5 x 2
    EXPECT_FLOAT_EQ(obj(0).get(GameObject::velocity, 1), 2.0f);
    EXPECT_FLOAT_EQ(obj(0).get(GameObject::local_pos, 1), 20.0f + 5.0f * 0.5f);
    EXPECT_FLOAT_EQ(obj(0).get(GameObject::local_pos, 2), 30.75f);
    // Drag alone acts along x: -0.25 x 4 = -1 takes the speed to 3. The slope halves it to 1.5,
    // the displacement adds 1 without being halved, and the x factor doubles the sum, so x goes
    // from 10 to 15.
    EXPECT_FLOAT_EQ(obj(0).get(GameObject::velocity_step, 0), -1.0f);
    EXPECT_FLOAT_EQ(obj(0).get(GameObject::velocity, 0), 3.0f);
    EXPECT_NEAR(obj(0).get(GameObject::local_pos, 0), 10.0f + (3.0f * 0.5f + 1.0f) * 2.0f, 1e-5);
}

TEST_P(StackingPieceTest, MadeKindTakesItsTablesState) {
    constexpr uint32_t kMotions = 0x80370000, kPoses = 0x80370100;
    FakeFunction& start = fake(0x807E4000, "entry start");
    // The path through the tables is what is tested: a pointer leads to the descriptors,
    // descriptor 0 names entry 1, and that entry picks the state, the start routine and the pose
    // list. Entry 1 is used and not 0, because a missing index would go unnoticed with 0.
    wr<uint32_t>(rdram(), base + Overlay::kMotions, kMotions);
    wr<int32_t>(rdram(), kMotions, 1);  // descriptor 0: entry 1
    wr<uint32_t>(rdram(), base + Overlay::kMadeStates + 4, 0x807E5000u);
    // Entries are 20 bytes long, with the start routine at offset 8 and the pose list at 12.
    wr<uint32_t>(rdram(), base + Overlay::kMadeEntries + 20 + 8, 0x807E4000u);
    wr<uint32_t>(rdram(), base + Overlay::kMadeEntries + 20 + 12, kPoses);
    // The old frame_id of 3 is the index into the list of 16-bit poses, and the 77 found there
    // replaces it.
    wr<uint16_t>(rdram(), kPoses + 2 * 3, 77);
    obj(0).set(GameObject::hidden, 1).set(GameObject::frame_id, 3).set(GameObject::kind_word, 5);
    caller.call(stacking_piece_made_init, piece(0));
    EXPECT_EQ(obj(0).get(GameObject::state_routine), 0x807E5000u);
    EXPECT_EQ(obj(0).get(GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(obj(0).get(GameObject::entry_variant), 1);
    EXPECT_EQ(obj(0).get(GameObject::hidden), 0);
    EXPECT_EQ(obj(0).get(GameObject::kind_word), 0);
    EXPECT_EQ(record<ObjGfx>(piece(0) + 0x400).get(ObjGfx::frame_flags), base + Overlay::kMadeGraphics);
    EXPECT_EQ(start.call_count(), 1u);
    EXPECT_EQ(obj(0).get(GameObject::frame_id), 77);
}

// Expected addresses in the tests are built from base or looked up by routine, so the same bodies
// hold at both places.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, StackingPieceTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
