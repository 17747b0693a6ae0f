// Console threads for tests: each body is a small host function run as a
// console thread's entry through the runtime's entry runner, so threads go
// through osCreateThread, the function lookup and the real hand-overs.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "didurarizod/message_queues.h"
#include "didurarizod/threads.h"
#include "zadove_test/harness.h"

namespace didurarizod::test {

using Body = std::function<void(uint8_t* rdram, zadove_context* ctx)>;

constexpr uint32_t kThreadEntry = 0x80010000;
constexpr uint32_t kThreadRecords = 0x80100000;
constexpr uint32_t kThreadRecordSize = 0x200;
constexpr uint32_t kThreadStacks = 0x80400000;
constexpr uint32_t kThreadStackSize = 0x4000;
constexpr uint32_t kQueues = 0x80200000;
constexpr uint32_t kQueueBuffers = 0x80210000;

// Delivers external messages on the calling (entry-point) thread until
// pred holds or the timeout passes.
bool deliver_until(uint8_t* rdram, const std::function<bool()>& pred,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10));
// Delivers and drops whatever external messages are pending.
void drain_external_messages(uint8_t* rdram);

class ConsoleThreadTest : public zadove::test::TranslatedTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates (not starts) a console thread; returns its record address.
    uint32_t spawn(int32_t id, int32_t priority, Body body);
    // A console message queue with `capacity` slots; returns its address.
    uint32_t make_queue(int32_t capacity);
    // An idle thread at priority 0 in the idle loop.
    uint32_t spawn_idle();

    // Called by the last console thread of a test: tells the test it is
    // done, then parks until the test has torn the threads down.
    void finish();
    // Waits (generously) for finish().
    bool wait_finished(std::chrono::milliseconds timeout = std::chrono::seconds(20));

    // Appended to by console threads only (one runs at a time); read by the
    // test after wait_finished().
    std::vector<std::string> log;

private:
    std::vector<uint32_t> threads_;
    int queues_ = 0;
    // Shared with the parked thread, which may still be leaving its wait
    // when the test object is gone.
    struct FinishState {
        std::mutex mutex;
        std::condition_variable cv;
        bool finished = false;
        bool released = false;
    };
    std::shared_ptr<FinishState> finish_ = std::make_shared<FinishState>();
};

}  // namespace didurarizod::test
