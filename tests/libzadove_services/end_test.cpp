// The one end of the process with the saving thread running: it writes what
// the game saved within its bound however slow the disk is, tells what it
// could not write and decides the status from that, and its box is answered
// by anything that ends the program. Each case in a child of its own, with
// the box standing for the shell's; a slow or stuck disk is a hook in the
// writer, never a sleep of the test's.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "didurarizod/error_handling.h"
#include "safe_file/safe_file.h"
#include "zadove/saves.h"
#include "zadove/zadove.h"
#include "zadove_test/child_process.h"
#include "zadove_test/files.h"
#include "zadove_test/harness.h"

namespace {

namespace fs = std::filesystem;
namespace end = didurarizod::error_handling;
using zadove::test::read_bytes_file;
using zadove::test::TempDir;

constexpr size_t kEeprom16kSize = 2048;
constexpr const char* kEnds = "\n\nThe program ends.";

fs::path box_file;
void box_to_file(const char* text) {
    std::FILE* file = std::fopen(box_file.c_str(), "a");
    if (file == nullptr) return;
    std::fprintf(file, "%s\n--\n", text);
    std::fclose(file);
}

std::string file_text(const fs::path& path) {
    const std::vector<uint8_t> bytes = read_bytes_file(path);
    return std::string(bytes.begin(), bytes.end());
}

size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

[[noreturn]] void hold_for_good() {
    for (;;) pause();
}

// What the saving thread's writer meets on its way to disk.
enum class Disk {
    Slow,         // every flush takes longer than the end's notice
    NeverDone,    // the flush never returns
    Gone,         // the save folder went: the write fails
    StopInWrite,  // the first write stops the program on the saving thread
};

struct Case {
    const char* name;
    Disk disk;
    int status;                     // what the child's end asks for
    int exit_code;                  // what the process ends with
    bool saved;                     // the game's save is on disk after the end
    std::vector<std::string> said;  // each said exactly once on standard error
    std::string box;                // the box's text, empty: no box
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        box_file = dir.path() / "boxes.txt";
        std::vector<uint8_t> saved(kEeprom16kSize);
        for (size_t i = 0; i < saved.size(); i++) saved[i] = static_cast<uint8_t>(i * 7 + 3);
        const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
            zadove::register_config_path(dir.path());
            zadove::set_save_type(zadove::SaveType::Eeprom16k);
            zadove::set_current_game_id(u8"end_game");
            end::set_callbacks({box_to_file});
            end::stop_on_uncaught_exceptions();
            if (c.disk == Disk::NeverDone) end::set_end_write_limit_for_tests(std::chrono::milliseconds(1500));
            didurarizod::init_saving(zadove::test::ConsoleArena::get().rdram());
            static std::atomic<int> writes{0};
            static std::atomic<bool> slow{false};
            static Disk disk;
            disk = c.disk;
            safe_file::on_sync_for_tests([](const fs::path&) {
                // Twice the end's notice, from a moment before the end.
                if (slow.load()) std::this_thread::sleep_for(std::chrono::seconds(2));
                if (disk == Disk::NeverDone) hold_for_good();
                if (disk == Disk::StopInWrite && writes.fetch_add(1) == 0)
                    throw std::runtime_error("the write stopped");
            });
            if (c.disk == Disk::Gone) {
                fs::remove_all(dir.path() / "saves");
                std::FILE* file = std::fopen((dir.path() / "saves").c_str(), "w");
                if (file != nullptr) std::fclose(file);
            }
            zadove::save_write_ptr(saved.data(), 0, static_cast<uint32_t>(saved.size()));
            // The stop comes from the saving thread's own pass.
            if (c.disk == Disk::StopInWrite) hold_for_good();
            slow.store(c.disk == Disk::Slow);
            end::end(c.status);
            return 99;
        });
        ASSERT_TRUE(run.exited) << run.describe() << "\n" << run.output;
        EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
        if (c.saved) {
            EXPECT_EQ(read_bytes_file(save_of(dir.path())), saved);
        } else {
            std::error_code ec;
            EXPECT_FALSE(fs::is_regular_file(save_of(dir.path()), ec) && read_bytes_file(save_of(dir.path())) == saved);
        }
        for (const std::string& line : c.said) EXPECT_EQ(count_of(run.output, line), 1u) << line << "\n" << run.output;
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

// The end's box is answered by whatever else ends the program: OK is never
// needed, and a box whose thread never comes back holds nothing.
TEST(End, ItsBoxIsAnsweredByAnotherEndOrTheShellsLook) {
    struct Answer {
        const char* name;
        bool by_another_end;
    } const answers[] = {{"a window close or signal: another end", true},
                         {"the display's loss: the shell's look", false}};
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.name);
        static bool by_another_end;
        by_another_end = a.by_another_end;
        const zadove::test::ChildRun run = zadove::test::run_in_child(
            [] {
                static std::atomic<bool> shown{false};
                end::callbacks_t callbacks{};
                // The box never closes on its own.
                callbacks.show_box = [](const char*, void (*)()) { shown.store(true); };
                callbacks.answered = [] { return !by_another_end && shown.load(); };
                end::set_callbacks(callbacks);
                end::add_end_writer({[] {},
                                     [](std::chrono::steady_clock::time_point) {
                                         return end::WriteReport{end::Written::Failed, "The test's file was lost."};
                                     },
                                     [] { return std::string("the test's file"); }});
                if (by_another_end) {
                    std::thread([] {
                        while (!shown.load()) std::this_thread::yield();
                        end::end(0);
                    }).detach();
                }
                end::end(0);
                return 99;
            },
            10);
        ASSERT_TRUE(run.exited) << run.describe() << "\n" << run.output;
        // A write was lost: never status 0.
        EXPECT_EQ(run.exit_code, 1) << run.output;
        EXPECT_EQ(count_of(run.output, std::string("The test's file was lost.") + kEnds), 1u) << run.output;
    }
}

}  // namespace
