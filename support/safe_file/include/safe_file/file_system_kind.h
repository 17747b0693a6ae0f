// What kind of file system a file or folder is on, learnt once for every
// question safe_file asks of it: whether looks at a file there may answer by
// its path (a FUSE mount's), and whether a call there may wait on a server
// that went away. A kind that cannot be learnt gets the cautious answer to
// both.
#pragma once

namespace safe_file {

enum class FileSystemKind {
    LocalDisk,  // this machine's kernel answers every call (a disk, tmpfs)
    Fuse,       // a program answers it, through the kernel's FUSE
    Network,    // a server answers it: NFS, SMB, 9p, Ceph, AFS, Coda
    Unknown,    // statfs failed
};

// The kind of the file system that holds the file `fd` holds, or the file
// or folder `path` names (links followed). Safe in a signal's handler.
FileSystemKind file_system_kind(int fd) noexcept;
FileSystemKind file_system_kind(const char* path) noexcept;

// Whether a look at a file there may answer for whatever stands under its
// name now, so that reads and identities are checked by the path and the
// bytes, as on FUSE.
constexpr bool looks_may_answer_by_path(FileSystemKind kind) {
    return kind == FileSystemKind::Fuse || kind == FileSystemKind::Unknown;
}

// Whether any call on a file or folder there may wait until a server answers,
// which may be never, with the kernel's lock of it held meanwhile: the end
// makes no call there.
constexpr bool calls_may_wait_on_a_server(FileSystemKind kind) { return kind != FileSystemKind::LocalDisk; }

}  // namespace safe_file
