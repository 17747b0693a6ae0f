// What a read of an archive's entry found, as the opener's outcome of a
// file read from disk, so that a file inside an archive goes through the
// same table of the user's files as a loose one (safe_file/file_rules.h).
#pragma once

#include <string_view>

#include "safe_file/read_file.h"
#include "support_zip/zip_reader.h"

namespace support_zip {

// Marks `outcome` with what `read` found. `archive` names the archive in a
// message ("the package"); `fault` is what the reader told of an Unreadable
// read. A damaged entry is Broken ("is damaged in the package"); one that
// could not be had for a reason not its own (no memory, the archive's file
// could not be opened again) is Failed, and file_rules.h words it.
void record_entry_read(EntryRead read, std::string_view archive, const safe_file::ArchiveFault& fault,
                       safe_file::ReadOutcome& outcome);

}  // namespace support_zip
