#pragma once

// What the lower layers ask of the plugin's top (the typed number, speech, the plugin's own
// datarefs, the virtual keypads, the key editor, the report windows), installed at plugin start.
void installLayerServices();
