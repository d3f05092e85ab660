#pragma once

// Shows the busy cursor from the first statement or long step until control
// returns to an event loop (the program's, or a dialog's).
void installBusyCursor();
