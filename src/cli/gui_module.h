#pragma once

#include "cli/args.h"

namespace vellora {

// The window lives in a module of its own, loaded when the graphical mode
// starts. The module exports one function with C linkage, named
// `kGuiEntryName`, that returns the module's starter.
inline constexpr const char* kGuiEntryName = "vellora_gui_entry";
using GuiEntry = GuiStart (*)();

}  // namespace vellora
