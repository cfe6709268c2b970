/*
 * Builds one share sheet and reuses it: each showing fills in the texts and stores a callback, and
 * either button hides the sheet and passes the choice to that callback.
 */
#include "content/panels/ShareSheetPresenter.h"

#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace content {

ShareSheetPresenter::ShareSheetPresenter(engine::Scene& scene, const game::config::StringTable& texts)
    : _sheet(ShareSheetPanel::build(scene, texts)) {
    // The handlers capture this, so the presenter must stay at its address for as long as the
    // buttons can be pressed.
    _sheet.postBtn->onClick.push_back([this] { answer(true); });
    _sheet.cancelBtn->onClick.push_back([this] { answer(false); });
}

void ShareSheetPresenter::showShareSheet(const platform::ShareSheetInfo& info,
                                         std::function<void(bool)> answer) {
    _sheet.cardTitle->text = info.title;
    _sheet.cardDescription->text = info.description;
    _sheet.fileName->text = info.fileName;
    _answer = std::move(answer);
    _sheet.root->setActive(true);
}

void ShareSheetPresenter::hideShareSheet() {
    _sheet.root->setActive(false);
}

void ShareSheetPresenter::answer(bool post) {
    // One answer per showing: a second tap before the sheet is gone does nothing.
    auto fn = std::move(_answer);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly for the
    // test below to work on a second tap.
    _answer = nullptr;
    // Hiding comes before the callback, so a callback that shows the sheet again isn't undone on
    // return.
    _sheet.root->setActive(false);
    if (fn)
        fn(post);
}

} // namespace content
