#pragma once

class QWidget;

namespace platform {

// Keeps a top-level window whole on the screen it opens on, its frame and title bar included:
// no wider or taller than the screen's free area, so its buttons and close box stay in reach on
// a 1024 × 768 screen. Called before the window is first shown, after its own resize().
void fitToScreen(QWidget& window);

}  // namespace platform
