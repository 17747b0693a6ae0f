#include "temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/futex.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "failure_words.h"
#include "file_identity.h"
#include "names.h"

namespace safe_file {
namespace fs = std::filesystem;

namespace {

// The locks as a test has them: -1 the file system's, 0 one that locks
// nothing, else one that fails with that errno.
std::atomic<int> lock_for_tests{-1};

// A write lock over the whole file, of the open file description alone
// (F_OFD_SETLK): no close of another descriptor of the file lets it go.
int lock_description(int fd) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &whole) == 0) return 0;
    if (errno == EACCES) errno = EWOULDBLOCK;
    return -1;
}

// Whether the flock this process has just taken on `fd` is a record lock of
// the process's (NFS makes flock of them): a look on behalf of the
// description finds it as another owner's, where a real flock does not show
// to it at all.
bool is_record_lock(int fd) {
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK && probe.l_pid == ::getpid();
}

// flock(LOCK_EX | LOCK_NB), or what a test's file system answers. Where
// flock is made of record locks, the process's record lock goes at the close
// of any descriptor of the file, the writer's own read-back of it included,
// and another program would take the file for a killed writer's: there the
// lock is the description's instead, which meets the others' record locks
// as theirs meet each other.
int lock_exclusively(int fd) {
    const int seam = lock_for_tests.load();
    if (seam == 0) return 0;
    if (seam > 0) {
        errno = seam;
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return -1;
    if (!is_record_lock(fd)) return 0;
    ::flock(fd, LOCK_UN);
    return lock_description(fd);
}

// What a lock of a temporary file found.
enum class Lock {
    Ours,    // this write has it
    Others,  // another writer has it (EWOULDBLOCK)
    NoLock,  // the file system takes none (ENOLCK from NFS without its lock
             // manager, EOPNOTSUPP, ENOSYS, ...): no lock, and never
             // another program's; the write goes on unlocked
};

Lock lock_alone(int fd) {
    if (lock_exclusively(fd) == 0) return Lock::Ours;
    return errno == EWOULDBLOCK ? Lock::Others : Lock::NoLock;
}

// The table of writes under way.

// Made before any write (static storage, nothing allocated), so that the end
// can go through it from a signal's handler. Whose a file is, among this
// process's threads, is told by this table and not by the flock: where flock
// is made of record locks (NFS) it does not tell the threads of one process
// apart, and another thread's open and close of the file would let go of it.
constexpr size_t kMaxWritesAtOnce = 64;

}  // namespace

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
    // Counts the times its file left the fixed name (on its way into place),
    // the write ended and the end set its bound for the waits: a writer of
    // another thread waiting for the name sleeps on it (see
    // wait_for_other_thread).
    std::atomic<uint32_t> moves{0};
};

namespace {

TempSlot temp_slots[kMaxWritesAtOnce];

// Set once the end removed the temporary files: no write makes another.
std::atomic<bool> temps_removed{false};

// How long the end's removal waits, all slots and all its calls together,
// for writers to finish the steps they are in (a rename, an unlink) before
// it goes on without their files: a step that takes longer is on a file
// system that no longer answers, where the end's own unlink would hang too.
constexpr int64_t kEndWaitNs = 5'000'000'000;
// Another length of that wait, set by a test; zero: kEndWaitNs.
std::atomic<int64_t> end_wait_ns_for_tests{0};

int64_t monotonic_ns() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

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
    const int64_t mine = monotonic_ns() + (wait > 0 ? wait : kEndWaitNs);
    return end_waits_until_ns.compare_exchange_strong(until, mine) ? mine : until;
}

// Thread ids stay below 2^22 (the kernel's PID_MAX_LIMIT), clear of this bit.
constexpr uint32_t kWaitedFor = 0x8000'0000u;

pid_t owner_of(uint32_t word) { return static_cast<pid_t>(word & ~kWaitedFor); }

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free);

uint32_t* futex_word(std::atomic<uint32_t>& word) { return reinterpret_cast<uint32_t*>(&word); }

// Sleeps while `word` is `seen`, up to `until_ns` on the monotonic clock (0:
// no bound): false once the bound has passed.
bool sleep_while(std::atomic<uint32_t>& word, uint32_t seen, int64_t until_ns) {
    timespec until{};
    if (until_ns != 0) {
        if (monotonic_ns() >= until_ns) return false;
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

// The slot's file left the fixed name, its write ended, or the end set its
// bound: every writer waiting for it looks again. The count changes before
// the wake, so that a writer about to sleep on the count it saw does not.
void wake_waiters(TempSlot& slot) {
    slot.moves.fetch_add(1);
    wake(slot.moves, INT_MAX);
}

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

// Whether the slot's file still stands under `name`, whole or being
// written: what stands there is that file and holds a beginning of its data.
// Where its bytes cannot be read back, the numbers a look found, where they
// tell the file held, still prove it the slot's. Safe in a signal's handler.
bool has_its_file(const TempSlot& slot, const char* name) {
    if (name[0] == '\0') return false;
    const Identity found = identify(slot.fd, name, false, {Proof::By::BeginningOf, slot.data});
    if (found != Identity::NotProven || answers_by_path(slot.fd)) return found == Identity::One;
    struct stat held {};
    return look_at(slot.fd, held) == 0 && numbers_hold(slot.fd, held);
}

// Removes the file under `name` where it is the one an open under way made
// before the write had it open: what O_EXCL made is an empty regular file
// that no other writer locks (another's is locked where locks meet, or holds
// its data; where O_EXCL found one, it made none). An empty one a killed
// writer left goes too, as at the next write. Safe in a signal's handler.
void remove_if_just_made(const char* name) {
    const int fd = ::open(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0 && lock_alone(fd) != Lock::Others &&
        proven_at(fd, name, false)) {
        ::unlink(name);
    }
    ::close(fd);
}

// Removes its file, as one that is not put in place, where it is still the
// slot's own and not to stay: under its name, or the name a rename under way
// moves it to, or where the open under way may have made it.
void remove_file_of(TempSlot& slot) {
    if (!slot.keep && !slot.taken_over) {
        if (slot.fd < 0) {
            if (slot.name[0] != '\0') remove_if_just_made(slot.name);
        } else {
            if (has_its_file(slot, slot.name)) ::unlink(slot.name);
            if (has_its_file(slot, slot.moving_to)) ::unlink(slot.moving_to);
        }
    }
    slot.name[0] = '\0';
    slot.moving_to[0] = '\0';
}

// `name` in one of the slot's names; it fits (checked before the step that
// puts the file there).
void copy_name(char (&into)[PATH_MAX], const fs::path& name) {
    std::memcpy(into, name.c_str(), std::min(name.native().size(), sizeof into - 1) + 1);
    into[sizeof into - 1] = '\0';
}

// Where the slot's file stands now, or is about to be made.
void set_name(TempSlot& slot, const fs::path& name) {
    copy_name(slot.name, name);
    slot.moving_to[0] = '\0';
}

// A call's file system where its write's file is not known yet: it may be
// any.
constexpr uint64_t kAnyDevice = ~uint64_t{0};

// Whether the file system of the slot's file answers from a server (FUSE, a
// network share): there a flush, rename or unlink holds the kernel's lock of
// the file or the folder until the server answers, which may be never. A
// local disk's slow flush holds neither, and the end's removal beside it
// goes on. Looked at once for each file system, on the writer's thread.
bool answers_from_afar(TempSlot& slot) {
    if (!slot.id.known || slot.fd < 0) return true;
    if (slot.looked_at != slot.id.device) {
        constexpr long kFuse = 0x65735546, kNfs = 0x6969, kSmb = 0x517B, kCifs = 0xFF534D42, kSmb2 = 0xFE534D42,
                       kNine = 0x01021997, kCeph = 0x00C36400, kAfs = 0x5346414F, kCoda = 0x73757245;
        struct statfs st {};
        const long type = ::fstatfs(slot.fd, &st) == 0 ? static_cast<long>(st.f_type) : kFuse;
        slot.from_afar = type == kFuse || type == kNfs || type == kSmb || type == kCifs || type == kSmb2 ||
                         type == kNine || type == kCeph || type == kAfs || type == kCoda;
        slot.looked_at = slot.id.device;
    }
    return slot.from_afar;
}

// Marks the slot's writer inside a call that a file system may hold without
// bound while it lives (see TempSlot::in_call). A write that looks at
// `ended` after the mark and the end, which marks every slot it gives up
// before it looks at the calls, never miss each other: a call the end's
// give-up came before is not made.
class InCall {
public:
    // The slot's file is this thread's to know: its writer's.
    explicit InCall(TempSlot& slot) : slot_(slot), marked_(answers_from_afar(slot)) {
        slot_.call_device.store(slot_.id.known ? slot_.id.device : kAnyDevice);
        if (marked_) slot_.in_call.store(1);
    }
    InCall(const InCall&) = delete;
    InCall& operator=(const InCall&) = delete;
    ~InCall() {
        if (!marked_) return;
        slot_.in_call.store(0);
        wake(slot_.in_call, INT_MAX);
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
};

// Waits, up to `until_ns` on the monotonic clock, until no write of this
// process is inside such a call on the file system of the slot's file
// (see answers_from_afar): false where one still is at the bound, and the
// end leaves the slot's files where they are. Under the slot's lock; safe in
// a signal's handler.
bool no_call_holds_device_of(const TempSlot& slot, int64_t until_ns) {
    for (;;) {
        TempSlot* in_call = nullptr;
        for (TempSlot& other : temp_slots) {
            if (other.in_call.load() == 0) continue;
            const uint64_t device = other.call_device.load();
            if (!slot.id.known || device == kAnyDevice || device == slot.id.device) {
                in_call = &other;
                break;
            }
        }
        if (in_call == nullptr) return true;
        if (!sleep_while(in_call->in_call, 1, until_ns)) return false;
    }
}

// Claims a slot of the table for `temp`, cleared: false (errno) where every
// slot is in use.
bool claim_slot(TempFile& temp) {
    if (temp.slot != nullptr) return true;
    for (TempSlot& slot : temp_slots) {
        bool free = false;
        if (!slot.used.compare_exchange_strong(free, true)) continue;
        SlotLock lock(slot);
        slot.name[0] = slot.moving_to[0] = '\0';
        slot.fd = -1;
        slot.id = {};
        slot.writer = ::gettid();
        slot.data = {};
        slot.keep = slot.taken_over = slot.ended = false;
        temp.slot = &slot;
        return true;
    }
    fail_with(ENFILE, "more than " + std::to_string(kMaxWritesAtOnce) + " writes of this program's are under way");
    return false;
}

std::function<void(WriteStep, const fs::path&)>& write_step_hook() {
    static std::function<void(WriteStep, const fs::path&)> hook;
    return hook;
}

// Cancels the slot's write where the end took its file: true, errno
// ECANCELED. Under the slot's lock.
bool cancel_if_ended(TempSlot& slot) {
    if (!slot.ended.load()) return false;
    errno = ECANCELED;
    return true;
}

}  // namespace

void reached(WriteStep step, const fs::path& name) {
    if (const auto& hook = write_step_hook()) hook(step, name);
}

// The write's file.

TempFile::~TempFile() {
    if (slot == nullptr) return;
    // errno tells what failed, not what the clean-up after it did.
    const int error = errno;
    {
        SlotLock lock(*slot);
        {
            const InCall call(*slot);
            remove_file_of(*slot);
        }
        slot->fd = -1;
    }
    file = HeldFile();
    slot->used = false;
    wake_waiters(*slot);
    errno = error;
}

void TempFile::will_hold(std::span<const uint8_t> data) {
    SlotLock lock(*slot);
    slot->data = data;
}

void TempFile::set_keep(bool keep) {
    SlotLock lock(*slot);
    slot->keep = keep;
}

bool TempFile::taken_over() const {
    SlotLock lock(*slot);
    return slot->taken_over;
}

bool TempFile::cancel_if_ended() {
    SlotLock lock(*slot);
    return safe_file::cancel_if_ended(*slot);
}

bool TempFile::flush() {
    const InCall call(*slot);
    if (call.ended()) return false;
    return ::fsync(file.fd()) == 0;
}

void TempFile::flush_folder_of(const fs::path& path) {
    // The file is in place already: the flush is made, given up or not.
    const InCall call(*slot);
    sync_folder_of(path);
}

Identity TempFile::whole_under_name(int& unread) const {
    return identify(file.fd(), name.c_str(), false, {Proof::By::AllOf, slot->data}, &unread);
}

void TempFile::remove_unproven() {
    SlotLock lock(*slot);
    ::unlink(name.c_str());
    slot->name[0] = '\0';
}

void TempFile::forget_name() {
    SlotLock lock(*slot);
    slot->name[0] = '\0';
}

// A name the system took fits the slot.
int TempFile::move_to_own_name(const fs::path& to) {
    fs::path own;
    if (!find_free_name(to, kUniqueInfix, own)) return errno;
    SlotLock lock(*slot);
    if (safe_file::cancel_if_ended(*slot)) return ECANCELED;
    // The slot knows each name the file may be moved to before the rename
    // that moves it: an end that comes over this thread in the move finds the
    // file under the one or the other.
    const int error = [&] {
        const InCall call(*slot);
        if (call.ended()) return ECANCELED;
        return take_name(name, own, to, kUniqueInfix, [&](const fs::path& next) { copy_name(slot->moving_to, next); });
    }();
    if (error == 0) reached(WriteStep::MovedToOwnName, own);
    if (safe_file::cancel_if_ended(*slot)) return ECANCELED;
    slot->moving_to[0] = '\0';
    if (error != 0) return error;
    set_name(*slot, own);
    wake_waiters(*slot);
    name = own;
    fixed = false;
    return 0;
}

// Where it cannot go back, it is a file no writer locks under a name of its
// own, which the next write clears away.
void TempFile::move_back_to(const fs::path& fixed_name) {
    SlotLock lock(*slot);
    {
        const InCall call(*slot);
        move_to_free_name(name, fixed_name);
    }
    slot->name[0] = '\0';
    name = fixed_name;
}

bool TempFile::rename_into_place(const fs::path& to) {
    SlotLock lock(*slot);
    const InCall call(*slot);
    if (call.ended() || ::rename(name.c_str(), to.c_str()) != 0) return false;
    slot->name[0] = '\0';
    return true;
}

namespace {

// Makes `name` anew and locks it where the file system locks: true, with
// `temp` having it open; false with errno (EEXIST: the name is taken, or
// another writer's clean-up took the file in the moment before the lock, and
// removes it; ECANCELED: the process is ending).
bool create_locked(const fs::path& name, TempFile& temp) {
    // What may fail to allocate comes before the file is made: a file this
    // write made is always one it removes.
    temp.name = name;
    if (!claim_slot(temp)) return false;
    TempSlot& slot = *temp.slot;
    // Made and entered at once: no other thread of this process finds the
    // file before it is entered as this write's, and the end finds every
    // file made before it.
    SlotLock lock(slot);
    if (temps_removed || slot.ended) {
        errno = ECANCELED;
        return false;
    }
    if (name.native().size() >= sizeof slot.name) {
        errno = ENAMETOOLONG;
        return false;
    }
    // The slot knows the name before the open makes the file: an end that
    // comes over this thread from now on finds it there (remove_file_of).
    set_name(slot, name);
    slot.fd = -1;
    const auto under_no_name = [&](int error) {
        slot.name[0] = '\0';
        slot.fd = -1;
        errno = error;
        return false;
    };
    reached(WriteStep::Opening, name);
    // The mode any new file gets (the umask applies), not mkstemp's 0600.
    HeldFile file(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!file) return under_no_name(errno);
    reached(WriteStep::Opened, name);
    if (slot.ended) {
        // The end came over the open: the file it made, empty, is this
        // write's own (O_EXCL), where the end did not remove it already.
        if (proven_at(file.fd(), name.c_str(), false, {Proof::By::AllOf, {}})) ::unlink(name.c_str());
        return under_no_name(ECANCELED);
    }
    slot.fd = file.fd();
    // What it made holds nothing yet. One whose bytes cannot be read back
    // here is not taken for another's: nothing would prove the next one
    // made either, and each would be left behind; the check before it goes
    // into place tells what it is.
    if (lock_alone(file.fd()) == Lock::Others ||
        identify(file.fd(), name.c_str(), false, {Proof::By::AllOf, {}}) == Identity::Other) {
        return under_no_name(EEXIST);
    }
    struct stat st {};
    if (look_at(file.fd(), st) != 0) {
        const int error = errno;
        ::unlink(name.c_str());
        return under_no_name(error);
    }
    slot.id = FileId::of(st);
    temp.file = std::move(file);
    reached(WriteStep::Made, name);
    return true;
}

// Which write of this process has the file a look found.
enum class WriteHere { None, ThisThread, AnotherThread };

// Another thread's write whose file a look found: its slot, and how often its
// file had moved then.
struct OtherThreadsWrite {
    TempSlot* slot = nullptr;
    uint32_t moves = 0;
};

// Takes over the temporary file `st` where a write on this thread has it: it
// was reached from inside that write (a stop in it, whose end writes the
// file again), which cannot go on before this one ends, so this one takes
// its file over, to go as one a killed writer left would. Which write has
// it (another thread's: in `other`).
// Where the numbers of a slot's file change at each look, its file is the
// one under its own name whose bytes prove it.
WriteHere take_over_if_own(const char* name, const struct stat& st, OtherThreadsWrite& other) {
    const pid_t me = ::gettid();
    for (TempSlot& slot : temp_slots) {
        if (!slot.used) continue;
        SlotLock lock(slot);
        if (slot.name[0] == '\0') continue;
        struct stat held {};
        const bool renumbered = slot.fd >= 0 && look_at(slot.fd, held) == 0 && !numbers_hold(slot.fd, held);
        if (!(slot.id == FileId::of(st)) &&
            !(renumbered && std::strcmp(slot.name, name) == 0 && has_its_file(slot, name))) {
            continue;
        }
        if (slot.writer != me) {
            other = {&slot, slot.moves.load()};
            return WriteHere::AnotherThread;
        }
        slot.taken_over = true;
        return WriteHere::ThisThread;
    }
    return WriteHere::None;
}

// What stood under a temporary file's name when a writer looked.
enum class LeftTemp {
    Gone,                  // nothing, or a file no writer locked, which went
    Replaced,              // another file came under the name since the look, to be looked at anew
    AnotherProgramsWrite,  // the file of a writer at work in another program, or one
                           // no read proves the file opened (still being appended to)
    AnotherThreadsWrite,   // the file of a writer at work on another thread of this one
    Other,                 // no regular file (a link, a FIFO, a folder, one that cannot be opened)
};

// Clears a temporary file that was left: one no writer locks, or one a write
// on this thread has and cannot go back to (see take_over_if_own). Another
// thread's write that has it is in `other`.
LeftTemp clear_left_temp(const char* name, OtherThreadsWrite& other) {
    struct stat st {};
    if (look_at(name, false, st) != 0) return errno == ENOENT ? LeftTemp::Gone : LeftTemp::Other;
    if (!S_ISREG(st.st_mode)) return LeftTemp::Other;
    // This process's own are told apart without being opened. No other
    // writer takes a name from a file that is locked, so the name still has
    // it.
    switch (take_over_if_own(name, st, other)) {
        case WriteHere::AnotherThread:
            return LeftTemp::AnotherThreadsWrite;
        case WriteHere::ThisThread:
            return ::unlink(name) == 0 || errno == ENOENT ? LeftTemp::Gone : LeftTemp::Other;
        case WriteHere::None:
            break;
    }
    // Open for writing where it may be: where flock is made of record locks,
    // only such a descriptor takes an exclusive lock, which keeps two
    // clean-ups of one file apart (see lock_exclusively). Nothing is written
    // through it.
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    HeldFile left(::open(name, O_RDWR | kFlags));
    if (!left && errno != ENOENT) left = HeldFile(::open(name, O_RDONLY | kFlags));
    if (!left) return errno == ENOENT ? LeftTemp::Gone : LeftTemp::Other;
    // Another file came under the name since the look, which may be a write
    // of this process's: it is looked at again. One no read proves to be the
    // file opened (through FUSE, one another program is still appending to
    // reads otherwise at each read) is that program's write under way, whose
    // lock may not meet this one: it is kept and waited for, never removed.
    const auto again = [&] { return identify(left.fd(), name, false); };
    // What stands there, where it is not the file opened.
    const auto not_it = [](Identity found) {
        return found == Identity::NotProven ? LeftTemp::AnotherProgramsWrite : LeftTemp::Replaced;
    };
    if (const Identity found = again(); found != Identity::One) return not_it(found);
    struct stat now {};
    if (look_at(left.fd(), now) != 0 || !S_ISREG(now.st_mode)) return LeftTemp::Other;
    if (!looks_agree(left.fd(), now, st)) return LeftTemp::Replaced;
    if (lock_alone(left.fd()) == Lock::Others) {
        const Identity found = again();
        return found == Identity::One ? LeftTemp::AnotherProgramsWrite : not_it(found);
    }
    // Only the file that was locked goes, not one put under the name since
    // it was opened; no other writer takes a name from a file that is locked.
    if (const Identity found = again(); found != Identity::One) return not_it(found);
    return ::unlink(name) == 0 || errno == ENOENT ? LeftTemp::Gone : LeftTemp::Other;
}

// "<target>.tmp.XXXXXX".
bool open_unique_temp(const fs::path& target, TempFile& temp) {
    for (int attempt = 0; attempt < 100; attempt++) {
        fs::path name;
        if (!make_random_name(target, kUniqueInfix, name)) return false;
        if (create_locked(name, temp)) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

// How long a write waits for another writer, set by a test; zero:
// kOtherWriterWait.
std::atomic<int64_t> other_writer_wait_ms{0};

std::chrono::milliseconds other_writer_wait() {
    const int64_t ms = other_writer_wait_ms;
    return ms > 0 ? std::chrono::milliseconds(ms) : std::chrono::milliseconds(kOtherWriterWait);
}

// The moment past which no wait for another writer goes on (the end's), as
// the steady clock's count; zero: none.
std::atomic<std::chrono::steady_clock::rep> others_waited_until{0};

// The files whose write in this process waits for another program's
// temporary file now, for the end's words.
struct Waits {
    std::mutex mutex;
    std::vector<fs::path> files;
};

Waits& waits() {
    // Never destroyed: the end reads it while the process ends.
    static auto* list = new Waits;
    return *list;
}

// `file` among the waits while it lives.
class Waiting {
public:
    explicit Waiting(const fs::path& file) : file_(file) {}
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;
    ~Waiting() {
        if (!listed_) return;
        std::lock_guard lock(waits().mutex);
        std::vector<fs::path>& files = waits().files;
        if (const auto at = std::find(files.begin(), files.end(), file_); at != files.end()) files.erase(at);
    }
    void list() {
        if (listed_) return;
        std::lock_guard lock(waits().mutex);
        waits().files.push_back(file_);
        listed_ = true;
    }

private:
    const fs::path& file_;
    bool listed_ = false;
};

// Whether a wait for another writer that would end at `deadline` is over
// at `now`: kOtherWriterWait after it began, or at the end's bound, also
// one set while it waits.
bool wait_is_over(std::chrono::steady_clock::time_point now, std::chrono::steady_clock::time_point deadline) {
    const auto until = others_waited_until.load();
    return now >= deadline || (until != 0 && now.time_since_epoch().count() >= until);
}

std::function<void()>& sleep_hook() {
    static std::function<void()> hook;
    return hook;
}

// Sleeps until another thread's write found under the fixed name moves its
// file on or ends, up to `deadline` or the end's bound: the steady clock is
// the monotonic one. The end's bound, set meanwhile, wakes it
// (wait_for_others_until).
void wait_for_other_thread(const OtherThreadsWrite& other, std::chrono::steady_clock::time_point deadline) {
    auto until = deadline.time_since_epoch().count();
    if (const auto end = others_waited_until.load(); end != 0) until = std::min(until, end);
    if (const auto& hook = sleep_hook()) hook();
    const auto until_ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::duration(until)).count();
    sleep_while(other.slot->moves, other.moves, std::max<int64_t>(until_ns, 1));
}

std::function<void(std::chrono::milliseconds)>& pause_hook() {
    static std::function<void(std::chrono::milliseconds)> hook;
    return hook;
}

void pause_before_looking_again(std::chrono::milliseconds pause) {
    if (const auto& hook = pause_hook()) return hook(pause);
    std::this_thread::sleep_for(pause);
}

// "<target><suffix>", which every writer of the file uses: a file a killed
// writer left there goes, and so does what is no file (a link put there is
// removed, never opened, so the data cannot go through it to a file outside
// the folder; a folder is not removed, and the write fails). A file another
// writer locks, or one no read proves, is its own: this write waits for it to be put in place, up
// to kOtherWriterWait or the end's bound, then fails (EBUSY, in words that
// say another program has it) and leaves it.
bool open_fixed_temp(const fs::path& target, std::string_view suffix, TempFile& temp) {
    const fs::path name = with_suffix(target, suffix);
    const auto started = std::chrono::steady_clock::now();
    const auto deadline = started + other_writer_wait();
    Waiting waiting(target);
    std::chrono::milliseconds pause{1};
    for (;;) {
        if (create_locked(name, temp)) {
            temp.fixed = true;
            return true;
        }
        if (errno != EEXIST) return false;
        OtherThreadsWrite other;
        const LeftTemp left = clear_left_temp(name.c_str(), other);
        if (left == LeftTemp::Other && ::unlink(name.c_str()) != 0 && errno != ENOENT) return false;
        const bool another_write = left == LeftTemp::AnotherProgramsWrite || left == LeftTemp::AnotherThreadsWrite;
        if (wait_is_over(std::chrono::steady_clock::now(), deadline)) {
            if (!another_write) {
                errno = EBUSY;
                return false;
            }
            const auto waited =
                std::max(std::chrono::seconds(1),
                         std::chrono::round<std::chrono::seconds>(std::chrono::steady_clock::now() - started));
            const char* whose =
                left == LeftTemp::AnotherProgramsWrite ? "another program" : "another write of this program's";
            fail_with(EBUSY, std::string(whose) + " holds " + name.string() +
                                 ", its own write of the file, and did not finish it within " +
                                 std::to_string(waited.count()) + " s");
            return false;
        }
        if (left == LeftTemp::AnotherThreadsWrite) {
            wait_for_other_thread(other, deadline);
        } else if (left == LeftTemp::AnotherProgramsWrite) {
            waiting.list();
            // Nothing of this process's tells when another program's write
            // is done, which is a flush to disk or two away: it is looked at
            // again.
            pause_before_looking_again(pause);
            pause = std::min(pause * 2, std::chrono::milliseconds(4));
        }
    }
}

}  // namespace

// The walk takes no memory of its own but the folder's stream, whose lack
// leaves the files for the next write: where memory runs out, a walk that
// allocates an entry at each step inside the library's noexcept code ends
// the process, where the write was to fail in the words of the lack.
void remove_stale_temps(const fs::path& path) {
    const std::string_view full = path.native();
    const size_t slash = full.rfind('/');
    const std::string_view base = slash == std::string_view::npos ? full : full.substr(slash + 1);
    const std::string_view folder = slash == std::string_view::npos ? "." : full.substr(0, std::max<size_t>(slash, 1));
    char candidate[PATH_MAX];
    if (folder.size() + 1 + base.size() + kUniqueInfix.size() + kUniqueLength >= sizeof candidate) return;
    std::memcpy(candidate, folder.data(), folder.size());
    candidate[folder.size()] = '\0';
    DIR* walk = ::opendir(candidate);
    if (walk == nullptr) return;
    candidate[folder.size()] = '/';
    char* const entry_name = candidate + folder.size() + 1;
    while (const dirent* entry = ::readdir(walk)) {
        if (!is_unique_temp_of(entry->d_name, base)) continue;
        std::memcpy(entry_name, entry->d_name, base.size() + kUniqueInfix.size() + kUniqueLength + 1);
        OtherThreadsWrite other;
        clear_left_temp(candidate, other);
    }
    ::closedir(walk);
}

bool open_temp(const fs::path& target, const Options& options, TempFile& temp) {
    if (options.temp_name == Options::TempName::Unique) return open_unique_temp(target, temp);
    return open_fixed_temp(target, options.temp_suffix, temp);
}

namespace {

// Gives up the slots `which` takes, for the end: each is marked ended first,
// with its lock or without it, so that a write passed by below puts nothing
// in place all the same; then, within the one bound of the end's waits, the
// files of each are removed by `remove` under its lock, where no call of a
// write that a file system may hold is under way on its file system. A slot
// whose lock or file system is still held at the bound is left as it
// stands: its writer, once back, finds the mark at its next step and
// removes its own.
template <typename Which, typename Remove>
void give_up_slots(Which which, Remove remove) noexcept {
    const int error = errno;
    const int64_t until = end_wait_bound();
    for (TempSlot& slot : temp_slots) {
        if (slot.used && which(slot)) slot.ended = true;
    }
    for (TempSlot& slot : temp_slots) {
        if (!slot.used || !which(slot)) continue;
        const SlotLock lock(slot, until);
        if (!lock.owns() || !slot.used || !which(slot) || !no_call_holds_device_of(slot, until)) continue;
        remove(slot);
        slot.ended = true;
    }
    errno = error;
}

}  // namespace

void remove_temps_under_way() noexcept {
    // No write makes a file after this one; one making its file now is
    // waited for below, as is one moving it.
    temps_removed = true;
    give_up_slots([](const TempSlot&) { return true; }, remove_file_of);
}

void give_up_writes_of(pid_t writer, const fs::path& path) noexcept {
    // Renamed into place, its folder's flush left: under its name, and no
    // longer under one of the slot's.
    const auto in_place = [](const TempSlot& slot) {
        return !slot.keep && !slot.taken_over && slot.fd >= 0 && slot.name[0] == '\0';
    };
    give_up_slots([writer](const TempSlot& slot) { return slot.writer == writer; },
                  [&](TempSlot& slot) {
                      if (in_place(slot) && has_its_file(slot, path.c_str())) ::unlink(path.c_str());
                      remove_file_of(slot);
                  });
}

// After the rename a write's file is under its name, and only the flush of
// its folder is left: its slot has a file with a name (a link count), where
// the end's removal left one it took away with none. A slot on a file
// system a call holds is not looked at: an fstat there may wait with it.
size_t writes_in_place_unreturned() noexcept {
    size_t placed = 0;
    const int64_t until = end_wait_bound();
    for (TempSlot& slot : temp_slots) {
        if (!slot.used) continue;
        const SlotLock lock(slot, until);
        struct stat st {};
        if (lock.owns() && slot.used && slot.fd >= 0 && slot.name[0] == '\0' && no_call_holds_device_of(slot, until) &&
            ::fstat(slot.fd, &st) == 0 && st.st_nlink > 0) {
            placed++;
        }
    }
    return placed;
}

std::chrono::steady_clock::time_point end_waits_until() noexcept {
    // The steady clock is the monotonic one.
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::nanoseconds(end_wait_bound())));
}

void wait_for_others_until(std::chrono::steady_clock::time_point until) {
    others_waited_until = until.time_since_epoch().count();
    for (TempSlot& slot : temp_slots) wake_waiters(slot);
}

std::vector<fs::path> waiting_for_others() {
    std::lock_guard lock(waits().mutex);
    return waits().files;
}

void on_write_step_for_tests(std::function<void(WriteStep, const fs::path&)> hook) {
    write_step_hook() = std::move(hook);
}

void on_sleep_for_another_thread_for_tests(std::function<void()> hook) { sleep_hook() = std::move(hook); }

void on_pause_for_another_program_for_tests(std::function<void(std::chrono::milliseconds)> hook) {
    pause_hook() = std::move(hook);
}

void set_other_writer_wait_for_tests(std::chrono::milliseconds wait) { other_writer_wait_ms = wait.count(); }

void set_lock_for_tests(int error) { lock_for_tests = error; }

void resume_writes_for_tests() {
    temps_removed = false;
    end_waits_until_ns = 0;
}

void set_end_wait_for_tests(std::chrono::milliseconds wait) {
    end_wait_ns_for_tests = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
}

}  // namespace safe_file
