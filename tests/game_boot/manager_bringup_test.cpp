// The interrupt and controller managers on their own console threads: a
// retrace reaches the controller manager, which reads the controller; the
// reset timer ends both threads and empties the client list.
#include "didurarizod/audio_input.h"
#include "didurarizod/events.h"
#include "didurarizod/message_queues.h"
#include "didurarizod/threads.h"
#include "game/function.h"
#include "game/os.h"
#include "game/records/irq_manager.h"
#include "game/records/pad.h"
#include "zadove_test/console_threads.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::IrqMgr;
using game::PadMgr;
using game::PadState;

class ManagerBringUpTest : public didurarizod::test::ConsoleThreadFixture<zadove::test::GameTest> {
protected:
    void SetUp() override {
        ConsoleThreadFixture::SetUp();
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
        ConsoleThreadFixture::TearDown();
        didurarizod::input::set_callbacks({});
        didurarizod::osSetEventMesg(rdram(), 5u, 0, 0);
        didurarizod::test::drain_external_messages(rdram());
    }
};

TEST_F(ManagerBringUpTest, RetraceReachesTheControllerManagerAndTheResetTimerEndsBoth) {
    constexpr uint32_t kIrqStackTop = 0x80500000;
    spawn_idle();
    uint32_t main_thread = spawn(3, 10, [&](uint8_t* rdram, zadove_context* ctx) {
        game::call<irq_manager_create>(rdram, ctx, IrqMgr::kAddress, kIrqStackTop, 24, 1);
        game::call<pad_manager_start>(rdram, ctx);
        // Both managers wait on their queues; the controller manager is the
        // interrupt manager's only client.
        EXPECT_EQ(get(IrqMgr::kAddress, IrqMgr::first_client), PadMgr::kAddress + PadMgr::kIrqClient);
        EXPECT_EQ(get(PadMgr::kAddress, PadMgr::connected), 1u);
        EXPECT_EQ(get(PadMgr::kAddress, PadMgr::count), 4u);

        game::call<osSendMesg_zadove>(rdram, ctx, IrqMgr::queue.at(IrqMgr::kAddress), IrqMgr::kMsgRetrace, 1);
        // Both higher-priority threads have run by the time the send returns.
        EXPECT_EQ(get(game::IrqGlobals::retrace_count), 1);
        EXPECT_EQ(get(PadMgr::states.at(PadMgr::kAddress), PadState::buttons), 0x2000u);
        game::call<pad_game_records_read>(rdram, ctx);
        EXPECT_EQ(get(game::Pads::game_records.addr, PadState::pressed), 0x2000u);

        game::call<osSendMesg_zadove>(rdram, ctx, IrqMgr::queue.at(IrqMgr::kAddress), IrqMgr::kMsgResetTimer, 1);
        EXPECT_EQ(get(game::IrqGlobals::reset_state), 2);
        EXPECT_EQ(get(IrqMgr::kAddress, IrqMgr::first_client), 0u) << "the controller manager left";
        finish();
    });
    didurarizod::osStartThread(rdram(), main_thread);
    ASSERT_TRUE(wait_finished());
}

}  // namespace
