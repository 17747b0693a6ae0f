// The threads that write the user's files (docs/ending.md, The writers) as
// the end sees them: what each gives it and how long it waits for them.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>

namespace didurarizod::error_handling {

// What a thread that writes the user's files did with what it held when the
// end asked for it.
enum class Written { Done, Failed, Unfinished };
struct WriteReport {
    Written written = Written::Done;
    // Failed or Unfinished: which file and what became of it, for the user.
    std::string text;
};
// Such a thread as the end sees it (docs/ending.md, The writers), built
// with its fields named ({.begin = ..., .finish = ..., .writing =
// ...}). The end guards every call it makes into one: a call that throws
// (no memory for its words) holds no writer up, and the end words what it
// could not be told in words of its own.
struct end_writer_t {
    // Asks for what the thread holds to be written now; returns at once.
    void (*begin)() = nullptr;
    // Waits for that write until `deadline`. On the writer's own thread (the
    // end met there) it writes there and then.
    WriteReport (*finish)(std::chrono::steady_clock::time_point deadline) = nullptr;
    // The file under way, for the line said when the wait grows long.
    std::string (*writing)() = nullptr;
    // Whether what `writing` names now is more than one file (the mod list
    // and a mod's options): the line then says "them". Null: one file.
    bool (*writes_several)() = nullptr;
    // The thread that writes, where it is one of the writer's own: once it
    // crashed it is waited for no more, and its write is told as lost to
    // the crash. Null: no thread of its own to know of.
    std::thread::id (*thread)() = nullptr;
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
// A writer with no handle: each call adds one more, never replacing one
// added before. For a writer added once for the process (a test's own);
// the program's writers are added through their handles.
void add_end_writer(const end_writer_t& writer);
// How many writers the end waits for at most, all handles and calls
// together: its storage for them is fixed, so that it has room for them
// when no memory is left. One more stops the program.
inline constexpr size_t kMaxEndWriters = 32;
// Whether a write of the user's files that fails now is the end's to tell,
// and to decide the status by, rather than its writer's, in a notice: from
// the moment the end asks its writers for what they hold (a write under way
// then is the end's too). After a crash the end asks none, so each failure
// is its writer's to tell. The one rule of every writer.
bool end_tells_write_failures();

// The calling thread, whose write the end waited for or gave up on outside
// the writers' own threads (the first start's copy of the ROM, on the thread
// that starts the game), once the end has begun: it comes to the end, as
// any thread that comes after the end's owner does, with nothing to say and
// no answer to give, and is parked for good (came_to_the_end says so).
[[noreturn]] void park_at_the_end();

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
// How long the end waits for its writers together, the bound its notice
// names, from the moment it asks them (begin): kEndWriteLimit, or what a
// test set.
std::chrono::milliseconds end_write_limit();
// When that wait ends, once the end asked its writers (the clock's max
// before): a writer that gives its write up at the bound takes this one,
// as what it reports at that moment is what the end tells.
std::chrono::steady_clock::time_point end_writes_due();

// The slow disk's notice, one for every write that can be slow: the end's
// writers (the end waits for the notice's delay as it waits for them, and
// says their words at once when an answer comes first) and a write the
// user waits for outside the end (the first start's copy of the ROM, on a
// thread of the notice's own). Its words are said once, on standard error
// and in the shell's box aside (show_box), which the writer does not wait
// for and which goes (close_box) with the notice, once the write is done or
// given up. A runtime without the shell's boxes says them on standard error
// alone, and so does one after a crash (the crash's box is up, from a
// process of its own) and once the display is lost. A notice of a write
// outside the end gives way once the end is under way: it says nothing
// from then on, and its box goes; the end's own notice says what the end
// waits for.
class SlowWriteNotice {
public:
    // Said by say_now alone.
    SlowWriteNotice();
    // `text` said once end_write_notice() has passed, unless the notice
    // goes first. Its thread is one the program needs as any other: one
    // that cannot be made stops the program, saying which limit left no
    // room for it.
    explicit SlowWriteNotice(std::string text);
    ~SlowWriteNotice();
    SlowWriteNotice(const SlowWriteNotice&) = delete;
    SlowWriteNotice& operator=(const SlowWriteNotice&) = delete;

    // Says `text` now, unless the notice said its words already.
    void say_now(const std::string& text);

    // The end is under way (notices_give_way, for every notice of a write
    // outside the end): nothing more is said, and the box goes.
    void give_way();

private:
    struct State;
    std::unique_ptr<State> state_;
    std::thread waiting_;
};

}  // namespace didurarizod::error_handling
