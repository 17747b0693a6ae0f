// The interrupt and controller managers on their own console threads: a
// retrace reaches the controller manager, which reads the controller; the
// reset timer ends both threads and empties the client list.
#include "../didurarizod/console_threads.h"
#include "didurarizod/audio_input.h"
#include "didurarizod/events.h"
#include "fixture.h"
#include "zadove/overlays.h"

namespace g2_test {
namespace {

namespace I = game::sysio::irq;
namespace M = game::sysio::padmgr;
namespace P = game::sysio::pad;

class BringUpTest : public didurarizod::test::ConsoleThreadTest {
protected:
    void SetUp() override {
        ConsoleThreadTest::SetUp();
        // The game's functions by address, keeping the test threads' entry.
        zadove_func_ptr entry = get_function(static_cast<int32_t>(didurarizod::test::kThreadEntry));
        zadove::test::start_game_sections(game::kNumSectionNumbers, game::kBootRom, game::kEntryAddress,
                                          game::kBootSize);
        zadove::overlays::add_loaded_function(static_cast<int32_t>(didurarizod::test::kThreadEntry), entry);
        didurarizod::input::callbacks_t cb{};
        cb.get_input = [](int port, uint16_t* buttons, float* x, float* y) {
            *buttons = 0x2000;
            *x = 0.0f;
            *y = 0.0f;
            return port == 0;
        };
        cb.get_connected_device_info = [](int port) { return port == 0 ? uint64_t{1} : uint64_t{0}; };
        didurarizod::input::set_callbacks(cb);
    }
    void TearDown() override {
        ConsoleThreadTest::TearDown();
        didurarizod::input::set_callbacks({});
        didurarizod::osSetEventMesg(rdram(), M::kEventSi, 0, 0);
        didurarizod::test::drain_external_messages(rdram());
    }
};

TEST_F(BringUpTest, RetraceReachesTheControllerManagerAndTheResetTimerEndsBoth) {
    constexpr uint32_t kIrqStackTop = 0x80500000;
    spawn_idle();
    uint32_t main_thread = spawn(3, 10, [&](uint8_t* rdram, zadove_context* ctx) {
        zadove_call(rdram, ctx, func_800755E0, I::kManager, kIrqStackTop, 24, 1);
        zadove_call(rdram, ctx, func_8007C540);
        // Both managers wait on their queues; the controller manager is the
        // interrupt manager's only client.
        EXPECT_EQ(rd<uint32_t>(rdram, I::kManager + I::kFirstClient), M::kManager + M::kClient);
        EXPECT_EQ(rd<uint8_t>(rdram, M::kManager + M::kConnected), 1u);
        EXPECT_EQ(rd<uint8_t>(rdram, M::kManager + M::kCount), 4u);

        zadove_call(rdram, ctx, osSendMesg_zadove, I::kManager + I::kQueue, I::kMsgRetrace, 1);
        // Both higher-priority threads have run by the time the send returns.
        EXPECT_EQ(rd<int32_t>(rdram, I::kRetraceCount), 1);
        EXPECT_EQ(rd<uint16_t>(rdram, M::kManager + M::kStates + P::kButtons), 0x2000u);
        zadove_call(rdram, ctx, func_8007C5EC);
        EXPECT_EQ(rd<uint16_t>(rdram, P::kGameRecords + P::kPressed), 0x2000u);

        zadove_call(rdram, ctx, osSendMesg_zadove, I::kManager + I::kQueue, I::kMsgResetTimer, 1);
        EXPECT_EQ(rd<int32_t>(rdram, I::kResetState), 2);
        EXPECT_EQ(rd<uint32_t>(rdram, I::kManager + I::kFirstClient), 0u) << "the controller manager left";
        finish();
    });
    didurarizod::osStartThread(rdram(), main_thread);
    ASSERT_TRUE(wait_finished());
}

}  // namespace
}  // namespace g2_test
