// The grabbing patroller at its link address and elsewhere: the entry's
// kinds, the body's init (its rectangle, children, depths and sound) or its
// end before any sound, the sequence steppers, the target search at and
// inside its bounds, the grab part's reach, touch and hold, the phases from
// patrol to settling, the end and the strike by a thrown object (an empty
// service slot skipped), the placing, and the grab part's draw.
#include <bit>
#include <cmath>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/frame_record.h"
#include "game/records/grabbing_patroller.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using game::ObjProbeSet;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using D = game::GrabbingPatrollerOverlay;
using W = game::GrabbingPatrollerWork;
using G = game::GrabPartWork;
using Step = game::GrabbingPatrollerStep;
using Placement = game::GrabbingPatrollerPlacement;

constexpr uint32_t kRom = 0xE73A60, kLink = 0x8076C7F0;
constexpr uint32_t kBody = 0x80300000, kPlayer = 0x80303000, kProbes = 0x80302000, kHeader = 0x80302100;
constexpr uint32_t kGfx = 0x80302200, kWork = 0x80302400, kKindCode = 0x80306000, kRoutine = 0x807E0000;
constexpr uint32_t kRegistry = 0x80305000, kSlots = 0x80305100, kService = 0x807E8000;
// The order is that of the body's child slots: two rings, the tail and the grab part.
constexpr uint32_t kChildren[W::kChildren] = {0x80300400, 0x80300800, 0x80300C00, 0x80301000};
constexpr uint32_t kGrab = kChildren[W::kGrabChild];
constexpr uint32_t kGrabWork = GameObject::inline_work.at(kGrab);

// The fixture has one body, its four children and a player at fixed addresses, with the overlay
// loaded at the address under test. Most tests skip the init, fill the body's work through
// ready_body and call one state routine or step directly, then read the records and the recorded
// calls. The player search, the panning and the sound request are replaced for every test.
class GrabbingPatrollerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The headings, turns and placings are computed through the game's sine, degree and
        // arctangent tables, which must be in memory before any of those routines runs.
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_atan_table(mem());
        for (uint32_t mode = 0; mode < 2; mode++)
            for (uint32_t sub = 0; sub < 12; sub++)
                wr<uint32_t>(rdram(), base + D::kStateTable + D::kStateRow * mode + 4 * sub, routine(mode, sub));
        // All five objects share one graphics record and one probe set, so what any of them writes
        // there is read at kGfx, kProbes or kHeader.
        for (uint32_t o : {kBody, kChildren[0], kChildren[1], kChildren[2], kGrab}) {
            make<GameObject>(o)
                .set(GameObject::gfx, kGfx)
                .set(GameObject::probe_set, kProbes)
                .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
        }
        make<GameObject>(kPlayer).set(GameObject::kind_code, game::ObjId::kPlayerKind);
        make<ProbeHeader>(kHeader);
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        // Services are found through the registry's list of slots. All forty start empty; a test
        // that wants the vanishing effect puts a routine into its slot.
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        put(kRegistry, ObjList::slots, kSlots);
        for (uint32_t i = 0; i < 40; i++) wr<uint32_t>(rdram(), kSlots + 4 * i, 0u);
        player = &replace<player_find>("player").returns(kPlayer);
        pan = &replace<sound_args_pan>("pan").returns(0x80309000);
        sound = &replace<sound_request_effect>("sound");
        put(kGrab, GameObject::kind_code, D::kGrabKind);
    }
    // Twelve sub-states at 0x10 each stay below the 0x100 between modes, so every pair has an
    // address of its own.
    static uint32_t routine(uint32_t mode, uint32_t sub) { return kRoutine + 0x100 * mode + 0x10 * sub; }
    // The body with its work, children and grab work.
    void ready_body() {
        put(kBody, GameObject::work, kWork);
        for (uint32_t i = 0; i < W::kChildren; i++) W::children.set(rdram(), kWork, i, kChildren[i]);
        put(kGrab, GameObject::work, kGrabWork);
        put(kGrabWork, G::reach, 16.0f);
        put(kWork, W::speed, -0.5f);
    }
    // Writes a step table of the given length: each entry is a pose, 100 plus its index, and the
    // frames it holds. Tests give each table a different hold, so the hold in the work tells which
    // sequence was started.
    void sequence(uint32_t table, uint32_t entries, int32_t hold) {
        for (uint32_t i = 0; i < entries; i++) {
            wr<uint32_t>(rdram(), base + table + Step::kSize * i, 100 + i);
            wr<int32_t>(rdram(), base + table + Step::kSize * i + 4, hold);
        }
    }
    void expect_state(uint32_t o, uint32_t sub) {
        EXPECT_EQ(get(o, GameObject::mode), 1u);
        EXPECT_EQ(get(o, GameObject::sub_state), sub);
        EXPECT_EQ(get(o, GameObject::state_routine), routine(1, sub));
    }
    std::vector<int32_t> sounds() const {
        std::vector<int32_t> out;
        for (const auto& c : sound->calls()) out.push_back(static_cast<int32_t>(c.arg(0)));
        return out;
    }
    // Begins the return phase at a given angle with a given number of frames left.
    void set_return(float angle, int32_t frames) {
        put(kBody, GameObject::local_rot[2], angle);
        put(kWork, W::return_frames, frames);
        caller.call(grabbing_patroller_set_state, kBody, 1u, D::kReturnState, 0u);
    }
    uint32_t base = 0;
    FakeFunction *player = nullptr, *pan = nullptr, *sound = nullptr;
};

// Only the grab part and the two satellite kinds have inits of their own; any other code, even an
// unknown one, gets the body's.
TEST_P(GrabbingPatrollerTest, EntryAnswersTheGrabPartsTheSatellitesAndOtherwiseTheBodysInit) {
    const std::vector<std::pair<uint16_t, uint32_t>> cases = {
        {0x4634, game::address_of<grabbing_patroller_init>()},
        {0x4635, game::address_of<grabbing_patroller_grab_init>()},
        {0x4649, game::address_of<grabbing_patroller_part_init>()},
        {0x464A, game::address_of<grabbing_patroller_part_init>()},
        {0x4636, game::address_of<grabbing_patroller_init>()},
        {0x1234, game::address_of<grabbing_patroller_init>()}};
    for (const auto& [kind, init] : cases) {
        wr<uint16_t>(rdram(), kKindCode, kind);
        EXPECT_EQ(call_u32(grabbing_patroller_entry, kKindCode), init) << kind;
    }
    // The address lies inside the overlay as loaded, not at a fixed place.
    EXPECT_GT(game::address_of<grabbing_patroller_init>(), base);
}

// The rectangle reaches 128 to either side of the starting place and 48 above and below it: from
// 200, 100 it is 72 to 328 and 52 to 148. The children are then made in slot order, and the
// looping sound comes last, its column kept in the object.
TEST_P(GrabbingPatrollerTest, BodyInitSetsItsRectangleMakesItsChildrenAndStartsItsSound) {
    replace<object_work_alloc>("work").returns(kWork);
    FakeFunction& instance = replace<kind_free_instance_number>("instance").returns(0x2A0);
    uint32_t next = 0;
    // The address is sign-extended, as a 32-bit value is in the 64-bit register.
    FakeFunction& create = replace<object_create>("create").does(
        [&](uint8_t*, zadove_context* ctx) { ctx->r2 = static_cast<gpr>(static_cast<int32_t>(kChildren[next++])); });
    FakeFunction& attach = replace<object_child_attach>("attach");
    FakeFunction& start = replace<sound_request_table_start_free>("start sound").returns(6);
    sequence(D::kSequenceA, 4, 3);
    for (uint32_t i = 0; i < 4; i++) wr<float>(rdram(), base + D::kChildDepths + 4 * i, 0.5f + i);
    record<GameObject>(kBody).set(GameObject::local_pos, {200.0f, 100.0f, 0.0f});
    caller.call(grabbing_patroller_init, kBody);

    EXPECT_FLOAT_EQ(get(kWork, W::min_x), 72.0f);
    EXPECT_FLOAT_EQ(get(kWork, W::max_x), 328.0f);
    EXPECT_FLOAT_EQ(get(kWork, W::min_y), 52.0f);
    EXPECT_FLOAT_EQ(get(kWork, W::max_y), 148.0f);
    EXPECT_FLOAT_EQ(get(kWork, W::home_x), 200.0f);
    EXPECT_FLOAT_EQ(get(kWork, W::speed), -0.5f);
    // The patrol sequence is loaded with its first entry at once, without a step.
    EXPECT_EQ(get(kWork, W::pose), 100u);
    EXPECT_EQ(get(kWork, W::hold), 3);
    expect_state(kBody, D::kPatrolState);
    EXPECT_EQ(get(kBody, GameObject::hidden), 1u);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<grabbing_patroller_touch>());
    EXPECT_EQ(get(kBody, GameObject::removal_routine), game::address_of<grabbing_patroller_removal>());
    const uint16_t kinds[4] = {D::kRingKind, D::kRingKind, D::kTailKind, D::kGrabKind};
    ASSERT_EQ(create.call_count(), 4u);
    for (uint32_t i = 0; i < 4; i++) {
        EXPECT_EQ(instance.calls()[i].arg(0), kinds[i]);
        // The kind is the high half; the low half is the instance number 0x2A0 with 0x2000 added.
        EXPECT_EQ(create.calls()[i].arg(0), uint32_t{kinds[i]} << 16 | 0x22A0u);
        EXPECT_EQ(attach.calls()[i].arg(0), kBody);
        EXPECT_EQ(W::children.get(rdram(), kWork, i), kChildren[i]);
        EXPECT_FLOAT_EQ(get(kChildren[i], GameObject::local_pos[2]), 0.5f + i);
    }
    // The two rings start one pose apart.
    EXPECT_EQ(get(kChildren[0], GameObject::frame_id), 1u);
    EXPECT_EQ(get(kChildren[1], GameObject::frame_id), 0u);
    ASSERT_EQ(start.call_count(), 1u);
    EXPECT_EQ(start.last_call().arg(0), D::kLoopRow);
    EXPECT_EQ(get(kBody, GameObject::sound_column), 6);
}

// The children are made one after another, an instance number first and then the object, and the
// first failure ends the init. Asking for a number counts the child, so a refused number for the
// fourth leaves three creations, while a refused creation for the second leaves two, the failed
// call included. Each time the body destroys itself once.
TEST_P(GrabbingPatrollerTest, ABodyShortOfWorkOrOfAChildGoesBeforeAnySound) {
    FakeFunction& work = replace<object_work_alloc>("work");
    uint32_t asked = 0, failing = 0;
    bool no_instance = false;
    replace<kind_free_instance_number>("instance").does([&](uint8_t*, zadove_context* ctx) {
        // The count goes up on every request, also when the failure is meant for the creation that
        // follows.
        ctx->r2 = ++asked == failing && no_instance ? 1023 : 0x2A0;
    });
    FakeFunction& create = replace<object_create>("create").does([&](uint8_t*, zadove_context* ctx) {
        ctx->r2 = asked == failing ? 0 : static_cast<gpr>(static_cast<int32_t>(kChildren[asked - 1]));
    });
    replace<object_child_attach>("attach");
    FakeFunction& destroy = replace<object_destroy>("destroy");
    FakeFunction& start = replace<sound_request_table_start_free>("start sound");
    struct Case {
        bool work;
        uint32_t failing;
        bool no_instance;
        size_t creations;
    };
    for (const Case c :
         {Case{false, 0, false, 0}, Case{true, 1, true, 0}, Case{true, 2, false, 2}, Case{true, 4, true, 3}}) {
        SCOPED_TRACE(testing::Message() << c.work << " " << c.failing);
        put(kBody, GameObject::work, 0u);
        work.returns(c.work ? kWork : 0);
        asked = 0;
        failing = c.failing;
        no_instance = c.no_instance;
        const size_t created = create.call_count(), destroyed = destroy.call_count();
        // The depths are written only after all four children exist, so the first child keeps this
        // mark in every failing case.
        put(kChildren[0], GameObject::local_pos[2], 9.0f);
        caller.call(grabbing_patroller_init, kBody);
        EXPECT_EQ(create.call_count() - created, c.creations);
        ASSERT_EQ(destroy.call_count() - destroyed, 1u);
        EXPECT_EQ(destroy.last_call().arg(0), kBody);
        EXPECT_FLOAT_EQ(get(kChildren[0], GameObject::local_pos[2]), 9.0f);
        if (c.failing) {
            // The slot of the child that failed is written as 0 and not left as it was.
            EXPECT_EQ(W::children.get(rdram(), kWork, c.failing - 1), 0u);
        }
    }
    EXPECT_EQ(start.call_count(), 0u);
}

// The grab part is of no use without its work, and a body without its grab part is not kept
// either: the parent is destroyed when there is one, and only a grab part without a parent
// destroys itself.
TEST_P(GrabbingPatrollerTest, TheGrabPartDrawsItselfAtRestAndWithoutItsWorkTheWholeBodyGoes) {
    put(kGrab, GameObject::parent, kBody);
    FakeFunction& listed = replace<object_category_lists_register>("register");
    caller.call(grabbing_patroller_grab_init, kGrab);
    EXPECT_EQ(get(kGrab, GameObject::work), kGrabWork);
    EXPECT_FLOAT_EQ(get(kGrabWork, G::reach), 16.0f);
    EXPECT_EQ(get(kGrabWork, G::sub_step), G::kRest);
    expect_state(kGrab, D::kGrabState);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + D::kChildGraphics);
    EXPECT_EQ(get(kGfx, ObjGfx::draw_b), game::address_of<grabbing_patroller_grab_draw>());
    // It has no motion of its own, since the body's placing sets its position.
    EXPECT_EQ(get(kGrab, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<grabbing_patroller_grab_touch>());
    ASSERT_EQ(listed.call_count(), 1u);
    EXPECT_EQ(listed.last_call().arg(0), kGrab);

    replace<object_work_alloc>("work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    for (const uint32_t parent : {kBody, 0u}) {
        put(kGrab, GameObject::work, 0u);
        put(kGrab, GameObject::parent, parent);
        // The mark shows that a failed init leaves the state routine alone.
        put(kGrab, GameObject::state_routine, 0x80001234u);
        caller.call(grabbing_patroller_grab_init, kGrab);
        EXPECT_EQ(destroy.last_call().arg(0), parent != 0 ? parent : kGrab);
        EXPECT_EQ(get(kGrab, GameObject::state_routine), 0x80001234u);
    }
    EXPECT_EQ(destroy.call_count(), 2u);

    // The rings cycle their poses, the tail rests; another code only gets the fields.
    for (const auto& [kind, sub] :
         {std::pair<uint16_t, uint32_t>{D::kRingKind, D::kRingState}, {D::kTailKind, D::kTailState}, {0x4636, 0}}) {
        // A kind that is neither ring nor tail is given no state, so its routine stays 0.
        put(kChildren[0], GameObject::kind_code, kind);
        put(kChildren[0], GameObject::state_routine, 0u);
        caller.call(grabbing_patroller_part_init, kChildren[0]);
        EXPECT_EQ(get(kChildren[0], GameObject::state_routine), sub ? routine(1, sub) : 0u) << kind;
    }
}

// With step and hold at 0 the first call moves straight on to entry 1. A hold of 1 then gives two
// frames an entry, so entry n appears at call 2(n - 1): entry 21, the last, at call 40. Call 41
// uses up its hold, and from call 42 on the answer is 1 and the work no longer changes.
TEST_P(GrabbingPatrollerTest, OneShotSequencesShowEachEntryOneFrameMoreThanItsHoldAndStayAtTheirLast) {
    ready_body();
    sequence(D::kSequenceE, 22, 1);
    put(kWork, W::step, 0);
    put(kWork, W::hold, 0);
    std::vector<uint32_t> results, poses;
    for (int i = 0; i < 46; i++) {
        results.push_back(call_u32(grabbing_patroller_step_e, kWork));
        poses.push_back(get(kWork, W::pose));
    }
    EXPECT_EQ(poses[0], 101u);
    EXPECT_EQ(poses[1], 101u);
    EXPECT_EQ(poses[2], 102u) << "hold 1: two frames an entry";
    EXPECT_EQ(poses[40], 121u);
    EXPECT_EQ(results[41], 0u);
    EXPECT_EQ(results[42], 1u) << "run out after the last entry's frames";
    EXPECT_EQ(results[45], 1u);
    EXPECT_EQ(poses[45], 121u);
    EXPECT_EQ(get(kWork, W::step), D::kLastE);
    EXPECT_EQ(get(kWork, W::hold), 0) << "no entry is reloaded";

    // The patrol's sequence goes round after its fourth entry and answers the index.
    sequence(D::kSequenceA, 4, 0);
    // From the fourth entry the index goes round to 0, so an answer of 0 here is the index of the
    // entry just loaded and not a sign that the sequence is still running.
    put(kWork, W::step, 3);
    EXPECT_EQ(call_u32(grabbing_patroller_step_round, kWork, base + D::kSequenceA), 0u);
    EXPECT_EQ(get(kWork, W::pose), 100u);
    EXPECT_EQ(call_u32(grabbing_patroller_step_round, kWork, base + D::kSequenceA), 1u);
}

// The body's own place is judged first: on or outside its rectangle the answer is 1, whatever the
// player does. Otherwise a player strictly inside it who is not yet caught gives 3 when near and 2
// when 97 away, with the offset from the body to him. In all other cases the answer is 0 and the
// offset is not written.
TEST_P(GrabbingPatrollerTest, TheTargetSearchKnowsItsRectangleAndThePlayer) {
    ready_body();
    put(kWork, W::min_x, 100.0f);
    put(kWork, W::max_x, 300.0f);
    put(kWork, W::min_y, 50.0f);
    put(kWork, W::max_y, 150.0f);
    put(kWork, W::home_x, 200.0f);
    put(kWork, W::home_y, 100.0f);
    struct Case {
        float x, y, px, py;
        bool caught, no_player;
        uint32_t result;
        float ox, oy;
    };
    const uint32_t out = 0x80309200;
    // For a body outside, each axis is handled alone. Past a bound it aims at the opposite bound:
    // from x 310 to 100 is -210, and from y 40 to 150 is 110. An axis within its bounds aims at
    // home. Exactly on the bound, at x 100, the body already counts as outside but is not past the
    // bound, so the offset is the 100 to home.
    for (const Case c :
         {Case{200, 100, 250, 130, false, false, 3, 50, 30}, Case{200, 100, 297, 100, false, false, 2, 97, 0},
          Case{200, 100, 250, 130, true, false, 0, -1, -1}, Case{200, 100, 250, 130, false, true, 0, -1, -1},
          Case{200, 100, 300, 100, false, false, 0, -1, -1}, Case{100, 100, 250, 100, false, false, 1, 100, 0},
          Case{310, 40, 250, 100, false, false, 1, -210, 110}, Case{90, 160, 0, 0, false, false, 1, 210, -110}}) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " player " << c.px << ", " << c.py);
        record<GameObject>(kBody).set(GameObject::local_pos, {c.x, c.y, 0.0f});
        record<GameObject>(kPlayer).set(GameObject::local_pos, {c.px, c.py, 0.0f});
        put(kGrabWork, G::caught, c.caught ? 1 : 0);
        player->returns(c.no_player ? 0 : kPlayer);
        // The -1 marks show whether the offset was written.
        wr<float>(rdram(), out, -1.0f);
        wr<float>(rdram(), out + 4, -1.0f);
        EXPECT_EQ(call_u32(grabbing_patroller_find_target, kBody, kWork, out), c.result);
        EXPECT_FLOAT_EQ(rd<float>(rdram(), out), c.ox);
        EXPECT_FLOAT_EQ(rd<float>(rdram(), out + 4), c.oy);
    }
}

// Each step covers half of the way left, but at most 8: from 60 it goes to 52, from 20 to 18, and
// outward from 92 to 94. With a distance of 1 or less, as at 17 or 95.5, it lands on the bound
// itself. The call that arrives at 16 keeps the selector at 2; only the next one, starting from
// 16, sets it to rest.
TEST_P(GrabbingPatrollerTest, TheReachKeepsBetween16And96) {
    ready_body();
    struct Case {
        uint32_t routine;
        float reach, expected;
        int32_t selector;  // after the step
    };
    const uint32_t retract = game::address_of<grabbing_patroller_grab_retract>();
    const uint32_t extend = game::address_of<grabbing_patroller_grab_extend>();
    for (const Case c : {Case{retract, 96.0f, 88.0f, 2}, Case{retract, 17.0f, 16.0f, 2}, Case{retract, 16.0f, 16.0f, 0},
                         Case{retract, 60.0f, 52.0f, 2}, Case{retract, 20.0f, 18.0f, 2}, Case{extend, 16.0f, 24.0f, 1},
                         Case{extend, 95.5f, 96.0f, 1}, Case{extend, 96.0f, 96.0f, 1}, Case{extend, 92.0f, 94.0f, 1}}) {
        SCOPED_TRACE(testing::Message() << (c.routine == retract ? "retract " : "extend ") << c.reach);
        put(kGrabWork, G::reach, c.reach);
        put(kGrabWork, G::sub_step, c.routine == retract ? 2 : 1);
        // Hidden is set before each case, as both moving steps must show the part again.
        put(kGrab, GameObject::hidden, uint8_t{1});
        caller.call_addr(c.routine, kGrab, kGrabWork);
        EXPECT_FLOAT_EQ(get(kGrabWork, G::reach), c.expected);
        EXPECT_EQ(get(kGrabWork, G::sub_step), c.selector);
        EXPECT_EQ(get(kGrab, GameObject::hidden), 0u);
    }
    // The rest step puts the reach back to 16 from wherever it was, counts its pause down by one
    // and hides the part.
    put(kGrabWork, G::reach, 50.0f);
    put(kGrabWork, G::rest, 2);
    caller.call(grabbing_patroller_grab_rest, kGrab, kGrabWork);
    EXPECT_FLOAT_EQ(get(kGrabWork, G::reach), 16.0f);
    EXPECT_EQ(get(kGrabWork, G::rest), 1);
    EXPECT_EQ(get(kGrab, GameObject::hidden), 1u);
}

// A touch does nothing while the part rests, when someone is already caught, when the other object
// is not the player, or when the player is in mode 104. Otherwise the part extends. In mode 4 the
// player is also taken over, marked as caught, and the rumble starts; in mode 5 the takeover is
// not even requested, though the part still extends.
TEST_P(GrabbingPatrollerTest, TheGrabPartCatchesAFreePlayerOnceAndHoldsHimAtItsPlace) {
    ready_body();
    FakeFunction& hit = replace<shared_state_request_hit_hard>("take over").returns(1);
    struct Case {
        int32_t rest, caught;
        uint8_t mode;
        uint16_t kind;
        size_t hits;
        int32_t selector;
    };
    for (const Case c : {Case{1, 0, 2, 0x4001, 0, 0}, Case{0, 0, 104, 0x4001, 0, 0}, Case{0, 0, 2, 0x4002, 0, 0},
                         Case{0, 1, 2, 0x4001, 0, 0}, Case{0, 0, 5, 0x4001, 0, 1}, Case{0, 0, 4, 0x4001, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.rest << " " << c.caught << " " << int{c.mode} << " " << c.kind);
        put(kGrabWork, G::rest, c.rest);
        put(kGrabWork, G::caught, c.caught);
        put(kGrabWork, G::sub_step, 0);
        put(kPlayer, GameObject::mode, c.mode);
        put(kPlayer, GameObject::kind_code, c.kind);
        // Cleared for each case, so that a strength of 80 comes from this touch.
        put(game::Rumble::strength[0], uint8_t{0});
        const size_t before = hit.call_count();
        caller.call(grabbing_patroller_grab_touch, kGrab, kPlayer);
        EXPECT_EQ(hit.call_count() - before, c.hits);
        EXPECT_EQ(get(kGrabWork, G::sub_step), c.selector);
        EXPECT_EQ(get(kGrabWork, G::caught), c.hits ? 1 : c.caught);
        EXPECT_EQ(get(game::Rumble::strength[0]), c.hits ? 80u : 0u);
    }
    EXPECT_EQ(get(game::Rumble::hold[0]), 30u);
    EXPECT_EQ(get(game::Rumble::decay[0]), 9u);

    // Each frame the sub-step of its selector runs, then the held player is moved to it.
    FakeFunction& sub = fake(0x807E9000, "sub-step");
    // The last case above left the selector at 1 and the player caught, so the second entry of the
    // table is the one to run, and the holding that follows applies.
    wr<uint32_t>(rdram(), base + D::kGrabSubSteps + 4, sub.addr());
    record<GameObject>(kGrab).set(GameObject::world_pos, {120.0f, 64.0f, 0.0f});
    record<GameObject>(kGrab).set(GameObject::local_pos, {120.0f, 64.0f, 0.0f});
    // A parent means the player's position is relative to something else, and the hold must not
    // overwrite it.
    put(kPlayer, GameObject::parent, 0x80309F00u);
    caller.call(grabbing_patroller_grab_frame, kGrab);
    ASSERT_EQ(sub.call_count(), 1u);
    EXPECT_EQ(sub.last_call().arg(0), kGrab);
    EXPECT_EQ(sub.last_call().arg(1), kGrabWork);
    EXPECT_NE(get(kPlayer, GameObject::local_pos[0]), 120.0f) << "a player riding something is left";
    put(kPlayer, GameObject::parent, 0u);
    caller.call(grabbing_patroller_grab_frame, kGrab);
    EXPECT_FLOAT_EQ(get(kPlayer, GameObject::local_pos[0]), 120.0f);
    EXPECT_FLOAT_EQ(get(kPlayer, GameObject::local_pos[1]), 64.0f);
}

// One patrol call turns the body, sets its velocity from the new angle, steps the sequence and
// then decides on a change of state. It reaches for the player only when the body faces him and
// the grab part's pause is over; a player already caught sends it to carrying instead.
TEST_P(GrabbingPatrollerTest, ThePatrolTurnsTowardThePlayerReachesForHimAndCarriesHimOff) {
    ready_body();
    replace<grabbing_patroller_keep_sound>("keep sound");
    sequence(D::kSequenceA, 4, 5);
    // The holds 5, 2 and 7 belong to the patrol, the reaching and the carrying sequence, and tell
    // below which of them was loaded.
    sequence(D::kSequenceE, 22, 2);
    sequence(D::kSequenceF, 21, 7);
    put(kWork, W::min_x, 0.0f);
    put(kWork, W::max_x, 400.0f);
    put(kWork, W::min_y, 0.0f);
    put(kWork, W::max_y, 200.0f);
    record<GameObject>(kBody).set(GameObject::local_pos, {200.0f, 100.0f, 0.0f});
    // The player 50 to the right: the heading 180 (the body's angle points it the other way).
    record<GameObject>(kPlayer).set(GameObject::local_pos, {250.0f, 100.0f, 0.0f});
    put(kBody, GameObject::local_rot[2], 150.0f);
    caller.call(grabbing_patroller_state_patrol, kBody);
    EXPECT_FLOAT_EQ(get(kWork, W::heading), 180.0f);
    EXPECT_FLOAT_EQ(get(kBody, GameObject::local_rot[2]), 152.0f) << "2 degrees a frame";
    // The speed is negative, so the velocity points against the angle: at 152 degrees the body
    // moves to the right and up, about 0.44 and 0.23. The angle after the turn counts, not the 150
    // before it.
    EXPECT_NEAR(get(kBody, GameObject::velocity[0]), -0.5f * std::cos(-152.0f * 3.14159265f / 180.0f), 1e-3);
    EXPECT_NEAR(get(kBody, GameObject::velocity[1]), -0.5f * std::sin(-152.0f * 3.14159265f / 180.0f), 1e-3);
    // 28 degrees are still missing.
    EXPECT_EQ(get(kBody, GameObject::state_routine), 0u) << "not faced yet";
    EXPECT_EQ(get(kWork, W::hold), 5) << "the patrol sequence stepped";

    // Faced within 10 degrees, and the grab part rested: it reaches.
    put(kBody, GameObject::local_rot[2], 175.0f);
    put(kGrabWork, G::rest, 1);
    caller.call(grabbing_patroller_state_patrol, kBody);
    EXPECT_EQ(get(kBody, GameObject::state_routine), 0u) << "the grab part still resting";
    put(kGrabWork, G::rest, 0);
    // An index other than 0 shows that entering the reach restarts its sequence from the first
    // entry.
    put(kWork, W::step, 3);
    caller.call(grabbing_patroller_state_patrol, kBody);
    expect_state(kBody, D::kReachState);
    EXPECT_EQ(get(kWork, W::step), 0);
    EXPECT_EQ(get(kWork, W::pose), 100u);
    EXPECT_EQ(get(kWork, W::hold), 2);
    // With the player caught it carries him off.
    put(kGrabWork, G::caught, 1);
    caller.call(grabbing_patroller_state_patrol, kBody);
    expect_state(kBody, D::kCarryState);
    EXPECT_EQ(get(kWork, W::hold), 7);
    EXPECT_EQ(sounds(), (std::vector<int32_t>{109, 110}));
}

// Walks the states in order, setting the work before each so that one or two calls bring the
// change. The holds of the five sequences differ where they are checked: 5 is the patrol, 4 the
// return and 6 the settling.
TEST_P(GrabbingPatrollerTest, ThePhasesLeadFromReachingBackToPatrolOrHomeAndSettling) {
    ready_body();
    sequence(D::kSequenceA, 4, 5);
    sequence(D::kSequenceB, 4, 4);
    sequence(D::kSequenceD, 64, 6);
    sequence(D::kSequenceE, 22, 0);
    sequence(D::kSequenceF, 21, 0);
    // Reaching: the grab part is called back at the twelfth entry.
    put(kWork, W::step, 10);
    put(kWork, W::hold, 0);
    // The first call moves from index 10 to 11 and stays in the phase; the second finds the
    // twelfth entry reached and sends the grab part back.
    caller.call(grabbing_patroller_state_reach, kBody);
    EXPECT_EQ(get(kBody, GameObject::state_routine), 0u);
    caller.call(grabbing_patroller_state_reach, kBody);
    expect_state(kBody, D::kRetractState);
    EXPECT_EQ(get(kGrabWork, G::sub_step), G::kRetract);
    // The body waits here for the grab part, whose own steps set the selector to rest when it is
    // drawn in. Until then the state is kept.
    caller.call(grabbing_patroller_state_retract, kBody);
    expect_state(kBody, D::kRetractState);
    put(kGrabWork, G::sub_step, G::kRest);
    caller.call(grabbing_patroller_state_retract, kBody);
    expect_state(kBody, D::kBackState);
    // Back without the player: patrolling again from the patrol's first entry.
    caller.call(grabbing_patroller_state_back, kBody);
    expect_state(kBody, D::kPatrolState);
    EXPECT_EQ(get(kWork, W::hold), 5);
    put(kGrabWork, G::caught, 1);
    // The player may be caught while the part is drawn back, so the same state leads to carrying
    // when the mark is set.
    caller.call(grabbing_patroller_state_back, kBody);
    expect_state(kBody, D::kCarryState);
    // Carried to the end of its sequence: home, 180 frames at most.
    put(kWork, W::step, 20);
    put(kWork, W::hold, 0);
    caller.call(grabbing_patroller_state_carry, kBody);
    expect_state(kBody, D::kReturnState);
    EXPECT_EQ(get(kWork, W::return_frames), 180);
    EXPECT_EQ(get(kWork, W::hold), 4);

    // Home lies 50 to the left: heading 0. Facing it it settles, unless touching something.
    put(kWork, W::home_x, 200.0f);
    put(kWork, W::home_y, 100.0f);
    record<GameObject>(kBody).set(GameObject::local_pos, {250.0f, 100.0f, 0.0f});
    put(kBody, GameObject::local_rot[2], 5.0f);
    // Any contact keeps the body from settling even though it is facing home, 5 degrees off at
    // first and 3 after the turn.
    put(kProbes, ObjProbeSet::contact, 0x100u);
    caller.call(grabbing_patroller_state_return, kBody);
    EXPECT_FLOAT_EQ(get(kWork, W::heading), 0.0f);
    EXPECT_FLOAT_EQ(get(kBody, GameObject::local_rot[2]), 3.0f);
    expect_state(kBody, D::kReturnState);
    put(kProbes, ObjProbeSet::contact, 0u);
    // Nothing touches it now, so the same call stops the body and starts the settling sequence.
    caller.call(grabbing_patroller_state_return, kBody);
    expect_state(kBody, D::kSettleState);
    EXPECT_EQ(get(kBody, GameObject::velocity[0]), 0.0f);
    EXPECT_EQ(get(kWork, W::hold), 6);
    // Not facing home it settles when its time is up.
    set_return(90.0f, 2);
    caller.call(grabbing_patroller_state_return, kBody);
    expect_state(kBody, D::kReturnState);
    EXPECT_EQ(get(kWork, W::return_frames), 1);
    caller.call(grabbing_patroller_state_return, kBody);
    expect_state(kBody, D::kSettleState);

    // Settling: turned toward the player 8 degrees a frame; patrols again once its
    // sequence has run and it faces him within 30.
    record<GameObject>(kPlayer).set(GameObject::local_pos, {300.0f, 100.0f, 0.0f});  // heading 180
    put(kBody, GameObject::local_rot[2], 140.0f);
    // The last of the 64 entries with no hold left: the sequence is over at once and only the
    // angle can delay the change.
    put(kWork, W::step, 63);
    put(kWork, W::hold, 0);
    caller.call(grabbing_patroller_state_settle, kBody);
    // From 140 the first call reaches 148, 32 degrees short of 180, and the body stays. The second
    // reaches 156, 24 degrees short, and the patrol begins again.
    EXPECT_FLOAT_EQ(get(kBody, GameObject::local_rot[2]), 148.0f);
    expect_state(kBody, D::kSettleState);
    caller.call(grabbing_patroller_state_settle, kBody);
    expect_state(kBody, D::kPatrolState);
    EXPECT_EQ(sounds().back(), 111);
}

// Each call takes the shrink step from the scale but not below the smallest: 1 becomes 0.75, and
// the 0.5 after that is raised to 0.6. When the sequence has run out, the effect, the sound and
// the release of the body with its children follow in the same call.
TEST_P(GrabbingPatrollerTest, TheEndShrinksTheBodyAndThenItVanishesWithItsParts) {
    ready_body();
    wr<float>(rdram(), base + D::kShrinkStep, 0.25f);
    wr<float>(rdram(), base + D::kSmallestScale, 0.6f);
    wr<float>(rdram(), base + D::kVanishDepth, 0.75f);
    sequence(D::kSequenceC, 55, 0);
    FakeFunction& release = replace<object_tree_release>("release");
    record<GameObject>(kBody).set(GameObject::local_pos, {40.0f, 50.0f, 0.0f});
    // Index 53 of 55 entries: the first call shows the last one and the second finds the sequence
    // run out.
    put(kWork, W::step, 53);
    put(kWork, W::hold, 0);
    // An angle the placing would not give, to show that the children are still placed.
    put(kChildren[0], GameObject::local_rot[2], 99.0f);
    caller.call(grabbing_patroller_state_end, kBody);
    EXPECT_FLOAT_EQ(get(kBody, GameObject::local_scale[0]), 0.75f);
    EXPECT_FLOAT_EQ(get(kBody, GameObject::local_scale[1]), 0.75f);
    EXPECT_NE(get(kChildren[0], GameObject::local_rot[2]), 99.0f) << "placed while it runs";
    EXPECT_EQ(release.call_count(), 0u);
    // Run out with the effect's slot empty: the effect is skipped, the rest done.
    caller.call(grabbing_patroller_state_end, kBody);
    EXPECT_FLOAT_EQ(get(kBody, GameObject::local_scale[0]), 0.6f);
    ASSERT_EQ(release.call_count(), 1u);
    EXPECT_EQ(release.last_call().arg(0), kBody);
    EXPECT_EQ(sounds(), (std::vector<int32_t>{141}));
    // The release is replaced and the body therefore still there, so the finished state can be run
    // once more with the slot filled.
    FakeFunction& vanish = fake(kService, "vanish");
    std::vector<float> at;
    // The position is read during the call, from the record the first argument points to. It is
    // the body's x and y with the depth taken from the overlay's data.
    vanish.does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t p = static_cast<uint32_t>(ctx->r4);
        at = {rd<float>(rdram, p), rd<float>(rdram, p + 4), rd<float>(rdram, p + 8)};
    });
    wr<uint32_t>(rdram(), kSlots + 4 * D::kVanishSlot, kService);
    caller.call(grabbing_patroller_state_end, kBody);
    ASSERT_EQ(vanish.call_count(), 1u);
    EXPECT_EQ(at, (std::vector<float>{40.0f, 50.0f, 0.75f}));
    EXPECT_EQ(vanish.last_call().arg(1), 0u);
    EXPECT_EQ(vanish.last_call().arg(2), D::kVanishKind);
}

// Only mode 104 counts as thrown; in 103 the touch changes nothing. A hit removes the thrown
// object, stops the body and takes it and its grab part out of the contact lists, so that neither
// is touched again while the end runs. A caught player is released before the body is gone, as
// otherwise nothing would let him go.
TEST_P(GrabbingPatrollerTest, AThrownObjectVanishesOnTheBodyWhichEndsAndLetsThePlayerGo) {
    ready_body();
    const uint32_t thrown = 0x80309400;
    make<GameObject>(thrown).set(GameObject::mode, uint8_t{103}).set(GameObject::world_pos, {10.0f, 20.0f, 30.0f});
    FakeFunction& release = replace<object_tree_release>("release");
    FakeFunction& leave = replace<object_leave_contact_lists>("leave lists");
    FakeFunction& let_go = replace<shared_state_request_return>("let go");
    FakeFunction& vanish = fake(kService, "vanish");
    wr<uint32_t>(rdram(), kSlots + 4 * D::kVanishSlot, kService);
    caller.call(grabbing_patroller_touch, kBody, thrown);
    EXPECT_EQ(release.call_count(), 0u) << "only an object in flight";
    put(thrown, GameObject::mode, uint8_t{104});
    put(kGrabWork, G::caught, 1);
    // Set beforehand so that the 0 expected below shows the body no longer asks for contacts.
    put(kHeader, ProbeHeader::want_list1, int16_t{1});
    record<GameObject>(kBody).set(GameObject::velocity, {1.0f, 2.0f, 0.0f});
    caller.call(grabbing_patroller_touch, kBody, thrown);
    ASSERT_EQ(vanish.call_count(), 1u);
    EXPECT_EQ(vanish.last_call().arg(2), D::kVanishKind);
    ASSERT_EQ(release.call_count(), 1u);
    EXPECT_EQ(release.last_call().arg(0), thrown);
    ASSERT_EQ(leave.call_count(), 2u);
    EXPECT_EQ(leave.calls()[0].arg(0), kBody);
    EXPECT_EQ(leave.calls()[1].arg(0), kGrab);
    EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), 0);
    EXPECT_EQ(get(kBody, GameObject::velocity[0]), 0.0f);
    EXPECT_EQ(get(kBody, GameObject::velocity[1]), 0.0f);
    expect_state(kBody, D::kEndState);
    EXPECT_EQ(sounds(), (std::vector<int32_t>{141}));
    ASSERT_EQ(let_go.call_count(), 1u);
    EXPECT_EQ(let_go.last_call().arg(0), kPlayer);
    EXPECT_EQ(let_go.last_call().arg(1), 0u);
    EXPECT_EQ(let_go.last_call().arg(2), 0u);
    // The mark is cleared along with the release, so the grab part no longer moves the player to
    // itself.
    EXPECT_EQ(get(kGrabWork, G::caught), 0);
}

// The pose shown picks the row of placements. The child's offset is scaled by the body first, 3, 4
// becoming 6, 4, and then turned with it: at 90 degrees that is 4, -6. Doing it the other way
// round would give 8, -3. The scales multiply, 0.5 by 2 and 2 by 1, the angles add up to 100, and
// the row's facing becomes the child's pose.
TEST_P(GrabbingPatrollerTest, ChildrenArePlacedFromTheRowShownTurnedAndScaledWithTheBody) {
    ready_body();
    const uint32_t row = base + D::kPlacements + Placement::kRowSize * 1;
    put(row, Placement::x, 3.0f);
    put(row, Placement::y, 4.0f);
    put(row, Placement::scale_x, 0.5f);
    put(row, Placement::scale_y, 2.0f);
    put(row, Placement::angle, 10.0f);
    put(row, Placement::facing, 3);
    put(kWork, W::pose, 1u);
    put(kBody, GameObject::local_rot[2], 90.0f);
    record<GameObject>(kBody).set(GameObject::local_scale, {2.0f, 1.0f, 1.0f});
    put(kGrabWork, G::reach, 30.0f);
    caller.call(grabbing_patroller_place, kBody, kWork);
    EXPECT_NEAR(get(kChildren[0], GameObject::local_pos[0]), 4.0f, 1e-4);
    EXPECT_NEAR(get(kChildren[0], GameObject::local_pos[1]), -6.0f, 1e-4);
    EXPECT_FLOAT_EQ(get(kChildren[0], GameObject::local_scale[0]), 1.0f);
    EXPECT_FLOAT_EQ(get(kChildren[0], GameObject::local_scale[1]), 2.0f);
    EXPECT_FLOAT_EQ(get(kChildren[0], GameObject::local_rot[2]), 100.0f);
    EXPECT_EQ(get(kChildren[0], GameObject::pose), 3);
    // The grab part has no row: it lies at its reach from the body, to the left at angle 0 and
    // therefore at 0, 30 when turned by 90. The reach is not scaled with the body, although the
    // part's own scale is.
    EXPECT_NEAR(get(kGrab, GameObject::local_pos[0]), 0.0f, 1e-4);
    EXPECT_NEAR(get(kGrab, GameObject::local_pos[1]), 30.0f, 1e-4);
    EXPECT_FLOAT_EQ(get(kGrab, GameObject::local_scale[0]), 2.0f);
    EXPECT_FLOAT_EQ(get(kGrab, GameObject::local_rot[2]), 90.0f);
}

// The commands grow from the cursor upward while the vertices are taken from the end of the same
// buffer downward, so drawing needs room for both between the two. The arm is three pairs of
// vertices stretched by the reach, textured with the kind's image, and ends in a list from the
// overlay's data.
TEST_P(GrabbingPatrollerTest, TheGrabPartDrawsItsArmFromTheScratchSpaceOrNothingWithoutRoom) {
    ready_body();
    constexpr uint32_t kBuffer = 0x80310000, kList = 0x80311000, kContext = 0x80312000, kDesc = 0x80312100;
    put(game::FrameBuild::current_buffer, kBuffer);
    put(kBuffer, game::GfxBuffer::cursor, kList);
    put(kBuffer, game::GfxBuffer::end, kList + 0x400);
    put(kContext, game::GfxBuffer::cursor, kList);
    put(kGrab, GameObject::kind_desc, kDesc);
    put(kDesc, game::ObjKindDesc::images, 0x80320000u);
    put(kGfx, ObjGfx::palette, 0x80321000u);
    put(kGrabWork, G::reach, 40.0f);
    // Each word of the sixteen-byte template is different; the colour is the word at offset 12, so
    // it must arrive as thirteen times the pattern.
    for (uint32_t i = 0; i < 16; i += 4) wr<uint32_t>(rdram(), base + D::kVertexTemplate + i, 0x01020304u * (i + 1));
    // The three pairs take their s from this table, and the two edges take their t from the next
    // one.
    for (uint32_t i = 0; i < 3; i++) wr<int16_t>(rdram(), base + D::kPairS + 2 * i, static_cast<int16_t>(32 * i));
    for (uint32_t i = 0; i < 2; i++) wr<int16_t>(rdram(), base + D::kEdgeT + 2 * i, static_cast<int16_t>(-8 + 16 * i));
    // The image is 40 wide and 24 high.
    replace<object_kind_value>("kind value").does([](uint8_t* rdram, zadove_context* ctx) {
        ctx->r2 = game::arg_u32(rdram, ctx, 1) == 0 ? 40 : 24;
    });
    FakeFunction& state = replace<render_state_entry_second_half>("render state");
    FakeFunction& palette = replace<palette_load_for_ci>("palette");
    caller.call(grabbing_patroller_grab_draw, kContext, kGrab);
    // Six vertices of 16 bytes are 96 bytes, and the buffer's end moves down by just that much.
    const uint32_t block = kList + 0x400 - 96;
    EXPECT_EQ(get(kBuffer, game::GfxBuffer::end), block);
    ASSERT_EQ(state.call_count(), 1u);
    EXPECT_EQ(state.last_call().arg(1), 0x8000u);
    ASSERT_EQ(palette.call_count(), 1u);
    EXPECT_EQ(palette.last_call().arg(1), 2u);
    EXPECT_EQ(palette.last_call().arg(2), 1u);
    EXPECT_EQ(palette.last_call().arg(3), 0x80321000u);
    // 40 x 24 texels: 480 words to load, 5 words a line.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{0x0400185F, block},
                                                                 {0xFD500000, 0x80320000},
                                                                 {0xF5500000, 0x07000200},
                                                                 {0xE6000000, 0},
                                                                 {0xF3000000, 0x07000000 | 479 << 12 | (2047 + 5) / 5},
                                                                 {0xE7000000, 0},
                                                                 {0xF5480000 | 5 << 9, 0x00000200},
                                                                 {0xF2000000, (39 * 4) << 12 | (23 * 4)},
                                                                 {0x06000000, base + D::kClawList}};
    // The vertex command carries the count 6 and the length 96 less one. One line of 40 bytes is 5
    // words of 64 bits, and the 960 bytes are loaded as 480 units of 16 bits, of which the command
    // names the last, 479. The tile's size is given in quarters of a texel, from 0 to 39 and 0 to
    // 23.
    EXPECT_EQ(display_list(kList, get(kContext, game::GfxBuffer::cursor)), expected);
    struct Vertex {
        int16_t x, y, s, t;
    };
    // The pairs stand at 0, at the reach less 16 and at the reach, so with a reach of 40 the
    // middle one is at 24. Only the first section stretches; the last one keeps its 16.
    const Vertex vertices[6] = {{0, -8, 0, -8}, {0, 8, 0, 8},     {24, -8, 32, -8},
                                {24, 8, 32, 8}, {40, -8, 64, -8}, {40, 8, 64, 8}};
    for (uint32_t i = 0; i < 6; i++) {
        const uint32_t v = block + game::Vtx::kSize * i;
        EXPECT_EQ(get(v, game::Vtx::x), vertices[i].x) << i;
        EXPECT_EQ(get(v, game::Vtx::y), vertices[i].y) << i;
        EXPECT_EQ(get(v, game::Vtx::s), vertices[i].s) << i;
        EXPECT_EQ(get(v, game::Vtx::t), vertices[i].t) << i;
        EXPECT_EQ(get(v, game::Vtx::rgba), 0x01020304u * 13) << "from the template";
    }
    // Without room for the vertices below the list nothing is drawn.
    const uint32_t cursor = get(kContext, game::GfxBuffer::cursor);
    // The gap of 64 bytes is less than the 96 the vertices need. The check comes before anything
    // is written, so the cursor stays and no render state is set.
    put(kBuffer, game::GfxBuffer::cursor, cursor);
    put(kBuffer, game::GfxBuffer::end, cursor + 64);
    caller.call(grabbing_patroller_grab_draw, kContext, kGrab);
    EXPECT_EQ(get(kContext, game::GfxBuffer::cursor), cursor);
    EXPECT_EQ(state.call_count(), 1u);
}

// A column of 10 means that no sound is held. In that case the call tries to start one and keeps
// the column it gets, otherwise it updates the sound it has. Starting can answer 10 again when
// every column is taken, which leaves the body ready for another try.
TEST_P(GrabbingPatrollerTest, TheLoopingSoundStartsFollowsAndStopsWithTheBody) {
    FakeFunction& start = replace<sound_request_table_start_free>("start").returns(10);
    FakeFunction& update = replace<sound_request_table_update>("update");
    FakeFunction& stop = replace<sound_request_table_stop>("stop");
    FakeFunction& release = replace<object_release_hook_default>("default release");
    put(kBody, GameObject::sound_column, int16_t{10});
    caller.call(grabbing_patroller_keep_sound, kBody);
    EXPECT_EQ(get(kBody, GameObject::sound_column), 10) << "every column busy: tried again next time";
    start.returns(4);
    caller.call(grabbing_patroller_keep_sound, kBody);
    // The second of these calls finds column 4 held and updates it, so the starts stay at two.
    caller.call(grabbing_patroller_keep_sound, kBody);
    EXPECT_EQ(start.call_count(), 2u);
    ASSERT_EQ(update.call_count(), 1u);
    EXPECT_EQ(update.last_call().arg(0), D::kLoopRow);
    EXPECT_EQ(update.last_call().arg(1), 4u);
    caller.call(grabbing_patroller_removal, kBody);
    ASSERT_EQ(stop.call_count(), 1u);
    EXPECT_EQ(stop.last_call().arg(1), 4u);
    // The column goes back to 10 after the stop, which is why a second removal finds nothing to
    // stop and cannot end a sound that has since been given the same column.
    EXPECT_EQ(get(kBody, GameObject::sound_column), 10);
    EXPECT_EQ(release.call_count(), 1u);
    caller.call(grabbing_patroller_removal, kBody);
    EXPECT_EQ(stop.call_count(), 1u) << "nothing left to stop";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, GrabbingPatrollerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
