#include "PlatformTransfers.h"

// Windows offers and takes a text of any size in one piece, and keeps the
// clipboard's text after its owner exits.
void InstallTransfers(CodeEditor*) {}

void KeepClipboardAfterExit() {}
