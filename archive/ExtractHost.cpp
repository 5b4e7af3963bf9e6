#include "archive/ExtractHost.h"

namespace {

// Without a window: no question can be asked, so nothing is overwritten.
class HeadlessHost final : public ExtractHost {
public:
    OverwriteAnswer AskOverwrite(const std::string&, const std::string&) override { return OverwriteAnswer::No; }
    void SetTitle(const std::string&) override {}
    bool ProcessEvents() override { return true; }
};

HeadlessHost g_headless;
ExtractHost* g_host = &g_headless;

} // namespace

void SetExtractHost(ExtractHost* host) { g_host = host != nullptr ? host : &g_headless; }

ExtractHost& CurrentExtractHost() { return *g_host; }
