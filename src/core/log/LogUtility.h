#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace vm {

/// The event log of a game: one ";"-separated line per network event or caught failure, written in
/// batches of 100 into "<world id>.log" in the folder of the world being played. Lines logged before a file
/// is named stay buffered and are never an error for the caller. One instance per process; every operation is
/// serialised by one lock, so any thread may log.
class LogUtility {
  public:
    static constexpr int STRINGS_TO_WRITE = 100;

    static LogUtility& Instance();

    /// Names the file "<worldId>.log"; the world's name takes no part in it. The file lies in the folder
    /// of the world being played, which is asked for at each write.
    void InitPath(std::string_view worldName, std::string_view worldId);
    /// Where the world being played keeps its files, asked for at each write; the game gives it as it
    /// starts. Without it, or while it names no folder (it throws), the lines stay buffered.
    void SetWorldFolder(std::function<std::filesystem::path()> worldFolder);
    /// A failure line; written at once in multiplayer, else kept for the next batch.
    void Log(const std::exception& error, std::string_view description);
    /// An event line, then a batch write when due.
    void Log(std::string_view eventName, std::string_view description);
    /// Counts a line and writes the buffer once 100 lines are due or when forced.
    void WriteToFile(bool forced);
    /// Empties a text buffer and gives back its memory.
    static void Clear(std::string& buffer);

    /// Whether a failure line is written at once; the network layer sets it while a multiplayer
    /// game runs.
    void SetMultiplayer(bool multiplayer);

    std::string BufferedText() const;
    int CountedLines() const;

    /// One line: "yyyyMMddHHmmss;name;description;first stack line;" and a line end.
    static std::string FormatLine(std::string_view name, std::string_view description,
                                  std::string_view stack);

  private:
    void WriteLocked(bool forced);

    mutable std::mutex _mutex;
    int _stringsToWrite = 0;
    std::filesystem::path _path;  // the file's name, in the world's folder
    std::function<std::filesystem::path()> _worldFolder;
    std::string _stringBuilder;
    bool _multiplayer = false;
};

/// A second line logger over the fixed file "DebugLog.txt" in the working folder, with the event log's
/// batch writer. Its Log keeps nothing; nothing in the game writes through it.
class DebugLogUtility {
  public:
    static void Log(std::string_view text);
    /// Writes what the buffer holds to the file (made when missing, else appended to), then empties it.
    static void WriteToFile();

  private:
    static constexpr std::string_view _path = "DebugLog.txt";
    static inline std::mutex _mutex;
    static inline std::string _stringBuilder;  // under _mutex
};

}  // namespace vm
