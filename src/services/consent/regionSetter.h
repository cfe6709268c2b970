#pragma once

#include <array>

#include "engine/Behaviour.h"

namespace services {

/// Records which edition the build is and the separators of a list of build defines. At run time it
/// only writes the app's data folder to the log; the edition itself is fixed when the game is built.
class regionSetter final : public engine::Behaviour {
public:
    bool isChinese = false; ///< scene; nothing at run time reads it

    /// Writes the data folder to the log.
    void start() override;
    /// Build-time work of choosing the edition; nothing at run time.
    void setRegion() {}
    /// Build-time work of swapping the ad SDK's files; nothing at run time.
    void updateAdSdkFiles(bool /*chinese*/) {}
    /// The separators of a list of build defines: ';', ',' and ' '.
    const std::array<char, 3>& defineSeperators() const { return _defineSeperators; }

private:
    std::array<char, 3> _defineSeperators{';', ',', ' '};
};

} // namespace services
