/*
 * Turns each fill mode into its fixed word; a value outside the enum gives "ok".
 */
#include "platform/ads/AdTypes.h"

namespace platform {

const char* adFillName(AdFill fill) {
    switch (fill) {
    case AdFill::Ok:
        return "ok";
    case AdFill::NoFill:
        return "nofill";
    case AdFill::Fail:
        return "fail";
    case AdFill::Slow:
        return "slow";
    }
    return "ok";
}

} // namespace platform
