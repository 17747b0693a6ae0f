// A console-thread hand-over round trip (a send wakes a higher-priority
// thread blocked in receive, which answers on a second queue), against the
// same ping-pong over plain host semaphores; each on every core free to the
// process and on one core, where a waiter that spins only holds off the
// thread it waits for.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <semaphore>
#include <thread>

#include "bench/one_core.h"
#include "didurarizod/message_queues.h"
#include "didurarizod/threads.h"
#include "zadove/console_memory.h"
#include "zadove/nimbo_translation.h"
#include "zadove/overlays.h"
#include "zadove/zadove.h"

namespace {

namespace os = didurarizod;

enum Cores : int64_t { kAllCores = 0, kOneCore = 1 };

constexpr uint32_t kEchoEntry = 0x80010000;
constexpr uint32_t kDriverEntry = 0x80010010;
constexpr uint32_t kIdleEntry = 0x80010020;

uint8_t* rdram = nullptr;

// One set of console threads and queues per way of running: the threads
// keep the cores they were created on.
struct Ring {
    uint32_t ping, pong, park;
    uint32_t echo, driver, idle;
    std::atomic<benchmark::State*> state{nullptr};
    std::binary_semaphore done{0};
    bool started = false;

    explicit Ring(uint32_t n)
        : ping(0x80200000 + 0x100 * n),
          pong(ping + 0x20),
          park(ping + 0x40),
          echo(0x80100000 + 0x1000 * n),
          driver(echo + 0x200),
          idle(echo + 0x400) {}
};

Ring& ring(uint32_t n) {
    static Ring rings[2] = {Ring(0), Ring(1)};
    return rings[n];
}

extern "C" void echo_entry(uint8_t* ram, zadove_context* ctx) {
    Ring& r = ring(static_cast<uint32_t>(ctx->r4));
    for (;;) {
        os::osRecvMesg(ram, r.ping, 0, os::OS_MESG_BLOCK);
        os::osSendMesg(ram, r.pong, 0, os::OS_MESG_BLOCK);
    }
}

extern "C" void idle_entry(uint8_t* ram, zadove_context*) { pause_self(ram); }

extern "C" void driver_entry(uint8_t* ram, zadove_context* ctx) {
    Ring& r = ring(static_cast<uint32_t>(ctx->r4));
    os::osStartThread(ram, r.idle);
    // Higher priority: runs at once and blocks in its first receive.
    os::osStartThread(ram, r.echo);
    for (;;) {
        benchmark::State& state = *r.state.load();
        for (auto _ : state) {
            os::osSendMesg(ram, r.ping, 1, os::OS_MESG_BLOCK);
            os::osRecvMesg(ram, r.pong, 0, os::OS_MESG_BLOCK);
        }
        r.done.release();
        // Park until the next run hands a state over.
        os::osRecvMesg(ram, r.park, 0, os::OS_MESG_BLOCK);
    }
}

void start_console() {
    static bool done = false;
    if (done) return;
    done = true;
    rdram = zadove::reserve_console_memory();
    os::set_entrypoint_thread();
    // Console threads run only for a selected game.
    zadove::GameEntry game{};
    game.display_name = "Hand-over benchmark";
    game.game_id = u8"handover_bench";
    zadove::register_game(game);
    zadove::set_current_game_id(game.game_id);
    os::threads::set_entry_runner(&zadove::run_thread_entry);
    zadove::overlays::add_loaded_function(static_cast<int32_t>(kEchoEntry), &echo_entry);
    zadove::overlays::add_loaded_function(static_cast<int32_t>(kDriverEntry), &driver_entry);
    zadove::overlays::add_loaded_function(static_cast<int32_t>(kIdleEntry), &idle_entry);
}

void BM_ConsoleThreadRoundTrip(benchmark::State& state) {
    start_console();
    const bench::OneCore pin(state.range(0) == kOneCore);
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    Ring& r = ring(n);
    r.state = &state;
    if (!r.started) {
        r.started = true;
        const uint32_t buffers = 0x80210000 + 0x1000 * n, stacks = 0x80400000 + 0x40000 * n;
        os::osCreateMesgQueue(rdram, r.ping, buffers, 1);
        os::osCreateMesgQueue(rdram, r.pong, buffers + 0x100, 1);
        os::osCreateMesgQueue(rdram, r.park, buffers + 0x200, 1);
        os::osCreateThread(rdram, r.echo, 2, kEchoEntry, n, stacks, 20);
        os::osCreateThread(rdram, r.driver, 3, kDriverEntry, n, stacks + 0x10000, 10);
        os::osCreateThread(rdram, r.idle, 1, kIdleEntry, n, stacks + 0x20000, 0);
        // Only the first thread starts from here; it starts the others.
        os::osStartThread(rdram, r.driver);
    } else {
        // Wakes the parked driver; posted from this host thread.
        os::enqueue_external_message(static_cast<int32_t>(r.park), 0, false, false);
    }
    r.done.acquire();
}
BENCHMARK(BM_ConsoleThreadRoundTrip)->ArgName("one_core")->Arg(kAllCores)->Arg(kOneCore)->UseRealTime();

void BM_HostSemaphoreRoundTrip(benchmark::State& state) {
    const bench::OneCore pin(state.range(0) == kOneCore);
    std::binary_semaphore ping{0}, pong{0};
    std::atomic<bool> stop{false};
    std::thread echo([&] {
        for (;;) {
            ping.acquire();
            if (stop) return;
            pong.release();
        }
    });
    for (auto _ : state) {
        ping.release();
        pong.acquire();
    }
    stop = true;
    ping.release();
    echo.join();
}
BENCHMARK(BM_HostSemaphoreRoundTrip)->ArgName("one_core")->Arg(kAllCores)->Arg(kOneCore)->UseRealTime();

}  // namespace
