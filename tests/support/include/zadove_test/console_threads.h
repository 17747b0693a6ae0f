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

// The console threads of one test. A fixture holds them beside its own
// base (see ConsoleThreadFixture): start() on set-up, stop() on tear-down.
class ConsoleThreads {
public:
    // Takes the calling test thread as the running console thread and makes
    // the entry of spawned bodies callable.
    void start();
    // Destroys the threads. The last one must have called finish(): tearing
    // down threads that still run would race them, so the process ends.
    void stop();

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

// A test fixture (TranslatedTest for the OS layer, GameTest for game code)
// with console threads.
template <class Fixture>
class ConsoleThreadFixture : public Fixture, public ConsoleThreads {
protected:
    using ConsoleThreads::make_queue;
    void SetUp() override {
        Fixture::SetUp();
        start();
    }
    void TearDown() override {
        stop();
        Fixture::TearDown();
    }
};

class ConsoleThreadTest : public ConsoleThreadFixture<zadove::test::TranslatedTest> {};

}  // namespace didurarizod::test
