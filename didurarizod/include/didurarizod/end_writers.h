// The threads that write the user's files (the saves, the mods' files, the
// settings, the renderer's configuration) as the end sees them: what each
// gives it and how long it waits for them.
#pragma once

#include <chrono>
#include <string>

namespace didurarizod::error_handling {

// What a thread that writes the user's files did with what it held when the
// end asked for it.
enum class Written { Done, Failed, Unfinished };
struct WriteReport {
    Written written = Written::Done;
    // Failed or Unfinished: which file and what became of it, for the user.
    std::string text;
};
// Such a thread as the end sees it (the saves', the mods' configuration).
struct end_writer_t {
    // Asks for what the thread holds to be written now; returns at once.
    void (*begin)();
    // Waits for that write until `deadline`. On the writer's own thread (the
    // end met there) it writes there and then.
    WriteReport (*finish)(std::chrono::steady_clock::time_point deadline);
    // The file under way, for the line said when the wait grows long.
    std::string (*writing)();
    // Whether what `writing` names now is more than one file (the mod list
    // and a mod's options): the line then says "them". Null: one file.
    bool (*writes_several)() = nullptr;
};

// A writer's own place among the end's writers, a static of the writer's:
// added again through the same handle, a writer replaces what it added
// before (a run's thread started anew). Known by the handle, never by its
// functions, which the linker may fold into another writer's where their
// code is the same.
struct end_writer_handle {
    bool added = false;
};
// Added once per writer, any number of them, each through its own handle.
void add_end_writer(end_writer_handle& handle, const end_writer_t& writer);
// A writer added once for the process and never again (a test's): a
// handle of its own.
void add_end_writer(const end_writer_t& writer);
// Whether a write of the user's files that fails now is the end's to tell,
// and to decide the status by, rather than its writer's, in a notice: from
// the moment the end asks its writers for what they hold (a write under way
// then is the end's too). After a crash the end asks none, so each failure
// is its writer's to tell. The one rule of every writer.
bool end_tells_write_failures();

// How long the end waits for the writers, together: a slow disk (a USB
// stick, a network folder) gets there, one that never answers does not.
inline constexpr std::chrono::seconds kEndWriteLimit{30};
// After this the end says, on standard error and in a box it does not wait
// for, which files it is finishing and that the program ends once they are
// written or after kEndWriteLimit.
inline constexpr std::chrono::seconds kEndWriteNotice{1};
// For tests: another bound for the writers (zero: kEndWriteLimit), and
// another delay of the notice (zero: kEndWriteNotice).
void set_end_write_limit_for_tests(std::chrono::milliseconds limit);
void set_end_write_notice_for_tests(std::chrono::milliseconds notice);
// After how long a slow disk's words are said, by the end for its writers
// and for a write the user waits for before the game: kEndWriteNotice, or
// what a test set.
std::chrono::milliseconds end_write_notice();

}  // namespace didurarizod::error_handling
