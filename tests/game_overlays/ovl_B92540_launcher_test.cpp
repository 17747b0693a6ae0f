// The launcher kind 0x40C7 at its link address and elsewhere: the held
// objects it makes (and the held ones make none), their turns and their
// aim.
#include "game/records/game_object.h"
#include "game/records/launcher.h"
#include "game/records/object_list_set.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::LauncherOverlay;
using game::LauncherWork;
using zadove::test::FakeFunction;

constexpr uint32_t kRom = 0xB92540, kLink = 0x804322E0;

// Runs the overlay's own launcher routines on hand-made records, with the game functions they call
// replaced by fakes. The parameter is the address the overlay is loaded at; the launcher, its
// work, the held objects and the player stay at fixed addresses either way.
class LauncherTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // Held objects lie 0x400 apart from kHeld, so the tenth starts at 0x80312400, well below
    // kPlayer. Keep that room if more are added.
    static constexpr uint32_t kLauncher = 0x80300000, kWork = 0x80302000, kHeld = 0x80310000, kPlayer = 0x80320000;
    static constexpr uint32_t kPanArgs = 0x800F95B0;

    void SetUp() override {
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base()));
        // Each table entry gets its own value, so a stored routine tells which mode and sub kind
        // it was looked up with: mode 2, sub 1 gives 0x80405021. The tests only compare these
        // values.
        for (uint32_t mode = 0; mode < 3; mode++) {
            for (uint32_t sub = 0; sub < 3; sub++)
                mem().write<uint32_t>(routine_word(mode, sub), 0x80405000 + 16 * mode + sub);
        }
        // Written after the load, into the loaded overlay. A half keeps the expected speeds exact
        // in binary, so they can be compared without a tolerance.
        mem().write<float>(base() + LauncherOverlay::kAimFactor, 0.5f);
        make<GameObject>(kLauncher);
        make<LauncherWork>(kWork);
        put(kLauncher, GameObject::work, kWork);
        put(kLauncher, GameObject::screen_x, 100);
        put(kLauncher, GameObject::screen_y, 50);
        make<GameObject>(kPlayer);
        pan = &replace<sound_args_pan>("pan");
        pan->returns(kPanArgs);
        sound = &replace<sound_request_effect>("sound");
        player = &replace<player_find>("player");
        player->returns(kPlayer);
    }
    uint32_t base() const { return GetParam(); }
    // One row of kRoutineRow bytes per mode, with one four-byte address per sub kind in it.
    uint32_t routine_word(uint32_t mode, uint32_t sub) const {
        return base() + LauncherOverlay::kRoutines + LauncherOverlay::kRoutineRow * mode + 4 * sub;
    }
    uint32_t held(uint32_t k) const { return kHeld + 0x400 * k; }
    // `count` held objects, all ready, the turn at `turn`.
    void hold(int32_t count, int32_t turn, int32_t frames) {
        // With a count of 0 no slot is written, so the slots stay as the caller's make left them.
        for (int32_t k = 0; k < count; k++) {
            make<GameObject>(held(k));
            put(kWork, LauncherWork::held[k], held(k));
        }
        put(kWork, LauncherWork::count, count);
        put(kWork, LauncherWork::turn, turn);
        put(kWork, LauncherWork::frames, frames);
    }
    // The routine must be the table entry for this very mode and sub kind, so a state set without
    // its routine fails: (1, 2) needs 0x80405012.
    void expect_state(uint32_t mode, uint32_t sub) {
        EXPECT_EQ(get(kLauncher, GameObject::mode), mode);
        EXPECT_EQ(get(kLauncher, GameObject::sub_state), sub);
        EXPECT_EQ(get(kLauncher, GameObject::state_routine), 0x80405000 + 16 * mode + sub);
    }
    FakeFunction *pan = nullptr, *sound = nullptr, *player = nullptr;
};

TEST_P(LauncherTest, EntryAnswersTheInitForEveryKindCode) {
    // The entry takes the address of a kind code. An unrelated code gets the same init as its
    // answer.
    mem().write<uint16_t>(0x80170000, 0x1234);
    EXPECT_EQ(call_u32(launcher_entry, 0x80170000), base() + LauncherOverlay::kInit);
    EXPECT_EQ(game::address_of<launcher_init>(), base() + LauncherOverlay::kInit);
}

TEST_P(LauncherTest, InitMakesTenHeldObjectsAndCountsThoseMade) {
    replace<object_work_alloc>("work").returns(kWork);
    replace<kind_free_instance_number>("instance").returns(0x25);
    FakeFunction& attach = replace<object_child_attach>("attach");
    // The third and the seventh creation fail.
    int made = 0;
    // Stands in for creation: it numbers its calls through made, fills in the new record itself
    // and returns its address, or 0 for calls 2 and 6.
    replace<object_create>("create").does([&](uint8_t* rdram, zadove_context* ctx) {
        const int k = made++;
        uint32_t o = 0;
        if (k != 2 && k != 6) {
            o = held(k);
            // All ten low bits start set, so leftovers would show: 0x1FFF with instance 0x25 must
            // become 0x1C25, which needs the old number cleared before the new one goes in.
            game::GameObject::id_low.set(rdram, o, static_cast<uint16_t>(0x1C00 | 0x3FF));
            game::GameObject::attach_mode.set(rdram, o, uint8_t{1});
        }
        // r2 is the MIPS result register. Going through int32_t sign-extends the address, as a
        // 32-bit value is held in a wider register.
        ctx->r2 = static_cast<gpr>(static_cast<int32_t>(o));
    });
    // These three start non-zero so that the zeros expected below can only come from the init.
    put(kLauncher, GameObject::motion_routine, 0x80401234);
    put(kLauncher, GameObject::kind_word, 5);
    put(kLauncher, GameObject::fullness, 7);

    caller.call(launcher_init, kLauncher);

    EXPECT_EQ(made, 10);
    EXPECT_EQ(get(kLauncher, GameObject::work), kWork);
    // The count is of objects made, not of slots used. A failed creation leaves its slot at 0 and
    // the later ones keep their places, so held[9] is filled although the count is 8.
    EXPECT_EQ(get(kWork, LauncherWork::count), 8);
    EXPECT_EQ(get(kWork, LauncherWork::turn), 0);
    EXPECT_EQ(get(kWork, LauncherWork::frames), 0);
    for (uint32_t k = 0; k < 10; k++) {
        const bool failed = k == 2 || k == 6;
        ASSERT_EQ(get(kWork, LauncherWork::held[k]), failed ? 0u : held(k)) << k;
        if (failed) continue;
        EXPECT_EQ(get(held(k), GameObject::id_low), 0x1C25u) << "class kept, instance replaced";
        EXPECT_EQ(get(held(k), GameObject::attach_mode), GameObject::kAttachOffset);
    }
    // Ten creations less two failures: attaching is skipped where creation gave 0.
    ASSERT_EQ(attach.call_count(), 8u);
    EXPECT_EQ(attach.calls()[0].arg(0), kLauncher);
    EXPECT_EQ(attach.calls()[0].arg(1), held(0));
    expect_state(1, 0);
    EXPECT_EQ(get(kLauncher, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(kLauncher, GameObject::hidden), 1u);
    EXPECT_EQ(get(kLauncher, GameObject::kind_word), 0);
    EXPECT_EQ(get(kLauncher, GameObject::fullness), 0);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1u);
}

TEST_P(LauncherTest, AHeldObjectsInitMakesNoneOfItsOwn) {
    constexpr uint32_t kParent = 0x80304000;
    replace<object_work_alloc>("work").returns(kWork);
    replace<kind_free_instance_number>("instance").returns(0x25);
    replace<object_child_attach>("attach");
    FakeFunction& create = replace<object_create>("create");
    const std::pair<uint16_t, size_t> parents[] = {
        {0, 10},                      // placed on its own
        {LauncherOverlay::kKind, 0},  // held by a launcher
        {uint16_t{0x4040}, 10},       // carried by something else
    };
    // A parent kind of 0 stands for no parent at all: the launcher's parent field is then 0. Only
    // a parent of the launcher's own kind stops the creations.
    for (const auto& [parent_kind, creations] : parents) {
        SCOPED_TRACE(testing::Message() << std::hex << parent_kind);
        make<GameObject>(kParent).set(GameObject::kind_code, parent_kind);
        make<GameObject>(kLauncher).set(GameObject::parent, parent_kind != 0 ? kParent : 0u);
        // Starts at 3 so that the 0 expected below shows the init resetting it.
        make<LauncherWork>(kWork).set(LauncherWork::count, 3);
        // The fake's count runs on over the rows, so each row is judged by the difference.
        const size_t before = create.call_count();
        caller.call(launcher_init, kLauncher);
        EXPECT_EQ(create.call_count() - before, creations);
        EXPECT_EQ(get(kLauncher, GameObject::work), kWork) << "work for the routines it runs";
        EXPECT_EQ(get(kWork, LauncherWork::count), 0);
        expect_state(1, 0);
    }
}

TEST_P(LauncherTest, InitWithoutWorkMemoryDestroysTheLauncherAndMakesNothing) {
    replace<object_work_alloc>("work").returns(0);
    FakeFunction& create = replace<object_create>("create");
    FakeFunction& destroy = replace<object_destroy>("destroy");
    caller.call(launcher_init, kLauncher);
    ASSERT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(destroy.last_call().arg(0), kLauncher);
    EXPECT_EQ(create.call_count(), 0u);
}

// A launch takes the gap run out, a ready object in the turn's slot and a player. From frames 6
// the next call launches, clears frames and moves the turn on, wrapping at count. While the object
// is out or no player is found, frames stays at 6, so the launch comes on the first call that can
// make it.
TEST_P(LauncherTest, AimedLaunchWaitsItsGapThenSendsTheReadyObjectInTurn) {
    struct Case {
        const char* what;
        int32_t count, turn, frames;
        bool busy, no_player;
        int32_t turn_after, frames_after;
        bool launched;
    };
    const Case cases[] = {
        {"counting the gap", 3, 1, 2, false, false, 1, 3, false},
        {"launch", 3, 1, 6, false, false, 2, 0, true},
        {"launch wraps the turn", 3, 2, 6, false, false, 0, 0, true},
        {"one held object keeps turn 0", 1, 0, 6, false, false, 0, 0, true},
        {"still out", 3, 1, 6, true, false, 1, 6, false},
        {"no player", 3, 1, 6, false, true, 1, 6, false},
        {"an empty slot sends the turn back", 0, 2, 6, false, false, 0, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made afresh for each case, so that slots filled by an earlier one don't reach the
        // empty-slot case.
        make<LauncherWork>(kWork);
        hold(c.count, c.turn, c.frames);
        const uint32_t h = held(c.turn);
        // 2 rather than 1, so that an object left alone can be told from one just sent out, which
        // gets 1.
        if (c.count > 0 && c.busy) put(h, GameObject::sub_state, 2);
        player->returns(c.no_player ? 0 : kPlayer);
        put(kLauncher, GameObject::sub_state, 2);
        const size_t sounds = sound->call_count();

        caller.call(launcher_state_send_at_player, kLauncher);

        EXPECT_EQ(get(kWork, LauncherWork::turn), c.turn_after);
        EXPECT_EQ(get(kWork, LauncherWork::frames), c.frames_after);
        EXPECT_EQ(sound->call_count(), sounds + (c.launched ? 1 : 0));
        if (c.count > 0) {
            EXPECT_EQ(get(h, GameObject::sub_state), c.launched ? 1u : (c.busy ? 2u : 0u));
        }
        // Whether or not it launches, the routine sets mode 1 again and keeps the launcher's own
        // sub kind.
        expect_state(1, 2);
    }
    EXPECT_EQ(sound->last_call().arg(0), LauncherOverlay::kLaunchSound);
    EXPECT_EQ(sound->last_call().arg(1), kPanArgs);
    // The pan is worked out from the launcher's screen position given in SetUp.
    EXPECT_EQ(pan->last_call().arg(0), 100u);
    EXPECT_EQ(pan->last_call().arg(1), 50u);
}

TEST_P(LauncherTest, AimIsLimitedAndLifted) {
    struct Case {
        float dx, dy, vx, vy;
    };
    // Factor 0.5: speed = half the distance, x within 6, y within 4, then y + 2.
    const Case cases[] = {{4.0f, 0.0f, 2.0f, 2.0f},
                          {40.0f, 40.0f, 6.0f, 6.0f},
                          {-40.0f, -40.0f, -6.0f, -2.0f},
                          {-2.0f, 3.0f, -1.0f, 3.5f}};
    // The lift is added after the limit, so the y speed runs from -2 to 6. For dy = -40: half is
    // -20, limited to -4, lifted to -2. The held object stands away from the origin, so the aim
    // must use the distance and not the player's position alone.
    for (const Case& c : cases) {
        make<GameObject>(held(0));
        put(held(0), GameObject::world_pos[0], 10.0f);
        put(held(0), GameObject::world_pos[1], 20.0f);
        put(kPlayer, GameObject::world_pos[0], 10.0f + c.dx);
        put(kPlayer, GameObject::world_pos[1], 20.0f + c.dy);
        caller.call(launcher_aim_held, held(0), kPlayer);
        EXPECT_EQ(get(held(0), GameObject::velocity[0]), c.vx) << c.dx;
        EXPECT_EQ(get(held(0), GameObject::velocity[1]), c.vy) << c.dy;
    }
}

// Unlike the aimed launch, this one goes at frames 0 without waiting for a gap, leaves the y speed
// alone and puts the launcher in sub kind 0.
TEST_P(LauncherTest, PlainLaunchSendsTheReadyObjectAsItIs) {
    hold(2, 1, 0);
    put(held(1), GameObject::velocity[0], -0.0f);
    put(held(1), GameObject::velocity[1], 3.0f);
    put(kLauncher, GameObject::sub_state, 2);
    caller.call(launcher_state_send_out, kLauncher);
    EXPECT_EQ(get(held(1), GameObject::sub_state), 1u);
    // Read as a raw word because -0.0f equals 0.0f in a float comparison, which would hide the
    // sign bit.
    EXPECT_EQ(mem().read<uint32_t>(GameObject::velocity.at(held(1))), 0u) << "negative zero made positive";
    EXPECT_EQ(get(held(1), GameObject::velocity[1]), 3.0f);
    EXPECT_EQ(get(kWork, LauncherWork::turn), 0);
    EXPECT_EQ(sound->call_count(), 1u);
    expect_state(1, 0);

    // The next is out: nothing but the state.
    put(held(0), GameObject::sub_state, 1);
    caller.call(launcher_state_send_out, kLauncher);
    EXPECT_EQ(get(kWork, LauncherWork::turn), 0);
    EXPECT_EQ(sound->call_count(), 1u);
}

TEST_P(LauncherTest, SetterTakesModeAndSubKindAsBytesAndTheOwnSubKindRoutineKeepsIt) {
    // Only the low byte of each argument counts: 0x102 gives mode 2 and 0x201 gives sub kind 1.
    caller.call(launcher_set_state, kLauncher, 0x102, 0x201);
    expect_state(2, 1);
    put(kLauncher, GameObject::sub_state, 2);
    // Mode goes from 2 back to 1 while the sub kind of 2 just written is kept.
    caller.call(launcher_state_reapply, kLauncher);
    expect_state(1, 2);
}

// The second address moves the code and its table away from where they were linked, so an address
// left unrelocated shows up as a failure.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, LauncherTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
