#pragma once

#include "archive/ExtractHost.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace bartest {

// One thing the engine asked the window to show: the progress after an
// entry, or the end of an extraction of all entries.
struct Shown {
    enum class Kind { Progress, Done, Failed };
    Kind kind = Kind::Done;
    std::int32_t lId = 0;
    std::int32_t lCount = 0;
    std::string sEntryName;

    bool operator==(const Shown&) const = default;
};

inline Shown Progress(std::int32_t lId, std::int32_t lCount, std::string sEntryName)
{
    return {Shown::Kind::Progress, lId, lCount, std::move(sEntryName)};
}
inline Shown Done() { return {Shown::Kind::Done, 0, 0, {}}; }
inline Shown Failed() { return {Shown::Kind::Failed, 0, 0, {}}; }

inline std::ostream& operator<<(std::ostream& out, const Shown& shown)
{
    switch (shown.kind) {
    case Shown::Kind::Progress:
        return out << "progress " << shown.lId << "/" << shown.lCount << " \"" << shown.sEntryName << "\"";
    case Shown::Kind::Done:
        return out << "done";
    case Shown::Kind::Failed:
        return out << "failed";
    }
    return out;
}

// An extraction host for tests: answers replace questions from a script,
// records every question and everything shown, and runs a hook in place of
// the window message pump. Installed for its lifetime.
class ScriptedHost final : public ExtractHost {
public:
    ScriptedHost() { SetExtractHost(this); }
    ~ScriptedHost() override { SetExtractHost(nullptr); }
    ScriptedHost(const ScriptedHost&) = delete;
    ScriptedHost& operator=(const ScriptedHost&) = delete;

    // Answers for the next questions, in order; when none is left, fallback.
    std::deque<OverwriteAnswer> answers;
    OverwriteAnswer fallback = OverwriteAnswer::Yes;
    // Runs on each ProcessEvents call with the call's 1-based number; its
    // result is the pump's result. Empty: the pump returns true.
    std::function<bool(int)> onPump;

    // The target path of each question, in turn.
    std::vector<std::string> questions;
    std::vector<Shown> shown;
    int pumps = 0;

    OverwriteAnswer AskReplace(const std::string& targetPath) override
    {
        questions.push_back(targetPath);
        if (answers.empty())
            return fallback;
        const OverwriteAnswer a = answers.front();
        answers.pop_front();
        return a;
    }

    void ShowProgress(std::int32_t lId, std::int32_t lCount, const std::string& sEntryName) override
    {
        shown.push_back(Progress(lId, lCount, sEntryName));
    }

    void ShowFinished(bool succeeded) override { shown.push_back(succeeded ? Done() : Failed()); }

    bool ProcessEvents() override
    {
        ++pumps;
        return onPump ? onPump(pumps) : true;
    }
};

} // namespace bartest
