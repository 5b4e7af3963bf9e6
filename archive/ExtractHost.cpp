#include "archive/ExtractHost.h"

namespace {

// Without a window: nothing is shown and no question can be asked, so
// nothing is replaced.
class HeadlessHost final : public ExtractHost {
public:
    OverwriteAnswer AskReplace(const std::string&) override { return OverwriteAnswer::No; }
    void ShowProgress(std::int32_t, std::int32_t, const std::string&) override {}
    void ShowFinished(bool) override {}
    bool ProcessEvents() override { return true; }
};

HeadlessHost g_headless;
ExtractHost* g_host = &g_headless;

} // namespace

void SetExtractHost(ExtractHost* host) { g_host = host != nullptr ? host : &g_headless; }

ExtractHost& CurrentExtractHost() { return *g_host; }
