#pragma once

#include "net/rpc/RpcRecords.h"

#include <optional>
#include <string_view>

namespace vm::rpc {

/// A store of connection records by user id. The network manager keeps its records in the RPC
/// server and client, so nothing implements or uses the store; it stays declared for a manager that
/// keeps them apart.
class IConnectionRepository {
  public:
    virtual ~IConnectionRepository() = default;
    virtual void Save(const OrvikConnection& connection) = 0;
    virtual std::optional<OrvikConnection> Find(std::string_view userId) const = 0;
    /// Removes the record of the user id and returns it; none when there was none.
    virtual std::optional<OrvikConnection> Delete(std::string_view userId) = 0;
};

/// Holds no records and is not a store yet.
class ConnectionRepository {};

}  // namespace vm::rpc
