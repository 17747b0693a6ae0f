// The ambient particle emitter at its link address and elsewhere: it keeps
// to the camera's x, spawns a particle from its pool one frame in 16 in a
// column never used twice in a row, shifted by the camera's speed, and each
// particle plays eight poses of four frames and goes.
#include <bit>
#include <deque>
#include <tuple>
#include <vector>

#include "game/records/ambient_emitter.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::AmbientEmitterOverlay;
using game::AmbientEmitterWork;
using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjStepBlock;
using zadove::test::FakeFunction;

constexpr uint32_t kRom = 0xC67EA0;
constexpr uint32_t kLink = 0x8051B330;
// Fixed places in emulated memory where SetUp builds the records. They lie below both load
// addresses the suite uses, 0x8051B330 and 0x80600000.
constexpr uint32_t kEmitter = 0x80300000, kParticle = 0x80301000, kParticleGfx = 0x80301400, kCamera = 0x80302000;
// Three different non-zero values, so a coordinate taken from the wrong axis, or left at its
// starting 0, fails a check.
constexpr float kCameraX = 400.0f, kEmitterY = 50.0f, kEmitterZ = 7.0f;

// Runs the overlay's own routines against hand-built emitter, particle and camera records. Pool,
// random source and pending list are fakes, so a test scripts what the overlay receives and reads
// back what it passed on. The parameter is the load address.
class AmbientEmitterTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* pool = nullptr;
    FakeFunction* create = nullptr;
    FakeFunction* unlisted = nullptr;
    // Values the random fake hands out, front first. Once the queue is empty it returns 0, so a
    // test that spawns must queue a column other than the last one used.
    std::deque<uint32_t> randoms;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The two sizes differ from each other and from 1, so both the scale and the height of a
        // spawn tell which entry was picked.
        wr<float>(rdram(), base + AmbientEmitterOverlay::kSizes, 0.5f);
        wr<float>(rdram(), base + AmbientEmitterOverlay::kSizes + 4, 2.0f);
        // Forward shifts become 100, 200, 300 and backward ones -100, -200, -300, so the spawn x
        // alone reveals which table and which entry were read.
        for (int32_t i = 0; i < 3; i++) {
            wr<int32_t>(rdram(), base + AmbientEmitterOverlay::kShifts + 4 * i, 100 * (i + 1));
            wr<int32_t>(rdram(), base + AmbientEmitterOverlay::kShiftsBackward + 4 * i, -100 * (i + 1));
        }
        GameGlobals::camera.set(rdram(), GameGlobals::kAddress, kCamera);
        make<CameraRecord>(kCamera).set(CameraRecord::centre, {kCameraX, 0.0f, 0.0f});
        make<GameObject>(kEmitter)
            .set(GameObject::magic, GameObject::kMagic)
            .set(GameObject::local_pos, {0.0f, kEmitterY, kEmitterZ});
        // Hidden and kind_word start non-zero so that the particle's first frame can be seen to
        // clear them.
        make<GameObject>(kParticle)
            .set(GameObject::gfx, kParticleGfx)
            .set(GameObject::hidden, 1)
            .set(GameObject::kind_word, 3);
        put(kParticleGfx, ObjGfx::frame_flags, 0u);
        pool = &replace<pool_init>("pool set-up");
        // Every successful create returns this same particle record, so a later spawn overwrites
        // what an earlier one set.
        create = &replace<pool_object_create>("pool create").returns(kParticle);
        unlisted = &replace<object_pending_add>("unlisted");
        replace<random_next>("random").does([this](uint8_t*, zadove_context* ctx) {
            uint32_t r = 0;
            if (!randoms.empty()) {
                r = randoms.front();
                randoms.pop_front();
            }
            game::ret(ctx, r);
        });
    }

    // The overlay's entry, at its base, returns the address of the init routine, which is then run
    // on the emitter.
    void init() { caller.call_addr(static_cast<uint32_t>(caller.call_addr(base)), kEmitter); }
    // Goes through the routine stored in the emitter, so init() must have run first.
    void frame() { caller.call_addr(record<GameObject>(kEmitter).get(GameObject::state_routine), kEmitter); }
    uint32_t work() { return get(kEmitter, GameObject::work); }
    // The fake records raw argument words; the x coordinate is a float's bits in argument 2, with
    // y and z in 3 and 4.
    float spawn_x() { return std::bit_cast<float>(create->last_call().arg(2)); }
};

TEST_P(AmbientEmitterTest, EntrySetsUpThePoolAndGivesTheEmittersInit) {
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base)), game::address_of<ambient_emitter_init>());
    EXPECT_EQ(std::tuple(pool->last_call().arg(0), pool->last_call().arg(1), pool->last_call().arg(2)),
              std::tuple(base + AmbientEmitterOverlay::kPool, base + AmbientEmitterOverlay::kPoolStorage, 20u));
}

TEST_P(AmbientEmitterTest, InitTakesAZeroedWorkRecordOrDestroysTheEmitter) {
    init();
    EXPECT_EQ(std::tuple(get(kEmitter, GameObject::mode), get(kEmitter, GameObject::sub_state)),
              std::tuple(uint8_t{1}, uint8_t{0}));
    EXPECT_EQ(get(kEmitter, GameObject::state_routine), game::address_of<ambient_emitter_state_emit>());
    ASSERT_NE(work(), 0u);
    EXPECT_EQ(std::tuple(get(work(), AmbientEmitterWork::wait), get(work(), AmbientEmitterWork::column)),
              std::tuple(0, 0));

    // Second half: the work allocation now fails. Init is called directly this time, and mode and
    // state_routine get marker values to show that the failure path leaves them alone. The work
    // field still holds the first record, so reading 0 afterwards proves the failed result was
    // stored.
    FakeFunction& destroy = replace<object_destroy>("destroy").returns(1);
    replace<object_work_alloc>("work").returns(0);
    put(kEmitter, GameObject::mode, uint8_t{0});
    put(kEmitter, GameObject::state_routine, 0x807E0000u);
    caller.call(ambient_emitter_init, kEmitter);
    ASSERT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(destroy.last_call().arg(0), kEmitter);
    EXPECT_EQ(work(), 0u);
    EXPECT_EQ(get(kEmitter, GameObject::mode), 0);
    EXPECT_EQ(get(kEmitter, GameObject::state_routine), 0x807E0000u);
}

TEST_P(AmbientEmitterTest, SpawnsAParticleOfARandomSizeAboveItsNewColumn) {
    init();
    put(work(), AmbientEmitterWork::column, 5);
    // The first draw picks the size, and the odd 0x7FFF gives entry 1, 2.0. Column draws keep
    // their low five bits, so 0x25 is 5 again and is refused like the plain 5 before it.
    randoms = {0x7FFF, 5, 0x25, 9};  // size 1; column 5 (the last) twice, then 9
    frame();
    EXPECT_EQ(get(kEmitter, GameObject::local_pos[0]), kCameraX);
    ASSERT_EQ(create->call_count(), 1u);
    const auto& call = create->last_call();
    // The particle starts 16 units times its size from the emitter's y: 50 - 16 * 2 = 18.
    EXPECT_EQ(std::tuple(call.arg(0), call.arg(1), call.arg(3), call.arg(4)),
              std::tuple(base + AmbientEmitterOverlay::kPool, 0x40C60200u, std::bit_cast<uint32_t>(kEmitterY - 32.0f),
                         std::bit_cast<uint32_t>(kEmitterZ)));
    // Columns 0 to 31 are centred by subtracting 16, shifted, then scaled by 8 units: 400 + (9 -
    // 16 + 100) * 8 = 1144.
    EXPECT_EQ(spawn_x(), kCameraX + (9 - 16 + 100) * 8.0f);
    EXPECT_EQ(record<GameObject>(kParticle).get_all(GameObject::local_scale), (std::vector<float>{2.0f, 2.0f, 2.0f}));
    EXPECT_EQ(get(kParticleGfx, ObjGfx::frame_flags), base + AmbientEmitterOverlay::kParticleGraphics);
    EXPECT_EQ(get(kParticle, GameObject::state_routine), game::address_of<ambient_emitter_particle_first_frame>());
    ASSERT_EQ(unlisted->call_count(), 1u);
    EXPECT_EQ(unlisted->last_call().arg(0), kParticle);
    EXPECT_EQ(std::tuple(get(work(), AmbientEmitterWork::wait), get(work(), AmbientEmitterWork::column)),
              std::tuple(15, 9));
    EXPECT_TRUE(randoms.empty());
}

TEST_P(AmbientEmitterTest, TheCamerasSpeedChoosesTheColumnShift) {
    init();
    // The speed's magnitude picks the entry: up to 1 the first, up to 1.5 the second, beyond that
    // the third. Only a speed below zero uses the backward table, so -0.0 counts as forward.
    for (const auto& [speed, shift] : {std::tuple{0.0f, 100}, std::tuple{-0.0f, 100}, std::tuple{1.0f, 100},
                                       std::tuple{1.01f, 200}, std::tuple{1.5f, 200}, std::tuple{1.6f, 300},
                                       std::tuple{-0.5f, -100}, std::tuple{-1.5f, -200}, std::tuple{-2.0f, -300}}) {
        put(kCamera, CameraRecord::speed[0], speed);
        put(work(), AmbientEmitterWork::wait, 0);
        put(work(), AmbientEmitterWork::column, 0);
        // Size entry 0, then column 16, whose centred offset is 0, leaving just the shift in x. It
        // also differs from the last column, reset to 0 above.
        randoms = {0, 16};
        frame();
        EXPECT_EQ(spawn_x(), kCameraX + static_cast<float>(shift) * 8.0f) << "speed " << speed;
        EXPECT_EQ(std::bit_cast<float>(create->last_call().arg(3)), kEmitterY - 8.0f);
    }
}

TEST_P(AmbientEmitterTest, SpawnsOneFrameInSixteenAndRetriesWhileThePoolIsFull) {
    init();
    std::vector<int> spawns;
    for (int i = 1; i <= 40; i++) {
        // Refilled each frame so a spawning frame finds a fresh column: 1, then 17, then 33, which
        // masks to 1 and is allowed because only the last column is barred.
        randoms = {0, static_cast<uint32_t>(i)};
        const size_t before = create->call_count();
        frame();
        if (create->call_count() != before) spawns.push_back(i);
    }
    // A spawn sets the wait to 15; frames 2 to 16 count it down and frame 17 spawns again.
    EXPECT_EQ(spawns, (std::vector<int>{1, 17, 33}));
    put(work(), AmbientEmitterWork::wait, 0);
    const int32_t column = get(work(), AmbientEmitterWork::column);
    create->returns(0);
    for (int i = 0; i < 2; i++) {
        randoms = {0, static_cast<uint32_t>(column + 1)};
        frame();
    }
    // Three spawns plus two refused tries. A refusal leaves wait at 0 and the column unchanged, so
    // the next frame tries again, and nothing more is put on the pending list.
    EXPECT_EQ(create->call_count(), 5u);
    EXPECT_EQ(std::tuple(get(work(), AmbientEmitterWork::wait), get(work(), AmbientEmitterWork::column)),
              std::tuple(0, column));
    EXPECT_EQ(unlisted->call_count(), 3u);
}

TEST_P(AmbientEmitterTest, AParticlePlaysEightPosesOfFourFramesThenGoes) {
    FakeFunction& release = replace<object_release>("release");
    put(game::ObjectRun::change_flag, 0);
    caller.call(ambient_emitter_particle_first_frame, kParticle);
    const auto particle = record<GameObject>(kParticle);
    EXPECT_EQ(std::tuple(particle.get(GameObject::mode), particle.get(GameObject::sub_state)),
              std::tuple(uint8_t{1}, uint8_t{1}));
    EXPECT_EQ(particle.get(GameObject::state_routine), game::address_of<ambient_emitter_particle_state>());
    EXPECT_EQ(particle.get(GameObject::offscreen_routine), game::address_of<object_offscreen_restore_release>());
    EXPECT_EQ(particle.get(GameObject::fullness), 255);
    EXPECT_EQ(particle.get(GameObject::hidden), 0);
    EXPECT_EQ(particle.get(GameObject::kind_word), 0);
    EXPECT_EQ(get(kParticleGfx, ObjGfx::frame_flags), base + AmbientEmitterOverlay::kParticleGraphics);
    EXPECT_EQ(get(GameObject::step_block.at(kParticle), ObjStepBlock::routine),
              game::address_of<ambient_emitter_particle_step>());
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    put(game::ObjectRun::change_flag, 0);
    std::vector<uint16_t> poses;
    // The pose advances on every fourth call, reaching 7 on call 28. Calls 29 to 31 stay on it,
    // and the 32nd releases the particle instead of moving to an eighth index.
    for (int i = 1; i <= 31; i++) {
        caller.call_addr(particle.get(GameObject::state_routine), kParticle);
        if (i % 4 == 0) poses.push_back(particle.get(GameObject::frame_id));
    }
    EXPECT_EQ(poses, (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(particle.get(GameObject::frame_id), 7);
    EXPECT_EQ(release.call_count(), 0u);
    caller.call_addr(particle.get(GameObject::state_routine), kParticle);
    ASSERT_EQ(release.call_count(), 1u);
    EXPECT_EQ(release.last_call().arg(0), kParticle);
    // The tick is left at 4 on release, not restarted as it is for a new pose.
    EXPECT_EQ(get(GameObject::step_block.at(kParticle), ObjStepBlock::tick), 4u);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
}

// The second address shows that the overlay's pointers follow its load address; the expected
// values are built from base or looked up by routine.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, AmbientEmitterTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
