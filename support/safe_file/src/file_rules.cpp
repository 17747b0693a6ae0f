#include "safe_file/file_rules.h"

#include <cerrno>

namespace safe_file {

namespace {

// The files the program itself writes back.
bool is_written_back(UserFile kind) {
    switch (kind) {
        case UserFile::Settings:
        case UserFile::Save:
        case UserFile::ModList:
        case UserFile::ModConfiguration:
        case UserFile::RendererConfiguration:
        case UserFile::EditorLayout:
        case UserFile::PresetLibrary:
            return true;
        case UserFile::StoredRom:
        case UserFile::ChosenRom:
        case UserFile::ModFile:
        case UserFile::PackFile:
            break;
    }
    return false;
}

}  // namespace

OnRead on_read(UserFile kind, const ReadOutcome& outcome) {
    const ReadStatus status = outcome.status;
    if (status == ReadStatus::Ok) return OnRead::Use;
    // A link that leads round in a circle holds nothing that a rewrite,
    // which replaces the link, could lose.
    const bool holds_nothing = status == ReadStatus::Failed && outcome.error == ELOOP;
    if (kind == UserFile::ChosenRom) return OnRead::Refuse;
    if (kind == UserFile::ModFile || kind == UserFile::PackFile) {
        return status == ReadStatus::Missing ? OnRead::Absent : OnRead::Refuse;
    }
    if (status == ReadStatus::Missing || holds_nothing) return OnRead::Absent;
    // A file that is there but could not be read (no permission, an I/O
    // error, no memory) may hold everything the user has: it is not written
    // over.
    if (status == ReadStatus::Failed) return OnRead::Keep;
    if (kind == UserFile::StoredRom) {
        // The program's own copy of an image the user still has: one that is
        // cut or is another image is replaced by the next one accepted.
        return status == ReadStatus::NotAFile ? OnRead::SetAside : OnRead::Absent;
    }
    if (is_written_back(kind)) return OnRead::SetAside;
    return OnRead::Keep;
}

const char* describe(OnRead action) {
    switch (action) {
        case OnRead::Use:
            return "is used";
        case OnRead::Absent:
            return "is taken as missing";
        case OnRead::SetAside:
            return "is moved aside";
        case OnRead::Keep:
            return "is kept as it is and not rewritten in this run";
        case OnRead::Refuse:
            return "is refused";
    }
    return "";
}

}  // namespace safe_file
