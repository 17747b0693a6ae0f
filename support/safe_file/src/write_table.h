// The table of this process's writes under way and its lock: each write's
// temporary file is entered in a slot before the open that makes it and
// before each rename that moves it, so that the end's calls (see safe_file.h)
// find it at any step, from a signal's handler too.
#pragma once

#include <limits.h>
#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

#include "safe_file/read_file.h"

namespace safe_file {

// Made before any write (static storage, nothing allocated), so that the end
// can go through it from a signal's handler. Whose a file is, among this
// process's threads, is told by this table and not by the flock: where flock
// is made of record locks (NFS) it does not tell the threads of one process
// apart, and another thread's open and close of the file would let go of it.
constexpr size_t kMaxWritesAtOnce = 64;

// What is true of a slot's file at the step its write has come to, each
// step taken where the write takes it, under the slot's lock (take_step):
// what the end's calls remove, count and tell is read from it, never from
// the other fields, which other steps leave alike.
enum class Step : uint8_t {
    Claimed,         // the write has the slot, and no file
    Opening,         // the open under way may make its file under `name`; the write holds none yet
    UnderFixedName,  // its file, held open (`fd`), stands under the fixed name `name`
    UnderOwnName,    // its file, held open, stands under a name of its own `name`
    Moving,          // a rename under way moves its file from `name` to `moving_to`: it stands under one
    InPlace,         // renamed under the file's name: only its folder's flush is left
    HandedBack,      // what its move took from the fixed name proved another's, and went back there
    TakenOver,       // a write of the same file from inside this one took its file (see take_over_if_own)
    Kept,            // its whole file stays under `name`, as the newest version the next write replaces
    Gone,            // its file went, or another took it: none of its names holds it
};

struct TempSlot {
    std::atomic<bool> used{false};
    // The slot's lock word (SlotLock): the id of the thread that has it, with
    // kWaitedFor set while another thread may sleep on it; 0 when free. A
    // writer has it over every step that makes, moves or removes its file,
    // and the end takes it to remove the file: the two never cross.
    std::atomic<uint32_t> lock{0};
    // Under the lock:
    // Atomic for a signal's handler on the writer's own thread, which reads
    // it over any moment of a step: the names a step reads are set before it
    // is taken (see take_step).
    std::atomic<Step> step{Step::Gone};
    // Where the write's file stands, or where the open under way makes it.
    char name[PATH_MAX] = {};
    // Where a rename under way moves it (to a name of its own).
    char moving_to[PATH_MAX] = {};
    int fd = -1;
    FileId id;
    // The thread whose write it is, set when it claims the slot, before its
    // first step asks given_up.
    std::atomic<pid_t> writer{0};
    std::span<const uint8_t> data;  // what the file is to hold (its beginning while it is written)
    // Whether the write's folder is on a file system that answers from a
    // server (calls_may_wait_on_a_server), where any call of the end's on its
    // files could wait for good: the end makes none there. Until the writer
    // has looked, before it makes anything, it may be.
    std::atomic<bool> on_a_server{true};
    // Counts the times a writer of another thread waiting for the name is to
    // look again (wake_waiters): its file left the fixed name (on its way into
    // place), the write ended, or the end set its bound for the waits. Such a
    // writer sleeps on it (see wait_for_other_thread).
    std::atomic<uint32_t> looks_again{0};
};

extern TempSlot temp_slots[kMaxWritesAtOnce];

// Set once the end removed the temporary files: no write makes another.
extern std::atomic<bool> temps_removed;

// Takes `step` for the slot's write, under its lock: the names and the
// descriptor it reads are set before it, and what the write changes after
// it comes after it, also to a signal's handler on this thread. A file
// taken over, or one the end's removal took away, stays so: nothing the
// write does after brings it back.
void take_step(TempSlot& slot, Step step);

// Whether the end gave the slot's write up (docs/ending.md, "The writers"):
// it removed every write's files, or gave up the writes of the slot's
// thread. The one check of every step of a write that makes, moves or
// writes its file: true, errno ECANCELED. Safe in a signal's handler.
bool given_up(const TempSlot& slot);

// Sleeps while `word` is `seen`, up to `until_ns` on the monotonic clock (0:
// no bound): false once the bound has passed. Wakes `how_many` threads asleep
// on it.
bool sleep_while(std::atomic<uint32_t>& word, uint32_t seen, int64_t until_ns);
void wake(std::atomic<uint32_t>& word, int how_many);

// The slot's file left the fixed name, its write ended, or the end set its
// bound: every writer waiting for it looks again. The count changes before
// the wake, so that a writer about to sleep on the count it saw does not.
void wake_waiters(TempSlot& slot);

// Thread ids stay below 2^22 (the kernel's PID_MAX_LIMIT), clear of this bit.
constexpr uint32_t kWaitedFor = 0x8000'0000u;

inline pid_t owner_of(uint32_t word) { return static_cast<pid_t>(word & ~kWaitedFor); }

// Has a slot's lock while it lives. The thread that has it already (a
// signal's handler come over a step of its write, a test's call in one)
// goes on under that hold. A thread that waits sleeps in the kernel (a
// futex), where a slow disk keeps a writer in its step for seconds; the
// futex's calls are system calls, safe in a signal's handler, and its word
// is the process's own, so a fork leaves the child a copy as it leaves the
// rest of the table.
class SlotLock {
public:
    // Waits for it up to `until_ns` on the monotonic clock (0: no bound).
    explicit SlotLock(TempSlot& slot, int64_t until_ns = 0) : slot_(slot) {
        const pid_t me = ::gettid();
        const auto mine = static_cast<uint32_t>(me);
        uint32_t seen = slot_.lock.load();
        if (owner_of(seen) == me) {
            had_it_ = true;
            return;
        }
        seen = 0;
        if (slot_.lock.compare_exchange_strong(seen, mine)) {
            locked_ = true;
            return;
        }
        // The word is marked before this thread sleeps, so that the release
        // wakes it; one woken takes it marked, as others may sleep on it
        // still.
        for (;;) {
            if (seen == 0) {
                if (slot_.lock.compare_exchange_weak(seen, mine | kWaitedFor)) break;
                continue;
            }
            if ((seen & kWaitedFor) == 0 && !slot_.lock.compare_exchange_weak(seen, seen | kWaitedFor)) continue;
            if (!sleep_while(slot_.lock, seen | kWaitedFor, until_ns)) return;
            seen = slot_.lock.load();
        }
        locked_ = true;
    }
    SlotLock(const SlotLock&) = delete;
    SlotLock& operator=(const SlotLock&) = delete;
    ~SlotLock() {
        if (locked_ && (slot_.lock.exchange(0) & kWaitedFor) != 0) wake(slot_.lock, 1);
    }
    // Whether the slot is this thread's now (false: the bound passed).
    bool owns() const { return locked_ || had_it_; }

private:
    TempSlot& slot_;
    bool locked_ = false;
    // This thread had it already, and goes on under that hold.
    bool had_it_ = false;
};

// Whether the slot's file still stands under `name`, whole or being
// written: what stands there is that file and holds a beginning of its data.
// Where its bytes cannot be read back, the numbers a look found, where they
// tell the file held, still prove it the slot's. Safe in a signal's handler.
bool has_its_file(const TempSlot& slot, const char* name);

// Removes its file, as one that is not put in place, where it is still the
// slot's own and not to stay: under its name, or the name a rename under way
// moves it to, or where the open under way may have made it; the step is
// Gone once it went. Safe in a signal's handler.
void remove_file_of(TempSlot& slot);

}  // namespace safe_file
