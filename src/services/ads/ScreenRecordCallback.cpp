#include "services/ads/ScreenRecordCallback.h"

#include "engine/Log.h"
#include "services/ads/cnAdvert.h"

namespace services {

void ScreenRecordCallback::OnFail(const platform::CnRecordResult& result) {
    engine::Log::info("example screen record OnFail : " + std::to_string(result.errNo) +
                      ",errmsg:" + result.errMsg);
}

void ScreenRecordCallback::OnSuc(const platform::CnRecordResult& result) {
    engine::Log::info("example screen record OnSuc RecordFilePath:" + result.filePath +
                      std::to_string(result.errNo) + ",errmsg:" + result.errMsg);
    // Only an operation that yields a file (the stop) replaces the last recording.
    if (example && !result.filePath.empty())
        example->onRecordFile(result.filePath);
}

} // namespace services
