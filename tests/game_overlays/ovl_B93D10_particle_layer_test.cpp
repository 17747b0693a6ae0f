// The screen particle layers at their link address and elsewhere: entry and
// init, the wait for the start word, falling in and the steady state, the
// wraps, the drift, the parallax move, the three kinds' lists and the
// sprite animation.
#include <array>
#include <deque>
#include <tuple>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/particle_layers.h"
#include "game/records/save_data.h"
#include "game/records/view.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ParticleLayerLayout;
using Data = game::ParticleLayerOverlay;
using zadove::test::FakeFunction;
using List = std::vector<std::pair<uint32_t, uint32_t>>;

// Calls the layer routines one by one on a hand-built object, camera, view and work block, with
// memory allocation, destruction and random numbers replaced. The tests follow a layer's life:
// entry picks an init, init prepares two display list buffers, the wait scatters the particles,
// the frame routines move and wrap them, and a build fills one buffer that the draw hook then
// links. The work block at kWork ties these together, holding the lists, positions, drift, phase
// and the index of the buffer built last.
constexpr uint32_t kRom = 0xB93D10, kLink = 0x80433AB0;
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kCamera = 0x80301000, kView = 0x80301200;
constexpr uint32_t kContext = 0x80301400, kOut = 0x80301800, kWork = 0x80310000;
constexpr uint32_t kDescriptors = 0x80302000, kSteps = 0x80302100, kPoses = 0x80302200, kWaiting = 0x807E0000;

// Holds one object whose records sit at fixed addresses, while the overlay itself is loaded at the
// test parameter. Anything inside the overlay must therefore be addressed through base, and
// anything in the work block through kWork.
class ParticleLayerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ParticleLayerTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The drift turns a random angle in degrees into an x and a y part, so the sine table and
        // degree factors must be in memory before it runs.
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        for (const ParticleLayerLayout* l : {&game::kOnePixelLayer, &game::kTwoPixelLayer, &game::kSpriteLayer}) {
            // The waiting sub-state of each layer points at a fake address, so a test can
            // recognise the routine that init installs without the real wait running. Tests of the
            // wait call it directly.
            mem().write<uint32_t>(base + l->states + Data::kRoutineRow, kWaiting);
            for (uint32_t sub = 0; sub < 3; sub++) {
                mem().write<uint32_t>(base + l->motions + 4 * sub, kDescriptors);
                mem().write<uint32_t>(base + l->steps + 4 * sub, kSteps);  // one entry, no routine
            }
        }
        // Only the one-pixel layer gets its real falling-in and steady routines, in the two words
        // after the waiting one, because the tests that change sub-state and then check or run the
        // stored routine use that layer.
        mem().write<uint32_t>(base + game::kOnePixelLayer.states + Data::kRoutineRow + 4,
                              game::address_of<particle_layer_one_pixel_state_fall_in>());
        mem().write<uint32_t>(base + game::kOnePixelLayer.states + Data::kRoutineRow + 8,
                              game::address_of<particle_layer_one_pixel_state_move>());
        mem().write<uint32_t>(kSteps + game::ObjStateEntry::frame_ids.offset, kPoses);
        make<GameObject>(kObj).set(GameObject::magic, GameObject::kMagic).set(GameObject::gfx, kGfx);
        record<game::ObjGfx>(kGfx).set(game::ObjGfx::frame_flags, 0u).set(game::ObjGfx::draw_b, 0u);
        make<game::CameraRecord>(kCamera).set(game::CameraRecord::centre, {11.0f, 22.0f, 100.0f});
        make<ViewRecordT>(kView)
            .set(game::ViewRecord::tan_half_fov, 1.0f)
            .set(game::ViewRecord::eye, {0.0f, 0.0f, 1000.0f});
        put(game::GameGlobals::kAddress, game::GameGlobals::camera, kCamera);
        put(game::GameGlobals::kAddress, game::GameGlobals::view, kView);
        fake(kWaiting, "waiting routine");
        // Stands in for the allocation: it stores the result in the object passed as the first
        // argument and also returns it. A test that sets work_result to 0 gets the failed
        // allocation.
        work_memory = &replace<object_work_alloc>("work memory").does([this](uint8_t*, zadove_context* ctx) {
            put(static_cast<uint32_t>(ctx->r4), GameObject::work, work_result);
            ctx->r2 = work_result;
        });
        destroy = &replace<object_destroy>("destroy");
        // Hands out the queued numbers in order and then zeros, so a test lists only the draws it
        // cares about. What is left in the queue shows how many draws a routine made.
        replace<random_next>("random").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = randoms.empty() ? 0 : randoms.front();
            if (!randoms.empty()) randoms.pop_front();
        });
    }
    using ViewRecordT = game::ViewRecord;

    // A position is two floats, x then y, so particles lie 8 bytes apart.
    uint32_t pos(const ParticleLayerLayout& l, uint32_t i) const { return kWork + l.positions + 8 * i; }
    void place(const ParticleLayerLayout& l, uint32_t i, float x, float y) {
        mem().write<float>(pos(l, i), x);
        mem().write<float>(pos(l, i) + 4, y);
    }
    // Every particle at (x, y).
    void place_all(const ParticleLayerLayout& l, float x, float y) {
        for (uint32_t i = 0; i < l.count; i++) place(l, i, x, y);
    }
    float x_of(const ParticleLayerLayout& l, uint32_t i) { return mem().read<float>(pos(l, i)); }
    float y_of(const ParticleLayerLayout& l, uint32_t i) { return mem().read<float>(pos(l, i) + 4); }
    // Gives the object its work block directly, for tests that call a routine without running init
    // first.
    void with_work() { put(kObj, GameObject::work, kWork); }
    int32_t built(const ParticleLayerLayout& l) { return mem().read<int32_t>(kWork + l.buffer_index); }
    // The two buffers lie back to back at the start of the work block, so buffer 0 is at kWork
    // itself and buffer 1 one buffer_size further on.
    uint32_t buffer(const ParticleLayerLayout& l, int32_t b) const {
        return kWork + static_cast<uint32_t>(b) * l.buffer_size;
    }

    uint32_t base = 0, work_result = kWork;
    std::deque<uint32_t> randoms;
    FakeFunction *work_memory, *destroy;
};

TEST_P(ParticleLayerTest, EntryGivesEachKindItsInitAndNoneToOthers) {
    // The codes just below and just above the three kinds check both ends of the range; they must
    // get 0 and not a neighbour's init.
    const std::pair<uint16_t, uint32_t> cases[] = {{0x4093, game::address_of<particle_layer_one_pixel_init>()},
                                                   {0x4094, game::address_of<particle_layer_two_pixel_init>()},
                                                   {0x4095, game::address_of<particle_layer_sprite_init>()},
                                                   {0x4092, 0u},
                                                   {0x4096, 0u}};
    for (const auto& [code, init] : cases) {
        mem().write<uint16_t>(kOut, code);
        EXPECT_EQ(call_u32(particle_layer_entry, kOut), init) << std::hex << code;
    }
}

TEST_P(ParticleLayerTest, InitPreparesBothBuffersAndWaits) {
    // Starts the object hidden so that the later check proves init shows it.
    put(kObj, GameObject::hidden, uint8_t{1});
    caller.call(particle_layer_one_pixel_init, kObj);
    EXPECT_EQ(work_memory->last_call().arg(1), 3896u);
    EXPECT_EQ(GameObject::local_pos.get(rdram(), kObj, 0), 11.0f);
    EXPECT_EQ(GameObject::local_pos.get(rdram(), kObj, 1), 22.0f);
    // Each buffer is a valid list before the first build: a white fill colour, then the end of the
    // list. The 976 bytes of a buffer are room for 122 commands of 8 bytes, these two and 120
    // rectangles.
    const List head = {{0xF7000000, 0xFFFFFFFF}, {0xB8000000, 0}};
    EXPECT_EQ(display_list(kWork, kWork + 16), head);
    EXPECT_EQ(display_list(kWork + 976, kWork + 976 + 16), head);
    // Index 1 counts as built last, so the first build goes to buffer 0.
    EXPECT_EQ(built(game::kOnePixelLayer), 1);
    EXPECT_EQ(get(kGfx, game::ObjGfx::draw_b), game::address_of<particle_layer_one_pixel_draw>());
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + game::kOnePixelLayer.gfx);
    EXPECT_EQ(get(kObj, GameObject::hidden), 0);
    EXPECT_EQ(get(kObj, GameObject::state_routine), kWaiting);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    EXPECT_EQ(destroy->call_count(), 0u);
    // The sprite layer's buffers start with the end of the list.
    caller.call(particle_layer_sprite_init, kObj);
    // Sprites need no fill colour, so here the end command comes first. Buffer 1 begins 1856 bytes
    // into the work block.
    EXPECT_EQ(display_list(kWork + 1856, kWork + 1856 + 8), (List{{0xB8000000, 0}}));
    EXPECT_EQ(built(game::kSpriteLayer), 1);
}

TEST_P(ParticleLayerTest, InitWithoutWorkDestroysTheLayer) {
    work_result = 0;
    caller.call(particle_layer_two_pixel_init, kObj);
    ASSERT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(destroy->last_call().arg(0), kObj);
    // The routine word is still zero, so init stopped before entering a state that would use the
    // missing work memory.
    EXPECT_EQ(get(kObj, GameObject::state_routine), 0u);
}

TEST_P(ParticleLayerTest, WaitEndsOnTheStartWordAndScattersAboveTheScreen) {
    with_work();
    caller.call(particle_layer_one_pixel_state_wait, kObj);
    EXPECT_EQ(get(kObj, GameObject::sub_state), 0);
    put(game::SaveArea::kAddress, game::SaveArea::particles_start, 1u);
    // Each particle draws x and then y. 325 wraps at 320 to x 5, and 250 wraps at 240 to 10, which
    // less 240 gives y -230; 7 and 3 give 7 and -237. Once the queue is empty the draws are 0, so
    // particle 119 lands at -240, the highest start.
    randoms = {325, 250, 7, 3};
    caller.call(particle_layer_one_pixel_state_wait, kObj);
    EXPECT_EQ(get(kObj, GameObject::sub_state), 1);
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<particle_layer_one_pixel_state_fall_in>());
    EXPECT_EQ(std::tuple(x_of(game::kOnePixelLayer, 0), y_of(game::kOnePixelLayer, 0)), std::tuple(5.0f, -230.0f));
    EXPECT_EQ(std::tuple(x_of(game::kOnePixelLayer, 1), y_of(game::kOnePixelLayer, 1)), std::tuple(7.0f, -237.0f));
    EXPECT_EQ(y_of(game::kOnePixelLayer, 119), -240.0f);
}

TEST_P(ParticleLayerTest, FallingInTurnsSteadyOnTheFrameTheLastParticleIsIn) {
    with_work();
    caller.call(particle_layer_one_pixel_set_state, kObj, 1, 1, 0);
    const auto& l = game::kOnePixelLayer;
    place_all(l, 10.0f, 5.0f);
    // Particle 7 is the only one above the screen. At a speed of 1 it goes from -1.5 to -0.5,
    // still outside, and then to 0.5, so the second call must be the one that changes the
    // sub-state.
    place(l, 7, 10.0f, -1.5f);
    // Speed and target are equal, so the fall stays at 1 for both calls.
    GameObject::velocity.set(rdram(), kObj, 1, 1.0f);
    GameObject::target_velocity.set(rdram(), kObj, 1, 1.0f);
    // Calls whatever routine the object holds, as the state change left it, so the test also
    // covers the routine table.
    caller.call_addr(get(kObj, GameObject::state_routine), kObj);
    EXPECT_EQ(y_of(l, 7), -0.5f);  // not wrapped above the top while falling in
    EXPECT_EQ(get(kObj, GameObject::sub_state), 1);
    caller.call_addr(get(kObj, GameObject::state_routine), kObj);
    EXPECT_EQ(get(kObj, GameObject::sub_state), 2);
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<particle_layer_one_pixel_state_move>());
}

TEST_P(ParticleLayerTest, WrapsOnlyBeyondTheEdges) {
    with_work();
    const auto& l = game::kOnePixelLayer;
    const std::tuple<float, float, float, float, float> cases[] = {
        // x, y, after the full wrap, y after the falling-in wrap
        {320.0f, 240.0f, 320.0f, 240.0f, 240.0f},
        {321.0f, 241.0f, 1.0f, 1.0f, 1.0f},
        {-1.0f, -0.5f, 319.0f, 239.5f, -0.5f},
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}};
    for (const auto& [x, y, wx, wy, fy] : cases) {
        place_all(l, x, y);
        caller.call(particle_layer_one_pixel_wrap, kObj);
        EXPECT_EQ(std::tuple(x_of(l, 5), y_of(l, 5)), std::tuple(wx, wy)) << x << " " << y;
        place_all(l, x, y);
        caller.call(particle_layer_one_pixel_wrap_below, kObj);
        EXPECT_EQ(std::tuple(x_of(l, 5), y_of(l, 5)), std::tuple(wx, fy)) << x << " " << y;
    }
}

TEST_P(ParticleLayerTest, PhaseWrapsAtFiftyAndPicksOneParticleInFiftyForDrift) {
    with_work();
    const auto& l = game::kOnePixelLayer;
    // The phase takes the values 0 to 49, so 48 steps to 49 and then back to 0.
    mem().write<int32_t>(kWork + l.phase, 48);
    caller.call(particle_layer_one_pixel_advance_phase, kObj);
    EXPECT_EQ(mem().read<int32_t>(kWork + l.phase), 49);
    caller.call(particle_layer_one_pixel_advance_phase, kObj);
    EXPECT_EQ(mem().read<int32_t>(kWork + l.phase), 0);
    mem().write<float>(base + l.impulse, 2.0f);
    mem().write<float>(base + l.lower, -1.5f);
    mem().write<float>(base + l.upper, 1.5f);
    // The phase is the first particle picked and every fiftieth after it follows. Each pick draws
    // one number, taken modulo 360 as its angle: 540 becomes 180. With an impulse of 2, x gets 2
    // times the cosine and y 2 times the sine, each then held between -1.5 and 1.5.
    mem().write<int32_t>(kWork + l.phase, 19);
    randoms = {90, 360 + 180, 0};  // angles 90, 180, 0: particles 19, 69, 119
    caller.call(particle_layer_one_pixel_drift, kObj);
    const auto drift = [&](uint32_t i, uint32_t c) { return mem().read<float>(kWork + l.drift + 8 * i + 4 * c); };
    EXPECT_NEAR(drift(19, 0), 0.0f, 1e-5);
    EXPECT_EQ(drift(19, 1), 1.5f);  // 2.0 clamped
    EXPECT_EQ(drift(69, 0), -1.5f);
    EXPECT_EQ(drift(119, 0), 1.5f);
    EXPECT_EQ(drift(20, 0), 0.0f);
    EXPECT_TRUE(randoms.empty());
    // The two-pixel layer's 90 particles: 19 and 69 only.
    randoms = {0, 0, 0};
    caller.call(particle_layer_two_pixel_drift, kObj);
    EXPECT_EQ(randoms.size(), 1u);
}

TEST_P(ParticleLayerTest, MoveAddsDriftAndSpeedLessTheCamerasMotionAtTheParallax) {
    with_work();
    const auto& l = game::kOnePixelLayer;
    // depth floor(600 - 100 + 500) = 1000; d = 120: k = 120 / (1000 - 1000 + 120) = 1.
    game::CameraRecord::speed.set(rdram(), kCamera, 0, 4.0f);
    game::CameraRecord::speed.set(rdram(), kCamera, 1, -2.0f);
    GameObject::velocity.set(rdram(), kObj, 0, 0.5f);
    GameObject::velocity.set(rdram(), kObj, 1, 1.0f);
    // With k at 1, x becomes 100 + 0.5 - 4 = 96.5 and y becomes 50 + 1 + 2 = 53, because the
    // camera's speed is subtracted. Particle 3 adds its own drift of 0.25 to that.
    place_all(l, 100.0f, 50.0f);
    mem().write<float>(kWork + l.drift + 8 * 3, 0.25f);
    caller.call(particle_layer_one_pixel_move, kObj);
    EXPECT_EQ(std::tuple(x_of(l, 0), y_of(l, 0)), std::tuple(96.5f, 53.0f));
    EXPECT_EQ(x_of(l, 3), 96.75f);
    // The move also keeps the layer's object at the camera's centre.
    EXPECT_EQ(GameObject::local_pos.get(rdram(), kObj, 0), 11.0f);
    // Twice as far back: k = 120 / 1120.
    ViewRecordT::eye.set(rdram(), kView, 2, 0.0f);
    game::CameraRecord::speed.set(rdram(), kCamera, 0, 1120.0f);
    game::CameraRecord::speed.set(rdram(), kCamera, 1, 0.0f);
    GameObject::velocity.set(rdram(), kObj, 0, 0.0f);
    GameObject::velocity.set(rdram(), kObj, 1, 0.0f);
    caller.call(particle_layer_one_pixel_move, kObj);
    // A camera speed of 1120 times 120 / 1120 shifts the particle by 120, to -23.5. The move
    // leaves it off the screen; bringing it back is the wrap's work.
    EXPECT_NEAR(x_of(l, 0), 96.5f - 120.0f, 1e-3);
}

TEST_P(ParticleLayerTest, OnePixelListDrawsTheScreenInclusiveAndTheHookLinksTheBufferBuiltLast) {
    with_work();
    const auto& l = game::kOnePixelLayer;
    // Buffer 1 counts as built last, so the build must fill buffer 0 and then set the index to 0.
    mem().write<int32_t>(kWork + l.buffer_index, 1);
    place_all(l, -5.0f, -5.0f);  // off screen
    place(l, 0, 320.0f, 240.0f);
    place(l, 1, 0.0f, 0.0f);
    place(l, 2, 320.5f, 10.0f);
    place(l, 3, 10.7f, 20.2f);
    caller.call(particle_layer_one_pixel_build_list, kObj);
    EXPECT_EQ(built(l), 0);
    // A fill rectangle holds its lower right corner in the first word and its upper left in the
    // second, x shifted by 14 and y by 2, so 240 appears as 960. Both corners are the same pixel
    // because fill mode includes the far edge. Fractions are cut, 10.7 and 20.2 giving 10 and 20,
    // and particle 2 at 320.5 is left out without leaving a gap.
    const List expected = {{0xF6000000 | 320 << 14 | 960, 320 << 14 | 960},
                           {0xF6000000, 0},
                           {0xF6000000 | 10 << 14 | 80, 10 << 14 | 80},
                           {0xB8000000, 0}};
    // The comparison starts 8 bytes in, past the fill colour that init puts there.
    EXPECT_EQ(display_list(buffer(l, 0) + 8, buffer(l, 0) + 8 + 32), expected);
    put(kContext, game::GfxBuffer::cursor, kOut);
    caller.call(particle_layer_one_pixel_draw, kContext, kObj);
    // The hook links two lists, the overlay's shared one first and then buffer 0, and moves the
    // cursor on by those two commands of 8 bytes.
    EXPECT_EQ(display_list(kOut, kOut + 16), (List{{0x06000000, base + Data::kSharedList}, {0x06000000, kWork}}));
    EXPECT_EQ(get(kContext, game::GfxBuffer::cursor), kOut + 16);
    caller.call(particle_layer_one_pixel_build_list, kObj);
    EXPECT_EQ(built(l), 1);
}

TEST_P(ParticleLayerTest, TwoPixelListDrawsTwoByTwoBlocksWithinItsLimits) {
    with_work();
    const auto& l = game::kTwoPixelLayer;
    // The right limit is read from the overlay's data, so it must be written before the build.
    mem().write<float>(base + game::ParticleLayerData::kTwoPixelRight, 318.0f);
    mem().write<int32_t>(kWork + l.buffer_index, 0);
    place_all(l, 400.0f, 0.0f);
    place(l, 0, 318.0f, 239.0f);
    place(l, 1, 319.0f, 10.0f);
    place(l, 2, 5.0f, 239.5f);
    place(l, 3, 3.0f, 4.0f);
    caller.call(particle_layer_two_pixel_build_list, kObj);
    // A block covers the particle's pixel and the next one right and down, so (3, 4) ends at (4,
    // 5). The limits 318 and 239 are included, which puts the furthest corner at (319, 240); 319
    // across and 239.5 down are already outside.
    const List expected = {{0xF6000000 | 319 << 14 | 240 << 2, 318 << 14 | 239 << 2},
                           {0xF6000000 | 4 << 14 | 5 << 2, 3 << 14 | 4 << 2},
                           {0xB8000000, 0}};
    EXPECT_EQ(display_list(buffer(l, 1) + 8, buffer(l, 1) + 8 + 24), expected);
    put(kContext, game::GfxBuffer::cursor, kOut);
    caller.call(particle_layer_two_pixel_draw, kContext, kObj);
    EXPECT_EQ(display_list(kOut + 8, kOut + 16), (List{{0x06000000, kWork + 736}}));
}

TEST_P(ParticleLayerTest, SpriteListShowsEachParticleAtItsGroupsFrame) {
    with_work();
    const auto& l = game::kSpriteLayer;
    // Clearing the work draws a group for each particle. The 5 drawn for particle 4 wraps to group
    // 1, which sets the frame that particle shows in the list below.
    randoms = {0, 1, 2, 3, 5};
    caller.call(particle_layer_sprite_clear_work, kObj);
    EXPECT_EQ(game::SpriteLayerWork::groups.get(rdram(), kWork, 4), 1u);
    // Frame counter 6: group 2 steps; at frame 3 it goes back to 0.
    put(game::GameGlobals::kAddress, game::GameGlobals::frame_counter, 6);
    // The frame counter stands still, so all the calls step the same group: three bring it to 3
    // and the fourth back to 0.
    for (int i = 0; i < 3; i++) caller.call(particle_layer_sprite_animate, kObj);
    EXPECT_EQ(game::SpriteLayerWork::counters.get(rdram(), kWork, 2), 3u);
    caller.call(particle_layer_sprite_animate, kObj);
    EXPECT_EQ(game::SpriteLayerWork::counters.get(rdram(), kWork, 2), 0u);
    game::SpriteLayerWork::counters.set(rdram(), kWork, 1, 2u);
    mem().write<int32_t>(kWork + l.buffer_index, 1);
    // An 8 by 8 sprite must fit completely: from x 312 it ends at 319, while from 313 it would
    // pass the edge. So just particle 4 is drawn.
    place_all(l, 313.0f, 0.0f);
    place(l, 4, 312.0f, 232.0f);
    caller.call(particle_layer_sprite_build_list, kObj);
    // The rectangle's far corner is 319 by 239, in quarter pixels. Group 1 is at frame 2, which
    // starts 16 texels into the sheet, or 0x200 in steps of 1/32. The last word steps 4 texels
    // across and 1 down, as copy mode draws four pixels a cycle.
    const List expected = {{0xE4000000 | (319 * 4) << 12 | 239 * 4, (312 * 4) << 12 | 232 * 4},
                           {0xB4000000, 0x200},
                           {0xB3000000, 0x10000400},
                           {0xB8000000, 0}};
    EXPECT_EQ(display_list(buffer(l, 0), buffer(l, 0) + 32), expected);
    EXPECT_EQ(built(l), 0);
}

TEST_P(ParticleLayerTest, SpriteHookLoadsTheSheetOfTheFrameThenLinksTheBufferBuiltLast) {
    constexpr uint32_t kDesc = 0x80302400, kImages = 0x80380000, kPalette = 0x80381000;
    with_work();
    caller.call(particle_layer_sprite_init, kObj);
    EXPECT_EQ(get(kGfx, game::ObjGfx::draw_b), game::address_of<particle_layer_sprite_draw>());
    // A sheet of four 8 x 8 frames side by side, at pose 2 of the kind's images.
    replace<object_kind_value>("kind value").does([](uint8_t*, zadove_context* ctx) {
        ctx->r2 = ctx->r5 == 0 ? 32 : 8;
    });
    put(kObj, GameObject::kind_desc, kDesc);
    put(kDesc, game::ObjKindDesc::images, kImages);
    put(kDesc, game::ObjKindDesc::image_data, kPalette);
    put(kObj, GameObject::frame_id, uint16_t{2});
    mem().write<int32_t>(kWork + game::kSpriteLayer.buffer_index, 1);
    // Runs the hook with the palette missing and then already cached. The second run must skip the
    // six palette commands, which leaves 10 of 16.
    for (const bool palette_loaded : {false, true}) {
        SCOPED_TRACE(palette_loaded ? "palette loaded before" : "new palette");
        put(game::FrameBuild::cached_palette, palette_loaded ? kPalette : 0u);
        put(kContext, game::GfxBuffer::cursor, kOut);
        caller.call(particle_layer_sprite_draw, kContext, kObj);
        const List dl = display_list(kOut, get(kContext, game::GfxBuffer::cursor));
        // Guards the indexing of the second command and the nine taken from the end.
        ASSERT_GE(dl.size(), 10u);
        EXPECT_EQ(dl.front(), (std::pair<uint32_t, uint32_t>{0xE7000000, 0}));
        // Nothing but the pipe sync and the sheet when the palette is the one loaded.
        EXPECT_EQ(dl.size(), palette_loaded ? 10u : 16u);
        EXPECT_EQ(dl[1].first == 0xFD100000 && dl[1].second == kPalette, !palette_loaded);
        const List tail(dl.end() - 9, dl.end());
        // At one byte a pixel a sheet takes 32 * 8 = 256 bytes, so pose 2 starts 512 bytes into
        // the images. It is loaded as 128 texels of 16 bits, hence the last index 127, and a row
        // of 32 bytes is 4 words of 64 bits, which gives the 4 in the tile and the 0x200 line
        // step. The sheet must be loaded before the two links, whose sprites draw from it.
        const List expected = {{0xFD500000, kImages + 2 * 32 * 8},
                               {0xF5500000, 0x07000000},
                               {0xE6000000, 0},
                               {0xF3000000, 0x07000000 | 127 << 12 | 0x200},
                               {0xE7000000, 0},
                               {0xF5480000 | 4 << 9, 0},
                               {0xF2000000, 31 * 4 << 12 | 7 * 4},
                               {0x06000000, base + Data::kSharedList},
                               {0x06000000, kWork + 1856}};
        EXPECT_EQ(tail, expected);
    }
}

// The second address differs from the link address, so a routine or table address that was not
// relocated shows up as a failure.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, ParticleLayerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
