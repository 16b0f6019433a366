#pragma once

// X keeps no copy of the clipboard: what the program copied is gone once it
// exits, unless a clipboard manager has taken it. Called once the window has
// closed: while the program still owns the clipboard and a manager runs, this
// asks the manager to save the text (SAVE_TARGETS on CLIPBOARD_MANAGER, the
// freedesktop convention) and answers its requests until it is done, or until
// it has made no progress for about a second. Without a manager it returns at
// once.
void HandClipboardToManager();
