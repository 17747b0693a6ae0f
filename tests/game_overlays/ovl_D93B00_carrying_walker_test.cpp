// The carrying walker at its link address and elsewhere: the body's parts
// and the set-up's failures, the walk cycle and its footsteps, the probe
// step (only four probes react), the wall's cool-down, the action that
// produces, places and releases the object, the early let-go, and the end
// of the turn.
#include <bit>
#include <string>
#include <vector>

#include "game/records/carrying_walker.h"
#include "game/records/game_object.h"
#include "game/records/jumping_body.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::CarriedObjectWork;
using game::CarryingWalkerWork;
using game::ChildPose;
using game::GameObject;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::CarryingWalkerOverlay;

constexpr uint32_t kRom = 0xD93B00, kLink = 0x8066D5C0;
// Scratch records sit at fixed addresses, each at least 0x80 bytes from the next, while the
// overlay goes to 0x8066D5C0 or 0x80600000. A new record needs a gap of its own here, since an
// overlap would let one test write change another record unseen.
constexpr uint32_t kBody = 0x80300000, kWork = 0x80330000, kGfx = 0x80310000;
constexpr uint32_t kProbeSet = 0x80320000, kHeader = 0x80320100, kEntries = 0x80320200;
constexpr uint32_t kHeldProbeSet = 0x80321000, kHeldHeader = 0x80321100, kHeldWork = 0x80331000;
constexpr uint32_t kMotions = 0x80340000, kPlayer = 0x80350000, kGrabber = 0x80350400;
// The four reaction addresses get fake functions behind them in SetUp. The state routine addresses
// are only values for the state table: nothing is registered there, so the tests call the state
// routines directly.
constexpr uint32_t kReactions = 0x807E0000, kStateRoutines = 0x807E1000;

// Address the faked object_create hands out for its i-th call, counted from 0: call 0 gives
// 0x80300400 and index 5 is 0x80301800. The tests tell which object landed where by comparing with
// these addresses.
uint32_t made_object(uint32_t i) { return 0x80300400 + 0x400 * i; }

// Runs the walker's routines one call at a time against faked creation, attachment, sound and
// player lookup. SetUp loads the overlay at the parameter address and overwrites its tables with
// values that reveal their own index; each test then adds the work record, timings or placements
// it needs, calls a routine and reads the records and fake call logs. The fakes for attach and
// detach are plain recorders here, so a test that depends on an object's parent writes that field
// itself.
class CarryingWalkerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Each of the five sub-states gets a list of two descriptors, 0x80 bytes apart from the
        // next list. Descriptor n holds facing n at offset 4 and the speed 10 * s + n at offset 8,
        // so a speed names its source: 21 can only be sub-state 2, descriptor 1.
        for (uint32_t s = 0; s < 5; s++) {
            mem().write<uint32_t>(base + Data::kMotions + 4 * s, kMotions + 0x80 * s);
            for (uint32_t n = 0; n < 2; n++) {
                const uint32_t d = kMotions + 0x80 * s + game::MotionDescriptor::kSize * n;
                mem().write<int32_t>(d + 4, static_cast<int32_t>(n));
                mem().write<float>(d + 8, static_cast<float>(10 * s + n));
            }
            mem().write<uint32_t>(base + Data::kStates + Data::kStateRow + 4 * s, kStateRoutines + 0x10 * s);
        }
        // Four fakes for a table of four. The pointers are kept in probe order, so reactions[i] is
        // the routine for probe i.
        for (uint32_t i = 0; i < 4; i++) {
            reactions.push_back(&fake(kReactions + 0x10 * i, "reaction " + std::to_string(i)));
            mem().write<uint32_t>(base + Data::kReactions + 4 * i, kReactions + 0x10 * i);
        }
        // Step i shows pose 20 + i, which lets a test read the step back from the pose: 20 is the
        // first step and 33 the last.
        for (uint32_t i = 0; i < 14; i++) mem().write<uint32_t>(base + Data::kWalkPoses + 4 * i, 20 + i);
        make<GameObject>(kBody)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbeSet)
            .set(GameObject::kind_code, Data::kBodyKind);
        make<ObjProbeSet>(kProbeSet).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader).set(ProbeHeader::entries, kEntries).set(ProbeHeader::count, 5u);
        // One entry more than the header's count of 5, so that a test can raise the count to 6 and
        // still have a valid record behind it.
        for (uint32_t i = 0; i < 6; i++) make<ProbeEntry>(kEntries + ProbeEntry::kSize * i);
        for (uint32_t i = 0; i < 6; i++) make<GameObject>(made_object(i)).set(GameObject::gfx, kGfx + 0x100);
        // Objects 0 to 4 cover the five parts. Object 5 serves as a held object in the early
        // let-go test, which is why it alone has a probe set and a work record from the start.
        put(made_object(5), GameObject::probe_set, kHeldProbeSet);
        put(made_object(5), GameObject::work, kHeldWork);
        make<ObjProbeSet>(kHeldProbeSet).set(ObjProbeSet::header, kHeldHeader);
        make<ProbeHeader>(kHeldHeader);
        make<GameObject>(kPlayer);
        make<GameObject>(kGrabber).set(GameObject::kind_code, Data::kGrabberKind);
        // The counter is raised before the answer is formed, so the first number is 0x201, not
        // 0x200. no_instance_at counts requests from 0, and 1023 is the answer that the set-up
        // must take as no number available.
        instance = &replace<kind_free_instance_number>("instance").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = asked++ == no_instance_at ? 1023u : 0x200u + asked;
        });
        // A refused call uses up an index too, so refuse_at counts calls from 0: with refuse_at 4,
        // four objects are made and the fifth call returns 0.
        create = &replace<object_create>("create").does([this](uint8_t*, zadove_context* ctx) {
            const uint32_t n = made++;
            ctx->r2 = n == refuse_at ? 0u : made_object(n);
        });
        // The result goes both into the object's work field and into the return register, so a
        // routine sees the same outcome whichever it reads. With work_result 0 both report
        // failure.
        replace<object_work_alloc>("work").does([this](uint8_t* rdram, zadove_context* ctx) {
            wr<uint32_t>(rdram, GameObject::work.at(game::arg_u32(rdram, ctx, 0)), work_result);
            ctx->r2 = work_result;
        });
        attach = &replace<object_child_attach>("attach");
        detach = &replace<object_detach>("detach");
        destroy = &replace<object_destroy>("destroy");
        sound = &replace<sound_request_effect>("sound");
        replace<sound_args_pan>("pan").returns(0x800F95B0);
        probe_step = &replace<probe_set_step>("probe step");
        player = &replace<player_find>("player").returns(kPlayer);
    }

    // Puts the body straight into a sub-state with a work record, without running the set-up, so
    // no parts are created. The case loops call it again for each case because the previous one
    // may have changed the sub-state, the cool-down or the held object.
    void use_work(uint32_t sub) {
        make<CarryingWalkerWork>(kWork);
        put(kBody, GameObject::work, kWork);
        put(kBody, GameObject::sub_state, static_cast<uint8_t>(sub));
    }
    // Reads kWork directly and not through the body's work field, so it is meaningful only while
    // work_result is kWork.
    std::vector<uint32_t> parts() const {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < 5; i++) out.push_back(get(kWork, CarryingWalkerWork::parts[i]));
        return out;
    }
    void tile(uint32_t probe, uint16_t code) { put(kEntries + ProbeEntry::kSize * probe, ProbeEntry::code, code); }

    uint32_t base = 0;
    // 99 is past any call index the tests reach, so by default nothing is refused. The counters
    // are not reset between cases by the fixture; a loop that relies on call indices sets them
    // back to 0 itself.
    uint32_t asked = 0, made = 0, no_instance_at = 99, refuse_at = 99, work_result = kWork;
    std::vector<FakeFunction*> reactions;
    FakeFunction *instance = nullptr, *create = nullptr, *attach = nullptr, *detach = nullptr, *destroy = nullptr,
                 *sound = nullptr, *probe_step = nullptr, *player = nullptr;
};

TEST_P(CarryingWalkerTest, TheBodyMakesItsFivePartsAndAPartNone) {
    const uint32_t id = 0x80305000;
    mem().write<uint16_t>(id, uint16_t{0x1234});
    // The overlay's entry at its base takes the address of a 16-bit number and answers with the
    // set-up routine, here even for 0x1234.
    ASSERT_EQ(static_cast<uint32_t>(caller.call_addr(base, id)), game::address_of<carrying_walker_init>());
    caller.call(carrying_walker_init, kBody);
    // The parts are not created in slot order: the calls fill slots 0, 4, 1, 3 and 2. The list
    // here is by slot, while the checks below go by creation call.
    EXPECT_EQ(parts(),
              (std::vector<uint32_t>{made_object(0), made_object(2), made_object(4), made_object(3), made_object(1)}));
    // Depths by creation call, so the last value, 0.004, belongs to slot 2. The argument is a
    // float passed as raw bits, hence the comparison of bit patterns.
    const float depths[5] = {0.001f, 0.005f, 0.003f, 0.005f, 0.004f};
    for (uint32_t i = 0; i < 5; i++) {
        EXPECT_EQ(create->calls()[i].arg(3), std::bit_cast<uint32_t>(depths[i])) << i;
        EXPECT_EQ(get(made_object(i), GameObject::attach_mode), GameObject::kAttachRotate);
        // The first two objects made, slots 0 and 4, start on frame 1 and the other three on frame
        // 0.
        EXPECT_EQ(get(made_object(i), GameObject::frame_id), i < 2 ? 1 : 0);
    }
    // The first argument packs the kind in the upper 16 bits and the instance number in the lower:
    // 0x0201 is the first number the fake gives.
    EXPECT_EQ(create->calls()[0].arg(0), 0x45580201u);
    EXPECT_EQ(create->calls()[4].arg(0) >> 16, Data::kMiddleKind);
    EXPECT_EQ(get(kBody, GameObject::sub_state), 2);
    EXPECT_EQ(get(kBody, GameObject::hidden), 1);
    EXPECT_EQ(get(kBody, GameObject::message_routine), game::address_of<carrying_walker_event>());
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<carrying_walker_contact>());

    // The same routine sets up the parts, choosing by kind code. The record is made anew so that
    // nothing from the body's set-up is left to satisfy the checks.
    make<GameObject>(kBody).set(GameObject::gfx, kGfx).set(GameObject::kind_code, Data::kLegKind);
    const size_t creates = create->call_count();
    caller.call(carrying_walker_init, kBody);
    EXPECT_EQ(create->call_count(), creates);
    EXPECT_EQ(get(kBody, GameObject::sub_state), 0);
    EXPECT_EQ(get(kBody, GameObject::hidden), 0);
    EXPECT_EQ(get(kBody, GameObject::motion_routine), game::address_of<object_motion_default>());
}

// No work, a refused part or no instance number for one: the body goes.
TEST_P(CarryingWalkerTest, ShortOfWorkOrAPartTheBodyGoes) {
    struct Case {
        uint32_t work, refuse, no_instance;
        size_t creates;
    };
    // The last field is how many create calls happen before giving up. Without work there are
    // none; refusing call 0 stops after 1 and refusing call 4 after 5. A missing third number
    // stops before its create call, leaving 2.
    for (const Case c : {Case{0, 99, 99, 0}, Case{kWork, 0, 99, 1}, Case{kWork, 4, 99, 5}, Case{kWork, 99, 2, 2}}) {
        work_result = c.work;
        refuse_at = c.refuse;
        no_instance_at = c.no_instance;
        asked = made = 0;
        // Cleared before the call so that the check after it shows a failed set-up installs no
        // state routine.
        put(kBody, GameObject::state_routine, 0u);
        const size_t destroyed = destroy->call_count(), creates = create->call_count();
        caller.call(carrying_walker_init, kBody);
        // Exactly one destroy call, even when four parts were already made: the set-up does not
        // destroy those parts one by one.
        EXPECT_EQ(destroy->call_count() - destroyed, 1u) << c.refuse << " " << c.no_instance;
        EXPECT_EQ(create->call_count() - creates, c.creates);
        EXPECT_EQ(get(kBody, GameObject::state_routine), 0u);
    }
}

// The walk: 14 steps of two frames, a footstep on each even step.
TEST_P(CarryingWalkerTest, TheWalkCycleIsFourteenStepsWithSevenFootsteps) {
    use_work(2);
    std::vector<int32_t> poses;
    for (int i = 0; i < 28; i++) {
        caller.call(carrying_walker_state_walk, kBody);
        // Even calls are the first frame of each two-frame step, so each step's pose is collected
        // once, 14 in all.
        if (i % 2 == 0) poses.push_back(get(kWork, CarryingWalkerWork::pose_set));
    }
    EXPECT_EQ(sound->call_count(), 7u);
    EXPECT_EQ(sound->last_call().arg(0), Data::kStepSound);
    // After 28 calls the step has wrapped to 0, ready for the next cycle.
    EXPECT_EQ(get(kWork, CarryingWalkerWork::step), 0);
    EXPECT_EQ(poses.front(), 20);
    EXPECT_EQ(poses.back(), 33);
    EXPECT_EQ(probe_step->call_count(), 28u);
}

// Probes from the last down: only a probe on a tile other than the open
// classes reacts, only probes 0-3 have reactions (a sixth probe is read
// past); the floor-edge probe with nothing under it starts the action once
// landed and cooled down.
TEST_P(CarryingWalkerTest, OnlyFourProbesReactAndTheEdgeStartsTheAction) {
    use_work(2);
    put(kHeader, ProbeHeader::count, 6u);
    std::vector<int> order;
    // The fakes hold a reference to order and keep firing in the case loop below, since probe 0
    // stays on its tile. The list must therefore outlive the loop, though it is checked only after
    // the first call.
    for (uint32_t i = 0; i < 4; i++)
        reactions[i]->does([&order, i](uint8_t*, zadove_context*) { order.push_back(static_cast<int>(i)); });
    // Probe 0 is the one expected to react. Probes 1 and 3 are on open classes and probe 2 has
    // code 0. Probe 5 is on the same tile as probe 0 but has no table entry, so it must be passed
    // over without a call.
    const uint16_t tiles[6] = {0x0301, 0x3801, 0x0000, 0x4201, 0x0301, 0x0301};
    for (uint32_t i = 0; i < 6; i++) tile(i, tiles[i]);
    put(kWork, CarryingWalkerWork::landed, 1);
    caller.call(carrying_walker_probe_step, kBody);
    EXPECT_EQ(order, (std::vector<int>{0})) << "0x42xx is class 0x40, 0x38xx class 0x38";
    EXPECT_EQ(reactions[0]->last_call().arg(1), 0u);
    EXPECT_EQ(get(kBody, GameObject::sub_state), 2) << "probe 4 stands on a tile";
    struct Case {
        uint16_t edge;
        int32_t cool, landed;
        bool acts;
    };
    // Code 0xFFFF, code 0 and an open class all count as nothing underfoot. A cool-down of 2 still
    // blocks the action while 1 no longer does, and a walker that has not landed never starts it.
    for (const Case c : {Case{0xFFFF, 0, 1, true}, Case{0x3801, 0, 1, true}, Case{0x0000, 2, 1, false},
                         Case{0x0000, 1, 1, true}, Case{0x0000, 0, 0, false}}) {
        use_work(2);
        put(kWork, CarryingWalkerWork::cool_down, c.cool);
        put(kWork, CarryingWalkerWork::landed, c.landed);
        tile(4, c.edge);
        caller.call(carrying_walker_probe_step, kBody);
        EXPECT_EQ(get(kBody, GameObject::sub_state), c.acts ? 4 : 2) << c.edge << " " << c.cool << " " << c.landed;
        if (c.acts) {
            // Starting the action also restarts the cool-down, which keeps the same edge from
            // starting it again at once.
            EXPECT_EQ(get(kWork, CarryingWalkerWork::cool_down), Data::kCoolDown);
        }
    }
}

// A wall: pushed out by its facing's routines and blocked, and the action
// started from the walk; within the cool-down nothing at all.
TEST_P(CarryingWalkerTest, AWallTurnsItOnlyOutsideTheCoolDown) {
    auto& always = replace<probe_callback_always>("callback");
    auto& push = replace<probe_callback_push_always>("push");
    struct Case {
        int32_t facing, cool;
        uint32_t sub;
        uint32_t block;
        uint8_t next;
    };
    // Facing 1 sets the contact bits 0x000F and facing 0 sets 0x00F0. A cool-down of 3 leaves both
    // contact and sub-state alone. In the last case the body is already turning: it is still
    // pushed and blocked, but stays in sub-state 3.
    for (const Case c :
         {Case{1, 0, 2, 0x000F, 4}, Case{0, 0, 2, 0x00F0, 4}, Case{0, 3, 2, 0, 2}, Case{1, 0, 3, 0x000F, 3}}) {
        use_work(c.sub);
        put(kBody, GameObject::pose, c.facing);
        put(kWork, CarryingWalkerWork::cool_down, c.cool);
        // Cleared for each case so that the bits read afterwards come from this call alone.
        put(kProbeSet, ObjProbeSet::contact, 0u);
        const size_t calls = always.call_count();
        caller.call(carrying_walker_probe_wall_1, kBody, 1u);
        EXPECT_EQ(get(kProbeSet, ObjProbeSet::contact), c.block) << c.facing << c.cool << c.sub;
        EXPECT_EQ(get(kBody, GameObject::sub_state), c.next);
        if (c.block == 0) {
            // Within the cool-down the callback is not even called, so there is no push to check
            // and the rest of the case is skipped.
            EXPECT_EQ(always.call_count(), calls);
            continue;
        }
        EXPECT_EQ(always.last_call().arg(1), 1u);
        EXPECT_EQ(always.last_call().arg(2), c.facing ? game::address_of<probe_entry_push_left_biased>()
                                                      : game::address_of<probe_entry_push_right_biased>());
        EXPECT_EQ(push.last_call().arg(2),
                  c.facing ? game::address_of<probe_cancel_right_push>() : game::address_of<probe_cancel_left_push>());
    }
}

// The action: produced at step 2, placed on steps 2-11 (mirrored with the
// body), released at step 15 while still on the body, then the turn after
// step 63; a refused object leaves the action running empty-handed.
TEST_P(CarryingWalkerTest, TheActionProducesPlacesAndReleases) {
    // One frame per step makes call number and step number agree: xs[i] is the position after step
    // i + 1.
    for (uint32_t i = 0; i < 64; i++) mem().write<uint32_t>(base + Data::kActionFrames + 4 * i, 1);
    // Entry n has x equal to n, so the object's x tells which entry placed it. Step s uses entry s
    // - 1: step 2 takes entry 1 and step 11 takes entry 10.
    for (uint32_t n = 1; n <= 10; n++) {
        const uint32_t e = base + Data::kPlacements + ChildPose::kSize * n;
        put(e, ChildPose::x, static_cast<int32_t>(n));
        put(e, ChildPose::y, -2);
        put(e, ChildPose::scale_x, 0.5f);
        put(e, ChildPose::scale_y, 0.25f);
    }
    struct Case {
        bool refuse;
        int32_t facing;
        bool stays_attached;
    };
    for (const Case c : {Case{false, 1, true}, Case{false, 0, false}, Case{true, 0, true}}) {
        use_work(4);
        put(kBody, GameObject::pose, c.facing);
        // Restarting the count makes the produced object made_object(0) in each case, the one
        // whose parent and work are prepared below.
        asked = made = 0;
        refuse_at = c.refuse ? 0 : 99;
        put(made_object(0), GameObject::parent, kBody);
        put(kHeldWork, CarriedObjectWork::let_go, 0);
        put(made_object(0), GameObject::work, kHeldWork);
        const size_t sounds = sound->call_count(), detached = detach->call_count();
        std::vector<float> xs;
        for (int i = 0; i < 15; i++) {
            caller.call(carrying_walker_state_action, kBody);
            xs.push_back(get(made_object(0), GameObject::local_pos[0]));
            // Takes the object off the body after step 6, as an early let-go would. Its x must
            // still reach 10 at step 11: placing follows the held pointer, and the parent matters
            // only for the release.
            if (i == 5 && !c.stays_attached) put(made_object(0), GameObject::parent, 0u);
        }
        if (c.refuse) {
            // With nothing produced there is no sound and no release, and held stays 0 for the
            // later steps.
            EXPECT_EQ(get(kWork, CarryingWalkerWork::held), 0u);
            EXPECT_EQ(sound->call_count(), sounds);
            EXPECT_EQ(detach->call_count(), detached);
        } else {
            const float sign = c.facing ? -1.0f : 1.0f;
            EXPECT_EQ(xs[1], sign * 1.0f) << "step 2 places with entry 1";
            EXPECT_EQ(xs[10], sign * 10.0f);
            EXPECT_EQ(xs[11], sign * 10.0f) << "from step 12 it is left where it is";
            EXPECT_EQ(get(made_object(0), GameObject::local_scale[1]), 0.25f);
            EXPECT_EQ(sound->calls()[sounds].arg(0), Data::kProduceSound);
            EXPECT_EQ(attach->last_call().arg(1), made_object(0));
            // An object already off the body is not detached a second time. Its let-go mark stays
            // 0 and the held pointer is kept, whereas a release at step 15 clears the pointer.
            EXPECT_EQ(detach->call_count() - detached, c.stays_attached ? 1u : 0u);
            EXPECT_EQ(get(kHeldWork, CarriedObjectWork::let_go), c.stays_attached ? 1 : 0);
            EXPECT_EQ(get(kWork, CarryingWalkerWork::held), c.stays_attached ? 0u : made_object(0));
            if (c.stays_attached) {
                EXPECT_EQ(sound->last_call().arg(0), Data::kReleaseSound);
                EXPECT_EQ(get(made_object(0), GameObject::pose), c.facing);
            }
        }
        // Another 49 calls bring the total to 64, and the body goes on to the turn with its step
        // back at 0, whether or not an object was produced or released.
        for (int i = 15; i < 64; i++) caller.call(carrying_walker_state_action, kBody);
        EXPECT_EQ(get(kBody, GameObject::sub_state), 3);
        EXPECT_EQ(get(kWork, CarryingWalkerWork::step), 0);
    }
}

// Letting go early wants the object on the body at full size; the
// grabbing kind's touch and event 255 (with a player) ask for it.
TEST_P(CarryingWalkerTest, LettingGoEarlyWantsTheObjectOnTheBodyAtFullSize) {
    auto& grab = replace<reach_grab>("grab");
    auto& join = replace<object_join_contact_lists>("join");
    const uint32_t held = made_object(5);
    struct Case {
        const char* how;
        uint32_t held, parent;
        float sx, sy;
        bool lets_go;
    };
    // Each refusal breaks one condition: no held object, another parent, a y scale of 0.999
    // instead of 1, a toucher of another kind, event 254, or no player to be found.
    for (const Case c :
         {Case{"event", held, kBody, 1.0f, 1.0f, true}, Case{"event", 0, kBody, 1.0f, 1.0f, false},
          Case{"event", held, kPlayer, 1.0f, 1.0f, false}, Case{"event", held, kBody, 1.0f, 0.999f, false},
          Case{"grab", held, kBody, 1.0f, 1.0f, true}, Case{"other", held, kBody, 1.0f, 1.0f, false},
          Case{"254", held, kBody, 1.0f, 1.0f, false}, Case{"no player", held, kBody, 1.0f, 1.0f, false}}) {
        SCOPED_TRACE(c.how);
        use_work(4);
        put(kWork, CarryingWalkerWork::held, c.held);
        // The held object is changed in place, because it must keep the probe set and work record
        // linked in SetUp; the checks below read the results through those.
        record<GameObject>(held).set(GameObject::parent, c.parent).set(GameObject::local_scale, {c.sx, c.sy, 1.0f});
        put(kHeldHeader, ProbeHeader::want_list1, int16_t{0});
        put(kHeldWork, CarriedObjectWork::let_go, 0);
        put(kBody, GameObject::pose, 1);
        player->returns(std::string(c.how) == "no player" ? 0u : kPlayer);
        const size_t detached = detach->call_count(), grabs = grab.call_count();
        const std::string how = c.how;
        // The event number is in the low byte of the argument: 0x1FF carries 255 and 0x1FE carries
        // 254.
        if (how == "grab")
            caller.call(carrying_walker_contact, kBody, kGrabber);
        else if (how == "other")
            caller.call(carrying_walker_contact, kBody, kPlayer);
        else
            caller.call(carrying_walker_event, kBody, how == "254" ? 0x1FEu : 0x1FFu);
        EXPECT_EQ(grab.call_count() - grabs, how == "grab" ? 1u : 0u);
        EXPECT_EQ(detach->call_count() - detached, c.lets_go ? 1u : 0u);
        EXPECT_EQ(get(kHeldWork, CarriedObjectWork::let_go), c.lets_go ? 1 : 0);
        // Letting go early also asks for the object's first contact list and joins the lists
        // again, so the object can take part in contacts by itself.
        EXPECT_EQ(get(kHeldHeader, ProbeHeader::want_list1), c.lets_go ? 1 : 0);
        if (c.lets_go) {
            EXPECT_EQ(join.last_call().arg(0), held);
            EXPECT_EQ(get(held, GameObject::pose), 1);
            EXPECT_EQ(get(kWork, CarryingWalkerWork::held), held) << "kept; the parent test stops a second release";
        }
    }
}

// The turn's end (a pose of 0): facing reversed, the walk with the new
// facing's descriptor.
TEST_P(CarryingWalkerTest, TheTurnEndsFacingTheOtherWay) {
    use_work(3);
    put(kBody, GameObject::pose, 0);
    // The poses are 7, 8 and then 0, which ends the turn. With one frame per step, the third call
    // meets the 0.
    for (uint32_t i = 0; i < 3; i++) mem().write<uint32_t>(base + Data::kTurnPoses + 4 * i, i < 2 ? 7 + i : 0);
    for (uint32_t i = 0; i < 8; i++) mem().write<uint32_t>(base + Data::kTurnFrames + 4 * i, 1);
    caller.call(carrying_walker_state_turn, kBody);
    EXPECT_EQ(get(kWork, CarryingWalkerWork::pose_set), 7);
    caller.call(carrying_walker_state_turn, kBody);
    EXPECT_EQ(get(kWork, CarryingWalkerWork::pose_set), 8);
    caller.call(carrying_walker_state_turn, kBody);
    EXPECT_EQ(get(kBody, GameObject::sub_state), 2);
    // This 0 is set on entering the walk; the walk's own pose table, starting at 20, has not been
    // read yet.
    EXPECT_EQ(get(kWork, CarryingWalkerWork::pose_set), 0);
    EXPECT_EQ(get(kBody, GameObject::motion_index), 1);
    EXPECT_EQ(get(kBody, GameObject::pose), 1) << "the walk's descriptor 1 faces 1";
    // The walk is sub-state 2 and the new facing is 1, so the speed is 10 * 2 + 1 = 21.
    EXPECT_EQ(get(kBody, GameObject::target_velocity[0]), 21.0f);
}

// At the second address, anything in the overlay still tied to its link address would miss the
// tables the tests write relative to base.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, CarryingWalkerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
