// The pop-up group in a scene on the real object core, creation, pool,
// hierarchy and sound requests, at its link address and elsewhere, with
// stand-ins for the kinds of other code (the body, the banner, the pooled
// objects, the carried pieces) and for the scatter service (its overlay is
// not loaded): a burst waits for its signal, emerges with its body, and its
// touch gives out the banner and the pool's objects, withdraws it and
// refuses later bursts; a collector started by its signal takes the
// player's carried pieces.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_pool.h"
#include "game/records/object_work.h"
#include "game/records/popup_group.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjPool;
using game::ObjProbeSet;
using game::ObjWork;
using game::PopupFrame;
using game::PopupGroupRecord;
using game::ProbeHeader;
using P = game::PopupGroupOverlay;

// Plays two full runs of the pop-up group with real objects: a burst from waiting to withdrawal,
// and a collector that takes two carried pieces. The fixture writes simple frame data into the
// overlay, registers the kinds and puts a fake scatter service in the registry. Signals are raised
// by writing the content flags, and touches by calling the contact routine each pop-up has
// installed. The group record lies in the overlay's data and outlasts single pop-ups, so what one
// touch leaves there decides whether later pop-ups may appear.
constexpr uint32_t kRom = 0xC6A300, kLink = 0x805222B0;
constexpr uint16_t kPooledKinds[7] = {0x4201, 0x4202, 0x4203, 0x4204, 0x4205, 0x4206, 0x4207};

class PopupGroupScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    PopupGroupScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // The index is the state number, and slot 0 stays empty.
        const uint32_t states[10] = {0,
                                     game::address_of<popup_group_state_burst>(),
                                     game::address_of<popup_group_state_until_collected>(),
                                     game::address_of<popup_group_state_retreat>(),
                                     game::address_of<popup_group_state_collector>(),
                                     game::address_of<popup_group_state_collector_retreat>(),
                                     game::address_of<popup_group_state_plain>(),
                                     game::address_of<popup_group_state_retreat_2>(),
                                     game::address_of<popup_group_state_passage_wait>(),
                                     game::address_of<popup_group_state_passage>()};
        for (uint32_t i = 0; i < 10; i++) mem().write<uint32_t>(base + P::kStateTable + 4 * i, states[i]);
        // Frame k rises k pixels above the base, its body at 0 .. k.
        for (uint32_t k = 0; k < 20; k++) {
            const uint32_t r = base + P::kFrames + PopupFrame::kSize * k;
            put(r, PopupFrame::y, -static_cast<int32_t>(k));
            put(r, PopupFrame::scale_x, 1.0f);
            put(r, PopupFrame::scale_y, 1.0f);
            put(r, PopupFrame::body_y, static_cast<int32_t>(k));
            put(r, PopupFrame::body_scale_x, 1.0f);
            put(r, PopupFrame::body_scale_y, 1.0f);
            // Step k simply shows frame k, so a position read from the scene gives the step
            // directly.
            mem().write<int32_t>(base + P::kSequenceFrames + 4 * k, static_cast<int32_t>(k));
            mem().write<int32_t>(base + P::kBodyFrames + 4 * k, static_cast<int32_t>(k));
            // The second sequence has 18 steps against 20 in the first, so its tables are filled
            // only that far.
            if (k < 18) mem().write<int32_t>(base + P::kSequenceFrames1 + 4 * k, static_cast<int32_t>(k));
            if (k < 18) mem().write<int32_t>(base + P::kBodyFrames1 + 4 * k, static_cast<int32_t>(k));
        }
        for (uint32_t k = 0; k < 4; k++) {
            // Idling uses the last four frames of each sequence: 16 to 19 for the first and 14 to
            // 17 for the second.
            mem().write<int32_t>(base + P::kIdleFrames + 4 * k, static_cast<int32_t>(16 + k));
            mem().write<int32_t>(base + P::kIdleFrames1 + 4 * k, static_cast<int32_t>(14 + k));
        }
        // The index of the last step, one less than the length of each sequence.
        mem().write<int32_t>(base + P::kLastSteps, 19);
        mem().write<int32_t>(base + P::kLastSteps + 4, 17);
        for (uint32_t i = 0; i < 6; i++) mem().write<float>(base + P::kCollectorScale + 4 * i, 1.0f);
        for (uint32_t i = 0; i < 8; i++) mem().write<float>(base + P::kScatterRise + 4 * i, -4.0f);
        mem().write<float>(base + P::kScatterSides, -1.0f);
        mem().write<float>(base + P::kScatterSides + 4, 1.0f);
        for (uint32_t i = 0; i < 7; i++) mem().write<uint16_t>(base + P::kBurstKinds + 2 * i, kPooledKinds[i]);
        // The kinds of other code.
        const uint32_t other = routine("other kind").addr();
        // Objects of these kinds only need to exist and be counted, so they share one fake init.
        for (uint16_t kind : kPooledKinds) add_kind_with_init(kind, other);
        add_kind_with_init(P::kBodyKind, other);
        add_kind_with_init(P::kBannerKind, other);
        add_kind_with_init(P::kCarriedKind, other);
        for (uint16_t kind : {P::kBurstKind, P::kCollectorKind, P::kPassageKind, P::kPlainKind})
            add_overlay_kind(kind, kRom);
        scatter = &routine("scatter service");
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        // The service is looked up by number in the registry's slot array, so the fake's address
        // goes into that slot, 4 bytes a slot.
        mem().write<uint32_t>(get(registry, ObjList::slots) + 4u * P::kScatterService, scatter->addr());
    }
    uint32_t body_of(uint32_t o) const { return get(get(o, GameObject::work), game::PopupWork::body); }
    // Follows the object's probe set to its header and calls the contact routine found there with
    // the player, so no real collision has to be arranged.
    void touch(uint32_t o) {
        const uint32_t header = get(get(o, GameObject::probe_set), ObjProbeSet::header);
        caller.call_addr(get(header, ProbeHeader::contact_routine), o, player);
    }
    uint32_t group() const { return base + P::kGroup; }
    uint32_t base = 0;
    zadove::test::FakeFunction* scatter = nullptr;
};

TEST_P(PopupGroupScene, TheBurstEmergesOnItsSignalAndItsTouchEndsThePlay) {
    const uint32_t o = place(P::kBurstKind, 300.0f, 120.0f);
    step();
    ASSERT_TRUE(live(o));
    const uint32_t body = body_of(o);
    ASSERT_NE(body, 0u);
    EXPECT_EQ(children(o), std::vector<uint32_t>{body});
    EXPECT_EQ(get(body, GameObject::kind_code), P::kBodyKind);
    EXPECT_EQ(get(body, GameObject::attach_mode), 2);
    EXPECT_EQ(get(body, GameObject::mode), 1);
    step(5);
    // Without its signal the burst neither shows nor moves, however many frames pass.
    EXPECT_EQ(get(o, GameObject::hidden), 1) << "waiting for its signal";
    EXPECT_EQ(x(o), 300.0f);

    put(GameGlobals::kAddress, GameGlobals::content_flags[0], 1u);
    // Twenty frames play steps 0 to 19, the first of them in the frame that shows the pop-up; the
    // 21st is the first idle frame.
    step(21);
    EXPECT_EQ(get(o, GameObject::hidden), 0);
    EXPECT_EQ(x(o), 300.0f + 18.0f);
    // The base lies 6 above where the burst was placed, and frame 19 rises another 19: 120 - 6 -
    // 19 = 95.
    EXPECT_EQ(y(o), 120.0f - 6.0f - 19.0f) << "at its last emerging frame";
    EXPECT_EQ(get(body, GameObject::frame_id), 16) << "idling";
    // Body frame 16 has body_y 16, so the body follows its idle frame while the pop-up stays at
    // frame 19.
    EXPECT_EQ(get(body, GameObject::local_pos[1]), 16.0f);

    touch(o);
    // The second touch finds the pop-up already ended and must add neither a sound nor more
    // objects.
    touch(o);
    EXPECT_EQ(get(group(), PopupGroupRecord::phase), P::kGroupBurst);
    EXPECT_EQ(one_shots(), std::vector<int32_t>{static_cast<int32_t>(P::kTouchSound)}) << "one reaction";
    step();
    EXPECT_EQ(objects_of_kind(P::kBannerKind).size(), 1u);
    // One object for each of the seven pooled kinds, all of them taken from the pool.
    EXPECT_EQ(get(base + P::kPool, ObjPool::in_use), 7);
    for (uint16_t kind : kPooledKinds) EXPECT_EQ(objects_of_kind(kind).size(), 1u) << kind;
    // The way back takes 20 steps, from 19 down to 0; the bound of 25 ends the loop even if the
    // burst never goes.
    for (int i = 0; i < 25 && live(o); i++) step();
    EXPECT_FALSE(live(o));
    EXPECT_FALSE(live(body));

    // The phase left in the group record by the first burst makes the init of a later one refuse.
    const uint32_t later = place(P::kBurstKind, 200.0f, 120.0f);
    step(2);
    EXPECT_FALSE(live(later)) << "the play has ended";
    const uint32_t plain = place(P::kPlainKind, 200.0f, 120.0f);
    step(2);
    EXPECT_TRUE(live(plain)) << "the plain one only yields to a collected group";
}

TEST_P(PopupGroupScene, TheCollectorTakesThePlayersCarriedPieces) {
    // With no signal record the collector has to start from its content flag alone, and its touch
    // has no record to update.
    put(GameGlobals::kAddress, GameGlobals::signal_record, 0u);
    const uint32_t o = place(P::kCollectorKind, 300.0f, 120.0f);
    step();
    ASSERT_TRUE(live(o));
    // Flag 2 belongs to the collector, as flag 0 does to the burst.
    put(GameGlobals::kAddress, GameGlobals::content_flags[2], 1u);
    step(3);
    EXPECT_EQ(get(o, GameObject::hidden), 0);
    // Two pieces carried, one on the other.
    const uint32_t lower = create(new_id(P::kCarriedKind), 0.0f, -20.0f);
    const uint32_t upper = create(new_id(P::kCarriedKind), 0.0f, -16.0f);
    ASSERT_NE(upper, 0u);
    caller.call(object_child_attach, player, lower);
    // The upper piece hangs on the lower one and not on the player, so the hand-over has to go
    // down two levels to find it.
    caller.call(object_child_attach, lower, upper);
    const uint32_t pw = get(player, GameObject::work);
    // The player's work record must agree with the hierarchy: a nonzero carried_piece starts the
    // hand-over, and pieces_above counts those on top of it.
    put(pw, ObjWork::carried_piece, lower);
    put(pw, ObjWork::pieces_above, uint8_t{1});
    step();

    touch(o);
    EXPECT_EQ(get(group(), PopupGroupRecord::phase), P::kGroupCollected);
    // One piece above plus the carried one itself makes 2.
    EXPECT_EQ(get(group(), PopupGroupRecord::handed_over), 2);
    ASSERT_EQ(scatter->call_count(), 2u);
    EXPECT_EQ(get(pw, ObjWork::carried_piece), 0u);
    // The lower piece must have been detached from the player before it is released.
    EXPECT_EQ(get(player, GameObject::child_count), 0);
    step(2);
    EXPECT_FALSE(live(lower));
    EXPECT_FALSE(live(upper));
    // The collector withdraws through the second sequence, 18 steps from 17 down to 0, which fits
    // within the bound.
    for (int i = 0; i < 25 && live(o); i++) step();
    EXPECT_FALSE(live(o)) << "withdrawn";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, PopupGroupScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
