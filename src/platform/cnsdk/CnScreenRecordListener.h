#pragma once

#include "platform/cnsdk/CnSdkTypes.h"

namespace platform {

/// Listener of one screen recording operation.
class CnScreenRecordListener {
public:
    virtual ~CnScreenRecordListener() = default;
    virtual void OnFail(const CnRecordResult& result) = 0;
    virtual void OnSuc(const CnRecordResult& result) = 0;
    virtual void OnEditingProgress(int progress) = 0;
    /// The recording stopped by itself at the time limit.
    virtual void AutoStopRecod(const CnRecordResult& result) = 0;
};

} // namespace platform
