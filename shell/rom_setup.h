// Makes sure a verified copy of the user's ROM is stored in the data folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "rom_file.h"
#include "zadove/rom.h"

struct SDL_Window;

namespace rom_setup {
// Ready: a verified ROM is stored. Cancelled: the user closed the picker.
// Failed: the user was told why there is none (a refused file, no display
// or no picker, a copy that could not be stored); at start-up the run is
// marked failed.
enum class Outcome { Ready, Cancelled, Failed };
}  // namespace rom_setup

// `force_choice` skips the stored copy and asks the user for a new one.
// Without it (at start-up, where a failure ends the program) every failure's
// box says the program ends. `verified` (optional) receives the read that
// was accepted: the big-endian image as stored, so that start-up need not
// read it again, and the file it was read from.
rom_setup::Outcome ensure_rom(const std::filesystem::path& data_folder, SDL_Window* window, bool force_choice,
                              zadove::RomRead* verified = nullptr);

namespace rom_setup {

constexpr const char* kStoredName = "taviks_revar.z64";
constexpr const char* kInternalName = "TAVIK'S REVAR";

// Starts reading the stored copy in `data_folder` on a thread, so that the
// 16 MiB read (and the cartridge views made from it) overlaps SDL's start-up.
// The first ensure_rom read of that same copy waits for it and takes what it
// read; any later read reads anew.
void prefetch_stored(const std::filesystem::path& data_folder);

// The XXH3-64 of the supported big-endian image, when the build names one.
std::optional<uint64_t> expected_hash();
// The hash the game registers with the runtime: the expected one, or the
// hash of the image itself when the build names none.
uint64_t registration_hash(const std::vector<uint8_t>& big_endian_image);

// With a hash set: the image's XXH3-64 must equal it. Without one: a 16 MiB
// image with the game's internal name is taken, and standard error says the
// dump could not be verified.
bool image_is_supported(const std::vector<uint8_t>& big_endian_image);

// The ROM's reader on a file of the game's size, and the game's own check:
// an image read whole that is not the supported one is Broken, with why
// ("is another game (\"OTHER GAME\")").
zadove::RomRead read_game_rom(const std::filesystem::path& path);

// Seams for tests: the file choice and the error dialog. Unavailable: the
// dialog layer cannot start (no display); Failed: the dialog failed, `error`
// says why.
enum class PickResult { Chosen, Cancelled, Failed, Unavailable };
// `reason`: why the stored copy was refused, for the picker to show (empty
// when there was none to refuse).
using PickFn = PickResult (*)(const std::string& reason, std::string& path, std::string& error);
using ShowErrorFn = void (*)(SDL_Window* window, const char* text);
// Whether there is no display for the picker: no picker is tried then.
using NoDisplayFn = bool (*)();
void set_picker(PickFn pick);
void set_error_display(ShowErrorFn show);
void set_no_display_check(NoDisplayFn missing);
// Called between a choice and its copy, once the choice is the end's to
// tell (null: nothing).
void set_before_copy_for_tests(void (*called)());
// Called as the end asks for the first copy, before the copy takes the
// end's bound (null: nothing).
void set_copy_asked_for_tests(void (*called)());

}  // namespace rom_setup
