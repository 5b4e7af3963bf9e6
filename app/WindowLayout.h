#pragma once

// Where the pictures and controls of each window stand: left, top, width and
// height in logical pixels of the window's client area. The windows place
// their controls from here, and the look tests read the same table.

#include <QRect>
#include <QSize>

#include <array>

namespace WindowLayout {

// A control and its place; name is the control's objectName.
struct Place {
    const char* name;
    QRect rect;
};

// A client area: its size, and the picture drawn from its top-left corner.
struct Client {
    QSize size;
    const char* picture;
};

// The frame of corner and edge pictures drawn around a client area.
inline constexpr int kFrameThickness = 13;

struct FramePiece {
    const char* name;
    const char* resource;
    bool tiled; // the edges repeat their piece along the side
    QRect rect;
};

// The frame around a client area of that size: corners Image1 (top left),
// Image4 (top right), Image2 (bottom left), Image3 (bottom right); edges
// Image5 (top), Image7 (bottom), Image6 (left), Image8 (right).
constexpr std::array<FramePiece, 8> FramePieces(QSize client)
{
    constexpr int t = kFrameThickness;
    const int w = client.width();
    const int h = client.height();
    return {{
        {"Image1", ":/frame-top-left.svg", false, QRect(0, 0, t, t)},
        {"Image4", ":/frame-top-right.svg", false, QRect(w - t, 0, t, t)},
        {"Image2", ":/frame-bottom-left.svg", false, QRect(0, h - t, t, t)},
        {"Image3", ":/frame-bottom-right.svg", false, QRect(w - t, h - t, t, t)},
        {"Image5", ":/frame-top.svg", true, QRect(t, 0, w - 2 * t, t)},
        {"Image7", ":/frame-bottom.svg", true, QRect(t, h - t, w - 2 * t, t)},
        {"Image6", ":/frame-left.svg", true, QRect(0, t, t, h - 2 * t)},
        {"Image8", ":/frame-right.svg", true, QRect(w - t, t, t, h - 2 * t)},
    }};
}

namespace Main {
inline constexpr Client kClient{{433, 353}, ":/main-background.svg"};
inline constexpr Place kOpened{"lblOpened", {20, 20, 393, 49}};
inline constexpr Place kFiles{"lstFiles", {20, 76, 393, 238}};
inline constexpr Place kHyperLink{"lblHyperLink", {272, 320, 161, 17}};
inline constexpr std::array<Place, 3> kControls{kOpened, kFiles, kHyperLink};
} // namespace Main

namespace Splash {
// The client area inside a raised border of kBorder pixels; its picture is
// one pixel wider than the client area.
inline constexpr Client kClient{{299, 200}, ":/splash.svg"};
inline constexpr int kBorder = 2;
inline constexpr Place kHyperLink{"lblHyperLink", {148, 180, 257, 17}};
inline constexpr std::array<Place, 1> kControls{kHyperLink};
} // namespace Splash

namespace Options {
inline constexpr Client kClient{{433, 117}, ":/options-background.svg"};
inline constexpr Place kDone{"cmdDone", {216, 72, 77, 29}};
inline constexpr Place kCancel{"cmdCancel", {136, 72, 77, 29}};
inline constexpr Place kLabel1{"Label1", {16, 20, 125, 17}};
inline constexpr Place kPath{"txtPath", {16, 40, 369, 21}};
inline constexpr Place kBrowse{"cmdBrowse", {388, 40, 25, 21}};
// In tab order.
inline constexpr std::array<Place, 5> kControls{kDone, kCancel, kLabel1, kPath, kBrowse};
} // namespace Options

} // namespace WindowLayout
