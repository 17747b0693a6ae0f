// The wheeled body and its wheels at the overlay's link address and
// elsewhere: init and wheel making, the probe pass, rolling, the hop
// steps, the strike with its debris and the touch reaction.
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/wheeled_body.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::WheeledBodyWork;
using game::WheelWork;
using zadove::test::FakeFunction;
using D = game::WheeledBodyOverlay;

// Expected overlay addresses in these tests are built from base or address_of, not from kLink, so
// the same checks hold at both load addresses.
constexpr uint32_t kRom = 0xB76820, kLink = 0x8040AB60;
// Records are placed by hand at fixed addresses in game memory. Several tests also use 0x80377F00
// and 0x80377F40 directly as work records, so a new record must keep clear of those as well as of
// the constants here.
constexpr uint32_t kBody = 0x80376000, kWheel1 = 0x80376400, kWheel2 = 0x80376800, kOther = 0x80376C00;
constexpr uint32_t kGfx = 0x80377000, kGfx1 = 0x80377100, kGfx2 = 0x80377200, kMotion = 0x80377300;
constexpr uint32_t kSet = 0x80377400, kHeader = 0x80377500, kEntries = 0x80377600, kPlayer = 0x80377800;
constexpr uint32_t kReg = 0x80377C00, kSlots = 0x80377D00, kRoutine = 0x80703000;
constexpr uint32_t kMotionRoutine = 0x80703800, kHandlers = 0x80703900, kDebris = 0x80703A00;
constexpr uint32_t kMessage = 0x80703B00;

// Gives each table slot its own recognisable address: state 0, sub-state 2 is kRoutine + 0x20, and
// state 1, sub-state 0 is kRoutine + 0x40. No fake is registered at these addresses; the tests
// only compare them with state_routine.
uint32_t body_routine(uint32_t state, uint32_t sub) { return kRoutine + 0x10 * (4 * state + sub); }
// The 0x400 offset keeps the wheel addresses apart from the body's, which end below kRoutine +
// 0x80, so a wheel given a body routine shows up as a mismatch.
uint32_t wheel_routine(uint32_t sub) { return kRoutine + 0x400 + 0x10 * sub; }

// Each test gets a freshly loaded overlay at the parameter's address, with its motion and routine
// tables overwritten by SetUp. Tests that need probe handlers, hop steps or debris values write
// those tables themselves.
class WheeledBodyTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Both wheels start at scale 1 on each axis, so a wheel that later shows another scale
        // must have taken it from the body.
        for (auto [o, g] : {std::pair{kBody, kGfx}, {kWheel1, kGfx1}, {kWheel2, kGfx2}}) {
            make<GameObject>(o);
            put(o, GameObject::gfx, g);
            put(o, GameObject::local_scale[0], 1.0f);
            put(o, GameObject::local_scale[1], 1.0f);
        }
        // The two axes differ from each other and from the wheels' 1.0, so the init test notices a
        // scale that was not handed on and also one with its axes swapped.
        put(kBody, GameObject::local_scale[0], 2.0f);
        put(kBody, GameObject::local_scale[1], 0.5f);
        put(kBody, GameObject::probe_set, kSet);
        put(kSet, game::ObjProbeSet::header, kHeader);
        put(kHeader, game::ProbeHeader::entries, kEntries);
        // Four sub-states share one motion list, so these tests can tell which descriptor was
        // chosen but not which sub-state's list it came from. The routine tables, in contrast,
        // hold a different address in each slot.
        for (uint32_t s = 0; s < 4; s++) {
            mem().write<uint32_t>(base + D::kMotionTables + 4 * s, kMotion);
            mem().write<uint32_t>(base + D::kWheelRoutines + 4 * s, wheel_routine(s));
            for (uint32_t st = 0; st < 2; st++) {
                mem().write<uint32_t>(base + D::kBodyRoutines + D::kBodyRow * st + 4 * s, body_routine(st, s));
            }
        }
        // Descriptors lie 44 bytes apart and word 1 of each is the facing it shows, so this writes
        // the second descriptor. A body that takes motion set 1 therefore ends with pose 1.
        mem().write<int32_t>(kMotion + 44 + 4, 1);  // motion set 1: facing 1
        // One fake stands in both slots, so its call count says how often a motion routine ran,
        // not which of the two it was.
        for (uint32_t n = 0; n < 2; n++) mem().write<uint32_t>(base + D::kMotionRoutines + 4 * n, kMotionRoutine);
        motion_routine = &fake(kMotionRoutine, "motion set routine");
        // The fake does nothing, so the probe codes a test writes into kEntries are exactly what
        // the probe pass goes on to read.
        probe_step = &replace<probe_set_step>("probe step");
    }
    uint32_t base = 0;
    FakeFunction *motion_routine = nullptr, *probe_step = nullptr;
};

// Follows init from the overlay's entry, which returns the address of the init routine, through to
// two finished wheels. Creation and attaching are faked, while the work records come from the real
// allocator.
TEST_P(WheeledBodyTest, InitHangsTwoWheelsBelowTheBody) {
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0u)), base + 0x28);
    // Creation hands these out in order, one a call. A test that expects more wheels needs more
    // entries, since front() on an empty vector is undefined.
    std::vector<uint32_t> made = {kWheel1, kWheel2};
    FakeFunction& create = replace<object_create>("create").does([&](uint8_t*, zadove_context* ctx) {
        // The cast through int32_t sign-extends the address, which is how a 64-bit MIPS register
        // holds a 32-bit value with its top bit set.
        ctx->r2 = static_cast<gpr>(static_cast<int32_t>(made.front()));
        made.erase(made.begin());
    });
    replace<kind_free_instance_number>("instance").returns(0x1D5);
    FakeFunction& attach = replace<object_child_attach>("attach");
    // The low ten bits start all ones, so they must be cleared before the instance number goes in:
    // the result is 0x0800 | 0x1D5 = 0x09D5. Merely or-ing 0x1D5 in would leave 0x0BFF.
    put(kWheel1, GameObject::id_low, uint16_t{0x0800 | 0x3FF});
    // Cleared first, so that the 1 found after init can only have been set during it.
    put(game::ObjectRun::change_flag, 0);
    caller.call(wheeled_body_init, kBody);

    EXPECT_EQ(get(kBody, GameObject::fullness), 255);
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + D::kModel);
    // This word is the countdown: the timed walk takes one off it per call, and 30 is also what
    // the body gets when a roll stops or a touch turns it away.
    EXPECT_EQ(get(kBody, GameObject::kind_word), 30);
    EXPECT_EQ(get(kBody, GameObject::pivot[1]), 4.0f);
    EXPECT_NE(get(kBody, GameObject::work), 0u);
    EXPECT_EQ(get(kBody, GameObject::state_routine), body_routine(0, 0));
    EXPECT_EQ(get(kBody, GameObject::pose), 1);
    EXPECT_EQ(get(kBody, GameObject::motion_routine), game::address_of<object_motion_default>());
    // The contact routine hangs on the probe header, not on the object, so the body's reaction to
    // strikers and touchers depends on kHeader being reachable through its probe set.
    EXPECT_EQ(get(kHeader, game::ProbeHeader::contact_routine), game::address_of<wheeled_body_contact>());
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    ASSERT_EQ(create.call_count(), 2u);
    EXPECT_EQ(create.last_call().arg(0), D::kWheelId);
    ASSERT_EQ(attach.call_count(), 2u);
    EXPECT_EQ(get(kWheel1, GameObject::id_low), 0x0800 | 0x1D5);
    // The two wheels share the same x and y and differ only in depth, the first at -0.01 and the
    // second at 0.01.
    const float z[2] = {-0.01f, 0.01f};
    uint32_t n = 1;
    for (uint32_t wheel : {kWheel1, kWheel2}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(attach.calls()[n - 1].arg(1), wheel);
        EXPECT_EQ(get(wheel, GameObject::local_scale[0]), 2.0f);
        EXPECT_EQ(get(wheel, GameObject::local_scale[1]), 0.5f);
        EXPECT_EQ(get(wheel, GameObject::pose), 1);
        EXPECT_EQ(get(wheel, GameObject::local_pos[0]), -12.0f) << "facing 1 keeps the side";
        EXPECT_EQ(get(wheel, GameObject::local_pos[1]), 9.0f);
        EXPECT_EQ(get(wheel, GameObject::local_pos[2]), z[n - 1]);
        const uint32_t w = get(wheel, GameObject::work);
        // Stops here on a null work pointer, because the reads below would otherwise go through
        // address 0.
        ASSERT_NE(w, 0u);
        // Wheels are numbered from 1, in the order they were created.
        EXPECT_EQ(get(w, WheelWork::number), n);
        EXPECT_EQ(get(w, WheelWork::base[0]), -12.0f);
        EXPECT_EQ(get(w, WheelWork::base[1]), 9.0f);
        EXPECT_EQ(get(wheel, GameObject::attach_mode), 2);
        EXPECT_EQ(get(wheel, GameObject::state_routine), wheel_routine(0));
        EXPECT_EQ(get(wheel, GameObject::fullness), 255);
        n++;
    }
}

// Covers two failures: creation returning nothing, where init still goes on to try the second
// wheel, and a created wheel that gets no work record.
TEST_P(WheeledBodyTest, WheelsThatCannotBeMadeAreLeftOut) {
    FakeFunction& create = replace<object_create>("create").returns(0);
    caller.call(wheeled_body_init, kBody);
    EXPECT_EQ(create.call_count(), 2u);
    // This record was never handed out, so a nonzero value would mean init had written to a wheel
    // it did not get.
    EXPECT_EQ(get(kWheel1, GameObject::fullness), 0);
    // A wheel without work memory goes again.
    create.returns(kWheel1);
    replace<kind_free_instance_number>("instance").returns(1);
    replace<object_work_alloc>("work memory").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    FakeFunction& attach = replace<object_child_attach>("attach");
    EXPECT_EQ(call_u32(wheeled_body_make_wheel, kBody, base + D::kModel, 0u, 0u, 1u), 0u);
    ASSERT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(destroy.last_call().arg(0), kWheel1);
    // The work record is asked for before the wheel is attached, so a failed wheel is destroyed
    // without ever having become the body's child.
    EXPECT_EQ(attach.call_count(), 0u);
}

TEST_P(WheeledBodyTest, ProbePassSkipsEmptyTilesAndSlopes) {
    put(kBody, GameObject::work, 0x80377F00u);
    // A landing left over from an earlier frame. The pass has to clear it, and as the handlers
    // here are fakes that do not set it, it must read 0 afterwards.
    put(0x80377F00u, WheeledBodyWork::ground, uint16_t{1});
    // Only probe 0 gets through. Probe 1 gives 0x38 & 0xF8 = 0x38, probe 2 is empty, and probe 3
    // is a slope as well. Probe 5 holds an ordinary code but has no handler to go with it.
    const uint16_t codes[] = {0x0101, 0x3801, 0xFFFF, 0x4201, 0x0000, 0x0201};
    put(kHeader, game::ProbeHeader::count, 6u);
    for (uint32_t i = 0; i < 6; i++) put(kEntries + 24 * i, game::ProbeEntry::code, codes[i]);
    std::vector<uint32_t> order;
    std::deque<FakeFunction*> handlers;
    for (uint32_t i = 0; i < 4; i++) {
        mem().write<uint32_t>(base + D::kProbeHandlers + 4 * i, kHandlers + 0x10 * i);
        // A handler receives the body and then the probe's index; the second argument arrives in
        // r5, so order records which probes were handled and in what sequence.
        handlers.push_back(&fake(kHandlers + 0x10 * i).does([&order](uint8_t*, zadove_context* ctx) {
            order.push_back(static_cast<uint32_t>(ctx->r5));
        }));
    }
    caller.call(wheeled_body_probe_pass, kBody);
    EXPECT_EQ(get(0x80377F00u, WheeledBodyWork::ground), 0);
    EXPECT_EQ(probe_step->last_call().arg(1), kSet);
    // 0x42 & 0xF8 = 0x40 and 0x38 are slopes; probes past the four handlers
    // have none.
    EXPECT_EQ(order, (std::vector<uint32_t>{0}));
    // 0x48 & 0xF8 = 0x48 is neither slope value, so probe 3 is now handled too. The order {3, 0}
    // shows that the pass runs from the last probe down to the first.
    put(kEntries + 24 * 3, game::ProbeEntry::code, uint16_t{0x4801});
    order.clear();
    caller.call(wheeled_body_probe_pass, kBody);
    EXPECT_EQ(order, (std::vector<uint32_t>{3, 0}));
}

TEST_P(WheeledBodyTest, FloorProbeMarksTheLanding) {
    put(kBody, GameObject::work, 0x80377F00u);
    FakeFunction& test = replace<probe_callback_always>("tile test");
    FakeFunction& push = replace<probe_callback_push_always>("push-out");
    struct Case {
        float vy;
        uint8_t sub;
        bool acts;
    };
    // Falling in sub-state 0 lands and having no vertical speed does not. The third case rises but
    // is in sub-state 2, the one a strike sets together with an upward speed of -2, and there the
    // probe still acts.
    for (const Case& c : {Case{1.0f, 0, true}, Case{0.0f, 0, false}, Case{-1.0f, 2, true}}) {
        // The handler sets the flag but does not clear it, so without this reset the second case
        // would still see the first one's landing.
        put(0x80377F00u, WheeledBodyWork::ground, uint16_t{0});
        put(kBody, GameObject::velocity[1], c.vy);
        put(kBody, GameObject::sub_state, c.sub);
        // The fakes live through the whole loop, so each case checks how far the count grew, not
        // its total.
        const size_t before = test.call_count();
        caller.call(wheeled_body_probe_floor, kBody, 1u);
        ASSERT_EQ(test.call_count(), before + (c.acts ? 1 : 0));
        EXPECT_EQ(get(0x80377F00u, WheeledBodyWork::ground), c.acts ? 1 : 0);
        if (c.acts) {
            EXPECT_EQ(test.last_call().arg(2), game::function_address<probe_entry_push_layered_biased>);
            EXPECT_EQ(push.last_call().arg(2), game::function_address<removal_routine_empty>);
        }
    }
}

// The turn is ten degrees per unit of speed, signed by the facing. On the ground the angle stops
// at a full turn: 350 + 30 = 380 is held at 360. In the air a full turn is taken off instead: -350
// - 30 = -380 becomes -20.
TEST_P(WheeledBodyTest, RollingHoldsOnTheGroundAndWrapsInTheAir) {
    put(kBody, GameObject::work, 0x80377F00u);
    // With no probes the pass calls no handler and leaves the ground flag clear, so the body
    // cannot land until a probe is added further down.
    put(kHeader, game::ProbeHeader::count, 0u);
    put(kBody, GameObject::pose, 1);
    put(kBody, GameObject::velocity[0], -3.0f);  // facing 1: +30 a frame
    put(kBody, GameObject::local_rot[2], 350.0f);
    caller.call(wheeled_body_state_roll, kBody);
    EXPECT_EQ(get(kBody, GameObject::local_rot[2]), 360.0f);
    EXPECT_EQ(motion_routine->call_count(), 1u);
    put(kBody, GameObject::pose, 0);  // facing 0: -30 a frame
    put(kBody, GameObject::local_rot[2], -350.0f);
    caller.call(wheeled_body_state_roll, kBody);
    EXPECT_EQ(get(kBody, GameObject::local_rot[2]), -360.0f);
    put(kBody, GameObject::local_rot[2], -350.0f);
    caller.call(wheeled_body_state_roll_air, kBody);
    EXPECT_EQ(get(kBody, GameObject::local_rot[2]), -20.0f);
    EXPECT_EQ(get(kBody, GameObject::state_routine), 0u) << "still in the air";
    // Landing: the floor handler sets the flag during the probe pass.
    mem().write<float>(base + D::kLandingStepX, 0.75f);
    put(0x80377F00u, WheeledBodyWork::ground, uint16_t{1});
    caller.call(wheeled_body_state_roll_air, kBody);
    EXPECT_EQ(get(kBody, GameObject::state_routine), 0u) << "the pass clears an old landing first";
    // One probe with an ordinary code is enough for handler 0 to run. Its fake sets the flag after
    // the pass has cleared it, which is the order a real landing needs.
    put(kHeader, game::ProbeHeader::count, 1u);
    put(kEntries, game::ProbeEntry::code, uint16_t{0x0101});
    mem().write<uint32_t>(base + D::kProbeHandlers, kHandlers);
    fake(kHandlers).does([](uint8_t* rdram, zadove_context*) { WheeledBodyWork::ground.set(rdram, 0x80377F00u, 1); });
    caller.call(wheeled_body_state_roll_air, kBody);
    EXPECT_EQ(get(kBody, GameObject::state_routine), game::address_of<wheeled_body_state_roll>());
    EXPECT_EQ(get(kBody, GameObject::velocity_step[0]), 0.75f);
    // Rolling stops with the speed.
    put(kBody, GameObject::velocity[0], 0.0f);
    caller.call(wheeled_body_state_roll, kBody);
    EXPECT_EQ(get(kBody, GameObject::state_routine), body_routine(0, 0));
    EXPECT_EQ(get(kBody, GameObject::kind_word), 30);
}

TEST_P(WheeledBodyTest, HopStepsEverySecondFrameAndEndOncePerSequence) {
    const uint32_t w = 0x80377F00u;
    put(kWheel1, GameObject::work, w);
    put(kWheel1, GameObject::parent, kBody);
    put(w, WheelWork::number, 1u);
    put(w, WheelWork::base[0], 10.0f);
    put(w, WheelWork::base[1], 20.0f);
    // Table rows are 16 bytes, with dx at +4 and dy at +8. Every dx is different, so each step
    // changes x and can be counted, while dy stays at -1 to show whether offsets add up.
    for (uint32_t s = 0; s < 9; s++) {
        mem().write<float>(base + D::kHopB + 16 * s + 4, static_cast<float>(s + 1));
        mem().write<float>(base + D::kHopB + 16 * s + 8, -1.0f);
    }
    put(kBody, GameObject::pose, 0);  // facing 0 mirrors dx
    int ends = 0, moves = 0;
    float last_x = 10.0f;
    // Nine steps of two frames each make exactly one sequence.
    for (int frame = 0; frame < 18; frame++) {
        caller.call(wheeled_body_wheel_state_short_hop, kWheel1);
        if (get(kWheel1, GameObject::local_pos[0]) != last_x) moves++;
        last_x = get(kWheel1, GameObject::local_pos[0]);
        if (get(kWheel1, GameObject::state_routine) == game::address_of<wheeled_body_wheel_state_hop>()) {
            ends++;
            // Cleared so that a second change of state within the 18 frames would be counted as
            // well.
            put(kWheel1, GameObject::state_routine, 0u);
        }
    }
    EXPECT_EQ(moves, 9);
    EXPECT_EQ(ends, 1);
    // Steps are measured from the base, not from the last position: the ninth gives x = 10 - 9 = 1
    // and y = 20 - 1 = 19. Added up, y would have ended at 11.
    EXPECT_EQ(get(kWheel1, GameObject::local_pos[0]), 10.0f - 9.0f);
    EXPECT_EQ(get(kWheel1, GameObject::local_pos[1]), 19.0f);
    EXPECT_EQ(get(w, WheelWork::hop_step), 0);
}

// The reset stands in the wheel routine table: reached through the sub-state
// setter, it sets a hopping wheel back on its base and takes the body's
// sub-state, the first hop of the next sequence a wait away.
TEST_P(WheeledBodyTest, AWheelSetBackOnItsBaseTakesTheBodysSubState) {
    // The wheel starts five steps into a hop and away from its base, so each value checked after
    // the reset has to have been written by it.
    const uint32_t w = 0x80377F00u;
    put(kWheel1, GameObject::work, w);
    put(kWheel1, GameObject::parent, kBody);
    put(w, WheelWork::base[0], -12.0f);
    put(w, WheelWork::base[1], 9.0f);
    put(w, WheelWork::hop_step, 5);
    put(kWheel1, GameObject::local_pos[0], 3.0f);
    put(kWheel1, GameObject::local_pos[1], 4.0f);
    put(kWheel1, GameObject::kind_word, 0);
    mem().write<uint32_t>(base + D::kWheelRoutines, game::address_of<wheeled_body_wheel_state_reset>());
    caller.call(wheeled_body_wheel_set_state, kWheel1, 0);
    // Changed after the setter has run, so the 3 can only reach the wheel when the reset routine
    // itself reads its parent.
    put(kBody, GameObject::sub_state, uint8_t{3});
    caller.call_addr(get(kWheel1, GameObject::state_routine), kWheel1);
    EXPECT_EQ(get(kWheel1, GameObject::local_pos[0]), -12.0f);
    EXPECT_EQ(get(kWheel1, GameObject::local_pos[1]), 9.0f);
    EXPECT_EQ(get(w, WheelWork::hop_step), 0);
    EXPECT_EQ(get(kWheel1, GameObject::sub_state), 3);
    EXPECT_EQ(get(kWheel1, GameObject::state_routine), wheel_routine(3));
    // The next hop step only waits; the one after moves.
    const uint32_t dx = zadove_float_to_bits(2.0f), dy = zadove_float_to_bits(1.0f);
    // Facing 1 leaves dx as it is, so the moving step gives -12 + 2 = -10.
    put(kBody, GameObject::pose, 1);
    // The offsets are passed as raw bits because, after an integer first argument, the MIPS
    // calling convention puts floats in integer registers.
    EXPECT_EQ(call_u32(wheeled_body_wheel_hop_step, kWheel1, dx, dy, 24), 0u);
    EXPECT_EQ(get(kWheel1, GameObject::local_pos[0]), -12.0f);
    EXPECT_EQ(call_u32(wheeled_body_wheel_hop_step, kWheel1, dx, dy, 24), 0u);
    EXPECT_EQ(get(kWheel1, GameObject::local_pos[0]), -10.0f);
    EXPECT_EQ(get(w, WheelWork::hop_step), 1);
}

// The body is thrown away from the striker, while the debris takes its place and scale from the
// striker. The striker gets sub-state 1 and, if it has a message routine, a call with 1.
TEST_P(WheeledBodyTest, AStrikerKnocksTheBodyAndBurstsIntoDebris) {
    put(kBody, GameObject::work, 0x80377F00u);
    put(kBody, GameObject::local_pos[0], 50.0f);
    make<GameObject>(kOther);
    put(kOther, GameObject::kind_code, D::kStrikerKind);
    put(kOther, GameObject::local_pos[0], 40.0f);
    put(kOther, GameObject::local_pos[1], 5.0f);
    put(kOther, GameObject::local_scale[0], 2.0f);
    put(kOther, GameObject::local_scale[1], 3.0f);
    put(kOther, GameObject::message_routine, kMessage);
    FakeFunction& message = fake(kMessage, "message");
    // The debris routine is found through three pointers: the globals' service registry, its slot
    // array, and the routine's address in the debris slot.
    put(game::GameGlobals::kAddress, game::GameGlobals::service_registry, kReg);
    put(kReg, game::ObjList::slots, kSlots);
    mem().write<uint32_t>(kSlots + 4 * game::ServiceRegistry::kDebrisSlot, kDebris);
    for (uint32_t i = 0; i < 4; i++) {
        mem().write<float>(base + D::kDebrisScaleX + 4 * i, 0.5f * static_cast<float>(i));
        mem().write<float>(base + D::kDebrisScaleY + 4 * i, 1.0f);
    }
    mem().write<float>(base + D::kDebrisA, 7.0f);
    mem().write<float>(base + D::kDebrisB, 8.0f);
    std::vector<std::vector<float>> records;
    fake(kDebris, "debris").does([&](uint8_t*, zadove_context* ctx) {
        std::vector<float> r;
        // The first argument points to a record of nine floats. They are copied during the call,
        // so the checks do not rely on that memory keeping its contents afterwards.
        for (uint32_t k = 0; k < 9; k++) r.push_back(mem().read<float>(static_cast<uint32_t>(ctx->r4) + 4 * k));
        records.push_back(r);
    });
    caller.call(wheeled_body_contact, kBody, kOther);
    EXPECT_EQ(get(kBody, GameObject::sub_state), 2);
    EXPECT_EQ(get(kBody, GameObject::state_routine), body_routine(0, 2));
    EXPECT_EQ(get(kBody, GameObject::velocity[0]), 2.0f) << "away from a striker on the left";
    EXPECT_EQ(get(kBody, GameObject::velocity[1]), -2.0f);
    EXPECT_EQ(get(kOther, GameObject::sub_state), 1);
    ASSERT_EQ(message.call_count(), 1u);
    EXPECT_EQ(message.last_call().arg(1), 1u);
    ASSERT_EQ(records.size(), 4u);
    // Words 5 and 6 are the table scales times the striker's: for the last piece 0.5 * 3 * 2 = 3
    // across and 1 * 3 = 3 down.
    EXPECT_EQ(records[3], (std::vector<float>{40.0f, 5.0f, 0.0f, 2.0f, 3.0f, 3.0f, 3.0f, 7.0f, 8.0f}));
    // From the right, with no message routine and no debris service.
    put(kOther, GameObject::local_pos[0], 60.0f);
    // A null message routine or debris slot is skipped and the body is still knocked away, so the
    // two call counts below stay where they were.
    put(kOther, GameObject::message_routine, 0u);
    mem().write<uint32_t>(kSlots + 4 * game::ServiceRegistry::kDebrisSlot, 0u);
    caller.call(wheeled_body_contact, kBody, kOther);
    EXPECT_EQ(get(kBody, GameObject::velocity[0]), -2.0f);
    EXPECT_EQ(records.size(), 4u);
    EXPECT_EQ(message.call_count(), 1u);
}

// The direction comes from the player's place, not the toucher's, whose position is left unset. A
// player at the same x counts as being on the left, so the body goes right.
TEST_P(WheeledBodyTest, ATouchSendsTheBodyAwayFromThePlayer) {
    make<GameObject>(kOther);
    put(kOther, GameObject::kind_code, D::kToucherKind);
    FakeFunction& player = replace<player_find>("player").returns(kPlayer);
    make<GameObject>(kPlayer);
    for (auto [px, vx] : {std::pair{60.0f, -1.0f}, {50.0f, 1.0f}, {40.0f, 1.0f}}) {
        put(kBody, GameObject::local_pos[0], 50.0f);
        put(kPlayer, GameObject::local_pos[0], px);
        caller.call(wheeled_body_contact, kBody, kOther);
        EXPECT_EQ(get(kBody, GameObject::velocity[0]), vx) << px;
        EXPECT_EQ(get(kBody, GameObject::state_routine), body_routine(0, 3));
        EXPECT_EQ(get(kBody, GameObject::kind_word), 30);
    }
    player.returns(0);
    // The value 5 differs from the 30 a touch sets, so it shows that without a player the routine
    // leaves the countdown alone.
    put(kBody, GameObject::kind_word, 5);
    caller.call(wheeled_body_flee_player, kBody);
    EXPECT_EQ(get(kBody, GameObject::kind_word), 5);
}

TEST_P(WheeledBodyTest, TimedWalkCountsDownThenWalksOn) {
    put(kBody, GameObject::work, 0x80377F00u);
    put(kHeader, game::ProbeHeader::count, 0u);
    // The walk ends when the count drops below zero, not when it reaches it, so a count of 1 lasts
    // two calls. The motion routine runs in both, the last one included.
    put(kBody, GameObject::kind_word, 1);
    caller.call(wheeled_body_state_timed_walk, kBody);
    EXPECT_EQ(get(kBody, GameObject::kind_word), 0);
    EXPECT_EQ(get(kBody, GameObject::state_routine), 0u);
    caller.call(wheeled_body_state_timed_walk, kBody);
    EXPECT_EQ(get(kBody, GameObject::kind_word), -1);
    EXPECT_EQ(get(kBody, GameObject::state_routine), body_routine(0, 1));
    EXPECT_EQ(motion_routine->call_count(), 2u);
}

TEST_P(WheeledBodyTest, AtAScreenEdgeTheBodyAndWheelsTurn) {
    const uint32_t w1 = 0x80377F00u, w2 = 0x80377F40u;
    put(kBody, GameObject::children[0], kWheel1);
    put(kBody, GameObject::children[1], kWheel2);
    put(kWheel1, GameObject::work, w1);
    put(kWheel2, GameObject::work, w2);
    // Opposite signs show that each base is negated, not set to a fixed side: 12 becomes -12 and
    // -12 becomes 12.
    put(w1, WheelWork::base[0], 12.0f);
    put(w2, WheelWork::base[0], -12.0f);
    // Only the right edge reports a hit, so the left-edge call must leave the wheels as they were
    // before the right-edge call turns them.
    FakeFunction& near = replace<object_left_edge_test>("near edge").returns(0);
    FakeFunction& far = replace<object_right_edge_test>("far edge").returns(1);
    put(kBody, GameObject::pose, 0);
    put(kBody, GameObject::sub_state, 1);
    caller.call(wheeled_body_turn_at_left_edge, kBody);
    EXPECT_EQ(near.last_call().arg(1), GameObject::velocity.at(kBody));
    EXPECT_EQ(get(w1, WheelWork::base[0]), 12.0f) << "no edge, no turn";
    caller.call(wheeled_body_turn_at_right_edge, kBody);
    EXPECT_EQ(far.last_call().arg(2), 320u);
    EXPECT_EQ(get(w1, WheelWork::base[0]), -12.0f);
    EXPECT_EQ(get(w2, WheelWork::base[0]), 12.0f);
    EXPECT_EQ(get(kWheel1, GameObject::pose), 1);
    // The facing's motion set is taken again: descriptor 1 of the sub-state.
    EXPECT_EQ(get(kBody, GameObject::motion_index), 1);
    EXPECT_EQ(get(kBody, GameObject::pose), 1);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, WheeledBodyTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
