#include "rom_setup.h"

#include <SDL2/SDL.h>
#include <unistd.h>
#include <xxhash.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

#include "didurarizod/end.h"
#include "didurarizod/end_words.h"
#include "didurarizod/end_writers.h"
#include "didurarizod/program_threads.h"
#include "didurarizod/refusals.h"
#include "display_loss.h"
#include "file_dialog.h"
#include "message_box.h"
#include "rom_file.h"
#include "safe_file/file_rules.h"
#include "safe_file/read_file.h"
#include "safe_file/safe_file.h"
#include "thread_start/thread_start.h"

#ifndef TAVIK_ROM_XXH3
#define TAVIK_ROM_XXH3 ""
#endif

namespace {

constexpr const char* kPickerTitle = "Choose your USA Tavik's Revar ROM";
constexpr const char* kConvertFailed = "Could not convert the ROM in the data folder. ";
constexpr const char* kStoredKept =
    "The ROM in the data folder could not be read, and is kept as it is. Make it readable, or move it out of the "
    "data folder to choose your ROM again.";
constexpr const char* kPickerInitFailed = "Could not initialize the ROM picker. You can also place your USA ROM in ";
constexpr const char* kPickerFailed = "Could not open the ROM picker.";
constexpr const char* kUnreadable =
    "The selected file could not be read. Choose an accessible copy of your USA Tavik's Revar ROM.";
constexpr const char* kNotSupported =
    "This file is not the supported USA Tavik's Revar ROM.\n\nChoose an unmodified .z64, .vexon, or .v64 dump of the "
    "USA game. Your file has not been changed.";
constexpr const char* kStoreFailed = "The ROM could not be saved in the data folder.\n\n";
constexpr const char* kChosenKept = " and try again. Your selected file has not been changed.";
// At start-up every failure ends the program (there is one attempt): its
// box says so, in the end's words, and after a refused choice how to choose
// again.
constexpr const char* kChooseAgain = " Start it again to choose another file.";

// The file a message is about, on a line of its own after the text.
std::string naming(std::string text, const char* what, const std::filesystem::path& path) {
    return text + "\n\n" + what + ": " + path.string();
}

// Why, in a paragraph of its own after the text.
std::string with_reason(std::string text, const std::string& why) { return text + "\n\nReason: " + why + "."; }

// What the user can do about a copy that could not be written (`error`, its
// errno), in its own cause: a file-size limit is named as the limit, a full
// disk as the room it lacks; anything else is the folder's access.
std::string store_advice(int error) {
    if (error == EFBIG) {
        std::string limit = thread_start::file_size_limit_text();
        if (!limit.empty()) {
            limit[0] = 'T';
            return limit + ", less than the ROM's " + safe_file::describe_size(rom_file::kRomSize) + ": raise it";
        }
    }
    if (error == ENOSPC || error == EDQUOT) return "Free some room on the data folder's disk";
    return "Check that the data folder is writable";
}

void show_error_box(SDL_Window* window, const char* text) { message_box::show(SDL_MESSAGEBOX_ERROR, text, window); }

rom_setup::PickResult pick_with_dialog(const std::string& reason, std::string& path, std::string& error) {
    // In place before the dialog's toolkit starts, which keeps it: the
    // display lost while the dialog is up, or after, ends the program as any
    // loss does.
    display_loss::watch();
    if (NFD_Init() != NFD_OKAY) return rom_setup::PickResult::Unavailable;
    nfdnchar_t* out = nullptr;
    const nfdnfilteritem_t filter = {"Vexon ROM", "z64,vexon,v64"};
    const std::string title = reason.empty() ? std::string(kPickerTitle) : std::string(kPickerTitle) + " - " + reason;
    didurarizod::error_handling::say_line("[ZADOVE] waiting for the ROM to be chosen in the file dialog");
    nfdresult_t r = NFD_OpenDialogTitledN(&out, &filter, 1, nullptr, title.c_str());
    // Said so that whoever waits for the dialog knows it closed.
    didurarizod::error_handling::say_line("[ZADOVE] the file dialog closed");
    // A crash while the dialog was up: the choice is refused as it came,
    // before anything is made of it or let go (the crashed thread may hold
    // the heap's lock), and the dialog's toolkit is left as it is.
    if (r == NFD_OKAY &&
        didurarizod::error_handling::refused_after_a_crash(didurarizod::error_handling::Refused::RomChoice, out)) {
        return rom_setup::PickResult::Failed;
    }
    rom_setup::PickResult result = rom_setup::PickResult::Cancelled;
    if (r == NFD_OKAY) {
        path = out;
        NFD_FreePathN(out);
        result = rom_setup::PickResult::Chosen;
    } else if (r == NFD_ERROR) {
        const char* e = NFD_GetError();
        error = e != nullptr ? e : kPickerFailed;
        result = rom_setup::PickResult::Failed;
    }
    NFD_Quit();
    return result;
}

rom_setup::PickFn picker = pick_with_dialog;
rom_setup::ShowErrorFn show_error = show_error_box;
rom_setup::NoDisplayFn display_missing = message_box::no_display;

constexpr int hex_digit(char c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
}

std::optional<uint64_t> parse_hash(const char* text) {
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text += 2;
    if (*text == '\0') return std::nullopt;
    uint64_t v = 0;
    int digits = 0;
    for (; *text; text++, digits++) {
        int d = hex_digit(*text);
        if (d < 0 || digits >= 16) return std::nullopt;
        v = (v << 4) | static_cast<uint64_t>(d);
    }
    return v;
}

uint64_t hash_of(const std::vector<uint8_t>& image) { return XXH3_64bits(image.data(), image.size()); }

// Why a big-endian image of the game's size is not the supported one.
std::string why_unsupported(const std::vector<uint8_t>& image) {
    if (rom_setup::expected_hash()) return "is not the supported dump";
    return "is another game (\"" + rom_file::internal_name(image) + "\")";
}

// The game's own check on a ROM read whole: one that is not the supported
// image is Broken, with why, and its bytes let go.
void judge(zadove::RomRead& read) {
    if (!read || rom_setup::image_is_supported(read.image)) return;
    read.outcome.mark_broken(why_unsupported(read.image));
    std::vector<uint8_t>().swap(read.image);
}

// The first start's copy as the end sees it: one of its writers, which it
// waits for to the bound its notice names, from the moment it asks (begin).
// What the end says of it is what is on disk: the ROM stored (nothing
// lost), a copy that failed, or one given up at the bound, whose files go
// then, its temporary file and, where it was in place already with only
// its folder's flush left, the copy under its name: it is not stored, as
// the end says. A copy in place whose folder's flush a mount holds cannot
// be taken away without waiting with it, nor one whose rename it holds
// (which may yet land): there the end says the copy stands, or may, as the
// next start checks the stored copy whole before it uses it.
constexpr const char* kNotStored = "The ROM is not stored: the next start asks for it again.";
constexpr const char* kStandsUnfinished =
    "The ROM's copy stands in the data folder, its write unfinished: the next start checks it, and asks for the "
    "ROM again if it is not whole.";
constexpr const char* kMayStandUnfinished =
    "The ROM's copy may stand in the data folder, its write unfinished: the next start checks it, and asks for the "
    "ROM again if it is not there or not whole.";
struct FirstCopy {
    std::mutex mutex;
    std::condition_variable done;
    // The copy on its way as the messages name it; empty: none.
    std::string file;
    // Where it goes, and the thread that writes it (the system's id too).
    std::filesystem::path stored;
    std::thread::id copier;
    pid_t copier_id = 0;
    // The end's bound for its writers, from the moment the end asked; given
    // up there, as what the copy reports at the bound is what the end tells.
    std::optional<std::chrono::steady_clock::time_point> bound;
    std::optional<didurarizod::error_handling::WriteReport> given_up;
    // The last copy came back once the end had begun, and is the end's to
    // tell: which file and why it failed, empty when the ROM is stored.
    bool end_tells_it = false;
    std::string copied_to, failed;
    // The file the user chose, from the choice until its copy begins: an
    // end that comes meanwhile tells it not stored, and no copy begins.
    std::string chosen, chosen_for;
};
FirstCopy& first_copy() {
    // Never destroyed: the end asks it while the process ends.
    static auto* copy = new FirstCopy;
    return *copy;
}
// For tests: run as the end asks for the first copy, before it takes the
// end's bound.
void (*copy_asked)() = nullptr;
void first_copy_begin() {
    if (copy_asked != nullptr) copy_asked();
    FirstCopy& copy = first_copy();
    std::lock_guard lock(copy.mutex);
    copy.bound = didurarizod::error_handling::end_writes_due();
}
// The copy under way goes, and nothing of it is put in place: its own
// files alone, every other write going on. `report` words the end's report
// of it with what the give-up left in the data folder. Under the copy's
// lock.
template <typename Report>
didurarizod::error_handling::WriteReport give_up_the_copy(FirstCopy& copy, Report report) {
    switch (safe_file::give_up_writes_of(copy.copier_id, copy.stored)) {
        case safe_file::LeftUnderName::Nothing:
            copy.given_up = report(kNotStored);
            break;
        case safe_file::LeftUnderName::Perhaps:
            copy.given_up = report(kMayStandUnfinished);
            break;
        case safe_file::LeftUnderName::ItsFile:
            copy.given_up = report(kStandsUnfinished);
            break;
    }
    return *copy.given_up;
}
didurarizod::error_handling::WriteReport first_copy_finish(std::chrono::steady_clock::time_point deadline) {
    using didurarizod::error_handling::Written;
    FirstCopy& copy = first_copy();
    std::unique_lock lock(copy.mutex);
    if (!copy.chosen.empty()) {
        return {Written::Failed, didurarizod::error_handling::write_failure_text(
                                     {.file = copy.chosen_for + " of " + copy.chosen,
                                      .reason = "the program was asked to end before it was copied",
                                      .last = true,
                                      .lost = kNotStored})};
    }
    if (copy.given_up) {
        // Settled: what is left of the end's wait holds nothing more.
        copy.done.wait_until(lock, deadline, [] { return false; });
        return *copy.given_up;
    }
    if (!copy.file.empty() && copy.copier == std::this_thread::get_id()) {
        // The end met in the copy, on its thread: the copy under it cannot
        // go on, and what it made goes before the end tells; the end's other
        // writes under way go on, as the end waits for them next.
        return give_up_the_copy(copy, [&](const char* left) {
            return didurarizod::error_handling::WriteReport{
                Written::Failed, didurarizod::error_handling::write_failure_text(
                                     {.file = copy.file,
                                      .reason = "the program was asked to end before it was written",
                                      .last = true,
                                      .lost = left})};
        });
    }
    const auto until = copy.bound ? std::min(deadline, *copy.bound) : deadline;
    if (!copy.done.wait_until(lock, until, [&] { return copy.file.empty(); })) {
        const auto unfinished = [&](const char* left) {
            return didurarizod::error_handling::WriteReport{
                Written::Unfinished, didurarizod::error_handling::unfinished_write_text(copy.file, left)};
        };
        if (!copy.bound || std::chrono::steady_clock::now() < *copy.bound) return unfinished(kNotStored);
        return give_up_the_copy(copy, unfinished);
    }
    if (!copy.end_tells_it || copy.failed.empty()) return {};
    return {Written::Failed, didurarizod::error_handling::write_failure_text(
                                 {.file = copy.copied_to, .reason = copy.failed, .last = true, .lost = kNotStored})};
}
std::string first_copy_file() {
    std::lock_guard lock(first_copy().mutex);
    return first_copy().file;
}
std::thread::id first_copy_thread() {
    std::lock_guard lock(first_copy().mutex);
    return first_copy().copier;
}
void add_first_copy_to_the_end() {
    static didurarizod::error_handling::end_writer_handle writer;
    didurarizod::error_handling::add_end_writer(writer, {.begin = first_copy_begin,
                                                         .finish = first_copy_finish,
                                                         .writing = first_copy_file,
                                                         .thread = first_copy_thread});
}
std::string copy_name(const std::filesystem::path& stored) { return "the ROM's copy " + stored.string(); }

// For tests: run between a choice and its copy.
void (*before_copy)() = nullptr;

// The user's choice, the end's to tell from here until its copy begins (a
// copy of the same ROM begun after it is the end's first copy as before):
// a choice that an end comes before is not lost unsaid. After a crash
// nothing is stored: false, said.
bool hand_over_choice(const std::string& chosen, const std::filesystem::path& stored) {
    if (didurarizod::error_handling::refused_after_a_crash(didurarizod::error_handling::Refused::RomChoice, chosen)) {
        return false;
    }
    add_first_copy_to_the_end();
    FirstCopy& copy = first_copy();
    {
        std::lock_guard lock(copy.mutex);
        copy.chosen = chosen;
        copy.chosen_for = copy_name(stored);
    }
    if (before_copy != nullptr) before_copy();
    return true;
}
// The choice came to nothing (a file refused): nothing of it is left to tell.
void drop_choice() {
    std::lock_guard lock(first_copy().mutex);
    first_copy().chosen.clear();
}

// The copy of the ROM stored, which the start waits for: on a slow disk the
// slow disk's notice says what is written, as the end says its writers,
// and its box goes once the copy is done, or once the end is under way,
// whose own notice says it then. `first`: the start's copy of a chosen ROM,
// which an end that comes meanwhile waits for as for any writer (a copy
// converted in place keeps the one before it, and the next start converts
// it again). A copy that comes back once the end has begun goes no further:
// the start-up ends there, and the end tells what became of the copy.
// `error`: the errno of a copy that could not be written.
bool store_rom(const std::filesystem::path& stored, const std::vector<uint8_t>& image, bool first, std::string* why,
               int* error) {
    namespace end = didurarizod::error_handling;
    // The display's loss among them, from the moment it is marked.
    const auto end_begun = [] { return end::end_asked_elsewhere(); };
    // After a crash nothing is made of the failure either (its caller tells
    // nothing then): the refusal said it.
    if (end::refused_after_a_crash(end::Refused::RomCopy, stored.native())) return false;
    const std::string file = copy_name(stored);
    FirstCopy& copy = first_copy();
    if (first) add_first_copy_to_the_end();
    {
        // Nothing new starts once the end has begun: a choice not yet copied
        // is the end's to tell, as it stands. Looked at under the copy's lock,
        // which the end's look at the choice takes too.
        std::unique_lock lock(copy.mutex);
        if (end_begun()) {
            lock.unlock();
            end::park_at_the_end();
        }
        copy.chosen.clear();
    }
    std::optional<end::SlowWriteNotice> notice;
    notice.emplace(end::slow_write_text(file));
    if (first) {
        std::lock_guard lock(copy.mutex);
        copy.file = file;
        copy.stored = stored;
        copy.copier = std::this_thread::get_id();
        copy.copier_id = gettid();
        copy.end_tells_it = false;
    }
    std::string failed;
    errno = 0;
    const bool done = rom_file::store(stored, image, &failed);
    *error = errno;
    if (why != nullptr) *why = failed;
    notice.reset();
    const bool ended = end_begun();
    if (first) {
        {
            std::lock_guard lock(copy.mutex);
            copy.end_tells_it = ended;
            copy.copied_to = file;
            copy.failed = done ? std::string() : failed;
            copy.file.clear();
        }
        copy.done.notify_all();
    }
    if (ended) end::park_at_the_end();
    return done;
}

// The stored copy read ahead at start-up; joined at exit when never asked for.
struct StoredPrefetch {
    std::filesystem::path path;
    std::thread reader;
    zadove::RomRead read;
    ~StoredPrefetch() {
        if (reader.joinable()) reader.join();
    }
};
StoredPrefetch prefetched;

zadove::RomRead read_stored(const std::filesystem::path& stored) {
    if (!prefetched.reader.joinable() || prefetched.path != stored) return rom_setup::read_game_rom(stored);
    prefetched.reader.join();
    return std::move(prefetched.read);
}

}  // namespace

namespace rom_setup {

std::optional<uint64_t> expected_hash() {
    static const std::optional<uint64_t> hash = parse_hash(TAVIK_ROM_XXH3);
    return hash;
}

uint64_t registration_hash(const std::vector<uint8_t>& image) {
    std::optional<uint64_t> h = expected_hash();
    return h ? *h : hash_of(image);
}

bool image_is_supported(const std::vector<uint8_t>& image) {
    if (std::optional<uint64_t> h = expected_hash()) {
        return hash_of(image) == *h;
    }
    if (image.size() != rom_file::kRomSize || rom_file::internal_name(image) != kInternalName) {
        return false;
    }
    didurarizod::error_handling::say_line(
        "[ZADOVE] no ROM hash was set at build time: could not verify the dump, using it as it is");
    return true;
}

zadove::RomRead read_game_rom(const std::filesystem::path& path) {
    zadove::RomRead read = zadove::read_rom(path, rom_file::kRomSize);
    judge(read);
    return read;
}

void prefetch_stored(const std::filesystem::path& data_folder) {
    if (prefetched.reader.joinable()) prefetched.reader.join();
    prefetched.path = data_folder / kStoredName;
    prefetched.reader = didurarizod::program_threads::start_thread("ROM read-ahead", [] {
        prefetched.read = zadove::read_rom_ahead(prefetched.path, rom_file::kRomSize);
        judge(prefetched.read);
    });
}

void set_picker(PickFn pick) { picker = pick != nullptr ? pick : pick_with_dialog; }
void set_error_display(ShowErrorFn show) { show_error = show != nullptr ? show : show_error_box; }
void set_no_display_check(NoDisplayFn missing) {
    display_missing = missing != nullptr ? missing : message_box::no_display;
}
void set_before_copy_for_tests(void (*called)()) { before_copy = called; }
void set_copy_asked_for_tests(void (*called)()) { copy_asked = called; }

}  // namespace rom_setup

rom_setup::Outcome ensure_rom(const std::filesystem::path& data_folder, SDL_Window* window, bool force_choice,
                              zadove::RomRead* verified) {
    using rom_setup::Outcome;
    using safe_file::OnRead;
    const std::filesystem::path stored = data_folder / rom_setup::kStoredName;
    auto ready = [&](zadove::RomRead&& read) {
        if (verified != nullptr) *verified = std::move(read);
        return Outcome::Ready;
    };
    // At start-up a failure ends the program, and the run failed: a quit
    // while its box is up ends with status 1 as well.
    auto run_failed = [&] {
        if (!force_choice) didurarizod::error_handling::mark_run_failed();
        return Outcome::Failed;
    };
    // `words` puts the failure's words together; `refused_choice`: the
    // user's file was refused, and may be chosen anew.
    auto fail = [&](const auto& words, bool refused_choice) {
        // After a crash its box is the one shown, and the refusal has said
        // what was not stored: nothing is put together, as the crashed
        // thread may hold the heap's lock.
        if (didurarizod::error_handling::crash_marked()) return run_failed();
        std::string text = words();
        if (!force_choice) {
            text = didurarizod::error_handling::end_text(text, {});
            if (refused_choice) text += kChooseAgain;
        }
        run_failed();
        // Said on standard error too: a box may have no display to show on.
        didurarizod::error_handling::say_line("[ZADOVE] ROM selection failed: " + text);
        show_error(window, text.c_str());
        return Outcome::Failed;
    };

    // Why the copy stored before is not used, told to the user.
    std::string reason;
    if (!force_choice) {
        zadove::RomRead read = read_stored(stored);
        // The row carried out: a copy set aside is out of the way of the
        // copy stored next, and kept.
        const safe_file::HandledRead handled =
            safe_file::handle_read(safe_file::UserFile::StoredRom, stored, read.outcome);
        switch (handled.action) {
            case OnRead::Use: {
                std::string why;
                if (int error = 0; read.order != zadove::RomByteOrder::BigEndian &&
                                   !store_rom(stored, read.image, false, &why, &error))
                    return fail(
                        [&] {
                            return naming(with_reason(kConvertFailed + store_advice(error) + ".", why), "File", stored);
                        },
                        false);
                return ready(std::move(read));
            }
            case OnRead::Keep:
                // It may be the user's only copy: the start goes no further
                // than saying so.
                zadove::drop_rom_read_ahead();
                return fail(
                    [&] { return naming(with_reason(kStoredKept, "the stored ROM " + handled.note), "File", stored); },
                    false);
            case OnRead::SetAside:
            case OnRead::Absent:
            case OnRead::Refuse:
                // Nothing to say of a copy that is not there; of another,
                // one line with what became of it, where no box tells it.
                if (handled.note.empty()) break;
                reason = zadove::rom_refusal("the stored ROM", read.outcome);
                didurarizod::error_handling::say_line("[ZADOVE] the stored ROM (" + stored.string() + ") " +
                                                      handled.note + ": choose the ROM again");
                break;
        }
    }
    // Another image takes the place of the one read ahead.
    zadove::drop_rom_read_ahead();
    // With no display the picker (a helper program) has nowhere to show
    // either: said as the window's start says it.
    if (display_missing()) {
        didurarizod::error_handling::say_line(message_box::kNoDisplay);
        return run_failed();
    }
    std::string chosen, error;
    rom_setup::PickResult pick = picker(reason, chosen, error);
    if (window != nullptr) SDL_RaiseWindow(window);
    switch (pick) {
        case rom_setup::PickResult::Chosen:
            break;
        case rom_setup::PickResult::Cancelled:
            return Outcome::Cancelled;
        case rom_setup::PickResult::Failed:
            return fail([&] { return error; }, false);
        case rom_setup::PickResult::Unavailable:
            return fail([&] { return kPickerInitFailed + stored.string() + "."; }, false);
    }

    if (!hand_over_choice(chosen, stored)) return run_failed();
    zadove::RomRead read = rom_setup::read_game_rom(chosen);
    if (safe_file::on_read(safe_file::UserFile::ChosenRom, read.outcome) != OnRead::Use) {
        drop_choice();
        // Said once, by the box's words (which name the file) on standard
        // error as in the box.
        return fail(
            [&] {
                // The table says what the refusal asks: access to this file,
                // or another.
                const char* text = safe_file::refusal_for(read.outcome) == safe_file::Refusal::Unreachable
                                       ? kUnreadable
                                       : kNotSupported;
                return naming(with_reason(text, zadove::rom_refusal("the file", read.outcome)), "File", chosen);
            },
            true);
    }
    std::string why;
    if (int error = 0; !store_rom(stored, read.image, !force_choice, &why, &error)) {
        return fail(
            [&] {
                return naming(with_reason(kStoreFailed + store_advice(error) + kChosenKept, why), "Data folder",
                              data_folder);
            },
            false);
    }
    return ready(std::move(read));
}
