/*
 * Adds one named node per coordinator, each with a single component, and the Chinese ad node only
 * on request; GameScene::build calls it on each load before it makes any other node.
 */
#include "content/scenes/CoordinatorNodes.h"

#include "engine/Node.h"
#include "engine/Scene.h"
#include "platform/haptics/iOSHapticController.h"
#include "services/ads/advert.h"
#include "services/ads/cnAdvert.h"
#include "services/analytics/customAttribution.h"
#include "services/analytics/eventsScript.h"

namespace content {

void CoordinatorNodes::build(engine::Scene& s, bool chinese) {
    s.createNode("eventsScript").addComponent<services::eventsScript>();
    s.createNode("customAttribution").addComponent<services::customAttribution>();
    // The interval, 30 seconds, goes to the component this call has just added.
    s.createNode("advert").addComponent<services::advert>().maxtimer = interstitialInterval;
    if (chinese)
        s.createNode("cnAdvert").addComponent<services::cnAdvert>();
    s.createNode("iOSHapticController").addComponent<platform::iOSHapticController>();
}

} // namespace content
