#include "zadove_test/console_threads.h"

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "zadove/nimbo_translation.h"
#include "zadove/overlays.h"
#include "zadove/zadove.h"

namespace didurarizod::test {
namespace {

// Bodies live for the whole process: a body may still be unwinding when
// its test has moved on.
std::mutex bodies_mutex;
std::deque<Body>& bodies() {
    static auto* list = new std::deque<Body>();
    return *list;
}

void entry_trampoline(uint8_t* rdram, zadove_context* ctx) {
    Body* body;
    {
        std::lock_guard lock(bodies_mutex);
        body = &bodies().at(static_cast<uint32_t>(ctx->r4));
    }
    (*body)(rdram, ctx);
}

}  // namespace

bool deliver_until(uint8_t* rdram, const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        wait_for_external_message_timed(rdram, 5);
    }
    return true;
}

void drain_external_messages(uint8_t* rdram) {
    // Memory was just cleared, so every queue a stale message names has
    // capacity 0 and drops it.
    while (wait_for_external_message_timed(rdram, 0)) {
    }
}

void ConsoleThreads::start() {
    uint8_t* rdram = zadove::test::ConsoleArena::get().rdram();
    set_entrypoint_thread();
    // Console threads run only for a selected game.
    static const bool registered = [] {
        zadove::GameEntry entry{};
        entry.display_name = "Thread test";
        entry.game_id = u8"thread_test";
        zadove::register_game(entry);
        return true;
    }();
    (void)registered;
    zadove::set_current_game_id(u8"thread_test");
    threads::set_entry_runner(&zadove::run_thread_entry);
    init_thread_cleanup();
    zadove::overlays::add_loaded_function(static_cast<int32_t>(kThreadEntry), &entry_trampoline);
    drain_external_messages(rdram);
}

uint32_t ConsoleThreads::spawn(int32_t id, int32_t priority, Body body) {
    uint32_t index;
    {
        std::lock_guard lock(bodies_mutex);
        index = static_cast<uint32_t>(bodies().size());
        bodies().push_back(std::move(body));
    }
    uint32_t n = static_cast<uint32_t>(threads_.size());
    uint8_t* rdram = zadove::test::ConsoleArena::get().rdram();
    uint32_t t = kThreadRecords + kThreadRecordSize * n;
    threads_.push_back(t);
    osCreateThread(rdram, t, id, kThreadEntry, index, kThreadStacks + kThreadStackSize * (n + 1), priority);
    return t;
}

uint32_t ConsoleThreads::make_queue(int32_t capacity) {
    uint32_t q = kQueues + 0x20 * static_cast<uint32_t>(queues_);
    uint32_t buffer = kQueueBuffers + 0x400 * static_cast<uint32_t>(queues_);
    queues_++;
    osCreateMesgQueue(zadove::test::ConsoleArena::get().rdram(), q, buffer, capacity);
    return q;
}

uint32_t ConsoleThreads::spawn_idle() {
    return spawn(1, 0, [](uint8_t* rdram, zadove_context*) { pause_self(rdram); });
}

void ConsoleThreads::finish() {
    std::shared_ptr<FinishState> state = finish_;
    std::unique_lock lock(state->mutex);
    state->finished = true;
    state->cv.notify_all();
    state->cv.wait(lock, [&] { return state->released; });
    lock.unlock();
    throw thread_terminated{};
}

bool ConsoleThreads::wait_finished(std::chrono::milliseconds timeout) {
    std::unique_lock lock(finish_->mutex);
    return finish_->cv.wait_for(lock, timeout, [this] { return finish_->finished; });
}

void ConsoleThreads::stop() {
    uint8_t* rdram = zadove::test::ConsoleArena::get().rdram();
    if (!wait_finished(std::chrono::milliseconds(0))) {
        // Threads still run: tearing them down now would race them.
        std::fprintf(stderr, "console threads did not finish\n");
        std::quick_exit(1);
    }
    // Every console thread is asleep or parked in finish(): the test acts
    // as the running thread while it destroys them.
    for (uint32_t t : threads_) osDestroyThread(rdram, t);
    std::lock_guard lock(finish_->mutex);
    finish_->released = true;
    finish_->cv.notify_all();
}

}  // namespace didurarizod::test
