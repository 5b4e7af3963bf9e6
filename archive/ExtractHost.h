#pragma once

#include <cstdint>
#include <string>

// The engine's only way to reach the user while it extracts: the question
// before a file is replaced, the progress of an extraction of all entries,
// its end, and the processing of pending window messages between entries.
// Each call says what happened; how it looks on screen (texts, titles,
// buttons) is the front end's business. The front end installs its
// implementation; without one the engine runs headless: it shows nothing
// and answers every question with No, so nothing is ever replaced.

enum class OverwriteAnswer { Yes, No, Cancel };

class ExtractHost {
public:
    virtual ~ExtractHost() = default;

    // Something other than a folder stands at targetPath, where an entry is
    // to be written: may it be replaced? Waits for the answer; a question
    // that is closed without one answers Cancel.
    virtual OverwriteAnswer AskReplace(const std::string& targetPath) = 0;

    // Entry lId of the lCount entries of an extraction of all entries was
    // handled (written or skipped); sEntryName is its name as stored, with
    // its backslashes.
    virtual void ShowProgress(std::int32_t lId, std::int32_t lCount, const std::string& sEntryName) = 0;

    // An extraction of all entries ended: after its last entry, after a
    // Cancel, or with no entries (succeeded), or at a failure (not
    // succeeded). Not called when the program ends during the extraction.
    virtual void ShowFinished(bool succeeded) = 0;

    // Dispatches every pending window message. Returns false when one of them
    // ended the program, in which case the caller stops at once.
    virtual bool ProcessEvents() = 0;
};

// Installs the host the engine talks to; nullptr restores the headless one.
// The host is not owned and must outlive its installation.
void SetExtractHost(ExtractHost* host);
ExtractHost& CurrentExtractHost();
