#pragma once

#include <functional>
#include <string>

namespace modHyperlink {

// Has the desktop open sUrl (UTF-8) with its default handler, usually the
// web browser. Whether that worked is not reported.
void OpenHyperlink(const std::string& sUrl);

// Test seam: while set, OpenHyperlink hands the address to it instead of the
// desktop. An empty function restores the real behaviour.
using OpenHyperlinkSeam = std::function<void(const std::string& sUrl)>;
void SetOpenHyperlinkSeam(OpenHyperlinkSeam seam);

} // namespace modHyperlink
