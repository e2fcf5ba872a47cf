// The shared library X-Plane loads; the entry points themselves live in tovenal_plugin.
