#pragma once

namespace kiln {

// Shows a native message box through the engine's Java helper (static
// KilnHelper.showDialog(String title, String text)). Where there is no Java side, or the
// method is missing, the message is written to the log instead ("Message box: <title>:
// <text>").
void messageBox(const char* text, const char* title);

}  // namespace kiln
