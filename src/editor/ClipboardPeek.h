#pragma once

// Whether the clipboard may hold text to paste, asked without holding up the
// window: false only when the platform says at once that it holds none.
bool ClipboardMayHoldText();
