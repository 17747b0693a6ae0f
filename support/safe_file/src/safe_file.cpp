#include "safe_file/safe_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "file_identity.h"

namespace safe_file {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUniqueInfix = ".tmp.";
constexpr size_t kUniqueLength = 6;
// Larger than any file of the user's that is rewritten with a backup.
constexpr uint64_t kMaxBackupBytes = uint64_t{1} << 36;
constexpr std::string_view kUniqueChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool write_all(int fd, std::span<const uint8_t> data) {
    for (size_t done = 0; done < data.size();) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool sync_path(const fs::path& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

fs::path folder_of(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

bool sync_folder_of(const fs::path& path) { return sync_path(folder_of(path), O_RDONLY | O_DIRECTORY); }

// A rename hands the file the temporary file's mode: the one it replaces
// keeps its own (a user's 0644 ROM must not turn into 0600). A link under
// the name hands on nothing of the file it leads to.
bool keep_mode(int fd, const fs::path& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    return ::fchmod(fd, st.st_mode & 07777) == 0;
}

bool is_unique_temp_of(std::string_view name, std::string_view base) {
    if (name.size() != base.size() + kUniqueInfix.size() + kUniqueLength || !name.starts_with(base) ||
        name.substr(base.size(), kUniqueInfix.size()) != kUniqueInfix) {
        return false;
    }
    return name.substr(name.size() - kUniqueLength).find_first_not_of(kUniqueChars) == std::string_view::npos;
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

// The locks as a test has them: -1 the file system's, 0 one that locks
// nothing, else one that fails with that errno.
std::atomic<int> lock_for_tests{-1};

// What a lock of a temporary file found.
enum class Lock {
    Ours,    // this write holds it
    Held,    // another writer does (EWOULDBLOCK)
    NoLock,  // the file system takes none (ENOLCK from NFS without its lock
             // manager, EOPNOTSUPP, ENOSYS, ...): no lock, and never
             // another program's; the write goes on as it did before locks
};

Lock lock_alone(int fd) {
    const int seam = lock_for_tests.load();
    if (seam == 0) return Lock::Ours;
    if (seam > 0) {
        errno = seam;
    } else if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        return Lock::Ours;
    }
    return errno == EWOULDBLOCK ? Lock::Held : Lock::NoLock;
}

// Why the last write on this thread failed, where errno alone does not tell
// it: another program held its temporary file past the wait (EBUSY), or
// took it before it was in place (ENOENT). Held in place, with nothing to
// destroy: a thread_local that has a destructor registers it at its first
// use on a thread, which allocates, and a writer with no memory left must
// still come to its failure's words. Words longer than the place are cut.
struct FailureWords {
    int error = 0;
    char words[2 * PATH_MAX + 512] = {};
};
static_assert(std::is_trivially_destructible_v<FailureWords>);
thread_local FailureWords failure_words;

void fail_with(int error, const std::string& words) {
    const size_t length = std::min(words.size(), sizeof failure_words.words - 1);
    std::memcpy(failure_words.words, words.data(), length);
    failure_words.words[length] = '\0';
    failure_words.error = error;
    errno = error;
}

// How much of the bytes a file must hold: all of them and no more, or a
// beginning of them (a file still being written).
enum class Holds { All, ABeginning };

// Whether the regular file under `name` holds `data` (its length and its
// bytes), read to its end through an open of its own. Allocates nothing:
// safe in a signal's handler.
bool holds(const char* name, std::span<const uint8_t> data, Holds how) {
    const int fd = ::open(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    size_t at = 0;
    uint8_t buffer[4096];
    while (same) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            same = n == 0;
            break;
        }
        const auto got = static_cast<size_t>(n);
        same = got <= data.size() - at && std::memcmp(buffer, data.data() + at, got) == 0;
        at += got;
    }
    ::close(fd);
    return same && (how == Holds::ABeginning || at == data.size());
}

// The temporary files of this process's writes under way, in a table made
// before any write (static storage, nothing allocated), so that the end can
// go through it from a signal's handler. Whose a file is, among this
// process's threads, is told by this table and not by the lock: where flock
// is made of record locks (NFS) the lock does not tell the threads of one
// process apart, and another thread's open and close of the file would let
// go of it.
constexpr size_t kMaxWritesAtOnce = 64;

struct TempSlot {
    std::atomic<bool> used{false};
    // The slot's lock: the id of the thread that holds it, 0 when free. A
    // writer holds it over every step that makes, moves or removes its file,
    // and the end takes it to remove the file: the two never cross.
    std::atomic<pid_t> locked_by{0};
    // Under the lock:
    // Where the write's file stands, or where the open under way makes it
    // (`fd` -1 until it is held); empty: under no name.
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
    // held_by).
    bool taken_over = false;
    // The end removed the file or found it gone: the write puts nothing in
    // place.
    bool ended = false;
};

TempSlot temp_slots[kMaxWritesAtOnce];

// Set once the end removed the temporary files: no write makes another.
std::atomic<bool> temps_removed{false};

// How long the end waits for a writer to finish the step it is in (a
// rename, an unlink) before it goes on without its file: a step that
// takes longer is on a file system that no longer answers, where the end's
// own unlink would hang too.
constexpr int64_t kEndWaitNs = 5'000'000'000;

int64_t monotonic_ns() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Holds a slot's lock while it lives. The thread that holds it already (a
// signal's handler come over a step of its write, a test's call in one)
// goes on under that hold.
class SlotLock {
public:
    explicit SlotLock(TempSlot& slot, int64_t bound_ns = 0) : slot_(slot) {
        const pid_t me = ::gettid();
        if (slot_.locked_by.load() == me) return;
        const int64_t until = bound_ns > 0 ? monotonic_ns() + bound_ns : 0;
        for (pid_t free = 0; !slot_.locked_by.compare_exchange_weak(free, me); free = 0) {
            if (until != 0 && monotonic_ns() >= until) return;
            ::sched_yield();
        }
        locked_ = true;
    }
    SlotLock(const SlotLock&) = delete;
    SlotLock& operator=(const SlotLock&) = delete;
    ~SlotLock() {
        if (locked_) slot_.locked_by.store(0);
    }
    // Whether the slot is this thread's now (false: the bound passed).
    bool held() const { return locked_ || slot_.locked_by.load() == ::gettid(); }

private:
    TempSlot& slot_;
    bool locked_ = false;
};

// Whether the slot's file still stands under `name`, whole or being
// written: what stands there is that file and holds a beginning of its data.
// Safe in a signal's handler.
bool holds_its_file(const TempSlot& slot, const char* name) {
    return name[0] != '\0' && stands_at(slot.fd, name, false) && holds(name, slot.data, Holds::ABeginning);
}

// The file under `name` removed where it is the one an open under way made
// before the write held it: what O_EXCL made is an empty regular file that no
// other writer holds (another's is locked where locks meet, or holds its
// data; where O_EXCL found one, it made none). An empty one a killed writer
// left goes too, as at the next write. Safe in a signal's handler.
void remove_if_just_made(const char* name) {
    const int fd = ::open(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0 && lock_alone(fd) != Lock::Held &&
        stands_at(fd, name, false)) {
        ::unlink(name);
    }
    ::close(fd);
}

// Its file removed, as one that is not put in place, where it is still the
// slot's own and not to stay: under its name, or the name a rename under way
// moves it to, or where the open under way may have made it.
void remove_file_of(TempSlot& slot) {
    if (!slot.keep && !slot.taken_over) {
        if (slot.fd < 0) {
            if (slot.name[0] != '\0') remove_if_just_made(slot.name);
        } else {
            if (holds_its_file(slot, slot.name)) ::unlink(slot.name);
            if (holds_its_file(slot, slot.moving_to)) ::unlink(slot.moving_to);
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

// A temporary file of this write's own, made anew and held under an
// exclusive lock from before anything is written into it until it is
// renamed into place. One that is not put in place goes while still held,
// unless it is to stay (`keep`): so a file under a temporary name that no
// one holds was left by a writer that was killed (or one kept whole), and
// only such a file is ever taken by another writer. The kernel lets go of
// the lock however the writer ends.
struct TempFile {
    HeldFile file;
    fs::path name;
    // Under the name every writer of the file uses, "<file>.temp".
    bool fixed = false;
    TempSlot* slot = nullptr;

    TempFile() = default;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile();

    // What the file is to hold, for the checks of it.
    void will_hold(std::span<const uint8_t> data) {
        SlotLock lock(*slot);
        slot->data = data;
    }
    void set_keep(bool keep) {
        SlotLock lock(*slot);
        slot->keep = keep;
    }
    // A write of the same file from inside this one took it over.
    bool taken_over() {
        SlotLock lock(*slot);
        return slot->taken_over;
    }
};

TempFile::~TempFile() {
    if (slot == nullptr) return;
    // errno tells what failed, not what the clean-up after it did.
    const int error = errno;
    {
        SlotLock lock(*slot);
        remove_file_of(*slot);
        slot->fd = -1;
    }
    file = HeldFile();
    slot->used = false;
    errno = error;
}

// A slot of the table for `temp`, cleared: false (errno) where every slot is
// in use, or once the end removed the temporary files.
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

void reached(WriteStep step, const fs::path& name) {
    if (const auto& hook = write_step_hook()) hook(step, name);
}

// Makes `name` anew and locks it where the file system locks: true, with
// `temp` holding it; false with errno (EEXIST: the name is taken, or another
// writer's clean-up took the file in the moment before the lock, and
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
        if (stands_at(file.fd(), name.c_str(), false) && holds(name.c_str(), {}, Holds::All)) ::unlink(name.c_str());
        return under_no_name(ECANCELED);
    }
    slot.fd = file.fd();
    if (lock_alone(file.fd()) == Lock::Held || !stands_at(file.fd(), name.c_str(), false)) return under_no_name(EEXIST);
    struct stat st {};
    if (::fstat(file.fd(), &st) != 0) {
        const int error = errno;
        ::unlink(name.c_str());
        return under_no_name(error);
    }
    slot.id = FileId::of(st);
    temp.file = std::move(file);
    reached(WriteStep::Made, name);
    return true;
}

// Whose, in this process, the file `st` is.
enum class HeldBy { NoWriteHere, ThisThread, AnotherThread };

// A temporary file that a write on this thread holds was reached from
// inside that write (a stop in it, whose end writes the file again): that
// write cannot go on before this one ends, so this one takes its file over, to
// go as one a killed writer left would.
HeldBy held_by(const struct stat& st) {
    const pid_t me = ::gettid();
    for (TempSlot& slot : temp_slots) {
        if (!slot.used) continue;
        SlotLock lock(slot);
        if (slot.name[0] == '\0' || !(slot.id == FileId::of(st))) continue;
        if (slot.writer != me) return HeldBy::AnotherThread;
        slot.taken_over = true;
        return HeldBy::ThisThread;
    }
    return HeldBy::NoWriteHere;
}

// What stood under a temporary file's name when a writer looked.
enum class LeftTemp {
    Gone,      // nothing, or a file no one held, which went
    Held,      // the file of a writer at work in another program
    HeldHere,  // the file of a writer at work on another thread of this one
    Other,     // no regular file (a link, a FIFO, a folder, one that cannot be opened)
};

// Clears a temporary file that was left: one no one holds, or one a write
// on this thread holds and cannot go back to (see held_by).
LeftTemp clear_left_temp(const fs::path& name) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0) return errno == ENOENT ? LeftTemp::Gone : LeftTemp::Other;
    if (!S_ISREG(st.st_mode)) return LeftTemp::Other;
    // This process's own are told apart without being opened. No other
    // writer takes a name from a file that is held, so the name still holds
    // it.
    switch (held_by(st)) {
        case HeldBy::AnotherThread:
            return LeftTemp::HeldHere;
        case HeldBy::ThisThread:
            return ::unlink(name.c_str()) == 0 || errno == ENOENT ? LeftTemp::Gone : LeftTemp::Other;
        case HeldBy::NoWriteHere:
            break;
    }
    const HeldFile held(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!held) return errno == ENOENT ? LeftTemp::Gone : LeftTemp::Other;
    // Another file came under the name since the look, which may be a write
    // of this process's: it is looked at again.
    if (!stands_at(held.fd(), name.c_str(), false)) return LeftTemp::Gone;
    struct stat now {};
    if (::fstat(held.fd(), &now) != 0 || !S_ISREG(now.st_mode)) return LeftTemp::Other;
    if (!answers_by_path(held.fd()) && !(FileId::of(now) == FileId::of(st))) return LeftTemp::Gone;
    if (lock_alone(held.fd()) == Lock::Held) {
        return stands_at(held.fd(), name.c_str(), false) ? LeftTemp::Held : LeftTemp::Gone;
    }
    // Only the file that was locked goes, not one put under the name since
    // it was opened; no other writer takes a name from a file that is locked.
    if (stands_at(held.fd(), name.c_str(), false) && ::unlink(name.c_str()) != 0 && errno != ENOENT) {
        return LeftTemp::Other;
    }
    return LeftTemp::Gone;
}

// The uniquely named temporary files of `path` that killed writers left;
// those of writers still at work stay.
void remove_stale_temps(const fs::path& path) {
    const std::string base = path.filename().string();
    std::error_code ec;
    for (fs::directory_iterator it(folder_of(path), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path candidate = it->path();
        if (is_unique_temp_of(candidate.filename().string(), base)) clear_left_temp(candidate);
    }
}

// "<path><infix>XXXXXX", of random letters; false (errno) when no random
// bytes could be had. A call that gave too few without an error is told as
// such: a failure that left errno 0 would read as a name had.
bool random_name(const fs::path& path, std::string_view infix, fs::path& name) {
    uint8_t random[kUniqueLength];
    const ssize_t got = ::getrandom(random, sizeof random, 0);
    if (got == static_cast<ssize_t>(sizeof random)) {
        std::string suffix(infix);
        for (uint8_t r : random) suffix += kUniqueChars[r % kUniqueChars.size()];
        name = with_suffix(path, suffix);
        return true;
    }
    if (got >= 0 || errno == 0) fail_with(EIO, "the system gave no random bytes for the name of a file of its own");
    return false;
}

// "<target>.tmp.XXXXXX".
bool open_unique_temp(const fs::path& target, TempFile& temp) {
    for (int attempt = 0; attempt < 100; attempt++) {
        fs::path name;
        if (!random_name(target, kUniqueInfix, name)) return false;
        if (create_locked(name, temp)) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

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

// "<target><suffix>", which every writer of the file uses: a file a killed
// writer left there goes, and so does what is no file (a link put there is
// removed, never opened, so the data cannot go through it to a file outside
// the folder; a folder is not removed, and the write fails). A file another
// writer holds is its own: this write waits for it to be put in place, up
// to kOtherWriterWait or the end's bound, then fails (EBUSY, in words that
// say another program holds it) and leaves it.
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
        const LeftTemp left = clear_left_temp(name);
        if (left == LeftTemp::Other && ::unlink(name.c_str()) != 0 && errno != ENOENT) return false;
        if (wait_is_over(std::chrono::steady_clock::now(), deadline)) {
            if (left != LeftTemp::Held && left != LeftTemp::HeldHere) {
                errno = EBUSY;
                return false;
            }
            const auto waited =
                std::max(std::chrono::seconds(1),
                         std::chrono::round<std::chrono::seconds>(std::chrono::steady_clock::now() - started));
            const char* holder = left == LeftTemp::Held ? "another program" : "another write of this program's";
            fail_with(EBUSY, std::string(holder) + " holds " + name.string() +
                                 ", its own write of the file, and did not finish it within " +
                                 std::to_string(waited.count()) + " s");
            return false;
        }
        if (left == LeftTemp::Held || left == LeftTemp::HeldHere) {
            if (left == LeftTemp::Held) waiting.list();
            // Its write is a flush to disk or two away.
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::milliseconds(4));
        }
    }
}

// Opens the temporary file for `target` for writing.
bool open_temp(const fs::path& target, const Options& options, TempFile& temp) {
    if (options.temp_name == Options::TempName::Unique) return open_unique_temp(target, temp);
    return open_fixed_temp(target, options.temp_suffix, temp);
}

// What stands under the name itself is a regular file: a link is a link,
// never the file it leads to.
bool is_plain_file(const fs::path& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool lost_to_another_program(const TempFile& temp);

// A step on the write's own file (a write, a flush, its mode) that failed
// with ENOENT found it taken: through a mount whose looks answer by the
// path each of them goes by the file's name, which another program's writer
// cleared for one a killed writer left (locks that do not meet). False.
bool failed_on_own_file(const TempFile& temp) {
    if (errno == ENOENT) lost_to_another_program(temp);
    return false;
}

// The file to be backed up goes through the opener like any read of a
// user's file: a FIFO swapped in under the name is refused without waiting,
// and what is copied is the very file the name itself holds, not one a
// link put there leads to. It is read to its end, then read again through
// an open of its own, and copied only when the two agree (through a mount
// whose looks answer by the path, each read is one the opener found whole:
// see read_all). Another writer may rename its new file in between (then
// that one is opened again, as the file the name now holds), and a rename
// through the mount may leave nothing under the name for a moment (then it
// is opened again too).
bool copy_into(TempFile& out, const fs::path& source, std::vector<uint8_t>& bytes) {
    int missing = 0;
    const auto found = [&](const OpenFile& file) {
        if (file.status != ReadStatus::Missing || file.error != ENOENT) return true;
        missing++;
        return false;
    };
    for (int attempt = 0; attempt < kMaxWholeReads; attempt++) {
        OpenFile in = open_file(source, kMaxBackupBytes);
        if (!found(in)) continue;
        if (!in || !is_plain_file(source)) return false;
        if (!in.held.is_at(source, HeldFile::Links::NotFollowed)) continue;
        if (!read_all(in, bytes)) {
            if (in.error == EAGAIN) continue;
            return false;
        }
        OpenFile again = open_file(source, kMaxBackupBytes);
        if (!found(again)) continue;
        std::vector<uint8_t> check;
        if (!again) return false;
        if (!read_all(again, check)) {
            if (again.error == EAGAIN) continue;
            return false;
        }
        if (check != bytes) continue;
        out.will_hold(bytes);
        return write_all(out.file.fd(), bytes) || failed_on_own_file(out);
    }
    if (missing == 0) {
        fail_with(EAGAIN, source.string() + " was rewritten each time it was read to be kept as its backup");
    } else if (is_plain_file(source)) {
        fail_with(ENOENT, source.string() +
                              " was not there each time it was opened to be kept as its backup, though it stands: "
                              "another program's renames through this folder's file system moved it meanwhile");
    } else {
        fail_with(ENOENT, source.string() + " was gone when it was opened to be kept as its backup");
    }
    return false;
}

int move_without_replacing(const fs::path& from, const fs::path& to);
int move_to_free_name(const fs::path& from, const fs::path& to);
int take_name(const fs::path& path, fs::path& own, const fs::path& base, std::string_view infix,
              const std::function<void(const fs::path&)>& before_each = {});
bool free_name(const fs::path& base, std::string_view infix, fs::path& own);

// A write whose temporary file another program's writer took from under
// it (where locks do not meet, the other took it for one a killed writer
// left): it says so, and puts nothing in place.
bool lost_to_another_program(const TempFile& temp) {
    fail_with(ENOENT, "another program took its temporary file " + temp.name.string() +
                          " before it was in place: the locks of this folder's file system do not keep two "
                          "writers apart");
    return false;
}

// A write the end took its file from: nothing goes in place.
bool ended(TempSlot& slot) {
    if (!slot.ended) return false;
    errno = ECANCELED;
    return true;
}

// Moves the write's file from under the fixed name to a name of its own
// ("<to>.tmp.XXXXXX"), where no other writer puts a file: 0, or errno
// (ENOENT: the name holds nothing). A name the system took fits the slot.
int move_to_own_name(TempFile& temp, const fs::path& to) {
    fs::path own;
    if (!free_name(to, kUniqueInfix, own)) return errno;
    TempSlot& slot = *temp.slot;
    SlotLock lock(slot);
    if (ended(slot)) return ECANCELED;
    // The slot knows each name the file may be moved to before the rename
    // that moves it: an end that comes over this thread in the move finds the
    // file under the one or the other.
    const int error =
        take_name(temp.name, own, to, kUniqueInfix, [&](const fs::path& next) { copy_name(slot.moving_to, next); });
    if (error == 0) reached(WriteStep::MovedToOwnName, own);
    if (ended(slot)) return ECANCELED;
    slot.moving_to[0] = '\0';
    if (error != 0) return error;
    set_name(slot, own);
    temp.name = own;
    temp.fixed = false;
    return 0;
}

// Renames the write's own file into place as `to`, and no other: what
// stands under its name must be the file it made (where a look at a
// descriptor can tell) and hold what it wrote, its length and its bytes
// (where it cannot: FUSE file systems that answer fstat by the path). Under
// a name of its own that is the rename itself: no other writer puts a file
// there. Under the fixed name, which another writer may have taken from
// under this one where locks do not meet (NFS with local locks, one folder
// reached through FUSE and directly), what stands there first goes to a
// name of its own, and on only once that proves to be the file written;
// another's goes back where it stood, whole.
bool put_in_place(TempFile& temp, const fs::path& to) {
    TempSlot& slot = *temp.slot;
    if (SlotLock lock(slot); ended(slot)) return false;
    if (temp.fixed) {
        const fs::path fixed = temp.name;
        if (const int error = move_to_own_name(temp, to); error != 0) {
            if (error == ENOENT) return lost_to_another_program(temp);
            errno = error;
            return false;
        }
        if (!stands_at(temp.file.fd(), temp.name.c_str(), false) || !holds(temp.name.c_str(), slot.data, Holds::All)) {
            // Where it cannot go back, it is a file no one holds under a
            // name of its own, which the next write clears away.
            SlotLock lock(slot);
            move_to_free_name(temp.name, fixed);
            slot.name[0] = '\0';
            temp.name = fixed;
            return lost_to_another_program(temp);
        }
    } else if (!stands_at(temp.file.fd(), temp.name.c_str(), false) ||
               !holds(temp.name.c_str(), slot.data, Holds::All)) {
        // Another writer cleared it away for one a killed writer left.
        SlotLock lock(slot);
        slot.name[0] = '\0';
        return lost_to_another_program(temp);
    }
    SlotLock lock(slot);
    if (ended(slot)) return false;
    if (::rename(temp.name.c_str(), to.c_str()) != 0) return errno == ENOENT ? lost_to_another_program(temp) : false;
    slot.name[0] = '\0';
    return true;
}

// The current file becomes the backup as a whole copy renamed into place:
// a crash during the copy leaves the previous backup as it was, never one
// cut short.
bool back_up(const fs::path& path, const Options& options) {
    const fs::path backup = with_suffix(path, options.backup_suffix);
    // What the copy holds outlives the temporary file, whose clean-up
    // compares the file with it.
    std::vector<uint8_t> bytes;
    TempFile temp;
    if (!open_temp(backup, options, temp)) return false;
    const int fd = temp.file.fd();
    if (!copy_into(temp, path, bytes)) return false;
    if (!keep_mode(fd, path)) return failed_on_own_file(temp);
    reached(WriteStep::BackupCopied, temp.name);
    if (::fsync(fd) != 0) return failed_on_own_file(temp);
    return put_in_place(temp, backup);
}

// Steps 2 and 3, on a temporary file already flushed. A link under the
// name is replaced by the new file: what it leads to is neither written
// nor copied into the backup.
bool replace_with(const fs::path& path, TempFile& temp, const Options& options) {
    // A write of this file from inside this one (a stop in it) took the
    // temporary file over and wrote the file: this one neither backs that up
    // nor moves what stands under the temporary name now.
    const auto taken_over = [&] {
        if (!temp.taken_over()) return false;
        errno = ENOENT;
        return true;
    };
    if (taken_over()) return false;
    if (options.keep_backup && is_plain_file(path)) {
        if (!options.is_sound || options.is_sound(path)) {
            if (!back_up(path, options)) return false;
        }
    }
    if (taken_over() || !put_in_place(temp, path)) return false;
    sync_folder_of(path);
    return true;
}

}  // namespace

fs::path with_suffix(const fs::path& path, std::string_view suffix) {
    fs::path out = path;
    out += std::string(suffix);
    return out;
}

namespace {
std::function<void(const fs::path&)>& sync_hook() {
    static std::function<void(const fs::path&)> hook;
    return hook;
}
}  // namespace

void on_sync_for_tests(std::function<void(const fs::path&)> hook) { sync_hook() = std::move(hook); }

void on_write_step_for_tests(std::function<void(WriteStep, const fs::path&)> hook) {
    write_step_hook() = std::move(hook);
}

void set_other_writer_wait_for_tests(std::chrono::milliseconds wait) { other_writer_wait_ms = wait.count(); }

void set_lock_for_tests(int error) { lock_for_tests = error; }

void resume_writes_for_tests() { temps_removed = false; }

void wait_for_others_until(std::chrono::steady_clock::time_point until) {
    others_waited_until = until.time_since_epoch().count();
}

std::vector<fs::path> waiting_for_others() {
    std::lock_guard lock(waits().mutex);
    return waits().files;
}

std::string why_write_failed(int error) {
    if (error != 0 && error == failure_words.error) return std::string(failure_words.words);
    return std::generic_category().message(error);
}

void remove_temps_under_way() noexcept {
    const int error = errno;
    // No write makes a file after this one; one making its file now is
    // waited for below, as is one moving it.
    temps_removed = true;
    for (TempSlot& slot : temp_slots) {
        if (!slot.used) continue;
        const SlotLock lock(slot, kEndWaitNs);
        if (!lock.held()) continue;
        remove_file_of(slot);
        slot.ended = true;
    }
    errno = error;
}

bool write(const fs::path& path, std::span<const uint8_t> data, const Options& options, Failure* failure) {
    failure_words.error = 0;
    // What killed writers of this file left behind under names of their own
    // goes first (a fixed name's file passes through one on its way).
    remove_stale_temps(path);
    if (options.keep_backup) remove_stale_temps(with_suffix(path, options.backup_suffix));
    // Held until the rename, as is the lock on it: no other writer takes a
    // file about to be renamed. Its data is on disk by then, so the close
    // can lose nothing.
    TempFile temp;
    if (!open_temp(path, options, temp)) {
        if (failure) *failure = Failure::Create;
        return false;
    }
    temp.will_hold(data);
    // A full disk shows up at write or fsync; either failing means the new
    // file is not whole and must not replace the old one.
    bool ok = write_all(temp.file.fd(), data);
    ok = ok && keep_mode(temp.file.fd(), path);
    if (const auto& hook = sync_hook()) hook(path);
    ok = ::fsync(temp.file.fd()) == 0 && ok;
    if (!ok) failed_on_own_file(temp);
    Failure failed = ok ? Failure::None : Failure::Write;
    if (ok && !replace_with(path, temp, options)) {
        ok = false;
        failed = Failure::Replace;
    }
    temp.set_keep(failed == Failure::Replace && options.keep_whole_temp);
    if (failure) *failure = failed;
    return ok;
}

bool write(const fs::path& path, std::string_view text, const Options& options, Failure* failure) {
    return write(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), options, failure);
}

namespace {

// Why a set-aside moved nothing, when the file under the name is not, or
// cannot be proven to be, the one its caller read.
enum class AsideRefusal { AnotherFile = 1, NothingHeld };

class AsideCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "set_aside"; }
    std::string message(int code) const override {
        return code == static_cast<int>(AsideRefusal::NothingHeld) ? "the file read is no longer held open"
                                                                   : "another file now stands under its name";
    }
};

const std::error_category& aside_category() {
    static const AsideCategory category;
    return category;
}

void refuse_aside(std::error_code& ec, AsideRefusal why) { ec.assign(static_cast<int>(why), aside_category()); }

std::atomic<bool> noreplace_refused_for_tests{false};
std::atomic<bool> hard_links_refused_for_tests{false};
std::function<void(AsideStep)> aside_step_hook;

void reached(AsideStep step) {
    if (aside_step_hook) aside_step_hook(step);
}

// Moves `from` to `to` unless something stands under `to`: 0, or why not
// (EINVAL or ENOSYS: the file system has no such rename).
int move_without_replacing(const fs::path& from, const fs::path& to) {
    if (noreplace_refused_for_tests) return EINVAL;
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
}

// A link never takes a name that is taken: 0, or errno (EEXIST).
int link_name(const fs::path& from, const fs::path& to) {
    if (hard_links_refused_for_tests) return EPERM;
    return ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Links the very file `read` holds under `to`, whatever stands under its
// name meanwhile: 0, or errno (EEXIST: `to` is taken; ENOENT: the file has
// no name left, or this process may link it by neither way). Through
// /proc/self/fd first, as AT_EMPTY_PATH needs a privilege most users lack.
int link_held(const HeldFile& read, const fs::path& to) {
    if (hard_links_refused_for_tests) return EPERM;
    const std::string by_descriptor = "/proc/self/fd/" + std::to_string(read.fd());
    if (::linkat(AT_FDCWD, by_descriptor.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != ENOENT) return errno;
    return ::linkat(read.fd(), "", AT_FDCWD, to.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

// Whether the regular files under `a` and `b` hold the same bytes, read to
// their ends through opens of their own.
bool same_bytes(const fs::path& a, const fs::path& b) {
    const HeldFile first(::open(a.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    const HeldFile second(::open(b.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat st_a {
    }, st_b{};
    if (!first || !second || ::fstat(first.fd(), &st_a) != 0 || ::fstat(second.fd(), &st_b) != 0 ||
        !S_ISREG(st_a.st_mode) || !S_ISREG(st_b.st_mode)) {
        return false;
    }
    std::vector<uint8_t> from_a(64 * 1024), from_b(from_a.size());
    const auto read_some = [](int fd, std::vector<uint8_t>& into) {
        size_t got = 0;
        while (got < into.size()) {
            const ssize_t n = ::read(fd, into.data() + got, into.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return ssize_t{-1};
            if (n == 0) break;
            got += static_cast<size_t>(n);
        }
        return static_cast<ssize_t>(got);
    };
    for (;;) {
        const ssize_t n = read_some(first.fd(), from_a);
        if (n < 0 || read_some(second.fd(), from_b) != n) return false;
        if (std::memcmp(from_a.data(), from_b.data(), static_cast<size_t>(n)) != 0) return false;
        if (static_cast<size_t>(n) < from_a.size()) return true;
    }
}

// Whether the file read stands under both names, one of them a second name
// of the other's file, which may go. Where looks answer by the path, any
// file passes the look, and the one that goes must hold the bytes of the
// one that stays: no name is unlinked whose bytes stand nowhere else.
bool stands_under_both(const HeldFile& read, const fs::path& stays, const fs::path& goes, HeldFile::Links links) {
    return read.is_at(stays, links) && read.is_at(goes, links) &&
           (!answers_by_path(read.fd()) || same_bytes(stays, goes));
}

// Whether the file held still has a name anywhere.
bool has_a_name(const HeldFile& read) {
    struct stat st {};
    return ::fstat(read.fd(), &st) == 0 && st.st_nlink > 0;
}

// Moves `from` to `to` unless something stands under `to`, by
// RENAME_NOREPLACE or, where the file system has none, by a link and an
// unlink of `from`: 0, or errno (EEXIST: `to` is taken).
int move_to_free_name(const fs::path& from, const fs::path& to) {
    const int error = move_without_replacing(from, to);
    if (error != EINVAL && error != ENOSYS) return error;
    if (const int linked = link_name(from, to); linked != 0) return linked;
    ::unlink(from.c_str());
    return 0;
}

fs::path aside_name(const fs::path& path, int n) {
    std::string suffix(kAsideSuffix);
    if (n > 0) suffix += "." + std::to_string(n);
    return with_suffix(path, suffix);
}

// A free name beside `base` that no one else uses: "<base><infix>XXXXXX".
bool free_name(const fs::path& base, std::string_view infix, fs::path& own) {
    for (int attempt = 0; attempt < 100; attempt++) {
        if (!random_name(base, infix, own)) return false;
        struct stat st {};
        // Another reason than a name taken is the folder's (gone, no
        // longer a folder), and is told as such.
        if (::lstat(own.c_str(), &st) != 0) return errno == ENOENT;
    }
    errno = EEXIST;
    return false;
}

constexpr std::string_view kAsideInfix = ".aside.";

// A free name beside `path` for a set-aside: "<file>.aside.XXXXXX".
bool own_name_for(const fs::path& path, fs::path& own) { return free_name(path, kAsideInfix, own); }

// Takes `path` from whatever stands under it, which is renamed to a name of
// its own (`own`, found free beforehand beside `base` with `infix`, so that
// nothing but the rename comes between the look and it): 0, or errno. There
// is no unlink of a name only while it holds a given file, so this rename is
// the one step that can catch another file, and it loses none.
int take_name(const fs::path& path, fs::path& own, const fs::path& base, std::string_view infix,
              const std::function<void(const fs::path&)>& before_each) {
    for (int attempt = 0; attempt < 100; attempt++) {
        if (before_each) before_each(own);
        int error = move_without_replacing(path, own);
        if (error == EINVAL || error == ENOSYS) error = ::rename(path.c_str(), own.c_str()) == 0 ? 0 : errno;
        if (error != EEXIST) return error;
        if (!free_name(base, infix, own)) return errno;
    }
    return EEXIST;
}

// The file read, linked under the first free aside name by its descriptor:
// that name, or empty with why not in `error` (EEXIST: every name taken).
fs::path link_aside(const fs::path& path, const HeldFile& read, int& error) {
    error = EEXIST;
    for (int n = 0; n < kMaxAsideNames && error == EEXIST; n++) {
        const fs::path aside = aside_name(path, n);
        error = link_held(read, aside);
        if (error == 0) return aside;
    }
    return {};
}

// Where the file has no hard link, or a link under the name leads to it:
// the file under its own name moves to the first free aside name; with every
// one taken, or no move that replaces nothing, it goes back under its name,
// or stays under its own where it cannot.
fs::path move_aside(const fs::path& path, const fs::path& own, std::error_code& ec) {
    int error = EEXIST;
    for (int n = 0; n < kMaxAsideNames && error == EEXIST; n++) {
        const fs::path aside = aside_name(path, n);
        error = move_to_free_name(own, aside);
        if (error != 0) continue;
        reached(AsideStep::Linked);
        sync_folder_of(path);
        return aside;
    }
    sync_folder_of(path);
    if (move_to_free_name(own, path) == 0) {
        ec.assign(error, std::generic_category());
        return {};
    }
    return own;
}

}  // namespace

void refuse_rename_noreplace_for_tests(bool refuse) { noreplace_refused_for_tests = refuse; }

void refuse_hard_links_for_tests(bool refuse) { hard_links_refused_for_tests = refuse; }

void on_aside_step_for_tests(std::function<void(AsideStep)> hook) { aside_step_hook = std::move(hook); }

fs::path set_aside(const fs::path& path, const HeldFile& read, std::error_code& ec, fs::path& stray) {
    ec.clear();
    stray.clear();
    if (!read) {
        refuse_aside(ec, AsideRefusal::NothingHeld);
        return {};
    }
    fs::path own;
    if (!own_name_for(path, own)) {
        ec.assign(errno, std::generic_category());
        return {};
    }
    // What stands under the name itself is the file read, or a link that
    // leads to it: that is moved as itself, as a hard link here of the file
    // it leads to would give a file of another folder a second name and
    // take the user's link away.
    HeldFile::Links links = HeldFile::Links::NotFollowed;
    if (!read.is_at(path, links)) {
        links = HeldFile::Links::Follow;
        if (!read.is_at(path, links)) {
            refuse_aside(ec, AsideRefusal::AnotherFile);
            return {};
        }
    }
    reached(AsideStep::Looked);
    fs::path aside;
    if (links == HeldFile::Links::NotFollowed) {
        int error = 0;
        aside = link_aside(path, read, error);
        if (error == EEXIST) {
            ec.assign(EEXIST, std::generic_category());
            return {};
        }
        if (error == ENOENT && !has_a_name(read)) {
            // Another file took the name, and the file read has none left.
            refuse_aside(ec, AsideRefusal::AnotherFile);
            return {};
        }
        // Any other failure: no hard link of it here, and it is moved by
        // its name.
        if (!aside.empty()) {
            reached(AsideStep::Linked);
            // Where the name lost the file read since the look (another
            // set-aside took it, or another file was put there), it is left
            // to what stands under it.
            if (!read.is_at(path, links)) {
                sync_folder_of(path);
                return aside;
            }
            reached(AsideStep::LookedAgain);
        }
    }
    if (const int error = take_name(path, own, path, kAsideInfix); error != 0) {
        // The name held nothing, or could not be taken: the file read stands
        // under the aside name, or under its name, and not under both.
        if (!aside.empty() && error != ENOENT && stands_under_both(read, path, aside, links)) {
            ::unlink(aside.c_str());
            aside.clear();
        }
        if (aside.empty()) ec.assign(error, std::generic_category());
        sync_folder_of(path);
        return aside;
    }
    reached(AsideStep::Renamed);
    // With the file read linked under the aside name, what the rename took
    // goes once it proves to be the file read; without, it is moved there.
    if (aside.empty() ? !read.is_at(own, links) : !stands_under_both(read, aside, own, links)) {
        // Another file came under the name between the look and the rename:
        // it goes back where it stood, unless yet another took the name
        // meanwhile. The file read is under the aside name if it was linked
        // there before it lost its name.
        reached(AsideStep::Caught);
        if (move_to_free_name(own, path) != 0) stray = own;
        sync_folder_of(path);
        if (aside.empty()) refuse_aside(ec, AsideRefusal::AnotherFile);
        return aside;
    }
    reached(AsideStep::Checked);
    if (aside.empty()) return move_aside(path, own, ec);
    // Its second name: the file read stands under the aside name.
    ::unlink(own.c_str());
    sync_folder_of(path);
    return aside;
}

// After the rename a write's file is under its name, and only the flush of
// its folder is left: its slot holds a file with a name (a link count), where
// the end's removal left one it took away with none.
size_t writes_in_place_unreturned() noexcept {
    size_t placed = 0;
    for (TempSlot& slot : temp_slots) {
        if (!slot.used) continue;
        const SlotLock lock(slot, kEndWaitNs);
        struct stat st {};
        if (lock.held() && slot.used && slot.fd >= 0 && slot.name[0] == '\0' && ::fstat(slot.fd, &st) == 0 &&
            st.st_nlink > 0) {
            placed++;
        }
    }
    return placed;
}

}  // namespace safe_file
