// The program's threads that may find no memory: the writers of the user's
// files (the saves', the settings', the renderer's configuration's, the
// mods') and a box's thread. Each is told as a lack of memory in the words of the limit
// in force, never as an error nothing handled, and the end after it neither
// waits for it nor calls the disk slow. Every allocation of this binary goes
// through the operator new below, which refuses the next one made on the
// thread of a chosen name, or every one made there until memory comes back:
// then the C library's too (outside the sanitizers, which own them), as a
// thread-local's first use registers its destructor with one. Each case
// runs in a child of its own.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "didurarizod/end.h"
#include "didurarizod/end_writers.h"
#include "didurarizod/error_handling.h"
#include "didurarizod/write_behind.h"
#include "launcher.h"
#include "message_box.h"
#include "orva_configuration_writer.h"
#include "program.h"
#include "renderer_context.h"
#include "zadove/mod_facade.h"
#include "zadove/mods.h"
#include "zadove/saves.h"
#include "zadove/zadove.h"
#include "zadove_test/child_process.h"
#include "zadove_test/files.h"
#include "zadove_test/sanitizers.h"
#include "zadove_test/settings_written.h"

namespace {

// The thread whose allocations are refused, by its name (16 bytes at most,
// as the system keeps it); none while `armed` is false. `every`: all of
// them until memory_back, else the next one.
char refused_on[16];
std::atomic<bool> armed{false};
std::atomic<bool> every{false};

void refuse_next_allocation_on(const char* thread) {
    std::strncpy(refused_on, thread, sizeof refused_on - 1);
    armed.store(true);
}

void refuse_every_allocation_on(const char* thread) {
    every.store(true);
    refuse_next_allocation_on(thread);
}

void memory_back() {
    armed.store(false);
    every.store(false);
}

bool on_the_refused_thread() {
    char name[16] = {};
    prctl(PR_GET_NAME, name, 0, 0, 0);
    return std::strcmp(name, refused_on) == 0;
}

bool refused_here() {
    if (!armed.load(std::memory_order_relaxed) || !on_the_refused_thread()) return false;
    return every.load() || armed.exchange(false);
}

}  // namespace

void* operator new(size_t size) {
    if (refused_here()) throw std::bad_alloc();
    if (void* block = std::malloc(size != 0 ? size : 1)) return block;
    throw std::bad_alloc();
}
// What malloc gave goes back to free: under AddressSanitizer the library's
// delete would take it for a mismatch. Not inlined, so that the compiler
// sees the pair, not a free of what new gave.
__attribute__((noinline)) void operator delete(void* block) noexcept { std::free(block); }
__attribute__((noinline)) void operator delete(void* block, size_t) noexcept { std::free(block); }

#if !defined(__SANITIZE_ADDRESS__)
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);

namespace {
bool c_allocation_refused() {
    if (!every.load(std::memory_order_relaxed) || !armed.load() || !on_the_refused_thread()) return false;
    errno = ENOMEM;
    return true;
}
}  // namespace

extern "C" void* malloc(size_t size) { return c_allocation_refused() ? nullptr : __libc_malloc(size); }
extern "C" void* calloc(size_t count, size_t size) {
    return c_allocation_refused() ? nullptr : __libc_calloc(count, size);
}
#endif

namespace {

namespace fs = std::filesystem;
namespace end = didurarizod::error_handling;

size_t count_of(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
    return count;
}

// Each thread meets the refusal at its first allocation of its work, and
// the end comes once the thread is done with it, and writes again what a
// writer could not. Under an address-space
// limit (not under the sanitizers, whose reservations it refuses) the
// words name it.
TEST(ThreadsOutOfMemory, AThreadWithoutMemoryIsToldInTheLimitsWordsAndTheEndWaitsForNothing) {
    zadove::test::TempDir dir;
    // Under the sanitizers no limit follows: the words end with what is
    // around them, the writer's ")" or the box's line.
    const auto memory = [](const char* end) {
        return zadove::test::kSanitized
                   ? std::string("Cannot allocate memory") + end
                   : std::string("Cannot allocate memory: the address-space limit in force (RLIMIT_AS) is ");
    };
    const struct {
        const char* name;
        const char* thread;
        // Hands the thread its work and waits until it is done with it.
        std::function<void(const fs::path& file)> work;
        const char* file;
        // What is said of it, with the lack of memory's words after it.
        std::string said;
        int status;
        // It comes after the end's words: nothing of it is said, and the
        // end's words are the last.
        bool after_the_end = false;
    } cases[] = {
        {"the settings' writer", "Settings Save",
         [](const fs::path& file) {
             Settings settings;
             settings.path = file;
             settings.load();
             settings.record.ssaa = 3;
             settings.save();
             settings_written();
         },
         "settings.ini", "Failed to write to the settings file ", 1},
        {"the renderer's configuration writer", "Orva Config",
         [](const fs::path& file) {
             add_configuration_writer_to_the_end();
             Orva::ConfigurationWriter::shared().write(file, {});
             Orva::ConfigurationWriter::shared().writes().finish(std::chrono::steady_clock::now() +
                                                                 std::chrono::seconds(20));
         },
         "orva.json", "Failed to write to the renderer's configuration file ", 1},
        {"a box's thread", "Message Box",
         [](const fs::path&) {
             const message_box::Errand errand = message_box::run_aside("Message Box", [] {
                 const std::string text(100, 'x');
                 std::fprintf(stderr, "the work went on: %zu\n", text.size());
             });
             while (!errand->load()) std::this_thread::yield();
         },
         "", "[ZADOVE] the message box could not be shown: ", 0},
        // The end's own box, through the shell's boxes, on a thread of its
        // own with no display: its work finds no memory, the end goes on.
        {"the end's box's thread", "Message Box",
         [](const fs::path&) {
             ::unsetenv("DISPLAY");
             ::unsetenv("WAYLAND_DISPLAY");
             install_boxes();
             end::stop("The test stops.");
         },
         "", "[ZADOVE] the message box could not be shown: ", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = c.file[0] != '\0' ? dir.path() / c.file : fs::path();
        const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
            end::stop_on_uncaught_exceptions();
            // Well within the child's alarm: a write left under way would be
            // told as one the disk did not finish.
            end::set_end_write_limit_for_tests(std::chrono::seconds(10));
            if (!zadove::test::kSanitized) {
                const rlimit limit{rlim_t{64} << 30, RLIM_INFINITY};
                if (setrlimit(RLIMIT_AS, &limit) != 0) return 98;
            }
            refuse_next_allocation_on(c.thread);
            c.work(file);
            if (armed.load()) return 97;
            end::end(0);
        });
        ASSERT_TRUE(zadove::test::exited(run));
        EXPECT_EQ(run.exit_code, c.status) << run.output;
        // Said once, as it happened, in one wording: the end writes the file
        // again, with memory back, and has nothing to tell of it.
        const std::string said =
            c.said + (file.empty() ? "" : file.string() + " (") + memory(file.empty() ? "\n" : ")");
        if (c.after_the_end) {
            EXPECT_EQ(count_of(run.output, c.said), 0u) << run.output;
            EXPECT_TRUE(run.output.ends_with("The test stops.\n\nThe program ends.\n")) << run.output;
        } else {
            EXPECT_EQ(count_of(run.output, said), 1u) << run.output;
            EXPECT_TRUE(file.empty() || fs::exists(file)) << "written again by the end";
        }
        EXPECT_EQ(count_of(run.output, "could not write"), 0u) << run.output;
        EXPECT_EQ(run.output.find("nothing handled"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("in time"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("the disk"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("the work went on"), std::string::npos) << run.output;
    }
}

}  // namespace

namespace {

// The boxes asked for, through the shell's show_box, which takes memory for
// its text as the shell's does.
std::atomic<int> boxes_asked{0};

void show_box(const char* text, void (*)()) {
    const std::string copy(text);
    // On standard output: from the end's last words on, standard error
    // points nowhere.
    dprintf(STDOUT_FILENO, "box asked: %s\n", copy.c_str());
    boxes_asked++;
}

void message_box(const char* text) { show_box(text, nullptr); }

// The mods' files: "mods.json", and the options of the mods opened from
// `data`'s mods folder, "alpha" and "beta", both on by default; `data`
// starts empty, with no list or backup of an earlier run.
// An object, empty where the file holds none.
nlohmann::json read_json(const fs::path& file) {
    nlohmann::json document = nlohmann::json::parse(zadove::test::read_text_file(file), nullptr, false);
    return document.is_object() ? document : nlohmann::json::object();
}

void open_two_mods(const fs::path& data) {
    fs::remove_all(data);
    for (const char* id : {"alpha", "beta"}) {
        const fs::path folder = data / "mods" / id;
        fs::create_directories(folder);
        zadove::test::write_text_file(
            folder / "mod.json",
            std::string(R"({"game_id": "test_game", "id": ")") + id + R"(", "display_name": ")" + id +
                R"(", "version": "1.0.0", "authors": ["Tester"], "minimum_zadove_version": "0.1.0", )"
                R"("config_schema": {"options": [)"
                R"({"id": "volume", "name": "Volume", "type": "Number", "precision": 0, "default": 5}]}})");
    }
    zadove::register_config_path(data);
    zadove::mods::initialize_mods();
    zadove::mods::context().register_game("test_game");
    zadove::mods::scan_mods();
}

// Whether the list holds the mod `id` as on or off.
bool listed_as(const fs::path& list, const char* id, bool on) {
    const nlohmann::json document = read_json(list);
    if (!document.contains("enabled_mods")) return false;
    const nlohmann::json& enabled = document["enabled_mods"];
    return (std::find(enabled.begin(), enabled.end(), id) != enabled.end()) == on;
}

bool alpha_volume_is(const fs::path& data, double volume) {
    const nlohmann::json document = read_json(data / "mod_config" / "alpha.json");
    const nlohmann::json storage = document.value("storage", nlohmann::json::object());
    return storage.is_object() && storage.value("volume", 0.0) == volume;
}

// A writer of the user's files finds no memory on its thread, at its first
// write (where a thread-local's destructor would be registered) and at a
// later one: the write fails in the lack of memory's words and the limit's,
// nothing is marked written, its box is asked for (on a thread that has
// memory), the run is a failed one, and the next write, with memory back,
// writes what the failed one held.
TEST(ThreadsOutOfMemory, AWriterWithoutMemoryFailsItsWriteSaysItAndKeepsItsData) {
    zadove::test::TempDir dir;
    const std::string memory = zadove::test::kSanitized
                                   ? "Cannot allocate memory"
                                   : "Cannot allocate memory: the address-space limit in force (RLIMIT_AS) is 64 GiB";
    Settings settings;
    const fs::path save = dir.path() / "saves" / "no_memory_game.bin";
    const struct {
        const char* name;
        const char* thread;
        fs::path file;
        const char* said;
        std::function<void(const fs::path& file)> start;
        // Hands the writer the change of `round` and waits until its write
        // is done: whether it reached the file.
        std::function<bool(const fs::path& file, int round)> write;
        // The file holds the changes of rounds 2 and 3.
        std::function<bool(const fs::path& file)> holds_both;
    } writers[] = {
        {"the saves' writer", "Save Writer", save, "Failed to write to the save file ",
         [&](const fs::path&) {
             zadove::register_config_path(dir.path());
             zadove::set_save_type(zadove::SaveType::Eeprom16k);
             zadove::set_current_game_id(u8"no_memory_game");
             didurarizod::init_saving(nullptr);
         },
         [](const fs::path& file, int round) {
             const int asked = boxes_asked.load();
             const auto byte = static_cast<uint8_t>(round);
             zadove::save_write_ptr(&byte, static_cast<uint32_t>(round), 1);
             const auto written = [&] {
                 const std::vector<uint8_t> bytes = zadove::test::read_bytes_file(file);
                 return bytes.size() > static_cast<size_t>(round) && bytes[round] == byte;
             };
             zadove::test::wait_until([&] { return written() || boxes_asked.load() > asked; });
             return written();
         },
         [](const fs::path& file) {
             const std::vector<uint8_t> bytes = zadove::test::read_bytes_file(file);
             return bytes.size() == 0x800 && bytes[2] == 2 && bytes[3] == 3;
         }},
        {"the settings' writer", "Settings Save", dir.path() / "settings.ini", "Failed to write to the settings file ",
         [&](const fs::path& file) {
             settings.path = file;
             settings.load();
         },
         [&](const fs::path&, int round) {
             if (round == 3) {
                 settings.record.msaa = 4;
             } else {
                 settings.record.ssaa = round + 1;
             }
             return settings.save() && settings_written();
         },
         [](const fs::path& file) {
             const std::string text = zadove::test::read_text_file(file);
             return text.find("ssaa = 3\n") != std::string::npos && text.find("msaa = 4\n") != std::string::npos;
         }},
        {"the renderer's configuration writer", "Orva Config", dir.path() / "orva.json",
         "Failed to write to the renderer's configuration file ",
         [](const fs::path&) { add_configuration_writer_to_the_end(); },
         [](const fs::path& file, int round) {
             Orva::UserConfiguration config;
             config.displayBuffering = round == 3 ? 1 : 0;
             if (round == 2) config.resolution = Orva::UserConfiguration::Resolution::Manual;
             Orva::ConfigurationWriter::shared().write(file, config);
             return Orva::ConfigurationWriter::shared()
                        .writes()
                        .finish(std::chrono::steady_clock::now() + std::chrono::seconds(20))
                        .written == didurarizod::error_handling::Written::Done;
         },
         [](const fs::path& file) { return fs::exists(file); }},
        // Round 3 changes a mod's options, not the list: the list is written
        // with it only where its failed write left it unwritten.
        {"the mods' writer", "Mod Config Save", dir.path() / "mod_data" / "mods.json",
         "Failed to write to the mod list ", [](const fs::path& file) { open_two_mods(file.parent_path()); },
         [&](const fs::path& file, int round) {
             const int asked = boxes_asked.load();
             std::function<bool()> written;
             if (round == 1) {
                 zadove::mods::set_latest_game_mode_id("first");
                 written = [&] { return read_json(file).value("latest_game_mode", "") == "first"; };
             } else if (round == 2) {
                 zadove::mods::enable_mod("beta", false);
                 written = [&] { return listed_as(file, "beta", false); };
             } else {
                 zadove::mods::set_mod_config_value("alpha", "volume", 7.0);
                 written = [&] { return alpha_volume_is(file.parent_path(), 7.0); };
             }
             zadove::test::wait_until([&] { return written() || boxes_asked.load() > asked; });
             return written();
         },
         [](const fs::path& file) {
             return zadove::test::wait_until([&] { return listed_as(file, "beta", false); }, std::chrono::seconds(10));
         }},
    };
    for (const auto& writer : writers) {
        for (const bool later : {false, true}) {
            SCOPED_TRACE(std::string(writer.name) + (later ? ", at a later write" : ", at its first write"));
            std::error_code ec;
            fs::remove_all(dir.path() / "saves", ec);
            fs::remove(writer.file, ec);
            const zadove::test::ChildRun run = zadove::test::run_in_child(
                [&] {
                    end::stop_on_uncaught_exceptions();
                    end::set_end_write_limit_for_tests(std::chrono::seconds(10));
                    if (!zadove::test::kSanitized) {
                        const rlimit limit{rlim_t{64} << 30, RLIM_INFINITY};
                        if (setrlimit(RLIMIT_AS, &limit) != 0) return 98;
                    }
                    didurarizod::error_handling::set_callbacks({message_box, show_box});
                    writer.start(writer.file);
                    if (later && !writer.write(writer.file, 1)) return 97;
                    refuse_every_allocation_on(writer.thread);
                    if (writer.write(writer.file, 2)) return 96;
                    if (!zadove::test::wait_until([] { return boxes_asked.load() > 0; })) return 95;
                    memory_back();
                    if (!writer.write(writer.file, 3)) return 94;
                    if (!writer.holds_both(writer.file)) return 93;
                    end::end(0);
                },
                90);
            EXPECT_TRUE(zadove::test::exited(run));
            if (!run.exited) continue;
            // Its failed write is the run's: the status says it.
            EXPECT_EQ(run.exit_code, 1) << run.output;
            const std::string said = writer.said + writer.file.string() + " (" + memory;
            EXPECT_GE(count_of(run.output, said), 1u) << run.output;
            EXPECT_EQ(count_of(run.output, "box asked: " + said), 1u) << run.output;
            EXPECT_EQ(run.output.find("nothing handled"), std::string::npos) << run.output;
            EXPECT_EQ(run.output.find("Fatal"), std::string::npos) << run.output;
            EXPECT_EQ(run.output.find("in time"), std::string::npos) << run.output;
        }
    }
}

// A write behind that finds no memory on its thread, where its trouble's
// own words cannot be made either: it is told in the words its hand-over
// made, where the writer has words, else in the line that needs none; the
// run fails either way, and nothing is left unhandled.
TEST(ThreadsOutOfMemory, AWriteBehindWithoutMemoryIsToldInTheWordsMadeBeforehand) {
    zadove::test::TempDir dir;
    const fs::path file = dir.path() / "test.txt";
    const std::string memory = zadove::test::kSanitized
                                   ? "Cannot allocate memory"
                                   : "Cannot allocate memory: the address-space limit in force (RLIMIT_AS) is 64 GiB";
    const struct {
        const char* name;
        end::WriteBehind::Words words;
        std::string said;
        int boxes;
    } cases[] = {
        {"with the writer's words",
         [](const fs::path& path, const std::string& reason) {
             return "The test file " + path.string() + " could not be written (" + reason + ").";
         },
         "box asked: The test file " + file.string() + " could not be written (" + memory, 1},
        {"without words", nullptr, "[ZADOVE] a write of the test file failed, and there was no memory to say why\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
            end::stop_on_uncaught_exceptions();
            if (!zadove::test::kSanitized) {
                const rlimit limit{rlim_t{64} << 30, RLIM_INFINITY};
                if (setrlimit(RLIMIT_AS, &limit) != 0) return 98;
            }
            didurarizod::error_handling::set_callbacks({message_box, show_box});
            // Its own words of the trouble need memory the thread has not.
            const end::WriteBehind::Trouble trouble = [](const fs::path& path, const std::string& reason) {
                std::fprintf(stderr, "%s\n", (path.string() + reason).c_str());
            };
            auto* writes =
                new end::WriteBehind("Test Writer", "test file", end::Refused::SettingsWrite, trouble, c.words);
            refuse_every_allocation_on("Test Writer");
            writes->hand_over(file, [](const fs::path&) { return std::string(100, 'x'); });
            if (writes->wait_written()) return 97;
            if (c.boxes > 0 && !zadove::test::wait_until([] { return boxes_asked.load() > 0; })) return 96;
            memory_back();
            end::end(0);
        });
        ASSERT_TRUE(zadove::test::exited(run));
        EXPECT_EQ(run.exit_code, 1) << run.output;
        EXPECT_EQ(count_of(run.output, c.said), 1u) << run.output;
        EXPECT_EQ(count_of(run.output, "box asked: "), static_cast<size_t>(c.boxes)) << run.output;
        EXPECT_EQ(run.output.find("nothing handled"), std::string::npos) << run.output;
    }
}

}  // namespace

namespace {

// The end with writers of the test's own, the first of them on its way
// until the end has asked what it is writing, the second until the first
// is done; each says on standard error, with no allocation, when it
// answered done. The end's box is said there too, with no allocation.
std::atomic<bool> first_asked{false};
std::atomic<bool> first_done{false};

// Where the end meets no memory, from then on, on the thread named
// `refused`: from the stop that begins it, or from a call it makes into
// the first writer.
enum class NoMemoryFrom { TheStop, ItsAskOfWhatIsOnItsWay, ItsAskOfTheCount, ItsAskOfTheReport };
NoMemoryFrom no_memory_from;
const char* refused = "";

void box_said(const char* text) { dprintf(STDOUT_FILENO, "box asked: %s\n", text); }

end::end_writer_t first_writer() {
    return {
        .begin = [] {},
        .finish = [](std::chrono::steady_clock::time_point until) -> end::WriteReport {
            if (!first_asked.load()) {
                std::this_thread::sleep_until(until);
                return {end::Written::Unfinished, {}};
            }
            if (no_memory_from == NoMemoryFrom::ItsAskOfTheReport) refuse_every_allocation_on(refused);
            std::fprintf(stderr, "the first file answered\n");
            first_done.store(true);
            return {end::Written::Failed, std::string("Failed to write to the first test file (its disk is full).")};
        },
        // Written once the end asked for what it is writing: its name (asked
        // as the end asks its writers), or its count of files (asked for
        // the slow disk's notice).
        .writing =
            [] {
                if (no_memory_from != NoMemoryFrom::ItsAskOfTheCount) first_asked.store(true);
                if (no_memory_from == NoMemoryFrom::ItsAskOfWhatIsOnItsWay) refuse_every_allocation_on(refused);
                return std::string("the first test file, whose name is long");
            },
        .writes_several =
            [] {
                first_asked.store(true);
                if (no_memory_from == NoMemoryFrom::ItsAskOfTheCount) refuse_every_allocation_on(refused);
                return true;
            }};
}

end::end_writer_t second_writer() {
    return {.begin = [] {},
            .finish = [](std::chrono::steady_clock::time_point until) -> end::WriteReport {
                if (!first_done.load()) {
                    std::this_thread::sleep_until(until);
                    return {end::Written::Unfinished, {}};
                }
                std::fprintf(stderr, "the second file written\n");
                return {};
            },
            .writing = [] { return std::string("the second test file"); }};
}

// The end's writing meets no memory on the thread it runs on, from one of
// its calls into a writer on: the first stop's words are the ones told, in
// the box as on standard error, with the limit in force that the end met;
// the writer still on its way is waited for; nothing is "an error nothing
// handled"; and nothing follows "The program ends.". On the thread of a
// stop of the test's, and on a writer's own thread, where the end's ask of
// its report writes there and then.
TEST(EndOutOfMemory, TheEndsWritingWithoutMemoryTellsTheFirstStopAndWaitsForEveryWriter) {
    const std::string limit = zadove::test::kSanitized
                                  ? "Cannot allocate memory"
                                  : "Cannot allocate memory: the address-space limit in force (RLIMIT_AS) is 64 GiB";
    const std::string first = "The test's first stop.";
    const struct {
        const char* name;
        NoMemoryFrom from;
        // The end runs on the first writer's own thread.
        bool on_the_writers_thread;
    } cases[] = {
        {"from its ask of what is on its way", NoMemoryFrom::ItsAskOfWhatIsOnItsWay, false},
        {"from its ask of the count", NoMemoryFrom::ItsAskOfTheCount, false},
        {"from its ask of the report", NoMemoryFrom::ItsAskOfTheReport, false},
        {"from its ask of the report, on the writer's own thread", NoMemoryFrom::ItsAskOfTheReport, true},
        {"from the stop, on the writer's own thread", NoMemoryFrom::TheStop, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
            end::stop_on_uncaught_exceptions();
            end::set_end_write_limit_for_tests(std::chrono::seconds(10));
            end::set_end_write_notice_for_tests(std::chrono::milliseconds(1));
            if (!zadove::test::kSanitized) {
                const rlimit address_space{rlim_t{64} << 30, RLIM_INFINITY};
                if (setrlimit(RLIMIT_AS, &address_space) != 0) return 98;
            }
            didurarizod::error_handling::set_callbacks({box_said});
            no_memory_from = c.from;
            refused = c.on_the_writers_thread ? "Test Writer" : "Stopping";
            end::add_end_writer(first_writer());
            end::add_end_writer(second_writer());
            std::thread stopping([&] {
                pthread_setname_np(pthread_self(), refused);
                // The writer's own thread: its ask of the first writer is
                // there and then, and finds it written once it is asked.
                if (c.on_the_writers_thread) first_asked.store(true);
                if (c.from == NoMemoryFrom::TheStop) refuse_every_allocation_on(refused);
                end::stop(first.c_str());
            });
            stopping.join();
            return 99;
        });
        EXPECT_TRUE(zadove::test::exited(run));
        EXPECT_EQ(run.exit_code, 1) << run.output;
        EXPECT_EQ(count_of(run.output, "box asked: " + first + "\n\n"), 1u) << run.output;
        EXPECT_EQ(count_of(run.output, first), 2u) << run.output;
        EXPECT_GE(count_of(run.output, limit), 1u) << run.output;
        EXPECT_EQ(run.output.find("nothing handled"), std::string::npos) << run.output;
        const size_t ends = run.output.find("The program ends.\n");
        EXPECT_NE(ends, std::string::npos) << run.output;
        const size_t written = run.output.find("the second file written\n");
        EXPECT_LT(written, ends) << run.output;
        const std::string last = "The program ends.\n";
        EXPECT_TRUE(run.output.ends_with(last)) << run.output;
    }
}

// Two stops in one end: the first is the one the box tells; the second,
// which comes while the end writes, on the end's own thread (inside a
// writer's answer there) or on another, has its words on standard error
// before the end's last words, and never in the box.
TEST(EndOutOfMemory, TheFirstOfTwoStopsIsTheOneTheBoxTells) {
    const std::string first = "The test's first stop.";
    const std::string second = "The test's second stop.";
    for (const bool on_the_ends_thread : {true, false}) {
        SCOPED_TRACE(on_the_ends_thread ? "on the end's own thread" : "on another thread");
        const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
            end::set_end_write_limit_for_tests(std::chrono::seconds(10));
            didurarizod::error_handling::set_callbacks({box_said});
            static bool own_thread;
            own_thread = on_the_ends_thread;
            end::add_end_writer({.begin = [] {},
                                 .finish = [](std::chrono::steady_clock::time_point) -> end::WriteReport {
                                     static const std::string words = "The test's second stop.";
                                     if (own_thread) end::stop(words.c_str());
                                     std::thread other([] { end::stop(words.c_str()); });
                                     const std::thread::id id = other.get_id();
                                     other.detach();
                                     while (!end::came_to_the_end(id)) std::this_thread::yield();
                                     return {};
                                 },
                                 .writing = [] { return std::string("the test file"); }});
            end::stop(first.c_str());
            return 99;
        });
        ASSERT_TRUE(zadove::test::exited(run));
        EXPECT_EQ(run.exit_code, 1) << run.output;
        EXPECT_EQ(count_of(run.output, "box asked: " + first + "\n\n"), 1u) << run.output;
        EXPECT_EQ(count_of(run.output, "box asked: "), 1u) << run.output;
        EXPECT_EQ(count_of(run.output, second), 1u) << run.output;
        const size_t box = run.output.find("box asked: ");
        EXPECT_EQ(run.output.find(second, box), std::string::npos) << run.output;
        const size_t said = run.output.find(second);
        const size_t ends = run.output.find("The program ends.\n");
        EXPECT_LT(said, ends) << run.output;
    }
}

}  // namespace
