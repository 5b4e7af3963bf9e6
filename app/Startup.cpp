/*
 * Opens the splash window with a callback that brings up the main window.
 */
#include "app/Startup.h"

#include "app/BuildInfo.h"
#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "platform/Utf8.h"

frmSplash* ShowSplash(std::unique_ptr<frmMain>& window)
{
    auto* splash = new frmSplash(FromUtf8(BuildInfo::kWebAddress), [&window] {
        // Captured by reference: window must outlive the callback.
        if (!window)
            window = std::make_unique<frmMain>();
        window->show();
    });
    splash->show();
    return splash;
}
