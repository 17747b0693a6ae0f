// Console threads on host threads: every console thread has a host thread,
// exactly one of them runs translated code at a time, and hand-overs go
// through per-thread resume semaphores in priority order.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "didurarizod/console_clock.h"
#include "didurarizod/os_types.h"

namespace didurarizod {

struct NimboThreadContext;

// Thrown to unwind a console thread that was destroyed or ended itself;
// caught where its host thread began.
struct thread_terminated {};

// Requested native priority of the OS layer's own host threads (ignored on
// this platform).
enum class ThreadPriority : int {
    Low = 0,
    Normal = 1,
    High = 2,
    VeryHigh = 3,
    Critical = 4,
};

// Names a list of thread records: the run queue, or the console address of
// a list's head word.
constexpr uint32_t kRunQueue = 0xFFFFFFFF;

// List primitives (run on the running console thread only).
void thread_queue_insert(uint8_t* rdram, uint32_t queue, uint32_t t);
uint32_t thread_queue_pop(uint8_t* rdram, uint32_t queue);
bool thread_queue_remove(uint8_t* rdram, uint32_t queue, uint32_t t);
bool thread_queue_empty(uint8_t* rdram, uint32_t queue);
uint32_t thread_queue_peek(uint8_t* rdram, uint32_t queue);

// Scheduling primitives.
void schedule_running_thread(uint8_t* rdram, uint32_t t);
void run_next_thread(uint8_t* rdram);
void run_next_thread_and_wait(uint8_t* rdram);
void resume_thread_and_wait(uint8_t* rdram, uint32_t t);
void wait_for_resumed(uint8_t* rdram, NimboThreadContext* ctx);
void resume_thread(uint8_t* rdram, uint32_t t);
void swap_to_thread(uint8_t* rdram, uint32_t t);
void check_running_queue(uint8_t* rdram);
uint32_t this_thread();

// Console thread operations; t = 0 names the caller where the console
// library allows it.
void osCreateThread(uint8_t* rdram, uint32_t t, int32_t id, uint32_t entry, uint32_t arg, uint32_t sp, int32_t pri);
void osStartThread(uint8_t* rdram, uint32_t t);
void osStopThread(uint8_t* rdram, uint32_t t);
void osDestroyThread(uint8_t* rdram, uint32_t t);
void osSetThreadPri(uint8_t* rdram, uint32_t t, int32_t pri);
int32_t osGetThreadPri(uint8_t* rdram, uint32_t t);
int32_t osGetThreadId(uint8_t* rdram, uint32_t t);

// Host-side services.
void set_entrypoint_thread();
bool is_entrypoint_thread();
bool is_game_thread();
void set_native_thread_name(const std::string& name);
void set_native_thread_priority(ThreadPriority level);
void init_thread_cleanup();
void join_thread_cleaner_thread();
void cleanup_thread(NimboThreadContext* ctx);
void run_thread_function(uint8_t* rdram, uint32_t entry, uint32_t sp, uint32_t arg);

namespace threads {

struct callbacks_t {
    using get_game_thread_name_t = std::string(const OSThread_t* t);
    get_game_thread_name_t* get_game_thread_name;
};

void set_callbacks(const callbacks_t& callbacks);
// The installed callback's name for t, else "Game Thread <id>".
std::string get_game_thread_name(const OSThread_t* t);

// Runs a console thread's entry function: the runtime builds the register
// context (r4 = arg, sp) and calls the translated function at `entry`.
// Without one installed no game is running, and starting a thread's entry
// is a fatal error.
using entry_runner_t = void(uint8_t* rdram, uint32_t entry, uint32_t sp, uint32_t arg);
void set_entry_runner(entry_runner_t* runner);

}  // namespace threads
}  // namespace didurarizod

// The idle loop and single passes of it, for translated and mod code.
extern "C" {
void pause_self(uint8_t* rdram);
void yield_self(uint8_t* rdram);
void yield_self_1ms(uint8_t* rdram);
}

// The process-wide pause. Console time (now()) stands still while paused.
namespace game_pause {

using clock = didurarizod::ConsoleClock;

bool manual();
void toggle_manual();
bool is_paused();
void set_paused(bool paused);
void wait_if_paused();
// Threads held in wait_if_paused now: what a test waits for to know a
// thread has reached the pause.
int held();
clock::time_point now();

}  // namespace game_pause
