#pragma once
// What the window library sets up for the whole process when it is loaded.

namespace ui {

// Makes platform::System::beep() sound through the window system. Runs once when the library is
// loaded; call it again to restore the handler after replacing it (tests do).
void installBeepHandler();

}  // namespace ui
