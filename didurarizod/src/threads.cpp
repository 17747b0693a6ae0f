#include "didurarizod/threads.h"

#include <sched.h>
#include <sys/prctl.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "didurarizod/monotonic_sync.h"
// After the queue header, which defines what this one needs.
#include <concurrentqueue/lightweightsemaphore.h>
#include "console_memory.h"
#include "kernel_records.h"
#include "didurarizod/end.h"
#include "didurarizod/error_handling.h"
#include "didurarizod/message_queues.h"
#include "didurarizod/runtime_state.h"
#include "didurarizod/program_threads.h"
#include "didurarizod/vi.h"

namespace didurarizod {

namespace {

// How long a console thread that waits to be resumed spins before it
// blocks. Spinning pays only while the thread that will resume it runs on
// another core; with a single core free to it the spinner only holds off
// the thread it waits for, so it blocks at once. Asked at each creation: a
// host thread starts with its creator's cores, which a caller may have
// narrowed since start-up.
int resume_spins() {
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cores = ::sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 1;
    return cores > 1 ? 10000 : 0;
}

}  // namespace

// The host side of one console thread.
struct NimboThreadContext {
    std::thread host_thread;
    moodycamel::LightweightSemaphore resume{0, resume_spins()};
    moodycamel::LightweightSemaphore started{0, resume_spins()};
};

namespace {

constexpr uint16_t kStateRunnable = 1;

// Head of the run queue; touched only by the running console thread.
uint32_t running_queue_impl = 0;

thread_local uint32_t thread_self = 0;
thread_local NimboThreadContext* own_context = nullptr;
thread_local bool game_thread = false;
thread_local bool entrypoint_thread = false;
// Set when this console thread found its record taken from it; from then
// on it never touches the record or the run queue again.
thread_local bool replaced_self = false;

threads::callbacks_t thread_callbacks{};
threads::entry_runner_t* entry_runner = nullptr;

// Contexts waiting to be reclaimed. Every producer is a host thread at its
// very end, so a lock-free queue's per-producer blocks would only pile up;
// a plain locked list serves the cleaner, which is in no hurry.
class DeletedThreads {
public:
    void enqueue(NimboThreadContext* ctx) {
        {
            std::lock_guard lock(mutex_);
            items_.push_back(ctx);
        }
        cv_.notify_one();
    }
    void wait_dequeue(NimboThreadContext*& ctx) {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return !items_.empty(); });
        ctx = items_.front();
        items_.pop_front();
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<NimboThreadContext*> items_;
};

DeletedThreads& deleted_threads() {
    static auto* queue = new DeletedThreads();
    return *queue;
}
// Never destroyed: the cleaner outlives static destruction when the
// program ends without an orderly shutdown.
std::thread* thread_cleaner_thread = nullptr;

uint32_t& head_word(uint8_t* rdram, uint32_t queue) {
    if (queue == kRunQueue) return running_queue_impl;
    return *reinterpret_cast<uint32_t*>(mem::host(rdram, queue));
}

int32_t priority_of(uint8_t* rdram, uint32_t t) { return ThreadView(rdram, t).priority(); }
// The context pointer is the one field a thread woken after its
// destruction still reads, while the running thread may already reuse the
// record: it is accessed atomically.
NimboThreadContext** context_field(uint8_t* rdram, uint32_t t) {
    return static_cast<NimboThreadContext**>(ThreadView(rdram, t).context_slot());
}
NimboThreadContext* context_of(uint8_t* rdram, uint32_t t) {
    return __atomic_load_n(context_field(rdram, t), __ATOMIC_ACQUIRE);
}
void set_context(uint8_t* rdram, uint32_t t, NimboThreadContext* ctx) {
    __atomic_store_n(context_field(rdram, t), ctx, __ATOMIC_RELEASE);
}
uint16_t state_of(uint8_t* rdram, uint32_t t) { return ThreadView(rdram, t).state(); }
void set_state(uint8_t* rdram, uint32_t t, uint16_t state) { ThreadView(rdram, t).set_state(state); }

[[noreturn]] void fatal_error(const char* text) { throw std::runtime_error(text); }

// A thread record without a host context (never created, or ended) cannot
// be run, and a host thread without one of its own cannot wait to be run:
// either means damaged thread records (a wrong ROM gets this far). The game
// stops with a message rather than waiting for good or writing through a
// null pointer.
[[noreturn]] void stop_without_context(const char* text) { error_handling::stop(text); }

[[noreturn]] void stop_outside_console_thread(const char* func) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "A console call that waits (%s) was made on a host thread that is no console thread. The game "
                  "cannot go on.",
                  func);
    stop_without_context(text);
}

// The caller's own context; a stop when the calling host thread carries no
// console thread (the entry-point thread, or a host thread that made a
// console call that waits).
NimboThreadContext* own_context_or_stop(const char* func) {
    if (own_context == nullptr || thread_self == 0) stop_outside_console_thread(func);
    return own_context;
}

NimboThreadContext* context_or_stop(uint8_t* rdram, uint32_t t, const char* func) {
    NimboThreadContext* ctx = t != 0 ? context_of(rdram, t) : nullptr;
    if (ctx == nullptr) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "The console thread at 0x%08X was started without its context (%s): it was never created or "
                      "has ended. The game cannot go on.",
                      t, func);
        stop_without_context(text);
    }
    return ctx;
}

// Ends the caller when its record no longer carries the context it started
// with: it was destroyed while asleep.
void check_not_replaced(uint8_t* rdram) {
    if (thread_self != 0 && context_of(rdram, thread_self) != own_context) {
        replaced_self = true;
        throw thread_terminated{};
    }
}

void thread_func(uint8_t* rdram, uint32_t t, uint32_t entry, uint32_t arg, NimboThreadContext* ctx) {
    thread_self = t;
    own_context = ctx;
    game_thread = true;
    set_native_thread_name(threads::get_game_thread_name(reinterpret_cast<const OSThread_t*>(mem::host(rdram, t))));
    ctx->started.signal();

    try {
        wait_for_resumed(rdram, ctx);
        run_thread_function(rdram, entry, ThreadView(rdram, t).initial_stack(), arg);
    } catch (const thread_terminated&) {
    }
    // A thread woken after it was destroyed never looks at its record
    // again; one that ended while running checks whether it still owns it.
    if (!replaced_self && context_of(rdram, t) == ctx) {
        // The entry returned or the thread destroyed itself: the processor
        // passes on.
        set_context(rdram, t, nullptr);
        run_next_thread(rdram);
    }
    cleanup_thread(ctx);
}

// Asleep until a context comes; a null one is the join's request to end.
void thread_cleaner_func() {
    for (;;) {
        NimboThreadContext* ctx = nullptr;
        deleted_threads().wait_dequeue(ctx);
        if (ctx == nullptr) return;
        if (ctx->host_thread.joinable()) ctx->host_thread.join();
        delete ctx;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Lists
// ---------------------------------------------------------------------------

void thread_queue_insert(uint8_t* rdram, uint32_t queue, uint32_t t) {
    // Record 0 is the caller on a host thread without one: it cannot wait.
    if (t == 0) stop_outside_console_thread("thread_queue_insert");
    // Before the first entry of lower or equal priority: among equals the
    // one inserted last comes first, as on the console.
    int32_t pri = priority_of(rdram, t);
    uint32_t* link = &head_word(rdram, queue);
    while (*link != 0 && priority_of(rdram, *link) > pri) link = ThreadView(rdram, *link).next_link();
    const ThreadView thread(rdram, t);
    thread.set_next(*link);
    *link = t;
    thread.set_queue(queue);
}

uint32_t thread_queue_pop(uint8_t* rdram, uint32_t queue) {
    uint32_t& head = head_word(rdram, queue);
    uint32_t t = head;
    const ThreadView thread(rdram, t);
    head = thread.next();
    thread.set_queue(0);
    return t;
}

bool thread_queue_remove(uint8_t* rdram, uint32_t queue, uint32_t t) {
    if (queue == 0) return false;
    uint32_t* link = &head_word(rdram, queue);
    while (*link != 0) {
        if (*link == t) {
            *link = ThreadView(rdram, t).next();
            return true;
        }
        link = ThreadView(rdram, *link).next_link();
    }
    return false;
}

bool thread_queue_empty(uint8_t* rdram, uint32_t queue) { return head_word(rdram, queue) == 0; }
uint32_t thread_queue_peek(uint8_t* rdram, uint32_t queue) { return head_word(rdram, queue); }

// ---------------------------------------------------------------------------
// Scheduling
// ---------------------------------------------------------------------------

void schedule_running_thread(uint8_t* rdram, uint32_t t) {
    thread_queue_insert(rdram, kRunQueue, t);
    set_state(rdram, t, kStateRunnable);
}

void run_next_thread(uint8_t* rdram) {
    if (thread_queue_empty(rdram, kRunQueue)) {
        fatal_error("No threads left to run!\n");
    }
    // Every thread on the run queue was created and has not ended; one
    // without a context would leave the processor to no one.
    const uint32_t next = thread_queue_pop(rdram, kRunQueue);
    context_or_stop(rdram, next, "run_next_thread")->resume.signal();
}

void run_next_thread_and_wait(uint8_t* rdram) {
    NimboThreadContext* own = own_context_or_stop("run_next_thread_and_wait");
    run_next_thread(rdram);
    wait_for_resumed(rdram, own);
}

void resume_thread_and_wait(uint8_t* rdram, uint32_t t) {
    NimboThreadContext* own = own_context_or_stop("resume_thread_and_wait");
    context_or_stop(rdram, t, "resume_thread_and_wait")->resume.signal();
    own->resume.wait();
    game_pause::wait_if_paused();
    check_not_replaced(rdram);
}

void wait_for_resumed(uint8_t* rdram, NimboThreadContext* ctx) {
    if (ctx == nullptr) stop_outside_console_thread("wait_for_resumed");
    ctx->resume.wait();
    game_pause::wait_if_paused();
    check_not_replaced(rdram);
}

void resume_thread(uint8_t* rdram, uint32_t t) {
    NimboThreadContext* ctx = context_of(rdram, t);
    if (ctx != nullptr) ctx->resume.signal();
}

void swap_to_thread(uint8_t* rdram, uint32_t t) {
    schedule_running_thread(rdram, thread_self);
    resume_thread_and_wait(rdram, t);
}

void check_running_queue(uint8_t* rdram) {
    game_pause::wait_if_paused();
    // Only a console thread can hand over; the entry-point thread has no
    // record to put on the run queue.
    if (thread_self == 0 || thread_queue_empty(rdram, kRunQueue)) return;
    uint32_t head = thread_queue_peek(rdram, kRunQueue);
    if (priority_of(rdram, head) > priority_of(rdram, thread_self)) {
        thread_queue_pop(rdram, kRunQueue);
        schedule_running_thread(rdram, thread_self);
        resume_thread_and_wait(rdram, head);
    }
}

uint32_t this_thread() { return thread_self; }

// ---------------------------------------------------------------------------
// Console thread operations
// ---------------------------------------------------------------------------

void osCreateThread(uint8_t* rdram, uint32_t t, int32_t id, uint32_t entry, uint32_t arg, uint32_t sp, int32_t pri) {
    const ThreadView thread(rdram, t);
    thread.set_priority(pri);
    thread.set_initial_stack(sp - 16);
    thread.set_id(id);
    thread.set_next(0);
    thread.set_queue(0);
    thread.set_state(0);

    auto* ctx = new NimboThreadContext();
    set_context(rdram, t, ctx);
    ctx->host_thread = program_threads::start_thread("console", thread_func, rdram, t, entry, arg, ctx);
    ctx->started.wait();
}

void osStartThread(uint8_t* rdram, uint32_t t) {
    context_or_stop(rdram, t, "osStartThread");
    if (thread_self != 0) {
        schedule_running_thread(rdram, t);
        check_running_queue(rdram);
    } else {
        // From the entry-point thread the first thread starts at once.
        set_state(rdram, t, kStateRunnable);
        resume_thread(rdram, t);
    }
}

void osStopThread(uint8_t* rdram, uint32_t t) {
    if (t == 0 || t == thread_self) {
        NimboThreadContext* own = own_context_or_stop("osStopThread");
        run_next_thread(rdram);
        wait_for_resumed(rdram, own);
    }
}

void osDestroyThread(uint8_t* rdram, uint32_t t) {
    if (t == 0 || t == thread_self) {
        throw thread_terminated{};
    }
    if (state_of(rdram, t) != 0) {
        thread_queue_remove(rdram, ThreadView(rdram, t).queue(), t);
    }
    if (NimboThreadContext* ctx = context_of(rdram, t)) {
        set_context(rdram, t, nullptr);
        ctx->resume.signal();
    }
}

void osSetThreadPri(uint8_t* rdram, uint32_t t, int32_t pri) {
    if (t == 0) t = thread_self;
    if (priority_of(rdram, t) == pri) return;
    const ThreadView thread(rdram, t);
    thread.set_priority(pri);
    if (t != thread_self && thread.state() != 0) {
        uint32_t queue = thread.queue();
        if (thread_queue_remove(rdram, queue, t)) {
            thread_queue_insert(rdram, queue, t);
        }
    }
    check_running_queue(rdram);
}

int32_t osGetThreadPri(uint8_t* rdram, uint32_t t) {
    if (t == 0) t = thread_self;
    return priority_of(rdram, t);
}

int32_t osGetThreadId(uint8_t* rdram, uint32_t t) {
    if (t == 0) t = thread_self;
    return ThreadView(rdram, t).id();
}

// ---------------------------------------------------------------------------
// Host-side services
// ---------------------------------------------------------------------------

void set_entrypoint_thread() {
    entrypoint_thread = true;
    game_thread = true;
}
bool is_entrypoint_thread() { return entrypoint_thread; }
bool is_game_thread() { return game_thread; }

void set_native_thread_name(const std::string& name) { prctl(PR_SET_NAME, name.c_str(), 0, 0, 0); }
void set_native_thread_priority(ThreadPriority) {}

void init_thread_cleanup() {
    if (thread_cleaner_thread == nullptr) {
        thread_cleaner_thread = new std::thread(program_threads::start_thread("thread cleaner", thread_cleaner_func));
    }
}

void join_thread_cleaner_thread() {
    if (thread_cleaner_thread != nullptr && thread_cleaner_thread->joinable()) {
        deleted_threads().enqueue(nullptr);
        thread_cleaner_thread->join();
    }
}

void cleanup_thread(NimboThreadContext* ctx) { deleted_threads().enqueue(ctx); }

void run_thread_function(uint8_t* rdram, uint32_t entry, uint32_t sp, uint32_t arg) {
    if (entry_runner == nullptr) {
        // No game is running: there is no code to run the thread's entry.
        throw std::bad_optional_access{};
    }
    entry_runner(rdram, entry, sp, arg);
}

namespace threads {

void set_callbacks(const callbacks_t& callbacks) { thread_callbacks = callbacks; }

std::string get_game_thread_name(const OSThread_t* t) {
    if (thread_callbacks.get_game_thread_name != nullptr) {
        return thread_callbacks.get_game_thread_name(t);
    }
    int32_t id;
    std::memcpy(&id, reinterpret_cast<const uint8_t*>(t) + ThreadView::kId, 4);
    return "Game Thread " + std::to_string(id);
}

void set_entry_runner(entry_runner_t* runner) { entry_runner = runner; }

}  // namespace threads
}  // namespace didurarizod

// ---------------------------------------------------------------------------
// Idle loop
// ---------------------------------------------------------------------------

extern "C" void yield_self(uint8_t* rdram) {
    didurarizod::wait_for_external_message(rdram);
    didurarizod::check_running_queue(rdram);
}

extern "C" void yield_self_1ms(uint8_t* rdram) {
    didurarizod::wait_for_external_message_timed(rdram, 1);
    didurarizod::check_running_queue(rdram);
}

extern "C" void pause_self(uint8_t* rdram) {
    for (;;) yield_self(rdram);
}

// ---------------------------------------------------------------------------
// Pause
// ---------------------------------------------------------------------------

namespace game_pause {
namespace {
std::atomic<uint32_t> manual_pause{0};
std::atomic<bool> paused{false};
clock::time_point pause_start{};
clock::duration pause_duration{};
std::atomic<int> held_count{0};
// Never destroyed: a program that ends through exit() runs static
// destructors while console threads still wait for the resume, and
// destroying a condition variable with a waiter blocks for ever.
struct Resume {
    std::mutex mutex;
    std::condition_variable resumed;
};
Resume& resume() {
    static auto* r = new Resume();
    return *r;
}
}  // namespace

bool manual() { return manual_pause.load() != 0; }
void toggle_manual() { manual_pause.fetch_xor(1); }
bool is_paused() { return paused.load(); }

void set_paused(bool p) {
    std::unique_lock lock(resume().mutex);
    if (p == paused.load()) return;
    if (p) {
        pause_start = clock::now();
        paused.store(true);
    } else {
        pause_duration += clock::now() - pause_start;
        paused.store(false);
        lock.unlock();
        resume().resumed.notify_all();
        didurarizod::wake_held_vi_thread();
    }
}

void wait_if_paused() {
    if (!paused.load()) return;
    Resume& r = resume();
    std::unique_lock lock(r.mutex);
    held_count++;
    r.resumed.wait(lock, [] { return !paused.load(); });
    held_count--;
}

int held() { return held_count.load(); }

clock::time_point now() {
    std::lock_guard lock(resume().mutex);
    return (paused.load() ? pause_start : clock::now()) - pause_duration;
}

}  // namespace game_pause
