/*
 * Every answer is chosen at compile time from the one SOFTSERVE_CHINESE value, so the four cannot
 * disagree; a build that leaves the macro undefined stops at the #error.
 */
#include "edition/Edition.h"

#ifndef SOFTSERVE_CHINESE
#error "the edition library is built with SOFTSERVE_CHINESE set to 0 or 1"
#endif

namespace edition {

bool Edition::isChinese() {
    return SOFTSERVE_CHINESE != 0;
}

const char* Edition::programName() {
    return SOFTSERVE_CHINESE ? "softserve-cn" : "softserve";
}

const char* Edition::dataFolderName() {
    return SOFTSERVE_CHINESE ? "softserve-cn" : "softserve";
}

const char* Edition::stringsColumn() {
    return SOFTSERVE_CHINESE ? "cn" : "global";
}

} // namespace edition
