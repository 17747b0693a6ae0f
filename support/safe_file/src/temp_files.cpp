#include "temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "failure_words.h"
#include "file_calls.h"
#include "file_identity.h"
#include "names.h"
#include "write_table.h"

namespace safe_file {
namespace fs = std::filesystem;

namespace {

// The locks as a test has them: -1 the file system's, 0 one that locks
// nothing, else one that fails with that errno.
std::atomic<int> lock_for_tests{-1};

// A write lock over the whole file, of the open file description alone
// (F_OFD_SETLK): no close of another descriptor of the file lets it go.
int lock_description(int fd) {
    if (lock_by_description(fd) == 0) return 0;
    if (errno == EACCES) errno = EWOULDBLOCK;
    return -1;
}

// Whether the flock this process has just taken on `fd` is a record lock of
// the process's (NFS makes flock of them): a look on behalf of the
// description finds it as another owner's, where a real flock does not show
// to it at all.
bool is_record_lock(int fd) {
    struct flock probe {};
    return find_lock_against_description(fd, probe) == 0 && probe.l_type != F_UNLCK && probe.l_pid == ::getpid();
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
    if (flock_exclusively(fd) != 0) return -1;
    if (!is_record_lock(fd)) return 0;
    let_go_of_flock(fd);
    return lock_description(fd);
}

}  // namespace

Lock lock_alone(int fd) {
    if (lock_exclusively(fd) == 0) return Lock::Ours;
    return errno == EWOULDBLOCK ? Lock::Others : Lock::NoLock;
}

namespace {

// `name` in one of the slot's names; it fits (checked before the step that
// puts the file there).
void copy_name(char (&into)[PATH_MAX], const fs::path& name) {
    std::memcpy(into, name.c_str(), std::min(name.native().size(), sizeof into - 1) + 1);
    into[sizeof into - 1] = '\0';
}

// Claims a slot of the table for `temp`, cleared: false (errno) where every
// slot is in use.
bool claim_slot(TempFile& temp) {
    if (temp.slot != nullptr) return true;
    for (TempSlot& slot : temp_slots) {
        bool free = false;
        if (!slot.used.compare_exchange_strong(free, true)) continue;
        SlotLock lock(slot);
        slot.step = Step::Claimed;
        slot.fd = -1;
        slot.id = {};
        slot.writer = ::gettid();
        slot.data = {};
        slot.on_a_server = true;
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
        remove_file_of(*slot);
        // What it could not remove (unproven, or kept) is the next write's.
        take_step(*slot, Step::Gone);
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

// Only a file that stands under a name of the write's is kept there.
void TempFile::set_keep(bool keep) {
    SlotLock lock(*slot);
    const Step now = slot->step;
    if (keep && (now == Step::UnderFixedName || now == Step::UnderOwnName)) take_step(*slot, Step::Kept);
}

bool TempFile::taken_over() const {
    SlotLock lock(*slot);
    return slot->step == Step::TakenOver;
}

bool TempFile::given_up() const { return safe_file::given_up(*slot); }

bool TempFile::write_all(std::span<const uint8_t> data) {
    for (size_t done = 0; done < data.size();) {
        if (given_up()) return false;
        const ssize_t n = write_bytes(file.fd(), data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool TempFile::change_mode(mode_t mode) {
    if (given_up()) return false;
    return set_file_mode(file.fd(), mode) == 0;
}

bool TempFile::flush() {
    if (given_up()) return false;
    return flush_file(file.fd()) == 0;
}

void TempFile::flush_folder_of(const fs::path& path) {
    // The file is in place already: the flush is made, given up or not.
    sync_folder_of(path);
}

Identity TempFile::whole_under_name(int& unread) const {
    return identify(file.fd(), name.c_str(), false, {Proof::By::AllOf, slot->data}, &unread);
}

void TempFile::remove_unproven() {
    SlotLock lock(*slot);
    remove_name(name.c_str());
    take_step(*slot, Step::Gone);
}

void TempFile::forget_name() {
    SlotLock lock(*slot);
    take_step(*slot, Step::Gone);
}

// A name the system took fits the slot.
int TempFile::move_to_own_name(const fs::path& to) {
    fs::path own;
    if (!find_free_name(to, kUniqueInfix, own)) return errno;
    SlotLock lock(*slot);
    if (given_up()) return ECANCELED;
    // The slot knows each name the file may be moved to before the rename
    // that moves it, and the name it took before it leaves the step between
    // the two: an end that comes over this thread in the move finds the file
    // under the one or the other.
    const int error = take_name(name, own, to, kUniqueInfix, [&](const fs::path& next) {
        copy_name(slot->moving_to, next);
        take_step(*slot, Step::Moving);
    });
    if (error == 0) reached(WriteStep::MovedToOwnName, own);
    if (error != 0) {
        // Nothing under the fixed name: another took it.
        take_step(*slot, error == ENOENT ? Step::Gone : Step::UnderFixedName);
        return error;
    }
    copy_name(slot->name, own);
    take_step(*slot, Step::UnderOwnName);
    wake_waiters(*slot);
    name = own;
    fixed = false;
    return 0;
}

// Where it cannot go back, it is a file no writer locks under a name of its
// own, which the next write clears away.
void TempFile::move_back_to(const fs::path& fixed_name) {
    SlotLock lock(*slot);
    const bool back = move_to_free_name(name, fixed_name) == 0;
    take_step(*slot, back ? Step::HandedBack : Step::Gone);
    if (back) reached(WriteStep::HandedBack, fixed_name);
    name = fixed_name;
}

bool TempFile::rename_into_place(const fs::path& to) {
    SlotLock lock(*slot);
    if (given_up() || move_name(name.c_str(), to.c_str()) != 0) return false;
    take_step(*slot, Step::InPlace);
    return true;
}

namespace {

// Makes `name` anew and locks it where the file system locks: true, with
// `temp` having it open, its file `under` that name (the fixed one, or one of
// its own); false with errno (EEXIST: the name is taken, or another writer's
// clean-up took the file in the moment before the lock, and removes it;
// ECANCELED: the end gave the write up).
bool create_locked(const fs::path& name, Step under, TempFile& temp) {
    // What may fail to allocate comes before the file is made: a file this
    // write made is always one it removes.
    temp.name = name;
    if (!claim_slot(temp)) return false;
    TempSlot& slot = *temp.slot;
    // Before the slot is held: a server's file system may hold the look.
    slot.on_a_server =
        calls_may_wait_on_a_server(file_system_kind(name.parent_path().empty() ? "." : name.parent_path().c_str()));
    // Made and entered at once: no other thread of this process finds the
    // file before it is entered as this write's, and the end finds every
    // file made before it.
    SlotLock lock(slot);
    if (given_up(slot)) return false;
    if (name.native().size() >= sizeof slot.name) {
        errno = ENAMETOOLONG;
        return false;
    }
    // The slot knows the name before the open makes the file: an end that
    // comes over this thread from now on finds it there (remove_file_of).
    copy_name(slot.name, name);
    slot.fd = -1;
    take_step(slot, Step::Opening);
    const auto under_no_name = [&](int error) {
        take_step(slot, Step::Claimed);
        slot.fd = -1;
        errno = error;
        return false;
    };
    reached(WriteStep::Opening, name);
    if (given_up(slot)) return under_no_name(ECANCELED);
    // The mode any new file gets (the umask applies), not mkstemp's 0600.
    HeldFile file(open_name(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!file) return under_no_name(errno);
    reached(WriteStep::Opened, name);
    if (given_up(slot)) {
        // The end came over the open: the file it made, empty, is this
        // write's own (O_EXCL), where the end did not remove it already.
        if (proven_at(file.fd(), name.c_str(), false, {Proof::By::AllOf, {}})) remove_name(name.c_str());
        return under_no_name(ECANCELED);
    }
    // Held from here on, before it is locked: the end's removal then proves
    // it by the descriptor, where a lock of its own would find the write's.
    slot.fd = file.fd();
    take_step(slot, under);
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
        remove_name(name.c_str());
        return under_no_name(error);
    }
    slot.id = FileId::of(st);
    temp.file = std::move(file);
    reached(WriteStep::Made, name);
    return true;
}

// Whether the slot's write holds a file that stands under `name` at `step`
// (while it moves, the name it leaves).
bool stands_under_a_name(Step step) {
    return step == Step::UnderFixedName || step == Step::UnderOwnName || step == Step::Moving || step == Step::Kept;
}

// Which write of this process has the file a look found.
enum class WriteHere { None, ThisThread, AnotherThread };

// Another thread's write whose file a look found: its slot, and its count of
// looks again then.
struct OtherThreadsWrite {
    TempSlot* slot = nullptr;
    uint32_t looks_again = 0;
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
        if (!stands_under_a_name(slot.step)) continue;
        struct stat held {};
        const bool renumbered = slot.fd >= 0 && look_at(slot.fd, held) == 0 && !numbers_hold(slot.fd, held);
        if (!(slot.id == FileId::of(st)) &&
            !(renumbered && std::strcmp(slot.name, name) == 0 && has_its_file(slot, name))) {
            continue;
        }
        if (slot.writer != me) {
            other = {&slot, slot.looks_again.load()};
            return WriteHere::AnotherThread;
        }
        take_step(slot, Step::TakenOver);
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
            return remove_name(name) == 0 || errno == ENOENT ? LeftTemp::Gone : LeftTemp::Other;
        case WriteHere::None:
            break;
    }
    // Open for writing where it may be: where flock is made of record locks,
    // only such a descriptor takes an exclusive lock, which keeps two
    // clean-ups of one file apart (see lock_exclusively). Nothing is written
    // through it.
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    HeldFile left(open_name(name, O_RDWR | kFlags));
    if (!left && errno != ENOENT) left = HeldFile(open_name(name, O_RDONLY | kFlags));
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
    return remove_name(name) == 0 || errno == ENOENT ? LeftTemp::Gone : LeftTemp::Other;
}

// "<target>.tmp.XXXXXX".
bool open_unique_temp(const fs::path& target, TempFile& temp) {
    for (int attempt = 0; attempt < 100; attempt++) {
        fs::path name;
        if (!make_random_name(target, kUniqueInfix, name)) return false;
        if (create_locked(name, Step::UnderOwnName, temp)) return true;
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
    sleep_while(other.slot->looks_again, other.looks_again, std::max<int64_t>(until_ns, 1));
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
    // A name cleared just as the wait ran out is tried once more: a slow
    // clean-up of a killed writer's file is no other write.
    bool tried_after_the_wait = false;
    for (;;) {
        if (create_locked(name, Step::UnderFixedName, temp)) {
            temp.fixed = true;
            return true;
        }
        if (errno != EEXIST) return false;
        OtherThreadsWrite other;
        const LeftTemp left = clear_left_temp(name.c_str(), other);
        if (left == LeftTemp::Other && remove_name(name.c_str()) != 0 && errno != ENOENT) return false;
        const bool another_write = left == LeftTemp::AnotherProgramsWrite || left == LeftTemp::AnotherThreadsWrite;
        if (wait_is_over(std::chrono::steady_clock::now(), deadline)) {
            if (!another_write && !std::exchange(tried_after_the_wait, true)) continue;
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
    DIR* walk = open_listing(candidate);
    if (walk == nullptr) return;
    candidate[folder.size()] = '/';
    char* const entry_name = candidate + folder.size() + 1;
    while (const dirent* entry = next_in_listing(walk)) {
        if (!is_unique_temp_of(entry->d_name, base)) continue;
        std::memcpy(entry_name, entry->d_name, base.size() + kUniqueInfix.size() + kUniqueLength + 1);
        OtherThreadsWrite other;
        clear_left_temp(candidate, other);
    }
    close_listing(walk);
}

bool open_temp(const fs::path& target, const Options& options, TempFile& temp) {
    if (options.temp_name == Options::TempName::Unique) return open_unique_temp(target, temp);
    return open_fixed_temp(target, options.temp_suffix, temp);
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

}  // namespace safe_file
