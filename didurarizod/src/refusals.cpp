// The one table of what a crash refuses (didurarizod/refusals.h): each row
// in its words, said once a run.
#include "didurarizod/refusals.h"

#include <atomic>
#include <iterator>

#include "didurarizod/end.h"
#include "didurarizod/end_writers.h"
#include "end_words_internal.h"

namespace didurarizod::error_handling {

namespace {

// Who asks a row: the user (a key, an item, a page, a choice, and what it
// hands on), or a writer, whose write the end may have asked for before the
// crash.
enum class AskedBy { User, Writer };

struct Refusal {
    Refused what;
    // The words before the file the row names, and after it.
    std::string_view words;
    std::string_view after_name = {};
    AskedBy asked_by = AskedBy::User;
};

constexpr Refusal kRefusals[] = {
    {Refused::CrtFilterKey, "F10's change of the CRT filter"},
    {Refused::MuteKey, "Ctrl+M's mute"},
    {Refused::WindowMode, "The change of the window mode"},
    {Refused::MuteItem, "Audio > Mute"},
    {Refused::RestartGame, "Game > Restart game"},
    {Refused::SelectRom, "Game > Select ROM..."},
    {Refused::OpenDataFolder, "Tools > Open data folder"},
    {Refused::OpenSaveFolder, "Tools > Open save folder"},
    {Refused::SettingsChange, "A change on the settings pages"},
    {Refused::ModsChange, "A change of the mods' choices or options"},
    {Refused::RomChoice, "Storing the ROM chosen, ", ","},
    {Refused::RomCopy, "Writing the ROM's copy "},
    {Refused::SaveWrite, "The write of the game's save", {}, AskedBy::Writer},
    {Refused::ModsWrite, "The write of the mod list and the mods' options", {}, AskedBy::Writer},
    {Refused::SettingsWrite, "The write of the settings", {}, AskedBy::Writer},
    {Refused::RendererConfigurationWrite, "The write of the renderer's configuration", {}, AskedBy::Writer},
};
static_assert(std::size(kRefusals) == kRefusedCount, "a row for every refused action");

// Each row at its action's place: the table is read by the action.
constexpr bool rows_in_place() {
    for (size_t i = 0; i < std::size(kRefusals); i++) {
        if (kRefusals[i].what != static_cast<Refused>(i)) return false;
    }
    return true;
}
static_assert(rows_in_place(), "the rows in the order of Refused");

constexpr std::string_view kWhy = " is not done: the program stopped after a crash, and ends once its box is answered.";

// Whether each row's line was said.
constinit std::atomic<bool> said[kRefusedCount] = {};

}  // namespace

bool refused_after_a_crash(Refused what, std::string_view named) noexcept {
    if (!crash_marked()) return false;
    const size_t row = static_cast<size_t>(what);
    const Refusal& refusal = kRefusals[row];
    // The end's own write goes on: docs/ending.md, What is written after a
    // crash.
    if (refusal.asked_by == AskedBy::Writer && end_tells_write_failures()) return false;
    if (said[row].exchange(true)) return true;
    FixedWords line;
    line += "[ZADOVE] ";
    line += refusal.words;
    line += named;
    line += refusal.after_name;
    line += kWhy;
    say_line(line.view());
    return true;
}

}  // namespace didurarizod::error_handling
