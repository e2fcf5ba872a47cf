#pragma once

// The plugin's own datarefs under "QNT/Tovenal/" and the state behind them.

void registerPluginDatarefs();
void unregisterPluginDatarefs();

constexpr int kSharedValueCount = 50;

int getUnitSelector();
void setUnitSelector(int unit);
// SharedInt and SharedFloat back to zero.
void clearSharedValues();
int getConfigLoadCounter();
void incrementConfigLoadCounter();
