#pragma once

#include "net/rpc/OrvikNetworkBehaviour.h"

#include <span>
#include <string>
#include <string_view>

namespace vm {

/// The host's own networked behaviour: one on the host, made when its RPC server starts, and a
/// replica on every joined client. It broadcasts a line of text that every client writes to its log.
/// Registered with the network service locator while it lives.
class ServerNetworkBehaviour final : public rpc::OrvikNetworkBehaviour {
  public:
    static constexpr std::string_view kTypeName = "VMark.Multiplayer.ServerNetworkBehaviour";
    std::string_view TypeName() const override { return kTypeName; }

    /// Host: sends the text to every linked client ("RpcTestServerNetworkBehaviour").
    void SendMessageToAllClient(const std::string& text);

  protected:
    std::span<const rpc::NetworkMethodInfo> ClientRpcs() const override;
    void OnCreate() override;
    void OnDestroy() override;

  private:
    /// Client: runs on the delivering thread and only logs.
    void RpcTestServerNetworkBehaviour(const std::string& text);
};

}  // namespace vm
