// The grab thrower at its link address and elsewhere, on a synthetic data
// block: the init and its missing work, the state rows, the touches (a
// grab only from idle with the lock-out spent and the player in modes 0-4;
// a breaker's effect skipped while its slot is empty), the head's easing
// and aim, the bounces, the throw on the fourth image, the vanish, the
// approach that never overshoots, and the draw's decoded commands.
#include <cmath>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/grab_thrower.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::GfxBuffer;
using game::ObjGfx;
using game::ObjKindDesc;
using game::ObjList;
using game::ObjProbeSet;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using D = game::GrabThrowerOverlay;
using W = game::GrabThrowerWork;

constexpr uint32_t kRom = 0xE44440, kLink = 0x8073D1D0;
constexpr uint32_t kObject = 0x80300000, kWork = 0x80301000, kGfx = 0x80301400, kProbeSet = 0x80301800;
constexpr uint32_t kHeader = 0x80301900, kPlayer = 0x80302000, kOther = 0x80303000, kRegistry = 0x80304000;
constexpr uint32_t kSlots = 0x80304100, kDesc = 0x80305000, kBuffer = 0x80306000, kList = 0x80307000;
// The vertices are carved from below kScratchEnd. Addresses from kRoutine up stand for state
// routines and services and lie apart from the records and both load addresses.
constexpr uint32_t kScratchEnd = 0x80308000, kPan = 0x80310000, kRoutine = 0x807E0000;

// Exact at the quarter turns, as the tests' expectations are.
float exact(double v) { return std::fabs(v) < 1e-6 ? 0.0f : static_cast<float>(v); }
// The angle is in degrees. A sine that should be 0, as at 180, comes out of the library as a tiny
// remainder, which is turned into a plain 0 here.
float deg_sin(float a) { return exact(std::sin(a * 3.14159265358979 / 180.0)); }
float deg_cos(float a) { return exact(std::cos(a * 3.14159265358979 / 180.0)); }

// The fixture gives every test an idle object with its work already attached, a player that can be
// found, and an empty service table. Tests call single routines directly and set just the fields
// that matter to them.
class GrabThrowerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Each of the fifteen words holds kRoutine plus its own index, so the installed address
        // tells both row and column. These values are compared and not run.
        for (uint32_t i = 0; i < 3 * 5; i++) data_w(D::kStateTable + 4 * i, kRoutine + i);
        make<GameObject>(kObject)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbeSet)
            .set(GameObject::work, kWork)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::local_pos, {100.0f, 50.0f, 1.0f})
            .set(GameObject::local_scale, {1.0f, 1.0f})
            .set(GameObject::sub_state, D::kIdle);
        make<ObjProbeSet>(kProbeSet).set(ObjProbeSet::header, kHeader);
        // The probe starts with a nonzero list request so that the vanishing can be seen to clear
        // it.
        make<ProbeHeader>(kHeader).set(ProbeHeader::want_list1, int16_t{3});
        make<GameObject>(kPlayer).set(GameObject::kind_code, D::kPlayerKind).set(GameObject::mode, 1);
        make<GameObject>(kOther);
        // The whole work record is cleared, then both scales are set to 1, the size at rest; a
        // scale left at 0 would count as squashed and change what the idle and hold routines do.
        for (uint32_t i = 0; i < W::kSize; i += 4) mem().write<uint32_t>(kWork + i, 0);
        W::scale.set(rdram(), kWork, 0, 1.0f);
        W::scale.set(rdram(), kWork, 1, 1.0f);
        // A service is found by going from the globals to the registry, then to its slots. All
        // slots start empty, which is the case the breaker test needs for skipping the effect.
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        put(kRegistry, ObjList::slots, kSlots);
        for (uint32_t i = 0; i < 50; i++) mem().write<uint32_t>(kSlots + 4 * i, 0);
        player = &replace<player_find>("player").returns(kPlayer);
        release = &replace<object_tree_release>("release");
        sent_back = &replace<shared_state_request_return>("return");
        pan = &replace<sound_args_pan>("pan").returns(kPan);
        sound = &replace<sound_request_effect>("sound");
        replace<angle_sine>("sin").does([](uint8_t*, zadove_context* ctx) { ctx->f0.fl = deg_sin(ctx->f12.fl); });
        replace<angle_cosine>("cos").does([](uint8_t*, zadove_context* ctx) { ctx->f0.fl = deg_cos(ctx->f12.fl); });
        // The image cycle: image i + 10, shown i frames.
        for (uint32_t i = 0; i < 6; i++) {
            // Each entry is two words, the image and the number of frames it is shown. Step 5, for
            // example, gives image 15 for 5 frames, and step 0 gives image 10 for 0 frames, so a
            // wrong entry is seen in either field.
            data_w(D::kImages + 8 * i, i + 10);
            data_w(D::kImages + 8 * i + 4, i);
        }
    }
    void data_f(uint32_t offset, float v) { mem().write<float>(base + offset, v); }
    void data_w(uint32_t offset, uint32_t v) { mem().write<uint32_t>(base + offset, v); }
    // Filling the slot and registering the fake go together: the address depends on the slot
    // number, so a call through the wrong slot does not reach this fake.
    FakeFunction& service(uint32_t slot, const char* name) {
        mem().write<uint32_t>(kSlots + 4 * slot, kRoutine + 0x100 * slot);
        return fake(kRoutine + 0x100 * slot, name);
    }
    // The three fields have to agree, since mode and sub-state name the row and column the routine
    // was taken from. Sub-state s in row 1 is word 5 + s of the table.
    void expect_state(uint8_t sub) {
        EXPECT_EQ(get(kObject, GameObject::mode), D::kMode);
        EXPECT_EQ(get(kObject, GameObject::sub_state), sub);
        EXPECT_EQ(get(kObject, GameObject::state_routine), kRoutine + 5 + sub) << "row 1 of five words";
    }
    float scale(uint32_t i) const { return W::scale.get(rdram(), kWork, i); }
    uint32_t base = 0;
    FakeFunction *player = nullptr, *release = nullptr, *sent_back = nullptr, *pan = nullptr, *sound = nullptr;
};

TEST_P(GrabThrowerTest, InitSetsItUpIdleOrGoesWithoutWork) {
    data_f(D::kFallStep, 0.5f);
    FakeFunction& alloc = replace<object_work_alloc>("work").returns(kWork);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    mem().write<uint16_t>(0x80320000, 0x1234);
    const uint32_t init = static_cast<uint32_t>(caller.call_addr(base, 0x80320000u));
    EXPECT_EQ(init, base + 0x28);
    // Already holding a work record: none is taken.
    W::scale.set(rdram(), kWork, 0, 3.0f);
    mem().write<uint32_t>(kWork + 0x34, 9);
    caller.call_addr(init, kObject);
    // An object that already has work keeps it. Taking another record would lose hold of the
    // first.
    EXPECT_EQ(alloc.call_count(), 0u);
    EXPECT_EQ(scale(0), 1.0f);
    EXPECT_EQ(get(kWork, W::lockout), 0u);
    // The image cycle is set to its first entry, whose image is 10.
    EXPECT_EQ(get(kWork, W::image), 10u);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + D::kGraphics);
    EXPECT_EQ(get(kGfx, ObjGfx::draw_b), game::address_of<grab_thrower_draw>());
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<grab_thrower_touch>());
    EXPECT_EQ(get(kObject, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_FLOAT_EQ(get(kObject, GameObject::target_velocity[1]), 8.0f);
    EXPECT_FLOAT_EQ(get(kObject, GameObject::velocity_step[1]), 0.5f);
    expect_state(D::kIdle);
    // No work and none to be had: destroyed, no state.
    put(kObject, GameObject::work, 0u);
    put(kObject, GameObject::state_routine, 0x80001234u);
    alloc.returns(0);
    caller.call_addr(init, kObject);
    EXPECT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80001234u);
}

TEST_P(GrabThrowerTest, PlayerIsGrabbedOnlyFromIdleWithTheLockOutSpentAndHimInModesUpToFour) {
    data_f(D::kGrabRateX, 0.25f);
    data_f(D::kGrabRateY, -0.125f);
    FakeFunction& grab = replace<shared_state_request_hit_hard>("grab");
    struct Case {
        uint8_t player_mode, sub;
        uint32_t lockout;
        bool grabbed;
    };
    // The refused cases come first and the accepted one last, because the grab count is compared
    // as a total and not per case. A refusal added after the accepted case would find the count
    // already at 1. Mode 5 is the first refused and mode 4 the last allowed.
    for (const Case c : {Case{5, D::kIdle, 0, false}, Case{1, D::kIdle, 1, false}, Case{1, D::kHolding, 0, false},
                         Case{1, D::kThrowing, 0, false}, Case{4, D::kIdle, 0, true}}) {
        SCOPED_TRACE(testing::Message() << int{c.player_mode} << " " << int{c.sub} << " " << c.lockout);
        put(kPlayer, GameObject::mode, c.player_mode);
        put(kObject, GameObject::sub_state, c.sub);
        put(kWork, W::lockout, c.lockout);
        // Clearing the routine makes any state change visible, whichever state is entered.
        put(kObject, GameObject::state_routine, 0u);
        caller.call(grab_thrower_touch, kObject, kPlayer);
        EXPECT_EQ(grab.call_count(), c.grabbed ? 1u : 0u);
        EXPECT_EQ(get(kObject, GameObject::state_routine) != 0, c.grabbed);
    }
    EXPECT_EQ(grab.last_call().arg(0), kPlayer);
    // These checks rely on the last case having been the accepted one, since the work still holds
    // what that grab wrote.
    expect_state(D::kHolding);
    EXPECT_EQ(get(game::Rumble::strength[0]), 80);
    EXPECT_EQ(get(game::Rumble::hold[0]), 30);
    EXPECT_EQ(get(game::Rumble::decay[0]), 9);
    // The lock-out is set at the grab itself, so it is already in place when the thrower returns
    // to idle and has to be spent there before another grab.
    EXPECT_EQ(get(kWork, W::lockout), 40u);
    EXPECT_EQ(get(kWork, W::grab_mark), 80u);
    EXPECT_EQ(get(kWork, W::bounces), 3u);
    EXPECT_EQ(get(kWork, W::holding), 1u);
    // The two axes start on opposite sides of rest, x marked above and y below, so one stretches
    // while the other is squashed.
    EXPECT_EQ(W::below.get(rdram(), kWork, 0), 0u);
    EXPECT_EQ(W::below.get(rdram(), kWork, 1), 1u);
    // The rates are crossed over: each axis starts at the rate the other is heading for. With 0.25
    // and -0.125, x starts at -0.125 and aims for 0.25, and y does the reverse.
    EXPECT_EQ(W::target_rate.get(rdram(), kWork, 0), 0.25f);
    EXPECT_EQ(W::rate.get(rdram(), kWork, 1), 0.25f);
    EXPECT_EQ(W::target_rate.get(rdram(), kWork, 1), -0.125f);
    EXPECT_EQ(W::rate.get(rdram(), kWork, 0), -0.125f);
}

TEST_P(GrabThrowerTest, BreakersMakeItVanishLettingTheHeldPlayerGo) {
    data_f(D::kHitEffectZ, 0.75f);
    record<GameObject>(kOther).set(GameObject::local_pos, {30.0f, 40.0f}).set(GameObject::screen_x, 5);
    struct Case {
        uint16_t kind;
        uint8_t mode;
        bool slot, vanishes, effect;
    };
    // There are two ways to set off the vanishing. An object in the breaker mode does it whatever
    // its kind, and is itself released with the hit sound. One of the breaker kind does it in any
    // mode shown here and is left alone. An object that is neither changes nothing.
    for (const Case c :
         {Case{0x4555, D::kBreakerMode, false, true, false}, Case{0x4555, D::kBreakerMode, true, true, true},
          Case{D::kBreakerKind, 0, true, true, false}, Case{0x4555, 0, true, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << int{c.mode} << " " << c.slot);
        // The slot is emptied before each case because the fake from an earlier one would
        // otherwise stay reachable.
        mem().write<uint32_t>(kSlots + 4 * D::kVanishSlot, 0);
        FakeFunction* vanish = c.slot ? &service(D::kVanishSlot, "vanish") : nullptr;
        std::vector<float> at;
        if (vanish != nullptr)
            vanish->does([&](uint8_t* rdram, zadove_context* ctx) {
                // The position is passed by address, so its three floats are copied while the call
                // is running; the memory behind it need not keep them afterwards.
                for (uint32_t i = 0; i < 3; i++) at.push_back(rd<float>(rdram, static_cast<uint32_t>(ctx->r4) + 4 * i));
            });
        record<GameObject>(kOther).set(GameObject::kind_code, c.kind).set(GameObject::mode, c.mode);
        // The first touch ends the hold and clears the list request, so each case puts the thrower
        // back to holding a player before it is touched again.
        put(kObject, GameObject::sub_state, D::kHolding);
        put(kObject, GameObject::state_routine, 0u);
        put(kWork, W::holding, 1u);
        put(kHeader, ProbeHeader::want_list1, int16_t{3});
        const size_t released = release->call_count(), returned = sent_back->call_count();
        caller.call(grab_thrower_touch, kObject, kOther);
        const bool broken = c.mode == D::kBreakerMode;
        EXPECT_EQ(release->call_count() - released, broken ? 1u : 0u);
        if (broken) {
            EXPECT_EQ(release->last_call().arg(0), kOther);
            EXPECT_EQ(sound->last_call().arg(0), D::kHitSound);
            // The sound is panned by the breaker's place on the screen, not the thrower's.
            EXPECT_EQ(pan->last_call().arg(0), 5u);
        }
        if (c.effect) {
            // The effect appears at the breaker's x and y, with the depth constant from the data
            // block giving its z.
            EXPECT_EQ(at, (std::vector<float>{30.0f, 40.0f, 0.75f}));
            EXPECT_EQ(vanish->last_call().arg(1), 0u);
            EXPECT_EQ(vanish->last_call().arg(2), 0x400Eu);
        }
        if (!c.vanishes) {
            EXPECT_EQ(get(kObject, GameObject::state_routine), 0u);
            EXPECT_EQ(get(kWork, W::holding), 1u);
            continue;
        }
        expect_state(D::kVanishing);
        // With its list request cleared the probe stops asking for contacts, so the vanishing
        // thrower is not set off again by another touch.
        EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), 0);
        EXPECT_EQ(get(kObject, GameObject::velocity[0]), 0.0f);
        EXPECT_EQ(get(kObject, GameObject::velocity[1]), -2.0f);
        EXPECT_EQ(get(kWork, W::holding), 0u);
        // The held player has to be given back exactly once, or he would stay in the held state
        // after the thrower is gone. Both speeds are 0 because he is let go here and not thrown.
        ASSERT_EQ(sent_back->call_count() - returned, 1u);
        EXPECT_EQ(sent_back->last_call().arg(1), 0u);
        EXPECT_EQ(sent_back->last_call().arg(2), 0u);
    }
}

TEST_P(GrabThrowerTest, IdleEasesTheHeadBackAndTurnsItTowardThePlayer) {
    data_f(D::kRestStep, 0.125f);
    replace<velocity_component_approach>("fall");
    // The same fake position serves as the player's place: 40 to the left of the thrower at x =
    // 100, and level with its aim point at 50 - 7 = 43.
    replace<object_world_position>("world").does([](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t out = static_cast<uint32_t>(ctx->r4);
        wr<float>(rdram, out, 60.0f);
        wr<float>(rdram, out + 4, 43.0f);
    });
    FakeFunction& angle = replace<vector_angle_degrees>("angle").returns_f(30.0f);
    // A scale below 1 is at rest after one frame; one above falls by the step and
    // is set to rest on the frame after it drops below.
    W::scale.set(rdram(), kWork, 0, 0.5f);
    W::scale.set(rdram(), kWork, 1, 1.2f);
    // The lock-out is counted down on the first two calls, so the third is the first one that may
    // aim.
    put(kWork, W::lockout, 2u);
    // The second scale goes 1.2, 1.075, 0.95 and then 1. The comparison with 1 comes before the
    // subtraction, which is why 0.95 is visible for one frame before it is set to rest.
    const std::vector<std::vector<float>> expected = {{1.0f, 1.075f}, {1.0f, 0.95f}, {1.0f, 1.0f}};
    for (const auto& e : expected) {
        caller.call(grab_thrower_idle, kObject);
        EXPECT_FLOAT_EQ(scale(0), e[0]);
        EXPECT_FLOAT_EQ(scale(1), e[1]);
    }
    EXPECT_EQ(angle.call_count(), 1u) << "the lock-out keeps it from aiming";
    EXPECT_FLOAT_EQ(angle.last_call().f12, 40.0f) << "from 7 above its place";
    EXPECT_FLOAT_EQ(angle.last_call().f14, 0.0f);
    // The head takes the negative of the measured angle, so 30 degrees gives -30.
    EXPECT_FLOAT_EQ(get(kWork, W::head_angle), -30.0f);
    EXPECT_EQ(get(kWork, W::image_step), 1) << "the player within 64: the cycle runs";
    // Far from the player the cycle finishes a started round, and no more.
    replace<object_world_position>("far").does(
        [](uint8_t* rdram, zadove_context* ctx) { wr<float>(rdram, static_cast<uint32_t>(ctx->r4), 300.0f); });
    // With no frames left on the last step, the next call finishes the round and wraps to step 0.
    // The call after that finds the cycle at its start with the player 200 away, and leaves it
    // there.
    put(kWork, W::image_frames, 0);
    put(kWork, W::image_step, 5);
    caller.call(grab_thrower_idle, kObject);
    EXPECT_EQ(get(kWork, W::image_step), 0);
    caller.call(grab_thrower_idle, kObject);
    EXPECT_EQ(get(kWork, W::image_step), 0);
    // Without a player it aims at its own point and stops there.
    player->returns(0);
    caller.call(grab_thrower_idle, kObject);
    EXPECT_FLOAT_EQ(angle.last_call().f12, 0.0f);
    EXPECT_FLOAT_EQ(angle.last_call().f14, 0.0f);
}

TEST_P(GrabThrowerTest, ApproachNeverOvershootsAndTheImageCycleWraps) {
    const uint32_t v = 0x80320000;
    struct Case {
        float value, target, step, result;
    };
    // The step is given as a positive amount and the direction follows from the target's side.
    // From 0.9, adding 0.25 would give 1.15, so the result is held at 1; from -0.8, taking off 0.5
    // would give -1.3, so it is held at -1. A value already at its target stays there.
    for (const Case c : {Case{0.0f, 1.0f, 0.25f, 0.25f}, Case{0.9f, 1.0f, 0.25f, 1.0f}, Case{1.0f, -1.0f, 0.5f, 0.5f},
                         Case{-0.8f, -1.0f, 0.5f, -1.0f}, Case{2.0f, 2.0f, 0.5f, 2.0f}}) {
        SCOPED_TRACE(c.value);
        mem().write<float>(v, c.value);
        // After a pointer argument the calling convention passes floats in integer registers, so
        // the two values are handed over as bits.
        caller.call(grab_thrower_approach, v, zadove_float_to_bits(c.target), zadove_float_to_bits(c.step));
        EXPECT_FLOAT_EQ(rd<float>(rdram(), v), c.result);
    }
    // While frames remain the count goes down and the image stays. The step moves on when a call
    // finds the count already at 0, and the new entry's count is loaded then.
    put(kWork, W::image_step, 4);
    put(kWork, W::image_frames, 2);
    caller.call(grab_thrower_image_step, kWork);
    EXPECT_EQ(get(kWork, W::image_frames), 1);
    EXPECT_EQ(get(kWork, W::image_step), 4);
    put(kWork, W::image_frames, 0);
    caller.call(grab_thrower_image_step, kWork);
    EXPECT_EQ(get(kWork, W::image_step), 5);
    EXPECT_EQ(get(kWork, W::image), 15u);
    EXPECT_EQ(get(kWork, W::image_frames), 5);
    // Step 5 is the last of the six entries, so the next one is 0; running on would read past the
    // table.
    put(kWork, W::image_frames, 0);
    caller.call(grab_thrower_image_step, kWork);
    EXPECT_EQ(get(kWork, W::image_step), 0);
    EXPECT_EQ(get(kWork, W::image), 10u);
}

TEST_P(GrabThrowerTest, ThreeBouncesHoldThePlayerThenTheThrowSendsHimTheWayTheHeadFaces) {
    data_f(D::kBounceAbove, -0.5f);
    data_f(D::kBounceBelow, 0.5f);
    data_f(D::kBounceStep, 1.0f);
    data_f(D::kHoldZ, 2.0f);
    data_f(D::kThrowRateX, 0.0625f);
    data_f(D::kThrowRateY, -0.0625f);
    data_f(D::kThrowZ, 3.0f);
    // The hold is set up here by hand with the three bounces a grab would give, and with x already
    // at its target rate, so no easing blurs the count of frames.
    put(kWork, W::bounces, 3u);
    put(kWork, W::holding, 1u);
    W::rate.set(rdram(), kWork, 0, -0.5f);
    W::target_rate.set(rdram(), kWork, 0, -0.5f);
    int frames = 0;
    // The loop waits for the change of state itself. The limit of 100 turns a hold that never ends
    // into a failed count instead of a hanging run.
    while (get(kObject, GameObject::state_routine) != kRoutine + 5 + D::kThrowing && frames < 100) {
        caller.call(grab_thrower_hold, kObject);
        frames++;
        // The player is put at the thrower's place on each held frame, not just at the grab. His
        // depth is the thrower's 1 plus the hold constant of 2.
        EXPECT_FLOAT_EQ(get(kPlayer, GameObject::local_pos[0]), 100.0f);
        EXPECT_FLOAT_EQ(get(kPlayer, GameObject::local_pos[2]), 3.0f);
    }
    // Rates of -0.5 and 0.5 taken at once: the scale crosses below 1 on frames 1, 9 and 17.
    EXPECT_EQ(frames, 17);
    // Entering the throw replaces the bouncing rates with the throw's own starting ones and sets
    // the two axes on opposite sides of rest again, as the grab did.
    EXPECT_EQ(W::rate.get(rdram(), kWork, 0), 0.0625f);
    EXPECT_EQ(W::rate.get(rdram(), kWork, 1), -0.0625f);
    EXPECT_EQ(W::target_rate.get(rdram(), kWork, 0), -0.5f);
    EXPECT_EQ(W::target_rate.get(rdram(), kWork, 1), 0.5f);
    EXPECT_EQ(W::below.get(rdram(), kWork, 0), 0u);
    EXPECT_EQ(W::below.get(rdram(), kWork, 1), 1u);

    // The throw happens on the frame the cycle's step becomes 3.
    put(kObject, GameObject::local_scale[0], 2.0f);
    put(kWork, W::head_angle, 90.0f);
    // With no frames left, the first call moves the cycle from step 1 to 2, where the player is
    // still held, and the second moves it from 2 to 3, where he is thrown.
    put(kWork, W::image_step, 1);
    put(kWork, W::image_frames, 0);
    caller.call(grab_thrower_throw, kObject);
    EXPECT_EQ(sent_back->call_count(), 0u);
    // Until the throw he is still carried along, now with the throw's depth constant: 1 + 3.
    EXPECT_FLOAT_EQ(get(kPlayer, GameObject::local_pos[2]), 4.0f);
    // Step 2 is shown for two frames; clearing the count makes the next call move on at once.
    put(kWork, W::image_frames, 0);
    caller.call(grab_thrower_throw, kObject);
    ASSERT_EQ(sent_back->call_count(), 1u);
    // The launch speed is 8 along the head's direction. At 90 degrees the cosine is 0 and the sine
    // 1, which gives 0 across and 8 in y.
    EXPECT_NEAR(zadove_bits_to_float(sent_back->last_call().arg(1)), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(zadove_bits_to_float(sent_back->last_call().arg(2)), 8.0f);
    EXPECT_NEAR(get(kPlayer, GameObject::local_pos[0]), 100.0f, 1e-4f);
    // He is moved 16 out along the same direction before being let go: 50 + 16 = 66 in y, with x
    // unchanged.
    EXPECT_FLOAT_EQ(get(kPlayer, GameObject::local_pos[1]), 66.0f);
    EXPECT_EQ(get(kWork, W::holding), 0u);
    // Going back to idle makes another grab possible, subject to the lock-out.
    expect_state(D::kIdle);
}

TEST_P(GrabThrowerTest, VanishSpinsAndShrinksThenGoesWithItsEffectAndSound) {
    data_f(D::kShrinkStep, 0.25f);
    data_f(D::kVanishScale, 0.5f);
    data_f(D::kVanishEffectZ, 0.5f);
    replace<velocity_component_approach>("fall");
    FakeFunction& vanish = service(D::kVanishSlot, "vanish");
    put(kWork, W::holding, 1u);
    // Each call takes 0.25 off the size and turns the head by 20 degrees, so the size goes 0.75,
    // 0.5, 0.25.
    caller.call(grab_thrower_vanish, kObject);
    EXPECT_FLOAT_EQ(get(kObject, GameObject::local_scale[1]), 0.75f);
    EXPECT_FLOAT_EQ(get(kWork, W::head_angle), -20.0f);
    caller.call(grab_thrower_vanish, kObject);
    EXPECT_EQ(release->call_count(), 0u) << "0.5 is not below the size it goes at";
    caller.call(grab_thrower_vanish, kObject);
    // The third call brings the size to 0.25, below the limit of 0.5, and the thrower is released.
    // The comparison is strict, so the second call did not do it.
    EXPECT_EQ(release->last_call().arg(0), kObject);
    EXPECT_EQ(vanish.call_count(), 1u);
    EXPECT_EQ(vanish.last_call().arg(2), 0x400Eu);
    EXPECT_EQ(sound->last_call().arg(0), D::kVanishSound);
    // A player still marked as held is sent back once over the three calls, so the vanishing
    // cannot leave him caught.
    EXPECT_EQ(sent_back->call_count(), 1u);
    EXPECT_EQ(get(kWork, W::holding), 0u);
    EXPECT_FLOAT_EQ(get(kObject, GameObject::local_scale[0]), 0.25f);
}

TEST_P(GrabThrowerTest, DrawPutsTheVerticesAndTheImageTwiceOrNothingWithoutRoom) {
    put(kGfx, ObjGfx::palette, 0x80340000u);
    put(kDesc, ObjKindDesc::images, 0x80350000u);
    data_w(D::kTextureOffsets + 4 * 2, 0x400);
    put(kWork, W::image, 2u);
    FakeFunction& size = replace<object_kind_value>("size").does([](uint8_t* rdram, zadove_context* ctx) {
        // The width carries an extra high bit, so the draw has to use the low half as the size.
        // Taken whole, it would give a texture 65556 wide.
        ctx->r2 = game::arg_u32(rdram, ctx, 1) == 0 ? 0x10014 : 16;  // 20 x 16
    });
    replace<render_state_entry_second_half>("render state").does([](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t holder = static_cast<uint32_t>(ctx->r4), at = rd<uint32_t>(rdram, holder);
        wr<uint32_t>(rdram, at, 0xAA000000u | static_cast<uint32_t>(ctx->r5));
        wr<uint32_t>(rdram, at + 4, static_cast<uint32_t>(ctx->r6));
        wr<uint32_t>(rdram, holder, at + 8);
    });
    replace<palette_load_for_ci>("palette").does([](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t holder = static_cast<uint32_t>(ctx->r4), at = rd<uint32_t>(rdram, holder);
        // The two small arguments are packed into the command word, so the expected 0xBB000201
        // checks both at once; the palette address fills the second word.
        wr<uint32_t>(rdram, at, 0xBB000000u | static_cast<uint32_t>(ctx->r5) << 8 | static_cast<uint32_t>(ctx->r6));
        wr<uint32_t>(rdram, at + 4, static_cast<uint32_t>(ctx->r7));
        wr<uint32_t>(rdram, holder, at + 8);
    });
    FakeFunction& vertices = replace<grab_thrower_vertices>("vertices");
    // Two buffers are involved: the commands go to the one passed to the draw, while the vertices
    // are taken from the end of the current frame buffer. Eight vertices of 16 bytes put them at
    // kScratchEnd - 128.
    put(game::FrameBuild::current_buffer, kBuffer);
    put(kBuffer, GfxBuffer::end, kScratchEnd);
    put(kBuffer, GfxBuffer::cursor, kList);
    const uint32_t dc = 0x80309000;
    put(dc, GfxBuffer::cursor, kList);
    caller.call(grab_thrower_draw, dc, kObject);
    const uint32_t tex = 0x80350400;
    // The image is 20 x 16 at one byte a texel, loaded as 160 texels of 16 bits, so the last is
    // 159, or 0x9F. A line of 20 bytes rounds up to three 8-byte words, and 2048 / 3 rounded up is
    // 683, or 0x2AB. The tile size is 19 * 4 = 0x4C by 15 * 4 = 0x3C.
    const std::vector<std::pair<uint32_t, uint32_t>> load = {
        {0xFD500000, tex}, {0xF5500000, 0x07000000}, {0xE6000000, 0},         {0xF3000000, 0x0709F2AB},
        {0xE7000000, 0},   {0xF5480600, 0},          {0xF2000000, 0x0004C03C}};
    std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {0xAA008000, 0}, {0xBB000201, 0x80340000}, {0x0400207F, kScratchEnd - 128}};
    // The same load stands before each of the two lists, so neither depends on the texture state
    // the other one leaves behind.
    expected.insert(expected.end(), load.begin(), load.end());
    expected.push_back({0x06000000, base + D::kUpperList});
    expected.insert(expected.end(), load.begin(), load.end());
    expected.push_back({0x06000000, base + D::kLowerList});
    EXPECT_EQ(display_list(kList, get(dc, GfxBuffer::cursor)), expected);
    EXPECT_EQ(vertices.last_call().arg(0), kScratchEnd - 128);
    EXPECT_EQ(vertices.last_call().arg(1), kWork);
    // No room for the vertices: nothing drawn.
    put(kBuffer, GfxBuffer::end, kList + 64);
    put(dc, GfxBuffer::cursor, kList);
    caller.call(grab_thrower_draw, dc, kObject);
    EXPECT_EQ(get(dc, GfxBuffer::cursor), kList);
    EXPECT_EQ(size.call_count(), 4u);
}

TEST_P(GrabThrowerTest, VerticesScaleAndTurnTheHeadAndScaleTheBase) {
    data_f(D::kHeadScaleX, 2.0f);
    data_f(D::kHeadScaleY, 1.0f);
    data_f(D::kLowerScaleX, 1.5f);
    data_f(D::kLowerScaleY, 0.5f);
    // Each vertex has its own x and its own last word, so a vertex written to the wrong slot is
    // noticed. The last word is expected to be copied through unchanged.
    for (uint32_t i = 0; i < 8; i++) {
        mem().write<int16_t>(base + D::kVertexTemplate + 16 * i, static_cast<int16_t>(10 + i));
        mem().write<int16_t>(base + D::kVertexTemplate + 16 * i + 2, static_cast<int16_t>(-4));
        mem().write<uint32_t>(base + D::kVertexTemplate + 16 * i + 12, 0xC0DE0000u + i);
    }
    // A work scale of 0.5 times the head factor of 2 gives 1, so the head's x keeps its template
    // value before the turn.
    W::scale.set(rdram(), kWork, 0, 0.5f);
    put(kWork, W::head_angle, 90.0f);
    caller.call(grab_thrower_vertices, kBuffer, kWork);
    // Head: (x, -4) turned a quarter: x' = 4, y' = x + 7 (truncated); base: x * 1.5, -4 * 0.5 - 8.
    EXPECT_EQ(rd<int16_t>(rdram(), kBuffer), 4);
    EXPECT_EQ(rd<int16_t>(rdram(), kBuffer + 2), 17);
    EXPECT_EQ(rd<int16_t>(rdram(), kBuffer + 16 * 3 + 2), 20);
    // Vertices 4 to 7 are the base, which neither turns nor follows the work scale of 0.5: 14 *
    // 1.5 = 21. For vertex 5, 15 * 1.5 = 22.5 is cut to 22.
    EXPECT_EQ(rd<int16_t>(rdram(), kBuffer + 16 * 4), 21);
    EXPECT_EQ(rd<int16_t>(rdram(), kBuffer + 16 * 5), 22);
    EXPECT_EQ(rd<int16_t>(rdram(), kBuffer + 16 * 7 + 2), -10);
    EXPECT_EQ(rd<uint32_t>(rdram(), kBuffer + 16 * 6 + 12), 0xC0DE0006u);
}

// The expected routine and data addresses are worked out from the base, so the same checks hold at
// both places.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, GrabThrowerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
