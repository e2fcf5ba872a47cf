#pragma once
#include <new>
#include <utility>

// An object built on first use in static storage and never destroyed, so that code running while
// the process exits still finds it. Its storage goes with the library when X-Plane unloads the
// plugin: whatever it holds on the heap must have been given back by the plugin's stop.
template <typename T> class NeverDestroyed {
  public:
    template <typename... Args> explicit NeverDestroyed(Args&&... args) {
        new (storage_) T(std::forward<Args>(args)...);
    }
    NeverDestroyed(const NeverDestroyed&) = delete;
    NeverDestroyed& operator=(const NeverDestroyed&) = delete;

    T& get() { return *std::launder(reinterpret_cast<T*>(storage_)); }
    const T& get() const { return *std::launder(reinterpret_cast<const T*>(storage_)); }

  private:
    alignas(T) unsigned char storage_[sizeof(T)];
};
