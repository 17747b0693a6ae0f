// Console threads: one runs at a time, hand-overs follow priority, blocked
// receivers wake on sends from console threads and on posts from host
// threads.
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>

#include "zadove_test/console_threads.h"
#include "didurarizod/console_clock.h"
#include "didurarizod/error_handling.h"
#include "didurarizod/message_queues.h"
#include "didurarizod/threads.h"

namespace didurarizod::test {
namespace {

// Runs scripted console threads and checks who runs when, with the list functions and the fatal
// stops tested apart from them. A scripted test spawns records with an id, a priority and a body,
// starts one from the test's thread, and lets that body start the others. Bodies append to a
// shared log without a lock, which holds only because one console thread runs at a time. One body
// calls finish(), which releases wait_finished(), and the log is compared after that. Host threads
// take part only by posting messages.
class ThreadTest : public ConsoleThreadTest {};

// What the shell's dialog would show, where the death test can see it: on
// standard error as it was before the end (a copy made first), which points
// nowhere itself once the end has said its last words.
int box_seen_at = -1;
// Writes to the descriptor itself and not through stderr. The "box: " prefix lets a pattern match
// only text that came through the callback, not the same reason printed elsewhere.
void box_to_stderr(const char* text) { dprintf(box_seen_at, "box: %s\n", text); }

// Waits where no console thread runs (the test's thread is made the
// entry-point thread, as the runtime's start thread is) and a thread record started without a context:
// a stop with the reason on standard error and in the message box, never a
// write through a null pointer or a wait that never ends.
TEST(ThreadDeathTest, AThreadWithoutItsContextIsAFatalStop) {
    constexpr uint32_t kQueue = 0x80200000, kBuffer = 0x80200100, kRecord = 0x80100000;
    const struct {
        const char* name;
        std::function<void(uint8_t*)> call;
        const char* pattern;
    } cases[] = {
        {"a blocking receive",
         [](uint8_t* rdram) {
             osCreateMesgQueue(rdram, kQueue, kBuffer, 1);
             // The queue is empty and nothing will send to it, so the call has to wait.
             osRecvMesg(rdram, kQueue, 0, OS_MESG_BLOCK);
         },
         "box: A console call that waits \\(thread_queue_insert\\) was made on a host thread that is no console "
         "thread"},
        {"a blocking send to a full queue",
         [](uint8_t* rdram) {
             osCreateMesgQueue(rdram, kQueue, kBuffer, 1);
             osSendMesg(rdram, kQueue, 1, OS_MESG_NOBLOCK);
             // The first send took the only slot, so this one has to wait for room.
             osSendMesg(rdram, kQueue, 2, OS_MESG_BLOCK);
         },
         "box: A console call that waits \\(thread_queue_insert\\)"},
        {"a stop of itself", [](uint8_t* rdram) { osStopThread(rdram, 0); },
         "box: A console call that waits \\(osStopThread\\)"},
        {"a start of a record never created", [](uint8_t* rdram) { osStartThread(rdram, kRecord); },
         "box: The console thread at 0x80100000 was started without its context \\(osStartThread\\)"},
    };
    for (const auto& c : cases) {
        zadove::test::ConsoleArena& arena = zadove::test::ConsoleArena::get();
        // Cleared for each case, so that no queue or thread record of an earlier test is found at
        // these addresses.
        arena.clear();
        // The statement runs in a child process, so the copied descriptor, the callbacks and the
        // entry-point mark do not reach the next case. A call that came back instead of stopping
        // would fail the test too.
        EXPECT_EXIT(
            {
                box_seen_at = ::dup(STDERR_FILENO);
                error_handling::set_callbacks({&box_to_stderr});
                set_entrypoint_thread();
                c.call(arena.rdram());
            },
            ::testing::ExitedWithCode(1), c.pattern)
            << c.name;
    }
}

TEST(ThreadLists, PriorityOrderAndRemovalAnywhereInTheList) {
    zadove::test::ConsoleArena& arena = zadove::test::ConsoleArena::get();
    arena.clear();
    uint8_t* rdram = arena.rdram();
    constexpr uint32_t kHead = 0x80200000;
    constexpr uint32_t kA = 0x80100000, kB = 0x80100200, kC = 0x80100400, kD = 0x80100600;
    for (auto [t, pri] : {std::pair{kA, 5}, std::pair{kB, 5}, std::pair{kC, 3}, std::pair{kD, 9}}) {
        // Offset 4 of a record is its priority. The list functions need nothing else set here: no
        // context and no host thread.
        arena.write<int32_t>(t + 4, pri);
    }
    EXPECT_FALSE(thread_queue_remove(rdram, kHead, kA)) << "empty list";
    EXPECT_FALSE(thread_queue_remove(rdram, 0, kA)) << "queue 0";
    for (uint32_t t : {kA, kB, kC, kD}) thread_queue_insert(rdram, kHead, t);
    // Offset 8 names the list a thread is in; it reads 0 again once the thread has been popped, as
    // the last check shows.
    EXPECT_EQ(arena.read<uint32_t>(kA + 8), kHead);
    // d (9), b (5, inserted after a), a (5), c (3): remove the second.
    EXPECT_TRUE(thread_queue_remove(rdram, kHead, kB));
    // A thread already taken out is reported as not found, and the list stays as it was.
    EXPECT_FALSE(thread_queue_remove(rdram, kHead, kB));
    EXPECT_EQ(thread_queue_peek(rdram, kHead), kD);
    std::vector<uint32_t> order;
    while (!thread_queue_empty(rdram, kHead)) order.push_back(thread_queue_pop(rdram, kHead));
    EXPECT_EQ(order, (std::vector<uint32_t>{kD, kA, kC}));
    EXPECT_EQ(arena.read<uint32_t>(kA + 8), 0u);
}

TEST_F(ThreadTest, OneThreadAtATimeUnderManySendersAndHostPosts) {
    constexpr int kProducers = 6;
    constexpr int kPerProducer = 400;
    constexpr int kHostPosts = 300;
    // Three slots for six producers, so that sends often find the queue full and block.
    uint32_t shared = make_queue(3);
    uint32_t from_host = make_queue(4);
    std::atomic<int> in_code{0};
    std::atomic<int> overlaps{0};
    // Work between console calls, checked to run alone.
    auto critical = [&] {
        // fetch_add gives the value before the addition: anything but 0 means that another thread
        // is between its two steps.
        if (in_code.fetch_add(1) != 0) overlaps++;
        // The empty asm keeps the compiler from removing the loop, which widens the window in
        // which an overlap would be caught.
        for (int i = 0; i < 50; i++) asm volatile("");
        in_code.fetch_sub(1);
    };

    // Starts at -1 so that a producer's first number, 0, counts as in order. Plain ints are enough
    // here: only the consumer writes them, and the test reads them after the finish.
    std::vector<int> last_seen(kProducers, -1);
    int out_of_order = 0;
    int host_received = 0;
    std::atomic<int> host_consumed{0};
    // While the other console threads are blocked, the idle thread is the one left to take in host
    // posts and so wake the consumer.
    uint32_t idle = spawn_idle();
    // Priority 3 is below the producers' 4 to 6, so they tend to fill the queue and block before
    // the consumer gets a turn.
    uint32_t consumer = spawn(2, 3, [&](uint8_t* rdram, zadove_context*) {
        uint32_t slot = kQueueBuffers + 0x3F0;
        for (int i = 0; i < kProducers * kPerProducer; i++) {
            critical();
            ASSERT_EQ(osRecvMesg(rdram, shared, slot, OS_MESG_BLOCK), 0);
            uint32_t m = rd<uint32_t>(rdram, slot);
            // The upper half is the producer and the lower half its running number: 0x00020005 is
            // number 5 of producer 2.
            int producer = static_cast<int>(m >> 16);
            int seq = static_cast<int>(m & 0xFFFF);
            if (seq != last_seen[producer] + 1) out_of_order++;
            last_seen[producer] = seq;
        }
        for (int i = 0; i < kHostPosts; i++) {
            critical();
            ASSERT_EQ(osRecvMesg(rdram, from_host, slot, OS_MESG_BLOCK), 0);
            // Counts a message only when it comes at its own place, so a post lost or out of order
            // leaves the total short of 300.
            if (rd<uint32_t>(rdram, slot) == static_cast<uint32_t>(i)) host_received++;
            // Raised after the receive, since the host thread reads it to learn that a slot has
            // been freed.
            host_consumed++;
        }
        finish();
    });
    std::vector<uint32_t> producers;
    for (int p = 0; p < kProducers; p++) {
        // p is captured by value because the loop goes on changing it before the body runs.
        // Priorities 4, 5 and 6 are each shared by two producers, so both equal and unequal ones
        // compete.
        producers.push_back(spawn(10 + p, 4 + p % 3, [&, p](uint8_t* rdram, zadove_context*) {
            for (int i = 0; i < kPerProducer; i++) {
                critical();
                ASSERT_EQ(osSendMesg(rdram, shared, static_cast<uint32_t>(p << 16 | i), OS_MESG_BLOCK), 0);
            }
        }));
    }
    // At priority 20 boot outranks every thread it starts, so none of them runs until it stops
    // itself and they compete from the same moment.
    uint32_t boot = spawn(3, 20, [&](uint8_t* rdram, zadove_context*) {
        osStartThread(rdram, idle);
        osStartThread(rdram, consumer);
        for (uint32_t t : producers) osStartThread(rdram, t);
        osStopThread(rdram, 0);
    });
    std::thread host([&] {
        for (int i = 0; i < kHostPosts; i++) {
            // A host thread's blocking send never blocks; with four slots the
            // messages must be paced so none is dropped at delivery.
            while (i - host_consumed.load() >= 2) std::this_thread::yield();
            // Message 5, for example, is sent only once 4 have been consumed, so at most two are
            // outstanding and the four slots cannot fill.
            EXPECT_EQ(osSendMesg(rdram(), from_host, static_cast<uint32_t>(i), OS_MESG_BLOCK), 0);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    osStartThread(rdram(), boot);
    ASSERT_TRUE(wait_finished());
    host.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(out_of_order, 0);
    // The last number is 399 for each producer; together with no number out of order, this proves
    // that 0 to 399 came through with none lost or doubled.
    for (int p = 0; p < kProducers; p++) EXPECT_EQ(last_seen[p], kPerProducer - 1);
    EXPECT_EQ(host_received, kHostPosts);
}

TEST_F(ThreadTest, RunQueueOrderIsPriorityThenLastInsertedFirst) {
    // The lowest priority here, so it runs last and can end the test. That it runs at all shows
    // that the stop boot asked for had no effect.
    uint32_t low = spawn(10, 5, [&](uint8_t*, zadove_context*) {
        log.push_back("low");
        finish();
    });
    uint32_t first_equal = spawn(11, 7, [&](uint8_t*, zadove_context*) { log.push_back("first 7"); });
    uint32_t second_equal = spawn(12, 7, [&](uint8_t*, zadove_context*) { log.push_back("second 7"); });
    uint32_t same_as_boot = spawn(13, 9, [&](uint8_t*, zadove_context*) { log.push_back("same as boot"); });
    // Priority 30 is above boot's 9: had it ever been made ready, it would have run at once and
    // shown in the log.
    uint32_t never_started = spawn(14, 30, [&](uint8_t*, zadove_context*) { log.push_back("never"); });
    uint32_t boot = spawn(3, 9, [&](uint8_t* rdram, zadove_context*) {
        osStartThread(rdram, low);
        osStartThread(rdram, first_equal);
        osStartThread(rdram, second_equal);
        // Equal priority: no hand-over.
        osStartThread(rdram, same_as_boot);
        log.push_back("boot kept running");
        // Unchanged priority: no hand-over check either.
        osSetThreadPri(rdram, 0, 9);
        // A thread never started is destroyed without running.
        osDestroyThread(rdram, never_started);
        // Stopping another thread changes nothing.
        osStopThread(rdram, low);
        log.push_back("boot stops");
        // Only here does boot give way. The run queue then holds 9, 7, 7 and 5, and of the two
        // sevens the one started later comes first.
        osStopThread(rdram, 0);
    });
    osStartThread(rdram(), boot);
    ASSERT_TRUE(wait_finished());
    EXPECT_EQ(log, (std::vector<std::string>{"boot kept running", "boot stops", "same as boot", "second 7", "first 7",
                                             "low"}));
}

TEST_F(ThreadTest, RaisingAnotherThreadsPriorityAboveTheCallerHandsOver) {
    uint32_t worker = spawn(10, 5, [&](uint8_t*, zadove_context*) { log.push_back("worker"); });
    uint32_t boot = spawn(3, 8, [&](uint8_t* rdram, zadove_context*) {
        // No hand-over yet: 5 is below the caller's 8, so the worker only becomes ready.
        osStartThread(rdram, worker);
        log.push_back("before");
        EXPECT_EQ(osGetThreadPri(rdram, worker), 5);
        // 9 is above the caller's 8, so the worker runs to its end inside this call and "after" is
        // logged behind it.
        osSetThreadPri(rdram, worker, 9);
        log.push_back("after");
        // Record address 0 means the calling thread, here boot with priority 8 and id 3.
        EXPECT_EQ(osGetThreadPri(rdram, 0), 8);
        EXPECT_EQ(osGetThreadId(rdram, 0), 3);
        finish();
    });
    osStartThread(rdram(), boot);
    ASSERT_TRUE(wait_finished());
    EXPECT_EQ(log, (std::vector<std::string>{"before", "worker", "after"}));
}

TEST_F(ThreadTest, BlockedReceiverWokenByAConsoleThreadSendRunsBeforeTheSendReturns) {
    uint32_t q = make_queue(2);
    uint32_t receiver = spawn(10, 10, [&](uint8_t* rdram, zadove_context*) {
        uint32_t out = kQueueBuffers + 0x3F0;
        log.push_back("receiver waits");
        EXPECT_EQ(osRecvMesg(rdram, q, out, OS_MESG_BLOCK), 0);
        log.push_back("receiver got " + std::to_string(rd<uint32_t>(rdram, out)));
    });
    uint32_t sender = spawn(11, 5, [&](uint8_t* rdram, zadove_context*) {
        // The receiver's 10 beats the sender's 5, so it runs inside this call until it blocks on
        // the empty queue, and only then does the sender go on.
        osStartThread(rdram, receiver);
        log.push_back("sender sends");
        // The no-block flag concerns only a full queue: waking a receiver of higher priority still
        // hands over before the call returns.
        EXPECT_EQ(osSendMesg(rdram, q, 42, OS_MESG_NOBLOCK), 0);
        log.push_back("send returned");
        finish();
    });
    osStartThread(rdram(), sender);
    ASSERT_TRUE(wait_finished());
    EXPECT_EQ(log, (std::vector<std::string>{"receiver waits", "sender sends", "receiver got 42", "send returned"}));
}

TEST_F(ThreadTest, BlockedReceiverWokenByAPostFromAHostThread) {
    uint32_t q = make_queue(1);
    uint32_t idle = spawn_idle();
    std::atomic<bool> receiver_blocked{false};
    uint32_t receiver = spawn(10, 10, [&](uint8_t* rdram, zadove_context*) {
        uint32_t out = kQueueBuffers + 0x3F0;
        // Started before the receive, so that a thread is left to run, and to take in the post,
        // once this one blocks.
        osStartThread(rdram, idle);
        // Set before the receive because a blocked thread cannot set it. The post may thus come
        // just before the wait begins, and the receive gets the message either way.
        receiver_blocked = true;
        EXPECT_EQ(osRecvMesg(rdram, q, out, OS_MESG_BLOCK), 0);
        log.push_back("got " + std::to_string(rd<uint32_t>(rdram, out)));
        finish();
    });
    osStartThread(rdram(), receiver);
    std::thread host([&] {
        while (!receiver_blocked) std::this_thread::yield();
        // Not a game thread: posted, and returns at once whatever the flag.
        EXPECT_EQ(osSendMesg(rdram(), q, 7, OS_MESG_BLOCK), 0);
    });
    ASSERT_TRUE(wait_finished());
    host.join();
    EXPECT_EQ(log, std::vector<std::string>{"got 7"});
}

TEST_F(ThreadTest, RaisingABlockedReceiversPriorityMovesItUpItsWaitList) {
    uint32_t q = make_queue(2);
    uint32_t r5 = spawn(10, 5, [&](uint8_t* rdram, zadove_context*) {
        EXPECT_EQ(osRecvMesg(rdram, q, 0, OS_MESG_BLOCK), 0);
        log.push_back("was 5");
    });
    uint32_t r6 = spawn(11, 6, [&](uint8_t* rdram, zadove_context*) {
        EXPECT_EQ(osRecvMesg(rdram, q, 0, OS_MESG_BLOCK), 0);
        log.push_back("6");
    });
    // No idle thread is needed here: boot itself stays ready while both receivers wait.
    uint32_t boot = spawn(3, 10, [&](uint8_t* rdram, zadove_context*) {
        osStartThread(rdram, r5);
        osStartThread(rdram, r6);
        // Below both for a moment, so each blocks in its receive.
        osSetThreadPri(rdram, 0, 1);
        // Back above both receivers, so that the sends below wake them without handing over.
        osSetThreadPri(rdram, 0, 10);
        // The wait list was 6 then 5; with 8, this thread moves ahead of the 6.
        osSetThreadPri(rdram, r5, 8);
        // Each send wakes the head of the wait list.
        osSendMesg(rdram, q, 1, OS_MESG_NOBLOCK);
        osSendMesg(rdram, q, 2, OS_MESG_NOBLOCK);
        log.push_back("boot");
        // Boot drops below both woken receivers, so they run here, 8 before 6, and control comes
        // back to boot for the finish.
        osSetThreadPri(rdram, 0, 0);
        finish();
    });
    osStartThread(rdram(), boot);
    ASSERT_TRUE(wait_finished());
    EXPECT_EQ(log, (std::vector<std::string>{"boot", "was 5", "6"}));
}

TEST_F(ThreadTest, HostThreadsAreNamedAfterTheConsoleThreadId) {
    auto name_of_self = [] {
        // The kernel writes at most 16 bytes, terminator included, so the zeroed 17 leave the name
        // terminated.
        char name[17] = {};
        prctl(PR_GET_NAME, name, 0, 0, 0);
        return std::string(name);
    };
    uint32_t negative = spawn(-2, 5, [&](uint8_t*, zadove_context*) {
        log.push_back(name_of_self());
        finish();
    });
    uint32_t three = spawn(3, 8, [&](uint8_t* rdram, zadove_context*) {
        log.push_back(name_of_self());
        // 5 is below this thread's 8, so the second thread runs only after this body has ended,
        // which fixes the order of the two names.
        osStartThread(rdram, negative);
    });
    osStartThread(rdram(), three);
    ASSERT_TRUE(wait_finished());
    EXPECT_EQ(log, (std::vector<std::string>{"Game Thread 3", "Game Thread -2"}));
}

TEST_F(ThreadTest, AThreadHandedTheProcessorDuringAPauseWaitsForTheResume) {
    // From here the console clock moves by the advances the test makes, so the time differences
    // below can be compared exactly.
    didurarizod::console_clock::SteppedScope stepped;
    uint32_t q = make_queue(1);
    uint32_t idle = spawn_idle();
    std::atomic<bool> receiver_blocked{false};
    std::atomic<bool> ran_after_wake{false};
    uint32_t receiver = spawn(10, 10, [&](uint8_t* rdram, zadove_context*) {
        osStartThread(rdram, idle);
        receiver_blocked = true;
        EXPECT_EQ(osRecvMesg(rdram, q, 0, OS_MESG_BLOCK), 0);
        ran_after_wake = true;
        finish();
    });
    osStartThread(rdram(), receiver);
    // A deadline on the real clock, since the console's is stepped: a wait that never comes true
    // fails the test instead of hanging it.
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!receiver_blocked.load()) {
        ASSERT_LT(std::chrono::steady_clock::now(), give_up);
        std::this_thread::yield();
    }
    game_pause::set_paused(true);
    // Read after the pause is set, so that no running time can slip in between this value and the
    // one it is compared with.
    auto console_before = game_pause::now();
    enqueue_external_message(static_cast<int32_t>(q), 1, false, false);
    // The idle thread takes the message and is held by the pause before it
    // delivers it: the receiver cannot have run.
    while (game_pause::held() < 1) {
        ASSERT_LT(std::chrono::steady_clock::now(), give_up);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(ran_after_wake.load());
    // Offset 8 of the queue is its message count: 0 means that the post, though taken, has not
    // been stored yet.
    EXPECT_EQ(mem().read<int32_t>(q + 8), 0);
    // Console time stands still during the pause, whatever the clock does.
    didurarizod::console_clock::advance(std::chrono::seconds(1));
    // The second added to the clock during the pause does not reach console time.
    EXPECT_EQ(game_pause::now(), console_before);
    game_pause::set_paused(false);
    ASSERT_TRUE(wait_finished());
    EXPECT_TRUE(ran_after_wake.load());
    didurarizod::console_clock::advance(std::chrono::milliseconds(250));
    // 250 ms and not 1250: console time goes on from where the pause stopped it and does not catch
    // up on the paused second.
    EXPECT_EQ(game_pause::now() - console_before, std::chrono::milliseconds(250));
}

}  // namespace
}  // namespace didurarizod::test
