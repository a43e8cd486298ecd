/*
 * Checks the pool whose objects are components cloned from a template in a stage. The tests follow
 * rows from the template through Get and Put, and look at where a clone is placed, what becomes of
 * one that does not fit, and what the pool does when the stage destroys an object it has cached.
 * The last test goes through the pool manager, where a return made on another thread takes effect
 * when the main-thread queue is run.
 */
#include "core/pool/PoolManager.h"
#include "core/pool/SceneObjectPool.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <thread>

namespace vm {
namespace {

struct Row : engine::Component, IPoolable {
    Row() = default;
    // Copies the component base only, so a clone starts with got at 0 and fresh pool state
    // whatever the source row has been through.
    Row(const Row& other) : engine::Component(other) {}
    int got = 0;
    void OnGetFromPool() override { ++got; }
};

TEST(SceneObjectPool, ClonesTheTemplateUnderItsContainerAndDestroysWhatDoesNotFit) {
    engine::Stage stage;
    auto& prefab = stage.CreateTemplate("WorldBanner");
    prefab.AddComponent<Row>();
    // A position other than zero, to show that a clone is placed at its container's origin and
    // does not keep the template's offset.
    prefab.GetTransform().SetLocalPosition({5, 5, 5});
    auto& container = stage.CreateObject("Banners");
    SceneObjectPool<Row> pool(stage, prefab.Id(), container.Id(), 2, 2, false);
    EXPECT_EQ(pool.Count(), 2u);
    Row* a = pool.Get();
    Row* b = pool.Get();
    Row* c = pool.Get();  // made on demand
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->Object().Parent(), &container);
    EXPECT_EQ(a->Object().GetTransform().LocalPosition(), glm::vec3(0));
    EXPECT_EQ(pool.UsedObjects(), 3);
    EXPECT_TRUE(pool.Put(a));
    EXPECT_TRUE(pool.Put(b));
    EXPECT_FALSE(pool.Put(c));  // the third does not fit and is destroyed
    // Destruction is only pending here, which is why c can still be read after the pool refused
    // it.
    EXPECT_TRUE(c->Object().IsDestroyPending());
    EXPECT_EQ(pool.Get(), b);  // the last returned comes out first
    EXPECT_EQ(b->got, 2);
}

TEST(SceneObjectPool, ForgetsObjectsItsSceneDestroyed) {
    engine::Stage stage;
    auto& prefab = stage.CreateTemplate("Sign");
    prefab.AddComponent<Row>();
    SceneObjectPool<Row> pool(stage, prefab.Id(), engine::ObjectId{}, 1, 5, true);
    Row* first = pool.Get();
    pool.Put(first);
    stage.Destroy(first->Object());
    // Running a frame carries out the pending destruction while the pool still has the row in its
    // cache. From here first must not be read, so the test looks only at the fresh row.
    stage.RunFrame(engine::FrameTime{1, 0.03f, 0.03});
    Row* fresh = pool.Get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->Object().IsDestroyPending());
}

TEST(SceneObjectPool, ThePoolManagerHandsSceneObjectsBackOnTheMainThread) {
    engine::Stage stage;
    auto& prefab = stage.CreateTemplate("ItemViewer");
    prefab.AddComponent<Row>();
    ThreadProcessor threads;
    threads.StarPool();
    PoolManager pools(threads);
    // Starts empty, so the Get below makes the row, and getting the same pointer again later
    // proves that it came back through the cache.
    pools.BuildScene<Row>("ItemViewers", stage, prefab.Id(), engine::ObjectId{}, 0, 10, true);
    Row* row = pools.GetScene<Row>();
    ASSERT_NE(row, nullptr);
    std::thread worker([&] { pools.Put(row); });
    worker.join();
    threads.RunMainThreadQueue(0);
    EXPECT_EQ(pools.GetScene<Row>(), row);  // back in the cache, handed out again
    pools.ClearPools();
}

}  // namespace
}  // namespace vm
