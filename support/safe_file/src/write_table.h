// The table of this process's writes under way and its lock: each write's
// temporary file is entered in a slot before the open that makes it and
// before each rename that moves it, so that the end's calls (see safe_file.h)
// find it at any step, from a signal's handler too.
#pragma once

#include <limits.h>
#include <signal.h>
#include <sys/types.h>

#include <atomic>
#include <cerrno>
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

struct TempSlot {
    std::atomic<bool> used{false};
    // The slot's lock word (SlotLock): the id of the thread that has it, with
    // kWaitedFor set while another thread may sleep on it; 0 when free. A
    // writer has it over every step that makes, moves or removes its file,
    // and the end takes it to remove the file: the two never cross.
    std::atomic<uint32_t> lock{0};
    // Under the lock:
    // Where the write's file stands, or where the open under way makes it
    // (`fd` -1 until the write has it open); empty: under no name.
    char name[PATH_MAX] = {};
    // Where a rename under way moves it (to a name of its own); empty: none.
    char moving_to[PATH_MAX] = {};
    int fd = -1;
    FileId id;
    pid_t writer = 0;
    std::span<const uint8_t> data;  // what the file is to hold (its beginning while it is written)
    // A whole file kept as the newest version, which the next write replaces.
    bool keep = false;
    // A write of the same file from inside this one took it over (see
    // take_over_if_own).
    bool taken_over = false;
    // The end gave the write up: it puts nothing in place. Set by the end
    // before it looks at the slot, with its lock or without it (a write that
    // holds it for a moment, or one inside a call below, is passed by and
    // given up all the same): every later step of the write looks at it.
    std::atomic<bool> ended{false};
    // 1 while the writer is inside a call on its file or its folder that a
    // file system may hold without bound (a flush, a rename, an unlink: a
    // network or FUSE mount that no longer answers). The kernel holds the
    // file's or the folder's lock over it, and a mount that holds one call
    // may hold the next, so the end's own look or unlink there would wait as
    // long: the end touches no file on that file system while it lasts.
    std::atomic<uint32_t> in_call{0};
    // The file system that call is on (the file's st_dev; kAnyDevice where
    // the write's file is not known yet), set before in_call.
    std::atomic<uint64_t> call_device{0};
    // The writer's own: whether the file system of the device `looked_at`
    // is one whose calls wait on a server (see answers_from_afar).
    uint64_t looked_at = ~uint64_t{0};
    bool from_afar = false;
    // Counts the times a writer of another thread waiting for the name is to
    // look again (wake_waiters): its file left the fixed name (on its way into
    // place), the write ended, or the end set its bound for the waits. Such a
    // writer sleeps on it (see wait_for_other_thread).
    std::atomic<uint32_t> looks_again{0};
};

extern TempSlot temp_slots[kMaxWritesAtOnce];

// Set once the end removed the temporary files: no write makes another.
extern std::atomic<bool> temps_removed;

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
        if (owner_of(seen) == me) return;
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
    bool owns() const { return locked_ || owner_of(slot_.lock.load()) == ::gettid(); }

private:
    TempSlot& slot_;
    bool locked_ = false;
};

// A call's file system where its write's file is not known yet: it may be
// any.
constexpr uint64_t kAnyDevice = ~uint64_t{0};

// Whether the file system of the slot's file answers from a server (FUSE, a
// network share): there a flush, rename or unlink holds the kernel's lock of
// the file or the folder until the server answers, which may be never. A
// local disk's slow flush holds neither, and the end's removal beside it
// goes on. Looked at once for each file system, on the writer's thread.
bool answers_from_afar(TempSlot& slot);

// The end's signals, which a thread inside a call a server may hold leaves
// to the others (leave_signals_to_other_threads); null until they are set.
const sigset_t* signals_left_to_other_threads();

// Marks the slot's writer inside a call that a file system may hold without
// bound while it lives (see TempSlot::in_call), with the end's signals
// blocked on its thread meanwhile. A write that looks at `ended` after the
// mark and the end, which marks every slot it gives up before it looks at
// the calls, never miss each other: a call the end's give-up came before is
// not made.
class InCall {
public:
    // The slot's file is this thread's to know: its writer's.
    explicit InCall(TempSlot& slot) : slot_(slot), marked_(answers_from_afar(slot)) {
        slot_.call_device.store(slot_.id.known ? slot_.id.device : kAnyDevice);
        if (!marked_) return;
        if (const sigset_t* signals = signals_left_to_other_threads()) {
            blocked_ = pthread_sigmask(SIG_BLOCK, signals, &before_) == 0;
        }
        slot_.in_call.store(1);
    }
    InCall(const InCall&) = delete;
    InCall& operator=(const InCall&) = delete;
    ~InCall() {
        if (!marked_) return;
        slot_.in_call.store(0);
        wake(slot_.in_call, INT_MAX);
        if (blocked_) pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
    // The end gave the write up: true, errno ECANCELED.
    bool ended() const {
        if (!slot_.ended.load()) return false;
        errno = ECANCELED;
        return true;
    }

private:
    TempSlot& slot_;
    const bool marked_;
    bool blocked_ = false;
    sigset_t before_;
};

// Whether the slot's file still stands under `name`, whole or being
// written: what stands there is that file and holds a beginning of its data.
// Where its bytes cannot be read back, the numbers a look found, where they
// tell the file held, still prove it the slot's. Safe in a signal's handler.
bool has_its_file(const TempSlot& slot, const char* name);

// Removes its file, as one that is not put in place, where it is still the
// slot's own and not to stay: under its name, or the name a rename under way
// moves it to, or where the open under way may have made it.
void remove_file_of(TempSlot& slot);

}  // namespace safe_file
