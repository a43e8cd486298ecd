#pragma once

#include "net/rpc/RpcRecords.h"

#include <vector>

namespace vm::devtools {

/// Compares the two encoders of the RPC layer on a sample of sync-variable data: whether each decodes
/// to what it encoded, how many bytes it makes, and how long many encodings and decodings take. The
/// results go to the log. Runs on the caller's thread.
class TestSerializer {
  public:
    static constexpr int TestCount = 100000;

    /// The compatibility check, then the timings (which check compatibility again first).
    void RunTest() const;
    void TestPerformance() const;
    /// Logs "<byte> -> <byte after the round trip> / <length>" for each encoder; false on a mismatch.
    bool TestCompatibility() const;
    void TestSerializeBinary() const;
    void TestSerializeCustom() const;
    void TestDeserializeBinary() const;
    void TestDeserializeCustom() const;

    /// One record, network id 1, holding [0, 1] and [1, 2].
    static std::vector<rpc::SyncVarData> GetSyncVarDataSample();

    /// How many timed repetitions each timing runs (the full count unless a test asks for fewer).
    int repetitions = TestCount;
};

}  // namespace vm::devtools
