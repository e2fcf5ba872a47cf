#pragma once

// X-Plane's main thread, recorded at plugin start; only it may call X-Plane.
void recordMainThread();
bool isMainThread();
