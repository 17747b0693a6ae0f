// The game fixture with the calling test thread taken
// as the running console thread, so queue calls work without a scheduler.
#pragma once

#include "didurarizod/events.h"
#include "game/os.h"
#include "didurarizod/message_queues.h"
#include "didurarizod/threads.h"
#include "game/records/boot.h"
#include "game/records/camera.h"
#include "game/records/eeprom_manager.h"
#include "game/records/fault.h"
#include "game/records/game_globals.h"
#include "game/records/irq_manager.h"
#include "game/records/os.h"
#include "game/records/pad.h"
#include "game/records/rumble.h"
#include "game/records/sound_args.h"
#include "zadove_test/game_fixture.h"

namespace calling_thread_test {

using zadove::test::FakeFunction;
using zadove::test::MemoryWatch;

class CallingThreadTest : public zadove::test::GameTest {
protected:
    void SetUp() override { didurarizod::set_entrypoint_thread(); }
    void TearDown() override {
        // No event of one test may reach a queue of the next.
        didurarizod::osSetEventMesg(rdram(), 5, 0, 0);
        didurarizod::dequeue_external_messages(rdram());
    }

    uint32_t make_queue(uint32_t queue, uint32_t buffer, int32_t capacity) {
        caller.call(osCreateMesgQueue_zadove, queue, buffer, capacity);
        return queue;
    }
    void send(uint32_t queue, uint32_t msg) { caller.call(osSendMesg_zadove, queue, msg, 0); }
    // -1 when empty.
    int64_t take(uint32_t queue) {
        constexpr uint32_t kSlot = 0x80700000;
        if (static_cast<int32_t>(caller.call(osRecvMesg_zadove, queue, kSlot, 0)) != 0) return -1;
        return mem().read<uint32_t>(kSlot);
    }
};

}  // namespace calling_thread_test
