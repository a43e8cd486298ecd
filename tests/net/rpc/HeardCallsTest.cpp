#include "RpcTestSupport.h"

#include <gtest/gtest.h>

namespace vm::rpc::test {
namespace {

/// A host batch of one call per name, through the copy of `target`.
OrvikPacket Batch(std::initializer_list<std::string_view> names, std::string_view target) {
    OrvikPacket batch{
        std::string(RpcCommands::RpcReliableMessages), std::string(RpcCommands::BatchUserId), {}};
    for (std::string_view name : names)
        batch.Data.push_back(
            CustomSerializer::SerializeOrvikPacket({std::string(name), std::string(target), {}}));
    return batch;
}

TEST(HeardCalls, AClearedLogForgetsItsCallsEvenWhenAsManyPacketsCameBackBeforeTheNextLook) {
    RawPlayer raw(TransportLayerProviderType::Udp, "1");
    raw.packets.push_back(Batch({"RpcA"}, "1"));
    raw.packets.push_back(Batch({"RpcB"}, "1"));
    ASSERT_EQ(CallsOf(raw).size(), 2u);

    // Cleared, then refilled past where the last look had read, all before the next look.
    raw.packets.clear();
    raw.packets.push_back(Batch({"RpcC"}, "2"));
    raw.packets.push_back(Batch({"RpcD", "RpcE"}, "2"));
    const auto calls = CallsOf(raw);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].name, "RpcC");
    EXPECT_EQ(calls[0].target, "2");
    EXPECT_EQ(calls[2].name, "RpcE");
    EXPECT_TRUE(CallsOf(raw, "RpcA").empty());

    // Looks in between decode only what came since.
    raw.packets.push_back(Batch({"RpcA"}, "1"));
    EXPECT_EQ(CallsOf(raw).size(), 4u);
    EXPECT_EQ(CallsOf(raw, "RpcA").size(), 1u);
}

}  // namespace
}  // namespace vm::rpc::test
