#include "end_writers_internal.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "boxes.h"
#include "didurarizod/end.h"
#include "didurarizod/program_threads.h"
#include "end_state.h"
#include "end_words_internal.h"

namespace didurarizod::error_handling {
namespace {

struct Writers {
    std::mutex mutex;
    // In the order they were added; a writer added once has no handle. Fixed
    // storage: the end reads it where no memory may be left.
    std::pair<const end_writer_handle*, end_writer_t> list[kMaxEndWriters] = {};
    size_t count = 0;
};
// Never destroyed: the end reads it while the process ends.
constinit Writers writers;

// Set once, by the end, before it asks the writers: read by their threads.
std::atomic<bool> writers_asked{false};
std::atomic<std::chrono::steady_clock::rep> writes_due{
    std::chrono::steady_clock::time_point::max().time_since_epoch().count()};

// Zero: the bound of the header.
std::atomic<std::chrono::milliseconds::rep> write_limit_for_tests{0};
std::atomic<std::chrono::milliseconds::rep> write_notice_for_tests{0};

void add(const end_writer_handle* handle, const end_writer_t& writer) {
    // Where memory can be had: the end's own words of a lack of it.
    note_lack_of_memory_words();
    {
        std::lock_guard lock(writers.mutex);
        if (writers.count < kMaxEndWriters) {
            writers.list[writers.count++] = {handle, writer};
            return;
        }
    }
    stop("The program has more writers of the user's files than its end can wait for.");
}

}  // namespace

void add_end_writer(end_writer_handle& handle, const end_writer_t& writer) {
    {
        std::lock_guard lock(writers.mutex);
        if (handle.added) {
            for (size_t i = 0; i < writers.count; i++) {
                if (writers.list[i].first == &handle) writers.list[i].second = writer;
            }
            return;
        }
        handle.added = true;
    }
    add(&handle, writer);
}

void add_end_writer(const end_writer_t& writer) { add(nullptr, writer); }

size_t end_writers(std::span<end_writer_t, kMaxEndWriters> into) {
    std::lock_guard lock(writers.mutex);
    for (size_t i = 0; i < writers.count; i++) into[i] = writers.list[i].second;
    return writers.count;
}

void note_end_asks_writers(std::chrono::steady_clock::time_point due) {
    writes_due.store(due.time_since_epoch().count());
    writers_asked.store(true);
}

std::chrono::steady_clock::time_point end_writes_due() {
    return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(writes_due.load()));
}

bool end_tells_write_failures() { return writers_asked.load(); }

void set_end_write_limit_for_tests(std::chrono::milliseconds limit) { write_limit_for_tests.store(limit.count()); }
void set_end_write_notice_for_tests(std::chrono::milliseconds notice) { write_notice_for_tests.store(notice.count()); }

std::chrono::milliseconds end_write_limit() {
    const auto limit = write_limit_for_tests.load();
    return limit > 0 ? std::chrono::milliseconds(limit) : kEndWriteLimit;
}

std::chrono::milliseconds end_write_notice() {
    const auto notice = write_notice_for_tests.load();
    return notice > 0 ? std::chrono::milliseconds(notice) : kEndWriteNotice;
}

struct SlowWriteNotice::State {
    std::mutex mutex;
    std::condition_variable gone;
    const std::chrono::steady_clock::time_point due = std::chrono::steady_clock::now() + end_write_notice();
    bool over = false;
    // A notice of a write outside the end, among those that give way to it.
    bool outside = false;
    // The end is under way: nothing more is said.
    bool given_way = false;
    // The box is being shown, outside the lock: whoever shows it closes it
    // when the notice gave way meanwhile.
    bool showing = false;
    bool box_closed = false;
    // Whether the words were said, and which: handed, not copied, to the
    // box's closing, as its maker may have no memory left.
    bool said = false;
    std::string text;
};

namespace {

// The notices of writes outside the end, and whether the end is under way.
// Under its lock a notice neither begins nor goes.
struct OutsideNotices {
    std::mutex mutex;
    std::vector<SlowWriteNotice*> list;
    bool end_under_way = false;
};
// Made before anything runs and never destroyed: the end reads it while
// the process ends, on a thread that may have no memory left.
union NeverDestroyed {
    OutsideNotices notices;
    constexpr NeverDestroyed() : notices() {}
    ~NeverDestroyed() {}
};
constinit NeverDestroyed outside;
OutsideNotices& outside_notices() { return outside.notices; }

// A box that cannot be closed (no memory for it) goes with the process.
void close_box(const std::string& text) noexcept {
    if (text.empty() || shell_callbacks().close_box == nullptr) return;
    try {
        shell_callbacks().close_box(text.c_str());
    } catch (...) {
    }
}

}  // namespace

void notices_give_way() {
    OutsideNotices& notices = outside_notices();
    std::lock_guard lock(notices.mutex);
    notices.end_under_way = true;
    for (SlowWriteNotice* notice : notices.list) notice->give_way();
}

SlowWriteNotice::SlowWriteNotice() : state_(std::make_unique<State>()) {}

SlowWriteNotice::SlowWriteNotice(std::string text) : SlowWriteNotice() {
    {
        OutsideNotices& notices = outside_notices();
        std::lock_guard lock(notices.mutex);
        notices.list.push_back(this);
        state_->outside = true;
        // Begun once the end is under way: nothing to say.
        state_->given_way = state_->over = notices.end_under_way;
    }
    waiting_ = program_threads::start_thread("slow disk's notice", [this, text = std::move(text)] {
        {
            std::unique_lock lock(state_->mutex);
            if (state_->gone.wait_until(lock, state_->due, [this] { return state_->over; })) return;
        }
        say_now(text);
    });
}

SlowWriteNotice::~SlowWriteNotice() {
    if (state_->outside) {
        OutsideNotices& notices = outside_notices();
        std::lock_guard lock(notices.mutex);
        std::erase(notices.list, this);
    }
    {
        std::lock_guard lock(state_->mutex);
        state_->over = true;
    }
    state_->gone.notify_all();
    if (waiting_.joinable()) waiting_.join();
    // The box says the write is on its way: it goes with the write.
    std::string shown;
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->box_closed) shown = std::move(state_->text);
        state_->box_closed = true;
    }
    close_box(shown);
}

void SlowWriteNotice::say_now(const std::string& text) {
    {
        // Said under the lock: once the notice gave way, its words are
        // behind it, and the end's come after.
        std::lock_guard lock(state_->mutex);
        if (state_->said || state_->given_way) return;
        state_->text = text;
        state_->said = true;
        write_line(text);
        state_->showing = true;
    }
    if (shell_callbacks().show_box != nullptr && !end_state.crashed.load() && !end_state.display_lost.load()) {
        show_without_waiting(text.c_str());
    }
    std::string shown;
    {
        std::lock_guard lock(state_->mutex);
        state_->showing = false;
        if (state_->given_way && !state_->box_closed) {
            shown = std::move(state_->text);
            state_->box_closed = true;
        }
    }
    close_box(shown);
}

void SlowWriteNotice::give_way() {
    std::string shown;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->given_way) return;
        state_->given_way = state_->over = true;
        if (!state_->showing && !state_->box_closed) {
            shown = std::move(state_->text);
            state_->box_closed = true;
        }
    }
    state_->gone.notify_all();
    close_box(shown);
}

}  // namespace didurarizod::error_handling
