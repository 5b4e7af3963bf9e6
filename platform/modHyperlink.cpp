#include "platform/modHyperlink.h"

#include <QDesktopServices>
#include <QString>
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
    const QString address = QString::fromUtf8(sUrl.data(), static_cast<qsizetype>(sUrl.size()));
    (void)QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

void SetOpenHyperlinkSeam(OpenHyperlinkSeam seam) { g_seam = std::move(seam); }

} // namespace modHyperlink
