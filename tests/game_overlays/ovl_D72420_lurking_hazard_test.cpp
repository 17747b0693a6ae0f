// The lurking hazard's seven kinds at their link address and elsewhere:
// the entry, each set-up's hiding place, the launch when the player comes
// level, each kind's cycle through its sub-states, the hit test's bands,
// who gets hurt, and the motion.
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/lurking_hazard.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::LurkingHazardWork;
using game::ObjGfx;
using game::ObjKindDesc;
using game::ObjProbeSet;
using game::ObjStateEntry;
using game::ObjStepBlock;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::LurkingHazardOverlay;

// kRom picks the overlay image and kLink is the first of the two load addresses the suite runs
// with. The constants below are fixed places in the emulated memory for the records a hazard
// points to, so a test can write a record and check a pointer to it by the same number.
constexpr uint32_t kRom = 0xD72420, kLink = 0x8064A0D0;
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300600;
constexpr uint32_t kWork = 0x80300800, kPlayer = 0x80301000, kDesc = 0x80302000, kDescriptors = 0x80303000;
// kVectors is scratch space with three uses: the kind code handed to the entry, and the P and Q
// vectors of the hit test and of the contact routines. Each test writes it before the call that
// reads it.
constexpr uint32_t kVectors = 0x80304000, kFrames = 0x80305000;
constexpr uint32_t kImages = 0x80100000;
// The two coordinates differ on purpose for the checks: a set-up that moved the wrong axis would
// give a visibly wrong number. The down kind hides at y = 200 - 174 = 26, the right kind at x =
// 100 - 174 = -74.
constexpr float kSpotX = 100.0f, kSpotY = 200.0f;

// A kind as the tests see it: its set-up and routines by sub-state, and
// what it should do.
struct Kind {
    const char* name;
    uint16_t code;
    // Offsets into the overlay, not addresses: the tests add the load base to graphics, motions
    // and states before using them.
    Data::KindData data;
    // These two are called directly through the fixture's caller, while contact_at is the address
    // the set-up is expected to store in the probe header.
    zadove_func_ptr set_up, contact;
    uint32_t contact_at;           // the contact routine's address now
    // Index is the sub-state number. The length also tells the families apart in the tests: 6 for
    // the straight kinds, 9 for the rising kinds that drop home, 12 for the shuttle. Adding a
    // state to one kind would therefore move it into another test's loop or out of it.
    std::vector<uint32_t> states;  // where the overlay is loaded now
    // 0 for x, 1 for y: the axis it hides and launches along, used directly as an index into
    // positions and speeds. The player's distance is measured on the other one, 1 - axis.
    uint32_t axis;
    // out is the sign of the way out along the axis, and hide the distance from the spot back to
    // the hiding place. launch is the signed speed of the first launch, and kick the speed at
    // which withdrawing starts. Kick points outward too, as with down's 1.5 where out is 1. The
    // rising kinds leave it at 0 because only the straight cycle checks it.
    float out, hide, launch, kick;
    // Shape passed to the hit test. Codes 0 and 1 reach along y, 2 and 3 along x, and an odd code
    // reaches in the positive direction: down is 1, up 0, right 3, left 2.
    uint32_t hit_code;
    float angle;  // 0: left as it was
};

// Built after the overlay is loaded: the routines' addresses are where it is.
std::vector<Kind> kinds() {
    using game::address_of;
    // The order matters at the end of the list: the shuttle's test takes its kind with back(), so
    // a new kind has to go in before it. The other tests loop over the whole list and filter by
    // the number of states.
    return {
        {"down",
         Data::kDownKind,
         Data::kDown,
         lurking_hazard_down_set_up,
         lurking_hazard_down_contact,
         address_of<lurking_hazard_down_contact>(),
         {address_of<lurking_hazard_down_hidden>(), address_of<lurking_hazard_down_first_launch>(),
          address_of<lurking_hazard_down_pause_then_arm>(), address_of<lurking_hazard_down_out>(),
          address_of<lurking_hazard_down_pause_then_kick>(), address_of<lurking_hazard_down_withdraw>()},
         1,
         1.0f,
         174.0f,
         7.0f,
         1.5f,
         1,
         0.0f},
        {"up",
         Data::kUpKind,
         Data::kUp,
         lurking_hazard_up_set_up,
         lurking_hazard_up_contact,
         address_of<lurking_hazard_up_contact>(),
         {address_of<lurking_hazard_up_hidden>(), address_of<lurking_hazard_up_first_launch>(),
          address_of<lurking_hazard_up_pause_then_arm>(), address_of<lurking_hazard_up_out>(),
          address_of<lurking_hazard_up_pause_then_kick>(), address_of<lurking_hazard_up_withdraw>()},
         1,
         -1.0f,
         174.0f,
         -7.0f,
         -2.0f,
         0,
         0.0f},
        {"right",
         Data::kRightKind,
         Data::kRight,
         lurking_hazard_right_set_up,
         lurking_hazard_right_contact,
         address_of<lurking_hazard_right_contact>(),
         {address_of<lurking_hazard_right_hidden>(), address_of<lurking_hazard_right_first_launch>(),
          address_of<lurking_hazard_right_pause_then_arm>(), address_of<lurking_hazard_right_out>(),
          address_of<lurking_hazard_right_pause_then_kick>(), address_of<lurking_hazard_right_withdraw>()},
         0,
         1.0f,
         174.0f,
         7.0f,
         2.0f,
         3,
         90.0f},
        {"left",
         Data::kLeftKind,
         Data::kLeft,
         lurking_hazard_left_set_up,
         lurking_hazard_left_contact,
         address_of<lurking_hazard_left_contact>(),
         {address_of<lurking_hazard_left_hidden>(), address_of<lurking_hazard_left_first_launch>(),
          address_of<lurking_hazard_left_pause_then_arm>(), address_of<lurking_hazard_left_out>(),
          address_of<lurking_hazard_left_pause_then_kick>(), address_of<lurking_hazard_left_withdraw>()},
         0,
         -1.0f,
         174.0f,
         -7.0f,
         -2.0f,
         2,
         -90.0f},
        {"rising right",
         Data::kRisingRightKind,
         Data::kRisingRight,
         lurking_hazard_rising_right_set_up,
         lurking_hazard_rising_right_contact,
         address_of<lurking_hazard_rising_right_contact>(),
         {address_of<lurking_hazard_rising_right_hidden>(), address_of<lurking_hazard_rising_right_first_launch>(),
          address_of<lurking_hazard_rising_right_pause_then_arm>(), address_of<lurking_hazard_rising_right_rise>(),
          address_of<lurking_hazard_rising_right_top>(), address_of<lurking_hazard_rising_right_trip>(),
          address_of<lurking_hazard_rising_right_turning>(), address_of<lurking_hazard_rising_right_pause_then_drop>(),
          address_of<lurking_hazard_rising_right_back_home>()},
         1,
         -1.0f,
         182.0f,
         -7.0f,
         0.0f,
         0,
         0.0f},
        {"rising left",
         Data::kRisingLeftKind,
         Data::kRisingLeft,
         lurking_hazard_rising_left_set_up,
         lurking_hazard_rising_left_contact,
         address_of<lurking_hazard_rising_left_contact>(),
         {address_of<lurking_hazard_rising_left_hidden>(), address_of<lurking_hazard_rising_left_first_launch>(),
          address_of<lurking_hazard_rising_left_pause_then_arm>(), address_of<lurking_hazard_rising_left_rise>(),
          address_of<lurking_hazard_rising_left_top>(), address_of<lurking_hazard_rising_left_trip>(),
          address_of<lurking_hazard_rising_left_turning>(), address_of<lurking_hazard_rising_left_pause_then_drop>(),
          address_of<lurking_hazard_rising_left_back_home>()},
         1,
         -1.0f,
         182.0f,
         -7.0f,
         0.0f,
         0,
         0.0f},
        {"shuttle",
         Data::kShuttleKind,
         Data::kShuttle,
         lurking_hazard_shuttle_set_up,
         lurking_hazard_shuttle_contact,
         address_of<lurking_hazard_shuttle_contact>(),
         {address_of<lurking_hazard_shuttle_hidden>(), address_of<lurking_hazard_shuttle_first_launch>(),
          address_of<lurking_hazard_shuttle_pause_then_arm>(), address_of<lurking_hazard_shuttle_rise>(),
          address_of<lurking_hazard_shuttle_top>(), address_of<lurking_hazard_shuttle_trip>(),
          address_of<lurking_hazard_shuttle_turning>(), address_of<lurking_hazard_shuttle_pause>(),
          address_of<lurking_hazard_shuttle_second_rise>(), address_of<lurking_hazard_shuttle_second_top>(),
          address_of<lurking_hazard_shuttle_trip_back>(), address_of<lurking_hazard_shuttle_turning_back>()},
         1,
         -1.0f,
         182.0f,
         -7.0f,
         0.0f,
         0,
         0.0f},
    };
}

// The overlay's routines run for real while the engine calls they make are replaced by counting
// fakes. The fakes' counts keep growing through a test, so loops over the kinds take a count first
// and compare differences.
class LurkingHazardTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        // Loading comes first because kinds(), used further down, reads routine addresses that
        // depend on where the overlay sits. ASSERT stops the set-up here if the load fails, before
        // anything is written relative to base.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Work memory is one fixed block, so each placed hazard writes its home position to kWork,
        // where home() reads it back. A later hazard overwrites an earlier one, which is fine as
        // the tests handle one at a time.
        alloc = &replace<object_work_alloc>("work").returns(kWork);
        destroy = &replace<object_destroy>("destroy");
        find_player = &replace<player_find>("player").returns(kPlayer);
        leave = &replace<object_leave_contact_lists>("leave lists");
        join = &replace<object_join_contact_lists>("join lists");
        pan = &replace<sound_args_pan>("pan").returns(0x800F95B0u);
        sound = &replace<sound_request_effect>("sound");
        hurt = &replace<shared_state_request_contact>("hurt").returns(1);
        look = &replace<object_palette_select>("look");
        // This kind code is what makes kPlayer count as the player in the contact test; an object
        // with 0x4002 there is ignored.
        make<GameObject>(kPlayer).set(GameObject::kind_code, uint16_t{0x4001});
        // Every sub-state's descriptors are zero: set modes leave speeds and
        // positions as the test puts them.
        for (uint32_t i = 0; i < 0x200; i += 4) wr<uint32_t>(rdram(), kDescriptors + i, 0u);
        // Fills both per-sub-state tables of each kind, four bytes an entry. The state table
        // starts at the kind's row, so sub-state 3 of a kind is read at states + row + 12. The
        // routine addresses are those of the current load address, which is what lets frame()
        // follow the state changes at either base.
        for (const Kind& k : kinds()) {
            for (uint32_t sub = 0; sub < k.states.size(); sub++) {
                wr<uint32_t>(rdram(), base + k.data.motions + 4 * sub, kDescriptors);
                wr<uint32_t>(rdram(), base + k.data.states + k.data.row + 4 * sub, k.states[sub]);
            }
        }
        // The speeds are all different, so a check on a velocity also shows which constant was
        // read. Rising right has one constant for both axes, rising left has one for each, and the
        // shuttle has one x speed for each direction.
        wr<float>(rdram(), base + Data::kRisingRightTripSpeed, 2.5f);
        wr<float>(rdram(), base + Data::kRisingLeftTripSpeedY, 0.75f);
        wr<float>(rdram(), base + Data::kRisingLeftTripSpeedX, -2.25f);
        wr<float>(rdram(), base + Data::kShuttleOutSpeedX, 3.5f);
        wr<float>(rdram(), base + Data::kShuttleBackSpeedX, -3.25f);
    }

    zadove::test::Record<GameObject> obj() { return record<GameObject>(kObj); }
    // Puts a fresh hazard on its spot and runs the kind's set-up on it. The fields a set-up must
    // clear start out non-zero (hidden 1, kind_word 9, pose 1), so that a check for 0 can fail if
    // the set-up leaves them alone.
    void place(const Kind& k) {
        make<GameObject>(kObj)
            .set(GameObject::kind_code, k.code)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::hidden, uint8_t{1})
            .set(GameObject::kind_word, 9)
            .set(GameObject::pose, 1)
            .set(GameObject::view_half_w, int16_t{16})
            .set(GameObject::view_half_h, int16_t{24})
            .set(GameObject::local_pos, {kSpotX, kSpotY})
            .set(GameObject::world_pos, {kSpotX, kSpotY});
        // The header is reached through the object's probe set. want_list1 starts at 1, armed, so
        // that the later check for 0 shows the set-up disarmed it.
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader).set(ProbeHeader::want_list1, int16_t{1});
        make<ObjKindDesc>(kDesc).set(ObjKindDesc::image_data, kImages);
        // The player level with the spot on both axes.
        record<GameObject>(kPlayer).set(GameObject::world_pos, {kSpotX, kSpotY});
        // Last, since the set-up works on the records written above. It also means a test that
        // changes a field after place() is changing the state the set-up left behind.
        caller.call(k.set_up, kObj);
    }
    // Runs one frame of the state routine stored in the object, so a sub-state change takes effect
    // at the next call. The motion routine is not run here: positions stay where the test puts
    // them unless a state routine writes them, and the tests move the hazard by hand with at() and
    // speed().
    void frame() { caller.call_addr(obj().get(GameObject::state_routine), kObj); }
    int sub() { return obj().get(GameObject::sub_state); }
    // For the straight kinds only index 0 is meaningful, the hidden coordinate on the kind's own
    // axis. For the rising kinds 0 is x and 1 is y.
    float home(uint32_t i) { return rd<float>(rdram(), kWork + 4 * i); }
    // Moves the world position only. Tests that check the snap home also set local_pos, which is
    // the field the snap is checked on.
    void at(uint32_t axis, float v) { obj().set(GameObject::world_pos, axis, v); }
    void speed(uint32_t axis, float v) { obj().set(GameObject::velocity, axis, v); }
    // Frames until the sub-state changes; at most `limit`.
    int frames_in_sub_state(int limit) {
        // The count includes the frame that makes the change. A pause of 36 frames therefore gives
        // 37: 36 calls that count down and one that moves on. -1 means the limit was reached
        // without a change, and no expected count can match that.
        const int from = sub();
        for (int n = 1; n <= limit; n++) {
            frame();
            if (sub() != from) return n;
        }
        return -1;
    }
    // 1 while the hazard asks to be in the contact list and can hurt, 0 while it is hidden or
    // resting.
    int16_t armed() { return get(kHeader, ProbeHeader::want_list1); }

    uint32_t base = 0;
    FakeFunction *alloc = nullptr, *destroy = nullptr, *find_player = nullptr, *leave = nullptr, *join = nullptr;
    FakeFunction *pan = nullptr, *sound = nullptr, *hurt = nullptr, *look = nullptr;
};

TEST_P(LurkingHazardTest, EntryAnswersEachKindsSetUpAndNothingElse) {
    using game::address_of;
    // Each code is paired with the set-up address the entry should return. The last three codes
    // belong to none of the seven kinds, so the expected answer is 0.
    const std::pair<uint16_t, uint32_t> cases[] = {
        {Data::kDownKind, address_of<lurking_hazard_down_set_up>()},
        {Data::kUpKind, address_of<lurking_hazard_up_set_up>()},
        {Data::kRightKind, address_of<lurking_hazard_right_set_up>()},
        {Data::kLeftKind, address_of<lurking_hazard_left_set_up>()},
        {Data::kRisingRightKind, address_of<lurking_hazard_rising_right_set_up>()},
        {Data::kRisingLeftKind, address_of<lurking_hazard_rising_left_set_up>()},
        {Data::kShuttleKind, address_of<lurking_hazard_shuttle_set_up>()},
        {0x453D, 0u},
        {0x4545, 0u},
        {0x4001, 0u}};
    for (const auto& [code, set_up] : cases) {
        // The entry receives a pointer to the 16-bit kind code, not the code itself, so the code
        // goes into scratch memory first.
        wr<uint16_t>(rdram(), kVectors, code);
        // The entry is called at base, the overlay's first address, in both load positions. The
        // result is cast to 32 bits so it compares as a plain address.
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, kVectors)), set_up) << std::hex << code;
    }
}

TEST_P(LurkingHazardTest, EachSetUpHidesItBeyondItsSpotDisarmed) {
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        // Taken before place(), because the set-up itself makes the calls counted below.
        const size_t joins = join->call_count(), leaves = leave->call_count(), looks = look->call_count();
        place(k);
        const float spot = k.axis == 0 ? kSpotX : kSpotY;
        // The hiding place lies opposite to the way out: 200 - 174 = 26 for down, 200 + 174 = 374
        // for up, 100 + 174 = 274 for left and 200 + 182 = 382 for the rising kinds.
        const float hidden_at = spot - k.out * k.hide;
        EXPECT_EQ(obj().get(GameObject::local_pos, k.axis), hidden_at);
        EXPECT_EQ(obj().get(GameObject::world_pos, k.axis), hidden_at);
        EXPECT_EQ(obj().get(GameObject::local_pos, 1 - k.axis), k.axis == 0 ? kSpotY : kSpotX) << "the other axis";
        // The view box grows by the hiding distance along the kind's axis, so it still covers the
        // spot from the hiding place. For down the half height is 24 + 174 = 198, which around y
        // 26 reaches 224, past the spot at 200. The other half size keeps its value.
        EXPECT_EQ(obj().get(GameObject::view_half_w), k.axis == 0 ? 16 + 174 : 16);
        EXPECT_EQ(obj().get(GameObject::view_half_h), k.axis == 1 ? 24 + static_cast<int>(k.hide) : 24);
        EXPECT_EQ(obj().get(GameObject::local_rot, 2), k.angle);
        const bool rising = k.states.size() > 6;
        // The rising kinds ask for the larger block because they store two home coordinates
        // instead of one.
        EXPECT_EQ(alloc->last_call().arg(1),
                  rising ? LurkingHazardWork::kRisingSize : LurkingHazardWork::kStraightSize);
        EXPECT_EQ(home(0), rising ? kSpotX : hidden_at);
        if (rising) {
            EXPECT_EQ(home(1), hidden_at);
        }
        EXPECT_EQ(obj().get(GameObject::mode), Data::kMode);
        EXPECT_EQ(sub(), 0);
        EXPECT_EQ(obj().get(GameObject::state_routine), k.states[0]);
        EXPECT_EQ(obj().get(GameObject::hidden), 0);
        EXPECT_EQ(obj().get(GameObject::kind_word), 0);
        EXPECT_EQ(obj().get(GameObject::pose), 0);
        // Stored as an address, so it must follow the load base; comparing with a sum on base
        // catches a pointer left at the link address.
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + k.data.graphics);
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), k.contact_at);
        // Only that a routine was installed. What it does is checked by the motion test, which
        // calls it through this field.
        EXPECT_NE(obj().get(GameObject::motion_routine), 0u);
        EXPECT_EQ(armed(), 0);
        // Disarming means leaving the contact lists exactly once, with no join before or after.
        EXPECT_EQ(leave->call_count() - leaves, 1u);
        EXPECT_EQ(join->call_count() - joins, 0u);
        // ASSERT rather than EXPECT, because last_call() below needs a call to have been made. The
        // straight kinds do not touch the palette.
        ASSERT_EQ(look->call_count() - looks, rising ? 1u : 0u);
        if (rising) {
            EXPECT_EQ(look->last_call().arg(1), kImages + 0x200u);
        }
        EXPECT_EQ(destroy->call_count(), 0u);
    }
}

TEST_P(LurkingHazardTest, WithoutWorkMemoryTheSetUpDestroysIt) {
    // From here on the allocation returns 0, as when no work memory is left.
    alloc->returns(0);
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        const size_t destroyed = destroy->call_count();
        place(k);
        // Exactly one destroy for each kind, and the set-up has to return straight after it: state
        // and contact routines are still 0, so nothing would run on the object.
        ASSERT_EQ(destroy->call_count() - destroyed, 1u);
        EXPECT_EQ(destroy->last_call().arg(0), kObj);
        EXPECT_EQ(obj().get(GameObject::state_routine), 0u) << "nothing more was set up";
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), 0u);
    }
}

// The launch: the player nearer than 120 across the axis, once the rest
// has run out; exactly 120 is not near enough, and with no player nothing
// happens.
TEST_P(LurkingHazardTest, LaunchesOnlyWithThePlayerLevelAndTheRestOver) {
    struct Case {
        float across;
        int32_t rest;
        bool player;
        bool launches;
    };
    // The distance is compared by size on either side and strictly: 119.5 launches, 120 does not.
    // A rest of 1 blocks this frame although it reaches 0 in it, while a rest of -5 counts as
    // over, so the test is for a value above zero.
    const Case cases[] = {{0.0f, 0, true, true},    {119.0f, 0, true, true},   {-119.5f, 0, true, true},
                          {120.0f, 0, true, false}, {-120.0f, 0, true, false}, {0.0f, 1, true, false},
                          {0.0f, -5, true, true},   {0.0f, 0, false, false}};
    for (const Kind& k : kinds()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(k.name) + " across " + std::to_string(c.across) + " rest " +
                         std::to_string(c.rest));
            place(k);
            find_player->returns(c.player ? kPlayer : 0u);
            const uint32_t across = 1 - k.axis;
            // Placed relative to the hazard after set-up. The set-up leaves the coordinate across
            // the axis alone, so this is also the distance from the spot.
            record<GameObject>(kPlayer).set(GameObject::world_pos, across,
                                            obj().get(GameObject::world_pos, across) + c.across);
            obj().set(GameObject::kind_word, c.rest).set(GameObject::pose, 1);
            frame();
            EXPECT_EQ(sub(), c.launches ? 1 : 0);
            if (c.launches) {
                EXPECT_EQ(obj().get(GameObject::velocity, k.axis), k.launch);
                EXPECT_EQ(obj().get(GameObject::state_routine), k.states[1]);
            } else if (c.player && c.rest > 0) {
                EXPECT_EQ(obj().get(GameObject::kind_word), c.rest - 1) << "the rest counts down";
            }
        }
    }
}

// The straight kinds through one whole cycle, each on its own axis.
TEST_P(LurkingHazardTest, StraightKindsLaunchFallBackComeOutArmedAndWithdraw) {
    for (const Kind& k : kinds()) {
        if (k.states.size() != 6) continue;
        SCOPED_TRACE(k.name);
        // Counted before place(), so the set-up's own leave is included. This is why two leaves
        // are expected at the end: one from the set-up and one on coming home.
        const size_t sounds = sound->call_count(), joins = join->call_count(), leaves = leave->call_count();
        place(k);
        // Positions below are written as home plus sign times distance, which lets one script
        // serve both directions. 31 out is 26 + 31 = 57 for down and 374 - 31 = 343 for up.
        const float h = home(0), s = k.out;
        const uint32_t a = k.axis;
        frame();
        ASSERT_EQ(sub(), 1);
        // Still going out, or coming back but not yet near home.
        at(a, h + s * 31.0f);
        frame();
        EXPECT_EQ(sub(), 1) << "still going out";
        // The speed now points home. The 31 tried just before failed only because the speed was
        // still outward, so leaving sub-state 1 takes both a returning speed and less than 32 from
        // home.
        speed(a, -s);
        at(a, h + s * 32.0f);
        frame();
        EXPECT_EQ(sub(), 1) << "32 from home is not near enough";
        at(a, h + s * 31.0f);
        frame();
        ASSERT_EQ(sub(), 2);
        EXPECT_EQ(frames_in_sub_state(100), 37) << "36 frames of pause";
        ASSERT_EQ(sub(), 3);
        // The first launch was silent and unarmed. The sound, the arming and the join come
        // together when it comes out for the second time.
        ASSERT_EQ(sound->call_count() - sounds, 1u);
        EXPECT_EQ(sound->last_call().arg(0), Data::kOutSound);
        EXPECT_EQ(armed(), 1);
        EXPECT_EQ(join->call_count() - joins, 1u);
        // Exactly 100 out is not enough to end the move; 100.5 is.
        at(a, h + s * 100.0f);
        frame();
        EXPECT_EQ(sub(), 3);
        at(a, h + s * 100.5f);
        frame();
        ASSERT_EQ(sub(), 4);
        EXPECT_EQ(frames_in_sub_state(100), 61) << "60 frames out there";
        ASSERT_EQ(sub(), 5);
        // Withdrawing starts with a speed away from home, so it jerks outward before going back.
        EXPECT_EQ(obj().get(GameObject::velocity, a), k.kick);
        at(a, h + s * 0.5f);
        frame();
        EXPECT_EQ(sub(), 5);
        // local_pos still holds the home value from the set-up, because the motion routine is not
        // run here. Without moving it off by 3 the snap check below would pass even if nothing
        // were snapped.
        obj().set(GameObject::local_pos, a, h + s * -3.0f);
        at(a, h + s * -3.0f);
        frame();
        ASSERT_EQ(sub(), 0);
        EXPECT_EQ(obj().get(GameObject::local_pos, a), h) << "snapped home";
        EXPECT_EQ(armed(), 0);
        EXPECT_EQ(leave->call_count() - leaves, 2u);
        EXPECT_EQ(obj().get(GameObject::kind_word), 100);
        // The rest of 100 counts to 0 over 100 frames and the launch comes on the next, since the
        // player is still level. The launch goes to sub-state 1, which has no sound, so the total
        // stays at one.
        EXPECT_EQ(frames_in_sub_state(200), 101) << "100 frames of rest before the next launch";
        EXPECT_EQ(sound->call_count() - sounds, 1u);
    }
}

// The two rising kinds that go home: rise, the trip 200 out and back, the
// drop home.
TEST_P(LurkingHazardTest, RisingKindsTravelOutAndBackThenDropHome) {
    for (const Kind& k : kinds()) {
        if (k.states.size() != 9) continue;
        SCOPED_TRACE(k.name);
        const size_t sounds = sound->call_count();
        place(k);
        // The home is x 100 and y 382 here, 182 below the spot. Smaller y is higher, so the rise
        // is tested at ry minus a distance.
        const float rx = home(0), ry = home(1);
        // Sign of the sideways trip. It lets one script test both kinds: 201 out is x 301 for the
        // right one and x -101 for the left.
        const float trip = k.code == Data::kRisingRightKind ? 1.0f : -1.0f;
        frame();
        ASSERT_EQ(sub(), 1);
        EXPECT_EQ(obj().get(GameObject::velocity, 1), -7.0f);
        speed(1, 1.0f);
        at(1, ry - 31.0f);
        frame();
        ASSERT_EQ(sub(), 2);
        EXPECT_EQ(frames_in_sub_state(100), 37);
        ASSERT_EQ(sub(), 3);
        EXPECT_EQ(sound->call_count() - sounds, 1u);
        EXPECT_EQ(armed(), 1);
        at(1, ry - 74.0f);
        frame();
        EXPECT_EQ(sub(), 3);
        // 75 above home ends the rise and 74 does not: y 307 against y 308.
        at(1, ry - 75.0f);
        frame();
        ASSERT_EQ(sub(), 4);
        // At the top it waits for the vertical speed to turn downward. With the position
        // unchanged, -1 keeps it in sub-state 4 and +1 moves it on.
        speed(1, -1.0f);
        at(1, ry - 77.0f);
        frame();
        EXPECT_EQ(sub(), 4) << "still rising";
        speed(1, 1.0f);
        frame();
        ASSERT_EQ(sub(), 5);
        if (trip > 0) {
            EXPECT_EQ(obj().get(GameObject::velocity, 0), 2.5f);
            EXPECT_EQ(obj().get(GameObject::velocity, 1), 2.5f);
        } else {
            EXPECT_EQ(obj().get(GameObject::velocity, 0), -2.25f);
            EXPECT_EQ(obj().get(GameObject::velocity, 1), 0.75f);
        }
        // Exactly 200 out does not end the trip; more than that does, and only on the trip's own
        // side.
        at(0, rx + trip * 200.0f);
        frame();
        EXPECT_EQ(sub(), 5);
        at(0, rx - trip * 250.0f);
        frame();
        EXPECT_EQ(sub(), 5) << "the other way does not count";
        at(0, rx + trip * 201.0f);
        frame();
        ASSERT_EQ(sub(), 6);
        // The turn is over once the speed back exceeds 1.5. At exactly 1.5 it stays in sub-state
        // 6, at 1.6 it goes on to the pause.
        speed(0, -trip * 1.5f);
        frame();
        EXPECT_EQ(sub(), 6);
        speed(0, -trip * 1.6f);
        frame();
        ASSERT_EQ(sub(), 7);
        EXPECT_EQ(armed(), 1) << "still armed on the way home";
        EXPECT_EQ(frames_in_sub_state(100), 13) << "12 frames of pause";
        ASSERT_EQ(sub(), 8);
        // The drop home begins with a small upward speed, the counterpart of the straight kinds'
        // kick.
        EXPECT_EQ(obj().get(GameObject::velocity, 1), -2.0f);
        at(1, ry - 0.5f);
        frame();
        EXPECT_EQ(sub(), 8);
        at(1, ry + 2.0f);
        // Both local coordinates are moved off home, by 3 and 2, so the checks below show the snap
        // restores x as well as y.
        obj().set(GameObject::local_pos, {rx + 3.0f, ry + 2.0f});
        frame();
        ASSERT_EQ(sub(), 0);
        EXPECT_EQ(obj().get(GameObject::local_pos, 0), rx);
        EXPECT_EQ(obj().get(GameObject::local_pos, 1), ry);
        EXPECT_EQ(obj().get(GameObject::kind_word), 100);
        EXPECT_EQ(armed(), 0);
        EXPECT_EQ(sound->call_count() - sounds, 1u);
    }
}

// The shuttle: after its first launch it never goes home; its cycle runs
// from the pause of sub-state 2 round to it again.
TEST_P(LurkingHazardTest, ShuttleAlternatesItsTripsAndNeverGoesHome) {
    const Kind k = kinds().back();
    place(k);
    const float rx = home(0), ry = home(1);
    frame();
    speed(1, 1.0f);
    at(1, ry - 31.0f);
    frame();
    ASSERT_EQ(sub(), 2);
    // Two rounds, because the second starts from the state the first left behind and so proves the
    // cycle closes on itself.
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        const size_t sounds = sound->call_count();
        // The first pause is the 36 frames after the launch. Later ones are the rest of 100 set at
        // the end of the previous round, plus the frame that moves on.
        EXPECT_EQ(frames_in_sub_state(200), round == 0 ? 37 : 101);
        ASSERT_EQ(sub(), 3);
        EXPECT_EQ(armed(), 1);
        at(1, ry - 75.0f);
        frame();
        ASSERT_EQ(sub(), 4);
        speed(1, 1.0f);
        at(1, ry - 77.0f);
        frame();
        ASSERT_EQ(sub(), 5);
        // The trip starts with its own x speed and an upward -2, unlike the two kinds above, whose
        // y speed comes from their constants.
        EXPECT_EQ(obj().get(GameObject::velocity, 0), 3.5f);
        EXPECT_EQ(obj().get(GameObject::velocity, 1), -2.0f);
        at(0, rx + 201.0f);
        frame();
        ASSERT_EQ(sub(), 6);
        speed(0, -1.6f);
        frame();
        ASSERT_EQ(sub(), 7);
        EXPECT_EQ(armed(), 0) << "resting disarmed out there";
        // The pause at the far end is 100 frames long. The second rise that follows is silent
        // proof of nothing until it reaches 75 above home, the same height that ended the first
        // rise.
        EXPECT_EQ(frames_in_sub_state(200), 101);
        ASSERT_EQ(sub(), 8);
        at(1, ry - 74.0f);
        frame();
        EXPECT_EQ(sub(), 8);
        at(1, ry - 75.0f);
        frame();
        ASSERT_EQ(sub(), 9);
        EXPECT_EQ(armed(), 1);
        EXPECT_EQ(sound->call_count() - sounds, 2u) << "a sound for each rise";
        speed(1, 1.0f);
        at(1, ry - 77.0f);
        frame();
        ASSERT_EQ(sub(), 10);
        EXPECT_EQ(obj().get(GameObject::velocity, 0), -3.25f);
        EXPECT_EQ(obj().get(GameObject::velocity, 1), -2.0f);
        // The way back ends only past the home x: at exactly 100 it goes on, at 99 it starts to
        // turn. The turn then mirrors the first one, with the speed needed in the positive
        // direction.
        at(0, rx);
        frame();
        EXPECT_EQ(sub(), 10);
        at(0, rx - 1.0f);
        frame();
        ASSERT_EQ(sub(), 11);
        speed(0, 1.5f);
        frame();
        EXPECT_EQ(sub(), 11);
        speed(0, 1.6f);
        frame();
        ASSERT_EQ(sub(), 2) << "round again, not home";
        EXPECT_EQ(armed(), 0);
        EXPECT_EQ(obj().get(GameObject::kind_word), 100);
    }
}

// The hit test's bands: the deeper the reach along its axis, the narrower
// the band across it that hits.
TEST_P(LurkingHazardTest, HitTestBands) {
    struct Case {
        uint32_t code;
        float p_along, q_along, p_across, q_across;
        int hit;
    };
    // A hit needs both w - u and w + u to exceed a band, and each band opens only past its own
    // depth. With d = 87 and w = 17 the bands of 48, 35 and 28 all miss and 16 hits. With d = 86
    // the 16 band is not open yet, so the same w misses.
    const Case cases[] = {
        // code 1: y, d = P.y + Q.y; across x: u = P.x, w = Q.x.
        {1, 10.0f, 7.0f, 0.0f, 100.0f, 0},   // d = 17: never
        {1, 10.0f, 7.5f, 0.0f, 49.0f, 1},    // past 17, inside the 48 band
        {1, 10.0f, 7.5f, 0.0f, 48.0f, 0},    // on its edge
        {1, 30.0f, 11.5f, 0.0f, 40.0f, 0},   // d = 41.5: only the 48 band, which misses
        {1, 30.0f, 12.0f, 0.0f, 36.0f, 1},   // past 41.5: the 35 band
        {1, 30.0f, 12.0f, 2.0f, 36.0f, 0},   // off centre: w - u = 34
        {1, 30.0f, 12.0f, -2.0f, 36.0f, 0},  // the other side: u + w = 34
        {1, 60.0f, 9.0f, 0.0f, 29.0f, 1},    // d = 69: the 28 band
        {1, 80.0f, 7.0f, 0.0f, 17.0f, 1},    // d = 87: the 16 band
        {1, 80.0f, 6.0f, 0.0f, 17.0f, 0},    // d = 86, 28 band missed: no more bands
        {1, 80.0f, 7.0f, 0.0f, 16.0f, 0},
        // code 0: y the other way, d = -P.y + Q.y.
        {0, -10.0f, 7.5f, 0.0f, 49.0f, 1},
        {0, 10.0f, 7.5f, 0.0f, 49.0f, 0},
        // codes 2 and 3: along x, across y.
        {3, 10.0f, 7.5f, 0.0f, 49.0f, 1},
        {2, 10.0f, 7.5f, 0.0f, 49.0f, 0},
        {2, -10.0f, 7.5f, 0.0f, 49.0f, 1},
    };
    // Two vectors of two floats, 8 bytes apart, x first.
    const uint32_t p = kVectors, q = kVectors + 8;
    for (const Case& c : cases) {
        // Codes 0 and 1 reach along y, 2 and 3 along x. The index picks the float, so one table
        // covers both layouts.
        const uint32_t along = c.code < 2 ? 1 : 0;
        wr<float>(rdram(), p + 4 * along, c.p_along);
        wr<float>(rdram(), q + 4 * along, c.q_along);
        wr<float>(rdram(), p + 4 * (1 - along), c.p_across);
        wr<float>(rdram(), q + 4 * (1 - along), c.q_across);
        EXPECT_EQ(static_cast<int>(caller.call(lurking_hazard_hit_test, p, q, c.code)), c.hit)
            << "code " << c.code << " along " << c.p_along << " + " << c.q_along << " across " << c.p_across << " / "
            << c.q_across;
    }
}

// Only the player is hurt, with the vector it was touched by, and only
// when the kind's shape of the hit test meets it.
TEST_P(LurkingHazardTest, ContactHurtsOnlyThePlayerWhereTheShapeHits) {
    const uint32_t p = kVectors, q = kVectors + 8, other = 0x80306000;
    make<GameObject>(other).set(GameObject::kind_code, uint16_t{0x4002});
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        place(k);
        // A hit head-on for this kind's shape: d = 30 along, centred across.
        const uint32_t along = k.hit_code < 2 ? 1 : 0;
        // The low bit of the code gives the direction of reach. With P at 20 that way and Q at 10
        // the depth is 20 + 10 = 30, past 17, and 60 across clears the 48 band.
        const float sign = (k.hit_code & 1) != 0 ? 1.0f : -1.0f;
        wr<float>(rdram(), p + 4 * along, sign * 20.0f);
        wr<float>(rdram(), q + 4 * along, 10.0f);
        wr<float>(rdram(), p + 4 * (1 - along), 0.0f);
        wr<float>(rdram(), q + 4 * (1 - along), 60.0f);
        const size_t hurts = hurt->call_count();
        // The same vectors are used for both objects, so the only difference between the two calls
        // is the kind code of the one touching.
        caller.call(k.contact, kObj, other, p, q);
        EXPECT_EQ(hurt->call_count() - hurts, 0u) << "not the player";
        caller.call(k.contact, kObj, kPlayer, p, q);
        ASSERT_EQ(hurt->call_count() - hurts, 1u);
        EXPECT_EQ(hurt->last_call().arg(0), kPlayer);
        EXPECT_EQ(hurt->last_call().arg(1), kObj);
        EXPECT_EQ(hurt->last_call().arg(2), p);
        // The last argument is 0 for all seven kinds.
        EXPECT_EQ(hurt->last_call().arg(3), 0u);
        // The same touch from the far side along its axis misses.
        wr<float>(rdram(), p + 4 * along, -sign * 20.0f);
        // With P turned round the depth is -20 + 10 = -10, short of 17, so the count stays at the
        // one hit from before.
        caller.call(k.contact, kObj, kPlayer, p, q);
        EXPECT_EQ(hurt->call_count() - hurts, 1u);
    }
}

// The motion: the speed stepped, capped at a positive target and floored
// at any other, on the kind's axis (both for the rising kinds).
TEST_P(LurkingHazardTest, MotionStepsTheSpeedTowardItsTargetOnItsAxes) {
    struct Case {
        float v, step, target, expect;
    };
    // The target's sign picks the limit, not the step's. 1.8 + 0.5 = 2.3 is capped to 2, and 3 -
    // 0.5 = 2.5 is also cut to 2 at once. A target of 0 is a floor: -3 + 0.5 = -2.5 becomes 0,
    // while 3 + 0.5 = 3.5 is above it and stands.
    const Case cases[] = {{0.0f, 0.5f, 2.0f, 0.5f},    {1.8f, 0.5f, 2.0f, 2.0f},     {3.0f, -0.5f, 2.0f, 2.0f},
                          {0.0f, -0.5f, -2.0f, -0.5f}, {-1.8f, -0.5f, -2.0f, -2.0f}, {-3.0f, 0.5f, 0.0f, 0.0f},
                          {3.0f, 0.5f, 0.0f, 3.5f}};
    for (const Kind& k : kinds()) {
        const bool rising = k.states.size() > 6;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(k.name) + " v " + std::to_string(c.v) + " target " + std::to_string(c.target));
            place(k);
            for (uint32_t i = 0; i < 2; i++) {
                obj().set(GameObject::velocity, i, c.v).set(GameObject::velocity_step, i, c.step);
                obj().set(GameObject::target_velocity, i, c.target).set(GameObject::local_pos, i, 10.0f);
            }
            // Called through the field the set-up filled, so this also checks that each kind got
            // the right routine.
            caller.call_addr(obj().get(GameObject::motion_routine), kObj);
            for (uint32_t i = 0; i < 2; i++) {
                const bool moves = rising || i == k.axis;
                EXPECT_EQ(obj().get(GameObject::velocity, i), moves ? c.expect : c.v) << i;
                // The position moves by the new speed, after step and limit, not by the old one:
                // from 10 with 1.8 it goes to 12, not 11.8. On an axis the kind does not use both
                // values stay put.
                EXPECT_EQ(obj().get(GameObject::local_pos, i), moves ? 10.0f + c.expect : 10.0f) << i;
            }
        }
    }
}

// The step block: the entry the descriptor's word 0 names; with a start
// routine the step index takes the pose number and the pose the entry's
// for it; without one nothing more.
TEST_P(LurkingHazardTest, StartStepsRunsTheEntrysStartAndItsPose) {
    FakeFunction& start = fake(0x807E0000, "start");
    // Entry 2 of the step table, matching the entry_variant of 2 written below. It depends on
    // base, so the chain pointer check also covers relocation.
    const uint32_t entry = base + Data::kSteps + ObjStateEntry::kSize * 2;
    put(entry, ObjStateEntry::start_routine, 0x807E0000u);
    put(entry, ObjStateEntry::frame_ids, kFrames);
    // The entry's pose list is 70, 71, 72, 73. Pose number 3 selects the fourth, so frame_id goes
    // from 3 to 73 while the step index keeps the 3.
    for (uint32_t i = 0; i < 4; i++) wr<uint16_t>(rdram(), kFrames + 2 * i, static_cast<uint16_t>(70 + i));
    make<GameObject>(kObj).set(GameObject::entry_variant, 2).set(GameObject::frame_id, uint16_t{3});
    caller.call(lurking_hazard_start_steps, kObj);
    EXPECT_EQ(start.call_count(), 1u);
    EXPECT_EQ(get(GameObject::step_block.at(kObj), ObjStepBlock::chain), entry);
    EXPECT_EQ(get(GameObject::step_block.at(kObj), ObjStepBlock::step), 3);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 73);

    put(entry, ObjStateEntry::start_routine, 0u);
    // Had the list still been used, pose 1 would have become 71. The start count staying at 1
    // shows the zero pointer was not called.
    put(kObj, GameObject::frame_id, uint16_t{1});
    caller.call(lurking_hazard_start_steps, kObj);
    EXPECT_EQ(start.call_count(), 1u);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 1) << "no start routine: the pose stays";
}

// Running at a second address besides the link address makes pointers that were not relocated show
// up as failures.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, LurkingHazardTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
