// The six-part actor at its link address and elsewhere: its init and parts
// (fewer when numbers run out, none posed that is missing; no work, no
// actor), the key-frame timing and posing, the state setter's sounds, the
// player tests and the turn, the blink, the looping sounds, the shot through
// the service registry (empty slots skipped), the scripted sequences, the
// touches and the hit, and the chained ending.
#include <bit>
#include <cmath>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/flexible_strip.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/six_part_actor.h"
#include "game/records/view.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::FlexibleStripShared;
using game::GameGlobals;
using game::GameObject;
using game::KeyAnimation;
using game::ObjGfx;
using game::ObjWork;
using game::PartKey;
using game::ProbeEntry;
using game::ProbeHeader;
using game::Rumble;
using zadove::test::FakeFunction;
using Data = game::SixPartActorOverlay;
using Work = game::SixPartActorWork;

// The same overlay runs at its link address and at a second address, so each expected table or
// graphics address is formed from base and not from kLink.
constexpr uint32_t kRom = 0xE8F5A0, kLink = 0x80790350;
// Hand-placed records in emulated memory. They must stay apart: the actor's graphics start 0x300
// after the actor, and each record after that has its own small gap.
constexpr uint32_t kActor = 0x80300000, kGfx = 0x80300300, kProbes = 0x80300380, kHeader = 0x80300400;
constexpr uint32_t kEntries = 0x80300480, kDesc = 0x80300500, kWork = 0x80300600;
constexpr uint32_t kPlayer = 0x80301000, kPlayerWork = 0x80310000, kOther = 0x80302000;
// Each part's graphics record sits at 0x280 inside its 0x300, so the spacing cannot shrink without
// moving those too.
constexpr uint32_t kParts = 0x80303000;  // six part records, 0x300 apart
// kTables holds one 0x100 block of motion descriptors per sub-state from its start, and the key
// durations and key numbers from 0x4000 on. kRoutine is a base for addresses that are compared and
// not run.
constexpr uint32_t kTables = 0x80320000, kRoutine = 0x807E0000, kRegistry = 0x80330000, kSlots = 0x80330100;
constexpr uint32_t kStrips = 0x80331000;
constexpr uint32_t G = GameGlobals::kAddress;

uint32_t part(uint32_t i) { return kParts + 0x300 * i; }

// Each test runs once per load address. The fixture starts with a complete actor: all six parts in
// place, a player, and an empty service registry.
class SixPartActorTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // Fills the overlay's tables with values from which state, key, part and variant can be read
    // back, then lays out the records and replaces the routines the actor calls. Many expected
    // numbers below come straight from these formulas.
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        for (uint32_t s = 0; s < 36; s++) {
            wr<uint32_t>(rdram(), base + Data::kStateTable + 4 * s, kRoutine + 0x10 * s);
            // Descriptors are 44 bytes each, so variant 1 of sub-state s is expected at kTables +
            // 0x100 * s + 44.
            wr<uint32_t>(rdram(), base + Data::kMotionLists + 4 * s, kTables + 0x100 * s);
            // Every sub-state: three key frames of durations 2, 0, 1 showing keys 1, 0, 1.
            const uint32_t anim = base + Data::kAnimations + KeyAnimation::kSize * s;
            put(anim, KeyAnimation::durations, kTables + 0x4000);
            put(anim, KeyAnimation::count, uint8_t{3});
            put(anim, KeyAnimation::keys, kTables + 0x4010);
        }
        // The string holds the bytes 2, 0 and 1 as octal escapes. They are read by index, so the 0
        // in the middle does not end them.
        for (uint32_t k = 0; k < 3; k++) wr<uint8_t>(rdram(), kTables + 0x4000 + k, static_cast<uint8_t>("\2\0\1"[k]));
        // A key frame's place in the animation and the key number it shows differ: places 0, 1 and
        // 2 show numbers 1, 0 and 1. Work::key holds the place, while the pose comes from the
        // number.
        for (uint32_t k = 0; k < 3; k++)
            wr<uint16_t>(rdram(), kTables + 0x4010 + 2 * k, static_cast<uint16_t>(k == 1 ? 0 : 1));
        // Records run key by key with six parts in each, so part i of key k is record k * 6 + i.
        // Frame 100 + i + 10 * key names both: 103 is part 3 at key 0, and 110 is part 0 at key 1.
        for (uint32_t key = 0; key < 2; key++)
            for (uint32_t i = 0; i < 6; i++) {
                const uint32_t r = base + Data::kPartKeys + PartKey::kSize * (key * 6 + i);
                put(r, PartKey::x, static_cast<int16_t>(10 * i + key));
                put(r, PartKey::y, static_cast<int16_t>(-4 * static_cast<int>(i)));
                put(r, PartKey::scale_x, 0.5f + i);
                put(r, PartKey::scale_y, 2.0f);
                put(r, PartKey::angle, int16_t{45});
                put(r, PartKey::variant, static_cast<uint8_t>(i & 1));
                put(r, PartKey::frame, static_cast<int16_t>(100 + i + 10 * key));
            }
        // The actor's scales are 2 across and 1 down, so a mix-up of the two axes shows in the
        // part positions.
        make<GameObject>(kActor)
            .set(GameObject::kind_code, Data::kKind)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::work, kWork)
            .set(GameObject::local_scale[0], 2.0f)
            .set(GameObject::local_scale[1], 1.0f);
        make<game::ObjProbeSet>(kProbes).set(game::ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader).set(ProbeHeader::entries, kEntries);
        for (uint32_t a = 0; a < 48; a += 4) wr<uint32_t>(rdram(), kEntries + a, 0u);
        put(kDesc, game::ObjKindDesc::image_data, 0x1000u);
        for (uint32_t a = 0; a < Work::kSize; a += 4) wr<uint32_t>(rdram(), kWork + a, 0u);
        // The parts are put into the work directly, so tests can pose them without running init.
        for (uint32_t i = 0; i < 6; i++) {
            make<GameObject>(part(i))
                .set(GameObject::gfx, part(i) + 0x280)
                .set(GameObject::sub_state, Data::kPartState);
            put(kWork, Work::parts[i], part(i));
        }
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::work, kPlayerWork);
        for (uint32_t a = 0; a < 0x400; a += 4) wr<uint32_t>(rdram(), kPlayerWork + a, 0u);
        make<GameObject>(kOther);
        // All 16 service slots start at 0. A test that does not install a service therefore runs
        // with it absent.
        put(G, GameGlobals::service_registry, kRegistry);
        put(kRegistry, game::ObjList::slots, kSlots);
        for (uint32_t s = 0; s < 16; s++) wr<uint32_t>(rdram(), kSlots + 4 * s, 0u);
        put(G, GameGlobals::strip_record, 0u);
        put(G, GameGlobals::freeze_level, uint8_t{0});
        player = &replace<player_find>("player").returns(kPlayer);
        mirror = &replace<object_mirror_flag>("mirror").returns(0);
        motion = &replace<object_motion_params_load>("motion");
        sound = &replace<sound_request_effect>("sound");
        event = &replace<sound_request_event>("event");
        // The returned address carries the volume index in its low part, so a sound's second
        // argument shows which index was asked for: 0x80340002 means index 2.
        replace<sound_args_pan_param>("volume args").does([](uint8_t*, zadove_context* ctx) {
            ctx->r2 = static_cast<gpr>(0x80340000 + static_cast<uint32_t>(ctx->r4));
        });
        replace<sound_args_pan>("pan args").returns(0x80341000);
        palette = &replace<object_palette_select>("palette");
        hook = &replace<stage_trigger_hook_call>("stage hook");
        view_near = &replace<view_nearest_set>("nearest");
        view_far = &replace<view_farthest_set>("farthest");
        random = &replace<random_next>("random").returns(0);
    }
    uint32_t routine(uint32_t sub) const { return kRoutine + 0x10 * sub; }
    // Places the actor in a sub-state without the state setter, so there is no sound, no new pose
    // and no descriptor load. It rewinds the animation but leaves the frame counter and the work's
    // countdown as they were; a test that depends on those sets them itself.
    void in_state(uint8_t sub, uint32_t variant = 0) {
        put(kActor, GameObject::sub_state, sub);
        put(kActor, GameObject::mode, uint8_t{1});
        put(kActor, GameObject::motion_index, static_cast<int32_t>(variant));
        put(kActor, GameObject::state_routine, routine(sub));
        put(kWork, Work::key, 0u);
        put(kWork, Work::ticks, 0u);
    }
    // The animation at its last frame of key 0 (duration 2): the next frame steps.
    void at_key_end() { put(kWork, Work::ticks, 1u); }
    // The ground is reported by the second probe entry, one entry size past the first.
    void landed(bool on) { put(kEntries + ProbeEntry::kSize, ProbeEntry::valid, static_cast<uint8_t>(on ? 1 : 0)); }
    uint8_t sub() const { return get(kActor, GameObject::sub_state); }
    // The states use kind_word as their frame counter. Some count first and then compare, others
    // compare first, so whether a test sets the number itself or one less depends on the state.
    int32_t counter() const { return get(kActor, GameObject::kind_word); }
    // Installs a fake service in registry slot n. The address depends on n, so services in
    // different slots stay apart; n must be below 16, the number of slots the fixture clears.
    FakeFunction& slot(uint32_t n, const char* name) {
        FakeFunction& s = fake(0x807E8000 + 0x100 * n, name);
        wr<uint32_t>(rdram(), kSlots + 4 * n, s.addr());
        return s;
    }
    std::vector<uint32_t> sound_ids() const {
        std::vector<uint32_t> ids;
        for (const auto& c : sound->calls()) ids.push_back(c.arg(0));
        return ids;
    }
    uint32_t base = 0;
    FakeFunction *player = nullptr, *mirror = nullptr, *motion = nullptr, *sound = nullptr, *event = nullptr;
    FakeFunction *palette = nullptr, *hook = nullptr, *view_near = nullptr, *view_far = nullptr, *random = nullptr;
};

// Init asks for an instance number, creates a part and attaches it, six times over, then starts
// state 1, which poses the parts, and fixes the view's nearest and farthest at 500.
TEST_P(SixPartActorTest, InitMakesSixPartsAndHoldsTheViewOnIt) {
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0u)), game::address_of<six_part_actor_init>());
    replace<object_work_alloc>("work").returns(kWork);
    uint16_t next = 600;
    FakeFunction& numbers =
        replace<kind_free_instance_number>("instance").does([&](uint8_t*, zadove_context* ctx) { ctx->r2 = next++; });
    uint32_t made = 0;
    // The address is widened as a signed number, the form in which a 32-bit address sits in the
    // wider register.
    FakeFunction& create = replace<object_create>("create").does(
        [&](uint8_t*, zadove_context* ctx) { ctx->r2 = static_cast<gpr>(static_cast<int32_t>(part(made++))); });
    FakeFunction& attach = replace<object_child_attach>("attach");
    FakeFunction& second = replace<view_second_object_set>("second object");
    FakeFunction& lock = replace<view_lock_set>("lock");
    // The fixture filled these in, so they are cleared to show that init stores them itself.
    for (uint32_t i = 0; i < 6; i++) put(kWork, Work::parts[i], 0u);
    put(G, GameGlobals::transition_end, uint8_t{1});
    caller.call(six_part_actor_init, kActor);
    ASSERT_EQ(create.call_count(), 6u);
    EXPECT_EQ(numbers.last_call().arg(0), Data::kPartKind);
    for (uint32_t i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        // The id has the kind in its upper half and the instance number in its lower bits: with
        // 600, which is 0x258, part 0 gets 0x41A52258.
        EXPECT_EQ(create.calls()[i].arg(0), 0x41A52000u | (600 + i));
        EXPECT_EQ(get(kWork, Work::parts[i]), part(i));
        EXPECT_EQ(attach.calls()[i].arg(0), kActor);
        EXPECT_EQ(attach.calls()[i].arg(1), part(i));
        EXPECT_EQ(get(part(i), GameObject::sub_state), Data::kPartState);
        EXPECT_EQ(get(part(i), GameObject::state_routine), routine(Data::kPartState));
        // The animation starts at place 0, which shows key number 1, where the variant is the
        // part's number & 1.
        EXPECT_EQ(get(part(i), GameObject::motion_index), static_cast<int32_t>(i & 1)) << "posed by key 1";
        EXPECT_EQ(get(part(i) + 0x280, ObjGfx::frame_flags), base + Data::kGraphics);
        EXPECT_EQ(get(part(i), GameObject::attach_mode), GameObject::kAttachOffset);
    }
    EXPECT_EQ(get(kWork, Work::parts_made), 6);
    // The first and last numbers given out are kept, here 600 and 605 for six parts.
    EXPECT_EQ(get(kWork, Work::first_instance), 600);
    EXPECT_EQ(get(kWork, Work::last_instance), 605);
    // The actor's own hidden flag is set, while its parts have the graphics and are what stands
    // for it.
    EXPECT_EQ(get(kActor, GameObject::hidden), 1);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine_a), game::address_of<six_part_actor_touch_bolt>());
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<six_part_actor_touch>());
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(get(kActor, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kActor, GameObject::fullness), 255);
    EXPECT_EQ(sub(), 1);
    EXPECT_EQ(get(kActor, GameObject::state_routine), routine(1));
    EXPECT_EQ(second.last_call().arg(0), kActor);
    EXPECT_EQ(view_near->last_call().f12, 500.0f);
    EXPECT_EQ(view_far->last_call().f12, 500.0f);
    EXPECT_EQ(lock.last_call().arg(0), 1u);
    EXPECT_EQ(get(kActor, GameObject::hit_points), 7);
    // Column 10 means that no looping sound is held; stopping a loop puts this value back.
    EXPECT_EQ(get(kActor, GameObject::sound_column), 10);
    EXPECT_EQ(get(G, GameGlobals::transition_end), 0);
    EXPECT_TRUE(sound->calls().empty()) << "state 1 has no sound";
}

// Two kinds of shortage with different ends. Without work the actor is destroyed before it makes a
// part or takes a state. Without enough parts it goes on with the ones it has.
TEST_P(SixPartActorTest, WithoutWorkTheActorGoesAndWithoutNumbersThePartsStopShort) {
    FakeFunction& alloc = replace<object_work_alloc>("work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    FakeFunction& create = replace<object_create>("create");
    put(kActor, GameObject::state_routine, 0x80001234u);
    caller.call(six_part_actor_init, kActor);
    EXPECT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(create.call_count(), 0u);
    EXPECT_EQ(get(kActor, GameObject::state_routine), 0x80001234u) << "no state set";

    // Numbers for two parts only, then a record that cannot be had.
    alloc.returns(kWork);
    for (const bool record_short : {false, true}) {
        SCOPED_TRACE(record_short);
        // These counters are captured by reference and live for one round, so both fakes get a new
        // function in each round.
        uint32_t asked = 0, made = 0;
        replace<kind_free_instance_number>("instance").does([&](uint8_t*, zadove_context* ctx) {
            // In the first round the third request finds no number. In the second, numbers keep
            // coming and it is the third creation that returns 0.
            ctx->r2 = record_short || asked < 2 ? 700 + asked : game::ObjId::kNoInstance;
            asked++;
        });
        create.does([&](uint8_t*, zadove_context* ctx) {
            ctx->r2 = made < 2 ? static_cast<gpr>(static_cast<int32_t>(part(made))) : 0;
            made++;
        });
        replace<object_child_attach>("attach");
        replace<view_second_object_set>("second object");
        replace<view_lock_set>("lock");
        // Cleared in each round, so the position checked at the end comes from this round's pose
        // and not the last one's.
        for (uint32_t i = 0; i < 6; i++) put(part(i), GameObject::local_pos[0], 0.0f);
        caller.call(six_part_actor_init, kActor);
        // This counts the requests to create. Without a number none is made, so it stays at 2;
        // with a number the third request is made and fails, which gives 3. Both ways two parts
        // are recorded and the other four entries are 0.
        EXPECT_EQ(made, record_short ? 3u : 2u);
        EXPECT_EQ(get(kWork, Work::parts_made), 2);
        for (uint32_t i = 2; i < 6; i++) EXPECT_EQ(get(kWork, Work::parts[i]), 0u);
        EXPECT_EQ(sub(), 1) << "the actor still starts, posing the parts it has";
        EXPECT_EQ(get(part(1), GameObject::local_pos[0]), 22.0f) << "key 1's x 11 times scale 2";
    }
}

// The result tells what the frame did: 0 stays on the key, 1 moves to the next one, 2 wraps from
// the last to the first. A duration of 0 still takes one frame, so the key at place 1 lasts as
// long as one of duration 1.
TEST_P(SixPartActorTest, KeyFramesLastTheirDurationsAndWrap) {
    // Durations 2, 0, 1: key 0 for two frames, key 1 for one, key 2 for one, then key 0 again.
    in_state(7);
    // Six frames run with a countdown of 2, so an unsigned count that went on past 0 would show up
    // as a huge number.
    put(kWork, Work::countdown, 2u);
    std::vector<uint32_t> results, keys;
    for (int i = 0; i < 6; i++) {
        results.push_back(call_u32(six_part_actor_animate, kActor));
        keys.push_back(get(kWork, Work::key));
    }
    EXPECT_EQ(results, (std::vector<uint32_t>{0, 1, 1, 2, 0, 1}));
    EXPECT_EQ(keys, (std::vector<uint32_t>{0, 1, 2, 0, 0, 1}));
    EXPECT_EQ(get(kWork, Work::countdown), 0u) << "counted down to 0 and kept there";
    // The parts are posed on a new key only: key 1 of frame 2 is key number 0.
    EXPECT_EQ(get(part(3), GameObject::frame_id), 103) << "key number 0 at the last step";
}

// Mirroring negates x and the angle and flips the variant, while y and the scales stay as they
// are. For part 1 x is 10 x 2 = 20, or -20 mirrored, and its variant goes from 1 to 0.
TEST_P(SixPartActorTest, PartsTakeTheKeysPoseMirroredWithTheActor) {
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored);
        mirror->returns(mirrored ? 1 : 0);
        in_state(7);
        put(kWork, Work::key, 1u);  // key number 0
        caller.call(six_part_actor_pose_parts, kActor);
        const float m = mirrored ? -1.0f : 1.0f;
        for (uint32_t i = 0; i < 6; i++) {
            SCOPED_TRACE(i);
            EXPECT_EQ(get(part(i), GameObject::local_pos[0]), 10.0f * i * m * 2.0f);
            EXPECT_EQ(get(part(i), GameObject::local_pos[1]), -4.0f * i);
            EXPECT_EQ(get(part(i), GameObject::local_scale[0]), (0.5f + i) * 2.0f);
            EXPECT_EQ(get(part(i), GameObject::local_scale[1]), 2.0f);
            EXPECT_EQ(get(part(i), GameObject::local_rot[2]), 45.0f * m);
            EXPECT_EQ(get(part(i), GameObject::frame_id), 100 + i);
            // The XOR flips the key's variant when the actor is mirrored. The descriptor loaded
            // for the part follows the flipped variant: part 5 uses the second descriptor plain
            // and the first one mirrored.
            EXPECT_EQ(get(part(i), GameObject::motion_index), static_cast<int32_t>((i & 1) ^ (mirrored ? 1 : 0)));
        }
        // The part's descriptor is its own sub-state's (35).
        EXPECT_EQ(motion->last_call().arg(1), kTables + 0x100 * Data::kPartState + 44 * ((5 & 1) ^ (mirrored ? 1 : 0)));
    }
}

// A state change rewinds the animation, poses the parts at its first key and plays a sound in the
// states that have one. State 35 belongs to the parts: setting it loads a descriptor, but must not
// touch the animation or pose anything.
TEST_P(SixPartActorTest, TheStateSetterStartsTheAnimationAndItsSound) {
    struct Case {
        uint8_t sub;
        int32_t sound;
    };
    for (const Case c :
         {Case{6, 178}, Case{28, 178}, Case{32, 178}, Case{9, 179}, Case{22, 0x291}, Case{7, -1}, Case{35, -1}}) {
        SCOPED_TRACE(int{c.sub});
        // Place 2 and tick 5 are values a new animation cannot have, so they show whether it was
        // rewound.
        put(kWork, Work::key, 2u);
        put(kWork, Work::ticks, 5u);
        put(kActor, GameObject::hit_points, 5);
        put(part(0), GameObject::frame_id, uint16_t{0});
        const size_t sounds = sound->call_count(), motions = motion->call_count();
        // Bit 0x100 is set in all three arguments, and the values stored below are their low
        // bytes.
        caller.call(six_part_actor_set_state, kActor, 0x101u, 0x100u | c.sub, 0x101u);
        EXPECT_EQ(sub(), c.sub);
        EXPECT_EQ(get(kActor, GameObject::mode), 1);
        EXPECT_EQ(get(kActor, GameObject::state_routine), routine(c.sub));
        EXPECT_EQ(get(kActor, GameObject::motion_index), 1);
        ASSERT_GT(motion->call_count(), motions);
        // The first descriptor load of the call is the actor's own. The parts load theirs after it
        // when they are posed, so the last call would not do for this check.
        EXPECT_EQ(motion->calls()[motions].arg(0), kActor);
        EXPECT_EQ(motion->calls()[motions].arg(1), kTables + 0x100 * c.sub + 44);
        const bool own = c.sub != Data::kPartState;
        EXPECT_EQ(get(kWork, Work::key), own ? 0u : 2u);
        EXPECT_EQ(get(kWork, Work::ticks), own ? 0u : 5u);
        EXPECT_EQ(get(part(0), GameObject::frame_id), own ? 110 : 0) << "posed at key 0 (number 1)";
        ASSERT_EQ(sound->call_count() - sounds, c.sound < 0 ? 0u : 1u);
        if (c.sound >= 0) {
            EXPECT_EQ(sound->last_call().arg(0), static_cast<uint32_t>(c.sound));
            EXPECT_EQ(sound->last_call().arg(1), 0x80340000u + 2) << "volume 7 - 5";
        }
    }
}

// The step is added while the target lies ahead in the step's direction, and the result is not
// clamped: 4 + 2 gives 6, past the target of 5. From there the value stays, since the target no
// longer lies beyond it. A negative step works the same way downward.
TEST_P(SixPartActorTest, VerticalApproachStepsOnlyWhileTheTargetLiesBeyond) {
    struct Case {
        float value, target, step, after;
    };
    for (const Case c :
         {Case{0.0f, 5.0f, 2.0f, 2.0f}, Case{4.0f, 5.0f, 2.0f, 6.0f}, Case{5.0f, 5.0f, 2.0f, 5.0f},
          Case{6.0f, 5.0f, 2.0f, 6.0f}, Case{-1.0f, -3.0f, -1.5f, -2.5f}, Case{-4.0f, -3.0f, -1.5f, -4.0f}}) {
        SCOPED_TRACE(testing::Message() << c.value << " " << c.target);
        put(kActor, GameObject::velocity[1], c.value);
        put(kActor, GameObject::target_velocity[1], c.target);
        put(kActor, GameObject::velocity_step[1], c.step);
        caller.call(six_part_actor_fall_step, kActor);
        EXPECT_EQ(get(kActor, GameObject::velocity[1]), c.after);
    }
}

// Distance is the player's x minus the actor's. Variant 0 faces left and 1 faces right, so a turn
// is due when the sign disagrees: +50 with variant 0 turns, -40 with variant 0 does not. Without a
// player all answers are 0 and there is no turn, even though the player record still has its flag
// set.
TEST_P(SixPartActorTest, PlayerTestsAndTheTurnTowardHim) {
    struct Case {
        bool present;
        float player_x;
        uint8_t flag;
        int32_t variant;
        uint32_t flagged, near;
        float dx;
        bool turns;
    };
    const Case cases[] = {
        {false, 0.0f, 1, 0, 0, 0, 0.0f, false},     {true, 150.0f, 1, 0, 1, 1, 50.0f, true},
        {true, 150.0f, 0, 1, 0, 1, 50.0f, false},   {true, 300.0f, 0, 1, 0, 0, 200.0f, false},
        {true, -200.0f, 0, 1, 0, 0, -200.0f, true}, {true, 60.0f, 0, 0, 0, 1, -40.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.present << " " << c.player_x << " " << c.variant);
        player->returns(c.present ? kPlayer : 0u);
        put(kPlayer, GameObject::world_pos[0], c.player_x);
        put(kActor, GameObject::world_pos[0], 100.0f);
        put(kPlayerWork, ObjWork::alternate_flag, c.flag);
        in_state(7, static_cast<uint32_t>(c.variant));
        put(kWork, Work::resume, uint8_t{0});
        // The three questions are asked before the turn, because the turn changes the actor's
        // state and variant.
        EXPECT_EQ(call_u32(six_part_actor_player_flagged, kActor), c.flagged);
        EXPECT_EQ(call_u32(six_part_actor_player_near, kActor), c.near);
        EXPECT_EQ(caller.call_f(six_part_actor_player_dx, kActor), c.dx);
        EXPECT_EQ(call_u32(six_part_actor_turn_toward_player, kActor, 12u), c.turns ? 1u : 0u);
        EXPECT_EQ(sub(), c.turns ? Data::kTurnState : 7);
        EXPECT_EQ(get(kActor, GameObject::motion_index), c.turns ? 1 - c.variant : c.variant);
        // The state passed in, 12, is stored in resume when a turn starts; without a turn it stays
        // 0.
        EXPECT_EQ(get(kWork, Work::resume), c.turns ? 12 : 0);
    }
}

// Even counts give the parts no palette at all. Above fifty an odd count gives the plain 0x1000;
// below it some odd counts, such as 49 and 3, give 0x1200 and others, such as 45, the plain value,
// which makes the blink.
TEST_P(SixPartActorTest, PartsBlinkOnOddCountsOfTheLastFifty) {
    struct Case {
        int32_t count;
        int32_t value;  // -1: nothing given
    };
    // One part is missing on purpose. The blink must pass over it, leaving five palette calls and
    // none with a null object.
    put(kWork, Work::parts[2], 0u);
    for (const Case c :
         {Case{51, 0x1000}, Case{50, -1}, Case{49, 0x1200}, Case{45, 0x1000}, Case{2, -1}, Case{3, 0x1200}}) {
        SCOPED_TRACE(c.count);
        put(kActor, GameObject::kind_word, c.count);
        const size_t before = palette->call_count();
        caller.call(six_part_actor_blink_parts, kActor);
        ASSERT_EQ(palette->call_count() - before, c.value < 0 ? 0u : 5u) << "the five parts there are";
        for (size_t i = before; i < palette->call_count(); i++) {
            EXPECT_NE(palette->calls()[i].arg(0), 0u);
            EXPECT_EQ(palette->calls()[i].arg(1), static_cast<uint32_t>(c.value));
        }
    }
}

// The volume index runs through 0 to 3 twice as hits are lost: hits 7, 6, 5, 4 give 0, 1, 2, 3,
// then hits 3, 2, 1, 0 give 0, 1, 2, 3 again. It never goes past 3.
TEST_P(SixPartActorTest, SoundsGetLouderAsTheHitsRunOut) {
    for (int32_t hits = 0; hits <= 7; hits++) {
        SCOPED_TRACE(hits);
        put(kActor, GameObject::hit_points, hits);
        caller.call(six_part_actor_sound, kActor, 55u);
        EXPECT_EQ(sound->last_call().arg(0), 55u);
        EXPECT_EQ(sound->last_call().arg(1), 0x80340000u + static_cast<uint32_t>(hits > 3 ? 7 - hits : 3 - hits));
    }
    caller.call(six_part_actor_sound_panned, kActor, 32u);
    EXPECT_EQ(sound->last_call().arg(1), 0x80341000u);
}

// The column is the memory of the loop: 10 means none, another value is the column it plays in.
// Called each frame, the loop starts once, then updates its column while that is busy, and starts
// again when it is not.
TEST_P(SixPartActorTest, TheLoopStartsInAFreeColumnAndStopsOnlyWhilePlaying) {
    FakeFunction& start = replace<sound_request_table_start_free>("start").returns(4);
    FakeFunction& busy = replace<sound_request_table_busy>("busy").returns(1);
    FakeFunction& update = replace<sound_request_table_update>("update");
    FakeFunction& stop = replace<sound_request_table_stop>("stop");
    put(kActor, GameObject::sound_column, int16_t{10});
    caller.call(six_part_actor_loop, kActor, 92u);
    EXPECT_EQ(start.call_count(), 1u);
    EXPECT_EQ(start.last_call().arg(0), 92u);
    EXPECT_EQ(get(kActor, GameObject::sound_column), 4);
    caller.call(six_part_actor_loop, kActor, 92u);
    EXPECT_EQ(update.call_count(), 1u);
    EXPECT_EQ(update.last_call().arg(1), 4u);
    busy.returns(0);  // it ended by itself: started again
    caller.call(six_part_actor_loop, kActor, 92u);
    EXPECT_EQ(start.call_count(), 2u);
    caller.call(six_part_actor_loop_stop, kActor, 92u);
    EXPECT_EQ(stop.call_count(), 0u);
    // The loop had already ended, so there is no stop request, but the column still goes back to
    // 10.
    EXPECT_EQ(get(kActor, GameObject::sound_column), 10);
    busy.returns(1);
    put(kActor, GameObject::sound_column, int16_t{3});
    caller.call(six_part_actor_loop_stop, kActor, 92u);
    ASSERT_EQ(stop.call_count(), 1u);
    EXPECT_EQ(stop.last_call().arg(1), 3u);
    caller.call(six_part_actor_loop_stop, kActor, 92u);
    // The busy fake still answers 1 here, so it is the column value of 10 that prevents a second
    // stop.
    EXPECT_EQ(stop.call_count(), 1u) << "no column, nothing to stop";
}

// The flash and the shot are separate services, each looked up in its own registry slot. Either
// may be absent without stopping the other, and the shake comes in any case.
TEST_P(SixPartActorTest, TheShotGoesThroughItsSlotsAndEmptySlotsAreSkipped) {
    replace<object_world_position>("world").does([](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t out = static_cast<uint32_t>(ctx->r4);
        wr<float>(rdram, out, 100.0f);
        wr<float>(rdram, out + 4, 50.0f);
        wr<float>(rdram, out + 8, 2.0f);
    });
    replace<vector_angle_degrees>("angle").returns_f(170.0f);
    // The fake sine is the angle divided by 1024 and the cosine is 1, so the aim angle can be read
    // from the shot's direction.
    replace<angle_sine>("sine").does([](uint8_t*, zadove_context* ctx) { ctx->f0.fl = ctx->f12.fl / 1024.0f; });
    replace<angle_cosine>("cosine").does([](uint8_t*, zadove_context* ctx) { ctx->f0.fl = 1.0f; });
    wr<float>(rdram(), base + Data::kShotLift, 0.5f);
    // Offset i is i itself, and the draw of 3 set below gives offset 3.
    for (uint32_t i = 0; i < 8; i++) wr<float>(rdram(), base + Data::kAimOffsets + 4 * i, 1.0f * i);
    random->returns(3);
    put(kActor, GameObject::motion_index, 0);
    // No slots: nothing called, the shake still comes.
    caller.call(six_part_actor_shoot, kActor, std::bit_cast<uint32_t>(10.0f), std::bit_cast<uint32_t>(1.5f));
    EXPECT_EQ(get(Rumble::strength[0]), 30);
    EXPECT_EQ(get(Rumble::hold[0]), 10);
    EXPECT_EQ(get(Rumble::decay[0]), 5);
    EXPECT_TRUE(sound->calls().empty());

    std::vector<float> flash, shot;
    // The values are copied during the call, since the caller's vectors need not last beyond it.
    FakeFunction& flash_slot = slot(Data::kFlashSlot, "flash").does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t p = static_cast<uint32_t>(ctx->r4), v = static_cast<uint32_t>(ctx->r5);
        flash = {rd<float>(rdram, p), rd<float>(rdram, p + 4), rd<float>(rdram, p + 8),
                 rd<float>(rdram, v), rd<float>(rdram, v + 4), rd<float>(rdram, v + 8)};
    });
    FakeFunction& shot_slot = slot(Data::kShotSlot, "shot").does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t p = static_cast<uint32_t>(ctx->r4), v = static_cast<uint32_t>(ctx->r5),
                       d = static_cast<uint32_t>(ctx->r6);
        shot = {rd<float>(rdram, p + 8), rd<float>(rdram, v),     rd<float>(rdram, v + 4),
                rd<float>(rdram, d),     rd<float>(rdram, d + 4), rd<float>(rdram, d + 8)};
        ctx->r2 = static_cast<gpr>(static_cast<int32_t>(kOther));
    });
    // A slot can hold 0 or 1 when there is no service in it, and both must be skipped; calling 1
    // as an address would jump into nowhere. This also replaces the fake's address, which is put
    // back further down.
    wr<uint32_t>(rdram(), kSlots + 4 * Data::kShotSlot, 1u);  // vacated
    caller.call(six_part_actor_shoot, kActor, std::bit_cast<uint32_t>(10.0f), std::bit_cast<uint32_t>(1.5f));
    EXPECT_EQ(flash_slot.call_count(), 1u);
    EXPECT_EQ(shot_slot.call_count(), 0u);
    // Facing 0: 8 x scale 2 to the left, 11 x scale 1 up, 1 nearer.
    EXPECT_EQ(flash, (std::vector<float>{84.0f, 39.0f, 1.0f, 2.0f, 1.0f, 1.0f}));
    wr<uint32_t>(rdram(), kSlots + 4 * Data::kShotSlot, shot_slot.addr());
    caller.call(six_part_actor_shoot, kActor, std::bit_cast<uint32_t>(10.0f), std::bit_cast<uint32_t>(1.5f));
    ASSERT_EQ(shot_slot.call_count(), 1u);
    // Aim: 180 ahead, 170 - 180 = -10 off, plus offset 3 x spread 1.5: 174.5;
    // cos stands at 1, sin at a 1024th of the angle.
    EXPECT_EQ(shot, (std::vector<float>{1.5f, 3.0f, 1.5f, 10.0f, 1745.0f / 1024.0f, 0.0f}));
    // Of the three shots fired in this test one found its service, and that one alone made the
    // sound.
    ASSERT_EQ(sound->call_count(), 1u);
    EXPECT_EQ(sound->last_call().arg(0), Data::kSoundShot);
}

// Leaving the pounce takes two things in the same frame: ground contact and the end of a key. With
// one of them missing the actor stays in state 21 and its counter goes from 40 to 41. With both,
// the hits left decide: 3 leads to state 20, 0 to state 23 and the player's exit.
TEST_P(SixPartActorTest, ThePounceStaggersWithHitsLeftAndHandsThePlayerHisExitWithout) {
    FakeFunction& off_stage = replace<shared_state_request_off_stage>("off stage");
    replace<sound_request_table_busy>("busy").returns(1);
    replace<sound_request_table_start_free>("start").returns(2);
    replace<sound_request_table_update>("update");
    FakeFunction& stop = replace<sound_request_table_stop>("stop");
    struct Case {
        bool landed, key_end;
        int32_t hits;
        uint8_t sub_after;
        size_t exits, stops;
    };
    for (const Case c : {Case{false, true, 3, 21, 0, 0}, Case{true, false, 3, 21, 0, 0}, Case{true, true, 3, 20, 0, 1},
                         Case{true, true, 0, 23, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.landed << c.key_end << c.hits);
        in_state(21);
        if (c.key_end) at_key_end();
        landed(c.landed);
        put(kActor, GameObject::hit_points, c.hits);
        put(kActor, GameObject::velocity[0], 2.0f);
        put(kActor, GameObject::kind_word, 40);
        // A column in use, so that the loop has something to stop when the pounce ends.
        put(kActor, GameObject::sound_column, int16_t{2});
        put(kActor, GameObject::run_level, uint8_t{0});
        put(G, GameGlobals::freeze_level, uint8_t{0});
        put(G, GameGlobals::transition_end, uint8_t{1});
        put(Rumble::strength[0], uint8_t{0});
        const size_t exits = off_stage.call_count(), stops = stop.call_count(), sounds = sound->call_count();
        caller.call(six_part_actor_state_pounce, kActor);
        EXPECT_EQ(sub(), c.sub_after);
        EXPECT_EQ(off_stage.call_count() - exits, c.exits);
        EXPECT_EQ(stop.call_count() - stops, c.stops);
        // The landing shakes at 100 even while the key is still running, so the shake belongs to
        // the contact and not to the change of state.
        EXPECT_EQ(get(Rumble::strength[0]), c.landed || c.hits == 0 ? 100 : 0);
        const bool ended = c.landed && c.key_end;
        EXPECT_EQ(counter(), ended ? 0 : 41);
        if (c.landed) {
            // The landing sound is the first of the call. In the row that catches the player, the
            // catch sound is the last.
            EXPECT_EQ(sound->calls()[sounds].arg(0), Data::kSoundLand);
        }
        if (c.sub_after == 20) {
            EXPECT_EQ(get(kActor, GameObject::velocity[0]), 0.0f);
        }
        if (c.sub_after == 23) {
            EXPECT_EQ(off_stage.last_call().arg(0), kPlayer);
            EXPECT_EQ(sound_ids().back(), Data::kSoundCaught);
            EXPECT_EQ(get(kActor, GameObject::run_level), 1);
            EXPECT_EQ(get(G, GameGlobals::freeze_level), 1);
            EXPECT_EQ(get(G, GameGlobals::transition_end), 0);
        }
    }
}

// The landing wait adds to its counter before comparing: set to 88, the first call reaches 89 and
// is silent, and the second reaches 90 and requests the event.
TEST_P(SixPartActorTest, WaitsAndCountdownsChangeStateOnTheirFrame) {
    // The landing wait: its event once, at 90; at the end of its animation
    // state 25, run by the opening.
    in_state(24);
    put(kActor, GameObject::kind_word, 88);
    put(kActor, GameObject::velocity[0], 1.0f);
    landed(true);
    caller.call(six_part_actor_state_land_wait, kActor);
    EXPECT_TRUE(event->calls().empty());
    EXPECT_EQ(get(kActor, GameObject::velocity[0]), 0.0f) << "stopped on the ground";
    at_key_end();
    caller.call(six_part_actor_state_land_wait, kActor);
    ASSERT_EQ(event->call_count(), 1u);
    EXPECT_EQ(event->last_call().arg(0), Data::kEventWait);
    EXPECT_EQ(sub(), 25);
    // State 25 does not use its entry in the state table here; the wait installs the opening's
    // routine itself.
    EXPECT_EQ(get(kActor, GameObject::state_routine), game::address_of<six_part_actor_state_opening>());
    EXPECT_EQ(counter(), 0);

    // The countdown: 1 counts to 0; the state changes on the next frame.
    in_state(30);
    put(kActor, GameObject::kind_word, 1);
    caller.call(six_part_actor_state_count_down, kActor);
    EXPECT_EQ(sub(), 30);
    EXPECT_EQ(counter(), 0);
    // At 0 the change is made instead of another step down, so a counter of n lasts n + 1 frames.
    // State 33 begins with its own counter at 14.
    caller.call(six_part_actor_state_count_down, kActor);
    EXPECT_EQ(sub(), 33);
    EXPECT_EQ(counter(), 14);
}

// The opening adds to its counter before comparing it, while the introduction and the hit sequence
// compare first. That is why 279 is set for the action at 280, but 30 and 35 are set as they
// stand.
TEST_P(SixPartActorTest, TheScriptedSequencesHoldAndFreeTheGameOnTheirFrames) {
    replace<held_sounds_drop_all>("drop all");
    replace<sound_request_table_start_free>("start").returns(1);
    replace<sound_request_table_busy>("busy").returns(1);
    replace<sound_request_table_update>("update");
    replace<sound_request_table_stop>("stop");
    FakeFunction& scripted_end = replace<shared_state_request_scripted_end>("scripted end");
    FakeFunction& opening_end = slot(Data::kOpeningSlot, "opening end");
    const uint32_t record = kStrips;
    for (uint32_t a = 0; a < 0x44; a += 4) wr<uint32_t>(rdram(), record + a, 0u);
    put(G, GameGlobals::strip_record, record);

    // The opening: the stage hook at 280, the first state from 285.
    in_state(25);
    put(kActor, GameObject::kind_word, 279);
    put(G, GameGlobals::freeze_level, uint8_t{1});
    caller.call(six_part_actor_state_opening, kActor);
    // The stage hook takes a signed number, so the unsigned argument is compared with -105
    // converted to unsigned.
    EXPECT_EQ(hook->last_call().arg(0), static_cast<uint32_t>(-105));
    EXPECT_EQ(get(G, GameGlobals::freeze_level), 0);
    // Frames 281 to 284. The next call is frame 285, the first on which the opening may end.
    for (int i = 0; i < 4; i++) caller.call(six_part_actor_state_opening, kActor);
    EXPECT_EQ(opening_end.call_count(), 0u);
    caller.call(six_part_actor_state_opening, kActor);
    ASSERT_EQ(opening_end.call_count(), 1u);
    EXPECT_EQ(opening_end.last_call().arg(0), kActor);
    EXPECT_EQ(get(G, GameGlobals::freeze_level), 1);
    EXPECT_EQ(counter(), 0);
    EXPECT_EQ(view_near->last_call().f12, 200.0f);
    // Without the opening's end service (its overlay not loaded) the state
    // changes all the same.
    wr<uint32_t>(rdram(), kSlots + 4 * Data::kOpeningSlot, 0u);
    in_state(24);
    // Well past 285, so the end is tested as a lower bound. An actor that misses the exact frame
    // still moves on.
    put(kActor, GameObject::kind_word, 290);
    caller.call(six_part_actor_state_opening, kActor);
    EXPECT_EQ(sub(), 25);
    EXPECT_EQ(opening_end.call_count(), 1u);

    // The introduction's end at 345.
    in_state(26);
    put(kActor, GameObject::kind_word, 344);
    caller.call(six_part_actor_state_intro, kActor);
    // The first call finds 344 and just counts. The second finds 345, asks for the scripted end
    // and counts on to 346.
    EXPECT_EQ(scripted_end.call_count(), 0u);
    EXPECT_EQ(get(G, GameGlobals::transition_end), 0);
    caller.call(six_part_actor_state_intro, kActor);
    EXPECT_EQ(scripted_end.last_call().arg(0), kPlayer);
    EXPECT_EQ(get(G, GameGlobals::transition_end), 1);
    EXPECT_EQ(sub(), 26);
    EXPECT_EQ(get(kActor, GameObject::motion_index), 0);
    EXPECT_EQ(get(record, FlexibleStripShared::fade_in), 1);
    EXPECT_EQ(counter(), 346);

    // The hit sequence: the player keeps running at 30, one hit less at 35.
    in_state(17);
    put(kActor, GameObject::kind_word, 30);
    put(kActor, GameObject::hit_points, 5);
    caller.call(six_part_actor_state_hit_sequence, kActor);
    // The player's run level is raised so that he keeps running during the sequence.
    EXPECT_EQ(get(kPlayer, GameObject::run_level), 1);
    EXPECT_EQ(hook->last_call().arg(0), static_cast<uint32_t>(-104));
    put(kActor, GameObject::kind_word, 35);
    caller.call(six_part_actor_state_hit_sequence, kActor);
    EXPECT_EQ(sub(), 3);
    // The state that follows starts with a countdown of 30, and the hit is taken off here, at the
    // end of the sequence, not at the moment of contact.
    EXPECT_EQ(get(kWork, Work::countdown), 30u);
    EXPECT_EQ(get(kActor, GameObject::hit_points), 4);
    EXPECT_EQ(event->last_call().arg(0), Data::kEventHitEnd);
}

// The player's touch depends on both sides: in state 24 he is knocked up when his mode is 0 and
// gets a plain contact when it is 3, while in state 25 nothing happens. A thrown object sends the
// actor to state 18, and kind 0x4003 does nothing.
TEST_P(SixPartActorTest, TouchesKnockThePlayerPushThePartnerAndHitTheActor) {
    FakeFunction& knock = replace<shared_state_request_knock_up>("knock up");
    FakeFunction& contact = replace<shared_state_request_contact>("contact");
    FakeFunction& side = replace<box_nearest_side>("side").returns(1);
    struct Case {
        uint16_t kind;
        uint8_t actor_sub, other_mode;
        size_t knocks, contacts;
        bool hit;
    };
    const Case cases[] = {
        {game::ObjId::kPlayerKind, 24, 0, 1, 0, false},
        {game::ObjId::kPlayerKind, 24, 3, 0, 1, false},
        {game::ObjId::kPlayerKind, 25, 0, 0, 0, false},
        {Data::kThrownKind, 10, 0, 0, 0, true},
        {0x4003, 10, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << int{c.actor_sub});
        in_state(c.actor_sub);
        put(kOther, GameObject::kind_code, c.kind);
        put(kOther, GameObject::mode, c.other_mode);
        const size_t knocks = knock.call_count(), contacts = contact.call_count(), sounds = sound->call_count();
        caller.call(six_part_actor_touch, kActor, kOther, 0x80350000u, 0x80350010u);
        EXPECT_EQ(knock.call_count() - knocks, c.knocks);
        EXPECT_EQ(contact.call_count() - contacts, c.contacts);
        EXPECT_EQ(sub(), c.hit ? 18 : c.actor_sub);
        if (c.knocks + c.contacts != 0) {
            EXPECT_EQ(sound->calls()[sounds].arg(0), Data::kSoundTouch);
        }
    }
    // The partner is pushed away from the side it met.
    put(kOther, GameObject::kind_code, Data::kPartnerKind);
    // Side 1 pushes the partner left and side 2 pushes it right. Its sub-state is cleared each
    // time, so the 1 found afterwards comes from this touch.
    for (const auto& [met, push] : {std::pair{1u, -1.0f}, std::pair{2u, 1.0f}}) {
        side.returns(met);
        put(kOther, GameObject::sub_state, uint8_t{0});
        caller.call(six_part_actor_touch, kActor, kOther, 0x80350000u, 0x80350010u);
        EXPECT_EQ(get(kOther, GameObject::sub_state), 1);
        EXPECT_EQ(get(kOther, GameObject::velocity[0]), push);
    }
    // A bolt hits it; anything else does not.
    for (const uint16_t kind : {Data::kBoltKind, uint16_t{0x41A8}}) {
        in_state(10);
        put(kOther, GameObject::kind_code, kind);
        caller.call(six_part_actor_touch_bolt, kActor, kOther, 0u, 0u);
        EXPECT_EQ(sub(), kind == Data::kBoltKind ? 18 : 10);
    }
}

// The request to vanish goes out when the hit finds 4 left, not 5. With no strip record published
// the hit must work the same and leave the memory at kStrips alone.
TEST_P(SixPartActorTest, AHitAtFourLeftAsksTheStripsToVanishWhenThereAreAny) {
    for (const bool published : {false, true}) {
        SCOPED_TRACE(published);
        for (uint32_t a = 0; a < 0x44; a += 4) wr<uint32_t>(rdram(), kStrips + a, 0u);
        put(G, GameGlobals::strip_record, published ? kStrips : 0u);
        // 5 comes before 4 because the request stays set once written; the other way round, the 0
        // expected for 5 would fail.
        for (const int32_t hits : {5, 4}) {
            in_state(10);
            put(kActor, GameObject::hit_points, hits);
            caller.call(six_part_actor_hit, kActor);
            EXPECT_EQ(sub(), 18);
            EXPECT_EQ(sound->last_call().arg(0), Data::kSoundHit);
            EXPECT_EQ(event->last_call().arg(0), Data::kEventHit);
            EXPECT_EQ(get(kStrips, FlexibleStripShared::fade_out), published && hits == 4 ? 1 : 0);
        }
    }
}

// The ending runs as a chain: each routine installs the next in state_routine, from start to wait
// to spread to still. The test calls whatever is installed, as the game does each frame, so a
// broken link shows up.
TEST_P(SixPartActorTest, TheEndingSpreadsThePartsAndMovesTheGameOnOnce) {
    FakeFunction& unlisted = replace<object_category_lists_unregister>("unregister");
    FakeFunction& change = replace<game_state_change_request>("state change");
    replace<kind_free_instance_number>("instance").returns(800);
    FakeFunction& create = replace<object_create>("create").returns(kOther);
    FakeFunction& pending = replace<object_pending_add>("pending");
    in_state(23);
    put(G, GameGlobals::freeze_level, uint8_t{0});
    caller.call(six_part_actor_state_ending_start, kActor);
    EXPECT_EQ(unlisted.last_call().arg(0), kActor);
    EXPECT_EQ(get(G, GameGlobals::freeze_level), 1);
    EXPECT_EQ(get(kActor, GameObject::state_routine), game::address_of<six_part_actor_state_ending_wait>());
    // Seven frames leave the wait in place and the eighth moves on to the spread with its sound.
    for (int i = 0; i < 7; i++) caller.call_addr(get(kActor, GameObject::state_routine), kActor);
    EXPECT_EQ(get(kActor, GameObject::state_routine), game::address_of<six_part_actor_state_ending_wait>());
    caller.call_addr(get(kActor, GameObject::state_routine), kActor);
    EXPECT_EQ(get(kActor, GameObject::state_routine), game::address_of<six_part_actor_state_ending_spread>());
    EXPECT_EQ(sound->last_call().arg(0), Data::kSoundEnd);
    // Parts at x 29 and -29.5, y 3: two frames to spread.
    for (uint32_t i = 0; i < 6; i++) {
        // Even parts go right and odd ones left. The odd ones start half a unit nearer their end,
        // and all must stop at exactly 30 from the middle.
        put(part(i), GameObject::local_pos[0], i & 1 ? -29.5f : 29.0f);
        put(part(i), GameObject::local_pos[1], 3.0f);
    }
    // Four calls are more than the spread needs. The rest run the still routine, so a second
    // request for the state change would be counted.
    for (int i = 0; i < 4; i++) caller.call_addr(get(kActor, GameObject::state_routine), kActor);
    EXPECT_EQ(change.call_count(), 1u) << "once spread, then at rest";
    EXPECT_EQ(get(kActor, GameObject::state_routine), game::address_of<six_part_actor_state_still>());
    EXPECT_EQ(get(part(0), GameObject::local_pos[0]), 30.0f);
    EXPECT_EQ(get(part(1), GameObject::local_pos[0]), -30.0f);
    EXPECT_EQ(get(part(1), GameObject::local_pos[1]), 4.0f);
    // Over the ending's frames one object of kind 0x4014, every eighth.
    put(kActor, GameObject::state_routine, game::address_of<six_part_actor_state_ending_spread>());
    put(kActor, GameObject::kind_word, 0);
    // The spread is called directly here. The parts are already apart, so following state_routine
    // would soon end in the still routine and make no more objects.
    for (int i = 0; i < 16; i++) caller.call(six_part_actor_state_ending_spread, kActor);
    // 16 frames give two objects, at one in eight. The count also covers the four calls above,
    // which made none.
    EXPECT_EQ(create.call_count(), 2u);
    // The upper half of an id is its kind, and each object made is also queued as pending.
    EXPECT_EQ(create.last_call().arg(0) >> 16, Data::kEndingKind);
    EXPECT_EQ(std::bit_cast<float>(create.last_call().arg(3)), 80.0f);
    EXPECT_EQ(pending.call_count(), 2u);
}

// The tests run at the link address and again at another, so tables and graphics must be reached
// through the address at which the overlay was loaded.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SixPartActorTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
