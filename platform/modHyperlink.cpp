/*
 * Opens web addresses through the desktop's URL handler, or passes them to the test seam kept in
 * g_seam while one is set.
 */
#include "platform/modHyperlink.h"
#include "platform/Utf8.h"

#include <QDesktopServices>
#include <QUrl>

#include <utility>

namespace modHyperlink {

namespace {
OpenHyperlinkSeam g_seam;
}

void OpenHyperlink(const std::string& sUrl)
{
    if (g_seam) {
        g_seam(sUrl);
        return;
    }
    (void)QDesktopServices::openUrl(QUrl::fromUserInput(FromUtf8(sUrl)));
}

void SetOpenHyperlinkSeam(OpenHyperlinkSeam seam) { g_seam = std::move(seam); }

} // namespace modHyperlink
