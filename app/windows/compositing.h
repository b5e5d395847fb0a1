#pragma once
// Whether the desktop blends translucent windows with what lies below them. Wayland,
// Windows and macOS always do; an X11 desktop does only while a compositing manager
// runs. Without one, the transparent and faint parts of a translucent window show black.

namespace lumivex::windows {

bool DesktopComposites();

}  // namespace lumivex::windows
