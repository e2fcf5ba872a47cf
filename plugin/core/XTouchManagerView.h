#pragma once

// Lets the plugin's X-Touch datarefs see the devices of the current X-Touch Mini manager.
void installXTouchDatarefView();
