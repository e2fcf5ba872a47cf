#pragma once

// X-Plane's main thread, recorded at plugin start; only it may call X-Plane.
void recordMainThread();
bool isMainThread();
// False until a start recorded it (code run outside the plugin's life, as in some tests).
bool isMainThreadRecorded();
