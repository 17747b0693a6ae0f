// The end's words: what it says while it waits and when it tells, and the
// words of the threads that write the user's files (docs/ending.md, The
// writers), each wording once, for every writer.
#include "end_words_internal.h"

#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <charconv>
#include <cstring>
#include <iterator>
#include <mutex>
#include <filesystem>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

#include "boxes.h"
#include "end_state.h"
#include "monotonic_clock/monotonic_clock.h"
#include "didurarizod/end.h"
#include "didurarizod/end_words.h"
#include "didurarizod/end_writers.h"
#include "didurarizod/error_handling.h"
#include "safe_file/file_rules.h"
#include "safe_file/safe_file.h"
#include "thread_start/thread_start.h"

namespace didurarizod::error_handling {

namespace {

// Once an end was asked for or a crash came, a line waits this long at most
// for standard error to take it: a pipe nobody reads or a terminal stopped
// with ^S would hold the end's words, and the end, for good.
constexpr long long kLineBoundMs = 1000;
// At most this much in one write once a wait said standard error takes
// some: a pipe that has room has a page of it.
constexpr size_t kAtOnce = 4096;

// Whether `fd` takes bytes now, or does before `until_ms`.
bool takes_bytes(int fd, long long until_ms) {
    pollfd out{fd, POLLOUT, 0};
    for (;;) {
        const long long left = until_ms - monotonic_clock::now_ms();
        if (left <= 0) return false;
        const int got = ::poll(&out, 1, static_cast<int>(std::min<long long>(left, 1000)));
        if (got > 0) return true;
        if (got < 0 && errno != EINTR) return true;
    }
}

}  // namespace

// Not through stdio: a thread that crashed inside an fprintf holds its lock
// on standard error for good, and a signal's handler says lines here too.
// The line and its end in one call, so that another's line does not come
// between them. Once the end is asked for, never waiting past its bound.
// To standard error, or, from the end's last words on, to the descriptor
// that keeps it while standard error itself points nowhere.
void write_line(std::string_view text) noexcept {
    const int error = errno;
    const int fd = end_words_descriptor();
    const bool bounded = end_asked() || crash_marked() || end_state.asked_by_a_signal.load();
    const long long until = bounded ? monotonic_clock::now_ms() + kLineBoundMs : 0;
    char end_of_line = '\n';
    iovec parts[2] = {{const_cast<char*>(text.data()), text.size()}, {&end_of_line, 1}};
    iovec* part = parts;
    int left = 2;
    while (left > 0) {
        if (bounded && !takes_bytes(fd, until)) break;
        // Where it waited, no more than the room it was told of.
        iovec capped[2] = {part[0], left > 1 ? part[1] : iovec{}};
        if (bounded && capped[0].iov_len >= kAtOnce) {
            capped[0].iov_len = kAtOnce;
            capped[1].iov_len = 0;
        }
        const ssize_t written = writev(fd, capped, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        // What a short write left.
        size_t done = static_cast<size_t>(written);
        while (left > 0 && done >= part->iov_len) {
            done -= part->iov_len;
            part++;
            left--;
        }
        if (left > 0) {
            part->iov_base = static_cast<char*>(part->iov_base) + done;
            part->iov_len -= done;
        }
    }
    errno = error;
}

FixedWords& FixedWords::operator+=(std::string_view part) noexcept {
    constexpr std::string_view kCut = "...";
    // An empty part may have no storage at all (a default view's null).
    if (cut_ || part.empty()) return *this;
    if (part.size() > kSize - size_) {
        // Room is kept for the mark of the cut.
        const size_t room = kSize - kCut.size() > size_ ? kSize - kCut.size() - size_ : 0;
        std::memcpy(text_ + size_, part.data(), room);
        size_ += room;
        std::memcpy(text_ + size_, kCut.data(), kCut.size());
        size_ += kCut.size();
        cut_ = true;
    } else {
        std::memcpy(text_ + size_, part.data(), part.size());
        size_ += part.size();
    }
    text_[size_] = '\0';
    return *this;
}

void FixedWords::clear() noexcept {
    size_ = 0;
    cut_ = false;
    text_[0] = '\0';
}

namespace {

std::string_view view_of(std::string_view name) { return name; }
std::string_view view_of(const std::string& name) { return name; }
std::string_view view_of(const std::filesystem::path& name) { return name.native(); }

// "a", "a and b", "a, b and c", added to `text` (a string, or fixed words).
template <typename Text, typename Names>
void add_listed(Text& text, const Names& names) {
    for (size_t i = 0; i < std::size(names); i++) {
        text += std::string_view(i == 0 ? "" : i + 1 == std::size(names) ? " and " : ", ");
        text += view_of(names[i]);
    }
}

template <typename Names>
std::string listed(const Names& names) {
    std::string text;
    add_listed(text, names);
    return text;
}

// A file's words that begin a sentence ("The save file ..."), added to
// `text`.
template <typename Text>
void add_file_first(Text& text, std::string_view file) {
    if (!file.empty()) text += static_cast<char>(std::toupper(static_cast<unsigned char>(file[0])));
    text += file.substr(file.empty() ? 0 : 1);
}

// unfinished_write_text's words, added to `text`.
template <typename Text>
void add_unfinished(Text& text, std::string_view file, std::string_view at_stake, std::string_view why) {
    add_file_first(text, file);
    text += std::string_view(" could not be written in time: ");
    text += why;
    text += '.';
    if (!at_stake.empty()) {
        text += ' ';
        text += at_stake;
    }
}

// end_text's words, added to `text`.
template <typename Text, typename Lost>
void add_end_text(Text& text, std::string_view stopped, const Lost& lost) {
    bool any = !stopped.empty();
    text += stopped;
    for (const auto& line : lost) {
        if (any) text += std::string_view("\n\n");
        text += std::string_view(line);
        any = true;
    }
    if (any) text += std::string_view("\n\nThe program ends.");
}

// The words of the lack of memory made before, with the limit in force.
struct LackOfMemoryWords {
    std::mutex mutex;
    char words[512] = {};
};
constinit LackOfMemoryWords lack_of_memory;

// A slow disk's words, for the end's writers and for a write the user
// waits for before the game: what the program is writing, why it takes
// long, and what then, each added to `text` by a call of its own.
template <typename Text, typename Writing, typename Why, typename Then>
void add_slow_write(Text& text, Writing writing, Why why, Then then) {
    text += std::string_view("The program is ");
    writing(text);
    text += std::string_view(": ");
    why(text);
    text += std::string_view("; ");
    then(text);
}

}  // namespace

std::string listed_text(const std::vector<std::string>& names) { return listed(names); }

void add_listed(FixedWords& into, std::span<const std::string_view> names) noexcept {
    add_listed<FixedWords>(into, names);
}

void note_lack_of_memory_words() noexcept {
    try {
        const std::string text = ::thread_start::lack_of_memory_text();
        std::lock_guard lock(lack_of_memory.mutex);
        std::snprintf(lack_of_memory.words, sizeof lack_of_memory.words, "%s", text.c_str());
    } catch (...) {
        // No memory for them now: those made before stand.
    }
}

std::string_view lack_of_memory_words() noexcept {
    // Written once and again only where memory can be had, never while the
    // end reads them: the end makes them itself before it asks its writers.
    if (lack_of_memory.words[0] == '\0') return std::strerror(ENOMEM);
    return lack_of_memory.words;
}

void finishing_words(FixedWords& into, std::span<const std::string_view> files, bool several,
                     std::chrono::nanoseconds left, bool restarts) noexcept {
    const bool one = files.size() == 1 && !several;
    const auto writing = [&](FixedWords& text) {
        text += "finishing writing ";
        add_listed(text, files);
    };
    const auto why = [](FixedWords& text) {
        // A write that waits for another program's is not held up by the
        // disk.
        try {
            const std::vector<std::filesystem::path> held = safe_file::waiting_for_others();
            if (!held.empty()) {
                text += "another program is writing ";
                add_listed<FixedWords>(text, held);
                text += " too";
                return;
            }
        } catch (...) {
            // No memory to name them: the disk is what is left to say.
        }
        text += "the disk is slow";
    };
    const auto then = [&](FixedWords& text) {
        char seconds[24];
        const auto [last, failed] =
            std::to_chars(seconds, seconds + sizeof seconds, std::chrono::ceil<std::chrono::seconds>(left).count());
        text += "it waits up to ";
        text += std::string_view(seconds, failed == std::errc() ? static_cast<size_t>(last - seconds) : 0);
        text += " s for ";
        text += one ? "it" : "them";
        text += restarts ? ", and starts again once " : ", and ends once ";
        text += one ? "it is" : "they are";
        text += " written.";
    };
    add_slow_write(into, writing, why, then);
}

void unlearned_write_words(FixedWords& into, std::string_view file) noexcept {
    into += "The program could not learn whether ";
    into += file;
    into += " was written: ";
    into += lack_of_memory_words();
    into += '.';
}

void unfinished_write_words(FixedWords& into, std::string_view file, std::string_view why) noexcept {
    add_unfinished(into, file, {}, why);
}

void crashed_write_words(FixedWords& into, std::string_view file) noexcept {
    add_file_first(into, file);
    into += " could not be written: the program crashed while writing it.";
}

void lack_of_memory_met_words(FixedWords& into) noexcept {
    into += "The program had too little memory left to say all it had to: ";
    into += lack_of_memory_words();
    into += '.';
}

namespace {

// The box of a writer's trouble (docs/ending.md, Boxes during the run), one
// for each thread that tells one, the writers' own: whether it is up, and
// the fact it told, kept for its close when the end's box takes its place
// and to know the same fact again. In storage of its own: a writer that
// found no memory tells its trouble too.
struct TroubleBox {
    std::atomic<bool> used{false};
    std::atomic<bool> up{false};
    std::mutex mutex;
    // Under the lock.
    char told[16384] = {};
};
constexpr size_t kTroubleBoxes = 16;
TroubleBox trouble_boxes[kTroubleBoxes];
thread_local size_t this_threads_box = kTroubleBoxes;

template <size_t... I>
constexpr std::array<void (*)(), kTroubleBoxes> closers_of(std::index_sequence<I...>) {
    return {+[] { trouble_boxes[I].up.store(false); }...};
}
// What each box's close calls: a plain function for the shell's callback.
constexpr std::array<void (*)(), kTroubleBoxes> trouble_box_closed =
    closers_of(std::make_index_sequence<kTroubleBoxes>());

// This thread's box; null where every one is another thread's.
TroubleBox* box_of_this_thread() {
    if (this_threads_box == kTroubleBoxes) {
        for (size_t i = 0; i < kTroubleBoxes; i++) {
            bool free = false;
            if (!trouble_boxes[i].used.compare_exchange_strong(free, true)) continue;
            this_threads_box = i;
            break;
        }
    }
    return this_threads_box < kTroubleBoxes ? &trouble_boxes[this_threads_box] : nullptr;
}

// Whether `notice` gets a box: none of its writer's is up, and it tells
// another fact than the last one its box told, which it now keeps.
bool trouble_box_due(TroubleBox& box, const std::string& notice) {
    std::lock_guard lock(box.mutex);
    if (box.up.load() || std::strncmp(box.told, notice.c_str(), sizeof box.told - 1) == 0) return false;
    std::strncpy(box.told, notice.c_str(), sizeof box.told - 1);
    box.up.store(true);
    return true;
}

// What a notice says of the box it is shown in (write_failure_text's
// words), which a line alone leaves out: it has no box.
constexpr std::string_view kOnceItsBoxIsClosed = " once this box is closed";

// `notice` in a line alone, each mention of its box left out; put
// together in storage of its own, as the notice's words were made where
// memory could be had.
void say_without_its_box(std::string_view notice) {
    FixedWords line;
    for (size_t at = notice.find(kOnceItsBoxIsClosed); at != std::string_view::npos;
         at = notice.find(kOnceItsBoxIsClosed)) {
        line += notice.substr(0, at);
        notice.remove_prefix(at + kOnceItsBoxIsClosed.size());
    }
    line += notice;
    say_line(line.view(), SaidUntil::TheEndIsAsked);
}

}  // namespace

bool tell_trouble_notice(const std::string& notice) {
    if (end_tells_write_failures()) return false;
    mark_run_failed();
    if (notice.empty()) return true;
    TroubleBox* box = box_of_this_thread();
    if (box == nullptr) {
        notify(notice.c_str());
    } else if (!trouble_box_due(*box, notice)) {
        // Its box is up, or told this already: standard error alone.
        say_without_its_box(notice);
    } else {
        notify(notice.c_str(), trouble_box_closed[static_cast<size_t>(box - trouble_boxes)]);
    }
    return true;
}

void tell_trouble_without_words(const WriterLine& line) noexcept {
    if (!tell_trouble_notice({})) return;
    // Put together where it stands, through no stdio: there is no memory,
    // and a crashed thread may hold standard error's lock.
    FixedWords words;
    words += line.log;
    words += ' ';
    words += line.write;
    words += line.of;
    words += " failed, and there was no memory to say why";
    say_line(words.view(), SaidUntil::TheEndIsAsked);
}

namespace {

// `words` told as the notice: false where there are none, or their telling
// threw (a box the shell could not take), and the layer below tells it in
// words that need less.
bool told_in(const std::string* words) noexcept {
    if (words == nullptr) return false;
    try {
        tell_trouble_notice(*words);
        return true;
    } catch (...) {
    }
    return false;
}

}  // namespace

void tell_trouble_in_words_made_before(const std::string* made_before, const WriterLine& line) noexcept {
    if (made_before != nullptr && !made_before->empty() && told_in(made_before)) return;
    tell_trouble_without_words(line);
}

void tell_trouble_in_best_words(const std::string* words, const std::string* made_before,
                                const WriterLine& line) noexcept {
    if (!told_in(words)) tell_trouble_in_words_made_before(made_before, line);
}

void close_trouble_boxes() noexcept {
    const callbacks_t& callbacks = shell_callbacks();
    if (callbacks.close_box == nullptr) return;
    for (TroubleBox& box : trouble_boxes) {
        if (!box.up.load()) continue;
        // Its text copied under the lock, and the shell called without it.
        char told[sizeof box.told];
        {
            std::lock_guard lock(box.mutex);
            std::memcpy(told, box.told, sizeof told);
        }
        // One the shell had no memory to take down stays: the end's box
        // comes all the same.
        try {
            callbacks.close_box(told);
        } catch (...) {
        }
    }
}

std::string slow_write_text(const std::string& file) {
    std::string text;
    add_slow_write(
        text, [&](std::string& into) { into += "writing " + file; },
        [](std::string& into) { into += "the disk is slow"; },
        [](std::string& into) { into += "it goes on once it is written."; });
    return text;
}

std::string end_text(const std::string& stopped, const std::vector<std::string>& lost) {
    std::string text;
    add_end_text(text, stopped, lost);
    return text;
}

void end_words(FixedWords& into, std::string_view stopped, std::span<const std::string_view> lost) noexcept {
    add_end_text(into, stopped, lost);
}

void stopped_in_words(FixedWords& into, const char* filename, int line, const char* func) noexcept {
    char what[512];
    std::snprintf(what, sizeof what, "The program stopped in %s (%s:%i).", func, filename, line);
    into += what;
}

std::string nothing_handled(const std::exception_ptr& error) {
    // A library's thread that could not be made (the renderer's, a
    // driver's) comes here as the system's error: the limit that refused
    // it is named, as for the program's own threads.
    std::string limit;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& thrown) {
        limit = ::thread_start::thread_refusal_limit(thrown, "a thread's");
    } catch (...) {
    }
    return "The program stopped on an error nothing handled" + (limit.empty() ? "" : ": " + limit) + " (" +
           exception_text(error) + ").";
}

void nothing_handled_words(FixedWords& into, const std::exception_ptr& error) noexcept {
    try {
        into += nothing_handled(error);
        return;
    } catch (...) {
    }
    // No memory for the words above: the error's own, or the lack's.
    into += "The program stopped on an error nothing handled (";
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        into += lack_of_memory_words();
    } catch (const std::exception& thrown) {
        into += thrown.what();
    } catch (...) {
        into += "an error of unknown kind";
    }
    into += ").";
}

std::string signal_text(int signal) {
    return "[ZADOVE] Signal " + std::to_string(signal) + " (" + strsignal(signal) + "): the program ends.";
}

namespace {

// "[ZADOVE] Signal N" and then `rest`, with write() alone: the handler's
// thread may hold stdio's lock.
template <size_t N>
void say_signal_in_a_handler(int signal, const char (&rest)[N]) {
    char said[18 + N] = "[ZADOVE] Signal ";
    size_t at = 16;
    if (signal >= 10) said[at++] = static_cast<char>('0' + signal / 10 % 10);
    said[at++] = static_cast<char>('0' + signal % 10);
    std::memcpy(said + at, rest, N - 1);
    (void)!write(end_words_descriptor(), said, at + N - 1);
}

}  // namespace

void say_signal_while_ending(int signal) { say_signal_in_a_handler(signal, " while the program ends: it ends now.\n"); }

void say_signal_after_a_crash(int signal, bool box_awaited) {
    if (!box_awaited) return say_signal_in_a_handler(signal, " after the crash: the program ends now.\n");
    say_signal_in_a_handler(
        signal, " after the crash: the program ends once the crash's box is answered or its wait is over.\n");
}

namespace {
// Unless the end said its last words: the box was one of the run's.
void say_box_not_shown(const char* why) {
    FixedWords words;
    words += "[ZADOVE] the message box could not be shown: ";
    words += why;
    say_line(words.view());
}
}  // namespace

void say_box_not_shown(const std::string& why) { say_box_not_shown(why.c_str()); }

// Said with no allocation: what could not be shown may have been for lack
// of memory.
void say_box_not_shown(const std::exception& error) { say_box_not_shown(error.what()); }

std::string write_failure_text(const WriteFailure& failure) {
    std::string text = safe_file::failed_write_words(failure.file, failure.reason);
    if (failure.last) return failure.lost.empty() ? text : text + " " + std::string(failure.lost);
    text += " The game goes on";
    text += kOnceItsBoxIsClosed;
    return failure.kept.empty() ? text + "." : text + ", but " + std::string(failure.kept) + ".";
}

std::string unfinished_write_text(const std::string& file, std::string_view at_stake, std::string_view why) {
    std::string text;
    add_unfinished(text, file, at_stake, why);
    return text;
}

std::string at_stake_text(const Stake& stake, Written written) {
    if (stake.changed.empty()) return {};
    switch (written) {
        case Written::Done:
            return {};
        case Written::Failed:
            return std::string(stake.changed) + " since the last " + std::string(stake.write) +
                   " that reached the file " + (stake.several ? "are" : "is") + " lost.";
        case Written::Unfinished:
            break;
    }
    return std::string(stake.changed) + " may not be kept.";
}

WriteReport write_report(Written written, const std::string& file, const std::string& reason, const Stake& stake) {
    switch (written) {
        case Written::Done:
            return {};
        case Written::Failed:
            return {written,
                    write_failure_text(
                        {.file = file, .reason = reason, .last = true, .lost = at_stake_text(stake, written)})};
        case Written::Unfinished:
            break;
    }
    return {written, unfinished_write_text(file, at_stake_text(stake, written))};
}

std::string exception_text(const std::exception_ptr& error) {
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::bad_alloc&) {
            return std::generic_category().message(ENOMEM);
        } catch (const std::exception& e) {
            return e.what();
        } catch (...) {
        }
    }
    return "an error of unknown kind";
}

std::string thrown_text(const std::exception_ptr& thrown) noexcept {
    try {
        try {
            std::rethrow_exception(thrown);
        } catch (const std::bad_alloc&) {
            return ::thread_start::lack_of_memory_text();
        } catch (...) {
        }
        return exception_text(thrown);
    } catch (...) {
        return "no memory";
    }
}

NoMemoryWords NoMemoryWords::made() { return {.reason = ::thread_start::lack_of_memory_text()}; }

NoMemoryWords NoMemoryWords::taken() noexcept {
    NoMemoryWords words;
    std::swap(words, *this);
    return words;
}

void NoMemoryWords::clear() noexcept {
    reason.clear();
    notice.clear();
    users_notice.clear();
    last.clear();
}

}  // namespace didurarizod::error_handling
