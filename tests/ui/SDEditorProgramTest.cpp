#include "SDEditorFixture.h"
