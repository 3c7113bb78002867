// Sizes and places a top-level window inside the available area of its
// screen (work area without panels), at any scale factor.
#pragma once

#include <QSize>

class QWidget;

namespace kestrel {

// Resizes `window` to `preferred`, made smaller where the screen's available
// area is smaller (never below the window's minimum size), and centres it in
// that area.
void FitInsideScreen(QWidget *window, QSize preferred);

} // namespace kestrel
