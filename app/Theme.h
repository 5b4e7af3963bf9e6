#pragma once

// The colours and fonts the windows share.

#include <QColor>
#include <QFont>
#include <QString>

namespace Theme {

// The parchment of the entry list, the preferences text box and the faces
// of the preferences buttons.
inline const QColor kParchment(228, 205, 122);

// The darker parchment behind the opened archive's path.
inline const QColor kOpenedBackground(208, 184, 104);

// The web address on the main window's light picture and on the splash
// window's dark strip.
inline const QColor kMainLinkText(64, 64, 64);
inline const QColor kSplashLinkText(192, 192, 192);

// The family the windows' texts are set in, and the installed sans family
// that stands in for it where it is missing: its metrics are those of the
// face the windows were drawn for, so every text keeps to its box.
inline constexpr const char* kFormFamily = "MS Sans Serif";
inline constexpr const char* kFormFamilySubstitute = "Liberation Sans";

// The font of the windows' controls: kFormFamily, 8 points.
QFont FormFont();

// The font of the web-address labels: kFormFamily, 9.75 points, underlined.
QFont LinkFont();

} // namespace Theme
