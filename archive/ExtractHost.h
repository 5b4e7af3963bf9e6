#pragma once

#include <string>

// The engine's only way to reach the window toolkit: the overwrite question,
// the main window's title and the processing of pending window messages.
// The front end installs its implementation; without one the engine runs
// headless, answering every overwrite question with No.

enum class OverwriteAnswer { Yes, No, Cancel };

class ExtractHost {
public:
    virtual ~ExtractHost() = default;

    // A modal Yes/No/Cancel question; closing the box or Esc answers Cancel.
    virtual OverwriteAnswer AskOverwrite(const std::string& text, const std::string& title) = 0;

    // Sets the main window's title.
    virtual void SetTitle(const std::string& title) = 0;

    // Dispatches every pending window message. Returns false when one of them
    // ended the program, in which case the caller stops at once.
    virtual bool ProcessEvents() = 0;
};

// Installs the host the engine talks to; nullptr restores the headless one.
// The host is not owned and must outlive its installation.
void SetExtractHost(ExtractHost* host);
ExtractHost& CurrentExtractHost();
