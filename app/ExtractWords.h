#pragma once

#include <QString>

#include <cstdint>
#include <string>

// How the main window words what the archive engine tells it while it
// extracts (see archive/ExtractHost.h): the progress in the title, the
// title at the end of an extraction of all entries, and the question
// before a file is replaced.
namespace ExtractWords {

// The percent shown after entry lId of lCount: floor(lId / lCount * 100),
// in double precision with the quotient rounded before it is multiplied, so
// that a few whole percents show one less (entry 29 of 100 shows 28). 0
// when lCount is 0.
std::int32_t ProgressPercent(std::int32_t lId, std::int32_t lCount);

// "Quorvel - Extracting 28% dir\name.txt": the percent, then the entry
// name exactly as stored.
QString ProgressTitle(std::int32_t lId, std::int32_t lCount, const std::string& sEntryName);

// "Quorvel - Done!" or "Quorvel - Failed!".
QString FinishedTitle(bool succeeded);

// The question before the file at targetPath is replaced, and its title.
QString ReplaceQuestion(const std::string& targetPath);
QString ReplaceTitle();

} // namespace ExtractWords
