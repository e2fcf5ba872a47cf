#include "plugin/config/KeypadReadingContext.h"

namespace {

unsigned jsonVersionBeingRead = kKeypadJsonVersion;
KeyPadKey* currentKeyBeingRead = nullptr;

} // namespace

unsigned readingJsonVersion() {
    return jsonVersionBeingRead;
}

void setReadingJsonVersion(unsigned version) {
    jsonVersionBeingRead = version;
}

KeyPadKey* keyBeingRead() {
    return currentKeyBeingRead;
}

KeyBeingReadGuard::KeyBeingReadGuard(KeyPadKey& key) : previous(currentKeyBeingRead) {
    currentKeyBeingRead = &key;
}

KeyBeingReadGuard::~KeyBeingReadGuard() {
    currentKeyBeingRead = previous;
}
