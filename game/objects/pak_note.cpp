// The game's note on a controller pak: found, created when missing, read,
// written, queried and deleted under the pad manager's lock, through the
// console library's pak file system, whose codes are passed on.
#include "game/function.h"
#include "game/os.h"
#include "game/records/os.h"
#include "game/records/pak.h"
#include "objects/object_core.h"

using namespace game;
using namespace game::objects;

namespace game::objects {
namespace {

// Narrows a register-wide library result to the signed 32-bit code that the callers compare with 0
// and pass on.
int32_t code(gpr r) { return static_cast<int32_t>(r); }

// Returns the message queue that comes with the lock. The holder uses that queue for its
// controller and pak calls and must hand the same one back to unlock.
uint32_t lock(const Frame& f) { return U32(f.call<pad_lock_take>()); }
void unlock(const Frame& f, uint32_t queue) { f.call<pad_lock_give>(queue); }

// file_no is an address that receives the note's number. The library's code is returned,
// kFileNotFound among them, and the search relies on kFileSystem having been set up by
// osPfsInitPak_zadove.
int32_t find_note(const Frame& f, uint32_t file_no) {
    return code(f.call<osPfsFindFile_zadove>(PakNote::kFileSystem, static_cast<uint32_t>(f.get(PakNote::company)),
                                             f.get(PakNote::game_code), PakNote::kGameName, PakNote::kExtName,
                                             file_no));
}

// Direction 0 reads the note into buffer and 1 writes buffer to the note. The offset is 0 and the
// length kDataSize, so the data moves as one whole, never in part.
int32_t read_write(const Frame& f, uint32_t file_no, uint32_t direction, uint32_t buffer) {
    return code(f.call<osPfsReadWriteFile_zadove>(PakNote::kFileSystem, file_no, direction & 0xFF, 0u,
                                                  PakNote::kDataSize, buffer));
}

}  // namespace
}  // namespace game::objects

// Takes buffer, file number, direction, in that order, and returns the library's code. It takes no
// lock of its own.
GAME_FUNC(0x80052300, 0x54, pak_note_read_write) {
    Frame f(rdram, ctx);
    f.ret(read_write(f, f.arg_u32(1), f.arg_u32(2), f.arg_u32(0)));
}

// pak_note_create: creates the note with the game's initial data, then reads it back.
GAME_FUNC(0x80052354, 0x110, pak_note_create) {
    Frame f(rdram, ctx);
    const uint32_t buffer = f.arg_u32(0), holder = f.arg_u32(1);
    // Three words filled by the library: the directory's size, the entries used and the free
    // bytes.
    const ZadoveStackFrame local(ctx, 12);
    const uint32_t max = local.addr(), used = local.addr(4), free_bytes = local.addr(8);
    if (const int32_t e = code(f.call<osPfsNumFiles_zadove>(PakNote::kFileSystem, max, used)); e != 0) return f.ret(e);
    // Both limits are tested before anything is allocated. With 16 of 16 entries used, the result
    // is kDirectoryFull even if there are free bytes.
    if (f.rd<int32_t>(used) >= f.rd<int32_t>(max)) return f.ret(PakNote::kDirectoryFull);
    if (const int32_t e = code(f.call<osPfsFreeBlocks_zadove>(PakNote::kFileSystem, free_bytes)); e != 0)
        return f.ret(e);
    // osPfsFreeBlocks_zadove reports bytes, not pages, so the comparison with the note's length
    // needs no conversion.
    if (f.rd<int32_t>(free_bytes) < static_cast<int32_t>(PakNote::kLength)) return f.ret(PakNote::kPakFull);
    if (const int32_t e = code(f.call<osPfsAllocateFile_zadove>(
            PakNote::kFileSystem, static_cast<uint32_t>(f.get(PakNote::company)), f.get(PakNote::game_code),
            PakNote::kGameName, PakNote::kExtName, PakNote::kLength, holder));
        e != 0) {
        return f.ret(e);
    }
    // The allocation stored the new number through the caller's holder, so the caller has it too.
    const uint32_t file_no = f.rd<uint32_t>(holder);
    if (const int32_t e = read_write(f, file_no, 1, PakNote::kInitialData); e != 0) return f.ret(e);
    f.ret(read_write(f, file_no, 0, buffer));
}

// Sets up the file system for the channel, then reads the note or creates it. Library failures are
// not reported: every path ends with the unlock and result 0.
GAME_FUNC(0x80052464, 0xCC, pak_note_open_read) {
    Frame f(rdram, ctx);
    const uint32_t channel = f.arg_u32(0), buffer = f.arg_u32(1);
    const ZadoveStackFrame local(ctx, 4);
    const uint32_t file_no = local.addr();
    const uint32_t queue = lock(f);
    if (code(f.call<osPfsInitPak_zadove>(queue, PakNote::kFileSystem, channel)) == 0) {
        const int32_t e = find_note(f, file_no);
        if (e == PakNote::kFileNotFound) {
            // Runs under the lock already held here. Creation ends by reading the note back into
            // buffer, so this path needs no separate read.
            f.call<pak_note_create>(buffer, file_no);
        } else if (e == 0 && code(f.call<osPfsFileState_zadove>(PakNote::kFileSystem, f.rd<uint32_t>(file_no),
                                                                PakNote::kState)) == 0) {
            read_write(f, f.rd<uint32_t>(file_no), 0, buffer);
        }
    }
    unlock(f, queue);
    f.ret(0);
}

// Asks the controllers for their status and, when a card is inserted but the note is not found,
// has pak_note_open_read create it.
GAME_FUNC(0x80052530, 0xD0, pak_note_ensure) {
    Frame f(rdram, ctx);
    const uint32_t channel = f.arg_u32(0);
    // The first 16 bytes hold the status records and the last word the file number. Channel 2's
    // status byte lies at 4 * 2 + 2 = 10.
    const ZadoveStackFrame local(ctx, 20);
    const uint32_t status = local.addr(), file_no = local.addr(16);
    const uint32_t queue = lock(f);
    f.call<osContStartQuery_zadove>(queue);
    // Blocks until the query's message arrives; the status records are fetched only after that.
    f.call<osRecvMesg_zadove>(queue, 0u, OSMesgQueue::kBlock);
    f.call<osContGetQuery_zadove>(status);
    // Four 4-byte controller status records: type, status, error.
    const bool inserted = (f.rd<uint8_t>(status + 4 * (channel & 3) + 2) & PakNote::kCardInserted) != 0;
    // Without a card the pak is not searched. Any failing code counts as not found, not just
    // kFileNotFound.
    const bool found = inserted && find_note(f, file_no) == 0;
    // Released first because pak_note_open_read takes the lock itself.
    unlock(f, queue);
    if (inserted && !found) f.call<pak_note_open_read>(channel, 0u);
}

GAME_FUNC(0x80052600, 0x74, pak_note_write) {
    Frame f(rdram, ctx);
    const uint32_t channel = f.arg_u32(0), buffer = f.arg_u32(1);
    // Comes before the lock is taken, since it locks and unlocks on its own. It hands back no file
    // number, so the note is looked up again below.
    f.call<pak_note_ensure>(channel);
    const ZadoveStackFrame local(ctx, 4);
    const uint32_t queue = lock(f);
    int32_t e = find_note(f, local.addr());
    // Skipped when the search failed, so the result is the search's code, or else the write's.
    if (e == 0) e = read_write(f, f.rd<uint32_t>(local.addr()), 1, buffer);
    unlock(f, queue);
    f.ret(e);
}

// pak_note_name_get: the note's name for the menus, and its size in 256-byte units.
GAME_FUNC(0x80052674, 0x124, pak_note_name_get) {
    Frame f(rdram, ctx);
    const uint32_t file_no = f.arg_u32(0), area = f.arg_u32(1);
    const uint32_t queue = lock(f);
    const int32_t e = code(f.call<osPfsFileState_zadove>(PakNote::kFileSystem, file_no, PakNote::kState));
    unlock(f, queue);
    if (e != 0) return f.ret(0);
    // Ends up one past the last nonzero byte, so zeros inside the name are kept: bytes 5, 0, 7, 0
    // give n = 3.
    uint32_t n = 0;
    for (uint32_t i = 0; i < PakFileState::game_name.count; i++) {
        const uint8_t c = f.get(PakNote::kState, PakFileState::game_name[i]);
        f.wr<uint8_t>(area + i, c);
        if (c != 0) n = i + 1;
    }
    // Overwrites the first trailing zero, and the extension follows directly. The area needs room
    // for both name fields plus this one byte.
    f.wr<uint8_t>(area + n, PakNote::kNameSeparator);
    for (uint32_t i = 0; i < PakFileState::ext_name.count; i++) {
        f.wr<uint8_t>(area + n + 1 + i, f.get(PakNote::kState, PakFileState::ext_name[i]));
    }
    f.ret(f.get(PakNote::kState, PakFileState::file_size) / PakNote::kLength);
}

// The file number serves only the state query, which must succeed first; the delete itself
// identifies the note by company, game code and names.
GAME_FUNC(0x80052798, 0xA8, pak_note_delete) {
    Frame f(rdram, ctx);
    const uint32_t file_no = f.arg_u32(0);
    const uint32_t queue = lock(f);
    int32_t e = code(f.call<osPfsFileState_zadove>(PakNote::kFileSystem, file_no, PakNote::kState));
    if (e == 0) {
        e = code(f.call<osPfsDeleteFile_zadove>(PakNote::kFileSystem, static_cast<uint32_t>(f.get(PakNote::company)),
                                                f.get(PakNote::game_code), PakNote::kGameName, PakNote::kExtName));
    }
    unlock(f, queue);
    // Codes 0, 1 and 2 pass unchanged and everything above becomes 3, so 5 is returned as 3.
    f.ret(e > 2 ? 3 : e);
}
