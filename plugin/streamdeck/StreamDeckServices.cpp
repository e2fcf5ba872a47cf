/*
 * Keeps one process-wide StreamDeckServices in a function-local static: setStreamDeckServices
 * replaces the whole set, and streamDeckServices hands out a reference to it.
 */
#include "plugin/streamdeck/StreamDeckServices.h"

namespace {
StreamDeckServices& installedStreamDeckServices() {
    static StreamDeckServices services;
    return services;
}
} // namespace

void setStreamDeckServices(StreamDeckServices services) {
    installedStreamDeckServices() = std::move(services);
}

const StreamDeckServices& streamDeckServices() {
    return installedStreamDeckServices();
}
