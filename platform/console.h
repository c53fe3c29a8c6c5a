#pragma once
// The console of each implementation of the seam, for std_streams.cpp, which writes
// through it. Internal to the library.

#include <string_view>

#include "platform/platform.h"

namespace k482::platform {

// Whether the stream is a console window.
bool StreamIsConsole(StdStream stream);
// Writes one piece of text to the console of the stream (Win32: WriteConsoleW,
// until all of it is written); false when that fails.
bool WriteConsolePiece(StdStream stream, std::u16string_view text);

}  // namespace k482::platform
