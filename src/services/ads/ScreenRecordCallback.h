#pragma once

#include "engine/Ref.h"
#include "platform/cnsdk/CnScreenRecordListener.h"

namespace services {

class cnAdvert;

/// Listener of one recording operation: logs, and leaves the file of a finished recording with the
/// coordinator.
class ScreenRecordCallback final : public platform::CnScreenRecordListener {
public:
    explicit ScreenRecordCallback(engine::Ref<cnAdvert> example_) : example(example_) {}
    engine::Ref<cnAdvert> example; ///< the coordinator

    void OnFail(const platform::CnRecordResult& result) override;
    void OnSuc(const platform::CnRecordResult& result) override;
    void OnEditingProgress(int) override {}
    void AutoStopRecod(const platform::CnRecordResult&) override {}
};

} // namespace services
