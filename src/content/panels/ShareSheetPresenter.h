#pragma once

#include <functional>

#include "content/panels/ShareSheetPanel.h"
#include "platform/cnsdk/ShareSheetView.h"

namespace content {

/// Shows the Chinese SDK stand-in's share sheet with ShareSheetPanel: the card's lines from the
/// request, and the answer (post or cancel) handed back once per showing. The app makes one for the
/// Chinese edition and gives it to the stand-in (LocalCnSdk::setShareSheetView).
class ShareSheetPresenter final : public platform::ShareSheetView {
public:
    ShareSheetPresenter(engine::Scene& scene, const game::config::StringTable& texts);

    void showShareSheet(const platform::ShareSheetInfo& info, std::function<void(bool post)> answer) override;
    void hideShareSheet() override;

    const ShareSheetPanel::Handles& sheet() const { return _sheet; }

private:
    void answer(bool post);

    ShareSheetPanel::Handles _sheet;
    std::function<void(bool)> _answer;
};

} // namespace content
