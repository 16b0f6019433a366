#!/usr/bin/python3
# Asks a window to close the way a window manager's close button does, with a
# WM_DELETE_WINDOW message (ICCCM), so that the program ends as it would on a
# desktop. Usage: scripts/close-window.py WINDOW (decimal or 0x... id).
import sys

from Xlib import X, display
from Xlib.protocol import event

if len(sys.argv) != 2:
    sys.exit("usage: close-window.py WINDOW")
connection = display.Display()
window = connection.create_resource_object("window", int(sys.argv[1], 0))
message = event.ClientMessage(
    window=window,
    client_type=connection.intern_atom("WM_PROTOCOLS"),
    data=(32, [connection.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]),
)
window.send_event(message, event_mask=0)
connection.sync()
