#pragma once

namespace edition {

/// The edition the program was built as: `softserve` (global) or `softserve-cn` (Chinese texts and the
/// Chinese SDKs). Only this small library is built twice, once per edition, with SOFTSERVE_CHINESE set
/// for it by the build; every other library asks here, so each program holds exactly one answer and every
/// edition check in it agrees. A program links one of softserve_edition_global and softserve_edition_cn.
class Edition {
public:
    /// True in the Chinese edition.
    static bool isChinese();
    /// The name of the executable, used in messages: "softserve" or "softserve-cn".
    static const char* programName();
    /// The name of the edition's own data folder under $XDG_DATA_HOME: "softserve" or "softserve-cn", so
    /// that the two editions installed side by side keep their saves apart.
    static const char* dataFolderName();
    /// The column of the strings table that holds this edition's texts: "global" or "cn".
    static const char* stringsColumn();
    /// The version printed by --version.
    static constexpr const char* version = "0.1.0";
};

} // namespace edition
