// The pattern hopper at its link address and elsewhere: its init and set-up,
// the two-tick animation and its wrap, the start by kind and player side,
// each sub-state of the jump cycle, the decision between a turn and the
// pattern's next jump, the turns' facings, and its contacts.
#include <bit>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/pattern_hopper.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::MotionDescriptor;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using D = game::PatternHopperOverlay;
using W = game::PatternHopperWork;

// kRom picks the overlay to load and kLink is the first of the two addresses it is tested at.
// Expected addresses inside the image are therefore written as base plus an offset, not as fixed
// numbers.
constexpr uint32_t kRom = 0xE9ED80, kLink = 0x807A0F40;
// Hand-placed records in test memory. They must not overlap: the hopper has 0x400 bytes before
// kGfx, and the three probe entries start at kEntries and have to end before kPlayer.
constexpr uint32_t kHopper = 0x80300000, kGfx = 0x80300400, kProbeSet = 0x80300480, kHeader = 0x80300500;
constexpr uint32_t kEntries = 0x80300600, kPlayer = 0x80300800, kOther = 0x80300C00;
// kRoutines is only a marker range. Its addresses go into the state table so that a lookup can be
// recognised in state_routine, and frame() does not call them.
constexpr uint32_t kFrames = 0x80310000, kMotionData = 0x80311000, kRoutines = 0x807E0000;
// The work record lies inside the hopper object itself. The init test checks that the allocated
// work pointer equals this address, and the other tests rely on that when they read or write kWork
// directly.
constexpr uint32_t kWork = GameObject::inline_work.at(kHopper);
constexpr uint32_t kPanArgs = 0x1234;

// Runs the hopper's routines one at a time, without the object core, motion or collision. The
// overlay's tables are overwritten with made-up values that differ per sub-state, pose and kind,
// so a wrong index shows up as a wrong number. Sound, pan and player lookup are replaced by fakes.
class PatternHopperTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // Several tests call this again inside their case loops to start from fresh records and an
    // empty sound log, so it must stay repeatable. Anything a case changes has to be set after
    // that call.
    void SetUp() override {
        base = GetParam();
        // Loading comes first because the tables written below lie inside the loaded image.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Sub-state s: routine kRoutines + 16 s, frame list of s + 1 poses
        // (p = 3s + i, of the 13 poses the tables hold), motion descriptors whose y target is s (facing 0)
        // or -s (facing 1).
        for (uint32_t s = 0; s < 9; s++) {
            wr<uint32_t>(rdram(), base + D::kStateTable + 4 * s, kRoutines + 0x10 * s);
            wr<uint32_t>(rdram(), base + D::kFrameLists + 4 * s, kFrames + 0x10 * s);
            wr<uint8_t>(rdram(), base + D::kFrameCounts + s, static_cast<uint8_t>(s + 1));
            // The start pose of 3s keeps the lists apart, and the modulo keeps them within the 13
            // poses filled in below. Sub-state 2 gets poses 6, 7, 8; sub-state 8 starts at 24 % 13
            // = 11. The longest list has nine bytes, which fits the spacing of 16.
            for (uint32_t i = 0; i <= s; i++) wr<uint8_t>(rdram(), kFrames + 0x10 * s + i, (3 * s + i) % 13);
            // Two descriptors lie side by side for each sub-state and the facing selects one,
            // hence the stride of two descriptor sizes.
            const uint32_t list = kMotionData + 2 * MotionDescriptor::kSize * s;
            wr<uint32_t>(rdram(), base + D::kMotions + 4 * s, list);
            for (uint32_t face = 0; face < 2; face++) {
                const uint32_t d = list + MotionDescriptor::kSize * face;
                // Clearing the whole descriptor first leaves the speed steps at zero, so a routine
                // changes no speed by stepping unless the test supplies a step itself.
                for (uint32_t w = 0; w < MotionDescriptor::kWords; w++) wr<uint32_t>(rdram(), d + 4 * w, 0u);
                wr<float>(rdram(), d + 12, face == 0 ? float(s) : -float(s));
            }
        }
        for (uint32_t p = 0; p < 13; p++) {
            // Frame id and both scales are derived from the pose number, so one pose can be
            // checked three ways: pose 11 gives frame id 111, x scale 1 + 11/4 = 3.75 and y scale
            // 2 + 11/4 = 4.75.
            wr<uint16_t>(rdram(), base + D::kPoses + 2 * p, static_cast<uint16_t>(100 + p));
            wr<float>(rdram(), base + D::kScaleX + 4 * p, 1.0f + p / 4.0f);
            wr<float>(rdram(), base + D::kScaleY + 4 * p, 2.0f + p / 4.0f);
        }
        // Six patterns of four bytes, one row per pattern. Row 0 holds 0, 1, 2, 3; none of these
        // has the 0x10 bit that asks for a travelling jump.
        for (uint32_t k = 0; k < 6; k++)
            for (uint32_t j = 0; j < 4; j++)
                wr<uint8_t>(rdram(), base + D::kPatterns + 4 * k + j, static_cast<uint8_t>(0x20 * k + j));
        // These factors and speeds are exact in binary, as are the products the tests form from
        // them, so results can be compared with EXPECT_EQ instead of a tolerance.
        wr<float>(rdram(), base + D::kLandingSlide, 0.5f);
        wr<float>(rdram(), base + D::kHighJumpSpeed, -5.0f);
        wr<float>(rdram(), base + D::kTurnSlide, 0.25f);
        wr<float>(rdram(), base + D::kTurnEndSlide, 0.75f);
        wr<float>(rdram(), base + D::kStrikeBounce, -2.5f);
        make<GameObject>(kHopper)
            .set(GameObject::kind_code, uint16_t{0x403B})
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbeSet)
            .set(GameObject::screen_x, 40)
            .set(GameObject::screen_y, 90);
        make<ObjProbeSet>(kProbeSet).set(ObjProbeSet::header, kHeader);
        // Three entries take in both the ground and the side probe. The last test lowers this
        // count to 1 to put the two out of range while their bytes stay in memory.
        make<ProbeHeader>(kHeader).set(ProbeHeader::count, 3u).set(ProbeHeader::entries, kEntries);
        for (uint32_t i = 0; i < 3; i++) make<ProbeEntry>(kEntries + ProbeEntry::kSize * i);
        make<GameObject>(kPlayer).set(GameObject::kind_code, uint16_t{0x4001});
        make<GameObject>(kOther);
        sound = &replace<sound_request_effect>("sound");
        replace<sound_args_pan>("pan").returns(kPanArgs);
        // No player is found unless a test points this at kPlayer, so by default no decision
        // depends on where the player stands.
        find_player = &replace<player_find>("player").returns(0);
    }
    // Puts the hopper straight into a sub-state without running its init. The work record must be
    // allocated first, because setting the state resets the frame and tick kept in it.
    void ready(uint8_t sub, int32_t facing = 0) {
        caller.call(object_work_alloc, kHopper, W::kSize);
        caller.call(pattern_hopper_set_state, kHopper, 1u, uint32_t{sub}, static_cast<uint32_t>(facing));
    }
    // No collision runs here, so a probe keeps its value over later frames until the test changes
    // it. One ground(true) is enough for a whole landing.
    void ground(bool on) { put(kEntries + ProbeEntry::kSize * D::kGroundProbe, ProbeEntry::valid, uint8_t{on}); }
    void side(bool on) { put(kEntries + ProbeEntry::kSize * D::kSideProbe, ProbeEntry::valid, uint8_t{on}); }
    uint8_t sub() const { return get(kHopper, GameObject::sub_state); }
    int32_t facing() const { return get(kHopper, GameObject::motion_index); }
    float vx() const { return get(kHopper, GameObject::velocity[0]); }
    float vy() const { return get(kHopper, GameObject::velocity[1]); }
    // Runs one frame of the current sub-state's real routine, chosen by number because
    // state_routine holds a marker. Nothing moves the object: speeds change but its position does
    // not.
    void frame() { caller.call_addr(routine_of(sub()), kHopper); }
    uint32_t routine_of(uint8_t s) const {
        // The order must match the sub-state numbers, as the array is indexed by sub_state. It is
        // also the order of the tables filled in SetUp.
        const uint32_t real[9] = {game::address_of<pattern_hopper_start>(), game::address_of<pattern_hopper_crouch>(),
                                  game::address_of<pattern_hopper_rise>(),  game::address_of<pattern_hopper_apex>(),
                                  game::address_of<pattern_hopper_fall>(),  game::address_of<pattern_hopper_decide>(),
                                  game::address_of<pattern_hopper_turn>(),  game::address_of<pattern_hopper_turn_end>(),
                                  game::address_of<pattern_hopper_pause>()};
        return real[s];
    }
    // Sound ids in the order they were requested, so a comparison checks the count and the
    // sequence as well as the ids.
    std::vector<uint32_t> sounds() const {
        std::vector<uint32_t> ids;
        for (const auto& c : sound->calls()) ids.push_back(c.arg(0));
        return ids;
    }
    uint32_t base = 0;
    // Both are set again on each SetUp; a copy kept across a repeated SetUp would refer to the
    // earlier fake.
    FakeFunction *sound = nullptr, *find_player = nullptr;
};

// The entry at the start of the image returns the same init for three different kind codes. The
// init is then run on a record seeded with values it has to overwrite.
TEST_P(PatternHopperTest, EveryKindCodeGetsTheInitWhichSetsUpAndStartsFacingLeft) {
    for (uint32_t code : {0x403Bu, 0x4518u, 0x1234u}) {
        wr<uint16_t>(rdram(), 0x80301000, static_cast<uint16_t>(code));
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80301000u)), game::address_of<pattern_hopper_init>());
    }
    // Negative zero compares equal to zero, so an ordinary comparison could not tell whether the
    // sign was cleared. The check below therefore looks at the bits.
    put(kHopper, GameObject::velocity[0], -0.0f);
    put(kHopper, GameObject::kind_word, 7);
    put(kHopper, GameObject::hidden, uint8_t{1});
    put(game::ObjectRun::change_flag, uint8_t{0});
    caller.call(pattern_hopper_init, kHopper);
    EXPECT_EQ(get(kHopper, GameObject::fullness), 255);
    EXPECT_EQ(get(kHopper, GameObject::hidden), 0);
    EXPECT_EQ(get(kHopper, GameObject::kind_word), 0);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + D::kGraphics);
    EXPECT_EQ(get(kHopper, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<pattern_hopper_contact>());
    EXPECT_EQ(std::bit_cast<uint32_t>(vx()), 0u) << "the sign cleared";
    EXPECT_EQ(get(kHopper, GameObject::work), kWork);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    EXPECT_EQ(get(kHopper, GameObject::mode), 1);
    EXPECT_EQ(sub(), D::kStart);
    EXPECT_EQ(get(kHopper, GameObject::state_routine), kRoutines);
    EXPECT_EQ(facing(), 0);
    EXPECT_EQ(get(kHopper, GameObject::target_velocity[1]), 0.0f);
    EXPECT_EQ(get(kHopper, GameObject::frame_id), 100) << "frame 0 shown";
}

// Starts from another sub-state with frame 3 and tick 1 in the work record, so the zeros below
// prove a reset. The state 0x101 shows that its low byte becomes the mode while the sub-state
// alone picks the routine, motion and frames.
TEST_P(PatternHopperTest, SetStateTakesTheSubStatesRoutineMotionAndFirstFrame) {
    ready(D::kFall, 1);
    put(kWork, W::frame, 3);
    put(kWork, W::tick, 1);
    caller.call(pattern_hopper_set_state, kHopper, 0x101u, uint32_t{D::kPause}, 1u);
    EXPECT_EQ(get(kHopper, GameObject::mode), 1) << "the low byte";
    EXPECT_EQ(sub(), D::kPause);
    EXPECT_EQ(get(kHopper, GameObject::state_routine), kRoutines + 0x80) << "the state does not index";
    // Sub-state 8 with facing 1 takes the second descriptor, whose y target is -8; facing 0 would
    // have given 8.
    EXPECT_EQ(get(kHopper, GameObject::target_velocity[1]), -8.0f);
    EXPECT_EQ(get(kWork, W::frame), 0);
    EXPECT_EQ(get(kWork, W::tick), 0);
    EXPECT_EQ(get(kHopper, GameObject::frame_id), 111) << "pose 24 % 13";
    EXPECT_EQ(get(kHopper, GameObject::local_scale[0]), 3.75f);
    EXPECT_EQ(get(kHopper, GameObject::local_scale[1]), 4.75f);
}

// A list of n frames wraps on call 2n, and the state routines leave on that wrap. With three
// frames the index changes on calls 2 and 4, and call 6 returns it to 0 with the result 2. A
// single frame wraps on every second call.
TEST_P(PatternHopperTest, EachFrameLastsTwoTicksAndTheWrapReportsTwo) {
    struct Case {
        uint8_t sub;  // its list has sub + 1 frames
        std::vector<int> results, frames;
    };
    const Case cases[] = {{0, {0, 2, 0, 2}, {0, 0, 0, 0}}, {2, {0, 0, 0, 0, 0, 2, 0}, {0, 1, 1, 2, 2, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.sub});
        SetUp();
        ready(c.sub);
        std::vector<int> results, frames;
        for (size_t i = 0; i < c.results.size(); i++) {
            results.push_back(static_cast<int>(caller.call(pattern_hopper_animate, kHopper)));
            frames.push_back(get(kWork, W::frame));
            // The sum needs no modulo here: the two sub-states used, 0 and 2, reach pose 8 at
            // most, below the 13 where the lists wrap.
            EXPECT_EQ(get(kHopper, GameObject::frame_id), 100 + 3 * c.sub + frames.back());
        }
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(frames, c.frames);
    }
}

TEST_P(PatternHopperTest, SpeedStepMovesTowardTheTargetOnItsSideOfZero) {
    struct Case {
        float v, target, step, after;
    };
    // The speed is compared with the target before the step is added, and the result is not
    // clamped: 2.8 is below 3.0, so it becomes 3.3. Once at or past the target it stays, as -3.5
    // does for a target of -3.0. The sign of the target decides which side counts as past.
    const Case cases[] = {{0.0f, 3.0f, 0.5f, 0.5f},    {3.0f, 3.0f, 0.5f, 3.0f},     {2.8f, 3.0f, 0.5f, 3.3f},
                          {0.0f, -3.0f, -0.5f, -0.5f}, {-3.0f, -3.0f, -0.5f, -3.0f}, {1.0f, -3.0f, -0.5f, 0.5f},
                          {-3.5f, -3.0f, -0.5f, -3.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << " to " << c.target);
        put(kHopper, GameObject::velocity[1], c.v);
        put(kHopper, GameObject::target_velocity[1], c.target);
        put(kHopper, GameObject::velocity_step[1], c.step);
        put(kHopper, GameObject::velocity[0], 9.0f);
        // Takes the address of the velocity vector and an axis number. The x speed of 9 has to
        // survive a step on axis 1.
        caller.call(pattern_hopper_speed_step, GameObject::velocity.at(kHopper), 1u);
        EXPECT_FLOAT_EQ(vy(), c.after);
        EXPECT_EQ(vx(), 9.0f);
    }
}

TEST_P(PatternHopperTest, StartTakesTheKindsPatternFacesThePlayerAndRises) {
    struct Case {
        uint16_t kind;
        uint32_t pattern;  // offset in the image
        bool player;
        float player_x;
        int32_t facing;
    };
    // The facing is 1 only when the player is to the right. At exactly the same x, as in the last
    // case, it is 0. Without a player the facing is left as it was, which is the 1 given to
    // ready() below. Kind 0x1234 takes the first of the listed patterns.
    const Case cases[] = {{0x403C, 0xD58, true, 150.0f, 1},
                          {0x4518, 0xD68, true, 50.0f, 0},
                          {0x4516, 0xD60, false, 0.0f, 1},
                          {0x1234, 0xD54, true, 100.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SetUp();
        put(kHopper, GameObject::kind_code, c.kind);
        put(kHopper, GameObject::world_pos[0], 100.0f);
        put(kPlayer, GameObject::world_pos[0], c.player_x);
        find_player->returns(c.player ? kPlayer : 0);
        ready(D::kStart, 1);
        // A leftover jump index, to show that the start goes back to the first jump of the
        // pattern.
        put(kWork, W::jump, uint8_t{2});
        frame();
        EXPECT_EQ(get(kWork, W::pattern), base + c.pattern);
        EXPECT_EQ(get(kWork, W::jump), 0);
        EXPECT_EQ(sub(), D::kRise);
        EXPECT_EQ(facing(), c.facing);
        EXPECT_EQ(vy(), -3.0f);
    }
}

TEST_P(PatternHopperTest, CrouchRiseAndApexLeaveOnTheirOwnSigns) {
    // Crouch: the list of two frames wraps on the fourth tick.
    ready(D::kCrouch);
    // Counts 2, 1, 0 and then holds at 0 on the third frame; going below zero would leave a push
    // running.
    put(kHopper, GameObject::kind_word, 2);
    for (int i = 0; i < 3; i++) frame();
    EXPECT_EQ(sub(), D::kCrouch);
    EXPECT_EQ(get(kHopper, GameObject::kind_word), 0) << "the push timer stops at 0";
    frame();
    EXPECT_EQ(sub(), D::kRise);
    // Rise: a speed of exactly 0 keeps it; only a downward one leaves.
    put(kHopper, GameObject::target_velocity[1], 1.0f);
    // Set after the rise has begun, because entering a sub-state loads its target from the
    // descriptor. The speed goes from -0.5 to 0, which stays in the rise, and then to 0.5, which
    // leaves it.
    put(kHopper, GameObject::velocity_step[1], 0.5f);
    put(kHopper, GameObject::velocity[1], -0.5f);
    frame();
    EXPECT_EQ(vy(), 0.0f);
    EXPECT_EQ(sub(), D::kRise);
    frame();
    EXPECT_EQ(sub(), D::kApex);
    // The timer is 0 at the apex and 1 once the fall begins. That 1 is the mark the landing uses
    // up to play its sound once.
    EXPECT_EQ(get(kHopper, GameObject::kind_timer), 0);
    // Apex: four frames, eight ticks, then the marked fall.
    for (int i = 0; i < 7; i++) frame();
    EXPECT_EQ(sub(), D::kApex);
    frame();
    EXPECT_EQ(sub(), D::kFall);
    EXPECT_EQ(get(kHopper, GameObject::kind_timer), 1);
}

TEST_P(PatternHopperTest, TheFallRemembersASideAndLandsWithOneSoundAndTheSlide) {
    ready(D::kFall, 1);
    // Stands in for the mark the apex leaves, since ready() enters the fall directly.
    put(kHopper, GameObject::kind_timer, 1);
    put(kHopper, GameObject::velocity[0], 2.0f);
    put(kHopper, GameObject::kind_word, 3);
    side(true);
    frame();
    EXPECT_EQ(get(kWork, W::flags), W::kSideMet);
    EXPECT_EQ(vx(), 2.0f) << "no slide in the air";
    EXPECT_TRUE(sounds().empty());
    // The side contact is gone by the time of landing, so the flag has to come from the earlier
    // frame in the air.
    side(false);
    ground(true);
    frame();
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{D::kLandingSound}));
    EXPECT_EQ(sound->last_call().arg(1), kPanArgs);
    EXPECT_EQ(vx(), 1.0f) << "halved while the push lasts";
    frame();
    frame();
    EXPECT_EQ(vx(), 0.0f) << "the push is over";
    EXPECT_EQ(sounds().size(), 1u) << "once per landing";
    // Five frames, ten ticks, the first on the first landing frame.
    for (int i = 0; i < 6; i++) frame();
    EXPECT_EQ(sub(), D::kFall);
    frame();
    EXPECT_EQ(sub(), D::kPause);
    // The pause counts its ticks in this same field, so the landing must leave it at 0 or the
    // pause would be cut short.
    EXPECT_EQ(get(kHopper, GameObject::kind_timer), 0);
    EXPECT_EQ(get(kWork, W::flags), W::kSideMet) << "kept for the decision";
}

// The pause has nine frames, which would take 18 ticks to wrap. It leaves on its timer instead:
// ten frames bring that to 10, and the next one moves on to the decision.
TEST_P(PatternHopperTest, ThePauseEndsOnTheEleventhTick) {
    ready(D::kPause);
    for (int i = 1; i <= 10; i++) frame();
    EXPECT_EQ(sub(), D::kPause);
    EXPECT_EQ(get(kHopper, GameObject::kind_timer), 10);
    frame();
    EXPECT_EQ(sub(), D::kDecide);
}

// In the pattern byte, 0x01 asks for a high jump and 0x10 for a travelling one. A jump in place
// turns first if the player is behind. A travelling jump ignores the player and turns only if a
// side was met during the fall, even with the player ahead. Turns are silent.
TEST_P(PatternHopperTest, TheDecisionTurnsOrJumpsAsThePatternByteSays) {
    struct Case {
        const char* what;
        uint8_t byte;
        bool side_met, player;
        float player_x;  // the hopper stands at 100
        int32_t facing;
        uint8_t sub;
        int32_t facing_after;
        float vx, vy;
        bool sound;
    };
    const Case cases[] = {
        {"in place, player ahead", 0x00, false, true, 150.0f, 1, D::kCrouch, 1, 0.0f, -3.0f, true},
        {"high, in place, no player", 0x01, false, false, 0.0f, 0, D::kCrouch, 0, 0.0f, -5.0f, true},
        {"in place, player behind", 0x01, false, true, 50.0f, 1, D::kTurn, 1, 0.0f, 7.0f, false},
        {"in place, player behind the left-facer", 0x00, false, true, 150.0f, 0, D::kTurn, 0, 0.0f, 7.0f, false},
        {"travelling right", 0x10, false, true, 50.0f, 1, D::kCrouch, 1, 1.0f, -3.0f, true},
        {"high, travelling left", 0x11, false, true, 150.0f, 0, D::kCrouch, 0, -1.0f, -5.0f, true},
        {"travelling after a side", 0x10, true, true, 150.0f, 1, D::kTurn, 1, 0.0f, 7.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ready(D::kDecide, c.facing);
        const uint32_t pattern = 0x80312000;
        // Written at offset 1 to match the jump index of 1 set below, so the byte is found only if
        // the index is applied to the pattern address.
        wr<uint8_t>(rdram(), pattern + 1, c.byte);
        put(kWork, W::pattern, pattern);
        put(kWork, W::jump, uint8_t{1});
        put(kWork, W::flags, c.side_met ? W::kSideMet : uint16_t{0});
        put(kHopper, GameObject::world_pos[0], 100.0f);
        put(kPlayer, GameObject::world_pos[0], c.player_x);
        find_player->returns(c.player ? kPlayer : 0);
        // Non-zero speeds and push make the outcome visible: a turn clears the x speed but keeps
        // the y speed of 7, while a jump replaces both. The push ends in either case.
        put(kHopper, GameObject::velocity[0], 4.0f);
        put(kHopper, GameObject::velocity[1], 7.0f);
        put(kHopper, GameObject::kind_word, 5);
        frame();
        EXPECT_EQ(sub(), D::kDecide) << "nothing until it stands";
        EXPECT_EQ(vx(), 4.0f);
        ground(true);
        frame();
        EXPECT_EQ(sub(), c.sub);
        EXPECT_EQ(facing(), c.facing_after);
        EXPECT_EQ(vx(), c.vx);
        EXPECT_EQ(vy(), c.vy);
        EXPECT_EQ(get(kHopper, GameObject::kind_word), 0);
        EXPECT_EQ(sounds(), c.sound ? std::vector<uint32_t>{D::kJumpSound} : std::vector<uint32_t>{});
        // After a turn the same pattern byte is read again, now with the new facing. The side flag
        // is cleared at the same time; left set, it would make a travelling jump turn again.
        EXPECT_EQ(get(kWork, W::jump), c.sound ? 2 : 1) << "a turn keeps the index";
        EXPECT_EQ(get(kWork, W::flags), 0u);
    }
}

TEST_P(PatternHopperTest, ThePatternRunsThreeJumpsRound) {
    ready(D::kDecide);
    ground(true);
    put(kWork, W::pattern, base + D::kPatterns);
    std::vector<int> seen;
    for (int i = 0; i < 4; i++) {
        // The jump has moved the hopper on to its crouch, so it is put back to decide before the
        // next round. The index wraps after 2, which leaves the fourth byte of the row unread.
        caller.call(pattern_hopper_set_state, kHopper, 1u, uint32_t{D::kDecide}, 0u);
        frame();
        seen.push_back(get(kWork, W::jump));
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
}

// The push timer is lowered before it is tested: 2 becomes 1 and the speed is scaled, 2.0 * 0.25 =
// 0.5; then 1 becomes 0 and the speed is cleared. The turn's seven frames last 14 ticks, and the
// facing flips as it ends.
TEST_P(PatternHopperTest, TurnsSlideByTheirFactorsAndEndFacingBackThenDeciding) {
    ready(D::kTurn, 1);
    put(kHopper, GameObject::velocity[0], 2.0f);
    put(kHopper, GameObject::kind_word, 2);
    frame();
    EXPECT_EQ(vx(), 0.5f);
    EXPECT_EQ(get(kHopper, GameObject::kind_word), 1);
    frame();
    EXPECT_EQ(vx(), 0.0f) << "the push ran out";
    for (int i = 0; i < 11; i++) frame();
    EXPECT_EQ(sub(), D::kTurn);
    frame();
    EXPECT_EQ(sub(), D::kTurnEnd);
    EXPECT_EQ(facing(), 0);
    put(kHopper, GameObject::velocity[0], 2.0f);
    // A push of 5 outlasts the one frame checked here, giving 2.0 * 0.75 = 1.5. The eight frames
    // of this sub-state take 16 ticks, and the facing is not flipped a second time.
    put(kHopper, GameObject::kind_word, 5);
    frame();
    EXPECT_EQ(vx(), 1.5f);
    for (int i = 0; i < 14; i++) frame();
    EXPECT_EQ(sub(), D::kTurnEnd);
    frame();
    EXPECT_EQ(sub(), D::kDecide);
    EXPECT_EQ(facing(), 0);
}

TEST_P(PatternHopperTest, ContactsBounceOnAStrikeAndSlideAwayFromAPusher) {
    struct Case {
        uint16_t kind;
        uint8_t mode;
        float other_x;  // the hopper stands at 100
        float vx, vy;
        int32_t push;
        bool sound;
    };
    // A strike needs both kind 0x4002 and mode 104: mode 103, or kind 0x4001 in mode 104, changes
    // nothing. It replaces the y speed and leaves x alone. Kind 0x400C sets the x speed to 1 away
    // from itself, right when it stands at 90 and left at 110, with a push of 10 frames for the
    // state routines to count down.
    const Case cases[] = {{0x4002, 104, 90.0f, 4.0f, -2.5f, 0, true},
                          {0x4002, 103, 90.0f, 4.0f, 6.0f, 0, false},
                          {0x400C, 0, 90.0f, 1.0f, 6.0f, 10, false},
                          {0x400C, 0, 110.0f, -1.0f, 6.0f, 10, false},
                          {0x4001, 104, 90.0f, 4.0f, 6.0f, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.kind << " " << int{c.mode});
        SetUp();
        put(kHopper, GameObject::world_pos[0], 100.0f);
        put(kHopper, GameObject::velocity[0], 4.0f);
        put(kHopper, GameObject::velocity[1], 6.0f);
        put(kOther, GameObject::kind_code, c.kind);
        put(kOther, GameObject::mode, c.mode);
        put(kOther, GameObject::world_pos[0], c.other_x);
        // Called without ready(), so this contact has to work before a sub-state or work record
        // has been set up.
        caller.call(pattern_hopper_contact, kHopper, kOther);
        EXPECT_EQ(vx(), c.vx);
        EXPECT_EQ(vy(), c.vy);
        EXPECT_EQ(get(kHopper, GameObject::kind_word), c.push);
        EXPECT_EQ(sounds(), c.sound ? std::vector<uint32_t>{D::kStrikeSound} : std::vector<uint32_t>{});
    }
}

// A kind whose probe set has only its first probe: the ground and side
// entries past the count hold no push-out (the console read past the
// entries), so it waits in the air rather than landing on stale bytes.
TEST_P(PatternHopperTest, ProbesPastTheCountHoldNoPushOut) {
    // The ground and side bytes are still set below, so the count alone has to keep them from
    // being used. Twelve frames are more than the ten ticks of a landing, so one that began on the
    // first frame would have reached the pause by the end.
    put(kHeader, ProbeHeader::count, 1u);
    ready(D::kFall);
    ground(true);
    side(true);
    put(kHopper, GameObject::kind_timer, 1);
    for (int i = 0; i < 12; i++) frame();
    EXPECT_EQ(sub(), D::kFall);
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(get(kWork, W::flags), 0u);
}

// The second address is there to catch a table or routine reference that still assumes the link
// address, which would pass when loaded at kLink.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, PatternHopperTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
