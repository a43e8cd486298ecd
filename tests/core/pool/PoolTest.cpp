/*
 * Exercises the object pools, the manager that routes returned objects to a thread, the capacity
 * formula and the locked collections. The pool tests hand objects out and back and compare the
 * hook counters of a small poolable type with the pool's own counts. The manager test starts real
 * worker threads, so it waits for worker returns and runs the main-thread queue by hand. The
 * collection tests cover results on missing or repeated keys, array growth, and adding from
 * several threads at once.
 */
#include "core/pool/PoolManager.h"
#include "core/threading/LockedCollections.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace vm {
namespace {

// Counts each hook call, so a test can tell a prefilled object (initialised once) from one made on
// demand (never initialised).
struct Counted : IPoolable {
    int initialised = 0, got = 0, put = 0;
    void OnPoolInitialize() override { ++initialised; }
    void OnGetFromPool() override { ++got; }
    void OnPutToPool() override { ++put; }
};

TEST(ObjectPool, RefusesAStartAboveTheMaximum) {
    EXPECT_THROW(ObjectPool<Counted>(5, 4, &MakePooled<Counted>, true), std::invalid_argument);
    EXPECT_NO_THROW(ObjectPool<Counted>(0, 0, &MakePooled<Counted>, true));
}

TEST(ObjectPool, PrefillsThenGrowsOnDemandAndReusesTheLastReturned) {
    // Starts with 2 objects and a maximum of 4, so the first two Gets empty the cache and the
    // third has to make an object.
    ObjectPool<Counted> pool(2, 4, &MakePooled<Counted>, true);
    EXPECT_EQ(pool.Count(), 2u);
    auto a = pool.Get();
    auto b = pool.Get();
    auto c = pool.Get();  // the cache is empty: a new one, never initialised
    EXPECT_EQ(a->initialised, 1);
    EXPECT_EQ(c->initialised, 0);
    EXPECT_EQ(pool.UsedObjects(), 3);
    // The pointer is kept because Put takes the unique_ptr away; the object itself lives on in the
    // cache, so reading it stays valid.
    Counted* raw = c.get();
    pool.Put(std::move(c));
    EXPECT_TRUE(raw->IsCached);
    auto again = pool.Get();
    EXPECT_EQ(again.get(), raw);
    EXPECT_FALSE(again->IsCached);
    // One Get made it and a second took it from the cache, with one Put in between.
    EXPECT_EQ(again->got, 2);
    EXPECT_EQ(again->put, 1);
}

TEST(ObjectPool, TellsASubclassOfEveryGetAndDropsItsCacheWhenItsScenesGo) {
    struct Watched final : ObjectPool<Counted> {
        using ObjectPool<Counted>::ObjectPool;
        // Adds the object's own counter: had OnGet run before OnGetFromPool, got would still be 0
        // and seen would stay 0 instead of becoming 1.
        int seen = 0;
        void OnGet(Counted& object) override { seen += object.got; }  // after the object was told
    };
    Watched pool(3, 4, &MakePooled<Counted>, true);
    EXPECT_TRUE(pool.Initialized());
    auto a = pool.Get();
    EXPECT_EQ(pool.seen, 1);
    EXPECT_EQ(pool.UnusedObjects(), 1);  // two free, one out
    std::vector<std::string> lines;
    // The sink writes into a local vector, so it is taken out again before the vector goes away.
    engine::SetLogSink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    PoolManager::ShowSize("Counted", pool);
    engine::SetLogSink(nullptr);
    EXPECT_EQ(lines, std::vector<std::string>{"Counted size - 2"});
    pool.ScriptsDestroying();
    EXPECT_TRUE(pool.IsDisposed());
    EXPECT_EQ(pool.Count(), 0u);
}

TEST(ObjectPool, WithoutOverflowKeepsAtMostMaxTimesFactor) {
    int destroyed = 0;
    // With a maximum of 2 and no overflow, the third of three returned objects goes to the destroy
    // callback. After the factor is set to 2 the limit is 2 * 2 = 4, so the last two both fit and
    // destroyed stays at 1.
    ObjectPool<Counted> pool(0, 2, &MakePooled<Counted>, false,
                             [&](std::unique_ptr<Counted>) { ++destroyed; });
    std::vector<std::unique_ptr<Counted>> out;
    for (int i = 0; i < 5; ++i) out.push_back(pool.Get());
    for (int i = 0; i < 3; ++i) pool.Put(std::move(out[i]));
    EXPECT_EQ(pool.Count(), 2u);
    EXPECT_EQ(destroyed, 1);
    pool.ResizePoolByFactor(2);
    pool.Put(std::move(out[3]));
    pool.Put(std::move(out[4]));
    EXPECT_EQ(pool.Count(), 4u);
    EXPECT_EQ(destroyed, 1);
}

TEST(ElementPool, OwnsItsRowsKeepsThoseThatFitAndForgetsTheWaitingOnesWhenCleared) {
    int made = 0, destroyed = 0;
    ElementPool<Counted> pool(
        1, 2, [&] { return ++made > 3 ? nullptr : std::make_unique<Counted>(); }, false,
        [&](Counted&) { ++destroyed; });
    Counted* first = pool.Get();
    EXPECT_EQ(first->initialised, 1);  // made while the pool was filled
    std::vector<Counted*> out{first, pool.Get(), pool.Get()};
    EXPECT_EQ(out[2]->initialised, 0);
    EXPECT_EQ(pool.Get(), nullptr) << "a creator that gives none: no row, nothing counted";
    EXPECT_EQ(pool.UsedObjects(), 3);

    Counted stranger;
    EXPECT_FALSE(pool.Put(&stranger));  // never this pool's
    EXPECT_TRUE(pool.Put(out[0]));
    EXPECT_TRUE(pool.Put(out[1]));
    // The row is freed here, so out[2] dangles from now on and must not be read again.
    EXPECT_FALSE(pool.Put(out[2]));  // full: dropped and freed
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(out[1]->IsCached);
    EXPECT_EQ(pool.Get(), out[1]);  // the last returned first
    // The refused row counts as returned too: 3 out, less 3 Puts, plus this Get gives 1.
    EXPECT_EQ(pool.UsedObjects(), 1);

    // At this point out[0] waits in the cache and out[1] is handed out, so only out[0] is
    // forgotten.
    pool.Clear();
    EXPECT_EQ(pool.Count(), 0u);
    EXPECT_EQ(destroyed, 1);        // the waiting row was not told
    EXPECT_TRUE(pool.Put(out[1]));  // a row out during the clearing still comes back
    EXPECT_EQ(pool.Count(), 1u);
}

TEST(PoolManager, PlainObjectsReturnThroughTheWorkerAndSceneObjectsThroughTheMainThread) {
    // A type of its own, because the manager finds a pool by its object type.
    struct SceneRow : IPoolable {};
    ThreadProcessor threads;
    threads.StarPool();
    PoolManager pools(threads);
    pools.Build<Counted>("Chunks", 1, 2, true, PoolReturn::Worker);
    pools.Build<SceneRow>("Rows", 0, 10, true, PoolReturn::MainThread);

    auto chunk = pools.Get<Counted>();
    pools.Put(std::move(chunk));
    // The Get emptied the prefilled pool, so a count of 1 can only mean that the worker has put
    // the chunk back.
    ASSERT_TRUE(test::WaitFor([&] { return pools.Find<Counted>()->Count() == 1; }));

    auto row = pools.Get<SceneRow>();
    std::thread worker([&] { pools.Put(std::move(row)); });
    // After the join Put has certainly been called, so the count of 0 below shows a return that is
    // queued, not one that has yet to be asked for.
    worker.join();
    EXPECT_EQ(pools.Find<SceneRow>()->Count(), 0u);  // waits for the main thread
    threads.RunMainThreadQueue(0);
    EXPECT_EQ(pools.Find<SceneRow>()->Count(), 1u);

    pools.ClearPools();
    EXPECT_EQ(pools.Find<Counted>()->Count(), 0u);
    EXPECT_EQ(pools.Find<SceneRow>()->Count(), 0u);
}

TEST(RenderCapacities, FollowTheRenderDistanceAndTheHostRole) {
    // Chunklets are 7 * 7 * 8 = 392 and chunks 7 * 9 = 63. With the first flag set the last
    // argument, 13, takes the place of the distance: 13 * 13 * 8 and 13 * 15. With both flags set
    // no chunks are reserved.
    EXPECT_EQ(ComputeRenderCapacities(7, false, false, 13).chunklets, 392);
    EXPECT_EQ(ComputeRenderCapacities(7, false, false, 13).chunks, 63);
    EXPECT_EQ(ComputeRenderCapacities(7, true, false, 13).chunklets, 13 * 13 * 8);
    EXPECT_EQ(ComputeRenderCapacities(7, true, false, 13).chunks, 13 * 15);
    EXPECT_EQ(ComputeRenderCapacities(7, true, true, 13).chunks, 0);
}

TEST(LockedCollections, AddWithoutUpdateKeepsTheStoredValue) {
    ConcurrentCollections::ConcurrentDictionary<std::string, int> handlers;
    int stored = 0;
    EXPECT_TRUE(handlers.TryAdd("CmdDig", 1, false, stored));
    // Without the update flag a known key keeps its value, and the out parameter receives that
    // stored 1, not the refused 2.
    EXPECT_FALSE(handlers.TryAdd("CmdDig", 2, false, stored));
    EXPECT_EQ(stored, 1);
    EXPECT_TRUE(handlers.TryAdd("CmdDig", 3, true, stored));
    EXPECT_EQ(stored, 3);
    handlers.Remove("CmdDig");
    EXPECT_FALSE(handlers.TryGetValue("CmdDig", stored));

    ConcurrentCollections::ConcurrentQueue<int> queue;
    // Starts at a value other than 0 to show that a failed dequeue overwrites the out parameter
    // with the default.
    int item = 42;
    EXPECT_FALSE(queue.TryDequeue(item));
    EXPECT_EQ(item, 0);
    queue.Enqueue(1);
    queue.Enqueue(2);
    EXPECT_TRUE(queue.TryDequeue(item));
    EXPECT_EQ(item, 1);

    ConcurrentCollections::ResizableArray<int> array;
    for (int i = 0; i < 4; ++i) array.Add(i);
    EXPECT_EQ(array.InternalArray().size(), 4u);
    // Four items fill the 4 slots, so the fifth doubles the storage to 8 while Count follows the
    // items alone.
    array.Add(4);
    EXPECT_EQ(array.InternalArray().size(), 8u);
    EXPECT_EQ(array.Count(), 5u);
}

TEST(LockedCollections, ManyThreadsAddAndTakeEveryItemOnce) {
    ConcurrentCollections::ConcurrentQueue<int> queue;
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        // The writer's number is captured by value because the loop changes t while the threads
        // run.
        writers.emplace_back([&, t] {
            for (int i = 0; i < 1000; ++i) queue.Enqueue(t * 1000 + i);
        });
    }
    for (auto& w : writers) w.join();
    // The values t * 1000 + i cover 0 to 3999 without repeats, the last being 3 * 1000 + 999. The
    // flags are set by one thread after all writers have joined, since neighbouring vector<bool>
    // entries share memory and must not be written concurrently.
    std::vector<bool> seen(4000, false);
    int item;
    while (queue.TryDequeue(item)) seen[static_cast<std::size_t>(item)] = true;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 4000);
}

}  // namespace
}  // namespace vm
