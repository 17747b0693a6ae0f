// The rippling surface strip, its wakes and the splash trigger at their
// link address and elsewhere: set-up and the published service, the wave
// table and its routines, the profile, the strip's vertices and commands,
// the camera follow, the wakes' runs and the splash.
#include <bit>
#include <cmath>
#include <tuple>
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/pad.h"
#include "game/records/probes.h"
#include "game/records/screen_draw_state.h"
#include "game/records/surface_strip.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ScreenDrawState;
using game::SplashWork;
using game::SurfaceOverlay;
using game::SurfaceService;
using game::SurfaceWave;
using game::SurfaceWork;
using game::Vtx;
using game::WakeWork;
using zadove::test::FakeFunction;

// kRom names the overlay to load and kLink is one of the two addresses the suites at the end load
// it to. Expectations on overlay data and table addresses are written as base plus an offset, so
// they hold at both.
constexpr uint32_t kRom = 0xB73690;
constexpr uint32_t kLink = 0x804079D0;
// The test lays its records out by hand in emulated memory, spaced so that they do not overlap.
constexpr uint32_t kSurface = 0x80300000, kSurfaceGfx = 0x80300400, kWork = 0x80310000;
constexpr uint32_t kLeft = 0x80302000, kRight = 0x80303000, kSplash = 0x80304000, kPlayer = 0x80305000;
constexpr uint32_t kDrawState = 0x80306000, kCamera = 0x80306400, kPad = 0x80306800, kList = 0x80320000;
// The wave table lies inside the surface's work record, so clearing the work in SetUp also empties
// the table.
constexpr uint32_t kWaves = kWork + SurfaceWork::kWaves;

// Worked out in double and narrowed to float at the end. The sine and cosine fakes and the
// expected values share these helpers, so a mismatch points at the angle or the scaling rather
// than at rounding in the trigonometry.
float deg_sin(float d) { return static_cast<float>(std::sin(d * M_PI / 180.0)); }
float deg_cos(float d) { return static_cast<float>(std::cos(d * M_PI / 180.0)); }
// The overlay's routines are handed floats as raw words in integer arguments, so float arguments
// to caller.call go through this.
uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }
uint32_t wave(int i) { return kWaves + SurfaceWave::kSize * static_cast<uint32_t>(i); }

// The parameter is the address the overlay is loaded at, so each test body runs once per address.
class SurfaceStripTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    // Angles handed to the sine fake, in call order. The ripple test reads the start angle and the
    // wrapping from it, which the finished profile would not show directly.
    std::vector<float> sines;
    // Kept so that a test can change a default result, such as on_screen, or look at the calls
    // made.
    FakeFunction* on_screen = nullptr;
    FakeFunction* destroy = nullptr;
    FakeFunction* shared_state = nullptr;
    FakeFunction* player = nullptr;

    // Builds a world in which single routines can be called without running the overlay's own
    // init: linked objects, cleared work and fakes for the game services they reach.
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        for (uint32_t o : {kSurface, kLeft, kRight, kSplash, kPlayer}) make<GameObject>(o);
        record<GameObject>(kSurface).set(GameObject::gfx, kSurfaceGfx).set(GameObject::work, kWork);
        for (uint32_t i = 0; i < 0x48; i += 4) wr<uint32_t>(rdram(), kSurfaceGfx + i, 0);
        // Zero matters here: a record whose word at 0x28 is 0 counts as free, so tests start with
        // 32 free wave records, and amplitude and phase start at 0.
        for (uint32_t i = 0; i < SurfaceWork::kSize; i += 4) wr<uint32_t>(rdram(), kWork + i, 0);
        // The wakes and the splash keep their work inside the object itself, unlike the surface,
        // whose work is a separate block at kWork.
        record<GameObject>(kLeft).set(GameObject::work, GameObject::inline_work.at(kLeft));
        record<GameObject>(kRight).set(GameObject::work, GameObject::inline_work.at(kRight));
        record<GameObject>(kSplash).set(GameObject::work, GameObject::inline_work.at(kSplash));
        // The two wake objects as the published block holds them. The launch tests pass this block
        // directly and skip the surface's init, so the links must already be there.
        wr<uint32_t>(rdram(), kWork + SurfaceWork::kService + 4, kLeft);
        wr<uint32_t>(rdram(), kWork + SurfaceWork::kService + 8, kRight);
        GameGlobals::screen_draw_state.set(rdram(), GameGlobals::kAddress, kDrawState);
        GameGlobals::camera.set(rdram(), GameGlobals::kAddress, kCamera);
        GameGlobals::pad_state.set(rdram(), GameGlobals::kAddress, kPad);
        // No button held. The splash test later sets 0x4000 in this halfword to start the splash.
        wr<uint16_t>(rdram(), kPad + 0xC, 0);
        // Copies the object's local position to the output, so world and local coordinates are the
        // same in these tests and a position set on a record can be compared directly.
        replace<object_world_position>("world position").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t out = game::arg_u32(rdram, ctx, 0), o = game::arg_u32(rdram, ctx, 1);
            for (uint32_t i = 0; i < 3; i++) wr<float>(rdram, out + 4 * i, GameObject::local_pos.get(rdram, o, i));
        });
        replace<angle_sine>("sin").does([this](uint8_t*, zadove_context* ctx) {
            sines.push_back(ctx->f12.fl);
            ctx->f0.fl = deg_sin(ctx->f12.fl);
        });
        replace<angle_cosine>("cos").does([](uint8_t*, zadove_context* ctx) { ctx->f0.fl = deg_cos(ctx->f12.fl); });
        on_screen = &replace<object_on_screen_by_size>("on screen").returns(1);
        destroy = &replace<object_destroy>("destroy");
        shared_state = &replace<shared_state_request_contact>("shared state");
        player = &replace<player_find>("player").returns(kPlayer);
        // Answers with the surface whatever kind is asked for; the splash test expects this
        // address in its work.
        replace<object_find_by_kind>("find kind").returns(kSurface);
    }

    float profile(int k) { return SurfaceWork::profile.get(rdram(), kWork, static_cast<uint32_t>(k)); }
    // Writes a tuning value into the loaded overlay's data, at an offset from the current base, so
    // a test can pick numbers that are easy to follow.
    float data_f(uint32_t off, float v) {
        wr<float>(rdram(), base + off, v);
        return v;
    }
    // Marks the first n records as taken by setting the word at 0x28 and leaves their other fields
    // alone. The value is just a non-zero marker, so filled records are not meant to be stepped or
    // drawn.
    void fill_waves(int n) {
        for (int i = 0; i < n; i++) wr<uint32_t>(rdram(), wave(i) + 0x28, 0x807E0000u);
    }
    int used_waves() {
        int n = 0;
        // Counts over the whole table of 32, by the same word that fill_waves sets.
        for (int i = 0; i < 32; i++) n += rd<uint32_t>(rdram(), wave(i) + 0x28) != 0;
        return n;
    }
};

TEST_P(SurfaceStripTest, EntryAndDispatcherGiveEachKindItsInit) {
    // Calling the overlay's first address returns the address of the dispatcher, which is then
    // called by name below.
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base)), game::address_of<surface_strip_init_by_kind>());
    FakeFunction& surface = replace<surface_strip_init>("surface");
    FakeFunction& left = replace<surface_strip_left_wake_init>("left");
    FakeFunction& right = replace<surface_strip_right_wake_init>("right");
    FakeFunction& splash = replace<surface_strip_splash_init>("splash");
    // Five kinds go in and the four inits are expected once each, so one of the kinds must reach
    // none of them.
    for (uint16_t kind : {0x4103, 0x4104, 0x4105, 0x4106, 0x4107}) {
        record<GameObject>(kSurface).set(GameObject::kind_code, kind);
        caller.call(surface_strip_init_by_kind, kSurface);
    }
    EXPECT_EQ(std::tuple(surface.call_count(), left.call_count(), right.call_count(), splash.call_count()),
              std::tuple(1u, 1u, 1u, 1u));
}

TEST_P(SurfaceStripTest, InitPublishesTheServiceOrDestroysWhatItCannotComplete) {
    FakeFunction& child = replace<surface_strip_attach_child>("child");
    FakeFunction& alloc = replace<object_work_alloc>("work").returns(kWork);
    replace<resource_set_kind_desc>("resource").returns(0x80350000);
    FakeFunction& spawn = replace<child_marker_c_create>("spawn child");
    replace<surface_strip_start_entry>("entry");
    replace<surface_strip_set_motion>("motion");
    // A recognisable pointer in the state table. It should turn up as the object's state routine
    // after a successful init; start_entry is faked, and nothing here calls the pointer.
    wr<uint32_t>(rdram(), base + SurfaceOverlay::kSurfaceStates + 12, 0x807E1000u);
    // Work refused, the left wake refused, the right wake refused.
    for (auto [work, left, right] :
         {std::tuple(0u, kLeft, kRight), std::tuple(kWork, 0u, kRight), std::tuple(kWork, kLeft, 0u)}) {
        alloc.returns(work);
        int n = 0;
        // The first child asked for is the left wake and the second the right, so the counter
        // decides which of the two is refused by returning 0.
        child.does([&n, left, right](uint8_t*, zadove_context* ctx) {
            ctx->r2 = static_cast<int32_t>(n++ == 0 ? left : right);
        });
        caller.call(surface_strip_init, kSurface);
        // Each refusal must end with the surface destroyed and the draw state's first word still
        // 0, so that nobody can find a half-built surface.
        EXPECT_EQ(destroy->last_call().arg(0), kSurface);
        EXPECT_EQ(rd<uint32_t>(rdram(), kDrawState), 0u);
    }
    EXPECT_EQ(destroy->call_count(), 3u);
    alloc.returns(kWork);
    int n = 0;
    child.does([&n](uint8_t*, zadove_context* ctx) { ctx->r2 = static_cast<int32_t>(n++ == 0 ? kLeft : kRight); });
    caller.call(surface_strip_init, kSurface);
    EXPECT_EQ(destroy->call_count(), 3u);
    // The call log runs on across the refusals. Refused work asks for no child, a refused left
    // wake stops after 1 call and a refused right wake after 2, so the successful run owns calls 3
    // and 4. This also fixes the order, left (0x4104) before right (0x4105).
    EXPECT_EQ(std::tuple(child.calls()[3].arg(1), child.calls()[4].arg(1)), std::tuple(0x4104u, 0x4105u));
    const uint32_t service = kWork + SurfaceWork::kService;
    // Publishing means that the draw state's first word points at the service block inside the
    // work; other code reaches the surface through that pointer.
    EXPECT_EQ(rd<uint32_t>(rdram(), kDrawState), service);
    EXPECT_EQ(std::tuple(get(service, SurfaceService::surface), get(service, SurfaceService::left_wake),
                         get(service, SurfaceService::right_wake), get(service, SurfaceService::waves)),
              std::tuple(kSurface, kLeft, kRight, kWaves));
    EXPECT_EQ(get(service, SurfaceService::add_pair), game::address_of<surface_strip_add_wave_pair>());
    EXPECT_EQ(get(kWork, SurfaceWork::phase_step), 60.0f);
    EXPECT_EQ(record<GameObject>(kSurface).get(GameObject::state_routine), 0x807E1000u);
    EXPECT_EQ(record<ObjGfx>(kSurfaceGfx).get(ObjGfx::draw_b), game::address_of<surface_strip_draw>());
    EXPECT_EQ(record<ObjGfx>(kSurfaceGfx).get(ObjGfx::frame_flags), base + SurfaceOverlay::kGraphics);
    EXPECT_EQ(record<GameObject>(kSurface).get(GameObject::work_release),
              game::address_of<surface_strip_work_release>());
    // One spawn over all four inits, so the refused ones must give up before this step.
    EXPECT_EQ(spawn.call_count(), 1u);
    // Releasing the work must take the pointer back to 0, otherwise the draw state would go on
    // pointing into freed work.
    caller.call(surface_strip_work_release, kWork);
    EXPECT_EQ(rd<uint32_t>(rdram(), kDrawState), 0u);
}

TEST_P(SurfaceStripTest, ChildIsMadeAtTheParentAndAttachedFree) {
    FakeFunction& instance = replace<kind_free_instance_number>("instance").returns(0x201);
    FakeFunction& create = replace<object_create>("create").returns(kLeft);
    FakeFunction& attach = replace<object_child_attach>("attach");
    record<GameObject>(kSurface).set(GameObject::local_pos, {5.0f, 6.0f, 7.0f});
    EXPECT_EQ(static_cast<uint32_t>(caller.call(surface_strip_attach_child, kSurface, 0x4104)), kLeft);
    // The id packs the kind in the upper half and the free instance number in the lower: 0x4104
    // and 0x201 give 0x41040201. The parent's position follows as x, y and z.
    EXPECT_EQ(std::tuple(create.last_call().arg(0), create.last_call().arg(1), create.last_call().arg(3)),
              std::tuple(0x41040201u, bits(5.0f), bits(7.0f)));
    EXPECT_EQ(attach.last_call().arg(1), kLeft);
    EXPECT_EQ(record<GameObject>(kLeft).get(GameObject::attach_mode), 1);
    // An instance number of 1023 stands for no free number. The routine then returns 0 before
    // creating anything, so the create count stays at 1.
    instance.returns(1023);
    EXPECT_EQ(caller.call(surface_strip_attach_child, kSurface, 0x4104), 0);
    EXPECT_EQ(create.call_count(), 1u);
}

TEST_P(SurfaceStripTest, WaveTableFillsUpAndAPairIsAllOrNothing) {
    // Arguments after the table are x, velocity and amplitude; the rest of the record is filled
    // with fixed values. A half width of 3 columns at 30 degrees a column makes 90 degrees, a
    // quarter of a cosine on each side.
    EXPECT_EQ(caller.call(surface_strip_add_travelling, kWaves, bits(100.0f), bits(2.0f), bits(5.0f)), 1);
    EXPECT_EQ(std::tuple(get(wave(0), SurfaceWave::x), get(wave(0), SurfaceWave::amplitude),
                         get(wave(0), SurfaceWave::velocity), get(wave(0), SurfaceWave::start_x),
                         get(wave(0), SurfaceWave::decay), get(wave(0), SurfaceWave::step)),
              std::tuple(100.0f, 5.0f, 2.0f, 100.0f, 0.25f, 30.0f));
    EXPECT_EQ(std::tuple(get(wave(0), SurfaceWave::travelling), get(wave(0), SurfaceWave::spawns_left),
                         get(wave(0), SurfaceWave::spawn_timer), get(wave(0), SurfaceWave::half_width)),
              std::tuple(1u, 3u, 15u, 3));
    EXPECT_EQ(get(wave(0), SurfaceWave::update), game::address_of<surface_strip_travelling_update>());
    EXPECT_EQ(get(wave(0), SurfaceWave::profile), game::address_of<surface_strip_dip_profile>());
    // With the table full, the three adders must return 0 and leave the taken records as they are;
    // x of record 0 is still 100 afterwards.
    fill_waves(32);
    EXPECT_EQ(caller.call(surface_strip_add_travelling, kWaves, bits(1.0f), bits(1.0f), bits(1.0f)), 0);
    EXPECT_EQ(caller.call(surface_strip_add_standing, kWaves, bits(1.0f), bits(1.0f), bits(1.0f)), 0);
    EXPECT_EQ(caller.call(surface_strip_add_splash, kWaves, bits(1.0f), 0u, 0u), 0);
    EXPECT_EQ(get(wave(0), SurfaceWave::x), 100.0f);
    // One record free: the pair adds nothing and says so.
    wr<uint32_t>(rdram(), wave(17) + 0x28, 0);
    EXPECT_EQ(caller.call(surface_strip_add_wave_pair, kWaves, bits(50.0f), bits(1.0f), bits(2.0f)), 0);
    EXPECT_EQ(used_waves(), 31);
    EXPECT_EQ(get(wave(17), SurfaceWave::profile), 0u);
    // Now records 3 and 17 are free. The search takes the lowest first, so the wave moving right
    // lands in 3 and its mirror, with the speed negated, in 17.
    wr<uint32_t>(rdram(), wave(3) + 0x28, 0);
    EXPECT_EQ(caller.call(surface_strip_add_wave_pair, kWaves, bits(50.0f), bits(1.0f), bits(2.0f)), 1);
    EXPECT_EQ(std::tuple(get(wave(3), SurfaceWave::velocity), get(wave(17), SurfaceWave::velocity)),
              std::tuple(1.0f, -1.0f));
}

TEST_P(SurfaceStripTest, WakeAndSplashRecordsTakeTheirDecayByPlaceAndTheirRoutines) {
    // Fills the decay table with 0.1, 0.2, 0.3 and 0.4, so the entry chosen can be told from the
    // value.
    for (uint32_t i = 0; i < 4; i++) data_f(SurfaceOverlay::kWakeDecays + 4 * i, 0.1f * static_cast<float>(i + 1));
    // Pushes the next free record to 6. It then takes the decay at entry 2, 0.3, which fits 6
    // modulo 4.
    fill_waves(6);
    EXPECT_EQ(
        static_cast<uint32_t>(caller.call(surface_strip_add_left_wake, kWaves, bits(10.0f), bits(-2.0f), bits(0.0f))),
        wave(6));
    // The wake's 6 columns of 15 degrees and the splash's 10 columns of 9 degrees both span 90
    // degrees, like the travelling wave's 3 of 30. Changing a step without its half width would
    // break that.
    EXPECT_EQ(std::tuple(get(wave(6), SurfaceWave::decay), get(wave(6), SurfaceWave::step),
                         get(wave(6), SurfaceWave::half_width)),
              std::tuple(0.3f, 15.0f, 6));
    EXPECT_EQ(get(wave(6), SurfaceWave::profile), game::address_of<surface_strip_left_wake_profile>());
    EXPECT_EQ(get(wave(6), SurfaceWave::update), game::address_of<surface_strip_wake_record_update>());
    // The wake and splash adders return the record's address rather than 1, because their objects
    // keep it to grow and move the record later; 0 still means a full table.
    EXPECT_EQ(static_cast<uint32_t>(caller.call(surface_strip_add_splash, kWaves, bits(10.0f), 0u, 0u)), wave(7));
    EXPECT_EQ(std::tuple(get(wave(7), SurfaceWave::step), get(wave(7), SurfaceWave::half_width)), std::tuple(9.0f, 10));
    EXPECT_EQ(get(wave(7), SurfaceWave::profile), game::address_of<surface_strip_splash_profile>());
}

TEST_P(SurfaceStripTest, WaveStepFreesAtZeroAndTravellingWavesSpawnStandingOnes) {
    make<SurfaceWave>(wave(0))
        .set(SurfaceWave::amplitude, 0.5f)
        .set(SurfaceWave::decay, 0.25f)
        .set(SurfaceWave::velocity, 2.0f)
        .set(SurfaceWave::update, 1u)
        .set(SurfaceWave::profile, 1u);
    // The amplitude falls from 0.5 to 0.25, which keeps the record in use. The next step brings it
    // to exactly 0.0, and that already frees it.
    caller.call(surface_strip_wave_step, wave(0));
    EXPECT_EQ(get(wave(0), SurfaceWave::update), 1u);
    caller.call(surface_strip_wave_step, wave(0));  // exactly 0.0
    // Freeing clears both routines, and the freeing step still moves the wave: two steps of 2.0
    // put x at 4.0.
    EXPECT_EQ(
        std::tuple(get(wave(0), SurfaceWave::update), get(wave(0), SurfaceWave::profile), get(wave(0), SurfaceWave::x)),
        std::tuple(0u, 0u, 4.0f));

    data_f(SurfaceOverlay::kStandingFactor, 0.5f);
    // The record freed above is taken again, so the new parent wave is record 0 and its children
    // start from record 1.
    caller.call(surface_strip_add_travelling, kWaves, bits(40.0f), bits(1.0f), bits(20.0f));
    int standing = 0;
    // At a decay of 0.25 an amplitude of 20 lasts exactly 80 steps, long enough for all three
    // children. Only record 0 is updated, so the standing waves keep the values they were made
    // with.
    for (int frame = 0; frame < 80; frame++) caller.call(surface_strip_travelling_update, kSurface, wave(0), kWaves);
    for (int i = 1; i < 32; i++)
        standing += get(wave(i), SurfaceWave::update) == game::address_of<surface_strip_standing_update>();
    EXPECT_EQ(standing, 3);
    EXPECT_EQ(get(wave(0), SurfaceWave::spawns_left), 0u);
    EXPECT_EQ(get(wave(1), SurfaceWave::velocity), 0.0f);
    EXPECT_EQ(get(wave(1), SurfaceWave::x), 55.0f);  // where the parent was after 15 steps
    // After 15 steps the parent has 20 - 3.75 = 16.25 left. The factor of 0.5 gives the child
    // 8.125.
    EXPECT_FLOAT_EQ(get(wave(1), SurfaceWave::amplitude), 0.5f * (20.0f - 15 * 0.25f));
}

TEST_P(SurfaceStripTest, CosineDipStartsByTheWavesPlaceInItsColumnAndStaysInsideTheStrip) {
    // Right on L: d = 0 -> column 0 at -7/8 step, left half off the strip.
    for (int k = 0; k < 80; k++) SurfaceWork::profile.set(rdram(), kWork, static_cast<uint32_t>(k), 0.0f);
    make<SurfaceWave>(wave(0))
        .set(SurfaceWave::x, 0.0f)
        .set(SurfaceWave::amplitude, 4.0f)
        .set(SurfaceWave::step, 30.0f)
        .set(SurfaceWave::half_width, 3)
        .set(SurfaceWave::update, 1u);
    caller.call(surface_strip_dip_profile, wave(0), kWork, bits(0.0f));
    // Columns are 8 units wide and each adds 30 degrees. Column 0 is at -26.25, column 1 at -56.25
    // and column 2 at -86.25; column 3 would pass 90 and is left alone.
    EXPECT_FLOAT_EQ(profile(0), -deg_cos(-26.25f) * 4.0f);
    EXPECT_FLOAT_EQ(profile(2), -deg_cos(-86.25f) * 4.0f);
    EXPECT_EQ(profile(3), 0.0f);
    // 8 units left of L: d = -8 -> column -1 at 0, only columns 0 and 1 on the strip.
    for (int k = 0; k < 80; k++) SurfaceWork::profile.set(rdram(), kWork, static_cast<uint32_t>(k), 0.0f);
    // Moving the strip's left edge 8 units right puts the crest on column -1 at angle 0. Columns 0
    // and 1 follow at -30 and -60 degrees, which gives about -3.46 and -2.0.
    caller.call(surface_strip_dip_profile, wave(0), kWork, bits(8.0f));
    EXPECT_FLOAT_EQ(profile(0), -deg_cos(-30.0f) * 4.0f);
    EXPECT_FLOAT_EQ(profile(1), -deg_cos(-60.0f) * 4.0f);
    EXPECT_EQ(profile(2), 0.0f);
    // At the right end: columns 77-79 only, nothing past the profile.
    for (int k = 0; k < 80; k++) SurfaceWork::profile.set(rdram(), kWork, static_cast<uint32_t>(k), 0.0f);
    // A marker in the word right after the profile. The dip is centred at 640 / 8 = column 80, one
    // past the last, so a missing limit on the right would overwrite it.
    wr<float>(rdram(), kWork + SurfaceWork::kProfileEnd, 123.0f);
    make<SurfaceWave>(wave(0))
        .set(SurfaceWave::x, 640.0f)
        .set(SurfaceWave::amplitude, 4.0f)
        .set(SurfaceWave::step, 30.0f)
        .set(SurfaceWave::half_width, 3)
        .set(SurfaceWave::update, 1u);
    caller.call(surface_strip_dip_profile, wave(0), kWork, bits(0.0f));
    // From the right edge the left half starts at 1/8 of a step, 3.75 degrees in column 79, then
    // 33.75 and 63.75. Column 76 would be at 93.75, outside the quarter wave.
    EXPECT_FLOAT_EQ(profile(79), -deg_cos(3.75f) * 4.0f);  // the left half only
    EXPECT_FLOAT_EQ(profile(77), -deg_cos(63.75f) * 4.0f);
    EXPECT_EQ(profile(76), 0.0f);
    EXPECT_EQ(rd<float>(rdram(), kWork + SurfaceWork::kProfileEnd), 123.0f);
}

TEST_P(SurfaceStripTest, RippleKeepsANegativeStartAngleAndTravels) {
    put(kWork, SurfaceWork::phase, 0.0f);
    put(kWork, SurfaceWork::phase_step, 10.0f);
    put(kWork, SurfaceWork::amplitude, 2.0f);
    // The angle is column times phase_step plus phase: -3 * 10 + 0 = -30. It is used as it is and
    // not wrapped up to 330.
    caller.call(surface_strip_profile_rebuild, kWork, bits(-24.0f));  // column -3
    ASSERT_EQ(sines.size(), 80u);
    EXPECT_EQ(sines[0], -30.0f);
    // Four columns on, -30 + 40 = 10 degrees, scaled by the amplitude of 2. The wave table is
    // empty, so the ripple is all there is in the profile.
    EXPECT_FLOAT_EQ(profile(4), 2.0f * deg_sin(10.0f));
    // Each rebuild moves the phase on by 7, after this frame's columns have used the old value;
    // that makes the ripple travel.
    EXPECT_EQ(get(kWork, SurfaceWork::phase), 7.0f);
    sines.clear();
    put(kWork, SurfaceWork::phase, 355.0f);
    // 4510 + 355 = 4865, less 13 turns of 360 is 185. By column 18 the angle has reached 365,
    // which wraps to 5, so wrapping also happens along the strip.
    caller.call(surface_strip_profile_rebuild, kWork, bits(3608.0f));  // 451 columns: 4510 + 355 -> 185
    EXPECT_EQ(sines[0], 185.0f);
    EXPECT_EQ(sines[18], 5.0f);
    // 355 + 7 = 362 wraps to 2, which keeps the stored phase below a full turn.
    EXPECT_EQ(get(kWork, SurfaceWork::phase), 2.0f);
}

TEST_P(SurfaceStripTest, AmplitudeSwingsBetweenTwoAndThree) {
    data_f(SurfaceOverlay::kSwingRise, 0.75f);
    data_f(SurfaceOverlay::kSwingFall, 0.75f);
    // Four rises of 0.75 from the cleared 0 land on exactly 3.0 and falling stays 0: reaching the
    // limit does not turn the swing, passing it does.
    for (int i = 0; i < 4; i++) caller.call(surface_strip_ripple_rise, kWork);
    EXPECT_EQ(std::tuple(get(kWork, SurfaceWork::amplitude), get(kWork, SurfaceWork::falling)), std::tuple(3.0f, 0u));
    caller.call(surface_strip_ripple_rise, kWork);  // no further while at 3.0
    put(kWork, SurfaceWork::amplitude, 2.5f);
    // 2.5 + 0.75 = 3.25 goes past the top, so the amplitude is held at 3.0 and falling is set.
    caller.call(surface_strip_ripple_rise, kWork);
    EXPECT_EQ(std::tuple(get(kWork, SurfaceWork::amplitude), get(kWork, SurfaceWork::falling)), std::tuple(3.0f, 1u));
    caller.call(surface_strip_ripple_fall, kWork);
    EXPECT_EQ(get(kWork, SurfaceWork::amplitude), 2.25f);
    // 2.25 - 0.75 = 1.5 goes below the bottom, so it is held at 2.0 and falling is cleared for the
    // next rise.
    caller.call(surface_strip_ripple_fall, kWork);
    EXPECT_EQ(std::tuple(get(kWork, SurfaceWork::amplitude), get(kWork, SurfaceWork::falling)), std::tuple(2.0f, 0u));
}

TEST_P(SurfaceStripTest, CameraFollowJumpsOnlyWhenFarOff) {
    struct Case {
        float camera;
        float x;
    };
    // The strip's place is the camera's centre less 320. It jumps there once the difference is 48
    // or more and otherwise stays: 273 is 47 short and keeps 0, while 272 is 48 short and gives
    // -48. The same edge is tried on the right with 367 and 368.
    for (const Case c : {Case{300.0f, 0.0f}, Case{380.0f, 60.0f}, Case{273.0f, 0.0f}, Case{272.0f, -48.0f},
                         Case{367.0f, 0.0f}, Case{368.0f, 48.0f}}) {
        // A jump in the last case moved the strip, and the limit is measured from where it stands,
        // so each case starts at 0 again.
        record<GameObject>(kSurface).set(GameObject::local_pos, 0, 0.0f);
        CameraRecord::centre.set(rdram(), kCamera, 0, c.camera);
        caller.call(surface_strip_follow_camera, kSurface);
        EXPECT_EQ(record<GameObject>(kSurface).get(GameObject::local_pos, 0), c.x) << c.camera;
    }
}

TEST_P(SurfaceStripTest, StripVerticesAndCommandsCoverAllColumns) {
    // A fractional height shows the conversion to whole vertex units: -5.7 becomes -5, cut towards
    // zero rather than rounded.
    SurfaceWork::profile.set(rdram(), kWork, 1, -5.7f);
    const uint32_t colours = 0x80308000;
    // Eight bytes, 10 to 17: the first four colour the top vertices and the last four the bottom
    // ones.
    for (uint32_t i = 0; i < 8; i++) wr<uint8_t>(rdram(), colours + i, static_cast<uint8_t>(10 + i));
    caller.call(surface_strip_build_vertices, kWork, colours);
    // Vertices come in pairs, so column k has its top at 2k and its bottom at 2k + 1. Column 79's
    // top is vertex 158 at x = 79 * 8 = 632.
    const uint32_t top1 = kWork + 2 * Vtx::kSize, bottom1 = top1 + Vtx::kSize, top79 = kWork + 158 * Vtx::kSize;
    EXPECT_EQ(
        std::tuple(get(top1, Vtx::x), get(top1, Vtx::y), get(top1, Vtx::s), get(top1, Vtx::t), get(top1, Vtx::rgba)),
        std::tuple(int16_t{8}, int16_t{-5}, int16_t{448}, int16_t{0}, 0x0A0B0C0Du));
    EXPECT_EQ(std::tuple(get(bottom1, Vtx::y), get(bottom1, Vtx::t), get(bottom1, Vtx::rgba)),
              std::tuple(int16_t{64}, int16_t{1984}, 0x0E0F1011u));
    EXPECT_EQ(get(kWork, Vtx::s), 0);
    EXPECT_EQ(get(top79, Vtx::x), 632);

    // Stands in for the texture's two sizes, 32 and 16, which go into the image address checked in
    // command 9.
    replace<object_kind_value>("kind table").does([](uint8_t* rdram, zadove_context* ctx) {
        ctx->r2 = game::arg_u32(rdram, ctx, 1) == 0 ? 32 : 16;
    });
    record<GameObject>(kSurface).set(GameObject::kind_desc, 0x80309000u).set(GameObject::frame_id, uint16_t{2});
    // The image pointer is read at 0x80 in the kind description.
    wr<uint32_t>(rdram(), 0x80309080, 0x80400000);
    record<ObjGfx>(kSurfaceGfx).set(ObjGfx::prim_colour, {1, 2, 3, 4}).set(ObjGfx::base_colour, {7, 8, 9});
    // The word at 8 in the list record is the write pointer. Drawing moves it on, so the commands
    // to read back are those from 0x100 up to its new value.
    wr<uint32_t>(rdram(), kList + 8, kList + 0x100);
    caller.call(surface_strip_draw, kList, kSurface);
    std::vector<std::pair<uint32_t, uint32_t>> cmds;
    for (uint32_t at = kList + 0x100; at < rd<uint32_t>(rdram(), kList + 8); at += 8)
        cmds.emplace_back(rd<uint32_t>(rdram(), at), rd<uint32_t>(rdram(), at + 4));
    // 16 set-up commands, then 12 batches of two: one loads vertices, the other runs a display
    // list that draws them.
    ASSERT_EQ(cmds.size(), 16u + 24u);
    // Both colours go out with a fixed alpha, FF here and C8 in the next command. The record's own
    // fourth byte, 4, shows up only in the vertex colours checked at the end.
    EXPECT_EQ(cmds[4], std::pair(0xFA000000u, 0x010203FFu));
    EXPECT_EQ(cmds[5], std::pair(0xFB000000u, 0x070809C8u));
    EXPECT_EQ(cmds[9], std::pair(0xFD700000u, 0x80400000u + 2 * 32 * 16));
    // The low half packs the vertex count and byte length: 16 << 10 with 16 * 16 - 1 gives 40FF.
    EXPECT_EQ(cmds[16], std::pair(0x040040FFu, kWork));
    EXPECT_EQ(cmds[17], std::pair(0x06000000u, base + SurfaceOverlay::kStripList));
    // A batch loads 16 vertices but the next starts 14 further on, so neighbours share a column
    // and leave no gap between them.
    EXPECT_EQ(cmds[18].second, kWork + 14 * Vtx::kSize);
    // Eleven full batches reach vertex 154, leaving 6 of the 160. The tail therefore loads 6 (6 <<
    // 10 with 6 * 16 - 1 is 185F) and needs its own, shorter display list.
    EXPECT_EQ(cmds[38], std::pair(0x0400185Fu, kWork + 154 * Vtx::kSize));
    EXPECT_EQ(cmds[39], std::pair(0x06000000u, base + SurfaceOverlay::kStripTailList));
    // Drawing builds the vertices again, so the colours from the direct call above are replaced.
    EXPECT_EQ(get(kWork + 2 * Vtx::kSize, Vtx::rgba), 0x01020304u);  // the strip took the display record's colours
}

class WakeTest : public SurfaceStripTest {
protected:
    uint32_t lw() { return GameObject::inline_work.at(kLeft); }
    // Goes through the service block, as a caller outside the overlay would, and so depends on the
    // two wake links written in SetUp.
    void launch(float x, float speed) {
        caller.call(surface_strip_launch_wakes, kWork + SurfaceWork::kService, bits(x), bits(speed));
    }
};

TEST_P(WakeTest, LaunchIsRefusedWhileEitherWakeRuns) {
    launch(200.0f, 3.0f);
    // One launch sends the wakes apart: the left gets the speed negated, the right gets it as
    // given, and both objects move to the launch x.
    EXPECT_EQ(std::tuple(get(lw(), WakeWork::speed), get(GameObject::inline_work.at(kRight), WakeWork::speed),
                         get(lw(), WakeWork::active), record<GameObject>(kRight).get(GameObject::local_pos, 0)),
              std::tuple(-3.0f, 3.0f, 1u, 200.0f));
    // Only the left wake is marked as done. The right one still runs, and that is enough to refuse
    // the launch, so start_x stays at 200.
    put(lw(), WakeWork::active, 0u);
    launch(50.0f, 1.0f);
    EXPECT_EQ(get(lw(), WakeWork::start_x), 200.0f);
}

TEST_P(WakeTest, RunsIdleGrowMoveAndEndsOnceFadedOrOffScreen) {
    // The table is indexed by state and sub-state, five words to a row. Row 1 begins at 20, and
    // its words 1 to 3 are the idle, grow and move routines, matching the sub-states checked
    // below.
    wr<uint32_t>(rdram(), base + SurfaceOverlay::kWakeStates + 20 + 4,
                 game::address_of<surface_strip_wake_state_idle>());
    wr<uint32_t>(rdram(), base + SurfaceOverlay::kWakeStates + 20 + 8,
                 game::address_of<surface_strip_wake_state_grow>());
    wr<uint32_t>(rdram(), base + SurfaceOverlay::kWakeStates + 20 + 12,
                 game::address_of<surface_strip_wake_state_move>());
    replace<surface_strip_wake_set_motion>("motion");
    record<GameObject>(kLeft).set(GameObject::local_pos, 0, 100.0f);
    caller.call(surface_strip_left_wake_set_up, kLeft);
    caller.call(surface_strip_wake_set_state, kLeft, 1, 1, 0);
    // Looks the routine up afresh each time, so a change of state made in one frame decides what
    // runs in the next.
    const auto frame = [&] { caller.call_addr(record<GameObject>(kLeft).get(GameObject::state_routine), kLeft); };
    frame();
    EXPECT_EQ(get(lw(), WakeWork::wave), 0u);  // not launched
    launch(100.0f, 2.0f);
    // With no record to be had, the wake keeps waiting in sub-state 1 and stays launched, so it
    // can try again once record 5 is freed.
    fill_waves(32);
    frame();
    EXPECT_EQ(record<GameObject>(kLeft).get(GameObject::sub_state), 1);  // a full table: still idle
    wr<uint32_t>(rdram(), wave(5) + 0x28, 0);
    frame();
    EXPECT_EQ(get(lw(), WakeWork::wave), wave(5));
    EXPECT_EQ(get(wave(5), SurfaceWave::profile), game::address_of<surface_strip_left_wake_profile>());
    // Growing and fading by 0.5 keeps the sums exact, which the checks at exactly 1.0 and 0.0 rely
    // on.
    data_f(SurfaceOverlay::kWakeGrowth, 0.5f);
    data_f(SurfaceOverlay::kWakeFade, 0.5f);
    // No player, so the growing and moving states skip the riding check.
    player->returns(0);
    frame();
    frame();
    // Two frames bring the amplitude to exactly 1.0, which is not yet past the maximum, so the
    // wake is still growing.
    EXPECT_EQ(record<GameObject>(kLeft).get(GameObject::sub_state), 2);
    frame();  // 1.5 > 1.0: held at 1.0 and moving
    EXPECT_EQ(std::tuple(get(wave(5), SurfaceWave::amplitude), record<GameObject>(kLeft).get(GameObject::sub_state)),
              std::tuple(1.0f, uint8_t{3}));
    frame();
    frame();  // exactly 0.0: still moving
    EXPECT_EQ(std::tuple(get(wave(5), SurfaceWave::x), record<GameObject>(kLeft).get(GameObject::sub_state)),
              std::tuple(96.0f, uint8_t{3}));
    // The fade drops below 0 only now. That frees the record, clears active so that a new launch
    // is accepted, and returns the wake to idle. A plain wave, by contrast, is freed on reaching
    // 0.0.
    frame();
    EXPECT_EQ(std::tuple(get(wave(5), SurfaceWave::update), get(lw(), WakeWork::active),
                         record<GameObject>(kLeft).get(GameObject::sub_state)),
              std::tuple(0u, 0u, uint8_t{1}));
    // Off screen at full amplitude: the record goes at once.
    put(wave(5), SurfaceWave::update, 1u);
    put(wave(5), SurfaceWave::amplitude, 1.0f);
    put(lw(), WakeWork::active, 1u);
    // Leaving the screen ends the wake without a fade: the record, its amplitude and active are
    // cleared in one call.
    on_screen->returns(0);
    caller.call(surface_strip_wake_state_hold, kLeft);
    EXPECT_EQ(std::tuple(get(wave(5), SurfaceWave::update), get(wave(5), SurfaceWave::amplitude),
                         get(lw(), WakeWork::active)),
              std::tuple(0u, 0.0f, 0u));
}

TEST_P(WakeTest, PlayerRidesUpToSixteenAboveAndIsPushed) {
    const uint32_t shape = base + SurfaceOverlay::kLeftWakeShape;
    // A flat shape makes the wake's surface height the object's own y, 50, whatever the amplitude,
    // so the limits below depend on the player's y alone.
    for (uint32_t i = 0; i < 12; i++) wr<float>(rdram(), shape + 4 * i, 0.0f);
    put(lw(), WakeWork::shape, shape);
    put(lw(), WakeWork::wave, wave(0));
    make<SurfaceWave>(wave(0)).set(SurfaceWave::half_width, 6).set(SurfaceWave::amplitude, 1.0f);
    record<GameObject>(kLeft).set(GameObject::local_pos, {100.0f, 50.0f, 0.0f});
    const uint32_t out = 0x80308100;
    // Riding covers 0 to 16 above the surface with both ends included: 66.0 and 50.0 ride, 66.01
    // and 49.5 do not.
    for (auto [y, rides] : {std::pair(66.0f, 1), std::pair(66.01f, 0), std::pair(50.0f, 1), std::pair(49.5f, 0)}) {
        record<GameObject>(kPlayer).set(GameObject::local_pos, {104.0f, y, 2.0f});
        EXPECT_EQ(caller.call(surface_strip_player_on_wake, kLeft, kPlayer, out), rides) << y;
        // The offset from player to wake is written whether or not the player rides: 100 - 104, 50
        // - y and 0 - 2.
        EXPECT_EQ(std::tuple(rd<float>(rdram(), out), rd<float>(rdram(), out + 4), rd<float>(rdram(), out + 8)),
                  std::tuple(-4.0f, 50.0f - y, -2.0f));
    }
    record<GameObject>(kPlayer).set(GameObject::local_pos, {104.0f, 60.0f, 0.0f});
    // With no growth the amplitude stays at its maximum without passing it, so the call is a plain
    // growing frame with the player 10 above the surface.
    data_f(SurfaceOverlay::kWakeGrowth, 0.0f);
    put(lw(), WakeWork::max_amplitude, 1.0f);
    caller.call(surface_strip_wake_state_grow, kLeft);
    ASSERT_EQ(shared_state->call_count(), 1u);
    EXPECT_EQ(std::tuple(shared_state->last_call().arg(0), shared_state->last_call().arg(1),
                         shared_state->last_call().arg(3)),
              std::tuple(kPlayer, kLeft, 0u));
}

TEST_P(WakeTest, SplashStartsOnTheButtonAndGoesOnWithoutARecordWhenTheTableIsFull) {
    data_f(SurfaceOverlay::kSplashMax, 2.0f);
    data_f(SurfaceOverlay::kSplashGrowth, 1.5f);
    // Rows are three words here, so 12 + 8 is sub-state 2 of row 1, the state entered when the
    // button is pressed.
    wr<uint32_t>(rdram(), base + SurfaceOverlay::kSplashStates + 12 + 8,
                 game::address_of<surface_strip_splash_state_grow>());
    caller.call(surface_strip_splash_set_up, kSplash);
    const uint32_t sw = GameObject::inline_work.at(kSplash);
    record<GameObject>(kSplash).set(GameObject::local_pos, 0, 30.0f);
    caller.call(surface_strip_splash_state_wait, kSplash);
    EXPECT_EQ(get(sw, SplashWork::wave), 0u);  // no button
    wr<uint16_t>(rdram(), kPad + 0xC, 0x4000);
    caller.call(surface_strip_splash_state_wait, kSplash);
    EXPECT_EQ(std::tuple(get(sw, SplashWork::wave), get(sw, SplashWork::surface),
                         record<GameObject>(kSplash).get(GameObject::sub_state)),
              std::tuple(wave(0), kSurface, uint8_t{2}));
    caller.call(surface_strip_splash_state_grow, kSplash);
    // The first call reaches 1.5 and the second would reach 3.0, so it is held at the maximum of
    // 2.0. The record stays at the trigger's own x.
    caller.call(surface_strip_splash_state_grow, kSplash);
    EXPECT_EQ(std::tuple(get(wave(0), SurfaceWave::amplitude), get(wave(0), SurfaceWave::x)), std::tuple(2.0f, 30.0f));

    // A full table: the trigger grows nothing and writes nowhere.
    fill_waves(32);
    // Forgets the earlier record. The button is still held, so waiting tries to add a splash again
    // and gets 0 from the full table.
    put(sw, SplashWork::wave, 0u);
    caller.call(surface_strip_splash_state_wait, kSplash);
    EXPECT_EQ(get(sw, SplashWork::wave), 0u);
    replace<surface_strip_wake_set_motion>("motion");
    on_screen->returns(0);
    caller.call(surface_strip_splash_state_grow, kSplash);
    // Off screen, the trigger goes back to sub-state 1 even without a record. The count of 32
    // below shows that no other wave's record was freed on the way.
    EXPECT_EQ(record<GameObject>(kSplash).get(GameObject::sub_state), 1);
    EXPECT_EQ(used_waves(), 32);
}

TEST_P(SurfaceStripTest, ShapedRecordsLowerTheProfileOnlyWhereLower) {
    const uint32_t shape = base + SurfaceOverlay::kLeftWakeShape;
    // Points 0, -1, -2 and so on make the shape a straight slope, so a value read between two
    // points shows exactly where it was taken.
    for (uint32_t i = 0; i < 12; i++) wr<float>(rdram(), shape + 4 * i, -static_cast<float>(i));
    make<SurfaceWave>(wave(0))
        .set(SurfaceWave::x, 48.0f)
        .set(SurfaceWave::amplitude, 2.0f)
        .set(SurfaceWave::half_width, 6)
        .set(SurfaceWave::update, 1u);
    // Already lower than the shape gives at column 3 (-3.5 * 2 = -7), so it must be kept.
    SurfaceWork::profile.set(rdram(), kWork, 3, -100.0f);
    // The shape starts at 48 - 6 * 8 = 0, with a point every 8 units, while the strip starts at 4.
    // Each column therefore falls halfway between two points: column 1, at 12, reads -1.5 and
    // doubles it to -3.
    caller.call(surface_strip_left_wake_profile, wave(0), kWork, bits(4.0f));
    // Column k at 4 + 8k; the shape starts at 0.
    EXPECT_FLOAT_EQ(profile(0), -1.0f);  // halfway between points 0 and 1
    EXPECT_FLOAT_EQ(profile(1), -3.0f);
    EXPECT_EQ(profile(3), -100.0f);
    EXPECT_FLOAT_EQ(profile(11), -11.0f);  // halfway between point 11 and the end at 0
    EXPECT_EQ(profile(12), 0.0f);

    const uint32_t splash = base + SurfaceOverlay::kSplashShape;
    for (uint32_t i = 0; i < 3; i++) wr<float>(rdram(), splash + 4 * i, -static_cast<float>(3 - i));
    // Cleared again, since the lower values left by the wake would hide the splash.
    for (int k = 0; k < 80; k++) SurfaceWork::profile.set(rdram(), kWork, static_cast<uint32_t>(k), 0.0f);
    make<SurfaceWave>(wave(1))
        .set(SurfaceWave::x, 80.0f)
        .set(SurfaceWave::amplitude, 1.0f)
        .set(SurfaceWave::half_width, 3)
        .set(SurfaceWave::update, 1u);
    caller.call(surface_strip_splash_profile, wave(1), kWork, bits(0.0f));
    // The splash shape is given from its centre outwards and mirrored. The centre, 80 / 8 = column
    // 10, takes the first point, -3, and the columns on either side take the second, -2.
    EXPECT_EQ(std::tuple(profile(9), profile(10), profile(11), profile(12)), std::tuple(-2.0f, -3.0f, -2.0f, 0.0f));
    EXPECT_EQ(profile(8), 0.0f);
}

TEST_P(SurfaceStripTest, AnObjectFallingInSplashesThroughThePublishedBlock) {
    // The surface publishes its block; the game's medium tracking of a
    // falling object finds the surface through it and adds the pair of waves.
    caller.call(surface_strip_work_init, kSurface);
    constexpr uint32_t kDiver = 0x80340000, kProbes = 0x80341000;
    make<GameObject>(kDiver)
        .set(GameObject::kind_code, game::ObjId::kPlayerKind)
        .set(GameObject::world_pos, {120.0f, 0.0f, 0.0f})
        .set(GameObject::velocity, {0.0f, -6.0f, 0.0f});
    make<game::ObjProbeSet>(kProbes);
    caller.call(surface_medium_track, kProbes, kDiver, 0x1000);
    ASSERT_EQ(used_waves(), 2);
    // The splash height 2 becomes the waves' speed, 2.5 per unit of falling speed their amplitude.
    EXPECT_EQ(std::tuple(get(wave(0), SurfaceWave::x), get(wave(0), SurfaceWave::velocity),
                         get(wave(0), SurfaceWave::amplitude)),
              std::tuple(120.0f, 2.0f, 15.0f));
    EXPECT_EQ(std::tuple(get(wave(1), SurfaceWave::x), get(wave(1), SurfaceWave::velocity)), std::tuple(120.0f, -2.0f));
    // Once the surface goes, nothing is found.
    caller.call(surface_strip_work_release, kWork);
    caller.call(surface_medium_track, kProbes, kDiver, 0x0000);
    // Still the two records from before: release withdraws the pointer, it does not empty the
    // table, so a third or fourth wave would mean the surface was still being found.
    EXPECT_EQ(used_waves(), 2);
}

// The second address differs from the link address, so a pointer or call that was not relocated on
// loading shows up there. WakeTest is a suite of its own and needs its own line, or its tests
// would not run.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SurfaceStripTest, ::testing::Values(kLink, 0x80600000u));
INSTANTIATE_TEST_SUITE_P(LoadAddresses, WakeTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
