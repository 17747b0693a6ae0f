// What each kind of the user's files does with what its read found: one
// table, beside the opener that classifies the read. A reader maps its
// outcome through `on_read` and writes no rule of its own; a kind that needs
// another answer gets a row here.
#pragma once

#include "safe_file/read_file.h"

namespace safe_file {

enum class UserFile {
    Settings,               // settings.ini
    Save,                   // saves/<game>.bin and its .bak
    ModList,                // mods.json and its .bak
    ModConfiguration,       // mod_config/<id>.json and its .bak
    RendererConfiguration,  // orva.json
    EditorLayout,           // the editor's window layout
    PresetLibrary,          // the editor's preset libraries
    StoredRom,              // the ROM kept in the data folder
    ChosenRom,              // a ROM the user picked
    ModFile,                // a file inside a mod (manifest, code, patches)
    PackFile,               // a file inside a texture pack, its database included
};

enum class OnRead {
    Use,       // the bytes are the file's
    Absent,    // as if there were no file: the defaults, and it may be written
    SetAside,  // moved aside under its own name, then as Absent; when it
               // cannot be moved, as Keep
    Keep,      // the defaults for this run; the file is left as it is and
               // not written over in this run
    Refuse,    // the user is told why and the step that wanted it stops
};

OnRead on_read(UserFile kind, const ReadOutcome& outcome);

// For messages: "is kept as it is and not rewritten in this run".
const char* describe(OnRead action);

}  // namespace safe_file
