#pragma once

namespace xpsim {

// X-Plane's own values where the sample folder declares their datarefs: the aircraft standing
// at the local frame's origin, a 2-D view of the whole screen (viewport and matrices that map
// boxels to pixels), and, each frame, the frame time and running time.
void applyStartValues();
// The 2-D view of the screen bounds as they are now: viewport and matrices.
void applyScreenView();
void updateFrameValues(double frameSeconds, double totalSeconds);

} // namespace xpsim
