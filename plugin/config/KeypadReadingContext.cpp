/*
 * Keeps the reading context in two file-scope values. The getters read them and the setter or the
 * two RAII guards change them; each guard saves the earlier value and puts it back in its
 * destructor, so nested scopes unwind in reverse order.
 */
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

ReadingVersionScope::ReadingVersionScope(unsigned version) : previous(jsonVersionBeingRead) {
    jsonVersionBeingRead = version;
}

ReadingVersionScope::~ReadingVersionScope() {
    jsonVersionBeingRead = previous;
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
