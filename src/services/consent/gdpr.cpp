/*
 * Drives the consent panel, with the tick mark's active flag as the record of the answer until it
 * is confirmed. start decides from the stored cohort whether the play button depends on the tick,
 * togglePlayBtn keeps tick, button and tint in step, and setGDPR turns the tick into a yes or no
 * for analytics, the store and the ad SDK.
 */
#include "services/consent/gdpr.h"

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "platform/ads/AdMediation.h"
#include "services/ServiceHub.h"
#include "services/StoreKeys.h"
#include "services/StoreReads.h"
#include "services/analytics/eventsScript.h"

namespace services {

void gdpr::start() {
    if (engine::Node* manager = scene().findWithTag("manager")) {
        for (const auto& c : manager->components())
            if (dynamic_cast<AdsGameController*>(c.get()))
                _gameManagerScript.set(*c);
    }
    const auto cohort = StoreReads::readString(ServiceHub::parts().store, StoreKeys::cohort2);
    // With no stored cohort, or another one, the button stays as the scene set it.
    if (cohort && *cohort == StoreKeys::cohortLockingConsent) {
        _canDeactivatePlayBtn = true;
        if (playBtn)
            playBtn->interactable = false;
    }
}

void gdpr::tint(const engine::Color& c) {
    if (playBtn && playBtn->targetGraphic)
        playBtn->targetGraphic->color = c;
}

void gdpr::togglePlayBtn() {
    if (toggle && toggle->activeSelf()) {
        // Outside the locking cohort only the tint follows the tick.
        if (_canDeactivatePlayBtn && playBtn)
            playBtn->interactable = false;
        tint(playBtnColor[1]);
        toggle->setActive(false);
    } else {
        if (_canDeactivatePlayBtn && playBtn)
            playBtn->interactable = true;
        tint(playBtnColor[0]);
        if (toggle)
            toggle->setActive(true);
    }
}

void gdpr::setGDPR() {
    // A missing tick mark counts as no consent.
    const bool consent = toggle && toggle->activeSelf();
    if (auto* r = eventsScript::instance.get())
        r->gdpr(consent ? "True" : "False");
    node().setActive(false);
    StoreReads::save(ServiceHub::parts().store, StoreKeys::gdpr, consent);
    if (auto* ads = ServiceHub::parts().ads)
        ads->setHasUserConsent(consent);
}

void gdpr::showPrivacyPolicy() {
    const std::string& url = ServiceHub::settings().privacyPolicyUrl;
    if (url.empty()) {
        engine::Log::warning("no privacy-policy address is set (privacyPolicyUrl in the settings file)");
        return;
    }
    engine::Services::openUrl(url);
}

} // namespace services
