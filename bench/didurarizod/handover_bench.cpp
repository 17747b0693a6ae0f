// A console-thread hand-over round trip (a send wakes a higher-priority
// thread blocked in receive, which answers on a second queue), against the
// same ping-pong over plain host semaphores.
#include <benchmark/benchmark.h>

#include <atomic>
#include <semaphore>
#include <thread>

#include "didurarizod/message_queues.h"
#include "didurarizod/threads.h"
#include "zadove/console_memory.h"
#include "zadove/nimbo_translation.h"
#include "zadove/overlays.h"
#include "zadove/zadove.h"

namespace {

namespace os = didurarizod;

constexpr uint32_t kPing = 0x80200000;
constexpr uint32_t kPong = 0x80200020;
constexpr uint32_t kEcho = 0x80100000;
constexpr uint32_t kDriver = 0x80100200;
constexpr uint32_t kEchoEntry = 0x80010000;
constexpr uint32_t kDriverEntry = 0x80010010;
constexpr uint32_t kIdle = 0x80100400;
constexpr uint32_t kIdleEntry = 0x80010020;

uint8_t* rdram = nullptr;
std::atomic<benchmark::State*> running_state{nullptr};
std::binary_semaphore driver_done{0};

extern "C" void echo_entry(uint8_t* ram, zadove_context*) {
    for (;;) {
        os::osRecvMesg(ram, kPing, 0, os::OS_MESG_BLOCK);
        os::osSendMesg(ram, kPong, 0, os::OS_MESG_BLOCK);
    }
}

extern "C" void idle_entry(uint8_t* ram, zadove_context*) { pause_self(ram); }

extern "C" void driver_entry(uint8_t* ram, zadove_context*) {
    os::osStartThread(ram, kIdle);
    // Higher priority: runs at once and blocks in its first receive.
    os::osStartThread(ram, kEcho);
    for (;;) {
        benchmark::State& state = *running_state.load();
        for (auto _ : state) {
            os::osSendMesg(ram, kPing, 1, os::OS_MESG_BLOCK);
            os::osRecvMesg(ram, kPong, 0, os::OS_MESG_BLOCK);
        }
        driver_done.release();
        // Park until the next run hands a state over.
        os::osRecvMesg(ram, kPing + 0x40, 0, os::OS_MESG_BLOCK);
    }
}

void BM_ConsoleThreadRoundTrip(benchmark::State& state) {
    static bool started = false;
    if (!started) {
        started = true;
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
        os::osCreateMesgQueue(rdram, kPing, 0x80210000, 1);
        os::osCreateMesgQueue(rdram, kPong, 0x80210100, 1);
        os::osCreateMesgQueue(rdram, kPing + 0x40, 0x80210200, 1);
        os::osCreateThread(rdram, kEcho, 2, kEchoEntry, 0, 0x80400000, 20);
        os::osCreateThread(rdram, kDriver, 3, kDriverEntry, 0, 0x80410000, 10);
        os::osCreateThread(rdram, kIdle, 1, kIdleEntry, 0, 0x80420000, 0);
        running_state = &state;
        // Only the first thread starts from here; it starts the others.
        os::osStartThread(rdram, kDriver);
    } else {
        running_state = &state;
        // Wakes the parked driver; posted from this host thread.
        os::enqueue_external_message(static_cast<int32_t>(kPing + 0x40), 0, false, false);
    }
    driver_done.acquire();
}
BENCHMARK(BM_ConsoleThreadRoundTrip)->UseRealTime();

void BM_HostSemaphoreRoundTrip(benchmark::State& state) {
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
BENCHMARK(BM_HostSemaphoreRoundTrip)->UseRealTime();

}  // namespace
