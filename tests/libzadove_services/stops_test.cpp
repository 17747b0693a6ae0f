// Every end of the process is one end, whatever ends it: what the game saved
// just before is on disk (within the end's bound, however slow the disk),
// one box says what stopped or what could not be written and that the
// program ends, standard error says it once, and the status says whether
// anything failed. Each case in a child of its own, with the saving thread
// running there; the box stands for the shell's.
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "didurarizod/console_clock.h"
#include "didurarizod/end.h"
#include "didurarizod/end_signals.h"
#include "didurarizod/end_words.h"
#include "didurarizod/end_writers.h"
#include "didurarizod/error_handling.h"
#include "didurarizod/program_threads.h"
#include "safe_file/safe_file.h"
#include "safe_file/test_seams.h"
#include "thread_start/thread_start.h"
#include "zadove/mod_facade.h"
#include "zadove/overlays.h"
#include "zadove/saves.h"
#include "zadove/translated.h"
#include "zadove/zadove.h"
#include "zadove_test/child_process.h"
#include "zadove_test/files.h"
#include "zadove_test/harness.h"
#include "zadove_test/sanitizers.h"

namespace {

namespace fs = std::filesystem;
using zadove::test::read_bytes_file;
using zadove::test::TempDir;

constexpr size_t kEeprom16kSize = 2048;
constexpr const char* kEnds = "\n\nThe program ends.";

// A box's text kept in `file`, each followed by a line "--".
void keep_box(const fs::path& file, const char* text) {
    std::FILE* kept = std::fopen(file.c_str(), "a");
    if (kept == nullptr) return;
    std::fprintf(kept, "%s\n--\n", text);
    std::fclose(kept);
}

// The box stands for the shell's: it keeps what it was shown in a file, so
// that standard error holds only what the runtime said there.
fs::path box_file;
void box_to_file(const char* text) { keep_box(box_file, text); }

size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

std::string file_text(const fs::path& path) {
    const std::vector<uint8_t> bytes = read_bytes_file(path);
    return std::string(bytes.begin(), bytes.end());
}

// Whether a box's text has been written whole to box_file.
bool box_shown() {
    std::error_code ec;
    if (!fs::exists(box_file, ec)) return false;
    const std::string text = file_text(box_file);
    return text.size() >= 4 && text.compare(text.size() - 4, 4, "\n--\n") == 0;
}

struct Stop {
    const char* name;
    std::function<void(uint8_t* rdram)> stop;
    std::string what;  // what the box and standard error say stopped
    // With the address space capped, the sanitizers' allocator, which takes
    // its memory in large pieces, may have no room left for the save's write;
    // the plain build checks that the save is written.
    bool caps_address_space = false;
};

// The child's game saves to an EEPROM (16 kbit) under `game_id`, in the
// folder `data`.
void save_in(const fs::path& data, const std::u8string& game_id) {
    zadove::register_config_path(data);
    zadove::set_save_type(zadove::SaveType::Eeprom16k);
    zadove::set_current_game_id(game_id);
}

zadove_context fresh_context() {
    zadove_context ctx;
    zadove_context_reset(&ctx);
    return ctx;
}

// The address space as it is now and a little more: a thread's stack (8 MiB)
// does not fit in it, the end's own small allocations do. The limit set, as
// the messages name it, is kept in `limit_file` for the test to expect. The
// saving thread has run before (a write of nothing): under the sanitizers a
// thread maps its runtime's own stack when it first runs, which the cap
// would refuse.
fs::path limit_file;
void leave_no_room_for_a_thread() {
    ASSERT_TRUE(didurarizod::flush_saving(std::chrono::seconds(60)));
    ASSERT_TRUE(zadove::test::cap_address_space(4u << 20));
    std::FILE* file = std::fopen(limit_file.c_str(), "w");
    if (file == nullptr) return;
    std::fputs(thread_start::address_space_limit_text().c_str(), file);
    std::fclose(file);
}
// `what` with the limit that leave_no_room_for_a_thread set in place of
// "{limit}".
std::string with_limit(std::string what) {
    const size_t at = what.find("{limit}");
    if (at != std::string::npos) what.replace(at, 7, file_text(limit_file));
    return what;
}

const std::vector<Stop> kStops = {
    {"a function the port lacks",
     [](uint8_t*) {
         zadove::test::use_production_missing_function_path();
         get_function(static_cast<int32_t>(0x8004ABC0));
     },
     "Failed to find function at 0x8004ABC0"},
    {"a break", [](uint8_t*) { do_break(0x80012340); }, "Encountered break at original vram 0x80012340"},
    {"a switch past its table", [](uint8_t*) { switch_error("func_80045A34", 0x80045A50, 0x800F1000); },
     "Switch-case out of bounds in func_80045A34 at 0x80045A50 for jump table at 0x800F1000"},
    {"an unhandled status bit",
     [](uint8_t*) {
         zadove_context ctx = fresh_context();
         cop0_status_write(&ctx, 0x04000001);
     },
     "Unhandled status register bits changed: 0x00000001"},
    {"a syscall",
     [](uint8_t* rdram) {
         zadove_context ctx = fresh_context();
         zadove_syscall_handler(rdram, &ctx, 0x80001230);
     },
     "Encountered syscall at original vram 0x80001230"},
    {"an odd float register in 16-register mode",
     [](uint8_t*) {
         const zadove_context ctx = fresh_context();
         zadove_check_fr(&ctx, 3, "func_80001000");
     },
     "Odd float register f3 used in the 16-register mode in func_80001000"},
    {"an end the runtime forces",
     [](uint8_t*) { didurarizod::error_handling::quick_exit("events", 294, "task_thread_func"); },
     "The program stopped in task_thread_func (events:294)."},
    {"a thread that cannot be made",
     [](uint8_t*) {
         leave_no_room_for_a_thread();
         didurarizod::program_threads::start_thread("console", [] {}).join();
     },
     "The program could not start its console thread: {limit}, too little for its stack (Resource temporarily "
     "unavailable).",
     true},
    {"an exception nothing catches",
     [](uint8_t*) {
         didurarizod::error_handling::stop_on_uncaught_exceptions();
         std::thread([] { throw std::runtime_error("no room left"); }).join();
     },
     "The program stopped on an error nothing handled (no room left)."},
};

TEST(Stops, EachWritesTheSaveTellsOnceInABoxAndEndsWith1) {
    for (const Stop& stop : kStops) {
        SCOPED_TRACE(stop.name);
        TempDir dir;
        box_file = dir.path() / "boxes.txt";
        limit_file = dir.path() / "limit.txt";
        std::vector<uint8_t> saved(kEeprom16kSize);
        for (size_t i = 0; i < saved.size(); i++) saved[i] = static_cast<uint8_t>(i * 13 + 5);
        const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
            save_in(dir.path(), u8"stop_game");
            didurarizod::error_handling::set_callbacks({box_to_file});
            uint8_t* rdram = zadove::test::ConsoleArena::get().rdram();
            didurarizod::init_saving(rdram);
            // The game saves, and its code stops at once: well inside the
            // saving thread's quiet period.
            zadove::save_write_ptr(saved.data(), 0, static_cast<uint32_t>(saved.size()));
            stop.stop(rdram);
            return 99;
        });
        ASSERT_TRUE(zadove::test::exited(run));
        EXPECT_EQ(run.exit_code, 1) << run.output;
        if (!(zadove::test::kSanitized && stop.caps_address_space)) {
            EXPECT_EQ(read_bytes_file(dir.path() / "saves" / "stop_game.bin"), saved);
        }
        const std::string what = with_limit(stop.what);
        const std::string told = what + kEnds;
        EXPECT_EQ(file_text(box_file), told + "\n--\n");
        EXPECT_EQ(count_of(run.output, what), 1u) << run.output;
        EXPECT_NE(run.output.find(told + "\n"), std::string::npos) << run.output;
    }
}

// The saving thread itself cannot be made: nothing was saved yet, and the
// box says which thread and that the address-space limit left no room for
// its stack.
TEST(Stops, ASavingThreadThatCannotBeMadeIsToldAndEndsWith1) {
    TempDir dir;
    box_file = dir.path() / "boxes.txt";
    limit_file = dir.path() / "limit.txt";
    const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
        save_in(dir.path(), u8"stop_game");
        didurarizod::error_handling::set_callbacks({box_to_file});
        uint8_t* rdram = zadove::test::ConsoleArena::get().rdram();
        leave_no_room_for_a_thread();
        didurarizod::init_saving(rdram);
        return 99;
    });
    ASSERT_TRUE(zadove::test::exited(run));
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_EQ(file_text(box_file), with_limit("The program could not start its saving thread: {limit}, too little for "
                                              "its stack (Resource temporarily unavailable).") +
                                       kEnds + "\n--\n");
    EXPECT_NE(file_text(limit_file).find("the address-space limit in force (RLIMIT_AS) is "), std::string::npos);
}

// The user closes the window under the stop's box: the main thread's end,
// status 0 as asked, ends the process while the box is up. The run failed
// before the box was shown, so the status is 1, and the save is written.
TEST(Stops, AnEndUnderTheStopsBoxEndsWith1) {
    TempDir dir;
    std::vector<uint8_t> saved(kEeprom16kSize, 0x5A);
    const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
        save_in(dir.path(), u8"stop_game");
        didurarizod::error_handling::callbacks_t callbacks{};
        // The box stays up; the window's close comes from the main thread.
        callbacks.show_box = [](const char*, void (*)()) {
            std::thread([] { didurarizod::error_handling::end(0); }).detach();
        };
        didurarizod::error_handling::set_callbacks(callbacks);
        didurarizod::init_saving(zadove::test::ConsoleArena::get().rdram());
        zadove::save_write_ptr(saved.data(), 0, static_cast<uint32_t>(saved.size()));
        do_break(0x80012340);
        return 99;
    });
    ASSERT_TRUE(zadove::test::exited(run));
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_EQ(read_bytes_file(dir.path() / "saves" / "stop_game.bin"), saved);
}

// The end that follows a stop stops itself on its way out (an error nothing
// handles in its writing): the process still ends, with status 1 and that
// stop said once, never waiting for another end or box.
TEST(Stops, AStopInsideTheEndsWritingEndsWith1) {
    const zadove::test::ChildRun run = zadove::test::run_in_child(
        [] {
            didurarizod::error_handling::stop_on_uncaught_exceptions();
            didurarizod::error_handling::set_callbacks({[](const char*) {}});
            didurarizod::error_handling::add_end_writer(
                {.begin = [] {},
                 .finish = [](std::chrono::steady_clock::time_point) -> didurarizod::error_handling::WriteReport {
                     throw std::runtime_error("no way to write");
                 },
                 .writing = [] { return std::string("nothing"); }});
            do_break(0x80012340);
            return 99;
        },
        10);
    ASSERT_TRUE(zadove::test::exited(run));
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_EQ(count_of(run.output, "The program stopped on an error nothing handled (no way to write)."), 1u)
        << run.output;
}

// A second stop once the end has told the first (a thread refused at a
// limit, the renderer then failing for the same limit): parked, and nothing
// of it follows the end's "The program ends.".
TEST(Stops, ASecondStopOnceTheEndToldIsNotSaid) {
    const zadove::test::ChildRun run = zadove::test::run_in_child(
        [] {
            // The first stop's box, up while a second thread stops.
            didurarizod::error_handling::set_callbacks({[](const char*) {
                std::thread second([] { didurarizod::error_handling::stop("The renderer could not be set up."); });
                const std::thread::id id = second.get_id();
                second.detach();
                while (!didurarizod::error_handling::came_to_the_end(id)) std::this_thread::yield();
            }});
            didurarizod::error_handling::stop("The program could not start its console thread.");
            return 99;
        },
        10);
    ASSERT_TRUE(zadove::test::exited(run));
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_EQ(count_of(run.output, "The renderer could not be set up."), 0u) << run.output;
    const std::string told = std::string("The program could not start its console thread.") + kEnds + "\n";
    ASSERT_GE(run.output.size(), told.size()) << run.output;
    EXPECT_EQ(run.output.substr(run.output.size() - told.size()), told) << run.output;
}

// The end with the saving thread running: it writes what the game saved
// within its bound however slow the disk is, tells what it could not write
// and decides the status from that, and its box is answered by anything
// that ends the program. A slow or stuck disk is a hook in the writer, never
// a sleep of the test's.
namespace end = didurarizod::error_handling;

[[noreturn]] void hold_for_good() {
    for (;;) pause();
}

// The test's own writer: its file as the end names it, and what the end
// tells where its write fails.
std::string the_tests_file() { return "the test's file"; }
constexpr const char* kTestsFileLost = "The test's file was lost.";
end::WriteReport the_tests_file_lost(std::chrono::steady_clock::time_point) {
    return {end::Written::Failed, kTestsFileLost};
}
// A writer of the test's file that says on standard error when the end asks
// it and when its write is done; that write fails where it `loses` it.
bool loses_its_file = false;
end::end_writer_t saying_writer(bool loses = false) {
    loses_its_file = loses;
    return {.begin = [] { std::fprintf(stderr, "write begun\n"); },
            .finish =
                [](std::chrono::steady_clock::time_point until) {
                    std::fprintf(stderr, "write finished\n");
                    return loses_its_file ? the_tests_file_lost(until) : end::WriteReport{};
                },
            .writing = the_tests_file};
}

// What the saving thread's writer meets on its way to disk.
enum class Disk {
    Slow,         // every flush takes longer than the end's notice
    NeverDone,    // the flush never returns
    Gone,         // the save folder went: the write fails
    StopInWrite,  // the first write stops the program on the saving thread
    // The first write is under way when the end begins on another thread,
    // and stops the program then: the saving thread comes to the end too.
    StopInWriteOnceTheEndBegan,
    // The first write is under way when the end begins, and fails then
    // (the save folder goes): the end's, never the run's notice.
    FailsOnceTheEndBegan,
    // The first write is under way when the end begins, and the saving
    // thread crashes then (marked as the crash handler marks it, and held
    // there for good): told as a crash, never as a slow disk.
    CrashesOnceTheEndBegan,
    // The game saves once the end has asked its writers, before it asks the
    // saves' (another writer is asked first), and that write fails (the
    // save folder is a file): the end's too.
    FailsBeforeTheSavesAreAsked,
};

// The slow disk's box, shown without waiting: kept in its own file.
fs::path notice_file;
std::atomic<bool> noticed{false};
void notice_to_file(const char* text, void (*)()) {
    keep_box(notice_file, text);
    noticed.store(true);
    noticed.notify_all();
}

struct Case {
    const char* name;
    Disk disk;
    int status;                            // what the child's end asks for
    int exit_code;                         // what the process ends with
    bool saved;                            // the game's save is on disk after the end
    std::vector<std::string> said;         // each said exactly once on standard error
    std::string box;                       // the box's text, empty: no box
    std::vector<std::string> unsaid = {};  // never said
};

std::string save_of(const fs::path& dir) { return (dir / "saves" / "end_game.bin").string(); }

TEST(End, WritesTheSaveWithinItsBoundAndTellsWhatItCouldNot) {
    const std::string finishing = "The program is finishing writing the save file ";
    const std::string in_time = " could not be written in time: the disk did not finish the write.";
    const std::string lost = "The progress of this run since the last save that reached the file is lost.";
    const std::string stopped = "The program stopped on an error nothing handled (the write stopped).";
    const std::vector<Case> cases = {
        {"a slow disk is waited for and said", Disk::Slow, 0, 0, true, {finishing}, ""},
        {"a disk that never finishes is given up and told",
         Disk::NeverDone,
         0,
         1,
         false,
         {finishing, in_time},
         "in time"},
        {"a last write that fails is told once, by the end", Disk::Gone, 0, 1, false, {lost}, lost},
        {"a stop in the saving thread's write writes the save again",
         Disk::StopInWrite,
         1,
         1,
         true,
         {stopped},
         stopped},
        {"a saving thread that comes to the end in its write is not waited for: the end writes the save",
         Disk::StopInWriteOnceTheEndBegan,
         0,
         1,
         true,
         {stopped},
         "",
         {in_time}},
        {"a write under way when the end begins that fails is the end's to tell",
         Disk::FailsOnceTheEndBegan,
         0,
         1,
         false,
         {"end_game.bin (Not a directory). " + lost},
         "end_game.bin (Not a directory). " + lost,
         {"The game goes on"}},
        {"a saving thread that crashes in the end's write is told as a crash, not waited for",
         Disk::CrashesOnceTheEndBegan,
         0,
         1,
         false,
         {" could not be written: the program crashed while writing it."},
         "",
         {in_time}},
        {"a write that fails once the end asked its writers, before the saves', is the end's to tell",
         Disk::FailsBeforeTheSavesAreAsked,
         0,
         1,
         false,
         {"end_game.bin (Not a directory). " + lost},
         "end_game.bin (Not a directory). " + lost,
         {"The game goes on"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        box_file = dir.path() / "boxes.txt";
        notice_file = dir.path() / "notice.txt";
        std::vector<uint8_t> saved(kEeprom16kSize);
        for (size_t i = 0; i < saved.size(); i++) saved[i] = static_cast<uint8_t>(i * 7 + 3);
        const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
            save_in(dir.path(), u8"end_game");
            // The slow disk's box is the shell's, shown without waiting.
            end::set_callbacks({box_to_file, c.disk == Disk::Slow ? notice_to_file : nullptr});
            end::stop_on_uncaught_exceptions();
            end::set_end_write_notice_for_tests(std::chrono::milliseconds(1));
            if (c.disk == Disk::NeverDone) end::set_end_write_limit_for_tests(std::chrono::milliseconds(1500));
            // Well within the child's alarm, for a wait that would run to it.
            if (c.disk == Disk::StopInWriteOnceTheEndBegan || c.disk == Disk::CrashesOnceTheEndBegan)
                end::set_end_write_limit_for_tests(std::chrono::seconds(10));
            if (c.disk == Disk::FailsBeforeTheSavesAreAsked) {
                static fs::path folder;
                static const std::vector<uint8_t>* image;
                folder = dir.path() / "saves";
                image = &saved;
                // Asked before the saves' writer: the game saves then, and
                // the file swap's handshake waits until that write failed.
                end::add_end_writer({.begin =
                                         [] {
                                             fs::remove_all(folder);
                                             std::FILE* file = std::fopen(folder.c_str(), "w");
                                             if (file != nullptr) std::fclose(file);
                                             zadove::save_write_ptr(image->data(), 0,
                                                                    static_cast<uint32_t>(image->size()));
                                             didurarizod::change_save_file(u8"", u8"end_game");
                                         },
                                     .finish = [](std::chrono::steady_clock::time_point) { return end::WriteReport{}; },
                                     .writing = the_tests_file});
            }
            didurarizod::init_saving(zadove::test::ConsoleArena::get().rdram());
            static std::atomic<int> writes{0};
            static std::atomic<bool> slow{false};
            static std::atomic<bool> in_write{false};
            static Disk disk;
            static fs::path saves;
            disk = c.disk;
            saves = dir.path() / "saves";
            safe_file::on_sync_for_tests([](const fs::path&) {
                if (disk == Disk::FailsOnceTheEndBegan && !in_write.exchange(true)) {
                    while (!end::end_has_begun()) std::this_thread::yield();
                    fs::rename(saves, saves.string() + ".gone");
                    std::FILE* file = std::fopen(saves.c_str(), "w");
                    if (file != nullptr) std::fclose(file);
                }
                // The flush outlasts the end's notice: it returns once the
                // slow disk's box is up.
                if (slow.load()) noticed.wait(false);
                if (disk == Disk::NeverDone) hold_for_good();
                if (disk == Disk::StopInWrite && writes.fetch_add(1) == 0)
                    throw std::runtime_error("the write stopped");
                if (disk == Disk::StopInWriteOnceTheEndBegan && !in_write.exchange(true)) {
                    while (!end::end_has_begun()) std::this_thread::yield();
                    throw std::runtime_error("the write stopped");
                }
                if (disk == Disk::CrashesOnceTheEndBegan && !in_write.exchange(true)) {
                    // Once the end has asked its writers: a crash before it
                    // is one after which the end asks none.
                    while (!end::end_tells_write_failures()) std::this_thread::yield();
                    end::mark_crashed();
                    hold_for_good();
                }
            });
            if (c.disk == Disk::Gone) {
                fs::remove_all(dir.path() / "saves");
                std::FILE* file = std::fopen((dir.path() / "saves").c_str(), "w");
                if (file != nullptr) std::fclose(file);
            }
            if (c.disk != Disk::FailsBeforeTheSavesAreAsked) {
                zadove::save_write_ptr(saved.data(), 0, static_cast<uint32_t>(saved.size()));
            }
            // The stop comes from the saving thread's own pass.
            if (c.disk == Disk::StopInWrite) hold_for_good();
            slow.store(c.disk == Disk::Slow);
            if (c.disk == Disk::FailsOnceTheEndBegan || c.disk == Disk::StopInWriteOnceTheEndBegan ||
                c.disk == Disk::CrashesOnceTheEndBegan) {
                while (!in_write.load()) std::this_thread::yield();
            }
            end::end(c.status);
            return 99;
        });
        ASSERT_TRUE(zadove::test::exited(run));
        EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
        if (c.saved) {
            EXPECT_EQ(read_bytes_file(save_of(dir.path())), saved);
        } else {
            std::error_code ec;
            EXPECT_FALSE(fs::is_regular_file(save_of(dir.path()), ec) && read_bytes_file(save_of(dir.path())) == saved);
        }
        for (const std::string& line : c.said) EXPECT_EQ(count_of(run.output, line), 1u) << line << "\n" << run.output;
        for (const std::string& line : c.unsaid)
            EXPECT_EQ(count_of(run.output, line), 0u) << line << "\n" << run.output;
        if (c.disk == Disk::Slow) {
            // The box says what standard error says: the file on its way,
            // and that the program ends once it is written.
            const std::string notice = fs::exists(notice_file) ? file_text(notice_file) : std::string();
            EXPECT_EQ(count_of(notice, finishing + save_of(dir.path()) +
                                           ": the disk is slow; it waits up to 30 s for it, and ends once it is "
                                           "written.\n--\n"),
                      1u)
                << notice;
        }
        const std::string boxes = fs::exists(box_file) ? file_text(box_file) : std::string();
        if (c.box.empty()) {
            EXPECT_EQ(boxes, "");
        } else {
            // One end's box (a write that failed during the run has a box
            // of its own before it).
            EXPECT_EQ(count_of(boxes, std::string(kEnds) + "\n--\n"), 1u) << boxes;
            EXPECT_EQ(count_of(boxes, c.box), 1u) << boxes;
        }
    }
}

// Every writer added is asked at the end, however many there are (the
// saves, the mods' configuration, the settings, the renderer's own
// settings, and more); one added again through its handle replaces itself.
// Two writers whose functions are one (as the linker may fold the same
// code) are two writers all the same.
template <int N>
void begin_writer() {
    std::fprintf(stderr, "writer %d asked\n", N);
}
template <int N>
end::WriteReport finish_writer(std::chrono::steady_clock::time_point) {
    std::fprintf(stderr, "writer %d done\n", N);
    return {};
}
template <int N>
end::end_writer_handle writer_handle;
template <int... N>
void add_writers(std::integer_sequence<int, N...>) {
    (end::add_end_writer(
         writer_handle<N>,
         {.begin = begin_writer<N>, .finish = finish_writer<N>, .writing = [] { return std::string("a file"); }}),
     ...);
}

TEST(End, AsksEveryWriterAdded) {
    constexpr int kWriters = 6;
    const zadove::test::ChildRun run = zadove::test::run_in_child([] {
        add_writers(std::make_integer_sequence<int, kWriters>());
        add_writers(std::integer_sequence<int, 2>());
        static end::end_writer_handle one_begin, same_begin;
        end::add_end_writer(one_begin, {.begin = begin_writer<kWriters>,
                                        .finish = finish_writer<kWriters>,
                                        .writing = [] { return std::string(); }});
        end::add_end_writer(same_begin, {.begin = begin_writer<kWriters>,
                                         .finish = finish_writer<kWriters + 1>,
                                         .writing = [] { return std::string(); }});
        end::end(0);
        return 99;
    });
    ASSERT_TRUE(zadove::test::exited(run));
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(count_of(run.output, "writer " + std::to_string(kWriters) + " asked\n"), 2u) << run.output;
    for (const int n : {kWriters, kWriters + 1}) {
        EXPECT_EQ(count_of(run.output, "writer " + std::to_string(n) + " done\n"), 1u) << run.output;
    }
    for (int n = 0; n < kWriters; n++) {
        EXPECT_EQ(count_of(run.output, "writer " + std::to_string(n) + " asked\n"), 1u) << run.output;
        EXPECT_EQ(count_of(run.output, "writer " + std::to_string(n) + " done\n"), 1u) << run.output;
    }
}

// A writer's trouble during the run has one box at a time: while it is up,
// that writer's later failures are said on standard error alone; once it is
// answered, the same fact gets no box again, a new one does; another
// writer's trouble has a box of its own. The end's box takes the place of
// the trouble boxes still up. The shell's boxes are recorded, in order.
TEST(End, EachWritersTroubleHasOneBoxAtATime) {
    namespace end = didurarizod::error_handling;
    const zadove::test::ChildRun run = zadove::test::run_in_child([]() -> int {
        static std::mutex mutex;
        static std::vector<void (*)()> closers;
        end::callbacks_t callbacks{};
        callbacks.show_box = [](const char* text, void (*closed)()) {
            dprintf(STDOUT_FILENO, "shown: %s\n", text);
            // The end's box is answered at once.
            if (std::strncmp(text, "The test stops.", 15) == 0) return closed();
            std::lock_guard lock(mutex);
            closers.push_back(closed);
        };
        callbacks.close_box = [](const char* text) { dprintf(STDOUT_FILENO, "taken down: %s\n", text); };
        end::set_callbacks(callbacks);
        // The user answers the box shown `n`th.
        const auto answer = [](size_t n) {
            void (*closed)() = nullptr;
            {
                std::lock_guard lock(mutex);
                closed = closers.at(n);
            }
            closed();
        };
        const auto on_a_writers_thread = [](const std::function<void()>& tells) { std::thread(tells).join(); };
        std::thread settings([&] {
            end::tell_trouble_notice("settings: the disk is full");
            end::tell_trouble_notice("settings: the disk is full");
            end::tell_trouble_notice("settings: another program took it");
            answer(0);
            end::tell_trouble_notice("settings: the disk is full");
            end::tell_trouble_notice("settings: another program took it");
            end::tell_trouble_notice("settings: the trouble goes on");
        });
        settings.join();
        on_a_writers_thread([] { end::tell_trouble_notice("save: the disk is full"); });
        std::fprintf(stderr, "the end\n");
        end::stop("The test stops.");
    });
    ASSERT_TRUE(zadove::test::exited(run));
    EXPECT_EQ(run.exit_code, 1) << run.output;
    const std::string said = run.output.substr(0, run.output.find("the end\n"));
    // Each notice on standard error, then its box where it has one.
    EXPECT_EQ(said,
              "settings: the disk is full\n"
              "shown: settings: the disk is full\n"
              "settings: the disk is full\n"
              "settings: another program took it\n"
              "settings: the disk is full\n"
              "settings: another program took it\n"
              "shown: settings: another program took it\n"
              "settings: the trouble goes on\n"
              "save: the disk is full\n"
              "shown: save: the disk is full\n")
        << run.output;
    const std::string after = run.output.substr(said.size());
    const size_t taken_settings = after.find("taken down: settings: another program took it\n");
    const size_t taken_save = after.find("taken down: save: the disk is full\n");
    const size_t ends = after.find("shown: The test stops.");
    EXPECT_NE(taken_settings, std::string::npos) << run.output;
    EXPECT_NE(taken_save, std::string::npos) << run.output;
    EXPECT_NE(ends, std::string::npos) << run.output;
    EXPECT_LT(std::max(taken_settings, taken_save), ends) << "taken down before the end's box: " << run.output;
    EXPECT_EQ(after.find("taken down: settings: the disk is full"), std::string::npos) << run.output;
}

// Every writer tells a failed write in the best words it has: its own, made
// now; else (none made, or their telling threw) those made beforehand for a
// lack of memory; else its line, which needs none. Its own words empty (the
// run's last save) tell nothing. The run is failed in each case.
TEST(End, AWritersTroubleIsToldInTheBestWordsItHas) {
    const std::string own = "The test file could not be written (the disk is full).";
    const std::string before = "The test file could not be written (no memory).";
    const std::string none;
    const std::string line = "[Test] a write of the test file failed, and there was no memory to say why\n";
    const struct {
        const char* name;
        const std::string* words;
        const std::string* made_before;
        bool throws;  // the shell's box throws what it was not built for, once
        std::string said;
    } cases[] = {
        {"its own words", &own, &before, false, own + "\nshown: " + own + "\n"},
        {"none made: those made beforehand", nullptr, &before, false, before + "\nshown: " + before + "\n"},
        // Its box taken as up: those made beforehand on standard error alone.
        {"its own throw: those made beforehand", &own, &before, true, own + "\n" + before + "\n"},
        {"none made beforehand: its line", nullptr, nullptr, false, line},
        {"those made beforehand empty: its line", nullptr, &none, false, line},
        {"its own empty: nothing", &none, &before, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        static bool throws;
        throws = c.throws;
        const zadove::test::ChildRun run = zadove::test::run_in_child([&]() -> int {
            end::callbacks_t callbacks{};
            callbacks.show_box = [](const char* text, void (*)()) {
                if (std::exchange(throws, false)) throw 1;
                dprintf(STDOUT_FILENO, "shown: %s\n", text);
            };
            end::set_callbacks(callbacks);
            std::thread([&] {
                end::tell_trouble_in_best_words(c.words, c.made_before,
                                                {.log = "[Test]", .write = "a write of the ", .of = "test file"});
            }).join();
            std::fprintf(stderr, "the end\n");
            end::end(0);
            return 99;
        });
        ASSERT_TRUE(zadove::test::exited(run));
        EXPECT_EQ(run.exit_code, 1) << run.output;
        EXPECT_EQ(run.output.substr(0, run.output.find("the end\n")), c.said) << run.output;
    }
}

// One rule says whose a failed write is to tell: its writer's, in a notice,
// until the end asks the writers; the end's from then on, a write under way
// then too, also when a crash comes after that (the end says it on standard
// error, the crash's box being up). After a crash before the end, the end
// asks none, and it stays the writer's.
TEST(End, AFailedWriteIsTheEndsToTellOnceItAsksItsWriters) {
    enum class Crash { None, BeforeTheEnd, OnceAsked };
    const struct {
        const char* name;
        Crash crash;
    } cases[] = {{"no crash", Crash::None},
                 {"a crash before the end", Crash::BeforeTheEnd},
                 {"a crash once the writers are asked", Crash::OnceAsked}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        static Crash crash;
        crash = c.crash;
        const zadove::test::ChildRun run = zadove::test::run_in_child([]() -> int {
            static const auto asked = [](const char* which) {
                std::fprintf(stderr, "%s asked, the end's to tell: %d\n", which, end::end_tells_write_failures());
            };
            end::add_end_writer({.begin =
                                     [] {
                                         asked("first");
                                         if (crash == Crash::OnceAsked) end::mark_crashed();
                                     },
                                 .finish = the_tests_file_lost,
                                 .writing = the_tests_file});
            end::add_end_writer({.begin = [] { asked("second"); },
                                 .finish =
                                     [](std::chrono::steady_clock::time_point) {
                                         return end::WriteReport{end::Written::Failed, "The other file was lost."};
                                     },
                                 .writing = [] { return std::string("the other file"); }});
            std::fprintf(stderr, "before the end, the end's to tell: %d\n", end::end_tells_write_failures());
            if (crash == Crash::BeforeTheEnd) end::mark_crashed();
            end::end(0);
        });
        ASSERT_TRUE(zadove::test::exited(run));
        EXPECT_EQ(run.exit_code, 1) << run.output;
        EXPECT_EQ(count_of(run.output, "before the end, the end's to tell: 0\n"), 1u) << run.output;
        const bool asks = c.crash != Crash::BeforeTheEnd;
        for (const char* which : {"first", "second"}) {
            EXPECT_EQ(count_of(run.output, std::string(which) + " asked, the end's to tell: 1\n"), asks ? 1u : 0u)
                << run.output;
        }
        EXPECT_EQ(count_of(run.output, "The test's file was lost.\n\nThe other file was lost.\n\nThe program ends.\n"),
                  asks ? 1u : 0u)
            << run.output;
    }
}

// A thread that crashed holding standard error's stdio lock (a crash inside
// an fprintf) holds nothing of the end's: a stop's words are said, the last
// line, and a close with nothing to tell ends; both with status 1.
TEST(End, AThreadThatCrashedHoldingStandardErrorsLockHoldsNoEnd) {
    const struct {
        const char* name;
        const char* stopped;
    } cases[] = {{"a stop", "The test stops."}, {"a close", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        static const char* stopped;
        stopped = c.stopped;
        const zadove::test::ChildRun run = zadove::test::run_in_child(
            []() -> int {
                std::atomic<bool> held{false};
                std::thread([&] {
                    flockfile(stderr);
                    end::mark_crashed();
                    held = true;
                    for (;;) pause();
                }).detach();
                zadove::test::wait_until([&] { return held.load(); });
                end::end(0, stopped);
            },
            20);
        ASSERT_TRUE(zadove::test::exited(run));
        EXPECT_EQ(run.exit_code, 1) << run.output;
        if (*c.stopped != '\0') {
            EXPECT_TRUE(run.output.ends_with(std::string(c.stopped) + kEnds + "\n")) << run.output;
        } else {
            EXPECT_EQ(run.output.find("The program ends."), std::string::npos) << run.output;
        }
    }
}

// A writer's trouble told once an end is under way (a write after a crash,
// which the end does not tell, failing as the end removes what it made)
// gets neither a line nor a box: the game it would say goes on does not.
// The end's words are the last.
TEST(End, AWritersTroubleOnceTheEndIsUnderWayIsNotTold) {
    const zadove::test::ChildRun run = zadove::test::run_in_child([]() -> int {
        end::callbacks_t callbacks{};
        callbacks.show_box = [](const char* text, void (*)()) { dprintf(STDOUT_FILENO, "shown: %s\n", text); };
        end::set_callbacks(callbacks);
        // The crashed thread's report is out once the writer has told.
        static std::atomic<bool> told{false};
        std::atomic<bool> crashed{false};
        std::thread([&] {
            end::note_crash_told(end::CrashTold::Reporting);
            end::mark_crashed();
            crashed = true;
            zadove::test::wait_until([] { return told.load(); });
            end::note_crash_told(end::CrashTold::Reported);
            for (;;) pause();
        }).detach();
        zadove::test::wait_until([&] { return crashed.load(); });
        std::thread([] {
            zadove::test::wait_until([] { return end::end_has_begun(); });
            end::tell_trouble_notice(
                end::write_failure_text({.file = "the test's file", .reason = "Operation canceled"}));
            told = true;
        }).detach();
        end::stop("The test stops.");
    });
    ASSERT_TRUE(zadove::test::exited(run));
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_EQ(run.output.find("The game goes on"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("the test's file"), std::string::npos) << run.output;
    EXPECT_TRUE(run.output.ends_with(std::string("The test stops.") + kEnds + "\n")) << run.output;
}

// The shell's box shown without waiting, which never closes on its own:
// said on standard error as "box: <text>". A slow disk's write finishes once
// such a box is up.
std::mutex box_mutex;
std::condition_variable box_changed;
bool box_up = false;
// What the box shows, on standard output: from the end's last words on,
// standard error points nowhere (didurarizod/end.h, say_line).
void box_to_stdout(const char* text, void (*)()) {
    dprintf(STDOUT_FILENO, "box: %s\n", text);
    std::lock_guard lock(box_mutex);
    box_up = true;
    box_changed.notify_all();
}
end::WriteReport written_once_a_box_is_up(std::chrono::steady_clock::time_point until) {
    std::unique_lock lock(box_mutex);
    if (!box_changed.wait_until(lock, until, [] { return box_up; })) {
        return end::WriteReport{end::Written::Unfinished, "The test's file is not written."};
    }
    return end::WriteReport{};
}

// A writer on such a disk: `writing` names its file, or files where
// `several` says so.
end::end_writer_t on_a_slow_disk(std::string (*writing)(), bool (*several)() = nullptr) {
    return {.begin = [] {}, .finish = written_once_a_box_is_up, .writing = writing, .writes_several = several};
}

// Restart's exec as the tests see it: said, and the process ends with 42.
void replace_with_42() {
    std::fprintf(stderr, "replaced\n");
    std::fflush(stderr);
    _exit(42);
}

// The slow disk's box names every file still on its way, not only the
// first, and a writer whose line names several files (mods.json and the
// mods' configurations) as several, also alone on its way; it says that the
// program ends once they are written, or, for a Restart's end, that it
// starts again then, as it does: it does not end.
TEST(End, TheSlowDisksBoxNamesEveryFileOnItsWay) {
    const struct {
        const char* name;
        void (*add_writers)();
        bool restarts;
        int exit_code;
        std::string box;  // said once in a box, after "box: "
        std::vector<std::string> unsaid = {};
    } cases[] = {
        {"every file on its way, not only the first",
         [] {
             // The slow disks finish once the box is up; the first disk is quick.
             end::add_end_writer({.begin = [] {},
                                  .finish = [](std::chrono::steady_clock::time_point) { return end::WriteReport{}; },
                                  .writing = [] { return std::string("the quick file"); }});
             end::add_end_writer(on_a_slow_disk([] { return std::string("the save file /a/b.bin"); }));
             end::add_end_writer(on_a_slow_disk([] { return std::string("the mods' choices in /a/mods.json"); }));
         },
         false,
         0,
         "The program is finishing writing the save file /a/b.bin and the mods' choices in /a/mods.json: the disk "
         "is slow; it waits up to 30 s for them, and ends once they are written.",
         {"the quick file"}},
        {"a writer of several files, alone on its way",
         [] {
             end::add_end_writer(on_a_slow_disk([] { return std::string("/a/mods.json and the mods' configurations"); },
                                                [] { return true; }));
         },
         false, 0,
         "The program is finishing writing /a/mods.json and the mods' configurations: the disk is slow; it waits up "
         "to 30 s for them, and ends once they are written."},
        {"a Restart's end",
         [] { end::add_end_writer(on_a_slow_disk([] { return std::string("the save file /a/b.bin"); })); }, true, 42,
         "The program is finishing writing the save file /a/b.bin: the disk is slow; it waits up to 30 s for it, and "
         "starts again once it is written."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
            end::set_end_write_notice_for_tests(std::chrono::milliseconds(1));
            end::callbacks_t callbacks{};
            callbacks.show_box = box_to_stdout;
            end::set_callbacks(callbacks);
            c.add_writers();
            end::end(0, {}, c.restarts ? replace_with_42 : nullptr);
            return 99;
        });
        ASSERT_TRUE(zadove::test::exited(run));
        EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
        EXPECT_EQ(count_of(run.output, "box: " + c.box + "\n"), 1u) << run.output;
        for (const std::string& line : c.unsaid)
            EXPECT_EQ(count_of(run.output, line), 0u) << line << "\n" << run.output;
        EXPECT_EQ(count_of(run.output, "replaced\n"), c.restarts ? 1u : 0u) << run.output;
    }
}

// The slow disk's box goes once its files are written, also when the last
// of them is given up on at the bound, before the end's own box tells what
// stopped: it never stays up beside that box saying that the program ends
// once they are written. Nothing is closed where no box was needed.
TEST(End, TheSlowDisksBoxGoesWithItsLastWrite) {
    for (const bool gives_up : {false, true}) {
        SCOPED_TRACE(gives_up ? "the last write given up on" : "every write done");
        static bool given_up;
        given_up = gives_up;
        const zadove::test::ChildRun run = zadove::test::run_in_child([] {
            end::set_end_write_notice_for_tests(std::chrono::milliseconds(1));
            if (given_up) end::set_end_write_limit_for_tests(std::chrono::milliseconds(300));
            end::callbacks_t callbacks{};
            // The end's own box is closed as soon as it is up.
            callbacks.show_box = [](const char* text, void (*closed)()) {
                box_to_stdout(text, closed);
                if (closed != nullptr) closed();
            };
            callbacks.close_box = [](const char* text) { dprintf(STDOUT_FILENO, "closed: %s\n", text); };
            end::set_callbacks(callbacks);
            end::add_end_writer({.begin = [] {},
                                 .finish = given_up ? [](std::chrono::steady_clock::time_point until) {
                                     std::this_thread::sleep_until(until);
                                     return end::WriteReport{end::Written::Unfinished, "The test's file is not written."};
                                 } : written_once_a_box_is_up,
                                 .writing = [] { return std::string("the save file /a/b.bin"); }});
            end::end(1, "The game stopped.");
            return 99;
        });
        ASSERT_TRUE(zadove::test::exited(run));
        const std::string notice =
            "The program is finishing writing the save file /a/b.bin: the disk is slow; it "
            "waits up to " +
            std::string(given_up ? "1" : "30") + " s for it, and ends once it is written.\n";
        const size_t shown = run.output.find("box: " + notice);
        const size_t closed = run.output.find("closed: " + notice);
        const size_t told = run.output.find("box: The game stopped.");
        ASSERT_NE(shown, std::string::npos) << run.output;
        EXPECT_NE(closed, std::string::npos) << run.output;
        EXPECT_LT(shown, closed) << run.output;
        EXPECT_LT(closed, told) << run.output;
        EXPECT_NE(told, std::string::npos) << run.output;
    }
    const zadove::test::ChildRun quick = zadove::test::run_in_child([] {
        end::callbacks_t callbacks{};
        callbacks.show_box = box_to_stdout;
        callbacks.close_box = [](const char* text) { dprintf(STDOUT_FILENO, "closed: %s\n", text); };
        end::set_callbacks(callbacks);
        end::add_end_writer({.begin = [] {},
                             .finish = [](std::chrono::steady_clock::time_point) { return end::WriteReport{}; },
                             .writing = [] { return std::string("the quick file"); }});
        end::end(0);
        return 99;
    });
    ASSERT_TRUE(zadove::test::exited(quick));
    EXPECT_EQ(quick.output.find("closed:"), std::string::npos) << quick.output;
}

// The end's box is answered by whatever else ends the program: OK is never
// needed, and a box whose thread never comes back holds nothing; nor does a
// box shown on the ending thread itself, as where no thread is left for it,
// which a signal ends all the same.
TEST(End, ItsBoxIsAnsweredByAnotherEndTheShellsLookOrASignal) {
    enum class By { AnotherEnd, ShellsLook, Signal };
    struct Answer {
        const char* name;
        By by;
        int signal;
    } const answers[] = {{"a window close or Quit: another end", By::AnotherEnd, 0},
                         {"the display's loss: the shell's look", By::ShellsLook, 0},
                         {"SIGTERM under a box on the ending thread", By::Signal, SIGTERM},
                         {"SIGINT under a box on the ending thread", By::Signal, SIGINT},
                         {"SIGHUP under a box on the ending thread", By::Signal, SIGHUP}};
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.name);
        static Answer answer;
        answer = a;
        const zadove::test::ChildRun run = zadove::test::run_in_child(
            [] {
                static std::atomic<bool> shown{false};
                end::end_on_signals();
                end::callbacks_t callbacks{};
                // The box never closes on its own.
                if (answer.by == By::Signal) {
                    callbacks.message_box = [](const char*) {
                        shown.store(true);
                        for (;;) pause();
                    };
                } else {
                    callbacks.show_box = [](const char*, void (*)()) { shown.store(true); };
                }
                callbacks.answered = [] { return answer.by == By::ShellsLook && shown.load(); };
                end::set_callbacks(callbacks);
                end::add_end_writer({.begin = [] {}, .finish = the_tests_file_lost, .writing = the_tests_file});
                if (answer.by != By::ShellsLook) {
                    std::thread([] {
                        while (!shown.load()) std::this_thread::yield();
                        if (answer.by == By::Signal) {
                            kill(getpid(), answer.signal);
                            for (;;) pause();
                        }
                        end::end(0);
                    }).detach();
                }
                end::end(0);
                return 99;
            },
            10);
        ASSERT_TRUE(zadove::test::exited(run));
        // A write was lost: never status 0.
        EXPECT_EQ(run.exit_code, 1) << run.output;
        EXPECT_EQ(count_of(run.output, std::string("The test's file was lost.") + kEnds), 1u) << run.output;
    }
}

// A close, Quit, a signal or Restart that comes while the end still writes
// is that end's answer: the slow disk's box comes at once, and the end's box
// that follows the writes is not waited for (Restart's replacement is then
// the end's).
TEST(End, AnAnswerDuringTheWritesEndsTheBoxThatFollows) {
    enum class By { AnotherEnd, Signal, Restart };
    struct Answer {
        const char* name;
        By by;
        int exit_code;
    } const answers[] = {{"a window close or Quit: another end", By::AnotherEnd, 1},
                         {"SIGTERM", By::Signal, 1},
                         {"Restart", By::Restart, 42}};
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.name);
        static Answer answer;
        answer = a;
        const zadove::test::ChildRun run = zadove::test::run_in_child(
            []() -> int {
                end::end_on_signals();
                // The slow disk's box would come only after a minute.
                end::set_end_write_notice_for_tests(std::chrono::minutes(1));
                end::callbacks_t callbacks{};
                // Neither box ever closes on its own.
                callbacks.show_box = box_to_stdout;
                end::set_callbacks(callbacks);
                // The disk finishes once the slow disk's box is up.
                end::add_end_writer({.begin =
                                         [] {
                                             std::thread([] {
                                                 if (answer.by == By::Signal) kill(getpid(), SIGTERM);
                                                 if (answer.by == By::Restart) end::end(0, {}, replace_with_42);
                                                 end::end(0);
                                             }).detach();
                                         },
                                     .finish = written_once_a_box_is_up,
                                     .writing = the_tests_file});
                end::stop("The test's code stopped.");
            },
            20);
        ASSERT_TRUE(zadove::test::exited(run));
        EXPECT_EQ(run.exit_code, a.exit_code) << run.output;
        EXPECT_EQ(count_of(run.output, "box: The program is finishing writing the test's file: the disk is slow"), 1u)
            << run.output;
        EXPECT_EQ(count_of(run.output, "box: The test's code stopped." + std::string(kEnds)), 0u) << run.output;
        EXPECT_EQ(count_of(run.output, "The test's code stopped." + std::string(kEnds)), 1u) << run.output;
        EXPECT_EQ(count_of(run.output, "replaced\n"), a.by == By::Restart ? 1u : 0u) << run.output;
    }
}

// The slow disk's notice is said once, however many answers come while the
// files are on their way: a close brings it up, and the closes and signals
// that follow (SIGTERM, SIGINT, SIGHUP, SIGXCPU) say nothing more. The
// signals are raised on the end's own thread, inside its wait for the
// write, which goes on until the end has looked for answers after them.
TEST(End, SaysTheSlowDisksNoticeOnceHoweverManyAnswersCome) {
    const zadove::test::ChildRun run = zadove::test::run_in_child(
        [] {
            end::end_on_signals();
            // The notice would come only after a minute: the first close
            // brings it up.
            end::set_end_write_notice_for_tests(std::chrono::minutes(1));
            end::callbacks_t callbacks{};
            callbacks.show_box = box_to_stdout;
            end::set_callbacks(callbacks);
            end::add_end_writer({.begin = [] { std::thread([] { end::end(0); }).detach(); },
                                 .finish =
                                     [](std::chrono::steady_clock::time_point until) {
                                         // 0: the close's notice awaited; 1: the
                                         // further answers made; 2: looked at.
                                         static int step = 0;
                                         if (step == 0) {
                                             std::unique_lock lock(box_mutex);
                                             if (!box_changed.wait_until(lock, until, [] { return box_up; })) {
                                                 return end::WriteReport{end::Written::Unfinished, "not yet"};
                                             }
                                             lock.unlock();
                                             std::thread([] { end::end(0); }).detach();
                                             for (const int signal : end::kEndSignals) ::kill(::getpid(), signal);
                                             step = 1;
                                             return end::WriteReport{end::Written::Unfinished, "not yet"};
                                         }
                                         // The close's thread parked: its answer is posted too.
                                         if (step == 1) {
                                             step = 2;
                                             return end::WriteReport{end::Written::Unfinished, "not yet"};
                                         }
                                         return end::WriteReport{};
                                     },
                                 .writing = the_tests_file});
            end::end(0);
            return 99;
        },
        20);
    ASSERT_TRUE(zadove::test::exited(run));
    EXPECT_EQ(run.exit_code, 0) << run.output;
    const std::string notice = "The program is finishing writing the test's file: the disk is slow";
    EXPECT_EQ(count_of(run.output, "box: " + notice), 1u) << run.output;
    EXPECT_EQ(count_of(run.output, notice), 2u) << run.output;
}

// Restart replaces the program only when nothing was lost: after a write
// that failed, or one the disk did not finish within the end's bound, the
// end's box tells it and the program ends with status 1, never replaced;
// with every write done the replacement runs.
TEST(End, RestartReplacesTheProgramOnlyWhenEveryWriteIsDone) {
    static constexpr const char* kNotWritten = "The test's file is not written.";
    const struct {
        const char* name;
        end::Written written;
        int exit_code;
        std::string box;  // the end's box, empty: none
    } cases[] = {{"every write done", end::Written::Done, 42, ""},
                 {"a write that failed", end::Written::Failed, 1, kTestsFileLost},
                 {"a write the disk did not finish", end::Written::Unfinished, 1, kNotWritten}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        static end::Written written;
        written = c.written;
        const zadove::test::ChildRun run = zadove::test::run_in_child(
            []() -> int {
                end::set_end_write_limit_for_tests(std::chrono::milliseconds(500));
                // The end's box, closed by OK as soon as it is shown.
                end::set_callbacks({[](const char* text) { dprintf(STDOUT_FILENO, "box: %s\n", text); }});
                end::add_end_writer({.begin = [] {},
                                     .finish =
                                         [](std::chrono::steady_clock::time_point until) {
                                             if (written == end::Written::Failed) return the_tests_file_lost(until);
                                             if (written == end::Written::Unfinished) {
                                                 // The disk never answers: each wait lasts all its time.
                                                 std::this_thread::sleep_until(until);
                                                 return end::WriteReport{written, kNotWritten};
                                             }
                                             return end::WriteReport{};
                                         },
                                     .writing = the_tests_file});
                end::end(0, {}, replace_with_42);
            },
            20);
        ASSERT_TRUE(zadove::test::exited(run));
        EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
        EXPECT_EQ(count_of(run.output, "replaced\n"), c.box.empty() ? 1u : 0u) << run.output;
        EXPECT_EQ(count_of(run.output, "box: "), c.box.empty() ? 0u : 1u) << run.output;
        if (!c.box.empty()) {
            EXPECT_EQ(count_of(run.output, "box: " + c.box + kEnds + "\n"), 1u) << run.output;
        }
    }
}

}  // namespace

namespace {

// What the mods' configuration thread meets in its writes of mods.json.
enum class ModsDisk {
    FailsInTheRun,       // the folder goes before the first write reaches it
    FailsThenComesBack,  // the same, and it is back before the end
    FailsAtTheEnd,       // it goes under the end's own write
    StopInWrite,         // the first write stops the program on that thread
    // The first write is about to make its file when the end begins on
    // another thread, and stops the program then: the thread comes to the
    // end too, with nothing of its write on disk.
    StopInWriteOnceTheEndBegan,
};

struct ModsCase {
    const char* name;
    ModsDisk disk;
    int exit_code;
    bool written;                          // mods.json holds the change after the end
    std::vector<std::string> boxes;        // each box's text, in order
    std::vector<std::string> unsaid = {};  // never said
};

// The mods' choices and options are told as the save is: a write during
// the run that fails is said once, in a notice the game goes on after, and
// written again; at the end a write that failed is told with the file in
// the end's box and makes the status 1; a write a stop cut short on the
// thread itself is written again by the end, and so is one whose thread
// came to the end, which the end does not wait for. What is written here
// is the start's own record of the game mode, no choice of the player's:
// the notice and the end say it could not be written, and no more. The data
// folder becomes a file under the write (the hook runs on the writing
// thread, just before its flush), so the write fails as on a folder gone.
TEST(End, TellsTheModsWritesAsTheSaves) {
    const std::string notice = " (Not a directory). The game goes on once this box is closed.";
    const std::string not_written = " (Not a directory).";
    const std::string choices = "choices";
    const std::string stopped = "The mods' write stopped.";
    const std::string list = "Failed to write to the mod list {data}/mods.json";
    const std::vector<ModsCase> cases = {
        {"a write in the run that fails is told once, and by the end",
         ModsDisk::FailsInTheRun,
         1,
         false,
         {list + notice, list + not_written + kEnds},
         {choices}},
        {"a write that reaches the file after one that failed ends the trouble",
         ModsDisk::FailsThenComesBack,
         1,
         true,
         {list + notice},
         {choices}},
        {"the end's own write that fails is told by the end alone",
         ModsDisk::FailsAtTheEnd,
         1,
         false,
         {list + not_written + kEnds},
         {"The game goes on", choices}},
        {"a stop in the thread's write is written again by the end",
         ModsDisk::StopInWrite,
         1,
         true,
         {stopped + kEnds},
         {"Failed to write"}},
        {"a thread that comes to the end in its write is not waited for: the end writes the list",
         ModsDisk::StopInWriteOnceTheEndBegan,
         1,
         true,
         {},
         {"Failed to write", "in time"}},
    };
    for (const ModsCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path data = dir.path() / "data";
        fs::create_directories(data);
        box_file = dir.path() / "boxes.txt";
        const zadove::test::ChildRun run = zadove::test::run_in_child(
            [&] {
                static ModsDisk disk;
                static fs::path folder;
                static std::atomic<int> syncs{0};
                static std::atomic<bool> in_write{false};
                disk = c.disk;
                folder = data;
                zadove::register_config_path(data);
                end::set_callbacks({box_to_file});
                didurarizod::console_clock::use_stepped();
                zadove::mods::initialize_mods();
                if (c.disk == ModsDisk::StopInWriteOnceTheEndBegan) {
                    // Well within the child's alarm, for a wait that would
                    // run to the bound.
                    end::set_end_write_limit_for_tests(std::chrono::seconds(3));
                    safe_file::on_write_step_for_tests([](safe_file::WriteStep step, const fs::path&) {
                        if (step != safe_file::WriteStep::Opening || in_write.exchange(true)) return;
                        while (!end::end_has_begun()) std::this_thread::yield();
                        end::stop("The mods' write stopped.");
                    });
                }
                safe_file::on_sync_for_tests([](const fs::path&) {
                    if (disk == ModsDisk::StopInWriteOnceTheEndBegan || syncs.fetch_add(1) != 0) return;
                    if (disk == ModsDisk::StopInWrite) end::stop("The mods' write stopped.");
                    fs::rename(folder, folder.string() + ".gone");
                    std::FILE* file = std::fopen(folder.c_str(), "w");
                    if (file != nullptr) std::fclose(file);
                });
                zadove::mods::set_latest_game_mode_id("chosen");
                if (c.disk != ModsDisk::FailsAtTheEnd) {
                    // The quiet period ends: the thread writes during the run.
                    const auto quiet_until = didurarizod::ConsoleClock::now() + zadove::mods::kConfigSaveQuietPeriod;
                    if (!didurarizod::console_clock::wait_for_waiter(quiet_until)) return 98;
                    didurarizod::console_clock::advance(zadove::mods::kConfigSaveQuietPeriod);
                    // Its notice (or the stop's end) comes from that write.
                    // The whole box, not only its file: an end that comes
                    // while the stop's box is being shown answers it at once.
                    // A write that stops once the end began is under way.
                    if (c.disk == ModsDisk::StopInWriteOnceTheEndBegan) {
                        while (!in_write.load()) std::this_thread::yield();
                    } else {
                        while (!box_shown()) std::this_thread::yield();
                    }
                }
                if (c.disk == ModsDisk::FailsThenComesBack) {
                    fs::remove(folder);
                    fs::rename(folder.string() + ".gone", folder);
                }
                end::end(0);
                return 99;
            },
            // Each of the end's removals waits a while for the step a write
            // stopped in.
            20);
        ASSERT_TRUE(zadove::test::exited(run));
        EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
        std::string boxes;
        for (std::string box : c.boxes) {
            const size_t at = box.find("{data}");
            if (at != std::string::npos) box.replace(at, 6, data.string());
            boxes += box + "\n--\n";
            EXPECT_EQ(count_of(run.output, box), 1u) << box << "\n" << run.output;
        }
        EXPECT_EQ(fs::exists(box_file) ? file_text(box_file) : std::string(), boxes);
        for (const std::string& line : c.unsaid)
            EXPECT_EQ(count_of(run.output, line), 0u) << line << "\n" << run.output;
        const fs::path mods_json = data / "mods.json";
        std::error_code ec;
        EXPECT_EQ(fs::is_regular_file(mods_json, ec) && file_text(mods_json).find("\"chosen\"") != std::string::npos,
                  c.written);
        EXPECT_FALSE(fs::exists(data / "mods.json.temp", ec));
    }
}

}  // namespace

namespace {

// Every signal that ends the program through its end writes what the run
// holds first and ends with status 0 as asked; a soft limit of CPU time
// reached (SIGXCPU) among them, which would end the process at once.
TEST(EndSignals, EachWritesFirstAndEndsWith0) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGXCPU}) {
        SCOPED_TRACE(strsignal(signal));
        static int sent;
        sent = signal;
        const zadove::test::ChildRun run = zadove::test::run_in_child([]() -> int {
            end::end_on_signals();
            end::add_end_writer(saying_writer());
            kill(getpid(), sent);
            hold_for_good();
        });
        ASSERT_TRUE(zadove::test::exited(run));
        EXPECT_EQ(run.exit_code, 0) << run.output;
        EXPECT_EQ(count_of(run.output, "write begun\nwrite finished\n"), 1u) << run.output;
        EXPECT_EQ(count_of(run.output, "[ZADOVE] Signal " + std::to_string(signal) + " ("), 1u) << run.output;
    }
}

// An end a signal asked for tells what it lost in its box and on standard
// error, and ends within its bound with no answer to that box (no one
// there, a display that never draws it): a kill, a logout, a shutdown. A
// write was lost, so the status is 1.
TEST(EndSignals, EachEndsUnderABoxNoOneAnswers) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGXCPU}) {
        SCOPED_TRACE(strsignal(signal));
        static int sent;
        sent = signal;
        const zadove::test::ChildRun run = zadove::test::run_in_child(
            []() -> int {
                end::end_on_signals();
                end::set_end_box_after_a_signal_for_tests(std::chrono::milliseconds(100));
                end::callbacks_t callbacks{};
                // The box never closes.
                callbacks.show_box = box_to_stdout;
                end::set_callbacks(callbacks);
                end::add_end_writer({.begin = [] {}, .finish = the_tests_file_lost, .writing = the_tests_file});
                kill(getpid(), sent);
                hold_for_good();
            },
            20);
        ASSERT_TRUE(zadove::test::exited(run));
        EXPECT_EQ(run.exit_code, 1) << run.output;
        EXPECT_EQ(count_of(run.output, "box: The test's file was lost." + std::string(kEnds)), 1u) << run.output;
        EXPECT_EQ(count_of(run.output, "The test's file was lost." + std::string(kEnds)), 2u) << run.output;
    }
}

// A file-size limit smaller than the save: its write fails (EFBIG) and is
// told as any last write that failed, with the file and why, and the status
// is 1; SIGXFSZ ends nothing at once, and no temporary file is left.
TEST(EndSignals, AWritePastTheFileSizeLimitIsToldAsAWriteThatFailed) {
    TempDir dir;
    box_file = dir.path() / "boxes.txt";
    const std::vector<uint8_t> saved(kEeprom16kSize, 0x3C);
    const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
        save_in(dir.path(), u8"limit_game");
        end::set_callbacks({box_to_file});
        end::end_on_signals();
        didurarizod::init_saving(zadove::test::ConsoleArena::get().rdram());
        const struct rlimit limit { kEeprom16kSize / 2, RLIM_INFINITY };
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 98;
        zadove::save_write_ptr(saved.data(), 0, static_cast<uint32_t>(saved.size()));
        end::end(0);
    });
    ASSERT_TRUE(zadove::test::exited(run));
    EXPECT_EQ(run.exit_code, 1) << run.output;
    const fs::path save = dir.path() / "saves" / "limit_game.bin";
    const std::string told = "Failed to write to the save file " + save.string() + " (File too large). ";
    const std::string boxes = file_text(box_file);
    EXPECT_EQ(count_of(boxes, told), 1u) << boxes;
    EXPECT_EQ(count_of(boxes, std::string(kEnds) + "\n--\n"), 1u) << boxes;
    EXPECT_EQ(count_of(run.output, told), 1u) << run.output;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path() / "saves", ec)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos) << entry.path();
    }
}

}  // namespace

namespace {

// A signal handler that must end the program (the crash handler, for a
// fault on the lost display) hands the end to a thread that can run it, as
// the end's own handler does, and parks: before the end, the signal thread
// writes first and ends with status 1; under the end's box, which never
// closes, the process ends in the handler, with the end's status.
TEST(EndSignals, AnEndFromASignalHandlerRunsWhereTheEndCanRun) {
    struct Case {
        const char* name;
        bool under_the_box;
    } const cases[] = {{"before the end", false}, {"under the end's box", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        static bool under_the_box;
        under_the_box = c.under_the_box;
        const zadove::test::ChildRun run = zadove::test::run_in_child([]() -> int {
            end::end_on_signals();
            struct sigaction action {};
            action.sa_handler = [](int) { end::ask_a_failed_end_from_a_handler(); };
            sigemptyset(&action.sa_mask);
            sigaction(SIGUSR2, &action, nullptr);
            // A thread of its own meets what ends the program.
            static const auto meet = [] {
                std::thread([] {
                    pthread_kill(pthread_self(), SIGUSR2);
                    hold_for_good();
                }).detach();
            };
            end::callbacks_t callbacks{};
            callbacks.show_box = [](const char* text, void (*)()) {
                dprintf(STDOUT_FILENO, "box: %s\n", text);
                meet();
            };
            end::set_callbacks(callbacks);
            end::add_end_writer(saying_writer(under_the_box));
            if (under_the_box) end::end(0);
            meet();
            hold_for_good();
        });
        ASSERT_TRUE(zadove::test::exited(run));
        EXPECT_EQ(run.exit_code, 1) << run.output;
        EXPECT_EQ(count_of(run.output, "write begun\nwrite finished\n"), 1u) << run.output;
        EXPECT_EQ(count_of(run.output, "box: The test's file was lost." + std::string(kEnds)),
                  c.under_the_box ? 1u : 0u)
            << run.output;
    }
}

}  // namespace
