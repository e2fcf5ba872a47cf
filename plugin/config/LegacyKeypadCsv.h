#pragma once

// Loads the legacy numeric-keypad list of the aircraft (else the plugin's); -1 on failure.
int loadLegacyKeypadCsv();
