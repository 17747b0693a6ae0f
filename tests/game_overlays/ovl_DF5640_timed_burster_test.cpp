// The timed burster at its link address and elsewhere: its service and
// the refusals of it, the set-up, the hold, the fall with its bounces and
// landings, the time on the ground with its companion, pulse and looping
// sound, the burst, the player's touch and the messages.
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/timed_burster.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjProbeSet;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using D = game::TimedBursterOverlay;
using W = game::TimedBursterWork;

// Calls the burster's routines one at a time on hand-laid records, with work memory, sound,
// release and destroy replaced by fakes that record their calls. A test normally runs init first,
// since that sets the state, the routines and the work pointer the others rely on. It then writes
// the fields a routine reads, calls it, and checks the fields and the fakes' arguments. States are
// chained by calling the next routine by hand, because no frame loop runs here.
constexpr uint32_t kRom = 0xDF5640, kLink = 0x806D8EC0;
// These records sit at fixed places in one memory, so a new one needs a range of its own. kGfx,
// kSet and kHeader are only 0x80 bytes apart.
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300300, kSet = 0x80300380, kHeader = 0x80300400;
constexpr uint32_t kWork = 0x80300500, kPlayer = 0x80300800, kCompanion = 0x80300C00;
constexpr uint32_t kRegistry = 0x8030A000, kSlots = 0x8030A100, kKindId = 0x8030B000, kPan = 0x8030B100;
constexpr uint32_t kService = 0x80703000;

// Parameterised by load address. SetUp wires object, graphics record, probe set and header
// together but leaves init to each test, so that a test can change a fake or a flag beforehand.
class TimedBursterTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Scale i holds 1 + i, so each of the six pairs differs: pair n is 1 + 2n and 2 + 2n. A
        // wrong index therefore gives a wrong number.
        for (uint32_t i = 0; i < 12; i++) mem().write<float>(base + D::kScales + 4 * i, 1.0f + static_cast<float>(i));
        mem().write<float>(base + D::kFallStep, 0.25f);
        mem().write<float>(base + D::kBounceX, 0.5f);
        mem().write<float>(base + D::kBounceY, -0.75f);
        make<GameObject>(kObj).set(GameObject::gfx, kGfx).set(GameObject::probe_set, kSet);
        // The contact test tells the player from other objects by this; the record at kCompanion
        // gets no such kind.
        make<GameObject>(kPlayer).set(GameObject::kind_code, game::ObjId::kPlayerKind);
        put(kSet, ObjProbeSet::header, kHeader);
        put(game::GameGlobals::kAddress, game::GameGlobals::service_registry, kRegistry);
        put(kRegistry, game::ObjList::slots, kSlots);
        put(kRegistry, game::ObjList::capacity, int16_t{50});
        // Stands in for the allocator by storing kWork in the object and returning it. When
        // work_given is false it returns 0 and stores nothing. The flag is read at each call, so a
        // test may change it between two set-ups.
        work = &replace<object_work_alloc>("work memory").does([this](uint8_t* rdram, zadove_context* ctx) {
            if (work_given) GameObject::work.set(rdram, game::arg_u32(rdram, ctx, 0), kWork);
            game::ret(ctx, work_given ? kWork : 0u);
        });
        destroy = &replace<object_destroy>("destroy");
        tree_release = &replace<object_tree_release>("tree release");
        replace<sound_args_pan>("pan").returns(kPan);
        effect = &replace<sound_request_effect>("effect");
        // 10 is the answer for no free column, so by default no looping sound starts. Tests that
        // want one return a lower number.
        start_free = &replace<sound_request_table_start_free>("start free").returns(10);
        start = &replace<sound_request_table_start>("start");
        // Nonzero means the sound in that column still plays, which is what lets the update be
        // called.
        busy = &replace<sound_request_table_busy>("busy").returns(1);
        update = &replace<sound_request_table_update>("update");
        stop = &replace<sound_request_table_stop>("stop");
    }
    // Clears the work pointer first, so a second set-up in the same test cannot pass on the memory
    // left by the first.
    void init() {
        put(kObj, GameObject::work, 0u);
        caller.call(timed_burster_init, kObj);
    }
    void set_slot(uint32_t n, uint32_t routine) { mem().write<uint32_t>(kSlots + 4 * n, routine); }
    uint32_t slot(uint32_t n) { return mem().read<uint32_t>(kSlots + 4 * n); }

    uint32_t base = 0;
    // Set to false to make the next set-up fail for want of work memory.
    bool work_given = true;
    // Filled in by SetUp and null until then; they let tests change return values and count calls.
    FakeFunction *work = nullptr, *destroy = nullptr, *tree_release = nullptr, *effect = nullptr;
    FakeFunction *start_free = nullptr, *start = nullptr, *busy = nullptr, *update = nullptr, *stop = nullptr;
};

TEST_P(TimedBursterTest, EntryOffersTheServiceAtEveryCall) {
    for (const uint16_t kind : {D::kKind, uint16_t{0x1234}}) {
        // The slot is emptied in each round, so the second call has to write it again. The second
        // kind, 0x1234, shows that the offer does not depend on the kind passed in.
        set_slot(D::kServiceSlot, 0u);
        mem().write<uint16_t>(kKindId, kind);
        EXPECT_EQ(call_u32(timed_burster_entry, kKindId), game::address_of<timed_burster_init>());
        EXPECT_EQ(slot(D::kServiceSlot), game::address_of<timed_burster_make>()) << kind;
    }
}

TEST_P(TimedBursterTest, ServiceMakesABursterWithAFreeInstanceOnly) {
    FakeFunction& instance = replace<kind_free_instance_number>("instance").returns(0x205);
    FakeFunction& create = replace<object_create>("create").returns(kObj);
    EXPECT_EQ(call_u32(timed_burster_make), kObj);
    EXPECT_EQ(instance.last_call().arg(0), D::kKind);
    // The low ten bits of 0x45B92605 are 0x205, the instance number the fake gave out.
    EXPECT_EQ(create.last_call().arg(0), 0x45B92605u);
    EXPECT_EQ(create.last_call().arg(1), 0u);
    // A failed create is passed on to the caller as 0.
    create.returns(0);
    EXPECT_EQ(call_u32(timed_burster_make), 0u);
    // 1023 is no instance number: nothing is made with it.
    instance.returns(1023);
    EXPECT_EQ(call_u32(timed_burster_make), 0u);
    // Two creates for three requests: with 1023 the service gives up before it reaches
    // object_create.
    EXPECT_EQ(create.call_count(), 2u);
}

TEST_P(TimedBursterTest, SetUpHoldsItOrDestroysItWithoutWork) {
    init();
    EXPECT_EQ(get(kObj, GameObject::mode), D::kMode);
    EXPECT_EQ(get(kObj, GameObject::sub_state), D::kHeld);
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<timed_burster_state_held>());
    EXPECT_EQ(get(kObj, GameObject::removal_routine), game::address_of<timed_burster_remove>());
    EXPECT_EQ(get(kObj, GameObject::message_routine), game::address_of<timed_burster_message>());
    EXPECT_EQ(get(kObj, GameObject::sound_column), D::kNoColumn);
    // The graphics address is counted from the load address, so it moves with the overlay.
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + D::kGraphics);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine_a), game::address_of<timed_burster_contact>());
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<removal_routine_empty>());
    // Pair 1 is 1 + 2 * 1 = 3 and 2 + 2 * 1 = 4, so set-up has already moved the pulse on from
    // pair 0.
    EXPECT_EQ(get(kObj, GameObject::local_scale[0]), 3.0f) << "one pulse: the second pair";
    EXPECT_EQ(get(kObj, GameObject::local_scale[1]), 4.0f);
    EXPECT_EQ(work->last_call().arg(1), W::kSize);
    EXPECT_EQ(destroy->call_count(), 0u);

    work_given = false;
    // A marker value: if it is still there afterwards, set-up stopped without installing its
    // state.
    put(kObj, GameObject::state_routine, 0x1234u);
    init();
    ASSERT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(destroy->last_call().arg(0), kObj);
    EXPECT_EQ(get(kObj, GameObject::state_routine), 0x1234u);
}

TEST_P(TimedBursterTest, PulseGoesRoundSixScales) {
    init();
    const uint32_t block = GameObject::step_block.at(kObj);
    // From 4 it goes to the last pair, whose first scale is 1 + 2 * 5 = 11. From 5 it wraps to
    // pair 0 and scale 1; a step of 6 would read past the twelve floats.
    for (const auto& [from, to] : {std::pair{4, 5}, std::pair{5, 0}}) {
        put(block, game::ObjStepBlock::step, from);
        caller.call(timed_burster_pulse, kObj);
        EXPECT_EQ(get(block, game::ObjStepBlock::step), to);
        EXPECT_EQ(get(kObj, GameObject::local_scale[0]), 1.0f + 2.0f * static_cast<float>(to));
    }
}

TEST_P(TimedBursterTest, HeldUntilItsParentLetsGo) {
    init();
    // Any record will do as the parent here; the player's is simply at hand.
    put(kObj, GameObject::parent, kPlayer);
    caller.call(timed_burster_state_held, kObj);
    EXPECT_EQ(get(kObj, GameObject::sub_state), D::kHeld);
    put(kObj, GameObject::parent, 0u);
    caller.call(timed_burster_state_held, kObj);
    EXPECT_EQ(get(kObj, GameObject::sub_state), D::kFalling);
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<timed_burster_state_fall>());
    EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
    // The step is the 0.25 that SetUp wrote into the overlay's data, so this also checks that it
    // is read from the load address.
    EXPECT_EQ(get(kObj, GameObject::velocity_step[1]), 0.25f);
    EXPECT_EQ(get(kObj, GameObject::target_velocity[1]), 4.0f);
}

// Contact is looked at before the carrier. With 0x100 or 0x800 set it bounces if it has fewer than
// three landings and a speed of at least 1, and otherwise lands. Without such contact a carrier
// makes it land, and with neither it keeps falling.
TEST_P(TimedBursterTest, FallBouncesWhileFastAndLands) {
    struct Case {
        uint32_t contact;
        uint8_t landings;
        float speed_y;
        uint32_t carrier;
        // Both false means it goes on falling with its speeds unchanged.
        bool lands, bounces;
    };
    // The rows pin the edges: two landings still bounce and three do not, speed 1.0 still bounces
    // and 0.5 does not. 0x0FF is no floor contact, and in the last row contact wins over the
    // carrier.
    const Case cases[] = {{0x100, 0, 2.0f, 0, false, true},  {0x800, 2, 2.0f, 0, false, true},
                          {0x100, 3, 2.0f, 0, true, false},  {0x100, 0, 0.5f, 0, true, false},
                          {0x100, 0, 1.0f, 0, false, true},  {0x000, 0, 2.0f, kPlayer, true, false},
                          {0x0FF, 0, 2.0f, 0, false, false}, {0x100, 0, 2.0f, kPlayer, false, true}};
    init();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << std::hex << c.contact << " landings " << int{c.landings} << " speed " << c.speed_y);
        // An earlier row may have landed and changed state, so each row starts again from the
        // fall.
        put(kObj, GameObject::state_routine, game::address_of<timed_burster_state_fall>());
        put(kObj, GameObject::sub_state, D::kFalling);
        put(kSet, ObjProbeSet::contact, c.contact);
        put(kSet, ObjProbeSet::landings, c.landings);
        put(kSet, ObjProbeSet::carrier, c.carrier);
        for (uint32_t i = 0; i < 2; i++) {
            // With no velocity step, the speeds checked below can only come from the bounce or the
            // landing.
            put(kObj, GameObject::target_velocity[i], 0.0f);
            put(kObj, GameObject::velocity_step[i], 0.0f);
        }
        put(kObj, GameObject::velocity[0], 2.0f);
        put(kObj, GameObject::velocity[1], c.speed_y);
        caller.call(timed_burster_state_fall, kObj);
        EXPECT_EQ(get(kObj, GameObject::sub_state), c.lands ? D::kGrounded : D::kFalling);
        // A bounce gives 2 * 0.5 = 1 sideways and, at speed 2, 2 * -0.75 = -1.5 vertically.
        // Landing clears only the sideways speed and leaves the vertical one as it was.
        EXPECT_EQ(get(kObj, GameObject::velocity[0]), c.lands ? 0.0f : c.bounces ? 1.0f : 2.0f);
        EXPECT_EQ(get(kObj, GameObject::velocity[1]), c.bounces ? c.speed_y * -0.75f : c.speed_y);
        if (c.lands) {
            EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<timed_burster_state_grounded>());
            // Landing loads the time on the ground into kind_word, so each new landing starts the
            // wait afresh.
            EXPECT_EQ(get(kObj, GameObject::kind_word), D::kGroundFrames);
        }
    }
}

TEST_P(TimedBursterTest, BurstsOnItsHundredNinetySecondGroundedFrame) {
    FakeFunction& companion = fake(kService, "companion").returns(kCompanion);
    init();
    caller.call(timed_burster_land, kObj);
    // One positive and one negative half show that the burst multiplies both by 4 and keeps the
    // sign: 5 becomes 20 and -6 becomes -24.
    put(kHeader, ProbeHeader::box_half[0], int16_t{5});
    put(kHeader, ProbeHeader::box_half[1], int16_t{-6});
    // One frame short of the burst. The companion slot is still empty, so none of these frames may
    // call it or store a companion.
    for (int i = 0; i < 191; i++) caller.call(timed_burster_state_grounded, kObj);
    EXPECT_EQ(get(kObj, GameObject::sub_state), D::kGrounded);
    EXPECT_EQ(get(kWork, W::companion), 0u) << "slot 31 empty: skipped";
    // Filled only now, to show that the companion is looked for on every grounded frame until one
    // is made, even on the last.
    set_slot(D::kCompanionSlot, companion.addr());
    caller.call(timed_burster_state_grounded, kObj);
    EXPECT_EQ(get(kObj, GameObject::sub_state), D::kBursting);
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<timed_burster_state_burst>());
    EXPECT_EQ(get(kHeader, ProbeHeader::box_half[0]), 20);
    EXPECT_EQ(get(kHeader, ProbeHeader::box_half[1]), -24);
    EXPECT_EQ(get(kWork, W::companion), kCompanion);
    EXPECT_EQ(companion.last_call().arg(0), kObj);
    // Called by hand once more although the state is already the burst: the companion kept in the
    // work memory stops a second one being made.
    caller.call(timed_burster_state_grounded, kObj);
    EXPECT_EQ(companion.call_count(), 1u) << "one companion";
    // 191 + 1 + 1 calls, each finding no free column because the fake still answers 10.
    EXPECT_EQ(start_free->call_count(), 193u) << "every column busy: tried again each frame";
}

TEST_P(TimedBursterTest, LoopingSoundStartsInAFreeColumnAndFollowsWhilePlaying) {
    init();
    start_free->returns(3);
    // The first call finds column 3, remembers it in the object and starts the sound there. Later
    // calls go by the remembered column and do not search again.
    caller.call(timed_burster_sound_keep, kObj);
    EXPECT_EQ(get(kObj, GameObject::sound_column), 3);
    EXPECT_EQ(start_free->last_call().arg(0), D::kSoundRow);
    ASSERT_EQ(start->call_count(), 1u);
    EXPECT_EQ(start->last_call().arg(1), 3u);
    EXPECT_EQ(start->last_call().arg(2), kPan);
    caller.call(timed_burster_sound_keep, kObj);
    ASSERT_EQ(update->call_count(), 1u);
    EXPECT_EQ(update->last_call().arg(1), 3u);
    // The sound is no longer playing: the object neither updates it nor gives up its column, so it
    // does not start anew.
    busy->returns(0);
    caller.call(timed_burster_sound_keep, kObj);
    EXPECT_EQ(update->call_count(), 1u);
    EXPECT_EQ(get(kObj, GameObject::sound_column), 3) << "kept while it does not play";
    EXPECT_EQ(start_free->call_count(), 1u);

    FakeFunction& released = replace<object_release_hook_default>("default release");
    // Removal stops the sound, forgets the column and then hands the object to the default
    // release. The order matters to later calls: with the column forgotten, the stop below does
    // nothing.
    caller.call(timed_burster_remove, kObj);
    EXPECT_EQ(stop->last_call().arg(1), 3u);
    EXPECT_EQ(get(kObj, GameObject::sound_column), D::kNoColumn);
    EXPECT_EQ(released.last_call().arg(0), kObj);
    caller.call(timed_burster_sound_stop, kObj);
    EXPECT_EQ(stop->call_count(), 1u);
}

TEST_P(TimedBursterTest, BurstSendsAPuffOfItsSizeAndGoes) {
    std::vector<uint32_t> puff;
    // The words are copied during the call, because the argument record need not outlive it.
    FakeFunction& slot4 = fake(kService, "puff").does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t r = game::arg_u32(rdram, ctx, 0);
        for (uint32_t i = 0; i < game::EffectArgs::kSize; i += 4) puff.push_back(rd<uint32_t>(rdram, r + i));
    });
    init();
    // A column is set by hand so that the burst has a sound to stop.
    put(kObj, GameObject::sound_column, int16_t{2});
    record<GameObject>(kObj)
        .set(GameObject::world_pos, {10.0f, 20.0f, 30.0f})
        .set(GameObject::local_scale, {0.5f, 0.25f, 1.0f});
    // First with an empty slot, then with a filled one. Both bursts make their sound, but only the
    // second sends a puff, so exactly one record is collected.
    for (const bool filled : {false, true}) {
        set_slot(D::kBurstSlot, filled ? slot4.addr() : 0u);
        caller.call(timed_burster_state_burst, kObj);
    }
    // Ten words: a zero, the world position, then the first two scales times 8 (0.5 gives 4 and
    // 0.25 gives 2), and zeros for the rest. The third scale, 1.0, is not passed on.
    const std::vector<uint32_t> expected = {0u,
                                            zadove_float_to_bits(10.0f),
                                            zadove_float_to_bits(20.0f),
                                            zadove_float_to_bits(30.0f),
                                            zadove_float_to_bits(4.0f),
                                            zadove_float_to_bits(2.0f),
                                            0u,
                                            0u,
                                            0u,
                                            0u};
    EXPECT_EQ(puff, expected);
    ASSERT_EQ(effect->call_count(), 2u);
    EXPECT_EQ(effect->last_call().arg(0), D::kBurstSound);
    // One stop for two bursts, since the first already forgot the column.
    EXPECT_EQ(stop->call_count(), 1u);
    EXPECT_EQ(tree_release->last_call().arg(0), kObj);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
}

TEST_P(TimedBursterTest, OnlyThePlayersTouchBurstsIt) {
    // Returning 0 plays the case where the player's state refuses the hurt; the burst must not
    // depend on the answer.
    FakeFunction& hurt = replace<shared_state_request_contact>("hurt").returns(0);
    init();
    // A touch by another object changes nothing and asks for no hurt.
    caller.call(timed_burster_contact, kObj, kCompanion, 0x8030B200u);
    EXPECT_EQ(hurt.call_count(), 0u);
    EXPECT_EQ(get(kObj, GameObject::sub_state), D::kHeld);
    caller.call(timed_burster_contact, kObj, kPlayer, 0x8030B200u);
    ASSERT_EQ(hurt.call_count(), 1u);
    // The player comes first and the burster second, the reverse of the order in which the contact
    // routine gets them.
    EXPECT_EQ(hurt.last_call().arg(0), kPlayer);
    EXPECT_EQ(hurt.last_call().arg(1), kObj);
    EXPECT_EQ(hurt.last_call().arg(2), 0x8030B200u);
    EXPECT_EQ(hurt.last_call().arg(3), 0u);
    EXPECT_EQ(get(kObj, GameObject::sub_state), D::kBursting) << "refused or not";
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<timed_burster_state_burst>());
}

TEST_P(TimedBursterTest, MessagesSendItAwayOrDropIt) {
    FakeFunction& fall_away = replace<spit_launch>("fall away");
    FakeFunction& handlers = replace<probe_handlers_default_set>("handlers");
    init();
    put(kWork, W::companion, kCompanion);
    // Hidden and on another frame beforehand, so that both being cleared can be seen.
    put(kObj, GameObject::hidden, uint8_t{1});
    put(kObj, GameObject::frame_id, uint16_t{9});
    // The extra 0x300 shows that bits above the low byte do not keep the message from being
    // recognised.
    caller.call(timed_burster_message, kObj, 0x300u | D::kMessageFallAway);
    EXPECT_EQ(fall_away.last_call().arg(0), kObj);
    EXPECT_EQ(tree_release->last_call().arg(0), kCompanion);
    // The pointer is cleared along with the release; otherwise the second message would release
    // the same companion twice.
    EXPECT_EQ(get(kWork, W::companion), 0u);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 0);
    EXPECT_EQ(get(kObj, GameObject::hidden), 0);
    caller.call(timed_burster_message, kObj, D::kMessageFallAway);
    EXPECT_EQ(tree_release->call_count(), 1u) << "no companion now";

    // Mode and visibility are disturbed first, so the drop has to restore them itself. It also
    // starts the fall at once, without passing through the held state.
    put(kObj, GameObject::mode, uint8_t{103});
    put(kObj, GameObject::hidden, uint8_t{1});
    caller.call(timed_burster_message, kObj, D::kMessageDrop);
    EXPECT_EQ(get(kObj, GameObject::mode), D::kMode);
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<timed_burster_state_fall>());
    // The drop puts the default handlers back on the object's own probe set, which the fall needs
    // for its floor contact.
    EXPECT_EQ(handlers.last_call().arg(0), kSet);
    EXPECT_EQ(get(kObj, GameObject::hidden), 0);

    put(kObj, GameObject::hidden, uint8_t{1});
    caller.call(timed_burster_message, kObj, 104u);
    EXPECT_EQ(get(kObj, GameObject::hidden), 1) << "other codes do nothing";
    // Two launches, one for each fall-away message: neither the drop nor code 104 adds one.
    EXPECT_EQ(fall_away.call_count(), 2u);
}

// Runs the suite at the link address and at a second one; expected addresses are built from base
// or address_of, so new tests should not write them out as numbers.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, TimedBursterTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
