#pragma once
#include <atomic>
#include <cstdint>

// Which document an object holds, as a number no other document of this run had: a copy is
// another document, and a reload starts a new one. A question asked about one document (a box
// waiting for "Ok") checks the number before it acts.
class DocumentSerial {
  public:
    DocumentSerial() : value(next()) {}
    DocumentSerial(const DocumentSerial&) : value(next()) {}
    // The object stays the document it was; only its contents are replaced.
    DocumentSerial& operator=(const DocumentSerial&) { return *this; }

    void renew() { value = next(); }
    std::uint64_t get() const { return value; }

  private:
    static std::uint64_t next() {
        static std::atomic<std::uint64_t> last{0};
        return ++last;
    }

    std::uint64_t value;
};
