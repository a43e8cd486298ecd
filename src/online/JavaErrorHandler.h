#pragma once

#include "engine/base/Event.h"
#include "online/ServiceMessages.h"

#include <string>

namespace vm {

class JavaAdapterClient;

/// Writes the online service's error answers to the log and mends the stored identity when the
/// service no longer accepts it: keys it does not know are kept (the player is told, and signs in with
/// them on the next link), keys already linked elsewhere are forgotten and the player signs in anew.
/// Made by the network registry right after the client; main thread.
class JavaErrorHandler {
  public:
    explicit JavaErrorHandler(JavaAdapterClient& client);

    void OnError(const BaseData& data);
    /// "Error {name}, Description {text}, Action {name}".
    static std::string GetErrorString(const BaseData& data);
    /// `GetErrorString` of the answer, as a warning or as an error.
    static void LogWarning(const BaseData& data);
    static void LogError(const BaseData& data);

  private:
    JavaAdapterClient& _client;
    engine::Connection _subscription;
};

}  // namespace vm
