// A file of the user's written behind the thread that changes it (the
// settings, the renderer's configuration): that thread hands over what the
// file is to hold and goes on, so that no write, and no slow disk under it,
// holds a window or a picture. The end waits for the last write handed over
// (didurarizod/src/write_behind.cpp).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "didurarizod/end_words.h"
#include "didurarizod/end_writers.h"
#include "didurarizod/refusals.h"

namespace didurarizod::error_handling {

// Whether a writer's `thread` still writes: it was started, and did not
// come to the end, where it is parked for good. The one rule of every wait
// for a writer's thread (the write-behinds', the saves', the mods'), looked
// at as each wait begins (the end asks its writers again every tick): one
// that no longer writes is not waited for, and what it was to write is
// written where it is waited for.
bool writer_thread_writes(std::thread::id thread);

class WriteBehind {
public:
    // Writes what a hand-over holds to `path`, on the writer's thread: why
    // it did not reach the file, in the writer's words; empty when it did.
    // What it throws is a write that failed, in thrown_text's words.
    using Write = std::function<std::string(const std::filesystem::path& path)>;
    // Told on the writer's thread, outside its lock, of every write that
    // failed, and not once the end asks for the writes, whose failure is its
    // to tell (docs/ending.md, Boxes during the run). The write is under way
    // for wait_written until it returns.
    using Trouble = void (*)(const std::filesystem::path& path, const std::string& reason);
    // The words Trouble tells for `reason` (write_failure_text's during the
    // run). Made for a lack of memory on the thread that hands a write over,
    // beforehand: a writer's thread that finds no memory, or whose Trouble
    // threw, tells them (tell_trouble_in_words_made_before).
    using Words = std::string (*)(const std::filesystem::path& path, const std::string& reason);

    // `thread` names the writer's thread for the system ("Settings Save"),
    // `what` for the stop when it cannot be made ("settings"), `refused`
    // its write as a crash refuses it: after a crash nothing is handed
    // over, and a hand-over not yet written is not begun, but the end's
    // (refused_after_a_crash). A child forked from the process has none of
    // its parent's threads, and its locks as they stood, held maybe by one
    // of those: there the write-behind starts from none, as one made in the
    // child would, told of its trouble as before.
    WriteBehind(const char* thread, const char* what, Refused refused, Trouble trouble = nullptr,
                Words words = nullptr);
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;
    void on_trouble(Trouble told, Words words = nullptr);

    // The file at `path` is to hold what `write` writes; a write under way
    // is followed by this one, and only the newest of those handed over
    // meanwhile is written. The first hand-over of a process starts the
    // writer's thread (start_thread): one that cannot be made stops the
    // program, whose end writes what was handed over.
    void hand_over(const std::filesystem::path& path, Write write);
    // What the next hand-over holds was changed by the user: until a write
    // that holds it reaches the file, the outcome says so.
    void user_changed();
    // The last write handed over failed: it is written again, as it stands,
    // on the writer's thread (or where finish waits, as a hand-over is).
    // The end asks it of every file: each change's box promised that the
    // next write tries again, and the end's write is the run's last.
    void write_again();

    // What the last write handed over came to: written, failed (why), or
    // not finished by the deadline; and whether what did not reach the file
    // holds a change of the user's (user_changed).
    struct Outcome {
        Written written = Written::Done;
        std::string reason;
        bool users_change = false;
    };
    // Waits until everything handed over is written, with the word of a
    // failure that began, or until `deadline`; once the end asks for the
    // writes, never for that word (it may be in a box). Where the writer's
    // thread does not write (it is this one, as when the program ends
    // there; it never started in this process, or no longer writes:
    // writer_thread_writes) it writes what is left there and then, again a
    // write cut short.
    Outcome finish(std::chrono::steady_clock::time_point deadline);
    // The same wait, for as long as it takes with no deadline: whether the
    // last write reached the file (false too when the wait ran out).
    bool wait_written(std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);
    // The last write that ended did not reach the file.
    bool failed() const;
    // The writer's thread, once started: the end waits for it no more once
    // it crashed.
    std::thread::id thread() const;
    // The file the last hand-over is for (as `set_path` named it before
    // any); empty before either.
    std::filesystem::path path() const;
    void set_path(const std::filesystem::path& path);

    // For a child forked from the process: see the constructor.
    void start_anew();

private:
    void run();
    bool writer_runs() const;
    // Writes the newest hand-over; called with the lock held, which it
    // gives up while the file is written.
    void write_pending(std::unique_lock<std::mutex>& lock);
    bool wait(std::unique_lock<std::mutex>& lock, std::optional<std::chrono::steady_clock::time_point> deadline);
    void tell(Trouble told, const std::filesystem::path& path, const std::string* reason,
              const std::string& words) const;

    const char* const thread_name_;
    const char* const what_;
    const Refused refused_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    // The writer's thread, started under a lock of its own: one that cannot
    // be made stops the program, whose end takes the lock above.
    std::mutex start_mutex_;
    bool started_ = false;
    std::thread::id thread_;
    // Its thread ended its part: the writes go on where they are waited for.
    bool gone_ = false;
    std::filesystem::path path_;
    std::filesystem::path pending_path_;
    Write pending_write_;
    bool pending_ = false;
    // What is being written: taken over from the pending without an
    // allocation, and handed back when its write is cut short.
    std::filesystem::path writing_path_;
    Write writing_write_;
    bool writing_ = false;
    // A failure that began is being told, on the writer's thread.
    bool telling_ = false;
    // Why the last write failed; empty once one reached the file.
    std::string failure_;
    Trouble trouble_ = nullptr;
    Words words_ = nullptr;
    // A lack of memory in the words of the limit in force, and what words_
    // says of it (its notice), made by the last hand-over for a write that
    // finds none.
    NoMemoryWords no_memory_;
    // The hand-overs, counted: the last that holds a change of the user's,
    // and the last that reached the file.
    uint64_t handed_over_ = 0;
    uint64_t users_at_ = 0;
    uint64_t written_at_ = 0;
    bool next_is_users_ = false;
};

// One of the user's files written behind, as the run and the end name it.
struct FileBehind {
    // Its write-behind, never destroyed.
    WriteBehind& (*writes)();
    // Names it before its path, as write_failure_text's `file` ("the
    // settings file ").
    const char* named;
    // What is not kept while its writes fail (write_failure_text's `kept`).
    const char* kept;
    // What is at stake when a write did not reach the file: where what did
    // not holds a change of the user's (WriteBehind::user_changed), and
    // where it holds only what the program wrote by itself.
    Stake users;
    Stake own;
};

// The glue of a write-behind and the end: the file named, the words of a
// write of it that failed during the run, its outcome for the end and the
// line of the slow disk.
std::string file_behind_text(const FileBehind& file, const std::filesystem::path& path);
std::string file_behind_trouble_words(const FileBehind& file, const std::filesystem::path& path,
                                      const std::string& reason);
WriteReport finish_file_behind(const FileBehind& file, std::chrono::steady_clock::time_point deadline);
std::string file_behind_writing(const FileBehind& file);
// The layer of a writer's trouble for a file written behind (its Trouble),
// above tell_trouble_notice (didurarizod/end_words.h): the file's words,
// file_behind_trouble_words, told as the notice. Where they cannot be made
// (it throws), the write-behind tells those its hand-over made.
void tell_trouble_of_file_behind(const FileBehind& file, const std::filesystem::path& path, const std::string& reason);

// The glue's functions as the function pointers that a write-behind
// (Trouble, Words) and the end (end_writer_t) take: one set for each file
// written behind.
template <const FileBehind& file>
struct FileBehindEnd {
    static void trouble(const std::filesystem::path& path, const std::string& reason) {
        tell_trouble_of_file_behind(file, path, reason);
    }
    static std::string words(const std::filesystem::path& path, const std::string& reason) {
        return file_behind_trouble_words(file, path, reason);
    }
    static WriteReport finish(std::chrono::steady_clock::time_point deadline) {
        return finish_file_behind(file, deadline);
    }
    static std::string writing() { return file_behind_writing(file); }
    static void begin() { file.writes().write_again(); }
    static std::thread::id thread() { return file.writes().thread(); }
    // Its trouble told in its words, and its last write waited for by the
    // end, through a handle of its own: added again, it replaces itself.
    // Its thread writes each hand-over at once: what the end begins is the
    // write again of one that failed.
    static void add_to_the_end() {
        file.writes().on_trouble(trouble, words);
        static end_writer_handle handle;
        add_end_writer(handle, {.begin = begin, .finish = finish, .writing = writing, .thread = thread});
    }
};

}  // namespace didurarizod::error_handling
