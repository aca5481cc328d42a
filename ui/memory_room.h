// Whether the program has room for a file's text before it reads the file:
// a file too large gets a clear message instead of an allocation that fails
// half-way through (or an address-space limit that aborts the program).
#pragma once

#include <QtGlobal>

// Whether a file of this many bytes, opened into a text box, fits both in the
// box (whose positions are ints) and, at what opening it takes at its peak,
// in the memory this process may still use: below its address-space and data
// limits and within the memory and swap the system has available.
bool HasRoomForFile(qint64 bytes);

// Whether a file of this many bytes fits in a text box, whatever the memory.
bool FitsInTextBox(qint64 bytes);
