// The rumble pulse per controller, the camera shake handler and the
// rotating block toggle.
#include "calling_thread_fixture.h"

namespace calling_thread_test {
namespace {

class RumbleTest : public CallingThreadTest {
protected:
    void set(uint32_t port, uint8_t strength, uint8_t hold, uint8_t decay) {
        put(game::Rumble::strength[port], strength);
        put(game::Rumble::hold[port], hold);
        put(game::Rumble::decay[port], decay);
    }
    std::string motors(uint32_t port, int frames) {
        std::string s;
        for (int i = 0; i < frames; i++) {
            caller.call(rumble_step, 0);
            s += get(game::Rumble::motor[port]) ? '1' : '0';
        }
        return s;
    }
    uint8_t strength(uint32_t port) { return get(game::Rumble::strength[port]); }
};

TEST_F(RumbleTest, StrengthIsTheDutyCycle) {
    set(0, 50, 0, 0);
    set(1, 100, 0, 0);
    set(2, 250, 0, 0);  // clamped to 100
    set(3, 30, 0, 0);
    EXPECT_EQ(motors(0, 6), "010101");
    mem().clear();
    set(1, 100, 0, 0);
    EXPECT_EQ(motors(1, 4), "1111");
    mem().clear();
    set(2, 250, 0, 0);
    EXPECT_EQ(motors(2, 3), "111");
    EXPECT_EQ(strength(2), 100);
    mem().clear();
    set(3, 30, 0, 0);
    EXPECT_EQ(motors(3, 10), "0001001001");
}

TEST_F(RumbleTest, HoldKeepsTheStrengthThenDecayWearsItDown) {
    set(0, 100, 3, 40);
    EXPECT_EQ(motors(0, 3), "111");
    EXPECT_EQ(strength(0), 100);
    caller.call(rumble_step, 0);
    EXPECT_EQ(strength(0), 60);
    caller.call(rumble_step, 0);
    EXPECT_EQ(strength(0), 20);
    caller.call(rumble_step, 0);
    EXPECT_EQ(strength(0), 0) << "a decay not below the strength ends it";
    set(1, 50, 0, 150);  // decay clamped to 100
    caller.call(rumble_step, 0);
    EXPECT_EQ(get(game::Rumble::decay[1]), 100);
    EXPECT_EQ(strength(1), 0);
}

TEST_F(RumbleTest, StopSilencesEveryMotorButTheStrengthStillDecays) {
    for (uint32_t i = 0; i < 4; i++) set(i, 100, 0, 10);
    caller.call(rumble_step, 0);
    caller.call(rumble_step, 1);
    for (uint32_t i = 0; i < 4; i++) {
        EXPECT_EQ(get(game::Rumble::motor[i]), 0u);
        EXPECT_EQ(strength(i), 80);
        EXPECT_EQ(get(game::PadMgr::kAddress, game::PadMgr::request[i]), 0u);
    }
    EXPECT_EQ(get(game::PadMgr::kAddress, game::PadMgr::rumble_countdown), 240u);
}

TEST_F(RumbleTest, MotorBytesReachTheControllerManager) {
    set(0, 100, 0, 0);
    set(2, 100, 0, 0);
    caller.call(rumble_step, 0);
    EXPECT_EQ(get(game::PadMgr::kAddress, game::PadMgr::request[0]), 1u);
    EXPECT_EQ(get(game::PadMgr::kAddress, game::PadMgr::request[1]), 0u);
    EXPECT_EQ(get(game::PadMgr::kAddress, game::PadMgr::request[2]), 1u);

    set(0, 77, 5, 9);
    caller.call(rumble_reset);
    EXPECT_EQ(strength(0), 0u);
    EXPECT_EQ(get(game::Rumble::hold[0]), 0u);
    EXPECT_EQ(get(game::Rumble::decay[0]), 1u);
    EXPECT_EQ(get(game::PadMgr::kAddress, game::PadMgr::stop_countdown), 3u);
}

// ---------------------------------------------------------------------------

constexpr uint32_t kCam = 0x80350000;
constexpr float kRow1[8] = {0.5f, -0.5f, 1.0f, -1.0f, 0.25f, -0.25f, 2.0f, -2.0f};

class ShakeTest : public CallingThreadTest {
protected:
    void SetUp() override {
        CallingThreadTest::SetUp();
        for (int i = 0; i < 8; i++)
            mem().write<float>(game::CameraShake::kTable + game::CameraShake::kRowSize + 4 * i, kRow1[i]);
        put(kCam, game::CameraRecord::shake_row, 1);
        put(kCam, game::CameraRecord::top_left[1], 10.0f);
        derived_ = &replace<camera_derive>("derived values");
    }
    float frame() { return caller.call_f(camera_shake_handler, kCam); }
    float height() { return get(kCam, game::CameraRecord::top_left[1]); }
    FakeFunction* derived_ = nullptr;
};

TEST_F(ShakeTest, ShakeFramesCountDownThroughTheRow) {
    put(kCam, game::CameraRecord::shake_left, 3);
    EXPECT_EQ(frame(), -1.0f);
    EXPECT_EQ(height(), 9.0f);
    EXPECT_EQ(get(kCam, game::CameraRecord::shake_left), 2u);
    EXPECT_EQ(get(kCam, game::CameraRecord::tail_left), 2u);
    EXPECT_EQ(frame(), 1.0f);
    EXPECT_EQ(frame(), -0.5f);
    EXPECT_EQ(height(), 9.5f);
    EXPECT_EQ(get(kCam, game::CameraRecord::speed[1]), -0.5f);
    EXPECT_EQ(get(kCam, game::CameraRecord::tail_left), 0u);
    EXPECT_EQ(frame(), 0.0f);
    EXPECT_EQ(height(), 9.5f);
    EXPECT_EQ(derived_->call_count(), 4u);
    EXPECT_EQ(derived_->last_call().arg(0), kCam);
}

TEST_F(ShakeTest, TailFollowsTheLowBitsAndRunsOnItsOwn) {
    put(kCam, game::CameraRecord::shake_left, 10);  // column 10 & 7 = 2
    EXPECT_EQ(frame(), 1.0f);
    EXPECT_EQ(get(kCam, game::CameraRecord::tail_left), 1u);
    put(kCam, game::CameraRecord::shake_left, 0);
    put(kCam, game::CameraRecord::tail_left, 6);
    EXPECT_EQ(frame(), 2.0f);
    EXPECT_EQ(get(kCam, game::CameraRecord::tail_left), 5u);
}

TEST_F(ShakeTest, AnIdleCameraRestartsFromItsSavedPositionAndFlagsMoveOn) {
    put(kCam, game::CameraRecord::follow, game::function_address<removal_routine_empty>);
    record<game::CameraRecord>(kCam).set(game::CameraRecord::start, 0, 1.0f);
    record<game::CameraRecord>(kCam).set(game::CameraRecord::start, 1, 20.0f);
    record<game::CameraRecord>(kCam).set(game::CameraRecord::start, 2, 3.0f);
    put(kCam, game::CameraRecord::speed[0], 7.0f);
    put(kCam, game::CameraRecord::speed[1], 7.0f);
    put(kCam, game::CameraRecord::landed_next, 1);
    put(kCam, game::CameraRecord::shake_left, 1);
    EXPECT_EQ(frame(), -0.5f);
    EXPECT_EQ(mem().read<float>(kCam + 0), 1.0f);
    EXPECT_EQ(height(), 19.5f);
    EXPECT_EQ(mem().read<float>(kCam + 8), 3.0f);
    EXPECT_EQ(get(kCam, game::CameraRecord::speed[0]), 0.0f);
    EXPECT_EQ(get(kCam, game::CameraRecord::speed[1]), -0.5f);
    EXPECT_EQ(get(kCam, game::CameraRecord::landed), 1u);
    EXPECT_EQ(get(kCam, game::CameraRecord::landed_next), 0u);
    frame();
    EXPECT_EQ(get(kCam, game::CameraRecord::landed), 0u);
}

// ---------------------------------------------------------------------------

constexpr uint32_t kObj = 0x80360000;
constexpr uint32_t kKind = 0x80361000;
constexpr uint32_t kProbeSet = 0x80362000;
constexpr uint32_t kHeader = 0x80363000;
constexpr uint32_t kBase = 0x4000;

class RotatingBlockTest : public CallingThreadTest {
protected:
    void SetUp() override {
        CallingThreadTest::SetUp();
        mem().write<uint32_t>((game::GameGlobals::camera.at(game::GameGlobals::kAddress)), kCam);
        put(kCam, game::CameraRecord::landed, 1);
        mem().write<uint32_t>(kObj + 0x168u, kKind);
        mem().write<uint32_t>(kKind + 0x88u, kBase);
        mem().write<uint32_t>(kObj + 0x174u, kProbeSet);
        mem().write<uint32_t>(kProbeSet + 0x0u, kHeader);
        place(100, 50);
        selector_ = &replace<object_palette_select>("display selector");
        sound_ = &replace<sfx_play>("sound effect");
    }
    void place(int32_t x, int32_t y) {
        mem().write<int32_t>(kObj + 0x34u, x);
        mem().write<int32_t>(kObj + 0x38u, y);
    }
    int32_t state() { return mem().read<int32_t>(kObj + 0x1ECu); }
    FakeFunction* selector_ = nullptr;
    FakeFunction* sound_ = nullptr;
};

TEST_F(RotatingBlockTest, FourTurnsComeBackToTheStart) {
    struct Step {
        int32_t state;
        uint32_t selector;
        uint16_t a, b;
    };
    const Step steps[] = {{3, kBase + 1536, 0x2224, 0x4244},
                          {1, kBase, 0x2422, 0x2444},
                          {2, kBase + 512, 0x2242, 0x2244},
                          {0, kBase + 1024, 0x4222, 0x2244}};
    for (const Step& s : steps) {
        EXPECT_EQ(caller.call(rotating_block_turn, kObj), 1u);
        EXPECT_EQ(state(), s.state);
        EXPECT_EQ(selector_->last_call().arg(0), kObj);
        EXPECT_EQ(selector_->last_call().arg(1), s.selector);
        EXPECT_EQ(mem().read<uint16_t>(kHeader + 0x18u), s.a);
        EXPECT_EQ(mem().read<uint16_t>(kHeader + 0x1Au), s.b);
        EXPECT_EQ(sound_->last_call().arg(0), 618u);
        EXPECT_EQ(sound_->last_call().arg(1), game::SoundArgs::kAddress);
    }
    EXPECT_EQ(sound_->call_count(), 4u);
    EXPECT_EQ(mem().read<int16_t>(game::SoundArgs::kAddress), 40);
    EXPECT_EQ(get(game::SoundArgs::kAddress, game::SoundPanPair::y), 20);
}

TEST_F(RotatingBlockTest, TurnsOnlyOnScreenWithTheCameraFlagAndAKnownState) {
    struct Case {
        int32_t x, y, state;
        uint8_t flag;
        gpr result;
    };
    for (Case c : {Case{320, 240, 0, 1, 1}, Case{0, 0, 0, 1, 1}, Case{321, 100, 0, 1, 0}, Case{100, 241, 0, 1, 0},
                   Case{-1, 100, 0, 1, 0}, Case{100, -1, 0, 1, 0}, Case{100, 100, 0, 0, 0}, Case{100, 100, 4, 1, 0},
                   Case{100, 100, -1, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " state " << c.state << " flag " << int(c.flag));
        place(c.x, c.y);
        mem().write<int32_t>(kObj + 0x1ECu, c.state);
        put(kCam, game::CameraRecord::landed, c.flag);
        size_t sounds = sound_->call_count();
        MemoryWatch watch;
        watch.allow(0x807F0000, 0x10000);
        EXPECT_EQ(caller.call(rotating_block_turn, kObj), c.result);
        if (c.result == 0) {
            EXPECT_TRUE(watch.unchanged_outside_allowed());
            EXPECT_EQ(sound_->call_count(), sounds);
        } else {
            EXPECT_EQ(state(), 3);
        }
    }
}

}  // namespace
}  // namespace calling_thread_test
