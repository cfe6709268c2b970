#pragma once

namespace app {

/// The edition the executable was built as: `softserve` (global) or `softserve-cn` (Chinese texts).
/// Fixed at build time by the SOFTSERVE_CHINESE definition of the whole target.
class Edition {
public:
#if SOFTSERVE_CHINESE
    static constexpr bool isChinese = true;
    static constexpr const char* programName = "softserve-cn";
#else
    static constexpr bool isChinese = false;
    static constexpr const char* programName = "softserve";
#endif
    /// The version printed by --version.
    static constexpr const char* version = "0.1.0";
};

} // namespace app
