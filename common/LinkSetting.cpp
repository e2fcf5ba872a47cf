/*
 * Reads an environment variable as a bounded decimal setting.
 */
#include "common/LinkSetting.h"

#include <cstdlib>

LinkSettingValue readLinkSetting(const char* name, int64_t minimum, int64_t maximum) {
    LinkSettingValue result;
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return result;
    }
    result.present = true;
    result.text = value;
    int64_t number = 0;
    // Nine digits at most keep the number below 10^9, so it cannot overflow; a sign, a space or an
    // empty text is invalid, and "0042" reads as 42.
    bool valid = !result.text.empty() && result.text.size() <= 9;
    for (const char c : result.text) {
        valid = valid && c >= '0' && c <= '9';
        number = valid ? number * 10 + (c - '0') : number;
    }
    result.valid = valid && number >= minimum && number <= maximum;
    result.number = result.valid ? number : 0;
    return result;
}
