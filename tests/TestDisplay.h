#pragma once

// True when the test process has an X display that windows can be put on.
// Tests that need real windows (showing state, mouse modifiers) skip without one.
bool testDisplayAvailable();
