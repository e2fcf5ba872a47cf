#include "plugin/config/LegacyKeypadCsv.h"

int loadLegacyKeypadCsv() {
    return 0;
}
