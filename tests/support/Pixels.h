#pragma once

#include <vector>

// For each pixel row of the rectangle at (x, y), w by h, of window `xid`,
// read from the server as a screenshot would, how many of its pixels are
// dark: red, green and blue together below three times `below` (text on the
// editor's white). Empty when the window cannot be read there.
std::vector<int> DarkPixelsPerRow(unsigned long xid, int x, int y, int w, int h, int below = 100);

// For each pixel row of the same rectangle, how many separate stretches of
// dark pixels it has: the strokes of text that the row crosses, however thick
// the font of each size draws them.
std::vector<int> DarkRunsPerRow(unsigned long xid, int x, int y, int w, int h, int below = 100);
