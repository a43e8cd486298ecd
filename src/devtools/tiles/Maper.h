#pragma once

#include <filesystem>
#include <string>

namespace vm::devtools {

/// Turns one row of the block tile-look table (six atlas tiles as column and row bytes) into a line
/// of source text and appends it to "Map.txt" in a folder the developer names.
class Maper {
  public:
    Maper(std::filesystem::path folder, std::string itemId, int order)
        : _folder(std::move(folder)), _itemId(std::move(itemId)), _order(order) {}

    /// The line for the row; std::out_of_range for an order outside the table.
    std::string Line() const;
    /// Appends the line; false (error logged) when the order is outside the table or the file cannot
    /// be written.
    bool Convert() const;
    std::filesystem::path OutputPath() const { return _folder / "Map.txt"; }

  private:
    std::filesystem::path _folder;
    std::string _itemId;
    int _order;
};

}  // namespace vm::devtools
