// The table of writes and the end's calls into it: the calls first, then
// what they take (the slot's file, the end's bound, the slot's lock).
#include "write_table.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

#include "file_calls.h"
#include "file_identity.h"
#include "monotonic_clock/monotonic_clock.h"
#include "safe_file/safe_file.h"
#include "safe_file/test_seams.h"
#include "temp_files.h"

namespace safe_file {
namespace fs = std::filesystem;

namespace {

int64_t end_wait_bound();
bool remove_if_its(const TempSlot& slot, const char* name);
bool remove_if_just_made(const char* name);

// Gives up the slots `which` takes, for the end, whose mark given_up
// answers already (the removal of every write's files, or the writes of a
// thread): a write passed by below, or one that claims its slot only now,
// puts nothing in place all the same. Within the one bound of the end's
// waits, the files of each are removed by `remove` under its lock, where
// its folder is not on a file system that answers from a server. A slot on
// such a file system, or whose lock is still held at the bound, is left as
// it stands, and `leave` is told of it (null: its lock was held, and
// nothing of it may be looked at; a slot on a server's file system is
// looked at under its lock only where `leave` asks for it, `LooksThere`):
// its writer, once back, finds the mark at its next step and removes its
// own.
template <bool LooksThere, typename Which, typename Remove, typename Leave>
void give_up_slots(Which which, Remove remove, Leave leave) noexcept {
    const int error = errno;
    const int64_t until = end_wait_bound();
    for (TempSlot& slot : temp_slots) {
        if (!slot.used || !which(slot)) continue;
        if (!LooksThere && slot.on_a_server.load()) continue;
        const SlotLock lock(slot, until);
        if (!lock.owns()) {
            leave(nullptr);
            continue;
        }
        if (!slot.used || !which(slot)) continue;
        if (LooksThere && slot.on_a_server.load()) {
            leave(&slot);
            continue;
        }
        remove(slot);
    }
    errno = error;
}

// The threads whose writes the end gave up, the latest kMaxWritesAtOnce of
// them (0: none): a mark of the thread and not of its slots, so that no
// slot released and claimed again by another thread between two reads is
// marked for it, and a write the thread claims while the give-up goes
// through the table is given up too. Lock-free: safe in a signal's handler.
std::atomic<pid_t> given_up_writers[kMaxWritesAtOnce];
std::atomic<uint32_t> given_up_writers_marked{0};
static_assert(std::atomic<pid_t>::is_always_lock_free);

bool writes_given_up_of(pid_t writer) {
    if (writer == 0 || given_up_writers_marked.load() == 0) return false;
    for (const auto& marked : given_up_writers) {
        if (marked.load() == writer) return true;
    }
    return false;
}

// Before the table is gone through: a claim the pass does not see yet
// sees the mark at its first step.
void mark_writes_given_up_of(pid_t writer) {
    if (writer == 0 || writes_given_up_of(writer)) return;
    given_up_writers[given_up_writers_marked.fetch_add(1) % kMaxWritesAtOnce] = writer;
}

}  // namespace

TempSlot temp_slots[kMaxWritesAtOnce];
static_assert(std::atomic<Step>::is_always_lock_free);

std::atomic<bool> temps_removed{false};

void remove_temps_under_way() noexcept {
    // No write makes a file after this one; one making its file now is
    // waited for below, as is one moving it.
    temps_removed = true;
    give_up_slots<false>([](const TempSlot&) { return true; }, remove_file_of, [](const TempSlot*) {});
}

LeftUnderName give_up_writes_of(pid_t writer, const fs::path& path) noexcept {
    mark_writes_given_up_of(writer);
    LeftUnderName left = LeftUnderName::Nothing;
    give_up_slots<true>([writer](const TempSlot& slot) { return slot.writer == writer; },
                        [&](TempSlot& slot) {
                            if (slot.step == Step::InPlace) {
                                if (has_its_file(slot, path.c_str())) remove_name(path.c_str());
                                // Taken away, or another's stands there.
                                take_step(slot, Step::Gone);
                            }
                            remove_file_of(slot);
                        },
                        [&](const TempSlot* slot) {
                            if (slot == nullptr) {
                                if (left == LeftUnderName::Nothing) left = LeftUnderName::Perhaps;
                            } else if (slot->step == Step::InPlace) {
                                left = LeftUnderName::ItsFile;
                            }
                        });
    return left;
}

size_t writes_in_place_unreturned() noexcept {
    const int error = errno;
    size_t placed = 0;
    const int64_t until = end_wait_bound();
    for (TempSlot& slot : temp_slots) {
        if (!slot.used) continue;
        const SlotLock lock(slot, until);
        if (lock.owns() && slot.used && slot.step == Step::InPlace) placed++;
    }
    errno = error;
    return placed;
}

std::chrono::steady_clock::time_point end_waits_until() noexcept {
    // The steady clock is the monotonic one.
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::nanoseconds(end_wait_bound())));
}

bool has_its_file(const TempSlot& slot, const char* name) {
    if (name[0] == '\0') return false;
    const Identity found = identify(slot.fd, name, false, {Proof::By::BeginningOf, slot.data});
    if (found != Identity::NotProven || answers_by_path(slot.fd)) return found == Identity::One;
    struct stat held {};
    return look_at(slot.fd, held) == 0 && numbers_hold(slot.fd, held);
}

void remove_file_of(TempSlot& slot) {
    bool went = false;
    switch (slot.step.load()) {
        case Step::Opening:
            went = remove_if_just_made(slot.name);
            break;
        case Step::Kept:
            // It stays, as the newest version, which the next write replaces.
            return;
        case Step::Moving:
        case Step::UnderFixedName:
        case Step::UnderOwnName:
            went = remove_if_its(slot, slot.name);
            if (slot.step == Step::Moving) went = remove_if_its(slot, slot.moving_to) || went;
            break;
        case Step::Claimed:
        case Step::InPlace:
        case Step::HandedBack:
        case Step::TakenOver:
        case Step::Gone:
            return;
    }
    if (went) take_step(slot, Step::Gone);
}

void take_step(TempSlot& slot, Step step) {
    const int error = errno;
    const Step now = slot.step.load();
    const bool stays = now == Step::TakenOver || (now == Step::Gone && given_up(slot));
    errno = error;
    if (stays) return;
    // A signal's handler comes between any two instructions of this thread:
    // neither the compiler nor the processor moves what the step reads past
    // it, nor what comes after it before it.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slot.step.store(step);
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

bool given_up(const TempSlot& slot) {
    if (!temps_removed && !writes_given_up_of(slot.writer)) return false;
    errno = ECANCELED;
    return true;
}

namespace {

// Removes the slot's file from under `name`, where it stands there: whether
// it went. Safe in a signal's handler.
bool remove_if_its(const TempSlot& slot, const char* name) {
    return has_its_file(slot, name) && remove_name(name) == 0;
}

// Removes the file under `name` where it is the one an open under way made
// before the write had it open: what O_EXCL made is an empty regular file
// that no other writer locks (another's is locked where locks meet, or holds
// its data; where O_EXCL found one, it made none). An empty one a killed
// writer left goes too, as at the next write. Whether it went (the open may
// yet make it where nothing stood). Safe in a signal's handler.
bool remove_if_just_made(const char* name) {
    const int fd = open_name(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    bool went = false;
    if (look_at_descriptor(fd, st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0 && lock_alone(fd) != Lock::Others &&
        proven_at(fd, name, false)) {
        went = remove_name(name) == 0;
    }
    close_file(fd);
    return went;
}

// How long the end's removal waits, all slots and all its calls together,
// for writers to finish the steps they are in (a rename, an unlink) before
// it goes on without their files: a step that takes longer is on a file
// system that no longer answers, where the end's own unlink would hang too.
constexpr int64_t kEndWaitNs = 5'000'000'000;
// Another length of that wait, set by a test; zero: kEndWaitNs.
std::atomic<int64_t> end_wait_ns_for_tests{0};

// The moment that wait ends, on the monotonic clock: set by the first of the
// removal's calls (the first copy's give-up, the removal, the count of
// writes in place), so that the later ones wait only for what is left of it
// (0: no call yet). Lock-free: safe in a signal's handler.
std::atomic<int64_t> end_waits_until_ns{0};
static_assert(std::atomic<int64_t>::is_always_lock_free);

int64_t end_wait_bound() {
    int64_t until = end_waits_until_ns.load();
    if (until != 0) return until;
    const int64_t wait = end_wait_ns_for_tests.load();
    const int64_t mine = monotonic_clock::now_ns() + (wait > 0 ? wait : kEndWaitNs);
    return end_waits_until_ns.compare_exchange_strong(until, mine) ? mine : until;
}

uint32_t* futex_word(std::atomic<uint32_t>& word) { return reinterpret_cast<uint32_t*>(&word); }

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free);

}  // namespace

bool sleep_while(std::atomic<uint32_t>& word, uint32_t seen, int64_t until_ns) {
    timespec until{};
    if (until_ns != 0) {
        if (monotonic_clock::now_ns() >= until_ns) return false;
        until.tv_sec = static_cast<time_t>(until_ns / 1'000'000'000);
        until.tv_nsec = static_cast<long>(until_ns % 1'000'000'000);
    }
    // Woken, interrupted or the word changed: the caller looks again.
    const long slept = ::syscall(SYS_futex, futex_word(word), FUTEX_WAIT_BITSET | FUTEX_PRIVATE_FLAG, seen,
                                 until_ns != 0 ? &until : nullptr, nullptr, FUTEX_BITSET_MATCH_ANY);
    return !(slept != 0 && errno == ETIMEDOUT);
}

void wake(std::atomic<uint32_t>& word, int how_many) {
    ::syscall(SYS_futex, futex_word(word), FUTEX_WAKE | FUTEX_PRIVATE_FLAG, how_many, nullptr, nullptr, 0);
}

void wake_waiters(TempSlot& slot) {
    slot.looks_again.fetch_add(1);
    wake(slot.looks_again, INT_MAX);
}

void resume_writes_for_tests() {
    temps_removed = false;
    end_waits_until_ns = 0;
    for (auto& marked : given_up_writers) marked = 0;
    given_up_writers_marked = 0;
}

void set_end_wait_for_tests(std::chrono::milliseconds wait) {
    end_wait_ns_for_tests = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
}

}  // namespace safe_file
