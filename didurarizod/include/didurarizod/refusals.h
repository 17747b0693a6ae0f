// What nothing begins once a crash is marked (crash_marked): every key,
// menu item, settings page and writer that would write, choose or restart
// asks this one table, whose rows say what was asked in words made
// beforehand (docs/ending.md, A crash: What is written after a crash).
#pragma once

#include <cstddef>
#include <string_view>

namespace didurarizod::error_handling {

// What was asked, by who asks it.
enum class Refused {
    // The window's keys: F10, Ctrl+M, and F11 or the Video page's mode.
    CrtFilterKey,
    MuteKey,
    WindowMode,
    // The menu's items.
    MuteItem,
    RestartGame,
    SelectRom,
    OpenDataFolder,
    OpenSaveFolder,
    // A click on a settings page.
    SettingsChange,
    // A change of a mod's options or of the mods' list, which asks the
    // mods' writer for a write.
    ModsChange,
    // The ROM chosen, to be stored, and the write of its copy: both name
    // the file.
    RomChoice,
    RomCopy,
    // The writers of the user's files: the game's saves, the mods' list
    // and options, and the files written behind. A write the end asked of
    // them before the crash may finish.
    SaveWrite,
    ModsWrite,
    SettingsWrite,
    RendererConfigurationWrite,
};
inline constexpr size_t kRefusedCount = static_cast<size_t>(Refused::RendererConfigurationWrite) + 1;

// After a crash, `what` is not begun: true then, and standard error says
// so with why, in one line, the first time it is refused in the run (the
// writers are asked again and again, a save at each change of the game's).
// `named`: the file a row names ("Storing the ROM chosen, <named>,").
// False before a crash, and for a writer's write that the end asked for
// before it (end_tells_write_failures). Said from the table's own words
// in fixed storage through the end's gate (say_line, didurarizod/end.h):
// nothing is allocated, as the crashed thread may hold the heap's or the
// stdio lock, and `named` is asked of the caller as it holds it already,
// never made for the refusal.
bool refused_after_a_crash(Refused what, std::string_view named = {}) noexcept;

}  // namespace didurarizod::error_handling
