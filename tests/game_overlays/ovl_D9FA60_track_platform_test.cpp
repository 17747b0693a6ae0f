// The track-riding platforms at their link address and elsewhere: the
// entry's groups, the shared set-up and its failures, the direction
// markers, the follower on and off the track, the turn, run, diagonal,
// junction and crossing codes, the arcs and their entry, the riding speed,
// the looping sounds, the bumper's squash and contact, the rotor's spin,
// the wheel's animation, child and fall, and the words the wheel draws.
#include <utility>
#include <vector>

#include "game/records/flock.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/matrix.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/step_block.h"
#include "game/records/track_platform.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ObjStepBlock;
using game::ProbeEntry;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::TrackPlatformOverlay;
using Work = game::TrackWork;

// The overlay is loaded from kRom at the test's parameter address, and kLink is one of the two
// addresses the suites run at. The records below sit at fixed places under 0x80400000, lower than
// both load addresses, so the loaded code and its tables do not cover them.
constexpr uint32_t kRom = 0xD9FA60, kLink = 0x80679CB0;
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80310000, kProbes = 0x80320000, kHeader = 0x80320100;
constexpr uint32_t kEntries = 0x80320200, kDesc = 0x80330000, kImages = 0x80340000, kPalette = 0x80350000;
constexpr uint32_t kWorkArea = 0x80360000, kPlayer = 0x80380000, kPlayerProbes = 0x80390000;
constexpr uint32_t kOther = 0x803A0000, kRegistry = 0x803B0000, kSlots = 0x803B0100, kList = 0x803C0000;
constexpr uint32_t kContext = 0x803D0000, kArgs = 0x803E0000, kScratch = 0x803F0000, kPaths = 0x803F8000;
// The column number that means no sound is held. The set-up writes it, the sound updates leave it
// in place when the free-column search itself answers 10, and a stop puts it back, which is why a
// second stop does nothing.
constexpr int16_t kNoColumn = 10;

uint32_t bits(float v) { return zadove_float_to_bits(v); }

// Tests call one overlay routine at a time on records built by hand, then read the records and the
// fakes back. The game functions that the routines reach outside the overlay are mostly replaced
// in SetUp, and the plain members at the end of the class steer what those fakes answer, so a test
// changes a member and not the fake.
class TrackPlatformTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base() const { return GetParam(); }
    // Offsets in Data are relative to the overlay, so table writes and expected table addresses go
    // through here. A raw offset, or an address fixed for kLink, would fail in the run at the
    // other load address.
    uint32_t at(uint32_t offset) const { return base() + offset; }
    void f32(uint32_t offset, float v) { mem().write<float>(at(offset), v); }
    void s32(uint32_t offset, int32_t v) { mem().write<int32_t>(at(offset), v); }
    void word(uint32_t offset, uint32_t v) { mem().write<uint32_t>(at(offset), v); }

    // Two tests call this again for every row of their tables, so it has to rebuild whatever a row
    // may have changed and install new fakes whose counts start at zero. It does not reset
    // no_work, player_now, free_column or playing; a test that changes those sets them itself.
    void SetUp() override {
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base()));
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_trig_constants(mem());
        for (uint32_t t = 0; t < Data::kTypes; t++) {
            // The values differ by type so that a wrong index shows up. Type 5, for instance, gets
            // row 5 % 3 = 2, speed 1 + 5 = 6 and direction row 5 % 2 = 1. Rows stay below 3 and
            // direction rows below 2 because the tables filled further down have just that many.
            s32(Data::kRows + 4 * t, static_cast<int32_t>(t % 3));
            f32(Data::kSpeeds + 4 * t, 1.0f + static_cast<float>(t));
            s32(Data::kDirectionRows + 4 * t, static_cast<int32_t>(t % 2));
        }
        const float markers[8] = {0.0f, 90.0f, 180.0f, -90.0f, 45.0f, 135.0f, -135.0f, -45.0f};
        // Two rows of four directions, one entry for each marker code from 5 to 8. Code 6 on
        // direction row 0 gives 90, and code 8 on direction row 1 gives the last entry, -45.
        for (uint32_t i = 0; i < 8; i++) f32(Data::kMarkerDirections + 4 * i, markers[i]);
        // The bumper, rotor and wheel codes come in fours and take their type from here by their
        // place in the four: 0x46A1 is second and gets type 5, 0x46A6 is third and gets 6, 0x46D7
        // is fourth and gets 7.
        for (uint32_t v = 0; v < 4; v++) s32(Data::kGroupTypes + 4 * v, static_cast<int32_t>(4 + v));
        for (uint32_t i = 0; i < 6; i++) f32(Data::kRotorSteps + 4 * i, 2.0f + static_cast<float>(i));
        for (uint32_t r = 0; r < 3; r++) {
            // Both tables are indexed by the type's row and not by the type. Type 4 is on row 1
            // and so has sound parameter 200; type 5 is on row 2 and has riding speed 3.5.
            s32(Data::kSoundParams + 4 * r, static_cast<int32_t>(100 * (r + 1)));
            f32(Data::kRidingSpeeds + 4 * r, 1.5f + static_cast<float>(r));
        }
        f32(Data::kBounceSpeeds, -4.0f);
        f32(Data::kBounceSpeeds + 4, 3.0f);
        // Each code's flag is the code plus 40, so the flag found in the work tells which entry
        // was read: code 3 leaves 43 and code 20 leaves 60. None of these values is 1, the one
        // that turns the rotor back.
        for (uint32_t c = 0; c < 32; c++) s32(Data::kCodeFlags + 4 * c, static_cast<int32_t>(c + 40));
        f32(Data::kPi, 3.14159274f);
        f32(Data::kSoundAbove, 2.0f);
        f32(Data::kSoundBelow, -2.0f);
        f32(Data::kBumperScale, 0.5f);
        f32(Data::kGravity, 0.5f);
        f32(Data::kChildDepth, 0.75f);
        f32(Data::kFallGravity, 0.25f);

        // The object starts with a hidden mark, mode 9, a made-up removal routine and sound column
        // 3. A set-up that succeeds has to overwrite the ones it owns, and one that fails has to
        // leave them as they are, so these values serve both tests.
        make<GameObject>(kObj)
            .set(GameObject::kind_code, uint16_t{0x40D9})
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::hidden, uint8_t{1})
            .set(GameObject::mode, uint8_t{9})
            .set(GameObject::removal_routine, 0x80123450u)
            .set(GameObject::sound_column, int16_t{3});
        // The graphics record is cleared so that a draw routine or flags word found there later
        // can only have come from the init under test; the failure test relies on draw_b still
        // being zero.
        for (uint32_t i = 0; i < 0x80; i += 4) mem().write<uint32_t>(kGfx + i, 0);
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader).set(ProbeHeader::count, 1u).set(ProbeHeader::entries, kEntries);
        make<ProbeEntry>(kEntries);
        put(kDesc, game::ObjKindDesc::images, kImages);
        put(kDesc, game::ObjKindDesc::image_data, kPalette);
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::probe_set, kPlayerProbes);
        make<ObjProbeSet>(kPlayerProbes);
        make<GameObject>(kOther).set(GameObject::kind_code, uint16_t{0x4100});
        // The spawn service is reached through the globals, then the registry, then its slot
        // array. The slots start empty, which the wheel has to accept as no service offered; the
        // child test fills the one slot it needs.
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        put(kRegistry, game::ObjList::slots, kSlots);
        for (uint32_t i = 0; i < 32; i++) mem().write<uint32_t>(kSlots + 4 * i, 0);

        alloc = &replace<object_work_alloc>("work").does([this](uint8_t*, zadove_context* ctx) {
            if (no_work) {
                ctx->r2 = 0;
                return;
            }
            // Left dirty: the set-up zeroes it.
            for (uint32_t i = 0; i < static_cast<uint32_t>(ctx->r5); i++) mem().write<uint8_t>(kWorkArea + i, 0xAB);
            // The block is filled with 0xAB over exactly the requested size before it is handed
            // out, so a field the set-up forgets to clear reads as garbage, and a request that is
            // too small leaves the tail unmarked.
            ctx->r2 = static_cast<int32_t>(kWorkArea);
        });
        destroy = &replace<object_destroy>("destroy");
        replace<probe_set_step>("probe step");
        // Answers whatever player_now holds, zero by default, so routines that look for the player
        // find none unless a test puts one there.
        replace<player_find>("player").does(
            [this](uint8_t*, zadove_context* ctx) { ctx->r2 = static_cast<int32_t>(player_now); });
        riders = &replace<carrier_riders_place_on_surface>("riders");
        pan_param = &replace<sound_args_pan_param>("pan param").returns(kArgs);
        replace<sound_args_pan>("pan").returns(kArgs);
        effect = &replace<sound_request_effect>("effect");
        // The answer comes from free_column at call time, so one test can go from no free column
        // (10) to column 3 without installing the fake again.
        start_free = &replace<sound_request_table_start_free>("start free").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = free_column;
        });
        start = &replace<sound_request_table_start>("start");
        busy = &replace<sound_request_table_busy>("busy").does(
            [this](uint8_t*, zadove_context* ctx) { ctx->r2 = playing ? 1 : 0; });
        update = &replace<sound_request_table_update>("update");
        stop = &replace<sound_request_table_stop>("stop");
        release = &replace<object_release_hook_default>("release");
        knock = &replace<shared_state_request_knock_away>("knock away").returns(1);
        deflect = &replace<speed_deflect_off>("deflect");
        hit_away = &replace<defeat_hit_away>("hit away");
        // Stands in for the palette load by adding one recognisable command to the list: it writes
        // two words at the cursor, the second being the caller's fourth argument, and moves the
        // cursor on by 8. The drawing test can then check both the palette address and its
        // position among the other commands.
        palette = &replace<palette_load_for_ci>("palette").does([this](uint8_t*, zadove_context* ctx) {
            const auto holder = static_cast<uint32_t>(ctx->r4);
            const uint32_t cursor = mem().read<uint32_t>(holder);
            mem().write<uint32_t>(cursor, 0x12345678u);
            mem().write<uint32_t>(cursor + 4, static_cast<uint32_t>(ctx->r7));
            mem().write<uint32_t>(holder, cursor + 8);
        });
    }

    // The work as the set-up leaves it, for the routines that follow.
    uint32_t ready(uint32_t type = 2, uint32_t size = Data::kWheelWorkSize) {
        // Stands in for the init: work cleared, then type, row, a fall step of 0.5 and a fall
        // limit of 2. The kind routine, speed and group stay zero, and object fields not written
        // here keep what the previous row left, so a test sets for itself the others its routine
        // reads.
        for (uint32_t i = 0; i < size; i++) mem().write<uint8_t>(kWorkArea + i, 0);
        put(kObj, GameObject::work, kWorkArea);
        put(kWorkArea, Work::type, static_cast<int32_t>(type));
        put(kWorkArea, Work::row, static_cast<int32_t>(type % 3));
        put(kObj, GameObject::velocity_step[1], 0.5f);
        put(kObj, GameObject::target_velocity[1], 2.0f);
        return kWorkArea;
    }
    // Puts a tile under the object's single probe entry. The routine under test sees it only while
    // the header's probe count is not zero.
    void tile(uint16_t code) { put(kEntries, ProbeEntry::code, code); }
    float vx() const { return get(kObj, GameObject::velocity[0]); }
    float vy() const { return get(kObj, GameObject::velocity[1]); }
    float dir() const { return get(kWorkArea, Work::direction); }

    // These four are read by the fakes when they are called, not when they are installed. The
    // defaults describe the plain case: work can be had, no player is about, column 3 is free and
    // a started sound is still playing.
    bool no_work = false;
    uint32_t player_now = 0;
    int32_t free_column = 3;
    bool playing = true;
    FakeFunction *alloc = nullptr, *destroy = nullptr, *riders = nullptr, *pan_param = nullptr, *effect = nullptr,
                 *start_free = nullptr, *start = nullptr, *busy = nullptr, *update = nullptr, *stop = nullptr,
                 *release = nullptr, *knock = nullptr, *deflect = nullptr, *hit_away = nullptr, *palette = nullptr;
};

TEST_P(TrackPlatformTest, EntryPicksTheInitByTheCodesGroup) {
    // Both ends of each group of four are listed with the codes just outside them, since an
    // off-by-one in a range test would show there. Whatever is in no group goes to the platform's
    // init, even 0x469F, which is no track code; that init is the one that turns down codes
    // outside its own types.
    const std::pair<uint16_t, uint32_t> rows[] = {
        {0x46A0, game::address_of<track_bumper_init>()},   {0x46A3, game::address_of<track_bumper_init>()},
        {0x46A4, game::address_of<track_rotor_init>()},    {0x46A7, game::address_of<track_rotor_init>()},
        {0x46D4, game::address_of<track_wheel_init>()},    {0x46D7, game::address_of<track_wheel_init>()},
        {0x469F, game::address_of<track_platform_init>()}, {0x46A8, game::address_of<track_platform_init>()},
        {0x46D3, game::address_of<track_platform_init>()}, {0x46D8, game::address_of<track_platform_init>()},
        {0x40D7, game::address_of<track_platform_init>()}};
    for (const auto& [kind, init] : rows) {
        mem().write<uint16_t>(kArgs, kind);
        EXPECT_EQ(call_u32(track_platform_entry, kArgs), init) << std::hex << kind;
    }
}

// Each group's init: the shared set-up with its routine, group, type and
// size, then what the group adds.
TEST_P(TrackPlatformTest, EachGroupIsSetUpOnTheSharedFrame) {
    struct Row {
        uint16_t kind;
        uint32_t routine, size;
        int32_t group, type;
    };
    // For the track group the type is the code less 0x40D7, so 0x40D9 is type 2 and 0x40E2 is type
    // 11, the last. The other three take theirs from the group types table. Sizes differ because
    // each group adds its own fields behind the shared ones.
    const Row rows[] = {
        {0x40D9, game::address_of<track_platform_routine>(), 44, 0, 2},
        {0x40E2, game::address_of<track_platform_routine>(), 44, 0, 11},
        {0x46A1, game::address_of<track_bumper_routine>(), 52, 1, 5},
        {0x46A6, game::address_of<track_rotor_routine>(), 48, 2, 6},
        {0x46D7, game::address_of<track_wheel_routine>(), 952, 3, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << std::hex << row.kind);
        SetUp();
        put(kObj, GameObject::kind_code, row.kind);
        // Cleared first, so that finding 1 afterwards proves this init raised it and not an
        // earlier row.
        put(game::ObjectRun::change_flag, uint8_t{0});
        mem().write<uint16_t>(kArgs, row.kind);
        // The entry returns the address of an init without running it, so the result is called
        // here with the object, as the entry's caller is meant to do.
        caller.call_addr(call_u32(track_platform_entry, kArgs), kObj);
        ASSERT_EQ(alloc->call_count(), 1u);
        EXPECT_EQ(alloc->last_call().arg(1), row.size);
        const uint32_t w = get(kObj, GameObject::work);
        ASSERT_EQ(w, kWorkArea);
        // The allocator left 0xABABABAB in these fields, so zero here means the set-up cleared
        // them and did not rely on receiving clean memory.
        EXPECT_EQ(get(w, Work::latch), 0);
        EXPECT_EQ(get(w, Work::armed), 0);
        EXPECT_EQ(get(w, Work::row), row.type % 3);
        EXPECT_EQ(get(w, Work::speed), 1.0f + static_cast<float>(row.type));
        EXPECT_EQ(get(w, Work::kind_routine), row.routine);
        EXPECT_EQ(get(w, Work::group), row.group);
        EXPECT_EQ(get(w, Work::type), row.type);
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), at(Data::kGfx));
        EXPECT_EQ(get(kObj, GameObject::hidden), 0);
        EXPECT_EQ(get(kObj, GameObject::fullness), 255);
        EXPECT_EQ(get(kObj, GameObject::mode), 0);
        EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<track_kind_frame>());
        EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
        EXPECT_EQ(get(kObj, GameObject::velocity_step[1]), 0.5f);
        EXPECT_EQ(get(kObj, GameObject::target_velocity[1]), 2.0f);
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
        if (row.group == Data::kGroupTrack) {
            EXPECT_EQ(get(kObj, GameObject::removal_routine), game::address_of<track_platform_release>());
            // Sits in the last word of the 44-byte work, so a clearing loop that stops one word
            // short would leave 0xAB bytes here.
            EXPECT_EQ(get(kObj, GameObject::sound_column), kNoColumn);
            // The zeroing reaches the last field.
            EXPECT_EQ(get(w, Work::code_flag), 0);
        } else if (row.group == Data::kGroupBumper) {
            EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine_a), game::address_of<track_bumper_contact>());
            EXPECT_EQ(get(kObj, GameObject::removal_routine), game::address_of<track_bumper_release>());
            EXPECT_EQ(get(kObj, GameObject::sound_column), kNoColumn);
            EXPECT_EQ(get(w, Work::path), 0);
        } else if (row.group == Data::kGroupRotor) {
            EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<removal_routine_empty>());
            // The rotor's step table has half as many entries as there are types, two neighbouring
            // types sharing one. Type 6 reads entry 3, which the fixture filled with 2 + 3 = 5.
            EXPECT_EQ(get(w, Work::spin_step), 5.0f) << "step of type 6 >> 1";
            EXPECT_EQ(get(kObj, GameObject::removal_routine), game::address_of<track_rotor_release>());
            EXPECT_EQ(get(kObj, GameObject::sound_column), kNoColumn);
        } else {
            EXPECT_EQ(get(kGfx, ObjGfx::draw_b), game::address_of<wheel_draw>());
            EXPECT_EQ(get(w, Work::buffer), 0);
            EXPECT_EQ(mem().read<uint32_t>(w + 948), 0u) << "the whole 952 bytes zeroed";
        }
        EXPECT_EQ(destroy->call_count(), 0u);
    }
}

// Without work the object is destroyed and nothing more written to it; a
// track code outside the twelve types has no rows and is destroyed unread.
TEST_P(TrackPlatformTest, AnObjectThatCannotBeSetUpIsDestroyed) {
    // The first four kinds are valid and fail for want of work. The last three are track codes
    // outside 0x40D7 to 0x40E2: one below, one above and one far below.
    for (const uint16_t kind : {uint16_t{0x40D9}, uint16_t{0x46A0}, uint16_t{0x46A4}, uint16_t{0x46D4},
                                uint16_t{0x40D6}, uint16_t{0x40E3}, uint16_t{0x4000}}) {
        SCOPED_TRACE(::testing::Message() << std::hex << kind);
        SetUp();
        const bool bad_type = kind == 0x40D6 || kind == 0x40E3 || kind == 0x4000;
        // Work is refused only for the valid kinds. For a bad type the allocator would have
        // succeeded, so the destruction there, with no allocation asked for, can only come from
        // the type check.
        no_work = !bad_type;
        put(kObj, GameObject::kind_code, kind);
        // A stale pointer is planted so that the check below can tell a stored null result from a
        // field that was never written.
        put(kObj, GameObject::work, 0x80777770u);
        mem().write<uint16_t>(kArgs, kind);
        caller.call_addr(call_u32(track_platform_entry, kArgs), kObj);
        ASSERT_EQ(destroy->call_count(), 1u);
        EXPECT_EQ(destroy->last_call().arg(0), kObj);
        EXPECT_EQ(alloc->call_count(), bad_type ? 0u : 1u);
        if (!bad_type) {
            EXPECT_EQ(get(kObj, GameObject::work), 0u);
        }
        // The values SetUp planted must survive. Were the removal routine already replaced when
        // the work is missing, destroying the object would run a release that expects the kind's
        // own set-up to be finished.
        EXPECT_EQ(get(kObj, GameObject::removal_routine), 0x80123450u);
        EXPECT_EQ(get(kObj, GameObject::sound_column), 3);
        EXPECT_EQ(get(kObj, GameObject::state_routine), 0u);
        EXPECT_EQ(get(kObj, GameObject::mode), 9);
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine_a), 0u);
        EXPECT_EQ(get(kGfx, ObjGfx::draw_b), 0u);
    }
}

// A marker arms only a platform neither armed nor latched, and only codes
// 5-8 of the code class are markers.
TEST_P(TrackPlatformTest, MarkersGiveTheFirstDirectionByTheTypesRow) {
    struct Row {
        int32_t armed, latch;
        uint16_t tile;
        uint32_t type;
        bool arms;
        float direction;
    };
    // Tiles 0x3805 and 0x3F05 both count, so the high byte may vary within the class, while 0x3005
    // and 0x4005 lie outside it. 0x3825 guards the low byte: cut down to five bits it would read
    // as code 5 and arm the platform by mistake. The last three rows show that armed or latched
    // alone is enough to ignore a marker.
    const Row rows[] = {
        {0, 0, 0x3805, 0, true, 0.0f},   {0, 0, 0x3806, 2, true, 90.0f}, {0, 0, 0x3807, 0, true, 180.0f},
        {0, 0, 0x3808, 1, true, -45.0f}, {0, 0, 0x3F05, 3, true, 45.0f}, {0, 0, 0x3804, 0, false, 7.0f},
        {0, 0, 0x3809, 0, false, 7.0f},  {0, 0, 0x3825, 0, false, 7.0f}, {0, 0, 0x4005, 0, false, 7.0f},
        {0, 0, 0x3005, 0, false, 7.0f},  {1, 0, 0x3806, 0, false, 7.0f}, {0, 1, 0x3806, 0, false, 7.0f},
        {0, 2, 0x3806, 0, false, 7.0f},
    };
    for (const Row& row : rows) {
        const uint32_t w = ready(row.type);
        put(w, Work::armed, row.armed);
        put(w, Work::latch, row.latch);
        // No table entry holds 7, so finding it again means that the direction was not written at
        // all, and not that it was written with an equal value.
        put(w, Work::direction, 7.0f);
        caller.call(track_marker_direction, w, uint32_t{row.tile});
        SCOPED_TRACE(::testing::Message() << std::hex << row.tile << " " << row.armed << row.latch);
        EXPECT_EQ(get(w, Work::armed), row.arms ? 1 : row.armed);
        EXPECT_EQ(get(w, Work::direction), row.direction);
    }
}

// The follower: empty and off-map tiles, unarmed platforms and tiles of
// no track class fall or leave the track; armed ones run the code's
// routine (none for codes without one) and take its flag and velocity.
TEST_P(TrackPlatformTest, TheFollowerSteersOnTheTrackAndFallsOffIt) {
    // One fake serves codes 1 to 20, so its second argument, the whole tile, is what shows that
    // the right code was passed on. Codes from 21 up have a null entry, and the follower has to
    // skip the call for them.
    FakeFunction& routine = fake(0x807E0100, "code routine");
    for (uint32_t c = 1; c <= 20; c++) word(Data::kCodeRoutines + 4 * c, routine.addr());
    word(Data::kCodeRoutines, 0x807E0200u);  // entry 0 is no routine: never called
    for (uint32_t c = 21; c < 32; c++) word(Data::kCodeRoutines + 4 * c, 0);
    struct Row {
        uint16_t tile;
        uint32_t probes;
        int32_t armed, latch;
        int32_t routine_code;  // -1: no routine run
        float vx, vy;
        int32_t armed_after, latch_after, flag_after;
    };
    // In the falling rows the downward speed goes from 1.75 by 0.5 to 2.25 and is cut to the limit
    // of 2, while the sideways speed of 1 is kept. Such a platform stays armed if it was, because
    // only a latched one leaves the track. The latch alone decides that, as the row that is
    // latched but not armed shows.
    const Row rows[] = {
        // Falling: gravity to the limit.
        {0x0000, 1, 0, 0, -1, 1.0f, 2.0f, 0, 0, -1},
        {0xFFFF, 1, 1, 0, -1, 1.0f, 2.0f, 1, 0, -1},
        {0x3803, 1, 0, 0, -1, 1.0f, 2.0f, 0, 0, -1},
        {0x3803, 0, 1, 0, -1, 1.0f, 2.0f, 1, 0, -1},
        {0x0301, 1, 1, 0, -1, 1.0f, 2.0f, 1, 0, -1},
        // Leaving the track: speed 3 along 90 degrees, then unlatched.
        {0x0000, 1, 1, 1, -1, 0.0f, 3.0f, 0, 0, -1},
        {0x3000, 1, 1, 2, -1, 0.0f, 3.0f, 0, 0, -1},
        {0x0000, 1, 0, 2, -1, 0.0f, 3.0f, 0, 0, -1},
        // On track codes: radian cosine and sine of 90 degrees.
        {0x3803, 1, 1, 0, 3, 0.0f, 3.0f, 1, 1, 43},
        {0x3914, 1, 1, 2, 20, 0.0f, 3.0f, 1, 1, 60},
        {0x3800, 1, 1, 0, -1, 0.0f, 3.0f, 1, 1, 40},
        {0x3815, 1, 1, 0, -1, 0.0f, 3.0f, 1, 1, 61},
        // A marker arms the platform and its code runs at once.
        {0x3806, 1, 0, 0, 6, 0.0f, 3.0f, 1, 1, 46},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << std::hex << row.tile << std::dec << " armed " << row.armed << " latch " << row.latch);
        const uint32_t w = ready(2);
        put(kHeader, ProbeHeader::count, row.probes);
        tile(row.tile);
        put(w, Work::armed, row.armed);
        put(w, Work::latch, row.latch);
        put(w, Work::speed, 3.0f);
        // Speed 3 along 90 degrees gives (0, 3), and positive y is downwards. The 3 is above the
        // fall limit of 2, so these rows also show that the limit is not applied in the frame that
        // leaves the track.
        put(w, Work::direction, 90.0f);
        // No entry in the flag table is -1, so a row that expects -1 proves that falling and
        // leaving do not read the table.
        put(w, Work::code_flag, -1);
        put(kObj, GameObject::velocity[0], 1.0f);
        put(kObj, GameObject::velocity[1], 1.75f);
        const size_t before = routine.call_count();
        caller.call(track_step, kObj);
        ASSERT_EQ(routine.call_count() - before, row.routine_code < 0 ? 0u : 1u);
        if (row.routine_code >= 0) {
            EXPECT_EQ(routine.last_call().arg(0), kObj);
            EXPECT_EQ(routine.last_call().arg(1), row.tile);
        }
        // Compared with a tolerance because the cosine of 90 degrees, worked out from a rounded pi
        // in radians, comes to a tiny number and not to exact zero.
        EXPECT_NEAR(vx(), row.vx, 1e-6);
        EXPECT_NEAR(vy(), row.vy, 1e-6);
        EXPECT_EQ(get(w, Work::armed), row.armed_after);
        EXPECT_EQ(get(w, Work::latch), row.latch_after);
        EXPECT_EQ(get(w, Work::code_flag), row.flag_after);
    }
}

// The code routines on the cell's places and the directions they take.
TEST_P(TrackPlatformTest, TrackCodesCentreTurnAndSplitTheWay) {
    // Turn 1: past the centre in x (sign 1) heads 90, held on the row's
    // centre; turn 2: past the centre in y (sign -1) heads 180, centred in x.
    s32(Data::kTurnSigns, 1);
    // The turn tables start at code 1, so these are code 1's entries and those at +4 are code 2's.
    // Axis 0 is x and 1 is y. In the cell from (96, 32) to (112, 48), with its centre at (104,
    // 40), code 1 turns at x = 100.5 and not at 108, yet y is set to 40 both times.
    f32(Data::kTurnDirections, 90.0f);
    s32(Data::kTurnTestAxes, 0);
    s32(Data::kTurnCentreAxes, 1);
    s32(Data::kTurnSigns + 4, -1);
    f32(Data::kTurnDirections + 4, 180.0f);
    s32(Data::kTurnTestAxes + 4, 1);
    s32(Data::kTurnCentreAxes + 4, 0);
    // Junction halves: their routines try a direction of 999, which the
    // junction never keeps.
    FakeFunction& half_a = fake(0x807E0300, "first half");
    FakeFunction& half_b = fake(0x807E0400, "second half");
    for (FakeFunction* h : {&half_a, &half_b})
        h->does([this](uint8_t*, zadove_context*) { put(kWorkArea, Work::direction, 999.0f); });
    // The y tables start at code 9, so +4 is code 10; the first array is for the upper half of the
    // cell and the second for the lower. An entry pairs the heading a platform arrives with and
    // the heading it is given, so code 9 turns 0 into 90 in the upper half.
    word(Data::kJunctionYRoutines[0], half_a.addr());
    word(Data::kJunctionYRoutines[1] + 4, half_b.addr());  // code 10's lower half
    f32(Data::kJunctionYEntries[0], 0.0f);
    f32(Data::kJunctionYExits[0], 90.0f);
    f32(Data::kJunctionYEntries[1] + 4, 180.0f);
    f32(Data::kJunctionYExits[1] + 4, -90.0f);
    word(Data::kJunctionXRoutines[0] + 12, half_a.addr());  // code 16
    word(Data::kJunctionXRoutines[1] + 12, half_b.addr());
    // Both halves of code 16 are entered at 90, but the left one sends the platform to 180 and the
    // right one to 0, so the result depends on which side of the centre it is on.
    f32(Data::kJunctionXEntries[0] + 12, 90.0f);
    f32(Data::kJunctionXExits[0] + 12, 180.0f);
    f32(Data::kJunctionXEntries[1] + 12, 90.0f);
    f32(Data::kJunctionXExits[1] + 12, 0.0f);
    // Crossing 18: in at 180 in the left lower quarter row (index 25); in
    // at any other way on the right upper row (index 18).
    word(Data::kCrossingRoutines + 4 * 25, half_a.addr());
    // The half has just written 999, so finding 77 shows that the crossing writes its own
    // direction after the half's routine has run. At a junction the arriving heading comes back
    // instead, unless it equals the entry heading.
    f32(Data::kCrossingDirections + 4 * 25, 77.0f);
    word(Data::kCrossingRoutines + 4 * 18, half_b.addr());
    f32(Data::kCrossingDirections + 4 * 18, 33.0f);

    using Fn = zadove_func_ptr;
    struct Row {
        Fn routine;
        uint16_t tile;
        float x, y, dir;
        float x_after, y_after, dir_after;
        FakeFunction* half;
    };
    // The diagonals work from the offset in the cell: x = 100.5 is 4.5 in, so rising gives y = 48
    // - 4.5 = 43.5 and falling gives 32 + 4.5 = 36.5. The runs snap to the centre line and pick
    // the nearer way: across, 90 still means 0 but 100 means 180. At junctions 39.9 is in the
    // upper half and 40.0, the centre itself, in the lower.
    const Row rows[] = {
        {track_code_turn, 0x3801, 100.5f, 37.25f, 0.0f, 100.5f, 40.0f, 90.0f, nullptr},
        {track_code_turn, 0x3801, 108.0f, 37.25f, 0.0f, 108.0f, 40.0f, 0.0f, nullptr},
        {track_code_turn, 0x3801, 100.5f, 47.0f, 90.0f, 100.5f, 40.0f, 90.0f, nullptr},
        {track_code_turn, 0x3802, 100.5f, 45.0f, 0.0f, 104.0f, 45.0f, 180.0f, nullptr},
        {track_code_turn, 0x3802, 100.5f, 36.0f, 0.0f, 104.0f, 36.0f, 0.0f, nullptr},
        {track_code_vertical_run, 0x3809, 100.5f, 37.0f, 45.0f, 104.0f, 37.0f, 90.0f, nullptr},
        {track_code_vertical_run, 0x3809, 111.0f, 37.0f, 0.0f, 104.0f, 37.0f, -90.0f, nullptr},
        {track_code_horizontal_run, 0x3809, 100.5f, 37.25f, 0.0f, 100.5f, 40.0f, 0.0f, nullptr},
        {track_code_horizontal_run, 0x3809, 100.5f, 37.25f, 90.0f, 100.5f, 40.0f, 0.0f, nullptr},
        {track_code_horizontal_run, 0x3809, 100.5f, 37.25f, 100.0f, 100.5f, 40.0f, 180.0f, nullptr},
        {track_code_horizontal_run, 0x3809, 100.5f, 37.25f, -100.0f, 100.5f, 40.0f, 180.0f, nullptr},
        {track_code_diagonal_rising, 0x3809, 100.5f, 37.0f, 0.0f, 100.5f, 43.5f, -45.0f, nullptr},
        {track_code_diagonal_rising, 0x3809, 100.5f, 37.0f, 180.0f, 100.5f, 43.5f, 135.0f, nullptr},
        {track_code_diagonal_rising, 0x3809, 100.5f, 37.0f, -170.0f, 100.5f, 43.5f, 135.0f, nullptr},
        {track_code_diagonal_falling, 0x3809, 100.5f, 37.0f, 0.0f, 100.5f, 36.5f, 45.0f, nullptr},
        {track_code_diagonal_falling, 0x3809, 100.5f, 37.0f, 180.0f, 100.5f, 36.5f, -135.0f, nullptr},
        {track_code_diagonal_falling, 0x3809, 100.5f, 37.0f, -90.0f, 100.5f, 36.5f, -135.0f, nullptr},
        {track_code_junction_by_y, 0x3809, 100.0f, 35.0f, 0.0f, 100.0f, 35.0f, 90.0f, &half_a},
        {track_code_junction_by_y, 0x3809, 100.0f, 39.9f, 45.0f, 100.0f, 39.9f, 45.0f, &half_a},
        {track_code_junction_by_y, 0x380A, 100.0f, 40.0f, 180.0f, 100.0f, 40.0f, -90.0f, &half_b},
        {track_code_junction_by_x, 0x3810, 99.0f, 40.0f, 90.0f, 99.0f, 40.0f, 180.0f, &half_a},
        {track_code_junction_by_x, 0x3810, 104.0f, 40.0f, 90.0f, 104.0f, 40.0f, 0.0f, &half_b},
        {track_code_junction_by_x, 0x3810, 104.0f, 40.0f, 0.0f, 104.0f, 40.0f, 0.0f, &half_b},
        {track_code_crossing, 0x3812, 103.0f, 40.0f, 180.0f, 103.0f, 40.0f, 77.0f, &half_a},
        {track_code_crossing, 0x3812, 110.0f, 32.0f, 0.0f, 110.0f, 32.0f, 33.0f, &half_b},
        {track_code_crossing, 0x3812, 110.0f, 39.0f, 45.0f, 110.0f, 39.0f, 33.0f, &half_b},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << std::hex << row.tile << std::dec << " at " << row.x << "," << row.y << " heading " << row.dir);
        ready(2);
        put(kObj, GameObject::local_pos[0], row.x);
        put(kObj, GameObject::local_pos[1], row.y);
        put(kWorkArea, Work::direction, row.dir);
        // The two fakes live through the whole table, so calls are counted as differences. Exactly
        // the named half may run; a routine that tried both would still end on a plausible
        // direction.
        const size_t a = half_a.call_count(), b = half_b.call_count();
        caller.call(row.routine, kObj, uint32_t{row.tile});
        EXPECT_EQ(get(kObj, GameObject::local_pos[0]), row.x_after);
        EXPECT_EQ(get(kObj, GameObject::local_pos[1]), row.y_after);
        EXPECT_EQ(dir(), row.dir_after);
        EXPECT_EQ(half_a.call_count() - a, row.half == &half_a ? 1u : 0u);
        EXPECT_EQ(half_b.call_count() - b, row.half == &half_b ? 1u : 0u);
        if (row.half != nullptr) {
            EXPECT_EQ(row.half->last_call().arg(0), kObj);
            EXPECT_EQ(row.half->last_call().arg(1), row.tile);
        }
    }
}

// Arc 1 (reference 90, start bounds -60 and 60) of index 2: centre 16
// right of the cell's corner, profile 1 (radius 16, 2 degrees a unit of
// speed).
class TrackArcTest : public TrackPlatformTest {
protected:
    void SetUp() override {
        TrackPlatformTest::SetUp();
        // Index 2 is reached by tile 0x3822 and index 83 by 0x403C. Both get the same geometry, so
        // the last entry of the tables has to give the same motion as an early one.
        for (uint32_t i : {2u, 83u}) {
            f32(Data::kArcCentreX + 4 * i, 16.0f);
            f32(Data::kArcCentreY + 4 * i, 0.0f);
            s32(Data::kArcNumbers + 4 * i, 1);
            s32(Data::kArcProfiles + 4 * i, 1);
        }
        // The arc number and the profile are two separate indexes, both 1 here, so everything from
        // this line on is written at +4. The reference and bounds belong to the arc, the radius
        // and step to the profile.
        f32(Data::kArcReference + 4, 90.0f);
        f32(Data::kArcLower + 4, -60.0f);
        f32(Data::kArcUpper + 4, 60.0f);
        f32(Data::kArcRadius + 4, 16.0f);
        f32(Data::kArcStep + 4, 2.0f);
    }
};

TEST_P(TrackArcTest, EnteringAnArcSetsTheSenseAndHoldsTheStartAngle) {
    struct Row {
        float angle;
        int32_t sense;
        float angle_after;
    };
    // Headings of 120 and -100 take sense 1, while 0, 80 and -90 take sense 0. Each sense then
    // checks one bound: sense 1 raises -100 to the lower bound of -60 but lets 120 stand, and
    // sense 0 brings 80 down to the upper bound of 60 but lets -90 stand.
    for (const Row& row : {Row{120.0f, 1, 120.0f}, Row{-100.0f, 1, -60.0f}, Row{0.0f, 0, 0.0f}, Row{80.0f, 0, 60.0f},
                           Row{-90.0f, 0, -90.0f}}) {
        const uint32_t w = ready();
        put(w, Work::direction, row.angle);
        // The sense is kept in the object's outcode field, not in the work. It starts at 7, which
        // is neither sense, so a missing write would be noticed.
        put(kObj, GameObject::outcode, 7);
        caller.call(track_arc_enter, kObj, w, 1u, 2u);
        EXPECT_EQ(get(kObj, GameObject::outcode), row.sense) << row.angle;
        EXPECT_EQ(get(w, Work::direction), row.angle_after) << row.angle;
        EXPECT_EQ(get(w, Work::arc), 1);
        EXPECT_EQ(get(w, Work::arc_profile), 1);
    }
}

// Riding the arc: the velocity puts the platform on the circle about
// (112, 32) this frame; the entry runs when the arc is new.
TEST_P(TrackArcTest, RidingAnArcCirclesItsCentre) {
    struct Row {
        uint16_t tile;
        int32_t latch, arc, sense;
        float angle, speed;
        float angle_after, vx, vy;
    };
    // The angle moves by speed times 2, down for sense 0 and up for sense 1. In the first row 45
    // takes 0 to -90, whose place on the circle is (112 + 16, 32) = (128, 32); from (100, 40) that
    // needs a velocity of (28, -8). In the second, 150 + 30 = 180 is the place (112, 48), so the
    // velocity is (12, 8).
    const Row rows[] = {
        // Entered at 0: angle falls by 90 to -90.
        {0x3822, 0, 0, 7, 0.0f, 45.0f, -90.0f, 28.0f, -8.0f},
        // Entered at 150 (sense 1): 180 is not wrapped, phi = 0.
        {0x3822, 0, 0, 7, 150.0f, 15.0f, 180.0f, 12.0f, 8.0f},
        // 170 + 100 wraps to -90, phi = -270.
        {0x3822, 0, 0, 7, 170.0f, 50.0f, -90.0f, -4.0f, -8.0f},
        // Already on arc 1: no entry, the sense it had is kept.
        {0x3822, 2, 1, 1, 0.0f, 45.0f, 90.0f, 28.0f, -8.0f},
        // On another arc: entered again.
        {0x3822, 2, 3, 1, 0.0f, 45.0f, -90.0f, 28.0f, -8.0f},
        // Arc index 83 of the other class, the last of the tables.
        {0x403C, 0, 0, 7, 0.0f, 45.0f, -90.0f, 28.0f, -8.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << std::hex << row.tile << std::dec << " latch " << row.latch << " at " << row.angle);
        const uint32_t w = ready();
        put(kObj, GameObject::local_pos[0], 100.0f);
        put(kObj, GameObject::local_pos[1], 40.0f);
        tile(row.tile);
        put(w, Work::armed, 1);
        // Together the latch and the arc number decide whether the arc counts as new. Latched on
        // arc 1 keeps the planted sense of 1 and goes up to 90; latched on arc 3, the same sense
        // is worked out again as 0 and the angle goes down to -90.
        put(w, Work::latch, row.latch);
        put(w, Work::arc, row.arc);
        put(w, Work::arc_profile, 1);
        put(kObj, GameObject::outcode, row.sense);
        put(w, Work::direction, row.angle);
        put(w, Work::speed, row.speed);
        caller.call(track_step, kObj);
        EXPECT_EQ(get(w, Work::latch), Work::kLatchArc);
        EXPECT_EQ(get(w, Work::arc), 1);
        EXPECT_EQ(get(w, Work::direction), row.angle_after);
        EXPECT_NEAR(vx(), row.vx, 1e-5);
        EXPECT_NEAR(vy(), row.vy, 1e-5);
    }
}

// Arc indexes 84-86 lie past the tables: such a tile is no track tile, the
// platform leaves the track as off any other.
TEST_P(TrackArcTest, ArcIndexesPastTheTablesAreNoTrack) {
    // The three tiles also use different high bytes, so the upper limit has to hold over the class
    // and not just for 0x40.
    for (const uint16_t t : {uint16_t{0x403D}, uint16_t{0x433E}, uint16_t{0x473F}}) {
        const uint32_t w = ready();
        tile(t);
        put(w, Work::armed, 1);
        // Starts on an arc, so the tile has to release the platform actively. It then goes off
        // along its last direction: speed 2 at 0 degrees is exactly (2, 0).
        put(w, Work::latch, Work::kLatchArc);
        put(w, Work::arc, 1);
        put(w, Work::direction, 0.0f);
        put(w, Work::speed, 2.0f);
        caller.call(track_step, kObj);
        EXPECT_EQ(get(w, Work::latch), Work::kLatchNone) << std::hex << t;
        EXPECT_EQ(get(w, Work::armed), 0);
        EXPECT_EQ(get(w, Work::direction), 0.0f);
        EXPECT_EQ(vx(), 2.0f);
        EXPECT_EQ(vy(), 0.0f);
    }
}

// The frame: the follower, the kind's routine, and the riding speed while
// the player stands on this object, kept after.
TEST_P(TrackPlatformTest, ThePlayerRidingSetsTheRidingSpeed) {
    FakeFunction& routine = fake(0x807E0500, "kind routine");
    struct Row {
        uint32_t player, carrier;
        float speed_after;
    };
    // Only the first row has both a player and this object as his carrier, and gets row 2's riding
    // speed of 3.5. In the last the carrier field still names the object, but without a player it
    // must not count. A platform not ridden keeps 9, so the speed is never put back.
    for (const Row& row :
         {Row{kPlayer, kObj, 3.5f}, Row{kPlayer, kOther, 9.0f}, Row{kPlayer, 0, 9.0f}, Row{0, kObj, 9.0f}}) {
        const uint32_t w = ready(5);  // row 2
        put(w, Work::kind_routine, routine.addr());
        put(w, Work::speed, 9.0f);
        player_now = row.player;
        put(kPlayerProbes, ObjProbeSet::carrier, row.carrier);
        const size_t before = routine.call_count();
        caller.call(track_kind_frame, kObj);
        ASSERT_EQ(routine.call_count() - before, 1u);
        EXPECT_EQ(routine.last_call().arg(0), kObj);
        EXPECT_EQ(get(w, Work::speed), row.speed_after) << std::hex << row.player << " " << row.carrier;
    }
}

// The platform's frames change every seventh frame, six of them; its sound
// plays while it is faster than its bounds either way.
TEST_P(TrackPlatformTest, ThePlatformAnimatesAndSoundsWhileFast) {
    struct Row {
        uint32_t counter;
        uint16_t frame;
        float speed;
        uint32_t counter_after;
        uint16_t frame_after;
        bool sounds;
    };
    // The counter runs from 0 to 6, and the frame moves on as it wraps, with 5 going back to 0.
    // Speeds of exactly 2 and -2 stay silent, so both sound bounds are strict.
    const Row rows[] = {
        {0, 2, 1.0f, 1, 2, false}, {5, 2, 2.0f, 6, 2, false},  {6, 2, 2.5f, 0, 3, true},
        {6, 5, -2.5f, 0, 0, true}, {3, 4, -2.0f, 4, 4, false},
    };
    for (const Row& row : rows) {
        const uint32_t w = ready(2);
        put(w, Work::speed, row.speed);
        put(GameObject::step_block.at(kObj), ObjStepBlock::tick, row.counter);
        put(kObj, GameObject::frame_id, row.frame);
        // With a column already held, the sound update begins by asking whether it still plays. A
        // rise in that fake's count is therefore the sign that the update ran.
        put(kObj, GameObject::sound_column, int16_t{4});
        const size_t before = busy->call_count();
        caller.call(track_platform_routine, kObj);
        EXPECT_EQ(riders->last_call().arg(0), kObj);
        // The float arrives in an integer argument register, so its bits are compared and not its
        // value.
        EXPECT_EQ(riders->last_call().arg(1), bits(2.0f));
        EXPECT_EQ(get(GameObject::step_block.at(kObj), ObjStepBlock::tick), row.counter_after) << row.counter;
        EXPECT_EQ(get(kObj, GameObject::frame_id), row.frame_after) << row.frame;
        EXPECT_EQ(busy->call_count() - before, row.sounds ? 1u : 0u) << row.speed;
    }
}

// Each kind's looping sound: started in a free column (twice, the second
// time in that column), kept up while it plays, not restarted once ended,
// and stopped by the removal before the default release.
TEST_P(TrackPlatformTest, LoopingSoundsStartUpdateAndStop) {
    struct Kind {
        zadove_func_ptr update, stop, removal;
        int32_t row;
    };
    // The three kinds share one pattern and differ in the sound row alone, so a single body tests
    // them all. A change to one kind's update, stop or removal should be made with the other two
    // in mind.
    const Kind kinds[] = {{track_platform_sound_update, track_platform_sound_stop, track_platform_release, 80},
                          {track_bumper_sound_update, track_bumper_sound_stop, track_bumper_release, 75},
                          {track_rotor_sound_update, track_rotor_sound_stop, track_rotor_release, 18}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.row);
        ready(4);  // row 1: parameter 200
        put(kObj, GameObject::screen_x, 30);
        put(kObj, GameObject::screen_y, 40);
        // No free column: none kept, nothing started.
        put(kObj, GameObject::sound_column, kNoColumn);
        free_column = 10;
        size_t starts = start->call_count();
        caller.call(k.update, kObj);
        // Storing the answer of 10 is harmless, since it is the same value that means no column,
        // and the next frame tries again.
        EXPECT_EQ(get(kObj, GameObject::sound_column), kNoColumn);
        EXPECT_EQ(start->call_count(), starts);
        EXPECT_EQ(static_cast<int32_t>(start_free->last_call().arg(0)), k.row);
        EXPECT_EQ(pan_param->last_call().arg(0), 200u);
        EXPECT_EQ(pan_param->last_call().arg(1), 30u);
        EXPECT_EQ(pan_param->last_call().arg(2), 40u);
        // Column 3 free.
        free_column = 3;
        caller.call(k.update, kObj);
        EXPECT_EQ(get(kObj, GameObject::sound_column), 3);
        ASSERT_EQ(start->call_count(), starts + 1);
        EXPECT_EQ(static_cast<int32_t>(start->last_call().arg(0)), k.row);
        EXPECT_EQ(start->last_call().arg(1), 3u);
        EXPECT_EQ(start->last_call().arg(2), kArgs);
        // Playing: updated; ended: left alone.
        const size_t frees = start_free->call_count(), updates = update->call_count();
        playing = true;
        caller.call(k.update, kObj);
        ASSERT_EQ(update->call_count(), updates + 1);
        EXPECT_EQ(static_cast<int32_t>(update->last_call().arg(0)), k.row);
        EXPECT_EQ(update->last_call().arg(1), 3u);
        // A sound that has ended is not started again, and its column is kept. Were the column
        // dropped here, the next update would look for a free one and start the loop afresh.
        playing = false;
        caller.call(k.update, kObj);
        EXPECT_EQ(update->call_count(), updates + 1);
        EXPECT_EQ(start_free->call_count(), frees);
        EXPECT_EQ(get(kObj, GameObject::sound_column), 3);
        // Removal: stopped, then released; a second stop does nothing.
        const size_t stops = stop->call_count(), releases = release->call_count();
        // The sound has already ended at this point, and the removal still has to stop its column
        // and clear the field before the object goes; it does not ask first whether it plays.
        caller.call(k.removal, kObj);
        ASSERT_EQ(stop->call_count(), stops + 1);
        EXPECT_EQ(static_cast<int32_t>(stop->last_call().arg(0)), k.row);
        EXPECT_EQ(stop->last_call().arg(1), 3u);
        EXPECT_EQ(get(kObj, GameObject::sound_column), kNoColumn);
        EXPECT_EQ(release->call_count(), releases + 1);
        caller.call(k.stop, kObj);
        EXPECT_EQ(stop->call_count(), stops + 1);
    }
}

// Bumper paths: 3 steps of the idle loop, 2 of the bounce, which gives way
// to the loop.
TEST_P(TrackPlatformTest, TheBumperSquashesAlongItsPath) {
    word(Data::kBumperPaths, kPaths);
    word(Data::kBumperPaths + 4, kPaths + 0x100);
    s32(Data::kBumperPathSteps, 3);
    s32(Data::kBumperPathSteps + 4, 2);
    // The bounce path gets a third pair although its length is 2. Running past the end would give
    // a scale of 6 by 11, which no row expects.
    for (uint32_t i = 0; i < 3; i++) {
        mem().write<float>(kPaths + 8 * i, 1.0f + static_cast<float>(i));
        mem().write<float>(kPaths + 8 * i + 4, 2.0f + static_cast<float>(i));
        mem().write<float>(kPaths + 0x100 + 8 * i, 10.0f + static_cast<float>(i));
        mem().write<float>(kPaths + 0x100 + 8 * i + 4, 20.0f + static_cast<float>(i));
    }
    struct Row {
        int32_t step, path, step_after, path_after;
        float sx, sy;
    };
    // The step moves on before the pair is read: from step 0 the loop reads pair 1, (2, 3), and
    // half of that is (1, 1.5). From step 2 it wraps to pair 0. The bounce at its last step goes
    // over to the loop's pair 0 in the same frame, so no frame is left without a scale.
    for (const Row& row : {Row{0, 0, 1, 0, 1.0f, 1.5f}, Row{2, 0, 0, 0, 0.5f, 1.0f}, Row{0, 1, 1, 1, 5.5f, 10.5f},
                           Row{1, 1, 0, 0, 0.5f, 1.0f}}) {
        const uint32_t w = ready(4);
        put(w, Work::path_step, row.step);
        put(w, Work::path, row.path);
        put(kObj, GameObject::sound_column, int16_t{2});
        const size_t before = busy->call_count();
        caller.call(track_bumper_routine, kObj);
        EXPECT_EQ(get(w, Work::path_step), row.step_after);
        EXPECT_EQ(get(w, Work::path), row.path_after);
        EXPECT_EQ(get(kObj, GameObject::local_scale[0]), row.sx);
        EXPECT_EQ(get(kObj, GameObject::local_scale[1]), row.sy);
        EXPECT_EQ(busy->call_count() - before, 1u);
        EXPECT_EQ(busy->last_call().arg(0), 75u);
    }
}

// The bumper's contact: the player bounced or thrown is deflected; any
// other player is handed the push on the sides it runs into (the bounce
// not restarted while it plays); a knockable or thrown object is knocked
// away and the bounce restarted; anything else is left alone.
TEST_P(TrackPlatformTest, TheBumperBouncesThePlayerAndKnocksObjectsAway) {
    const uint32_t normal = kArgs + 0x40, overlap = kArgs + 0x50;
    enum Hand { kNone, kDeflect, kKnock, kHitAway };
    struct Row {
        bool is_player;
        uint8_t mode;
        float pvx, pvy, vx, vy, nx, ny;
        int32_t path, step;
        Hand hand;
        float hvx, hvy;
        int32_t path_after, step_after;
        uint32_t sound;
    };
    // A sideways speed of 2 into the bumper is turned to -2.25, while -2, already leaving, is
    // kept. Upwards or downwards the push is 3 with the normal's y at 1 and -4 with it at 0; a
    // bumper moving at -1 makes the 3 a 2. A player leaving on both axes gets no push but still
    // sets off the bounce and the sound.
    const Row rows[] = {
        {true, 0x08, 2, 1, 0, 0, 1, 1, 0, 2, kDeflect, 0, 0, 1, 0, 0x73},
        {true, 0x68, 2, 1, 0, 0, 1, 1, 0, 2, kDeflect, 0, 0, 1, 0, 0x73},
        {true, 0, 2, 1, 0, 0, 1, 1, 0, 2, kKnock, -2.25f, 3, 1, 0, 0x73},
        {true, 0, 2, 1, 0, -1, 1, 1, 0, 2, kKnock, -2.25f, 2, 1, 0, 0x73},
        {true, 0, 2, 1, 0, 0, 1, 0, 0, 2, kKnock, -2.25f, -4, 1, 0, 0x73},
        {true, 0, 2, -1, 0, 0, 1, 1, 0, 2, kKnock, -2.25f, -1, 1, 0, 0x73},
        {true, 0, -2, 1, 0, 0, 1, 1, 0, 2, kKnock, -2, 3, 1, 0, 0x73},
        {true, 0, -2, -1, 0, 0, 1, 1, 0, 2, kNone, 0, 0, 1, 0, 0x73},
        {true, 0, 2, 1, 0, 0, 1, 1, 1, 3, kKnock, -2.25f, 3, 1, 3, 0x73},
        {false, 0x67, 0, 0, 0, 0, 1, 1, 1, 3, kHitAway, 0, 0, 1, 0, 0x90},
        {false, 0x68, 0, 0, 0, 0, 1, 1, 0, 2, kHitAway, 0, 0, 1, 0, 0x90},
        {false, 0x08, 0, 0, 0, 0, 1, 1, 0, 2, kNone, 0, 0, 0, 2, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << "player " << row.is_player << " mode " << int{row.mode} << " p (" << row.pvx << "," << row.pvy
                     << ") v (" << row.vx << "," << row.vy << ") n (" << row.nx << "," << row.ny << ")");
        const uint32_t w = ready(4);
        const uint32_t other = row.is_player ? kPlayer : kOther;
        put(other, GameObject::mode, row.mode);
        put(other, GameObject::velocity[0], row.pvx);
        put(other, GameObject::velocity[1], row.pvy);
        put(kObj, GameObject::velocity[0], row.vx);
        put(kObj, GameObject::velocity[1], row.vy);
        put(kObj, GameObject::screen_x, 11);
        put(kObj, GameObject::screen_y, 22);
        mem().write<float>(normal, row.nx);
        mem().write<float>(normal + 4, row.ny);
        mem().write<float>(overlap, 2.0f);
        put(w, Work::path, row.path);
        // Step 3 in a running bounce tells the two cases apart: a player's contact leaves it at 3,
        // while an object that is hit away sets it back to 0.
        put(w, Work::path_step, row.step);
        for (uint32_t i = 0; i < 4; i++) {
            // Cleared for each row, since the rumble records are global and an earlier contact
            // would otherwise pass for this one's.
            game::Rumble::strength.set(rdram(), i, uint8_t{0});
            game::Rumble::hold.set(rdram(), i, uint8_t{0});
            game::Rumble::decay.set(rdram(), i, uint8_t{0});
        }
        const size_t knocks = knock->call_count(), deflects = deflect->call_count(), hits = hit_away->call_count(),
                     effects = effect->call_count();
        caller.call(track_bumper_contact, kObj, other, normal, overlap);
        ASSERT_EQ(knock->call_count() - knocks, row.hand == kKnock ? 1u : 0u);
        ASSERT_EQ(deflect->call_count() - deflects, row.hand == kDeflect ? 1u : 0u);
        ASSERT_EQ(hit_away->call_count() - hits, row.hand == kHitAway ? 1u : 0u);
        if (row.hand == kKnock) {
            EXPECT_EQ(knock->last_call().arg(0), kPlayer);
            EXPECT_EQ(knock->last_call().arg(1), bits(row.hvx));
            EXPECT_EQ(knock->last_call().arg(2), bits(row.hvy));
            EXPECT_EQ(knock->last_call().arg(3), bits(0.0f));
        }
        if (row.hand == kDeflect) {
            EXPECT_EQ(deflect->last_call().arg(0), kPlayer);
            EXPECT_EQ(deflect->last_call().arg(1), kObj);
        }
        if (row.hand == kHitAway) {
            EXPECT_EQ(hit_away->last_call().arg(0), kOther);
            EXPECT_EQ(hit_away->last_call().arg(1), 0u);
        }
        EXPECT_EQ(get(w, Work::path), row.path_after);
        EXPECT_EQ(get(w, Work::path_step), row.step_after);
        ASSERT_EQ(effect->call_count() - effects, row.sound != 0 ? 1u : 0u);
        if (row.sound != 0) {
            EXPECT_EQ(effect->last_call().arg(0), row.sound);
            EXPECT_EQ(effect->last_call().arg(1), kArgs);
        }
        // The player's contact shakes harder, at 80, and an object's at 50. Both hold for 10, and
        // a contact that makes no sound must leave all three values at zero.
        const uint8_t strength = row.sound == 0x73 ? 80 : row.sound == 0x90 ? 50 : 0;
        EXPECT_EQ(game::Rumble::strength.get(rdram(), 0), strength);
        EXPECT_EQ(game::Rumble::hold.get(rdram(), 0), row.sound != 0 ? 10 : 0);
        EXPECT_EQ(game::Rumble::decay.get(rdram(), 0), row.sound == 0x73 ? 5 : row.sound == 0x90 ? 9 : 0);
    }
}

// The rotor's spin, turned back every frame while the code flag is 1, the
// angle kept in [0, 360).
TEST_P(TrackPlatformTest, TheRotorSpinsAndTurnsBackOnFlaggedCodes) {
    struct Row {
        int32_t flag;
        float step, angle, angle_after, step_after;
    };
    // The step's sign is changed before it is added: with the flag at 1, step 3 becomes -3 and 1
    // goes to -2, that is 358. The last row starts two turns over, and 723 has to come down to 3,
    // so taking off 360 once would not be enough.
    for (const Row& row : {Row{0, 3, 358, 1, 3}, Row{1, 3, 1, 358, -3}, Row{1, -3, 358, 1, 3}, Row{0, -3, 0, 357, -3},
                           Row{0, 3, 720, 3, 3}}) {
        const uint32_t w = ready(4);
        put(w, Work::code_flag, row.flag);
        put(w, Work::spin_step, row.step);
        put(kObj, GameObject::local_rot[2], row.angle);
        put(kObj, GameObject::sound_column, int16_t{1});
        caller.call(track_rotor_routine, kObj);
        EXPECT_EQ(get(kObj, GameObject::local_rot[2]), row.angle_after) << row.angle;
        EXPECT_EQ(get(w, Work::spin_step), row.step_after);
        EXPECT_EQ(busy->last_call().arg(0), 18u);
    }
}

// The wheel's 24 steps run backwards from 23, each held its frames.
TEST_P(TrackPlatformTest, TheWheelsAnimationRunsBackwardsThroughHeldSteps) {
    for (uint32_t s = 0; s < 24; s++) {
        // Records repeat after 13, so steps 10 and 23 share one and the record number alone does
        // not give the step. The holds, one more than their step, do tell them apart.
        s32(Data::kWheelRecords + 4 * s, static_cast<int32_t>(s % 13));
        mem().write<uint8_t>(at(Data::kWheelHolds + s), static_cast<uint8_t>(s + 1));
    }
    struct Row {
        uint32_t step;
        uint8_t hold;
        uint32_t step_after;
        int32_t record_after;
        uint8_t hold_after;
    };
    // When the hold has run out the step goes down by one and wraps from 0 to 23, which loads
    // record 23 % 13 = 10 and a hold of 24. While a hold is left it is only counted down, and the
    // record keeps the planted 99.
    for (const Row& row : {Row{0, 0, 23, 10, 24}, Row{5, 0, 4, 4, 5}, Row{5, 3, 5, 99, 2}}) {
        ready(7);
        put(kObj, GameObject::entry_variant, 1);
        put(kObj, GameObject::child_count, int16_t{0});
        const uint32_t block = GameObject::step_block.at(kObj);
        put(block, ObjStepBlock::tick, row.step);
        put(block, ObjStepBlock::counter, row.hold);
        put(block, ObjStepBlock::step, 99);
        caller.call(track_wheel_routine, kObj);
        EXPECT_EQ(get(block, ObjStepBlock::tick), row.step_after) << row.step;
        EXPECT_EQ(get(block, ObjStepBlock::step), row.record_after);
        EXPECT_EQ(get(block, ObjStepBlock::counter), row.hold_after);
    }
}

// The child: asked of the spawn service (skipped while the slot is empty)
// until one comes; carried at its record's place; once gone the wheel falls.
TEST_P(TrackPlatformTest, TheWheelCarriesItsChildAndFallsWithoutIt) {
    const uint32_t w = ready(7);
    constexpr uint32_t kChild = 0x803A8000;
    // The run level starts at 1 so that the later check for 0 shows the wheel clears it while it
    // carries the child.
    make<GameObject>(kChild).set(GameObject::run_level, uint8_t{1});
    // No service offered: nothing asked, nothing changed.
    caller.call(track_wheel_child, kObj);
    EXPECT_EQ(get(kObj, GameObject::entry_variant), 0);
    EXPECT_EQ(get(kObj, GameObject::state_routine), 0u);
    // The service gives nothing, then the child.
    uint32_t gives = 0;
    std::vector<std::vector<uint32_t>> requests;
    // The eight request words are copied during the call, because the memory behind the pointer
    // belongs to the caller and may be reused once the service returns.
    FakeFunction& service = fake(0x807E0600, "spawn service").does([&](uint8_t*, zadove_context* ctx) {
        const auto r = static_cast<uint32_t>(ctx->r4);
        std::vector<uint32_t> words;
        for (uint32_t i = 0; i < 8; i++) words.push_back(mem().read<uint32_t>(r + 4 * i));
        requests.push_back(words);
        ctx->r2 = static_cast<int32_t>(gives);
    });
    mem().write<uint32_t>(kSlots + 4 * Data::kChildSlot, service.addr());
    caller.call(track_wheel_child, kObj);
    // A refused request must not be marked as done, or the wheel would never ask again; the next
    // call does ask, and gets the child.
    EXPECT_EQ(get(kObj, GameObject::entry_variant), 0);
    gives = kChild;
    caller.call(track_wheel_child, kObj);
    ASSERT_EQ(requests.size(), 2u);
    // The parent comes first, then the child's kind in the upper half of the second word, as a
    // 16-bit field lies in big-endian memory, then the place (0, 0, 0.75). The child begins at the
    // wheel's origin and is moved to its record's place by the carrying step.
    const std::vector<uint32_t> expect = {
        kObj, uint32_t{Data::kChildKind} << 16, bits(0.0f), bits(0.0f), bits(0.75f), bits(0.0f), bits(0.0f), 2u};
    EXPECT_EQ(requests[1], expect);
    EXPECT_EQ(get(kObj, GameObject::entry_variant), 1);
    EXPECT_EQ(get(w, Work::child), kChild);
    // Carried: at the place of animation record 4.
    mem().write<float>(at(Data::kChildPlaces + 32), -6.0f);
    // A place is two floats, so record 4 begins at 4 * 8 = 32 and its y is at 36.
    mem().write<float>(at(Data::kChildPlaces + 36), 12.5f);
    put(GameObject::step_block.at(kObj), ObjStepBlock::step, 4);
    // Set by hand because this service only returns the child and does not attach it. The wheel
    // goes by the count to see whether its child is still there.
    put(kObj, GameObject::child_count, int16_t{1});
    caller.call(track_wheel_child, kObj);
    EXPECT_EQ(service.call_count(), 2u);
    EXPECT_EQ(get(kChild, GameObject::local_pos[0]), -6.0f);
    EXPECT_EQ(get(kChild, GameObject::local_pos[1]), 12.5f);
    EXPECT_EQ(get(kChild, GameObject::run_level), 0);
    EXPECT_EQ(get(kObj, GameObject::state_routine), 0u);
    // Gone: falling away.
    put(kObj, GameObject::child_count, int16_t{0});
    caller.call(track_wheel_child, kObj);
    EXPECT_EQ(get(kObj, GameObject::mode), Data::kFallingMode);
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<track_wheel_fall>());
    // The wheel is first thrown upwards at 2, then pulled down by its own lighter step of 0.25
    // towards a limit of 6, in place of the 0.5 and 2 it had on the track. The off-screen routine
    // is set in the same step, so that it is released once it has dropped out of view.
    EXPECT_EQ(vy(), -2.0f);
    EXPECT_EQ(get(kObj, GameObject::velocity_step[1]), 0.25f);
    EXPECT_EQ(get(kObj, GameObject::target_velocity[1]), 6.0f);
    EXPECT_EQ(get(kObj, GameObject::offscreen_routine), game::address_of<object_offscreen_release>());
    // Falling: turning by 4 and speeding up to the limit.
    put(kObj, GameObject::local_rot[2], 358.0f);
    // One step would give 5.875 + 0.25 = 6.125, so 6 proves the cut to the limit. The angle wraps
    // in the same call, from 358 + 4 to 2.
    put(kObj, GameObject::velocity[1], 5.875f);
    caller.call(track_wheel_fall, kObj);
    EXPECT_EQ(get(kObj, GameObject::local_rot[2]), 2.0f);
    EXPECT_EQ(vy(), 6.0f);
    caller.call(track_wheel_fall, kObj);
    EXPECT_EQ(get(kObj, GameObject::local_rot[2]), 6.0f);
}

// The wheel's list: render modes, the palette, then per part a texture of
// the kind's images, its matrix in the buffer of this frame and its quad.
TEST_P(TrackPlatformTest, TheWheelDrawsItsSevenParts) {
    const uint32_t w = ready(7);
    // The identity the matrices start from, as the game's data holds it.
    for (uint32_t i = 0; i < 16; i++)
        mem().write<float>(game::GameMatrices::kConstantB + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
    put(GameObject::step_block.at(kObj), ObjStepBlock::step, 3);
    for (uint32_t p = 0; p < 7; p++) {
        mem().write<uint8_t>(at(Data::kPartImages + p), static_cast<uint8_t>(p + 2));
        // Part records lie in runs of seven for each animation record, so record 3 begins at 21.
        // Part 0 is put at x = -4 and part 1 at 6, and part 1 alone is turned.
        const uint32_t r = at(Data::kPartRecords) + game::WheelPartRecord::kSize * (7 * 3 + p);
        put(r, game::WheelPartRecord::x, static_cast<int32_t>(10 * p) - 4);
        put(r, game::WheelPartRecord::y, 5);
        put(r, game::WheelPartRecord::scale_x, 2.0f);
        put(r, game::WheelPartRecord::scale_y, 3.0f);
        put(r, game::WheelPartRecord::angle, bits(p == 1 ? 90.0f : 0.0f));
    }
    // The buffer is switched before it is drawn into, so the matrices of the last frame stay
    // untouched while they may still be in use. Starting from 0 and from 1 covers both buffers.
    for (const int32_t was : {0, 1}) {
        put(w, Work::buffer, was);
        put(kContext, game::GfxBuffer::cursor, kList);
        caller.call(wheel_draw, kContext, kObj);
        const int32_t b = was ^ 1;
        EXPECT_EQ(get(w, Work::buffer), b);
        std::vector<std::pair<uint32_t, uint32_t>> expect = {
            {0xE7000000, 0},          {0xB6000000, 0x001F3205}, {0xFCFFFFFF, 0xFFFCF279},
            {0xBA000018, 0x0008AC80}, {0xB9000003, 0x00553048}, {0xB900031D, 0x00553048},
            {0xB7000000, 0x00002204}, {0xBB000001, 0x80008000}, {0x12345678, kPalette}};
        for (uint32_t p = 0; p < 7; p++) {
            // Each buffer holds 7 matrices of 0x40 bytes, 0x1C0 in all. Two of them from offset
            // 0x38 end at 0x3B8 = 952, exactly the size of the wheel's work, so adding a part or a
            // field means changing that size too.
            const uint32_t m = w + 0x38 + 0x1C0 * static_cast<uint32_t>(b) + 0x40 * p;
            expect.insert(expect.end(), {{0xE7000000, 0},
                                         {0xFD500000, kImages + ((p + 2) << 6)},
                                         {0xF5500000, 0x07000000},
                                         {0xE6000000, 0},
                                         {0xF3000000, 0x0701F800},
                                         {0xE7000000, 0},
                                         {0xF5480200, 0},
                                         {0xF2000000, 0x0001C01C},
                                         {0x01040040, m},
                                         {0x0400207F, at(Data::kPartQuad)},
                                         {0xB1000204, 0x00060004},
                                         {0xBD000000, 0}});
        }
        EXPECT_EQ(display_list(kList, get(kContext, game::GfxBuffer::cursor)), expect);
        EXPECT_EQ(palette->last_call().arg(1), 2u);
        EXPECT_NE(palette->last_call().arg(2), 0u) << "256 colours";
        // The first wheel piece placed at (-4, 5) and scaled 2 by 3; the
        // second also turned a quarter round (the rows mixed after the scale).
        const uint32_t m0 = w + 0x38 + 0x1C0 * static_cast<uint32_t>(b), m1 = m0 + 0x40;
        // Written row by row with the place in the last row. For part 1 the quarter turn mixes
        // rows that are already scaled: the first becomes the old second, (0, 3), and the second
        // the old first negated, (-2, 0). Turning before scaling would give 2 and -3 in those
        // places.
        const float part0[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, -4, 5, 0, 1};
        const float part1[16] = {0, 3, 0, 0, -2, 0, 0, 0, 0, 0, 1, 0, 6, 5, 0, 1};
        // The matrix keeps each element as a signed whole part and a 16-bit fraction in separate
        // arrays, so both are joined before comparing. The tolerance leaves room for the rounding
        // of the sine table and of the conversion.
        const auto value = [&](uint32_t m, uint32_t i) {
            return static_cast<float>(get(m, game::Mtx::integer[i])) +
                   static_cast<float>(get(m, game::Mtx::fraction[i])) / 65536.0f;
        };
        for (uint32_t i = 0; i < 16; i++) {
            EXPECT_NEAR(value(m0, i), part0[i], 1.0 / 4096) << i;
            EXPECT_NEAR(value(m1, i), part1[i], 1.0 / 4096) << i;
        }
    }
}

// Every test runs at the link address and at a second one, where code that still uses an absolute
// address of the first would read or jump to the wrong place.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, TrackPlatformTest, ::testing::Values(kLink, 0x80600000u));
// The arc fixture is a suite of its own and needs its own line; without it googletest would have
// no parameters to run its tests with. The tests of the base fixture are not repeated under it.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, TrackArcTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
