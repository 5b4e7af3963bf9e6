#pragma once

#include "archive/ExtractHost.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace bartest {

// An extraction host for tests: answers overwrite questions from a script,
// records every question and title, and runs a hook in place of the window
// message pump. Installed for its lifetime.
class ScriptedHost final : public ExtractHost {
public:
    struct Question {
        std::string text;
        std::string title;
    };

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

    std::vector<Question> questions;
    std::vector<std::string> titles;
    int pumps = 0;

    OverwriteAnswer AskOverwrite(const std::string& text, const std::string& title) override
    {
        questions.push_back({text, title});
        if (answers.empty())
            return fallback;
        const OverwriteAnswer a = answers.front();
        answers.pop_front();
        return a;
    }

    void SetTitle(const std::string& title) override { titles.push_back(title); }

    bool ProcessEvents() override
    {
        ++pumps;
        return onPump ? onPump(pumps) : true;
    }
};

} // namespace bartest
