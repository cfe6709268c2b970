/*
 * Writes the app's data folder to the log when the component starts.
 */
#include "services/consent/regionSetter.h"

#include "engine/Log.h"
#include "services/ServiceHub.h"

namespace services {

void regionSetter::start() {
    engine::Log::info("data folder: " + ServiceHub::parts().dataDir.string());
}

} // namespace services
