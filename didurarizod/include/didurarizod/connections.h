// The process's sockets at its last step: its display's connection among
// them, so that its windows go with it.
#pragma once

namespace didurarizod {

// The process's own connection to a server (its display's), made by this
// process: shut down (both ways) at its last step
// (shut_down_noted_connections). A thread of the process may stay held in a
// mount's call after it ends, or the close of a mount's file at its exit
// may be held, and its files, its connections among them, stay open until
// then; the server then sees the connection end at once, and takes its
// windows away. A
// process forked from it, which shares the descriptor, shuts down none of
// them: the connection is still its parent's. Up to a few; safe in a
// signal's handler.
void note_connection(int fd) noexcept;
// Shuts down the connections this process noted, where this process is the
// one that noted them; a shutdown touches no other kind of file. Nothing
// allocated, no lock: safe in a signal's handler.
void shut_down_noted_connections() noexcept;

// A process started from another, as it starts (a box's process, forked
// from the program, shares the program's display connection): the sockets
// it has now are not its own, and shut_down_own_connections leaves them.
// Safe in a fork's child.
void note_inherited_connections() noexcept;
// Shuts down, as shut_down_noted_connections does, every socket the process made
// itself since note_inherited_connections (its own display connection):
// none where it came with more than it could note. Safe in a signal's
// handler.
void shut_down_own_connections() noexcept;

}  // namespace didurarizod
