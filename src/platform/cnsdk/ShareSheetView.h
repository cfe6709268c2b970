#pragma once

#include <functional>
#include <string>

namespace platform {

/// What the share sheet shows.
struct ShareSheetInfo {
    std::string title;       ///< the mini-program card's title
    std::string description; ///< its description
    std::string fileName;    ///< the video being shared
};

/// Draws the local share sheet: a card with "Post" and "Cancel". The view calls `answer` once, with
/// true for Post.
class ShareSheetView {
public:
    virtual ~ShareSheetView() = default;
    virtual void showShareSheet(const ShareSheetInfo& info, std::function<void(bool post)> answer) = 0;
    virtual void hideShareSheet() = 0;
};

} // namespace platform
