#pragma once

#include "engine/base/Event.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {
class SettingsStore;
}

namespace vm {

class JavaAdapterClient;
struct NewsData;

/// Asks the online service for news each time the player signs in, and shows a news text once: the
/// key of the last item shown is kept in the stored settings, so an item is not shown again, also
/// after a restart. Several controllers may listen at once; the first to show an item stores its key
/// and the others then find it known. Main thread only.
class NewsController {
  public:
    static constexpr std::string_view KEY = "Key";

    NewsController(JavaAdapterClient& client, engine::SettingsStore& settings);

    /// The key of the last news shown; -1 when none was.
    std::int64_t Key() const;
    void SetKey(std::int64_t key);

    void OnNewsReceived(const NewsData& news);

  private:
    JavaAdapterClient& _client;
    engine::SettingsStore& _settings;
    std::vector<engine::Connection> _connections;
};

}  // namespace vm
