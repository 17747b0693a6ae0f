// ovl_B87BC0 at its link address and elsewhere: the spoked wheel's set-up
// with twelve platforms, the turning and the two display lists; the ridden
// and the view-locking platforms.
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "game/records/meshes.h"
#include "game/records/game_globals.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/pad.h"
#include "game/records/probes.h"
#include "game/records/ride_platform.h"
#include "game/records/rumble.h"
#include "game/records/spoked_wheel.h"
#include "table_kind_overlay_fixture.h"

namespace table_kind_test {
namespace {

using Data = game::SpokedWheelOverlay;
using Work = game::SpokedWheelWork;
using game::Vtx;
constexpr uint32_t kRom = 0xB87BC0, kLink = 0x80427940;

// Tests the wheel's init, turning and drawing with its neighbours replaced. The wheel's own
// helpers for starting an entry, running a step and moving the platforms are fakes here too, so
// these tests only see that they are called; RidePlatformTest runs the real ones.
class SpokedWheelTest : public TableKindOverlayTest {
protected:
    static constexpr uint32_t kWork = 0x80330000, kPlatforms = 0x80340000, kRoutine = 0x80405011;

    void SetUp() override {
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base()));
        make<GameObject>(kObject).set(GameObject::gfx, kGfx);
        mem().write<uint32_t>(base() + Data::kMotions, motion_list(0));
        // The routine table has one word per mode, so the word at byte 4 is mode 1, the mode the
        // init must enter.
        mem().write<uint32_t>(base() + Data::kRoutines + 4 * 1, kRoutine);
        step = &replace<spoked_wheel_start_entry>("step entry");
        spokes = &replace<spoked_wheel_run_step>("step runner");
        riders = &replace<spoked_wheel_turn_platforms>("platforms");
        work = &replace<object_work_alloc>("work");
        work->returns(kWork);
        destroy = &replace<object_destroy>("destroy");
        instance = &replace<kind_free_instance_number>("instance");
        instance->returns(7);
        create = &replace<object_create>("create");
        // Successful creations are numbered in order and sit 0x200 bytes apart, so an address
        // tells which creation made it. A failed one returns 0 and does not advance the count.
        create->does(
            [this](uint8_t*, zadove_context* ctx) { ctx->r2 = fail_create ? 0u : kPlatforms + 0x200 * made++; });
        attach = &replace<object_child_attach>("attach");
        lists = &replace<object_category_lists_register>("lists");
        // The game's table trigonometry stands in as the exact one.
        replace<angle_sine>("sin").does([](uint8_t*, zadove_context* ctx) {
            // The angle arrives in f12 in degrees and the result goes back in f0, so it is turned
            // into radians for the standard function.
            ctx->f0.fl = static_cast<float>(std::sin(ctx->f12.fl * M_PI / 180.0));
        });
        replace<angle_cosine>("cos").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = static_cast<float>(std::cos(ctx->f12.fl * M_PI / 180.0));
        });
    }
    // The coordinates follow an integer first argument and so arrive as raw bits in integer slots.
    // Copying the bytes recovers the float; a numeric cast would turn the bit pattern itself into
    // a huge number.
    float arg_f(const FakeFunction::Call& c, int i) {
        const uint32_t bits = c.arg(i);
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    uint32_t made = 0;
    bool fail_create = false;
    // Both display lists lie inside the work record, one after the other, and b is 0 or 1.
    uint32_t list(uint32_t b) const { return kWork + Work::kLists + Work::kListSize * b; }
    FakeFunction *step = nullptr, *spokes = nullptr, *riders = nullptr, *work = nullptr, *destroy = nullptr,
                 *instance = nullptr, *create = nullptr, *attach = nullptr, *lists = nullptr;
};

TEST_P(SpokedWheelTest, InitBuildsTheWheelWithTwelvePlatforms) {
    // Stale values go into the fields first, so the defaults checked below can only come from the
    // init.
    dirty_init_fields();
    // A nonzero motion routine is planted because the wheel must end up with none, unlike the two
    // platform kinds, whose inits install the default one.
    put(kObject, GameObject::motion_routine, 0x80001234u);
    caller.call(spoked_wheel_init, kObject);
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base() + Data::kGfxRecord);
    EXPECT_EQ(get(kObject, GameObject::fullness), 255);
    EXPECT_EQ(get(kObject, GameObject::hidden), 0u);
    EXPECT_EQ(get(kObject, GameObject::kind_word), 0);
    EXPECT_EQ(get(kObject, GameObject::mode), 1u);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 0u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), kRoutine);
    EXPECT_EQ(velocity_x_bits(), 0u);
    ASSERT_EQ(step->call_count(), 1u);
    EXPECT_EQ(get(kObject, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1u);

    EXPECT_EQ(work->last_call().arg(0), kObject);
    EXPECT_EQ(work->last_call().arg(1), Work::kSize);
    EXPECT_EQ(get(kObject, GameObject::work), kWork);
    // Each spoke keeps its own fixed angle, 36 degrees apart; the wheel's rotation is added to it
    // later and is not stored here.
    for (uint32_t i = 0; i < 10; i++) EXPECT_EQ(get(kWork, Work::angles[i]), 36.0f * i);
    // Each list begins with the end command, so both are valid empty lists before the first frame
    // has built one.
    for (uint32_t b = 0; b < 2; b++) EXPECT_EQ(mem().read<uint32_t>(list(b)), 0xB8000000u);
    // Starting at 0 means the first turn builds list 1, because each turn switches to the other
    // list before writing.
    EXPECT_EQ(get(kWork, Work::current), 0);

    // Rim platforms from the last spoke to the first, then the two at the hub.
    ASSERT_EQ(create->call_count(), 12u);
    // The order of creation matters to the checks: n = 0 is spoke 9 at 324 degrees, about (202.3,
    // -146.9), and n = 9 is spoke 0 at (250, 0).
    for (uint32_t n = 0; n < 12; n++) {
        const auto& c = create->calls()[n];
        // The upper half is the kind, 0x41C5, the view-locking platform. The 7 handed out by the
        // instance fake shows in the low bits.
        EXPECT_EQ(c.arg(0), 0x41C50407u);
        // These starting values are the right-hand hub platform, n = 10. The rim replaces both
        // coordinates and n = 11 only mirrors x.
        float x = 40.0f, y = 0.0f;
        if (n < 10) {
            const double a = (36.0 * (9 - n)) * M_PI / 180.0;
            x = static_cast<float>(250.0 * std::cos(a));
            y = static_cast<float>(250.0 * std::sin(a));
        } else if (n == 11) {
            x = -40.0f;
        }
        EXPECT_NEAR(arg_f(c, 1), x, 0.1f) << n;
        EXPECT_NEAR(arg_f(c, 2), y, 0.1f) << n;
        // Each new platform becomes a child of the wheel and is put in the object lists, in the
        // same order as it was created, hub platforms included.
        EXPECT_EQ(attach->calls()[n].arg(0), kObject);
        EXPECT_EQ(attach->calls()[n].arg(1), kPlatforms + 0x200 * n);
        EXPECT_EQ(lists->calls()[n].arg(0), kPlatforms + 0x200 * n);
    }
    // Slots are indexed by spoke and not by creation, hence the reversal: slot 0 holds the tenth
    // object made, at kPlatforms + 0x1200. The two hub platforms have no slot here, as they do not
    // move with the rim.
    for (uint32_t i = 0; i < 10; i++) EXPECT_EQ(get(kWork, Work::platforms[i]), kPlatforms + 0x200 * (9 - i));

    // Spoke 1 (36 degrees) in both buffers: two rim corners 3 degrees either
    // side and the hub.
    for (uint32_t b = 0; b < 2; b++) {
        // A spoke takes three vertices of 16 bytes, 48 in all, so adding 48 to the start of buffer
        // b reaches spoke 1.
        const uint32_t v = kWork + Work::kVertices + Work::kVertexBufferSize * b + 48;
        for (int k = 0; k < 2; k++) {
            // The first corner is at 39 degrees, about (194, 157), and the second at 33, about
            // (210, 136). The coordinates are stored as whole numbers, so a difference of up to
            // one unit is allowed.
            const double a = (36.0 + (k == 0 ? 3.0 : -3.0)) * M_PI / 180.0;
            EXPECT_NEAR(get(v + 16 * k, Vtx::x), 250.0 * std::cos(a), 1.0);
            EXPECT_NEAR(get(v + 16 * k, Vtx::y), 250.0 * std::sin(a), 1.0);
        }
        // The third corner sits at the wheel's centre, which makes each spoke a thin triangle
        // widening toward the rim.
        EXPECT_EQ(get(v + 32, Vtx::x), 0);
        EXPECT_EQ(get(v + 32, Vtx::y), 0);
        for (int k = 0; k < 3; k++) {
            EXPECT_EQ(get(v + 16 * k, Vtx::z), 0);
            EXPECT_EQ(get(v + 16 * k, Vtx::s), 0);
            EXPECT_EQ(get(v + 16 * k, Vtx::flag), 0u);
        }
    }
    EXPECT_EQ(destroy->call_count(), 0u);
}

TEST_P(SpokedWheelTest, ExhaustedInstancesLeaveEmptySlotsAndTheRestIsMade) {
    int asked = 0;
    // The value 1023 means that no instance number is free. The third request is for spoke 7,
    // since the rim is filled in the order 9, 8, 7.
    instance->does([&asked](uint8_t*, zadove_context* ctx) { ctx->r2 = ++asked == 3 ? 1023 : 5; });
    // The slot is filled with rubbish first: the init has to store 0 there itself, because the
    // routine that turns the platforms takes any nonzero slot for an object. The ten angles fill
    // the 0x28 bytes before the slots.
    mem().write<uint32_t>(kWork + 0x28 + 4 * 7, 0xDEADBEEF);
    caller.call(spoked_wheel_init, kObject);
    // One missing instance costs one platform and does not end the loop: eleven of the twelve are
    // still created.
    EXPECT_EQ(create->call_count(), 11u);
    EXPECT_EQ(get(kWork, Work::platforms[7]), 0u) << "the third made (spoke 7) had no instance";
    // Spoke 6 is the fourth one asked for but the third one made, so it gets the object at index
    // 2.
    EXPECT_EQ(get(kWork, Work::platforms[6]), kPlatforms + 0x200 * 2);
}

TEST_P(SpokedWheelTest, FailedCreationIsNeitherAttachedNorListed) {
    // Instance numbers are available here and only the creation fails, the other way in which a
    // slot can stay empty.
    fail_create = true;
    caller.call(spoked_wheel_init, kObject);
    // The 0 returned by a failed creation must not be passed on as an object to the attaching or
    // listing calls.
    EXPECT_EQ(attach->call_count(), 0u);
    EXPECT_EQ(lists->call_count(), 0u);
    EXPECT_EQ(get(kWork, Work::platforms[0]), 0u);
}

TEST_P(SpokedWheelTest, NoWorkRecordDestroysTheWheelAndBuildsNothing) {
    // Without a work record there is nowhere to keep the angles, vertices or lists, so the init
    // has to stop right after destroying the wheel.
    work->returns(0);
    caller.call(spoked_wheel_init, kObject);
    ASSERT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(destroy->last_call().arg(0), kObject);
    // No instance number may be asked for either, which shows that the init left before its
    // platform loop.
    EXPECT_EQ(instance->call_count(), 0u);
    EXPECT_EQ(create->call_count(), 0u);
}

TEST_P(SpokedWheelTest, TurningWrapsIntoOneTurn) {
    struct Case {
        float from, step, to;
    };
    // The angle is kept from 0 up to but not including 360: 359.5 + 1 gives 360.5 and wraps to
    // 0.5, 0.5 - 1 gives -0.5 and wraps to 359.5, and 359 + 1 reaches 360 exactly and becomes 0.
    const Case cases[] = {{359.5f, 1.0f, 0.5f}, {0.5f, -1.0f, 359.5f}, {10.0f, 1.0f, 11.0f}, {359.0f, 1.0f, 0.0f}};
    caller.call(spoked_wheel_init, kObject);
    for (const auto& c : cases) {
        // The step is read from the overlay's data on each call, so changing it between calls
        // takes effect at once.
        mem().write<float>(base() + Data::kTurnStep, c.step);
        put(kObject, GameObject::local_rot[2], c.from);
        caller.call(spoked_wheel_state_turn, kObject);
        EXPECT_FLOAT_EQ(get(kObject, GameObject::local_rot[2]), c.to) << c.from << " + " << c.step;
    }
    // Four frames give four calls of each helper, so neither depends on whether the angle wrapped.
    EXPECT_EQ(spokes->call_count(), 4u);
    EXPECT_EQ(riders->call_count(), 4u);
    EXPECT_EQ(spokes->last_call().arg(0), kObject);
}

TEST_P(SpokedWheelTest, EachFrameBuildsTheOtherListAndDrawsIt) {
    caller.call(spoked_wheel_init, kObject);
    constexpr uint32_t kCursor = 0x80350000, kContext = 0x80351000;
    for (uint32_t frame = 0; frame < 2; frame++) {
        // The init left current at 0, so the first frame builds list 1 and the second goes back to
        // list 0.
        const uint32_t b = 1 - frame;
        caller.call(spoked_wheel_state_turn, kObject);
        ASSERT_EQ(get(kWork, Work::current), static_cast<int32_t>(b));
        for (uint32_t i = 0; i < 10; i++) {
            // Each spoke takes two commands of 8 bytes, one loading its three vertices and one
            // drawing the triangle, so spoke i starts at byte 16 * i.
            const uint32_t at = list(b) + 16 * i;
            EXPECT_EQ(mem().read<uint32_t>(at), 0x04000C2Fu);
            // The vertices come from the buffer with the same number as the list. One buffer is
            // 480 bytes, ten spokes of 48 each, so list 1 must not point into the vertices of list
            // 0.
            EXPECT_EQ(mem().read<uint32_t>(at + 4), kWork + Work::kVertices + 480 * b + 48 * i);
            EXPECT_EQ(mem().read<uint32_t>(at + 8), 0xBF000000u);
            EXPECT_EQ(mem().read<uint32_t>(at + 12), 0x00000204u);
        }
        // The end command follows the ten pairs, at 10 * 16 = 160 bytes. Without it the drawing
        // would run on into whatever lies behind the list.
        EXPECT_EQ(mem().read<uint32_t>(list(b) + 160), 0xB8000000u) << "21 commands";
        EXPECT_EQ(mem().read<uint32_t>(list(b) + 164), 0u);

        // The word at byte 8 of the drawing context is the write position; the draw must move it
        // past its two commands, 16 bytes, or the next object would overwrite them.
        mem().write<uint32_t>(kContext + 8, kCursor);
        caller.call(spoked_wheel_draw, kContext, kObject);
        EXPECT_EQ(mem().read<uint32_t>(kContext + 8), kCursor + 16);
        EXPECT_EQ(mem().read<uint32_t>(kCursor), 0x06000000u);
        // The part of the wheel that does not change is a list in the overlay's data, so its
        // address moves with the load address, while the spokes' list lies in the work record.
        EXPECT_EQ(mem().read<uint32_t>(kCursor + 4), base() + Data::kStaticList);
        EXPECT_EQ(mem().read<uint32_t>(kCursor + 8), 0x06000000u);
        EXPECT_EQ(mem().read<uint32_t>(kCursor + 12), list(b)) << "the list built this frame";
    }
    // By now list 0 has been built, and the list drawn a frame earlier must still be whole. That
    // is the reason for keeping two.
    EXPECT_EQ(mem().read<uint32_t>(list(1) + 160), 0xB8000000u) << "the first list is not rewritten";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SpokedWheelTest, ::testing::Values(kLink, 0x80600000u));

// The ridden platform (kind 0x406E) and the view-locking platform (kind
// 0x41C5) of the same overlay, and the wheel's per-frame helpers, with the
// real work records and state setters.
class RidePlatformTest : public TableKindOverlayTest {
protected:
    using Ride = game::RidePlatformOverlay;
    using RideWork = game::RidePlatformWork;
    static constexpr uint32_t kWork = kObject + 0x24C;  // the inline work area
    static constexpr uint32_t kPlayer = 0x80370000, kPlayerSet = 0x80371000, kOther = 0x80372000;
    static constexpr uint32_t kSet = 0x80360000, kHeader = 0x80361000, kEntries = 0x80362000;
    static constexpr uint32_t kPad = 0x80363000, kRegistry = 0x80364000, kSlots = 0x80365000;
    static constexpr uint32_t kRoutine = 0x80405101, kArgs = 0x80366000, kPan = 0x80367000;

    // Replaces the game functions the platforms call and leaves the overlay's own routines real,
    // so a state routine is tested together with the helpers it uses.
    void SetUp() override {
        place(kRom, Ride::kMotions, Ride::kEntries, 4);
        // Mode 1's row starts at byte 16, after four words for mode 0. Each sub-state gets a
        // routine address of its own, 16 apart, so the object's state_routine shows which one was
        // entered.
        for (uint32_t s = 0; s < 4; s++)
            mem().write<uint32_t>(base() + Ride::kRoutines + 16 + 4 * s, kRoutine + 16 * s);
        // The breaking test reaches its probe results by this chain, from the object to its probe
        // set, then the header, then the entries, so each link has to exist.
        put(kObject, GameObject::probe_set, kSet);
        put(kSet, game::ObjProbeSet::header, kHeader);
        put(kHeader, game::ProbeHeader::entries, kEntries);
        // The player needs a probe set of its own because the platform reads the contact word in
        // it to tell whether its rider is blocked.
        make<GameObject>(kPlayer).set(GameObject::probe_set, kPlayerSet);
        put(game::GameGlobals::kAddress, game::GameGlobals::pad_state, kPad);
        // The break effect is looked up through the registry's slot table, which the break-off
        // test fills in.
        put(game::GameGlobals::kAddress, game::GameGlobals::service_registry, kRegistry);
        put(kRegistry, game::ObjList::slots, kSlots);
        // The two screen coordinates differ, so a sound call that swapped them would be noticed.
        put(kObject, GameObject::screen_x, 120);
        put(kObject, GameObject::screen_y, 80);

        player = &replace<player_find>("player");
        destroy = &replace<object_destroy>("destroy");
        probe_step = &replace<probe_set_step>("probe step");
        probe = &replace<probe_solid_callback>("probe");
        push_out = &replace<probe_solid_callback_push>("push-out");
        carry = &replace<carrier_riders_place_note_angle>("carry");
        carry_top = &replace<carrier_riders_place_on_surface>("carry on top");
        slot_value = &replace<slot_sound_parameter>("slot value");
        slot_value->returns(7);
        volume_args = &replace<sound_args_pan_class_param>("volume args");
        volume_args->returns(kArgs);
        start_sound = &replace<sound_request_table_start_free>("start table sound");
        // Column 4 stands for a sound that was started. The value 10 is kept for none, both in the
        // object and in the work record.
        start_sound->returns(4);
        update_sound = &replace<sound_request_table_update>("update table sound");
        stop_sound = &replace<sound_request_table_stop>("stop table sound");
        sound = &replace<sound_request_effect>("sound");
        pan = &replace<sound_args_pan>("pan");
        pan->returns(kPan);
        slot_args = &replace<sound_args_pan_class>("slot args");
        slot_args->returns(kArgs + 0x40);
        edge = &replace<object_top_edge_test>("edge test");
        let_go = &replace<carrier_riders_detach_keep_angle>("riders let go");
        release = &replace<object_tree_restore_and_release>("release subtree");
        lock = &replace<view_lock_set>("view lock");
        zoom = &replace<view_zoom_start>("zoom");
        zoom_speed = &replace<view_zoom_speed_set>("zoom speed");
        replace<angle_sine>("sin").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = static_cast<float>(std::sin(ctx->f12.fl * M_PI / 180.0));
        });
        replace<angle_cosine>("cos").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = static_cast<float>(std::cos(ctx->f12.fl * M_PI / 180.0));
        });
    }
    // The tuning values are floats in the overlay's data. Each test sets those it needs, so its
    // expected numbers do not depend on what the loaded overlay holds.
    void data(uint32_t offset, float v) { mem().write<float>(base() + offset, v); }
    // Runs the real init and checks that the work record is the object's inline area, because the
    // tests read and write the fields at kWork directly.
    void start_ride() {
        caller.call(spoked_wheel_ride_init, kObject);
        ASSERT_EQ(get(kObject, GameObject::work), kWork);
    }
    // Whether the player rides is decided by the player's parent: this platform makes a rider, any
    // other object does not.
    void player_on(uint32_t parent) {
        player->returns(kPlayer);
        put(kPlayer, GameObject::parent, parent);
    }
    uint32_t sub_state() { return get(kObject, GameObject::sub_state); }

    FakeFunction *player = nullptr, *destroy = nullptr, *probe_step = nullptr, *probe = nullptr, *push_out = nullptr,
                 *carry = nullptr, *carry_top = nullptr, *slot_value = nullptr, *volume_args = nullptr,
                 *start_sound = nullptr, *update_sound = nullptr, *stop_sound = nullptr, *sound = nullptr,
                 *pan = nullptr, *slot_args = nullptr, *edge = nullptr, *let_go = nullptr, *release = nullptr,
                 *lock = nullptr, *zoom = nullptr, *zoom_speed = nullptr;
};

TEST_P(RidePlatformTest, EntryGivesEachKindItsInit) {
    constexpr uint32_t kId = 0x80368000;
    // The offsets are counted from the load address, so the same table serves both places the
    // overlay is loaded at. 0x406F, one above a real kind, must get 0, as must 0x0000 and 0xFFFF.
    const struct {
        uint16_t kind;
        uint32_t offset;  // 0: none
    } cases[] = {{0x406E, 0xE8C}, {0x41C4, 0x1764}, {0x41C5, 0x1A50}, {0x406F, 0}, {0x0000, 0}, {0xFFFF, 0}};
    for (const auto& c : cases) {
        mem().write<uint16_t>(kId, c.kind);
        EXPECT_EQ(static_cast<uint32_t>(caller.call(spoked_wheel_entry, kId)), c.offset == 0 ? 0u : base() + c.offset)
            << std::hex << c.kind;
    }
}

TEST_P(RidePlatformTest, InitKeepsItsHomeAndWaitsWithoutSounds) {
    dirty_init_fields();
    // The home is taken from where the object was placed, so the position has to be set before the
    // init runs.
    put(kObject, GameObject::local_pos[0], 12.0f);
    put(kObject, GameObject::local_pos[1], -34.0f);
    start_ride();
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base() + Ride::kGfxRecord);
    EXPECT_EQ(get(kObject, GameObject::fullness), 255);
    EXPECT_EQ(get(kObject, GameObject::hidden), 0u);
    EXPECT_EQ(get(kObject, GameObject::kind_word), 0);
    EXPECT_EQ(get(kObject, GameObject::mode), 1u);
    EXPECT_EQ(sub_state(), 0u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), kRoutine);
    EXPECT_EQ(velocity_x_bits(), 0u);
    EXPECT_EQ(get(kWork, RideWork::home_x), 12.0f);
    EXPECT_EQ(get(kWork, RideWork::home_y), -34.0f);
    EXPECT_EQ(get(kWork, RideWork::tilt_speed), 0.0f);
    // A column of 10 means that no sound plays. It has to be stored explicitly, since 0 is a real
    // column.
    EXPECT_EQ(get(kWork, RideWork::pitch_column), 10);
    EXPECT_EQ(get(kObject, GameObject::sound_column), 10);
    EXPECT_EQ(get(kObject, GameObject::motion_routine), game::function_address<object_motion_default>);
    // With this routine installed, removing the platform by any path that calls it also stops its
    // two looping sounds.
    EXPECT_EQ(get(kObject, GameObject::removal_routine), game::address_of<spoked_wheel_ride_remove>());
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1u);
    EXPECT_EQ(destroy->call_count(), 0u);
}

TEST_P(RidePlatformTest, InitWithoutWorkMemoryDestroysIt) {
    // Replaces the real allocator in this test alone, to take the path where no memory is given.
    replace<object_work_alloc>("work").returns(0);
    caller.call(spoked_wheel_ride_init, kObject);
    ASSERT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(destroy->last_call().arg(0), kObject);
    EXPECT_EQ(get(kObject, GameObject::work), 0u);
    // The removal routine must not be installed here, because it reads the pitch column from a
    // work record that does not exist.
    EXPECT_EQ(get(kObject, GameObject::removal_routine), 0u);
}

TEST_P(RidePlatformTest, RemovalStopsOnlyTheSoundsThatPlay) {
    auto& default_release = replace<object_release_hook_default>("default release");
    // The cases are neither sound, both, only the one in column 0, and both again. The third
    // guards against taking column 0 for silence.
    const struct { int16_t tilt, pitch; } cases[] = {{10, 10}, {3, 10}, {10, 0}, {9, 2}};
    start_ride();
    for (const auto& c : cases) {
        const size_t before = stop_sound->call_count();
        put(kObject, GameObject::sound_column, c.tilt);
        put(kWork, RideWork::pitch_column, c.pitch);
        caller.call(spoked_wheel_ride_remove, kObject);
        std::vector<std::pair<uint32_t, uint32_t>> stopped;
        // The fake keeps the calls of all passes, so only those made since this pass began are
        // collected.
        for (size_t i = before; i < stop_sound->call_count(); i++) {
            stopped.emplace_back(stop_sound->calls()[i].arg(0), stop_sound->calls()[i].arg(1));
        }
        std::vector<std::pair<uint32_t, uint32_t>> want;
        // The tilt sound uses row 19 with its column kept in the object; the pitch sound uses row
        // 50 with its column in the work record. The tilt sound is stopped first.
        if (c.tilt != 10) want.emplace_back(19u, static_cast<uint32_t>(c.tilt));
        if (c.pitch != 10) want.emplace_back(50u, static_cast<uint32_t>(c.pitch));
        EXPECT_EQ(stopped, want) << c.tilt << "/" << c.pitch;
        // Both columns go back to 10, so a second removal would not stop a column that another
        // object may have been given meanwhile.
        EXPECT_EQ(get(kObject, GameObject::sound_column), 10);
        EXPECT_EQ(get(kWork, RideWork::pitch_column), 10);
    }
    // The default release runs in all four passes, including the one where there was nothing to
    // stop.
    ASSERT_EQ(default_release.call_count(), 4u);
    EXPECT_EQ(default_release.last_call().arg(0), kObject);
}

TEST_P(RidePlatformTest, TiltSoundsAreAsLoudAsTheTiltAndStartOnce) {
    const struct {
        float angle;
        uint32_t volume;
    } cases[] = {{0.0f, 0}, {45.0f, 63}, {-45.0f, 63}, {89.5f, 126}, {90.0f, 127}, {-120.0f, 127}};
    start_ride();
    for (const auto& c : cases) {
        put(kObject, GameObject::local_rot[2], c.angle);
        const size_t before = volume_args->call_count();
        caller.call(spoked_wheel_ride_tilt_sound, kObject);
        caller.call(spoked_wheel_ride_pitch_sound, kObject);
        // Each of the two sounds works out its volume again on every call, even once it is
        // playing.
        ASSERT_EQ(volume_args->call_count(), before + 2);
        for (size_t i = before; i < before + 2; i++) {
            const auto& call = volume_args->calls()[i];
            EXPECT_EQ(call.arg(0), 7u);
            EXPECT_EQ(call.arg(1), c.volume) << c.angle;
            EXPECT_EQ(call.arg(2), 120u);
            EXPECT_EQ(call.arg(3), 80u);
        }
    }
    // Started on the first frame, in the column the row had free; updated after.
    ASSERT_EQ(start_sound->call_count(), 2u);
    EXPECT_EQ(start_sound->calls()[0].arg(0), 19u);
    EXPECT_EQ(start_sound->calls()[1].arg(0), 50u);
    EXPECT_EQ(start_sound->calls()[1].arg(1), kArgs);
    EXPECT_EQ(get(kObject, GameObject::sound_column), 4);
    EXPECT_EQ(get(kWork, RideWork::pitch_column), 4);
    // The first of the six angles starts the two sounds, and the other five update both, which
    // makes ten updates.
    ASSERT_EQ(update_sound->call_count(), 10u);
    EXPECT_EQ(update_sound->last_call().arg(0), 50u);
    EXPECT_EQ(update_sound->last_call().arg(1), 4u);
    EXPECT_EQ(update_sound->last_call().arg(2), kArgs);
}

TEST_P(RidePlatformTest, ARowWithNoFreeColumnIsTriedAgainNextFrame) {
    // Here 10 is the answer of a row that is full, the same value that marks a sound as not
    // playing.
    start_sound->returns(10);
    start_ride();
    caller.call(spoked_wheel_ride_pitch_sound, kObject);
    caller.call(spoked_wheel_ride_pitch_sound, kObject);
    // Because the stored column stays at 10, the second call tries to start the sound again
    // instead of updating a column it never got.
    EXPECT_EQ(start_sound->call_count(), 2u);
    EXPECT_EQ(update_sound->call_count(), 0u);
    EXPECT_EQ(get(kWork, RideWork::pitch_column), 10);
}

TEST_P(RidePlatformTest, CollisionStepBreaksOffOnAProbeHitOrABlockedRider) {
    // The solid-tile routine each probe is to be tested with, in probe order from 0 to 3.
    const uint32_t routines[4] = {0x8004CEF8, 0x8004CE68, 0x8004D06C, 0x8004CF88};
    struct Case {
        int hit;           // probe that hits, -1 none
        uint32_t parent;   // of the player, 1: no player
        uint32_t contact;  // the player's contact word
        uint32_t result, probes;
        bool carried;
    };
    // The first hit ends the search, so probe 0 gives one call and probe 2 gives three. A nonzero
    // contact word breaks the platform only if the player rides it: 5 counts with kObject as
    // parent and is ignored with kOther.
    const Case cases[] = {{0, kObject, 0, 1, 1, false},  {2, kObject, 0, 1, 3, false}, {3, 1, 0, 1, 4, false},
                          {-1, kObject, 5, 1, 4, false}, {-1, kObject, 0, 0, 4, true}, {-1, kOther, 5, 0, 4, true},
                          {-1, 1, 0, 0, 4, true}};
    for (const auto& c : cases) {
        for (uint32_t i = 0; i < 4; i++) {
            // The probe call is a fake that writes nothing, so these flags are what the platform
            // reads back, and only the chosen probe counts as a hit.
            put(kEntries + game::ProbeEntry::kSize * i, game::ProbeEntry::valid, uint8_t{c.hit == static_cast<int>(i)});
        }
        if (c.parent == 1) {
            player->returns(0);
        } else {
            player_on(c.parent);
        }
        put(kPlayerSet, game::ObjProbeSet::contact, c.contact);
        const size_t probes = probe->call_count(), carried = carry->call_count();
        EXPECT_EQ(static_cast<uint32_t>(caller.call(spoked_wheel_ride_must_break, kObject)), c.result)
            << c.hit << " " << c.contact;
        ASSERT_EQ(probe->call_count() - probes, c.probes);
        for (uint32_t i = 0; i < c.probes; i++) {
            EXPECT_EQ(probe->calls()[probes + i].arg(1), i);
            EXPECT_EQ(probe->calls()[probes + i].arg(2), routines[i]);
            // This word is the float 1.0 passed as raw bits; the carrying call below gets 2.0 in
            // the same way.
            EXPECT_EQ(probe->calls()[probes + i].arg(3), 0x3F800000u);
        }
        // Riders are carried only when the platform stays whole. The call is also made when the
        // player is missing or stands on something else.
        ASSERT_EQ(carry->call_count() - carried, c.carried ? 1u : 0u);
        if (c.carried) {
            EXPECT_EQ(carry->last_call().arg(1), 0x40000000u);
        }
    }
    // Checked after the loop, this shows that the platform steps its own probe set, not the
    // player's.
    EXPECT_EQ(probe_step->last_call().arg(0), kObject);
    EXPECT_EQ(probe_step->last_call().arg(1), kSet);
}

TEST_P(RidePlatformTest, StickTiltsWithAPullBackAndBothBounded) {
    data(Ride::kTiltRest, 0.25f);
    data(Ride::kTiltPerStick, 0.01f);
    data(Ride::kTiltFullRight, 0.5f);
    data(Ride::kTiltFullLeft, 0.6f);
    data(Ride::kTiltSpeedMax, 3.0f);
    data(Ride::kTiltPull, -0.02f);
    data(Ride::kTiltSpeedMin, -3.0f);
    struct Case {
        int8_t stick;
        float speed, angle, speed_after, angle_after;
    };
    // Worked through for a stick of 40: 1.0 - 40 * 0.01 is 0.6, the pull adds 10 * -0.02 = -0.2,
    // and the speed of 0.4 takes the angle from 10 to 10.4. From 80 on, a fixed amount replaces
    // the proportional one, so 80 gives -0.5 and not -0.8.
    const Case cases[] = {
        {0, 0.0f, 0.0f, 0.25f, 0.25f},                                   // at rest the rest speed
        {40, 1.0f, 10.0f, 0.4f, 10.4f},                                  // 1 - 0.4, pulled back by 0.2
        {79, 0.0f, 0.0f, -0.79f, -0.79f},                                // still proportional
        {80, 0.0f, 0.0f, -0.5f, -0.5f},                                  // full to the right
        {-80, 0.0f, 0.0f, 0.6f, 0.6f},                                   // full to the left
        {127, 0.0f, 0.0f, -0.5f, -0.5f},   {0, 5.0f, 0.0f, 3.0f, 3.0f},  // speed bounded above
        {0, -5.0f, -73.5f, -3.0f, -75.0f},                               // and below; the angle at -75
        {0, 2.0f, 74.5f, 0.51f, 75.0f},                                  // the angle at 75
    };
    start_ride();
    // The pull is added before the speed is bounded: -5 + 1.47 is -3.53, held at -3. The bounded
    // speed then moves the angle, from -73.5 to -76.5, which is held at -75.
    for (const auto& c : cases) {
        put(kPad, game::PadState::stick_x, c.stick);
        put(kWork, RideWork::tilt_speed, c.speed);
        put(kObject, GameObject::local_rot[2], c.angle);
        caller.call(spoked_wheel_ride_tilt_by_stick, kObject);
        EXPECT_NEAR(get(kWork, RideWork::tilt_speed), c.speed_after, 1e-5f) << int{c.stick} << " " << c.speed;
        EXPECT_NEAR(get(kObject, GameObject::local_rot[2]), c.angle_after, 1e-5f) << int{c.stick} << " " << c.speed;
    }
}

TEST_P(RidePlatformTest, VelocityEasesAlongTheTilt) {
    data(Ride::kSpeedBandLow, -0.1f);
    data(Ride::kSpeedBandHigh, 0.1f);
    data(Ride::kSpeedGain, 0.2f);
    data(Ride::kSpeedBandLowY, -0.05f);
    struct Case {
        float angle, vx, vy, vx_after, vy_after;
    };
    // At speed 1 the target is (0, -1) for angle 0 and (-1, 0) for 90 degrees. An axis outside its
    // band covers a share of the distance: x goes from 1 to 1 - 0.2 = 0.8. In the last case x is
    // already there, so y covers 0.1 of its 0.08 and ends at 0.072.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, -0.1f},    // x reached: y eases with the band's gain
        {0.0f, 1.0f, -1.0f, 0.8f, -1.0f},   // x eases: y within the wider band snaps
        {0.0f, 0.0f, -0.96f, 0.0f, -1.0f},  // y within the band snaps
        {0.0f, 1.0f, 0.0f, 0.8f, -0.2f},    // both ease with the gain
        {90.0f, -1.0f, 0.08f, -1.0f, 0.072f},
    };
    start_ride();
    for (const auto& c : cases) {
        put(kObject, GameObject::local_rot[2], c.angle);
        put(kObject, GameObject::velocity[0], c.vx);
        put(kObject, GameObject::velocity[1], c.vy);
        // The speed is a floating-point first argument, and the object comes after it.
        caller.call(spoked_wheel_ride_steer_velocity, 1.0f, kObject);
        EXPECT_NEAR(get(kObject, GameObject::velocity[0]), c.vx_after, 1e-5f) << c.angle << " " << c.vx << " " << c.vy;
        EXPECT_NEAR(get(kObject, GameObject::velocity[1]), c.vy_after, 1e-5f) << c.angle << " " << c.vx << " " << c.vy;
    }
}

TEST_P(RidePlatformTest, WaitingBobsAndALandingStartsIt) {
    data(Ride::kBobStep, 1.0f);
    start_ride();
    put(kWork, RideWork::home_y, 100.0f);
    // The height uses the angle before it is advanced: 8 * sin(359) is about -0.14, so the
    // platform stands near 99.86. Only then does 359 + 1 wrap to 0.
    put(kWork, RideWork::bob_angle, 359.0f);
    player_on(kOther);
    caller.call(spoked_wheel_ride_state_wait, kObject);
    EXPECT_NEAR(get(kObject, GameObject::local_pos[1]), 100.0f + 8.0f * std::sin(359.0 * M_PI / 180.0), 1e-4);
    EXPECT_EQ(get(kWork, RideWork::bob_angle), 0.0f) << "a full turn starts again at 0";
    EXPECT_EQ(sub_state(), 0u) << "a player on another object is no rider";

    // A leftover tilt speed and a moving player are set up to show that the landing clears both.
    put(kWork, RideWork::tilt_speed, 2.0f);
    put(kPlayer, GameObject::velocity[0], 2.5f);
    player_on(kObject);
    // The bob is still applied on the landing frame. Its angle is 0 by now, so the height is
    // exactly 100, and that height becomes the new home.
    caller.call(spoked_wheel_ride_state_wait, kObject);
    EXPECT_EQ(sub_state(), 1u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), kRoutine + 16);
    EXPECT_EQ(get(kPlayer, GameObject::velocity[0]), 0.0f);
    EXPECT_EQ(get(kWork, RideWork::home_y), 100.0f) << "the height it bobbed to";
    EXPECT_EQ(get(kWork, RideWork::tilt_speed), 0.0f);
    EXPECT_EQ(get(kObject, GameObject::velocity[0]), 0.0f);
    // The landing gives the platform a vertical speed of 3, which the settling state then wears
    // down.
    EXPECT_EQ(get(kObject, GameObject::velocity[1]), 3.0f);
    ASSERT_EQ(sound->call_count(), 1u);
    EXPECT_EQ(sound->last_call().arg(0), 124u);
    EXPECT_EQ(sound->last_call().arg(1), kArgs + 0x40);
    EXPECT_EQ(slot_args->last_call().arg(0), 7u);
    EXPECT_EQ(slot_args->last_call().arg(1), 120u);
}

TEST_P(RidePlatformTest, BreakOffLetsGoSoundsAndGoesWithOrWithoutItsEffect) {
    auto& effect = fake(0x807E1000, "break effect");
    put(kObject, GameObject::screen_x, 33);
    // Both 0 and 1 in the service slot mean that there is nothing to call; only the third word is
    // the address of a routine.
    for (const uint32_t slot_word : {0u, 1u, 0x807E1000u}) {
        mem().write<uint32_t>(kSlots + 4 * Ride::kBreakService, slot_word);
        caller.call(spoked_wheel_ride_break_off, kObject);
    }
    // Letting the riders go, releasing the object and playing the sound happen on all three
    // passes, whether or not the effect could be called.
    EXPECT_EQ(let_go->call_count(), 3u);
    EXPECT_EQ(release->call_count(), 3u);
    EXPECT_EQ(release->last_call().arg(0), kObject);
    ASSERT_EQ(effect.call_count(), 1u) << "an empty or vacated slot is not called";
    // The effect gets the address of the object's position and not a copy of its coordinates.
    EXPECT_EQ(effect.last_call().arg(0), GameObject::local_pos.at(kObject));
    EXPECT_EQ(effect.last_call().arg(1), base() + Ride::kBreakData);
    EXPECT_EQ(effect.last_call().arg(2), 0x400Eu);
    ASSERT_EQ(sound->call_count(), 3u);
    EXPECT_EQ(sound->last_call().arg(0), 162u);
    EXPECT_EQ(sound->last_call().arg(1), kPan);
    EXPECT_EQ(pan->last_call().arg(0), 33u);
}

TEST_P(RidePlatformTest, SettlingAfterTheLandingRunsTheDipDown) {
    data(Ride::kSettleMin, 0.5f);
    data(Ride::kSettleGain, 0.8f);
    data(Ride::kDriftGain, 0.5f);
    data(Ride::kDriftMin, 0.2f);
    start_ride();
    // Goes straight into the settling sub-state, so the test does not depend on the landing that
    // normally leads there.
    caller.call(spoked_wheel_ride_set_state, kObject, 1u, 1u, 0u);
    player_on(kObject);
    put(kObject, GameObject::velocity[0], 1.0f);
    put(kObject, GameObject::velocity[1], 3.0f);
    caller.call(spoked_wheel_ride_state_settle, kObject);
    // The dip shrinks by its gain, 3.0 * 0.8 = 2.4, and the sideways drift by its own, 1.0 * 0.5 =
    // 0.5.
    EXPECT_FLOAT_EQ(get(kObject, GameObject::velocity[1]), 2.4f);
    EXPECT_FLOAT_EQ(get(kObject, GameObject::velocity[0]), 0.5f);
    EXPECT_EQ(sub_state(), 1u);
    EXPECT_EQ(start_sound->call_count(), 2u) << "both sounds kept up";

    // The drift is compared with its minimum after the gain: 0.3 * 0.5 is 0.15, below 0.2, so it
    // becomes 0. The dip has come down to its own minimum, becomes 0 too, and that moves the
    // platform on to sub-state 2.
    put(kObject, GameObject::velocity[0], 0.3f);
    put(kObject, GameObject::velocity[1], 0.5f);
    caller.call(spoked_wheel_ride_state_settle, kObject);
    EXPECT_EQ(get(kObject, GameObject::velocity[1]), 0.0f);
    EXPECT_EQ(get(kObject, GameObject::velocity[0]), 0.0f);
    EXPECT_EQ(sub_state(), 2u);

    // The loss of the rider is handled by the settling routine itself, which also stops both
    // sounds, as falling goes on without them.
    player_on(kOther);
    caller.call(spoked_wheel_ride_state_settle, kObject);
    EXPECT_EQ(sub_state(), 3u) << "the rider left: it falls";
    EXPECT_EQ(get(kObject, GameObject::velocity[1]), 3.0f);
    EXPECT_EQ(stop_sound->call_count(), 2u);
    EXPECT_EQ(get(kObject, GameObject::sound_column), 10);
}

TEST_P(RidePlatformTest, MovingSteersAndBreaksOffAtTheScreenEdge) {
    start_ride();
    caller.call(spoked_wheel_ride_set_state, kObject, 1u, 2u, 0u);
    player_on(kObject);
    caller.call(spoked_wheel_ride_state_ride, kObject);
    // The pairs are in the order of the calls: probe 0, then 2, then 1 and 3. The routines differ
    // from those of the breaking test, since these push the platform out of solid tiles.
    const uint32_t pushes[4][2] = {{0, 0x80065284}, {2, 0x8004D4C0}, {1, 0x8004D414}, {3, 0x8004D56C}};
    ASSERT_EQ(push_out->call_count(), 4u);
    for (uint32_t i = 0; i < 4; i++) {
        EXPECT_EQ(push_out->calls()[i].arg(1), pushes[i][0]);
        EXPECT_EQ(push_out->calls()[i].arg(2), pushes[i][1]);
    }
    // The edge test gets the address of the platform's velocity, so it can judge the movement and
    // not just the position.
    EXPECT_EQ(edge->last_call().arg(1), GameObject::velocity.at(kObject));
    EXPECT_EQ(edge->last_call().arg(2), 0u);
    EXPECT_EQ(start_sound->call_count(), 2u);
    EXPECT_EQ(get(game::Rumble::strength[0]), 10u);
    EXPECT_EQ(get(game::Rumble::hold[0]), 10u);
    EXPECT_EQ(get(game::Rumble::decay[0]), 9u);
    EXPECT_EQ(release->call_count(), 0u);

    edge->returns(1);
    // Cleared so that the check below can tell whether this frame set the rumble again.
    put(game::Rumble::strength[0], uint8_t{0});
    caller.call(spoked_wheel_ride_state_ride, kObject);
    EXPECT_EQ(release->call_count(), 1u) << "carried off the screen's edge";
    // Once the platform has broken off, the routine returns without touching the rumble.
    EXPECT_EQ(get(game::Rumble::strength[0]), 0u);

    edge->returns(0);
    // A missing player counts as a rider who has left, so the platform falls just as if the player
    // had stepped off.
    player->returns(0);
    caller.call(spoked_wheel_ride_state_ride, kObject);
    EXPECT_EQ(sub_state(), 3u);
}

TEST_P(RidePlatformTest, WithoutItsRiderItLevelsAndWaitsAgain) {
    data(Ride::kLevelStep, 1.0f);
    data(Ride::kFallLimitLow, -1.0f);
    data(Ride::kFallLimitHigh, 2.0f);
    start_ride();
    struct Case {
        float angle, vy, angle_after, vy_after;
        uint32_t sub_after;
    };
    // The tilt goes toward 0 by one step, 10 to 9 and -10 to -9. When less than a step would
    // remain, as from 1.5 or -1.9, it becomes exactly 0 and the platform waits again. The vertical
    // speed is held between -1 and 2.
    const Case cases[] = {{10.0f, 5.0f, 9.0f, 2.0f, 3},
                          {-10.0f, -4.0f, -9.0f, -1.0f, 3},
                          {1.5f, 1.0f, 0.0f, 1.0f, 0},
                          {-1.9f, 0.0f, 0.0f, 0.0f, 0}};
    player_on(kOther);
    for (const auto& c : cases) {
        // Set again on each pass, because a levelled platform has already gone back to sub-state
        // 0.
        caller.call(spoked_wheel_ride_set_state, kObject, 1u, 3u, 0u);
        put(kObject, GameObject::local_rot[2], c.angle);
        put(kObject, GameObject::velocity[1], c.vy);
        caller.call(spoked_wheel_ride_state_fall, kObject);
        EXPECT_FLOAT_EQ(get(kObject, GameObject::local_rot[2]), c.angle_after) << c.angle;
        EXPECT_FLOAT_EQ(get(kObject, GameObject::velocity[1]), c.vy_after) << c.angle;
        EXPECT_EQ(sub_state(), c.sub_after) << c.angle;
    }
    caller.call(spoked_wheel_ride_set_state, kObject, 1u, 3u, 0u);
    player_on(kObject);
    caller.call(spoked_wheel_ride_state_fall, kObject);
    // A rider who comes back leads to the settling state and not straight to riding, so the dip is
    // played again.
    EXPECT_EQ(sub_state(), 1u) << "the rider landed again";
}

TEST_P(RidePlatformTest, ViewLockingPlatformLocksOncePerBoarding) {
    constexpr uint32_t kViewRoutine = 0x80405201;
    mem().write<uint32_t>(base() + Ride::kViewMotions, motion_list(0));
    mem().write<uint32_t>(base() + Ride::kViewEntries, entry_list(0));
    // This kind has one routine per mode, so mode 1 is at byte 4, not at byte 16 as for the ridden
    // platform.
    mem().write<uint32_t>(base() + Ride::kViewRoutines + 4, kViewRoutine);
    dirty_init_fields();
    caller.call(spoked_wheel_view_lock_init, kObject);
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base() + Ride::kViewGfxRecord);
    EXPECT_EQ(get(kObject, GameObject::fullness), 255);
    EXPECT_EQ(get(kObject, GameObject::mode), 1u);
    EXPECT_EQ(sub_state(), 0u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), kViewRoutine);
    EXPECT_EQ(get(kObject, GameObject::work), kWork);
    EXPECT_EQ(get(kWork, game::ViewLockWork::on_board), 0);
    EXPECT_EQ(get(kObject, GameObject::motion_routine), game::function_address<object_motion_default>);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1u);

    // Frame by frame: the player's parent, then how often the lock was
    // switched on and off so far.
    const struct {
        uint32_t parent;  // 1: no player
        uint32_t locks, releases;
    } frames[] = {{1, 0, 0}, {kOther, 0, 0}, {kObject, 1, 0}, {kObject, 1, 0},
                  {1, 1, 0}, {kOther, 1, 1}, {kOther, 1, 1},  {kObject, 2, 1}};
    for (const auto& fr : frames) {
        if (fr.parent == 1) {
            player->returns(0);
        } else {
            player_on(fr.parent);
        }
        caller.call(spoked_wheel_view_lock_state_carry, kObject);
        uint32_t locks = 0, releases = 0;
        // An argument of 1 switches the lock on; any other value is counted as switching it off.
        for (const auto& c : lock->calls()) (c.arg(0) == 1 ? locks : releases)++;
        EXPECT_EQ(locks, fr.locks);
        EXPECT_EQ(releases, fr.releases);
        EXPECT_EQ(get(kWork, game::ViewLockWork::on_board),
                  fr.parent == kObject || (fr.parent == 1 && locks > releases) ? 1 : 0);
    }
    // The zoom and its speed are set only when the lock goes on, twice over the eight frames, and
    // not when it is let go.
    ASSERT_EQ(zoom->call_count(), 2u);
    EXPECT_EQ(zoom->last_call().f12, 171.0f);
    EXPECT_EQ(zoom->last_call().arg(1), 1u);
    ASSERT_EQ(zoom_speed->call_count(), 2u);
    EXPECT_EQ(zoom_speed->last_call().f12, -1.0f);
    EXPECT_EQ(zoom_speed->last_call().arg(1), 1u);
    ASSERT_EQ(carry_top->call_count(), 8u) << "riders carried every frame";
    EXPECT_EQ(carry_top->last_call().arg(1), 0x40000000u);
}

TEST_P(RidePlatformTest, WheelPlatformsTurnWithTheWheel) {
    constexpr uint32_t kWheelWork = 0x80330000, kPlatforms = 0x80340000;
    // The wheel's record is placed apart from the inline area, so the routine has to follow the
    // object's work pointer.
    put(kObject, GameObject::work, kWheelWork);
    put(kObject, GameObject::local_rot[2], 30.0f);
    for (uint32_t i = 0; i < 10; i++) {
        put(kWheelWork, Work::angles[i], 36.0f * static_cast<float>(i));
        // Spoke 4 has an empty slot, as a failed creation leaves it, and must be skipped, because
        // a position written through it would go to an address near 0.
        const uint32_t p = i == 4 ? 0u : kPlatforms + 0x400 * i;
        put(kWheelWork, Work::platforms[i], p);
        if (p != 0) make<GameObject>(p);
    }
    caller.call(spoked_wheel_turn_platforms, kObject);
    for (uint32_t i = 0; i < 10; i++) {
        if (i == 4) continue;
        // Each position is worked out from the spoke's own angle plus the wheel's rotation, so no
        // error builds up over the frames: spoke 2 is at 72 + 30 = 102 degrees, about (-52.0,
        // 244.5).
        const double a = (36.0 * i + 30.0) * M_PI / 180.0;
        EXPECT_NEAR(get(kPlatforms + 0x400 * i, GameObject::local_pos[0]), 250.0 * std::cos(a), 1e-3) << i;
        EXPECT_NEAR(get(kPlatforms + 0x400 * i, GameObject::local_pos[1]), 250.0 * std::sin(a), 1e-3) << i;
    }
}

TEST_P(RidePlatformTest, WheelStepEntryAndRunner) {
    auto& start = fake(kStartRoutine, "start");
    auto& step = fake(kStartRoutine + 0x100, "step");
    constexpr uint32_t kFrames = 0x80369000;
    // The entry is picked in two steps, first the list for the sub-state, here 1, and then the
    // variant in it, here 2. Neither index is 0, so a routine that ignored one of them would find
    // the wrong entry.
    mem().write<uint32_t>(base() + game::SpokedWheelOverlay::kEntries + 4, entry_list(1));
    put(kObject, GameObject::sub_state, uint8_t{1});
    put(kObject, GameObject::entry_variant, 2);
    put(entry(1, 2), ObjStateEntry::start_routine, kStartRoutine);
    caller.call(spoked_wheel_start_entry, kObject);
    EXPECT_EQ(chain(), entry(1, 2));
    ASSERT_EQ(start.call_count(), 1u);

    put(entry(1, 2), ObjStateEntry::frame_ids, kFrames);
    // The frame numbers are 16-bit values, so step 3 is found at byte 6.
    mem().write<uint16_t>(kFrames + 2 * 3, 77);
    // With no step routine set, the runner returns before it looks up a frame, although the entry
    // already has a frame list.
    EXPECT_EQ(static_cast<uint32_t>(caller.call(spoked_wheel_run_step, kObject)), 0u) << "no step routine: nothing";
    EXPECT_EQ(get(kObject, GameObject::frame_id), 0u);
    put(GameObject::step_block.at(kObject), game::ObjStepBlock::routine, kStartRoutine + 0x100);
    put(GameObject::step_block.at(kObject), game::ObjStepBlock::step, 3);
    // With a routine in place, the runner calls it once and then shows the frame listed for the
    // current step, 77.
    caller.call(spoked_wheel_run_step, kObject);
    EXPECT_EQ(step.call_count(), 1u);
    EXPECT_EQ(get(kObject, GameObject::frame_id), 77u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, RidePlatformTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
}  // namespace table_kind_test
