// The rotating thrower at its link address and elsewhere: its orientation
// by column and its want of work, the patrol and noticing the player, the
// chase's distances, the turn, making and lifting the object (and failing
// to), the throw and its letting go off screen, and the stun the rotation
// gives it.
#include <bit>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/rotating_thrower.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjKindDesc;
using game::ObjList;
using game::ObjProbeSet;
using game::ProbeHeader;
using game::RotatingThrowerWork;
using game::ThrowerPose;
using zadove::test::FakeFunction;
using Data = game::RotatingThrowerOverlay;
using Work = RotatingThrowerWork;

// Table offsets in Data are added to the address the overlay was loaded at, never to kLink
// directly, so a new check has to go through base to hold at both load addresses.
constexpr uint32_t kRom = 0xDF3330, kLink = 0x806D6BB0;
constexpr uint32_t kThrower = 0x80300000, kCarried = 0x80300400, kPlayer = 0x80300800;
constexpr uint32_t kGfx = 0x80310000, kProbeSet = 0x80320000, kHeader = 0x80320100, kDesc = 0x80320200;
constexpr uint32_t kCarriedWork = 0x80330000, kRegistry = 0x80340000, kSlots = 0x80340100;
constexpr uint32_t kNotice = 0x807E0000, kBase = 0x80390000;

// Runs the overlay's own code over tables filled with values the tests choose, with the engine
// functions it calls replaced by fakes whose calls can be counted. A frame here is a call of the
// object's state routine alone: the motion routine is not run, so a test that needs the thrower
// somewhere else writes local_pos itself.
class RotatingThrowerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The order matters: the sub-state is the index into this row, so the routines have to
        // stand in the order of Data's sub-state numbers (patrol first, stunned last).
        const uint32_t states[7] = {
            game::address_of<rotating_thrower_state_patrol>(), game::address_of<rotating_thrower_state_stand>(),
            game::address_of<rotating_thrower_state_chase>(),  game::address_of<rotating_thrower_state_turn>(),
            game::address_of<rotating_thrower_state_lift>(),   game::address_of<rotating_thrower_state_throw>(),
            game::address_of<rotating_thrower_state_stunned>()};
        for (uint32_t s = 0; s < 7; s++) s32(Data::kStates + Data::kStateRow + 4 * s, static_cast<int32_t>(states[s]));
        // Pose codes 100 + step (walk), 200 (turn), 300 (lift), 400 (throw);
        // the turn flips its facing on odd steps (records 0 and 1); the lift
        // takes record 2, the throw record 3.
        // (Each table as long as its state's steps.)
        for (int32_t i = 0; i < 27; i++) {
            // The loop runs to 27 for the lift, which has the most steps; the bounds on the other
            // tables keep the writes from running into whatever follows them in the overlay.
            if (i <= Data::kLastWalkStep) s32(Data::kWalkCodes + 4 * i, 100 + i);
            if (i <= Data::kLastTurnStep) {
                s32(Data::kTurnCodes + 4 * i, 200 + i);
                s32(Data::kTurnPoses + 4 * i, i % 2);
            }
            s32(Data::kLiftCodes + 4 * i, 300 + i);
            s32(Data::kLiftPoses + 4 * i, 2);
            // The lift's carried poses are numbered as its steps, 0 to 26, and the throw's start
            // at 30. A carried object's position therefore tells which table and which step posed
            // it, and both ranges stay within the 40 poses filled below.
            s32(Data::kLiftCarriedPoses + 4 * i, i);
            if (i <= Data::kLastThrowStep) {
                s32(Data::kThrowCodes + 4 * i, 400 + i);
                s32(Data::kThrowPoses + 4 * i, 3);
                s32(Data::kThrowCarriedPoses + 4 * i, 30 + i);
            }
        }
        put(own(1), ThrowerPose::facing_flip, 1u);
        own_look(2, 2.0f, 3.0f, 45.0f);
        own_look(3, 4.0f, 5.0f, 90.0f);
        for (uint32_t n = 0; n < 40; n++) {
            // Pose n puts the object at (n, -n), so reading back x = 1 means that pose 1 was
            // applied.
            const uint32_t p = base + Data::kCarriedPoses + ThrowerPose::kSize * n;
            put(p, ThrowerPose::x, static_cast<int32_t>(n));
            put(p, ThrowerPose::y, -static_cast<int32_t>(n));
            put(p, ThrowerPose::scale_x, 1.5f);
            put(p, ThrowerPose::scale_y, 2.5f);
            put(p, ThrowerPose::angle, 10.0f * static_cast<float>(n));
        }
        // Each pair is a table offset and the value to write there. The offset travels as a float,
        // which brace initialisation accepts just for constants that convert exactly. The five
        // speed steps all differ, so a test can tell from velocity_step which transition set it,
        // and the values are exact in binary, so they can be compared with EXPECT_EQ.
        const float constants[][2] = {{Data::kWalkSpeeds, -1.0f},           {Data::kWalkSpeeds + 4, 1.0f},
                                      {Data::kRetreatSpeeds, 2.0f},         {Data::kRetreatSpeeds + 4, -2.0f},
                                      {Data::kCarriedOffsetFactors, -2.0f}, {Data::kCarriedOffsetFactors + 4, 3.0f},
                                      {Data::kThrowCarriedScale, 0.75f},    {Data::kApproachStep, 0.125f},
                                      {Data::kRetreatStep, 0.25f},          {Data::kTurnedStep, 0.375f},
                                      {Data::kStunnedStep, 0.5f},           {Data::kStartStep, 0.625f}};
        for (const auto& c : constants) mem().write<float>(base + static_cast<uint32_t>(c[0]), c[1]);
        make<GameObject>(kThrower)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbeSet)
            .set(GameObject::kind_desc, kDesc);
        make<ObjProbeSet>(kProbeSet).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader);
        // The palette selectors that the orientation test expects are offsets from this image
        // address.
        make<ObjKindDesc>(kDesc).set(ObjKindDesc::image_data, kBase);
        make<GameObject>(kCarried).set(GameObject::work, kCarriedWork);
        make<GameObject>(kPlayer).set(GameObject::kind_code, game::ObjId::kPlayerKind);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // The overlay finds this routine through the registry's slot table and not by a fixed
        // address, so a test can take the service away by writing 0 to the slot.
        mem().write<uint32_t>(kSlots + 4 * Data::kNoticeSlot, kNotice);

        // Besides deciding whether the rotation turns the thrower, this fake's call count shows
        // whether a state routine got as far as asking.
        turn = &replace<rotating_block_turn>("turn").does(
            [this](uint8_t*, zadove_context* ctx) { ctx->r2 = turns ? 1 : 0; });
        // Hands out the work area inside the thrower's own record, the same one at every init, so
        // a test that calls init again sets the work fields it depends on once more.
        work = &replace<object_work_alloc>("work").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = refuse_work ? 0u : GameObject::inline_work.at(kThrower);
        });
        destroy = &replace<object_destroy>("destroy");
        find_player = &replace<player_find>("player").returns(kPlayer);
        replace<kind_free_instance_number>("instance").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = instance;
        });
        create =
            &replace<object_create>("create").does([this](uint8_t*, zadove_context* ctx) { ctx->r2 = create_result; });
        // Attach and detach are reduced to the parent field, which the thrower looks at when it
        // poses what it carries. Without this write the object would seem to have been lost as
        // soon as it was made.
        attach = &replace<object_child_attach>("attach").does([this](uint8_t*, zadove_context* ctx) {
            put(game::arg_u32(rdram(), ctx, 1), GameObject::parent, game::arg_u32(rdram(), ctx, 0));
        });
        detach = &replace<object_detach>("detach").does(
            [this](uint8_t*, zadove_context* ctx) { put(game::arg_u32(rdram(), ctx, 0), GameObject::parent, 0u); });
        release = &replace<object_release>("release");
        palette = &replace<object_palette_select>("palette");
        right_edge = &replace<object_right_edge_test>("right edge");
        left_edge = &replace<object_left_edge_test>("left edge");
        notice = &fake(kNotice, "notice");
        sound = &replace<sound_request_effect>("sound");
        replace<sound_args_pan>("pan").returns(0x800F95B0);
    }

    // Takes an offset into the overlay, unlike put, which takes a full address.
    void s32(uint32_t offset, int32_t v) { mem().write<int32_t>(base + offset, v); }
    uint32_t own(uint32_t n) const { return base + Data::kOwnPoses + ThrowerPose::kSize * n; }
    void own_look(uint32_t n, float sx, float sy, float angle) {
        put(own(n), ThrowerPose::scale_x, sx);
        put(own(n), ThrowerPose::scale_y, sy);
        put(own(n), ThrowerPose::angle, angle);
    }
    // Reads the pointer anew at each use, because init stores it. After a refused allocation it is
    // 0 and must not be used to reach a field.
    uint32_t w() const { return get(kThrower, GameObject::work); }
    // The position has to be written before the call: init takes the home position from it and
    // chooses the orientation by x. With the default, home is (200, 40), the point from which the
    // range and leash distances in the tests are measured.
    void init(float x = 200.0f) {
        put(kThrower, GameObject::local_pos[0], x);
        put(kThrower, GameObject::local_pos[1], 40.0f);
        caller.call(rotating_thrower_init, kThrower);
    }
    // Fetches the routine from the object each time, so a change of state made in one frame
    // decides what runs in the next.
    void frame() { caller.call_addr(get(kThrower, GameObject::state_routine), kThrower); }
    // Changes state without a frame being run, so fields written after this call are what the new
    // state's first frame sees.
    void enter(uint8_t sub) { caller.call(rotating_thrower_set_state, kThrower, 1u, uint32_t{sub}); }
    uint8_t sub() const { return get(kThrower, GameObject::sub_state); }
    // Writes the player's world position, while the tests place the thrower by its local one.
    void player_at(float x, float y = 0.0f) {
        put(kPlayer, GameObject::world_pos[0], x);
        put(kPlayer, GameObject::world_pos[1], y);
    }
    // Lists the effect sounds since the start of the test, in order. Nothing clears the list
    // between steps, so a comparison covers every sound requested so far.
    std::vector<uint32_t> one_shots() const {
        std::vector<uint32_t> ids;
        for (const auto& c : sound->calls()) ids.push_back(c.arg(0));
        return ids;
    }
    // Frames until the sub-state changes (at most `limit`).
    int frames_in_state(int limit = 400) {
        // The frame that makes the change is counted too. A state that never ends gives back the
        // limit instead of hanging the test, so compare the count as well as the state reached.
        const uint8_t s = sub();
        int n = 0;
        while (sub() == s && n < limit) {
            frame();
            n++;
        }
        return n;
    }

    // The fakes read these when they are called, so a test may change them between frames.
    uint32_t base = 0, instance = 0x211, create_result = kCarried;
    bool refuse_work = false, turns = false;
    FakeFunction *turn = nullptr, *work = nullptr, *destroy = nullptr, *find_player = nullptr, *create = nullptr;
    FakeFunction *attach = nullptr, *detach = nullptr, *release = nullptr, *palette = nullptr;
    FakeFunction *right_edge = nullptr, *left_edge = nullptr, *notice = nullptr, *sound = nullptr;
};

TEST_P(RotatingThrowerTest, ItsColumnGivesItsOrientation) {
    struct Case {
        float x;
        size_t selects;
        uint32_t selector;
        uint16_t a, b;
        int32_t state;
    };
    // The four x values lie in the 16-wide columns 12, 13, 14 and 15. Taken modulo 4 these are 0
    // to 3, which matches the multiple of 0x200 in the palette selector: 232 / 16 is 14, 14 % 4 is
    // 2, hence kBase + 0x400. For 0 no palette is selected at all. The variants do not follow the
    // column order (1, 2, 0, 3), so each is listed.
    for (const Case c :
         {Case{200.0f, 0, 0, 0x2422, 0x2444, 1}, Case{216.9f, 1, kBase + 0x200, 0x2242, 0x2244, 2},
          Case{232.0f, 1, kBase + 0x400, 0x4222, 0x2244, 0}, Case{248.5f, 1, kBase + 0x600, 0x2224, 0x4244, 3}}) {
        SCOPED_TRACE(c.x);
        // Calls add up over the cases, so each case compares against the count before its own
        // init.
        const size_t before = palette->call_count();
        init(c.x);
        ASSERT_EQ(palette->call_count() - before, c.selects);
        // In the first case nothing has been selected yet, so there is no last call to look at.
        if (c.selects != 0) {
            EXPECT_EQ(palette->last_call().arg(1), c.selector);
        }
        EXPECT_EQ(static_cast<uint16_t>(get(kHeader, ProbeHeader::edge_a)), c.a);
        EXPECT_EQ(static_cast<uint16_t>(get(kHeader, ProbeHeader::edge_b)), c.b);
        EXPECT_EQ(get(kThrower, GameObject::variant), c.state);
        EXPECT_EQ(get(w(), Work::home_x), c.x);
    }
    EXPECT_EQ(get(w(), Work::home_y), 40.0f);
    EXPECT_EQ(get(kThrower, GameObject::velocity_step[0]), 0.625f);
    EXPECT_EQ(get(kThrower, GameObject::target_velocity[0]), -1.0f) << "the walk to the left";
    EXPECT_EQ(get(kThrower, GameObject::state_routine), game::address_of<rotating_thrower_state_patrol>());
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(get(kThrower, GameObject::motion_routine), game::address_of<object_motion_default>());
    refuse_work = true;
    // Cleared first, so that finding it still 0 shows that init gave up before installing a state.
    put(kThrower, GameObject::state_routine, 0u);
    init();
    EXPECT_EQ(get(kThrower, GameObject::work), 0u);
    ASSERT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(get(kThrower, GameObject::state_routine), 0u);
}

TEST_P(RotatingThrowerTest, PatrolsItsRangeAndNoticesThePlayerAt100) {
    init();
    player_at(400.0f);
    std::vector<int> codes;
    // The first frame shows step 0 at once, and five steps of four frames take 20 frames, so the
    // last four of the 24 show code 100 again.
    for (int i = 0; i < 24; i++) {
        frame();
        if (codes.empty() || codes.back() != get(kThrower, GameObject::frame_id))
            codes.push_back(get(kThrower, GameObject::frame_id));
    }
    EXPECT_EQ(codes, (std::vector<int>{100, 101, 102, 103, 104, 100})) << "a step every 4 frames, round";
    // Past its range it turns, unless it just turned.
    player_at(900.0f);
    // This is 100.5 from home, just past the range of 100, with the player too far away to be
    // noticed.
    put(kThrower, GameObject::local_pos[0], 300.5f);
    // The flag keeps a thrower that has just turned, but is still outside its range, from turning
    // straight back again.
    put(w(), Work::just_turned, 1);
    frame();
    EXPECT_EQ(sub(), Data::kPatrol);
    put(w(), Work::just_turned, 0);
    frame();
    EXPECT_EQ(sub(), Data::kTurn);
    enter(Data::kPatrol);
    put(kThrower, GameObject::local_pos[0], 200.0f);
    put(w(), Work::just_turned, 1);
    player_at(300.5f);
    frame();
    EXPECT_EQ(get(w(), Work::just_turned), 0) << "back in range";
    EXPECT_EQ(sub(), Data::kPatrol) << "100.5 away is not near";
    // A speed other than 0, so that the 0 expected below shows that noticing the player stops it.
    put(kThrower, GameObject::velocity[0], 0.5f);
    // Exactly 100 away, so the limit itself counts as near, where 100.5 above did not.
    player_at(100.0f);
    frame();
    EXPECT_EQ(sub(), Data::kLift);
    EXPECT_EQ(get(w(), Work::countdown), 30);
    EXPECT_EQ(get(w(), Work::player_seen), 1);
    // The player is to the left here and pose is still 1, as it is in the chase test's lifts with
    // the player to the right.
    EXPECT_EQ(get(kThrower, GameObject::pose), 1);
    EXPECT_EQ(get(kThrower, GameObject::velocity[0]), 0.0f);
    ASSERT_EQ(notice->call_count(), 1u);
    const auto& n = notice->last_call();
    EXPECT_EQ(n.arg(0), kThrower);
    EXPECT_EQ(n.arg(1), 12u);
    // With an integer as first argument, the MIPS o32 convention passes the floats that follow in
    // integer registers, so the fake sees their bits.
    EXPECT_EQ(n.arg(2), std::bit_cast<uint32_t>(-2.0f));
    EXPECT_EQ(n.arg(3), std::bit_cast<uint32_t>(-12.0f));
    EXPECT_EQ(n.arg(4), 0u);
    EXPECT_EQ(n.arg(5), 0u);
    EXPECT_EQ(one_shots(), (std::vector<uint32_t>{Data::kNoticeSound}));
    // With the slot empty it notices all the same.
    mem().write<uint32_t>(kSlots + 4 * Data::kNoticeSlot, 0u);
    enter(Data::kPatrol);
    frame();
    EXPECT_EQ(sub(), Data::kLift);
    EXPECT_EQ(notice->call_count(), 1u);
    find_player->returns(0);
    enter(Data::kPatrol);
    // The patrol asks about the rotation in a normal frame, so an unchanged count shows that it
    // returned before doing so.
    const size_t checks = turn->call_count();
    frame();
    EXPECT_EQ(turn->call_count(), checks) << "no player, no frame";
}

TEST_P(RotatingThrowerTest, TheChaseKeepsItsDistance) {
    struct Case {
        const char* what;
        float x, player_x;
        int32_t facing;
        uint8_t next;
        // What the chase should have written. A 9 in a kChase row means left untouched, as 9 is
        // the value put there beforehand; in the kTurn rows the two numbers are not checked.
        float target, step;
    };
    // Home at 200; walk speeds -1 / 1, retreat 2 / -2.
    for (const Case c :
         {Case{"at a good distance", 200, 290, 0, Data::kLift, 0, 0},
          Case{"exactly 120", 200, 320, 1, Data::kChase, 9, 9}, Case{"exactly 60", 200, 260, 1, Data::kChase, 9, 9},
          Case{"at its leash", 360, 900, 1, Data::kLift, 0, 0},
          Case{"far, facing it", 200, 400, 1, Data::kChase, 1, 0.125f},
          Case{"far, facing away", 200, 400, 0, Data::kTurn, 9, 9},
          Case{"near, facing away", 200, 230, 0, Data::kChase, 2, 0.25f},
          Case{"near, facing it", 200, 230, 1, Data::kTurn, 9, 9},
          Case{"level with it", 200, 200, 1, Data::kChase, -2, 0.25f}}) {
        SCOPED_TRACE(c.what);
        init();
        // Moved after init, which would otherwise make this x the home and leave the leash case at
        // distance 0.
        put(kThrower, GameObject::local_pos[0], c.x);
        put(kThrower, GameObject::pose, c.facing);
        player_at(c.player_x);
        enter(Data::kChase);
        // Written after entering the state, so that what the frame leaves alone can be told from
        // what it sets.
        record<GameObject>(kThrower).set(GameObject::target_velocity, {9.0f, 0.0f, 0.0f});
        put(kThrower, GameObject::velocity_step[0], 9.0f);
        frame();
        EXPECT_EQ(sub(), c.next);
        if (c.next == Data::kLift) {
            EXPECT_EQ(get(kThrower, GameObject::pose), 1);
            EXPECT_EQ(get(kThrower, GameObject::target_velocity[0]), 0.0f);
        }
        if (c.next == Data::kChase) {
            EXPECT_EQ(get(kThrower, GameObject::target_velocity[0]), c.target);
            EXPECT_EQ(get(kThrower, GameObject::velocity_step[0]), c.step);
        }
    }
}

TEST_P(RotatingThrowerTest, TheTurnFlipsOnItsPosesThenResumes) {
    for (const bool seen : {false, true}) {
        SCOPED_TRACE(seen);
        init();
        player_at(900.0f);
        put(w(), Work::player_seen, seen ? 1 : 0);
        put(kThrower, GameObject::pose, 0);
        enter(Data::kTurn);
        std::vector<int32_t> facings;
        int frames = 0;
        // The limit ends the test with a failed count should the turn never finish.
        while (sub() == Data::kTurn && frames < 100) {
            frame();
            frames++;
            // The countdown stands at 4 just after a step is taken, so each step adds one facing.
            // Steps 1, 3 and 5 flip it: 0, 1, 1, 0, 0, 1. The number of flips is odd, so it ends
            // up facing the other way.
            if (get(w(), Work::countdown) == 4) facings.push_back(get(kThrower, GameObject::pose));
        }
        EXPECT_EQ(frames, 21) << "six steps of four ticks, the first at once";
        EXPECT_EQ(facings, (std::vector<int32_t>{0, 1, 1, 0, 0, 1}));
        EXPECT_EQ(sub(), seen ? Data::kChase : Data::kPatrol);
        if (!seen) {
            EXPECT_EQ(get(w(), Work::just_turned), 1);
            EXPECT_EQ(get(kThrower, GameObject::velocity_step[0]), 0.375f);
            // The facing is now 1, which picks the second walk speed, where init with facing 0
            // picked -1.
            EXPECT_EQ(get(kThrower, GameObject::target_velocity[0]), 1.0f);
        }
    }
}

TEST_P(RotatingThrowerTest, LiftsWhatItMakesAndThrowsIt) {
    init();
    player_at(300.0f, 10.0f);
    enter(Data::kLift);
    frame();
    ASSERT_EQ(create->call_count(), 1u);
    // The low half, 0x211, is the number that the instance fake gave.
    EXPECT_EQ(create->last_call().arg(0), 0x45B80211u);
    EXPECT_EQ(create->last_call().arg(3), 0xBC23D70Au);
    EXPECT_EQ(get(w(), Work::carried), kCarried);
    EXPECT_EQ(get(kCarried, GameObject::parent), kThrower);
    EXPECT_EQ(get(kCarried, GameObject::attach_mode), GameObject::kAttachRotate);
    EXPECT_EQ(get(kThrower, GameObject::frame_id), 300);
    EXPECT_EQ(get(kThrower, GameObject::local_scale[0]), 2.0f);
    EXPECT_EQ(get(kThrower, GameObject::local_rot[2]), 45.0f);
    // The thrower shows step 0 (code 300), but the step has already moved on when the carried
    // object is posed, so it gets pose 1.
    EXPECT_EQ(get(kCarried, GameObject::local_pos[0]), 1.0f) << "posed on the step reached";
    EXPECT_EQ(get(kCarried, GameObject::local_pos[1]), -1.0f);
    EXPECT_EQ(get(kCarried, GameObject::local_scale[1]), 2.5f);
    // The 1 is the frame already run above, which showed step 0. The other 26 steps come six
    // frames apart, and the last of them changes the state in the frame it is reached: 157 frames
    // in all.
    EXPECT_EQ(frames_in_state() + 1, 1 + 26 * 6) << "27 steps of six ticks";
    EXPECT_EQ(sub(), Data::kThrow);
    EXPECT_EQ(create->call_count(), 1u);
    // The throw: facing the player, the carried object at its throwing
    // scale and offset, let go at step 5 and thrown down at the player.
    put(kThrower, GameObject::pose, 0);
    put(kThrower, GameObject::local_pos[1], 40.0f);
    int waited = 0;
    // Entering the throw leaves the countdown as the lift's last step set it, so six frames pass
    // before the first throw code appears.
    while (get(kThrower, GameObject::frame_id) != 400 && waited < 10) {
        frame();
        waited++;
    }
    EXPECT_EQ(waited, 6) << "the lift's last countdown runs out first";
    EXPECT_EQ(get(kThrower, GameObject::pose), 1);
    EXPECT_EQ(get(kThrower, GameObject::frame_id), 400);
    EXPECT_EQ(get(kThrower, GameObject::local_scale[1]), 5.0f);
    // The facing is 1, so factor 0 applies: pose 30 has x = 30, and 30 * -2 is -60. Unlike the
    // lift, the throw's first step uses the first entry of its carried table.
    EXPECT_EQ(get(kCarried, GameObject::local_pos[0]), 30.0f * -2.0f) << "factor of 1 - facing";
    EXPECT_EQ(get(kCarried, GameObject::local_scale[0]), 0.75f);
    // Six frames a step take it from step 0 to step 5, where it lets go. Four more steps then end
    // the throw.
    for (int i = 0; i < 5 * 6; i++) frame();
    EXPECT_EQ(detach->call_count(), 1u);
    EXPECT_EQ(get(kCarried, GameObject::parent), 0u);
    EXPECT_EQ(get(kCarried, GameObject::pose), 1);
    EXPECT_EQ(mem().read<uint32_t>(kCarriedWork), game::ThrownState::kThrownDown);
    EXPECT_EQ(one_shots(), (std::vector<uint32_t>{Data::kThrowSound}));
    EXPECT_EQ(frames_in_state(), 4 * 6);
    EXPECT_EQ(sub(), Data::kChase);
}

TEST_P(RotatingThrowerTest, WhatWouldLeaveTheScreenIsLetGo) {
    struct Case {
        bool right, left;
        float y;
        uint32_t word;
    };
    for (const Case c : {Case{true, false, 40, 0}, Case{false, true, 40, 0}, Case{false, false, 0, 1}}) {
        init();
        player_at(300.0f, 10.0f);
        put(kThrower, GameObject::local_pos[1], c.y);
        put(w(), Work::carried, kCarried);
        put(kCarried, GameObject::parent, kThrower);
        mem().write<uint32_t>(kCarriedWork, 0u);
        enter(Data::kThrow);
        // Starts straight at the step that lets go, so that one frame is enough.
        put(w(), Work::step, Data::kLetGoStep);
        // The fakes keep their answers from one case to the next, so both are set each time.
        right_edge->returns(c.right ? 1 : 0);
        left_edge->returns(c.left ? 1 : 0);
        const size_t released = release->call_count(), detached = detach->call_count();
        frame();
        // Exactly one of the two happens: an object at either edge is released with its launch
        // word left at 0, any other is detached and told how to go.
        EXPECT_EQ(release->call_count() - released, c.right || c.left ? 1u : 0u);
        EXPECT_EQ(detach->call_count() - detached, c.right || c.left ? 0u : 1u);
        EXPECT_EQ(mem().read<uint32_t>(kCarriedWork), c.word);
        EXPECT_EQ(right_edge->last_call().arg(1), GameObject::velocity.at(kThrower));
    }
}

TEST_P(RotatingThrowerTest, NoObjectToLiftDestroysTheThrower) {
    for (const bool no_instance : {true, false}) {
        init();
        // 1023 stands for no free instance number, and then creation is not even tried. In the
        // second case there is a number, but creation itself gives 0.
        instance = no_instance ? 1023 : 0x211;
        create_result = 0;
        put(w(), Work::carried, 0u);
        enter(Data::kLift);
        const size_t made = create->call_count(), gone = destroy->call_count();
        frame();
        EXPECT_EQ(create->call_count() - made, no_instance ? 0u : 1u);
        EXPECT_EQ(destroy->call_count() - gone, 1u);
        EXPECT_EQ(destroy->last_call().arg(0), kThrower);
        // Nothing in this test has set a frame before, so 0 shows that the lift stopped before
        // drawing its first step.
        EXPECT_EQ(get(kThrower, GameObject::frame_id), 0) << "nothing further";
    }
}

TEST_P(RotatingThrowerTest, TheRotationStunsItAndDropsWhatItCarries) {
    init();
    player_at(900.0f);
    put(w(), Work::carried, kCarried);
    put(kCarried, GameObject::parent, kThrower);
    put(kThrower, GameObject::velocity[0], 1.0f);
    // Away from the home height of 40, so that the return at the end of the stun can be seen.
    put(kThrower, GameObject::local_pos[1], 70.0f);
    turns = true;
    frame();
    EXPECT_EQ(sub(), Data::kStunned);
    EXPECT_EQ(get(w(), Work::stun), 10);
    EXPECT_EQ(get(kThrower, GameObject::velocity[0]), 0.0f);
    EXPECT_EQ(mem().read<uint32_t>(kCarriedWork), game::ThrownState::kThrownDown);
    EXPECT_EQ(one_shots(), (std::vector<uint32_t>{Data::kThrowSound}));
    const size_t checks = turn->call_count();
    // The rotation fake still answers yes during these frames. Were the stunned state to ask it,
    // the stun could start over and never run out.
    EXPECT_EQ(frames_in_state(), 10);
    EXPECT_EQ(turn->call_count(), checks) << "stunned, the rotation does not turn it";
    EXPECT_EQ(sub(), Data::kPatrol);
    EXPECT_EQ(get(w(), Work::carried), 0u);
    EXPECT_EQ(get(kThrower, GameObject::local_pos[1]), 40.0f) << "back at its home height";
    EXPECT_EQ(get(kThrower, GameObject::velocity_step[0]), 0.5f);
    EXPECT_EQ(get(w(), Work::just_turned), 1);
    // A carried object no longer its child is let go of when posed.
    put(w(), Work::carried, kCarried);
    put(kCarried, GameObject::parent, 0u);
    // The object may lose its parent by other means than the thrower's own letting go, so posing
    // checks the parent first and forgets the object rather than move something it no longer
    // holds.
    caller.call(rotating_thrower_pose_carried, kThrower, 3u, 0u);
    EXPECT_EQ(get(w(), Work::carried), 0u);
}

// Runs every test twice. The second address shows that the overlay's code and table references
// hold when it is not at its link address.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, RotatingThrowerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
