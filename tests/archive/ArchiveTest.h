#pragma once

#include "tests/support/BarBuilder.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TempDir.h"
#include "archive/clsArchive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

// A temporary folder per test, with an archive file and an output folder in
// it, and a scripted host installed for the test's lifetime.
class ArchiveTest : public ::testing::Test {
public:
    bartest::TempDir tmp;
    bartest::ScriptedHost host;
    std::string archivePath = tmp.File("test.bar");
    std::string out = tmp.File("out") + static_cast<char>(std::filesystem::path::preferred_separator);

    ~ArchiveTest() override { oArchive(nullptr); }

    // Writes the image as the archive file and opens it as the current archive.
    std::shared_ptr<clsArchive> Open(const bartest::BarImage& image)
    {
        image.Write(archivePath);
        auto archive = std::make_shared<clsArchive>();
        oArchive(archive);
        archive->OpenBAR(archivePath);
        return archive;
    }

    // A path below the output folder, '/'-separated.
    std::filesystem::path Out(const std::string& relative) const
    {
        return std::filesystem::path(out) / std::filesystem::path(relative).make_preferred();
    }

    std::string Read(const std::string& relative) const { return bartest::ReadWholeFile(Out(relative)); }

    void Put(const std::string& relative, const std::string& content) const
    {
        std::filesystem::create_directories(Out(relative).parent_path());
        bartest::WriteWholeFile(Out(relative), content);
    }

    bool Exists(const std::string& relative) const
    {
        std::error_code ec;
        return std::filesystem::exists(std::filesystem::symlink_status(Out(relative), ec));
    }
};

// Runs f, which must throw an ArchiveError, and returns its message.
template <class F>
std::string FailureOf(F&& f)
{
    try {
        f();
    } catch (const ArchiveError& e) {
        return e.what();
    }
    ADD_FAILURE() << "no ArchiveError was thrown";
    return {};
}
