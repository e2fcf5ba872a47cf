#pragma once

class ESDBasePlugin;

// The kit's entry: checks the four argument pairs the Stream Deck application passes ("-port",
// "-pluginUUID", "-registerEvent", "-info"), connects, and delivers events to the plugin on this
// thread until the WebSocket closes. Returns 0 then, 1 for a wrong command line or no connection.
int esd_main(int argc, const char* const argv[], ESDBasePlugin* plugin);
