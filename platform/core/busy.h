#pragma once

// A statement or a long step (a load, a save, preparing a report) begins.
// A windowed program installs a hook that shows the busy cursor; the hook
// takes itself out until the cursor is back to normal, so that a step running
// many statements pays one test of this pointer for each.
using BusyHook = void (*)();
inline BusyHook busyHook = nullptr;

inline void markBusy()
{
    if (busyHook)
        busyHook();
}
