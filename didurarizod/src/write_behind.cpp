#include "didurarizod/write_behind.h"

#include <pthread.h>

#include <new>
#include <utility>
#include <vector>

#include "didurarizod/end.h"
#include "didurarizod/program_threads.h"
#include "thread_start/thread_start.h"

namespace didurarizod::error_handling {

bool writer_thread_writes(std::thread::id thread) { return thread != std::thread::id() && !came_to_the_end(thread); }

namespace {

// The write-behinds of the process, for a child forked from it: their list
// is locked across the fork, so that the child finds it whole.
struct WriteBehinds {
    std::mutex mutex;
    std::vector<WriteBehind*> all;
};
WriteBehinds& write_behinds() {
    // Never destroyed: a write-behind that is never destroyed stays on it.
    static auto* made = [] {
        pthread_atfork([] { write_behinds().mutex.lock(); }, [] { write_behinds().mutex.unlock(); },
                       [] {
                           for (WriteBehind* writes : write_behinds().all) writes->start_anew();
                           write_behinds().mutex.unlock();
                       });
        return new WriteBehinds;
    }();
    return *made;
}

}  // namespace

WriteBehind::WriteBehind(const char* thread, const char* what, Refused refused, Trouble trouble, Words words)
    : thread_name_(thread), what_(what), refused_(refused), trouble_(trouble), words_(words) {
    std::lock_guard lock(write_behinds().mutex);
    write_behinds().all.push_back(this);
}

WriteBehind::~WriteBehind() {
    std::lock_guard lock(write_behinds().mutex);
    std::erase(write_behinds().all, this);
}

// The child's one thread runs this before anything else: the parent's locks
// are made anew, not taken, and what its threads held is let go.
void WriteBehind::start_anew() {
    new (&mutex_) std::mutex;
    new (&changed_) std::condition_variable;
    new (&start_mutex_) std::mutex;
    started_ = false;
    thread_ = {};
    gone_ = false;
    path_.clear();
    pending_path_.clear();
    pending_write_ = nullptr;
    pending_ = false;
    writing_path_.clear();
    writing_write_ = nullptr;
    writing_ = false;
    telling_ = false;
    failure_.clear();
    no_memory_.clear();
    handed_over_ = 0;
    users_at_ = 0;
    written_at_ = 0;
    next_is_users_ = false;
}

void WriteBehind::on_trouble(Trouble told, Words words) {
    std::lock_guard lock(mutex_);
    trouble_ = told;
    words_ = words;
}

void WriteBehind::hand_over(const std::filesystem::path& path, Write write) {
    // What the crashed run holds is never written: asked first, as nothing
    // is allocated after a crash. `write` goes with the caller's frame.
    if (refused_after_a_crash(refused_)) return;
    // Made here, where memory can be had, for a write that finds none.
    NoMemoryWords no_memory = NoMemoryWords::made();
    Words words = nullptr;
    {
        std::lock_guard lock(mutex_);
        words = words_;
    }
    if (words != nullptr) no_memory.notice = words(path, no_memory.reason);
    {
        std::lock_guard lock(mutex_);
        std::swap(no_memory_, no_memory);
        path_ = path;
        pending_path_ = path;
        pending_write_ = std::move(write);
        pending_ = true;
        handed_over_++;
        if (next_is_users_) users_at_ = handed_over_;
        next_is_users_ = false;
    }
    changed_.notify_all();
    // Started once the write is handed over: one that cannot be made stops
    // the program, whose end writes it on its own thread.
    std::lock_guard start(start_mutex_);
    if (started_) return;
    std::thread thread = program_threads::start_thread(what_, [this] { run(); });
    started_ = true;
    {
        std::lock_guard lock(mutex_);
        thread_ = thread.get_id();
    }
    thread.detach();
}

void WriteBehind::user_changed() {
    std::lock_guard lock(mutex_);
    next_is_users_ = true;
}

void WriteBehind::run() {
    pthread_setname_np(pthread_self(), thread_name_);
    std::unique_lock lock(mutex_);
    try {
        for (;;) {
            changed_.wait(lock, [this] { return pending_; });
            write_pending(lock);
        }
    } catch (...) {
    }
    // Nothing above throws but a wait the system refused: the writes go on
    // where they are waited for.
    if (!lock.owns_lock()) lock.lock();
    gone_ = true;
    changed_.notify_all();
}

void WriteBehind::write_pending(std::unique_lock<std::mutex>& lock) {
    // A hand-over from before a crash is not begun after it, unless the end
    // asked for it: it stays where it is, freed by no one, as the heap may
    // be held by the crashed thread.
    if (refused_after_a_crash(refused_)) {
        pending_ = false;
        changed_.notify_all();
        return;
    }
    const uint64_t hand_over = handed_over_;
    writing_path_ = std::move(pending_path_);
    writing_write_ = std::move(pending_write_);
    pending_ = false;
    writing_ = true;
    const std::filesystem::path& path = writing_path_;
    lock.unlock();
    // Nothing here ends the process: an exception out of the write is a
    // write that failed, with its words; a lack of memory with those made
    // at its hand-over, as none may be had here to make others.
    std::string why;
    bool no_memory = false;
    try {
        why = writing_write_(path);
    } catch (const std::bad_alloc&) {
        no_memory = true;
    } catch (...) {
        why = thrown_text(std::current_exception());
    }
    lock.lock();
    NoMemoryWords words;
    if (no_memory) {
        // Taken, not copied: the next hand-over makes them again.
        words = no_memory_.taken();
        why.swap(words.reason);
        if (why.empty()) why = "no memory";
    }
    // The file holds what the newest write put there: an older failure is
    // mended by a later write that reached it.
    if (why.empty()) written_at_ = hand_over;
    failure_ = std::move(why);
    writing_ = false;
    // Every failure is told, the same fact again on standard error alone
    // (docs/ending.md, Boxes during the run): a later one may have a cause
    // of its own.
    if (!failure_.empty() && trouble_ != nullptr && !end_tells_write_failures()) {
        // Still under way for those who wait for its word too, but the end,
        // which never waits on a box the word may be in.
        const Trouble told = trouble_;
        telling_ = true;
        // Copied: once the lock is let go, the end may hand this write over
        // again (write_again) while it is told.
        std::filesystem::path told_path;
        std::string reason;
        bool has_reason = true;
        try {
            told_path = writing_path_;
            reason = failure_;
        } catch (...) {
            has_reason = false;
        }
        lock.unlock();
        tell(told, told_path, has_reason ? &reason : nullptr, words.notice);
        lock.lock();
        telling_ = false;
    }
    changed_.notify_all();
}

void WriteBehind::write_again() {
    // The words of a lack of memory made again, as a hand-over makes them:
    // a failure for lack of it took those made before. Where none can be had
    // now, the write goes again all the same.
    NoMemoryWords no_memory;
    try {
        Words words = nullptr;
        std::filesystem::path path;
        {
            std::lock_guard lock(mutex_);
            words = words_;
            path = path_;
        }
        no_memory = NoMemoryWords::made();
        if (words != nullptr) no_memory.notice = words(path, no_memory.reason);
    } catch (...) {
    }
    {
        std::lock_guard lock(mutex_);
        // A write under way, or one handed over since, is the newest: the
        // end waits for that one. Moved back, not copied.
        if (failure_.empty() || pending_ || writing_ || !writing_write_) return;
        if (no_memory_.reason.empty()) std::swap(no_memory_, no_memory);
        pending_path_ = std::move(writing_path_);
        pending_write_ = std::move(writing_write_);
        pending_ = true;
    }
    changed_.notify_all();
}

// A write that failed, told on the writer's thread: in the writer's words,
// which its Trouble makes and tells; else, where it has no memory to make
// them, in those its hand-over made, else in words that need none. Never
// unsaid.
void WriteBehind::tell(Trouble told, const std::filesystem::path& path, const std::string* reason,
                       const std::string& words) const {
    if (reason != nullptr) {
        try {
            told(path, *reason);
            return;
        } catch (...) {
        }
    }
    tell_trouble_in_words_made_before(&words, {.log = "[ZADOVE]", .write = "a write of the ", .of = what_});
}

// Its thread was started and still writes: it neither ended its part nor
// came to the end.
bool WriteBehind::writer_runs() const { return !gone_ && writer_thread_writes(thread_); }

// Once the end asks for the writes it waits for no failure's word, which
// may be in a box: the end tells the failure itself.
bool WriteBehind::wait(std::unique_lock<std::mutex>& lock,
                       std::optional<std::chrono::steady_clock::time_point> deadline) {
    const auto written = [&] { return (!pending_ && !writing_ && (!telling_ || end_tells_write_failures())) || gone_; };
    for (;;) {
        if (thread_ == std::this_thread::get_id() || !writer_runs()) {
            // The write under way on this thread was cut short, or its thread
            // no longer writes: what it was handed is written here.
            if (writing_ && !pending_) {
                pending_path_ = std::move(writing_path_);
                pending_write_ = std::move(writing_write_);
                pending_ = true;
            }
            writing_ = false;
            if (pending_) write_pending(lock);
            return true;
        }
        if (!deadline) {
            changed_.wait(lock, written);
        } else if (!changed_.wait_until(lock, *deadline, written)) {
            return false;
        }
        if (!gone_) return true;
    }
}

WriteBehind::Outcome WriteBehind::finish(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    if (!wait(lock, deadline)) return {Written::Unfinished, {}, users_at_ > written_at_};
    if (failure_.empty()) return {};
    return {Written::Failed, failure_, users_at_ > written_at_};
}

bool WriteBehind::wait_written(std::optional<std::chrono::steady_clock::time_point> deadline) {
    std::unique_lock lock(mutex_);
    return wait(lock, deadline) && failure_.empty();
}

std::thread::id WriteBehind::thread() const {
    std::lock_guard lock(mutex_);
    return thread_;
}

bool WriteBehind::failed() const {
    std::lock_guard lock(mutex_);
    return !failure_.empty();
}

std::filesystem::path WriteBehind::path() const {
    std::lock_guard lock(mutex_);
    return path_;
}

void WriteBehind::set_path(const std::filesystem::path& path) {
    std::lock_guard lock(mutex_);
    path_ = path;
}

std::string file_behind_text(const FileBehind& file, const std::filesystem::path& path) {
    return file.named + path.string();
}

std::string file_behind_trouble_words(const FileBehind& file, const std::filesystem::path& path,
                                      const std::string& reason) {
    return write_failure_text({.file = file_behind_text(file, path), .reason = reason, .kept = file.kept});
}

void tell_trouble_of_file_behind(const FileBehind& file, const std::filesystem::path& path, const std::string& reason) {
    tell_trouble_notice(file_behind_trouble_words(file, path, reason));
}

WriteReport finish_file_behind(const FileBehind& file, std::chrono::steady_clock::time_point deadline) {
    WriteBehind& writes = file.writes();
    const WriteBehind::Outcome outcome = writes.finish(deadline);
    return write_report(outcome.written, file_behind_text(file, writes.path()), outcome.reason,
                        outcome.users_change ? file.users : file.own);
}

std::string file_behind_writing(const FileBehind& file) { return file_behind_text(file, file.writes().path()); }

}  // namespace didurarizod::error_handling
