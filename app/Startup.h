#pragma once

#include <memory>

class frmMain;
class frmSplash;

// Starts the program's windows: shows the splash window, which later shows
// the main window held in window, creating it (and so loading the stored
// setting) on its first showing. The splash window releases itself once it
// is unloaded; the returned pointer is only for looking at it.
frmSplash* ShowSplash(std::unique_ptr<frmMain>& window);
