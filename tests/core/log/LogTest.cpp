/*
 * Covers the event log of a world, the game's own log file and the profiler. Event lines gather in
 * memory and go to a file after a hundred counted lines or when forced, provided a file name and a
 * world folder are known; until then they stay buffered. The log file copies engine lines from
 * StartLogFile until StopLogFile. Both logs must keep each entry on one line whatever text it
 * contains. The profiler is one shared object, so its test resets it at both ends.
 */
#include "core/io/FileRead.h"
#include "core/log/LogFile.h"
#include "core/log/LogUtility.h"
#include "core/log/Profiler.h"

#include "engine/base/Log.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <regex>
#include <stdexcept>

namespace vm {
namespace LogCases {
namespace {

// Reads up to 16 MiB. A missing file gives an empty text, so searches in it simply fail.
std::string Read(const std::filesystem::path& path) {
    auto bytes = ReadFileBytes(path, 1 << 24);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "";
}

TEST(EventLog, WritesInBatchesOfAHundredAndWhenForced) {
    const test::TempFolder folder("vellmark-log");
    LogUtility log;
    log.SetWorldFolder([&] { return folder.Path(); });
    log.InitPath("Home", "w123");
    auto file = folder.Path() / "w123.log";
    // One line short of a batch, so no file may exist yet.
    for (int i = 0; i < 99; ++i) log.Log("Connected", std::to_string(i));
    EXPECT_FALSE(std::filesystem::exists(file));
    // An exception is buffered without being counted. If it counted, it would be the hundredth
    // line and start the write by itself.
    log.Log(std::runtime_error("refused"), "outside multiplayer: kept for the batch");
    log.Log("Connected", "99");
    EXPECT_EQ(log.CountedLines(), 0);
    auto text = Read(file);
    // 99 lines, the exception and the hundredth counted line make 101.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 101);
    // The line holds a 14-digit time, the type of the exception in place of an event name, the
    // description and two empty fields.
    EXPECT_TRUE(std::regex_search(
        text, std::regex(R"(\n\d{14};runtime_error;outside multiplayer: kept for the batch;;\n)")));
    log.Log("Disconnected", "last");
    log.WriteToFile(true);
    text = Read(file);
    // The forced write appends: 101 + 1 = 102 lines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 102);
}

TEST(EventLog, KeepsLinesUntilTheGameNamesItsFile) {
    // Neither a folder nor a file name is set, so even a forced write has nowhere to go and must
    // keep the line.
    LogUtility log;
    log.Log("Connected", "early");
    log.WriteToFile(true);
    EXPECT_NE(log.BufferedText().find(";Connected;early;"), std::string::npos);
}

TEST(EventLog, FindsTheFolderOfTheWorldBeingPlayedAtEachWriteAndWaitsWhileThereIsNone) {
    const test::TempFolder folder("vellmark-log-world");
    LogUtility log;
    std::filesystem::path playing;
    // Captures the path by reference, so changing it below acts like moving to another world. The
    // throw stands for having no world; the log has to catch it and keep its lines.
    log.SetWorldFolder([&] {
        if (playing.empty()) throw std::logic_error("no world");
        return playing;
    });
    log.InitPath("Home", "7");
    log.Log("Connected", "before the world");
    log.WriteToFile(true);
    EXPECT_NE(log.BufferedText().find("before the world"), std::string::npos);
    playing = folder.Path() / "Home";
    std::filesystem::create_directories(playing);
    log.WriteToFile(true);
    EXPECT_NE(Read(playing / "7.log").find(";Connected;before the world;"), std::string::npos);
    // The buffer is emptied once its lines are in the file, so the next write does not repeat
    // them.
    EXPECT_TRUE(log.BufferedText().empty());
    // The world's name in the call is not the folder: the world being played is.
    playing = folder.Path() / "Other";
    std::filesystem::create_directories(playing);
    log.Log("Disconnected", "later");
    log.WriteToFile(true);
    // The folder is asked for anew at each write, while the file name 7.log from InitPath stays.
    EXPECT_NE(Read(playing / "7.log").find(";Disconnected;later;"), std::string::npos);
}

TEST(LogFile, CopiesEngineLinesIntoTheFile) {
    const test::TempFolder folder("vellmark-log");
    auto path = folder.Path() / "logs" / "vellmark.log";
    // An empty string means success; the folder "logs" has to be created on the way.
    EXPECT_EQ(StartLogFile(path), "");
    engine::LogWarning("chunk {} took {} ms", "[16,32]", 40);
    // The log is stopped before it is read, so that its lines are in the file.
    StopLogFile();
    EXPECT_TRUE(std::regex_search(
        Read(path),
        std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[warning\] chunk \[16,32\] took 40 ms\n)")));
}

// A text with line breaks and control characters (a peer's request, a player's name) makes no line
// of its own in either log, and the game's log is set aside and begun anew at its size limit.
TEST(LogFile, KeepsEachTextOnItsLineAndRotatesAtItsLimit) {
    const test::TempFolder folder("vellmark-log");
    auto path = folder.Path() / "logs" / "vellmark.log";
    constexpr std::uintmax_t kLimit = 4096;
    ASSERT_EQ(StartLogFile(path, kLimit), "");
    // Contains a line feed followed by a text that looks like a real entry, then a carriage return
    // and an escape character.
    const std::string forged = "{\"Action\":1}\n2026-01-01 00:00:00.000 [error] forged\r\x1b[2Jend";
    // At roughly 50 bytes a line this makes about 10,000 bytes, more than two files of 4096. The
    // log therefore rotates more than once, which gives the check for a third file its meaning.
    for (int i = 0; i < 200; ++i) engine::LogInfo("line {} of the flood", i);
    engine::LogInfo("Message from user # {}, message: {}", "4242", forged);
    StopLogFile();
    const std::string now = Read(path), before = Read(path.string() + ".1");
    EXPECT_LE(std::filesystem::file_size(path), kLimit);
    EXPECT_LE(std::filesystem::file_size(path.string() + ".1"), kLimit);
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".2")) << "two files at most";
    EXPECT_NE(now.find("line 199 of the flood\n"), std::string::npos);
    // In the raw string \n, \r and \x1b are visible characters, as the log must write them. Only
    // the separate "\n" after it is a real line break, the end of the entry.
    EXPECT_NE(now.find(R"(message: {"Action":1}\n2026-01-01 00:00:00.000 [error] forged\r\x1b[2Jend)"
                       "\n"),
              std::string::npos)
        << now;
    // The entry may land in either file, so both are searched.
    for (const std::string& text : {now, before}) {
        EXPECT_EQ(text.find("\n2026-01-01"), std::string::npos) << "no forged line";
        EXPECT_EQ(text.find('\r'), std::string::npos);
        EXPECT_EQ(text.find('\x1b'), std::string::npos);
    }

    // The event log of a world escapes its names and descriptions too.
    LogUtility events;
    events.Log("Disconnect", "Bye\n20260101000000;Forged;line;;");
    const std::string buffered = events.BufferedText();
    // The only break is the one that ends the entry itself.
    EXPECT_EQ(std::count(buffered.begin(), buffered.end(), '\n'), 1) << buffered;
}

TEST(Profiler, MeasuresNestedSamplesAndNamesMissingOnes) {
    // Samples left by earlier code in the same process would change the counts, hence the reset.
    auto& profiler = CustomProfiler::I();
    profiler.ResetAllSamples();
    profiler.BeginSample("Generate");
    profiler.BeginSample("Caves");
    // Samples nest like a stack: "Caves" has to end first so that "Generate" is on top for the
    // unnamed end below.
    profiler.EndSample("Caves");
    profiler.EndSample(false);  // ends "Generate", the new top
    const Sample* generate = profiler.Find("Generate");
    ASSERT_NE(generate, nullptr);
    EXPECT_EQ(generate->Count, 1);
    EXPECT_EQ(profiler.Find("Caves")->Count, 1);
    // Ending a sample that was never begun must neither fail nor create it, as the next line
    // shows.
    profiler.EndSample("Nothing");
    EXPECT_EQ(profiler.PrintSample("Nothing"), "Can't find sample <Nothing>");
    // A sample with no measurements has a count of zero; its average must come out as 0 and not as
    // a division by zero.
    Sample empty{"Idle"};
    EXPECT_NE(CustomProfiler::GetSampleString(empty).find("avg=0ms"), std::string::npos);
    profiler.ResetAllSamples();
}

}  // namespace
}  // namespace LogCases
}  // namespace vm
