#include "app/modMain.h"

namespace modMain {

std::string sDefaultPath;
std::int16_t bHyperLinkClicked = 0;

} // namespace modMain
