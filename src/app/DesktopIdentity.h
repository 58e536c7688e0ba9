#pragma once
// How the desktop knows the viewer's windows: the name of its desktop entry and its icon.

namespace borvel {

// Call once the application object exists and has its name. On Wayland the window's
// application id is the desktop entry's name; on X11 its WM_CLASS ("borvel", "Borvel": the
// program's name and the application's name) is the entry's StartupWMClass.
void setDesktopIdentity();

} // namespace borvel
