#include "rom_setup.h"

#include <SDL2/SDL.h>
#include <xxhash.h>

#include <cstdio>
#include <thread>

#include "didurarizod/error_handling.h"
#include "file_dialog.h"
#include "game_hooks.h"
#include "message_box.h"
#include "rom_file.h"
#include "safe_file/read_file.h"

#ifndef TAVIK_ROM_XXH3
#define TAVIK_ROM_XXH3 ""
#endif

namespace {

constexpr const char* kTitle = "Tavik's Revar - ROM selection";
constexpr const char* kPickerTitle = "Choose your USA Tavik's Revar ROM";
constexpr const char* kConvertFailed =
    "Could not convert the ROM in the data folder. Check that the folder is writable.";
constexpr const char* kPickerInitFailed = "Could not initialize the ROM picker. You can also place your USA ROM in ";
constexpr const char* kPickerFailed = "Could not open the ROM picker.";
constexpr const char* kUnreadable =
    "The selected file could not be read. Choose an accessible copy of your USA Tavik's Revar ROM.";
constexpr const char* kNotSupported =
    "This file is not the supported USA Tavik's Revar ROM.\n\nChoose an unmodified .z64, .vexon, or .v64 dump of the "
    "USA game. Your file has not been changed.";
constexpr const char* kStoreFailed =
    "The ROM could not be saved in the data folder.\n\nCheck that the data folder is writable and try again. Your "
    "selected file has not been changed.";
// At start-up every failure ends the program (there is one attempt): its
// box says so, and after a refused choice how to choose again.
constexpr const char* kEnds = "\n\nThe program ends now.";
constexpr const char* kChooseAgain = " Start it again to choose another file.";

// The file a message is about, on a line of its own after the text.
std::string naming(std::string text, const char* what, const std::filesystem::path& path) {
    return text + "\n\n" + what + ": " + path.string();
}

void show_error_box(SDL_Window* window, const char* text) {
    message_box::show(SDL_MESSAGEBOX_ERROR, kTitle, text, window);
}

rom_setup::PickResult pick_with_dialog(const std::string& reason, std::string& path, std::string& error) {
    if (NFD_Init() != NFD_OKAY) return rom_setup::PickResult::Unavailable;
    nfdnchar_t* out = nullptr;
    const nfdnfilteritem_t filter = {"Vexon ROM", "z64,vexon,v64"};
    const std::string title = reason.empty() ? std::string(kPickerTitle) : std::string(kPickerTitle) + " - " + reason;
    std::fprintf(stderr, "[ZADOVE] waiting for the ROM to be chosen in the file dialog\n");
    nfdresult_t r = NFD_OpenDialogTitledN(&out, &filter, 1, nullptr, title.c_str());
    // Said so that whoever asked the dialog to close knows it did: a second
    // quit request after this reaches the program's own ending, not the dialog.
    std::fprintf(stderr, "[ZADOVE] the file dialog closed\n");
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
rom_setup::DisplayCheckFn display_missing = message_box::no_display;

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

// The stored copy read ahead at start-up; joined at exit when never asked for.
struct StoredPrefetch {
    std::filesystem::path path;
    std::thread reader;
    std::vector<uint8_t> image;
    bool converted = false;
    rom_file::RomReadResult result = rom_file::RomReadResult::ReadFailed;
    ~StoredPrefetch() {
        if (reader.joinable()) reader.join();
    }
};
StoredPrefetch prefetched;

rom_file::RomReadResult read_stored(const std::filesystem::path& stored, std::vector<uint8_t>& image, bool* converted) {
    if (!prefetched.reader.joinable() || prefetched.path != stored) return rom_file::read(stored, image, converted);
    prefetched.reader.join();
    image = std::move(prefetched.image);
    *converted = prefetched.converted;
    return prefetched.result;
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
    std::fprintf(stderr, "[ZADOVE] no ROM hash was set at build time: could not verify the dump, using it as it is\n");
    return true;
}

std::string refusal_reason(const std::filesystem::path& stored) {
    const safe_file::ReadStatus status = safe_file::open_file(stored, rom_file::kRomSize).status;
    if (status == safe_file::ReadStatus::Missing) return {};
    if (status == safe_file::ReadStatus::NotAFile) return "the stored ROM is not a file";
    std::vector<uint8_t> image;
    const rom_file::RomReadResult result = rom_file::read(stored, image);
    return refusal_reason("the stored ROM", stored, result, image);
}

std::string refusal_reason(const std::string& subject, const std::filesystem::path& path,
                           rom_file::RomReadResult result, const std::vector<uint8_t>& image) {
    switch (result) {
        case rom_file::RomReadResult::Ok:
            break;
        case rom_file::RomReadResult::ReadFailed:
            return subject + " could not be read";
        case rom_file::RomReadResult::WrongSize: {
            std::error_code ec;
            const uintmax_t size = std::filesystem::file_size(path, ec);
            return subject + " has " + std::to_string(ec ? 0 : size) + " bytes, not 16 MiB";
        }
        case rom_file::RomReadResult::UnknownFormat:
            return subject + " is not a dump in any known byte order";
    }
    if (expected_hash()) {
        return hash_of(image) == *expected_hash() ? std::string() : subject + " is not the supported dump";
    }
    const std::string name = rom_file::internal_name(image);
    return name == kInternalName ? std::string() : subject + " is another game (\"" + name + "\")";
}

void prefetch_stored(const std::filesystem::path& data_folder) {
    if (prefetched.reader.joinable()) prefetched.reader.join();
    prefetched.path = data_folder / kStoredName;
    prefetched.converted = false;
    prefetched.reader = std::thread(
        [] { prefetched.result = read_rom_ahead(prefetched.path, prefetched.image, &prefetched.converted); });
}

void set_picker(PickFn pick) { picker = pick != nullptr ? pick : pick_with_dialog; }
void set_error_display(ShowErrorFn show) { show_error = show != nullptr ? show : show_error_box; }
void set_display_check(DisplayCheckFn missing) {
    display_missing = missing != nullptr ? missing : message_box::no_display;
}

}  // namespace rom_setup

rom_setup::Outcome ensure_rom(const std::filesystem::path& data_folder, SDL_Window* window, bool force_choice,
                              std::vector<uint8_t>* verified_image) {
    using rom_setup::Outcome;
    const std::filesystem::path stored = data_folder / rom_setup::kStoredName;
    std::vector<uint8_t> image;
    auto ready = [&] {
        if (verified_image != nullptr) *verified_image = std::move(image);
        return Outcome::Ready;
    };
    // At start-up a failure ends the program, and the run failed: a quit
    // while its box is up ends with status 1 as well.
    auto run_failed = [&] {
        if (!force_choice) didurarizod::error_handling::mark_run_failed();
        return Outcome::Failed;
    };
    // `refused_choice`: the user's file was refused, and may be chosen anew.
    auto fail = [&](std::string text, bool refused_choice) {
        if (!force_choice) {
            text += kEnds;
            if (refused_choice) text += kChooseAgain;
        }
        run_failed();
        // Said on standard error too: a box may have no display to show on.
        std::fprintf(stderr, "[ZADOVE] ROM selection failed: %s\n", text.c_str());
        std::fflush(stderr);
        show_error(window, text.c_str());
        return Outcome::Failed;
    };

    if (!force_choice) {
        bool converted = false;
        if (read_stored(stored, image, &converted) == rom_file::RomReadResult::Ok &&
            rom_setup::image_is_supported(image)) {
            if (converted && !rom_file::store(stored, image))
                return fail(naming(kConvertFailed, "File", stored), false);
            return ready();
        }
    }
    // Another image takes the place of the one read ahead.
    drop_rom_read_ahead();

    // The user is told why the copy they stored before is not used.
    const std::string reason = force_choice ? std::string() : rom_setup::refusal_reason(stored);
    if (!reason.empty()) {
        std::fprintf(stderr, "[ZADOVE] %s (%s): choose the ROM again\n", reason.c_str(), stored.c_str());
    }
    // With no display the picker (a helper program) has nowhere to show
    // either: said as the window's start says it.
    if (display_missing()) {
        std::fprintf(stderr, "%s\n", message_box::kNoDisplay);
        std::fflush(stderr);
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
            return fail(error, false);
        case rom_setup::PickResult::Unavailable:
            return fail(kPickerInitFailed + stored.string() + ".", false);
    }

    const rom_file::RomReadResult result = rom_file::read(chosen, image);
    if (result == rom_file::RomReadResult::ReadFailed) return fail(naming(kUnreadable, "File", chosen), true);
    if (result != rom_file::RomReadResult::Ok || !rom_setup::image_is_supported(image)) {
        const std::string why = rom_setup::refusal_reason("the file", chosen, result, image);
        std::fprintf(stderr, "[ZADOVE] %s (%s)\n", why.c_str(), chosen.c_str());
        return fail(naming(kNotSupported + ("\n\nReason: " + why + "."), "File", chosen), true);
    }
    if (!rom_file::store(stored, image)) return fail(naming(kStoreFailed, "Data folder", data_folder), false);
    return ready();
}
