// The wind overlay at its link address and elsewhere: the kinds it serves,
// the gust cycle and the wind sound that follows it; the two particle
// layers' inits, work records, state switches and draw callbacks.
#include <deque>
#include <tuple>
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/wind_particles.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::WindOverlay;
using game::WindWork;
using zadove::test::FakeFunction;

// The offset names the overlay to load and the address is one of the bases it is loaded at. The
// tests form overlay addresses from base(), not from kLink, because the second load address
// differs.
constexpr uint32_t kRom = 0xBC4830, kLink = 0x804645D0;

// Puts one object and its work record at fixed addresses and replaces the sound and random
// functions with fakes. The overlay's routines then run for real, while what they ask of the sound
// table can be read back as recorded calls.
class WindTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // kArgs is what the faked sound_args_pan_param hands back, so finding it again in the start
    // and update calls shows that the routine passes that result on.
    static constexpr uint32_t kObject = 0x80300000, kWork = 0x80310000, kArgs = 0x800F95B0;

    void SetUp() override {
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base()));
        make<GameObject>(kObject);
        put(kObject, GameObject::work, kWork);
        // The object begins without a sound, so the first call of gusting_wind_update_sound has to
        // start one.
        put(kObject, GameObject::sound_column, WindOverlay::kNoSound);
        // The target and the two factors are exact in binary, and so are the speeds derived from
        // them. That lets the tests compare floats with EXPECT_EQ: 1.0 + 0.25 * (2.0 - 1.0) is
        // exactly 1.25.
        put(kObject, GameObject::target_velocity[0], 2.0f);
        mem().write<float>(base() + WindOverlay::kRiseFactor, 0.25f);
        mem().write<float>(base() + WindOverlay::kFallFactor, 0.5f);
        args = &replace<sound_args_pan_param>("sound args").returns(kArgs);
        // The 4 is the column the faked start reports. It must end up in the object's sound_column
        // and come back as an argument of each later update.
        start = &replace<sound_request_table_start_free>("start").returns(4);
        update = &replace<sound_request_table_update>("update");
        stop = &replace<sound_request_table_stop>("stop");
        // An even roll keeps the wind's direction when the gust cycle restarts; a test that needs
        // the reversal sets an odd one itself.
        random = &replace<random_next>("random").returns(2);
    }
    uint32_t base() const { return GetParam(); }

    FakeFunction *args = nullptr, *start = nullptr, *update = nullptr, *stop = nullptr, *random = nullptr;
};

// The entry reads the kind as a halfword from the address it is given and answers with the address
// of that kind's init. A kind the overlay does not serve gets 0, tried with the number just past
// the last one and with kind 0.
TEST_P(WindTest, EntryAnswersTheInitOfEachKind) {
    const std::pair<uint16_t, uint32_t> cases[] = {{0x4096, base() + WindOverlay::kWindInit},
                                                   {0x4097, base() + WindOverlay::kDriftInit},
                                                   {0x4098, 0},
                                                   {0x0000, 0}};
    for (auto [kind, init] : cases) {
        mem().write<uint16_t>(0x80170000, kind);
        EXPECT_EQ(call_u32(gusting_wind_entry, 0x80170000), init) << kind;
    }
}

// The timer alone picks the phase, so the cases sit on both sides of each change: 268 still rises
// and 269 falls, 538 still falls and 539 is calm. Rising adds a quarter of the gap, 1.0 + 0.25 *
// (2.0 - 1.0) = 1.25; dying away takes half the speed, leaving 0.5; calm sets the speed to 0 at
// once. The timer goes up by one in every case.
TEST_P(WindTest, GustRisesDiesAwayAndFallsCalm) {
    const struct {
        int32_t timer;
        float speed, after;
    } cases[] = {
        {0, 1.0f, 1.25f},                       // rising: a quarter of the gap to 2.0
        {268, 1.0f, 1.25f},                     // last rising frame
        {269, 1.0f, 0.5f},                      // dying away: half the speed lost
        {538, 1.0f, 0.5f},  {539, 1.0f, 0.0f},  // calm
        {808, 1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        put(kWork, WindWork::gust_timer, c.timer);
        put(kObject, GameObject::velocity[0], c.speed);
        caller.call(gusting_wind_gust_cycle, kObject);
        EXPECT_EQ(get(kWork, WindWork::gust_timer), c.timer + 1) << c.timer;
        EXPECT_EQ(get(kObject, GameObject::velocity[0]), c.after) << c.timer;
    }
}

// A timer of 809 is one past the last calm frame tested above, and there the timer goes back to 0
// instead of on to 810. The roll then decides the target's sign: 2 leaves it at 2.0 and 3 turns it
// to -2.0, while its size stays the same.
TEST_P(WindTest, AfterTheCalmTheCycleRestartsKeptOrReversedAtRandom) {
    for (auto [roll, target] : {std::pair{2u, 2.0f}, std::pair{3u, -2.0f}}) {
        // Target, speed and timer are set again for each roll, since the call before has changed
        // the timer and may have changed the target.
        put(kObject, GameObject::target_velocity[0], 2.0f);
        put(kObject, GameObject::velocity[0], 0.0f);
        put(kWork, WindWork::gust_timer, 809);
        random->returns(roll);
        caller.call(gusting_wind_gust_cycle, kObject);
        EXPECT_EQ(get(kWork, WindWork::gust_timer), 0) << roll;
        EXPECT_EQ(get(kObject, GameObject::target_velocity[0]), target) << roll;
    }
}

// The volume is the speed's share of the target, without sign, scaled to 127 and cut to a whole
// number. With a target of 2.0, a speed of 2.0 gives 127 and a speed of -1.0 gives 63.5, hence 63.
// The object's screen position goes along with it.
TEST_P(WindTest, SoundVolumeFollowsTheWindAndStartsOnce) {
    put(kObject, GameObject::screen_x, 100);
    put(kObject, GameObject::screen_y, 60);
    // The order of the cases matters. The first, at speed 0, starts the sound although its volume
    // is 0, and stores the column; the other two find that column and only update.
    const std::pair<float, uint32_t> cases[] = {{0.0f, 0}, {2.0f, 127}, {-1.0f, 63}};
    for (auto [speed, volume] : cases) {
        put(kObject, GameObject::velocity[0], speed);
        caller.call(gusting_wind_update_sound, kObject);
        EXPECT_EQ(args->last_call().arg(0), volume) << speed;
        EXPECT_EQ(args->last_call().arg(1), 100u);
        EXPECT_EQ(args->last_call().arg(2), 60u);
    }
    ASSERT_EQ(start->call_count(), 1u);
    EXPECT_EQ(start->last_call().arg(0), WindOverlay::kWindSound);
    EXPECT_EQ(start->last_call().arg(1), kArgs);
    EXPECT_EQ(get(kObject, GameObject::sound_column), 4);
    // Three calls make one start and two updates. A second start would mean the stored column was
    // not looked at.
    ASSERT_EQ(update->call_count(), 2u);
    EXPECT_EQ(update->last_call().arg(1), 4u);
    EXPECT_EQ(update->last_call().arg(2), kArgs);
}

// The volume divides by the target, so a target of 0 needs its own answer. The speed of 1.0 makes
// sure the 0 comes from the target and not from still air.
TEST_P(WindTest, AZeroTargetKeepsTheSoundSilent) {
    put(kObject, GameObject::target_velocity[0], 0.0f);
    put(kObject, GameObject::velocity[0], 1.0f);
    caller.call(gusting_wind_update_sound, kObject);
    EXPECT_EQ(args->last_call().arg(0), 0u);
}

TEST_P(WindTest, RemovalStopsTheSoundBeforeTheRelease) {
    // The order is checked from inside the faked release: by the time it runs, the stop must have
    // been made and the column cleared. Checks after the call could not tell which of them came
    // first.
    FakeFunction& release = replace<object_release_hook_default>("release").does([this](uint8_t*, zadove_context*) {
        EXPECT_EQ(stop->call_count(), 1u);
        EXPECT_EQ(get(kObject, GameObject::sound_column), WindOverlay::kNoSound);
    });
    put(kObject, GameObject::sound_column, 3);
    caller.call(gusting_wind_remove, kObject);
    ASSERT_EQ(stop->call_count(), 1u);
    EXPECT_EQ(stop->last_call().arg(0), WindOverlay::kWindSound);
    // The stop names the column the object held before it was cleared, so the routine has to read
    // sound_column before it writes kNoSound there.
    EXPECT_EQ(stop->last_call().arg(1), 3u);
    ASSERT_EQ(release.call_count(), 1u);
    EXPECT_EQ(release.last_call().arg(0), kObject);
}

// Making the drift object takes three steps that can end early: find a free instance number,
// create the object, attach it to its maker. The result is the child's address, or 0 when either
// of the first two fails.
TEST_P(WindTest, DriftObjectIsMadeAttachedOrNotAtAll) {
    constexpr uint32_t kChild = 0x80320000;
    FakeFunction& instance = replace<kind_free_instance_number>("instance");
    FakeFunction& create = replace<object_create>("create");
    FakeFunction& attach = replace<object_child_attach>("attach");
    make<GameObject>(kChild);
    instance.returns(0x1FF);
    create.returns(kChild);
    // The position is passed and compared as raw float bits, so it has to reach object_create
    // unchanged, with no rounding or conversion on the way.
    const uint32_t x = zadove_float_to_bits(1.5f), y = zadove_float_to_bits(-2.0f), z = zadove_float_to_bits(3.0f);
    EXPECT_EQ(call_u32(gusting_wind_make_drift, kObject, x, y, z), kChild);
    EXPECT_EQ(instance.last_call().arg(0), 0x4097u);
    ASSERT_EQ(create.call_count(), 1u);
    // The id has the kind in its upper half and 0x2000 plus the instance number in its lower half:
    // 0x4097 and 0x1FF give 0x409721FF.
    EXPECT_EQ(create.last_call().arg(0), 0x409721FFu);
    EXPECT_EQ(std::tuple(create.last_call().arg(1), create.last_call().arg(2), create.last_call().arg(3)),
              std::tuple(x, y, z));
    ASSERT_EQ(attach.call_count(), 1u);
    EXPECT_EQ(std::tuple(attach.last_call().arg(0), attach.last_call().arg(1)), std::tuple(kObject, kChild));
    EXPECT_EQ(get(kChild, GameObject::attach_mode), 1u);
    // No record: nothing attached. No instance: nothing created.
    create.returns(0);
    EXPECT_EQ(call_u32(gusting_wind_make_drift, kObject, x, y, z), 0u);
    // Still the one attach from the successful call, so a failed creation never reaches
    // object_child_attach with a null child.
    EXPECT_EQ(attach.call_count(), 1u);
    instance.returns(game::ObjId::kNoInstance);
    EXPECT_EQ(call_u32(gusting_wind_make_drift, kObject, x, y, z), 0u);
    // Two creations for three calls: the one that succeeded and the one that returned no record.
    // Without an instance number the routine returns before it asks for an object.
    EXPECT_EQ(create.call_count(), 2u);
}

// Running at two bases catches addresses that do not move with the overlay: a table or routine
// address fixed for kLink would pass the first run and fail at 0x80600000.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, WindTest, ::testing::Values(kLink, 0x80600000u));

// The two layers, each by its own copies of the routines.
struct LayerCase {
    const char* name;
    // Both layers keep the same parts in their work records but at different offsets and sizes.
    // Tests reach them through this layout, so one test body serves both.
    const game::WindLayerLayout& layout;
    uint16_t kind;
    zadove_func_ptr init, setter, draw;
    // The address the game's memory holds for the draw callback. It is kept beside the callable
    // pointer because the init test compares it with the word written to draw_b.
    uint32_t draw_address;
    // True for the wind source only. It selects the expectations the drift layer does not share:
    // the attached child, the sound marked as not started and the removal routine.
    bool makes_child;
    zadove_func_ptr move, build, spawn, spawning, steady, vertices;
};

// Adds what a layer needs to run: graphics record, camera, state and motion tables, and fakes for
// memory, creation and trigonometry. The state routines in the tables are fakes as well, so a
// state switch can be checked without the new state running.
class WindLayerTest : public WindTest {
protected:
    static constexpr uint32_t kGfx = 0x80300400, kCamera = 0x80301000, kDesc = 0x80301200, kContext = 0x80301400;
    static constexpr uint32_t kOut = 0x80301800, kDescriptors = 0x80302000, kSteps = 0x80302100, kPoses = 0x80302200;
    static constexpr uint32_t kChild = 0x80320000, kSpawning = 0x807E0000, kSteady = 0x807E0100, kStart = 0x807E0200;

    void SetUp() override {
        // Must come first: it loads the overlay whose tables are filled below and creates the
        // random fake that is given a new behaviour here.
        WindTest::SetUp();
        put(kObject, GameObject::gfx, kGfx);
        put(kObject, GameObject::local_pos[2], 7.0f);
        record<game::ObjGfx>(kGfx).set(game::ObjGfx::frame_flags, 0u).set(game::ObjGfx::draw_b, 0u);
        // The x and y of the centre are what a layer's local position has to take. The values
        // differ from each other and from 0, so swapped or skipped axes show up.
        make<game::CameraRecord>(kCamera).set(game::CameraRecord::centre, {11.0f, 22.0f, 100.0f});
        put(game::GameGlobals::kAddress, game::GameGlobals::camera, kCamera);
        for (const game::WindLayerLayout* l : {&game::kWindLayer, &game::kDriftLayer}) {
            // The row for mode 1 holds one routine address per sub-state: spawning at +0 and
            // steady at +8. The slot at +4, for sub-state 1, is filled only by the test that needs
            // it.
            mem().write<uint32_t>(base() + l->states + WindOverlay::kRoutineRow, kSpawning);
            mem().write<uint32_t>(base() + l->states + WindOverlay::kRoutineRow + 8, kSteady);
            for (uint32_t sub = 0; sub < 3; sub++) {
                // Both layers share one set of descriptors and entries, so the expected values do
                // not depend on the layer. What differs is the table the address is read from,
                // which is the part that each copy of the setter can get wrong.
                mem().write<uint32_t>(base() + l->motions + 4 * sub, kDescriptors);
                mem().write<uint32_t>(base() + l->steps + 4 * sub, kSteps);
            }
        }
        // Descriptor 0 plays entry 0 (no start routine), descriptor 1 entry 2.
        for (uint32_t i = 0; i < 2 * game::MotionDescriptor::kSize; i += 4) mem().write<uint32_t>(kDescriptors + i, 0);
        // The first word of a descriptor is the index of the entry it plays. Descriptor 1 names
        // entry 2, so a setter that used the descriptor's own number as the entry would be caught.
        mem().write<uint32_t>(kDescriptors + game::MotionDescriptor::kSize, 2);
        // Descriptor 0 sets the target fall (the target velocity's y, word 3).
        mem().write<float>(kDescriptors + 12, 4.0f);
        for (uint32_t e = 0; e < 3; e++) {
            const uint32_t entry = kSteps + game::ObjStateEntry::kSize * e;
            mem().write<uint32_t>(entry + game::ObjStateEntry::start_routine.offset, e == 2 ? kStart : 0);
            mem().write<uint32_t>(entry + game::ObjStateEntry::frame_ids.offset, kPoses);
        }
        // The pose for step n is 40 + n, so frame_id tells which step was current when the pose
        // was looked up: 40 for step 0, 41 for step 1, 43 for step 3.
        for (uint16_t i = 0; i < 4; i++) mem().write<uint16_t>(kPoses + 2 * i, static_cast<uint16_t>(40 + i));
        fake(kSpawning, "spawning");
        fake(kSteady, "steady");
        // Moving the step from inside the start routine makes the order visible: frame_id is 43
        // only if the pose is read after this routine has run.
        start_routine = &fake(kStart, "entry start").does([this](uint8_t*, zadove_context*) {
            put(GameObject::step_block.at(kObject), game::ObjStepBlock::step, 3);
        });
        kind_resource = &replace<resource_set_kind_desc>("kind resource").returns(kDesc);
        // The result is read from work_result at the time of the call, not when the fake is set
        // up, so a test can make the allocation fail by setting it to 0.
        work_memory = &replace<object_work_alloc>("work memory").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = work_result;
        });
        destroy = &replace<object_destroy>("destroy");
        instance = &replace<kind_free_instance_number>("instance").returns(5);
        create = &replace<object_create>("create").returns(kChild);
        attach = &replace<object_child_attach>("attach");
        make<GameObject>(kChild);
        // Rolls come from the queue in the order the test lists them, and an empty queue gives 0.
        // This replaces the fixed 2 of the base fixture.
        random->does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = randoms.empty() ? 0 : randoms.front();
            if (!randoms.empty()) randoms.pop_front();
        });
        // The angle, sine and cosine are fixed to a quarter turn, so turned corners have exact
        // coordinates. The arguments passed to the angle function are still recorded and can be
        // checked.
        angle = &replace<vector_angle_degrees>("angle").returns_f(90.0f);
        replace<angle_sine>("sine").returns_f(1.0f);
        replace<angle_cosine>("cosine").returns_f(0.0f);
        for (uint32_t c = 0; c < 4; c++) mem().write<float>(base() + WindOverlay::kCornerScales + 4 * c, 1.0f);
    }

    // A position is two floats, x then y, 8 bytes for each particle. It is written whether or not
    // the particle counts as spawned, which lets tests plant one past the end of the live ones.
    void place(const game::WindLayerLayout& l, uint32_t i, float x, float y) {
        mem().write<float>(kWork + l.positions + 8 * i, x);
        mem().write<float>(kWork + l.positions + 8 * i + 4, y);
    }
    std::pair<float, float> at(const game::WindLayerLayout& l, uint32_t i) {
        return {mem().read<float>(kWork + l.positions + 8 * i), mem().read<float>(kWork + l.positions + 8 * i + 4)};
    }
    void spawned(const game::WindLayerLayout& l, int32_t n) { mem().write<int32_t>(kWork + l.spawned, n); }
    int32_t spawned(const game::WindLayerLayout& l) { return mem().read<int32_t>(kWork + l.spawned); }

    // A vertex of quad q (both frames' quads in a row) at corner c.
    static uint32_t vertex(const game::WindLayerLayout& l, uint32_t q, uint32_t c) {
        // The second frame's quads follow directly on the first's, so q = count is the first quad
        // of frame 1 and q = 2 * count - 1 the last quad of all.
        return kWork + l.vertices + game::Vtx::kSize * (game::WindQuad::kCorners * q + c);
    }

    // The entries follow the member order of LayerCase. Several of those members share one
    // function pointer type, so two swapped routines would still compile.
    static std::vector<LayerCase> layers() {
        return {
            {"wind source", game::kWindLayer, 0x4096, gusting_wind_init, gusting_wind_set_state, gusting_wind_draw,
             game::address_of<gusting_wind_draw>(), true, gusting_wind_move_particles, gusting_wind_build_list,
             gusting_wind_spawn_particle, gusting_wind_state_spawning, gusting_wind_state_steady,
             gusting_wind_setup_vertices},
            {"drift layer", game::kDriftLayer, 0x4097, gusting_wind_drift_init, gusting_wind_drift_set_state,
             gusting_wind_drift_draw, game::address_of<gusting_wind_drift_draw>(), false,
             gusting_wind_drift_move_particles, gusting_wind_drift_build_list, gusting_wind_drift_spawn_particle,
             gusting_wind_drift_state_spawning, gusting_wind_drift_state_steady, gusting_wind_drift_setup_vertices}};
    }

    uint32_t work_result = kWork;
    std::deque<uint32_t> randoms;
    FakeFunction* angle = nullptr;
    FakeFunction *start_routine = nullptr, *kind_resource = nullptr, *work_memory = nullptr, *destroy = nullptr;
    FakeFunction *instance = nullptr, *create = nullptr, *attach = nullptr;
};

// Runs each init on a record and an object filled with leftovers, then checks what was written,
// what was cleared and what was left alone. The init must leave the layer in mode 1, sub-state 0,
// with its state routine taken from the table.
TEST_P(WindLayerTest, InitPinsTheLayerAndPreparesItsWorkToSpawn) {
    for (const LayerCase& c : layers()) {
        const game::WindLayerLayout& l = c.layout;
        SCOPED_TRACE(c.name);
        // The fill makes the later zeros meaningful: a counter or vertex word reads 0 only if the
        // init wrote it, and whatever still reads 0xAAAAAAAA was not touched.
        for (uint32_t i = 0; i < l.work_size; i += 4) mem().write<uint32_t>(kWork + i, 0xAAAAAAAA);
        put(kObject, GameObject::kind_code, c.kind);
        // Leftovers the init has to deal with. The flag, the kind word and the motion routine must
        // be cleared; the sound column of 3 and the empty removal routine are changed by the
        // source and must survive in the drift layer.
        put(kObject, GameObject::hidden, uint8_t{1});
        put(kObject, GameObject::kind_word, 9);
        put(kObject, GameObject::motion_routine, 0x80001234u);
        put(kObject, GameObject::sound_column, int16_t{3});
        put(kObject, GameObject::removal_routine, 0u);
        put(game::ObjectRun::change_flag, 0);
        // The fakes go on counting across both layers, so creations are compared with the number
        // at the start of this pass.
        const uint32_t creates = create->call_count();
        caller.call(c.init, kObject);

        EXPECT_EQ(kind_resource->last_call().arg(0), c.kind);
        EXPECT_EQ(get(kObject, GameObject::kind_desc), kDesc);
        EXPECT_EQ(get(kObject, GameObject::local_pos[0]), 11.0f);
        EXPECT_EQ(get(kObject, GameObject::local_pos[1]), 22.0f);
        EXPECT_EQ(work_memory->last_call().arg(0), kObject);
        EXPECT_EQ(work_memory->last_call().arg(1), l.work_size);
        EXPECT_EQ(get(kObject, GameObject::work), kWork);
        // Both buffers end at once; buffer 1 is drawn until the first build.
        const std::vector<std::pair<uint32_t, uint32_t>> end = {{0xB8000000, 0}};
        EXPECT_EQ(display_list(kWork, kWork + 8), end);
        EXPECT_EQ(display_list(kWork + l.buffer_size, kWork + l.buffer_size + 8), end);
        EXPECT_EQ(mem().read<int32_t>(kWork + l.buffer_index), 1);
        EXPECT_EQ(get(kGfx, game::ObjGfx::draw_b), c.draw_address);
        EXPECT_EQ(mem().read<int32_t>(kWork + l.spawned), 0);
        EXPECT_EQ(mem().read<int32_t>(kWork + l.spawn_counter), 0);
        if (c.makes_child) {
            EXPECT_EQ(get(kWork, WindWork::gust_timer), 0);
        }
        // Every quad of both frames takes the picture's corners, untinted.
        const int16_t s[] = {0, 1024, 1024, 0}, t[] = {0, 0, 1024, 1024};
        // Three quads stand for the whole run: the first of frame 0, the first of frame 1 and the
        // very last. A set-up loop that covered one frame only would fail on the second.
        for (const uint32_t q : {0u, l.count, 2 * l.count - 1}) {
            for (uint32_t corner = 0; corner < 4; corner++) {
                const uint32_t v = vertex(l, q, corner);
                EXPECT_EQ(mem().read<int16_t>(v + 8), s[corner]) << q << " " << corner;
                EXPECT_EQ(mem().read<int16_t>(v + 10), t[corner]) << q << " " << corner;
                EXPECT_EQ(mem().read<uint32_t>(v + 12), 0xFFFFFFFFu);
                EXPECT_EQ(mem().read<uint32_t>(v), 0u);
                EXPECT_EQ(mem().read<uint32_t>(v + 4), 0u);
            }
        }
        EXPECT_EQ(mem().read<uint32_t>(kWork + l.vertices - 4), 0xAAAAAAAAu);  // the positions are left alone

        EXPECT_EQ(get(kObject, GameObject::motion_routine), 0u);
        EXPECT_EQ(get(kObject, GameObject::hidden), 0);
        EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base() + l.gfx);
        EXPECT_EQ(get(kObject, GameObject::kind_word), 0);
        EXPECT_EQ(get(kObject, GameObject::mode), 1);
        EXPECT_EQ(get(kObject, GameObject::sub_state), 0);
        EXPECT_EQ(get(kObject, GameObject::state_routine), kSpawning);
        EXPECT_EQ(get(kObject, GameObject::motion_index), 0);
        EXPECT_EQ(get(GameObject::step_block.at(kObject), game::ObjStepBlock::chain), kSteps);
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
        EXPECT_EQ(destroy->call_count(), 0u);

        if (c.makes_child) {
            // The drift layer 100 behind, attached; the sound not started yet.
            ASSERT_EQ(create->call_count(), creates + 1);
            // Kind 0x4097 with 0x2000 plus the faked instance 5. The position that follows is the
            // source's pinned x and y, with its own z of 7 moved on by 100 to 107.
            EXPECT_EQ(create->last_call().arg(0), 0x40972005u);
            EXPECT_EQ(
                std::tuple(create->last_call().arg(1), create->last_call().arg(2), create->last_call().arg(3)),
                std::tuple(zadove_float_to_bits(11.0f), zadove_float_to_bits(22.0f), zadove_float_to_bits(107.0f)));
            EXPECT_EQ(std::tuple(attach->last_call().arg(0), attach->last_call().arg(1)), std::tuple(kObject, kChild));
            // The leftover 3 must be gone: with a column still stored, the first sound update
            // would address that column instead of starting the wind.
            EXPECT_EQ(get(kObject, GameObject::sound_column), WindOverlay::kNoSound);
            EXPECT_EQ(get(kObject, GameObject::removal_routine), game::address_of<gusting_wind_remove>());
        } else {
            EXPECT_EQ(create->call_count(), creates);
            EXPECT_EQ(get(kObject, GameObject::sound_column), 3);
            EXPECT_EQ(get(kObject, GameObject::removal_routine), 0u);
        }
    }
}

// With no work record the init has to stop right after asking for destruction. The stale work
// pointer becomes 0, and no state, removal routine, draw callback or child is set up, since those
// would later reach for a record that does not exist.
TEST_P(WindLayerTest, InitWithoutWorkMemoryDestroysTheLayer) {
    work_result = 0;
    for (const LayerCase& c : layers()) {
        SCOPED_TRACE(c.name);
        put(kObject, GameObject::kind_code, c.kind);
        put(kObject, GameObject::work, kWork);
        put(kObject, GameObject::state_routine, 0u);
        put(kObject, GameObject::removal_routine, 0u);
        const uint32_t destroyed = destroy->call_count();
        caller.call(c.init, kObject);
        ASSERT_EQ(destroy->call_count(), destroyed + 1);
        EXPECT_EQ(destroy->last_call().arg(0), kObject);
        EXPECT_EQ(get(kObject, GameObject::work), 0u);
        EXPECT_EQ(get(kObject, GameObject::state_routine), 0u);
        EXPECT_EQ(get(kObject, GameObject::removal_routine), 0u);
        EXPECT_EQ(get(kGfx, game::ObjGfx::draw_b), 0u);
    }
    EXPECT_EQ(instance->call_count(), 0u);
    EXPECT_EQ(create->call_count(), 0u);
}

// The setter is called with mode, sub-state and descriptor. The sub-state picks the routine and
// the table slot, the descriptor found there picks the entry, and the entry gives the start
// routine and the poses. The last two cases differ only in the descriptor, so they show that the
// routine does not depend on it.
TEST_P(WindLayerTest, ModeSwitchTakesTheRoutineMotionAndEntryOfTheSubState) {
    const struct {
        uint32_t sub, descriptor, routine, entry, pose;
        size_t starts;
    } cases[] = {
        {0, 0, kSpawning, 0, 40, 0},
        {2, 0, kSteady, 0, 40, 0},
        {2, 1, kSteady, 2, 43, 1},  // entry 2's start routine moves to step 3
    };
    for (const LayerCase& c : layers()) {
        for (const auto& k : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " sub-state " << k.sub << " descriptor " << k.descriptor);
            // The case with descriptor 1 leaves the step at 3. Without this reset the next layer's
            // first case could show pose 43 instead of 40.
            put(GameObject::step_block.at(kObject), game::ObjStepBlock::step, 0);
            const size_t starts = start_routine->call_count();
            caller.call(c.setter, kObject, 1u, k.sub, k.descriptor);
            EXPECT_EQ(get(kObject, GameObject::mode), 1);
            EXPECT_EQ(get(kObject, GameObject::sub_state), k.sub);
            EXPECT_EQ(get(kObject, GameObject::state_routine), k.routine);
            EXPECT_EQ(get(kObject, GameObject::motion_index), static_cast<int32_t>(k.descriptor));
            EXPECT_EQ(get(kObject, GameObject::entry_variant), static_cast<int32_t>(k.entry));
            EXPECT_EQ(get(GameObject::step_block.at(kObject), game::ObjStepBlock::chain),
                      kSteps + game::ObjStateEntry::kSize * k.entry);
            EXPECT_EQ(start_routine->call_count() - starts, k.starts);
            EXPECT_EQ(get(kObject, GameObject::frame_id), k.pose);
        }
    }
}

// Sub-state 1, which the layers' own flow never enters: its table routine
// runs the playing entry's step and shows its pose, and leaves the layer's
// particles, lists and position alone.
TEST_P(WindLayerTest, TheSubStateOneRoutineRunsOnlyTheTableStep) {
    constexpr uint32_t kStep = 0x807E0300;
    const std::pair<const char*, uint32_t> routines[] = {
        {"wind source", game::address_of<gusting_wind_run_step>()},
        {"drift layer", game::address_of<gusting_wind_drift_run_step>()}};
    // The step routine moves to step 1, so a pose of 41 afterwards shows that it ran before the
    // pose was looked up.
    FakeFunction& step = fake(kStep, "step routine").does([this](uint8_t*, zadove_context*) {
        put(GameObject::step_block.at(kObject), game::ObjStepBlock::step, 1);
    });
    const game::WindLayerLayout* layouts[] = {&game::kWindLayer, &game::kDriftLayer};
    for (uint32_t k = 0; k < 2; k++) {
        const game::WindLayerLayout& l = *layouts[k];
        SCOPED_TRACE(routines[k].first);
        mem().write<uint32_t>(base() + l.states + WindOverlay::kRoutineRow + 4, routines[k].second);
        put(GameObject::step_block.at(kObject), game::ObjStepBlock::step, 0);
        caller.call(k == 0 ? gusting_wind_set_state : gusting_wind_drift_set_state, kObject, 1u, 1u, 0u);
        ASSERT_EQ(get(kObject, GameObject::state_routine), routines[k].second);
        // One live particle, a wind of 2.0 and a position away from the camera give the routine
        // something to disturb. If it moved particles, built lists or followed the view, x would
        // leave 5.0, the buffer index would flip or -3.0 would become 11.0.
        spawned(l, 1);
        place(l, 0, 5.0f, 6.0f);
        mem().write<int32_t>(kWork + l.buffer_index, 1);
        put(kObject, GameObject::local_pos[0], -3.0f);
        put(kObject, GameObject::velocity[0], 2.0f);
        // An entry may have no step routine. The 0 must then be skipped rather than called, and
        // the pose of the current step, 40, is still shown.
        for (const uint32_t routine : {0u, kStep}) {
            put(GameObject::step_block.at(kObject), game::ObjStepBlock::routine, routine);
            put(GameObject::step_block.at(kObject), game::ObjStepBlock::step, 0);
            const size_t calls = step.call_count();
            caller.call_addr(routines[k].second, kObject);
            EXPECT_EQ(step.call_count() - calls, routine == 0 ? 0u : 1u);
            EXPECT_EQ(get(kObject, GameObject::frame_id), routine == 0 ? 40 : 41);
            EXPECT_EQ(at(l, 0), (std::pair{5.0f, 6.0f}));
            EXPECT_EQ(mem().read<int32_t>(kWork + l.buffer_index), 1);
            EXPECT_EQ(get(kObject, GameObject::local_pos[0]), -3.0f);
        }
        EXPECT_EQ(step.last_call().arg(0), kObject);
    }
}

TEST_P(WindLayerTest, DrawCallsTheRenderStateThenTheBufferDrawn) {
    put(kObject, GameObject::work, kWork);
    for (const LayerCase& c : layers()) {
        // The index in the work record names the buffer to draw, and its list starts at index *
        // buffer_size from the start of the record. Both values are tried so that a fixed choice
        // fails.
        for (const int32_t b : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.name << " buffer " << b);
            mem().write<int32_t>(kWork + c.layout.buffer_index, b);
            put(kContext, game::GfxBuffer::cursor, kOut);
            caller.call(c.draw, kContext, kObject);
            const std::vector<std::pair<uint32_t, uint32_t>> expected = {
                {0x06000000, base() + WindOverlay::kRenderList},
                {0x06000000, kWork + static_cast<uint32_t>(b) * c.layout.buffer_size}};
            EXPECT_EQ(display_list(kOut, kOut + 16), expected);
            // Two commands of 8 bytes each were added, so the cursor must stand 16 further on for
            // whoever writes to the context next.
            EXPECT_EQ(get(kContext, game::GfxBuffer::cursor), kOut + 16);
        }
    }
}

// A particle that leaves the box comes back one full box width or height away, keeping its
// overshoot. From w - 1 a wind of 2 leads to w + 1, and taking off 2 * w gives 1 - w. The
// comparison is strict: a particle exactly on an edge is not wrapped.
TEST_P(WindLayerTest, ParticlesGoWithTheWindAndWrapInTheirBox) {
    put(kObject, GameObject::work, kWork);
    for (const LayerCase& c : layers()) {
        const game::WindLayerLayout& l = c.layout;
        const float w = l.half_width, h = l.half_height;
        SCOPED_TRACE(c.name);
        const struct {
            float vx, vy, x, y, after_x, after_y;
        } cases[] = {
            {2.0f, 1.0f, 0.0f, 0.0f, 2.0f, 1.0f},
            {2.0f, 1.0f, w - 1.0f, h - 0.5f, w + 1.0f - 2 * w,
             h + 0.5f - 2 * h},  // out at the far edges, in at the near
            {-2.0f, -1.0f, 1.0f - w, 0.5f - h, 2 * w - w - 1.0f, 2 * h - h - 0.5f},
            {-2.0f, 0.0f, 2.0f - w, h, -w, h},  // on the edges stays
        };
        for (const auto& k : cases) {
            put(kObject, GameObject::velocity[0], k.vx);
            put(kObject, GameObject::velocity[1], k.vy);
            place(l, 0, k.x, k.y);
            place(l, 1, 5.0f, 5.0f);  // not spawned yet: left where it is
            spawned(l, 1);
            caller.call(c.move, kObject);
            EXPECT_EQ(at(l, 0), std::pair(k.after_x, k.after_y)) << k.x << ", " << k.y;
            EXPECT_EQ(at(l, 1), std::pair(5.0f, 5.0f));
        }
    }
}

// A roll is reduced to the box width and shifted left by half of it: width + 7 leaves 7, so x is 7
// - half_width. For y the roll is reduced to a narrow band above the low edge: with a band of 10,
// 23 leaves 3. A fall of 0.1 makes the band too thin, and the particle must land on the edge
// itself whatever the roll.
TEST_P(WindLayerTest, ANewParticleComesInAcrossTheBoxNearItsLowEdge) {
    put(kObject, GameObject::work, kWork);
    for (const LayerCase& c : layers()) {
        const game::WindLayerLayout& l = c.layout;
        SCOPED_TRACE(c.name);
        const struct {
            float vy;
            uint32_t rx, ry;
            float x, y;
        } cases[] = {
            {2.0f, l.width + 7, 23, 7.0f - l.half_width, 3.0f - l.half_height},  // a band of 10
            {2.0f, l.width - 1, 9, l.half_width - 1.0f, 9.0f - l.half_height},
            {0.1f, 0, 5, -l.half_width, -l.half_height},  // no band to speak of: the low edge
        };
        spawned(l, 0);
        uint32_t i = 0;
        for (const auto& k : cases) {
            put(kObject, GameObject::velocity[1], k.vy);
            // The order of the rolls is part of what is tested: the first one taken becomes x and
            // the second y.
            randoms = {k.rx, k.ry};
            caller.call(c.spawn, kObject);
            EXPECT_EQ(spawned(l), static_cast<int32_t>(i + 1));
            // The new particle goes into the slot numbered by the old count, so the live ones stay
            // packed from 0 upwards.
            EXPECT_EQ(at(l, i), std::pair(k.x, k.y)) << i;
            i++;
        }
        // A full layer takes no more.
        spawned(l, static_cast<int32_t>(l.count));
        place(l, l.count - 1, 1.0f, 1.0f);
        const size_t rolls = random->call_count();
        caller.call(c.spawn, kObject);
        EXPECT_EQ(spawned(l), static_cast<int32_t>(l.count));
        EXPECT_EQ(random->call_count(), rolls);
        EXPECT_EQ(at(l, l.count - 1), std::pair(1.0f, 1.0f));
    }
}

TEST_P(WindLayerTest, ListsTurnEachQuadToTheWindInTheOtherBuffer) {
    put(kObject, GameObject::work, kWork);
    put(kObject, GameObject::velocity[0], 0.0f);
    put(kObject, GameObject::velocity[1], 3.0f);
    // Unequal scales show that each corner uses its own. Before the turn the corners are (-10,
    // -10), (10, -10), (20, 20) and (-5, 5).
    const float scales[] = {1.0f, 1.0f, 2.0f, 0.5f};
    for (uint32_t k = 0; k < 4; k++) mem().write<float>(base() + WindOverlay::kCornerScales + 4 * k, scales[k]);
    for (const LayerCase& c : layers()) {
        const game::WindLayerLayout& l = c.layout;
        SCOPED_TRACE(c.name);
        // The build writes only the x and y of the vertices, so the set-up has to run before it to
        // supply colour and texture corners for both frames.
        caller.call(c.vertices, kObject);
        // Building goes to the buffer that is not being drawn and then makes it the drawn one.
        // Running with 1 and then 0 covers both directions.
        for (const int32_t drawn : {1, 0}) {
            mem().write<int32_t>(kWork + l.buffer_index, drawn);
            spawned(l, 2);
            place(l, 0, 3.5f, -7.25f);
            place(l, 1, -40.0f, 60.0f);
            caller.call(c.build, kObject);
            const int32_t b = 1 - drawn;
            EXPECT_EQ(mem().read<int32_t>(kWork + l.buffer_index), b);
            EXPECT_EQ(angle->last_call().f12, 0.0f);
            EXPECT_EQ(angle->last_call().f14, 3.0f);
            // Turned a quarter: corner (-10, -10) goes to (10, -10) and so on.
            const uint32_t frame = kWork + l.vertices + static_cast<uint32_t>(b) * l.count * game::WindQuad::kSize;
            // Coordinates are the particle's position plus the turned corner, cut toward zero. For
            // the first particle, 3.5 + 10 = 13.5 gives 13 and -7.25 - 10 = -17.25 gives -17; its
            // third corner is 3.5 - 20 = -16.5, hence -16.
            const std::pair<int16_t, int16_t> corners[2][4] = {{{13, -17}, {13, 2}, {-16, 12}, {-1, -12}},
                                                               {{-30, 50}, {-30, 70}, {-60, 80}, {-45, 55}}};
            for (uint32_t i = 0; i < 2; i++) {
                for (uint32_t k = 0; k < 4; k++) {
                    const uint32_t v = frame + game::WindQuad::kSize * i + game::Vtx::kSize * k;
                    EXPECT_EQ(std::pair(get(v, game::Vtx::x), get(v, game::Vtx::y)), corners[i][k]) << i << " " << k;
                    EXPECT_EQ(get(v, game::Vtx::rgba), 0xFFFFFFFFu);  // the set-up's parts are kept
                }
            }
            const uint32_t list = kWork + static_cast<uint32_t>(b) * l.buffer_size;
            // Each particle takes two commands. The first loads its 4 vertices, with 63 as their
            // 64 bytes less one. The second draws triangles 0, 1, 2 and 0, 2, 3, with the corner
            // numbers doubled. After the last spawned particle comes the end command, so two
            // particles make five commands, or 40 bytes.
            const std::vector<std::pair<uint32_t, uint32_t>> expected = {
                {0x04000000 | 4 << 10 | 63, frame},
                {0xB1000000 | 0 << 16 | 2 << 8 | 4, 0 << 16 | 4 << 8 | 6},
                {0x04000000 | 4 << 10 | 63, frame + game::WindQuad::kSize},
                {0xB1000000 | 0 << 16 | 2 << 8 | 4, 0 << 16 | 4 << 8 | 6},
                {0xB8000000, 0}};
            EXPECT_EQ(display_list(list, list + 40), expected);
        }
    }
}

// The counter runs from 0 to 5, and on the sixth call it returns to 0 and one particle is added.
// Following the view and building the list do not wait for that: they happen on each of the calls.
TEST_P(WindLayerTest, SpawningAddsAParticleEverySixthFrameThenHoldsSteady) {
    put(kObject, GameObject::work, kWork);
    for (const LayerCase& c : layers()) {
        const game::WindLayerLayout& l = c.layout;
        SCOPED_TRACE(c.name);
        put(kObject, GameObject::velocity[1], 1.0f);
        put(kObject, GameObject::target_velocity[1], 4.0f);
        put(kObject, GameObject::state_routine, kSpawning);
        mem().write<int32_t>(kWork + l.spawn_counter, 0);
        mem().write<int32_t>(kWork + l.buffer_index, 1);
        spawned(l, 0);
        const struct {
            int32_t counter_after, spawned_after;
        } frames[] = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {0, 1}, {1, 1}};
        int32_t buffer = 1;
        for (const auto& k : frames) {
            // The layer is pushed off the view before every call, so finding it at 11.0 shows that
            // this call put it back and not an earlier one.
            put(kObject, GameObject::local_pos[0], 0.0f);
            caller.call(c.spawning, kObject);
            EXPECT_EQ(mem().read<int32_t>(kWork + l.spawn_counter), k.counter_after);
            EXPECT_EQ(spawned(l), k.spawned_after);
            EXPECT_EQ(get(kObject, GameObject::local_pos[0]), 11.0f);  // kept over the view
            buffer = 1 - buffer;
            EXPECT_EQ(mem().read<int32_t>(kWork + l.buffer_index), buffer);  // built every frame
        }
        EXPECT_EQ(get(kObject, GameObject::state_routine), kSpawning);
        // The last particle makes the layer steady; its fall reaches the
        // target the steady state's descriptor gives.
        put(kObject, GameObject::target_velocity[1], 0.0f);
        // The fall is raised to the target but never lowered to it: 1.0 becomes 4.0, while 6.0
        // stays.
        for (const float fall : {1.0f, 6.0f}) {
            put(kObject, GameObject::velocity[1], fall);
            put(kObject, GameObject::state_routine, kSpawning);
            spawned(l, static_cast<int32_t>(l.count - 1));
            // One short of full with the counter at 5, so this single call adds the last particle
            // and must switch to the steady state in the same frame.
            mem().write<int32_t>(kWork + l.spawn_counter, 5);
            caller.call(c.spawning, kObject);
            EXPECT_EQ(spawned(l), static_cast<int32_t>(l.count));
            EXPECT_EQ(get(kObject, GameObject::sub_state), 2);
            EXPECT_EQ(get(kObject, GameObject::state_routine), kSteady);
            EXPECT_EQ(get(kObject, GameObject::velocity[1]), std::max(fall, 4.0f));
        }
    }
}

// Both layers use the same object and work record here, one after the other. The source runs its
// gust cycle, while the drift layer copies the wind of its parent and has no cycle of its own.
TEST_P(WindLayerTest, SteadyLayersTakeTheirWindFromTheGustsOrTheSource) {
    constexpr uint32_t kSource = 0x80330000;
    put(kObject, GameObject::work, kWork);
    make<GameObject>(kSource).set(GameObject::velocity[0], -3.5f);
    // The source: its own gust cycle, a quarter of the way to its target.
    put(kWork, WindWork::gust_timer, 10);
    spawned(game::kWindLayer, 0);
    put(kObject, GameObject::velocity[0], 1.0f);
    put(kObject, GameObject::local_pos[0], 0.0f);
    caller.call(gusting_wind_state_steady, kObject);
    EXPECT_EQ(get(kWork, WindWork::gust_timer), 11);
    // Timer 10 lies in the rising phase, so the speed goes from 1.0 to 1.25 with a target of 2.0
    // and a factor of 0.25.
    EXPECT_EQ(get(kObject, GameObject::velocity[0]), 1.25f);
    EXPECT_EQ(get(kObject, GameObject::local_pos[0]), 11.0f);
    // The drift layer: its source's wind, or its own without one.
    for (auto [parent, wind] : {std::pair{kSource, -3.5f}, std::pair{0u, 1.25f}}) {
        put(kObject, GameObject::parent, parent);
        put(kObject, GameObject::velocity[0], 1.25f);
        mem().write<int32_t>(kWork + game::kDriftLayer.buffer_index, 0);
        spawned(game::kDriftLayer, 1);
        place(game::kDriftLayer, 0, 0.0f, 0.0f);
        caller.call(gusting_wind_drift_state_steady, kObject);
        EXPECT_EQ(get(kObject, GameObject::velocity[0]), wind) << parent;
        // The particle started at 0, so its x equals the new wind only if the wind is taken before
        // the particles are moved in the same call.
        EXPECT_EQ(at(game::kDriftLayer, 0).first, wind) << parent;  // moved by it
        EXPECT_EQ(mem().read<int32_t>(kWork + game::kDriftLayer.buffer_index), 1);
    }
    // Still 11 after two drift frames: the drift routine must leave the gust timer alone.
    EXPECT_EQ(get(kWork, WindWork::gust_timer), 11);
}

// The derived fixture needs its own instantiation; the one for WindTest does not run the tests
// written for this class.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, WindLayerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
