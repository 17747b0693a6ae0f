/*
 * Maps each result of a zip entry read onto the status, error and message fields of the caller's
 * `outcome`; `fault` is used only for Unreadable.
 */
#include "support_zip/entry_outcome.h"

#include <cerrno>
#include <string>

namespace support_zip {

void record_entry_read(EntryRead read, std::string_view archive, const safe_file::ArchiveFault& fault,
                       safe_file::ReadOutcome& outcome) {
    // There is no default: an EntryRead value without a case here leaves `outcome` as the caller
    // passed it.
    switch (read) {
        case EntryRead::Ok:
            outcome.status = safe_file::ReadStatus::Ok;
            return;
        case EntryRead::Missing:
            outcome.status = safe_file::ReadStatus::Missing;
            outcome.error = ENOENT;
            return;
        case EntryRead::TooLarge:
            outcome.status = safe_file::ReadStatus::TooLarge;
            return;
        case EntryRead::Corrupt:
            outcome.mark_broken("is damaged in " + std::string(archive));
            return;
        case EntryRead::OutOfMemory:
            outcome.mark_failed(ENOMEM);
            return;
        case EntryRead::Unreadable:
            // EIO is set whatever befell the file; the precise cause, such as Reopen with its own
            // status and errno, travels in `archive_fault`.
            outcome.mark_failed(EIO);
            outcome.archive_fault = fault;
            outcome.archive = archive;
            return;
    }
}

}  // namespace support_zip
