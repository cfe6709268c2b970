#pragma once

#include <array>

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "services/ControllerRef.h"

namespace services {

/// The consent panel: a tick for consent to personalised ads, a play button that confirms, and a link
/// to the privacy policy. Confirming reports the answer, closes the panel, saves it under "gdpr" and
/// hands it to the ad SDK. In cohort "cohort_2" the play button is usable only while consent is ticked.
class gdpr final : public engine::Behaviour {
public:
    engine::Ref<engine::Node> toggle;        ///< scene; the tick mark, active while consent is given
    engine::Ref<engine::ui::Button> playBtn; ///< scene; its click is bound to setGDPR
    std::array<engine::Color, 2> playBtnColor{engine::Color(0.30f, 0.72f, 0.42f),
                                              engine::Color(0.62f, 0.64f, 0.66f)};
    ///< scene; tint while ticked (0) and while not (1)

    /// Finds the game controller and locks the play button in cohort "cohort_2".
    void start() override;
    /// The tick control's click: flips consent and updates the play button.
    void togglePlayBtn();
    /// The play button's click: confirms the answer.
    void setGDPR();
    /// The privacy link's click: opens the privacy-policy address of the settings (http or https only).
    void showPrivacyPolicy();

    /// True in cohort "cohort_2": the play button is usable only while consent is ticked.
    bool canDeactivatePlayBtn() const { return _canDeactivatePlayBtn; }

private:
    void tint(const engine::Color& c);

    ControllerRef _gameManagerScript;
    bool _canDeactivatePlayBtn = false;
};

} // namespace services
