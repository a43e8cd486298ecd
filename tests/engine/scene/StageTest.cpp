/*
 * Drives a Stage frame by frame and checks which component hooks run, in what order and at what
 * moment. Recorder writes its hooks into a shared Log, which a test compares whole, so a missing,
 * extra or misplaced call fails. Some hooks run inside the call that causes them, such as
 * AddComponent or SetActive, while others wait for RunFrame. Logs are cleared between stages of a
 * test so that each comparison covers just the latest steps.
 */
#include "engine/scene/Stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using Log = std::vector<std::string>;

/// Writes every hook it receives into a shared log, tagged with its name.
class Recorder : public Component {
  public:
    Recorder(Log& log, std::string tag) : _log(&log), _tag(std::move(tag)) {}
    // Clone needs components that can be copied. The copy keeps the same log pointer and tag, so a
    // clone's hooks land in the same log as those of its source.
    Recorder(const Recorder&) = default;

  protected:
    void OnCreate() override { Write("create"); }
    void OnEnable() override { Write("enable"); }
    void OnStart() override { Write("start"); }
    void OnFrame() override { Write("frame"); }
    void OnEndOfFrame() override { Write("end"); }
    void OnDisable() override { Write("disable"); }
    void OnDestroy() override { Write("destroy"); }
    void OnQuit() override { Write("quit"); }

  private:
    void Write(const char* hook) { _log->push_back(_tag + ":" + hook); }
    Log* _log;
    std::string _tag;
};

// Builds the time of frame `n` at a steady 30 frames a second: Frame(3) has a step of 1/30 and
// stands at 0.1 seconds.
FrameTime Frame(std::uint64_t n) {
    return {n, 1.0f / 30, n / 30.0};
}

TEST(StageTest, HooksRunInLifecycleOrderWithDestroyDeferredToTheEndOfTheFrame) {
    Log log;  // outlives the stage, whose objects write to it as they go
    Stage stage;
    SceneObject& object = stage.CreateObject("thing");
    object.AddComponent<Recorder>(log, "a");
    // Create and enable run inside AddComponent. Start waits for the first frame, where it comes
    // just before that frame's own hook.
    EXPECT_EQ(log, (Log{"a:create", "a:enable"}));
    log.clear();

    stage.RunFrame(Frame(1));
    EXPECT_EQ(log, (Log{"a:start", "a:frame", "a:end"}));
    log.clear();

    struct Destroyer : Component {
        void OnFrame() override { GetStage().Destroy(Object()); }
    };
    object.AddComponent<Destroyer>();
    stage.RunFrame(Frame(2));  // the destroyer starts and runs after the recorder's frame
    // The object is already gone after the frame before, so this one must add nothing to the log.
    // That earlier frame has no "a:end", since the object was marked before the end-of-frame hooks
    // ran.
    stage.RunFrame(Frame(3));
    // Once marked, the object gets no more hooks but its farewells.
    EXPECT_EQ(log, (Log{"a:frame", "a:disable", "a:destroy"}));
    EXPECT_EQ(stage.ObjectCount(), 0u);
}

TEST(StageTest, CreateWaitsForFirstActivationAndDeactivationDisablesChildren) {
    Log log;  // outlives the stage, whose objects write to it as they go
    Stage stage;
    SceneObject& parent = stage.CreateObject("parent");
    // The parent is switched off before the child exists, so the child's component is added
    // without create or enable. Both are held back until the parent is switched on.
    parent.SetActive(false);
    SceneObject& child = stage.CreateObject("child", &parent);
    child.AddComponent<Recorder>(log, "c");
    EXPECT_TRUE(log.empty());
    stage.RunFrame(Frame(1));
    EXPECT_TRUE(log.empty());

    parent.SetActive(true);
    EXPECT_EQ(log, (Log{"c:create", "c:enable"}));
    stage.RunFrame(Frame(2));
    parent.SetActive(false);
    // Switching off and on again repeats disable and enable, but neither create nor start, which
    // run once in a component's life.
    parent.SetActive(true);
    child.GetComponent<Recorder>()->SetEnabled(false);
    EXPECT_EQ(log, (Log{"c:create", "c:enable", "c:start", "c:frame", "c:end", "c:disable", "c:enable",
                        "c:disable"}));
    log.clear();
    // The object is active here but its component is disabled, and that alone keeps the frame
    // hooks away.
    stage.RunFrame(Frame(3));
    EXPECT_TRUE(log.empty());

    // Re-parenting under an inactive object deactivates too.
    SceneObject& hidden = stage.CreateObject("hidden");
    hidden.SetActive(false);
    child.GetComponent<Recorder>()->SetEnabled(true);
    // The child's old parent was active, so enabling the component took effect at once. Moving it
    // under `hidden` disables it within this call, without waiting for a frame.
    child.GetTransform().SetParent(&hidden.GetTransform());
    EXPECT_EQ(log, (Log{"c:enable", "c:disable"}));
}

TEST(StageTest, SceneLoadDestroysAllButKeptObjectsAtTheEndOfTheFrame) {
    Log log;  // outlives the stage, whose objects write to it as they go
    Stage stage;
    int loads = 0;
    // The subscription lasts as long as the Connection, so it has to be kept in a variable.
    Connection loaded = stage.SceneLoaded.Subscribe([&](int index, const std::string& name) {
        log.push_back("loaded " + std::to_string(index) + " " + name);
        ++loads;
    });
    stage.RegisterScene("menu",
                        [&](Stage& s) { s.CreateObject("menu root").AddComponent<Recorder>(log, "m"); });
    stage.RegisterScene("world",
                        [&](Stage& s) { s.CreateObject("world root").AddComponent<Recorder>(log, "w"); });
    stage.LoadSceneNow("menu");
    SceneObject& dialog = stage.CreateObject("dialog");
    stage.KeepAcrossScenes(dialog);
    log.clear();

    // The request is only noted here. The old scene still lives through the whole next frame, and
    // the change follows that frame's end hooks.
    stage.LoadScene("world");
    EXPECT_NE(stage.FindByName("menu root"), nullptr);  // still there until the frame ends
    stage.RunFrame(Frame(1));
    // The old scene is destroyed before the new one is built, and SceneLoaded fires last, so its
    // subscribers find the new objects in place.
    EXPECT_EQ(log, (Log{"m:start", "m:frame", "m:end", "m:disable", "m:destroy", "w:create", "w:enable",
                        "loaded 1 world"}));
    EXPECT_EQ(stage.FindByName("menu root"), nullptr);
    EXPECT_NE(stage.FindByName("dialog"), nullptr);
    // Scenes are numbered from 0 in the order they were registered, so "world" is 1.
    EXPECT_EQ(stage.SceneIndex(), 1);
    EXPECT_EQ(stage.SceneName(), "world");
    // An unknown name fails at the request itself, not later at the end of a frame.
    EXPECT_THROW(stage.LoadScene("nowhere"), std::logic_error);
}

TEST(StageTest, RememberedObjectsAndComponentsResolveToNullOnceGone) {
    Log log;  // outlives the stage, whose objects write to it as they go
    Stage stage;
    SceneObject& first = stage.CreateObject("first");
    Recorder& recorder = first.AddComponent<Recorder>(log, "r");
    const ObjectId firstId = first.Id();
    ComponentRef<Recorder> ref(&recorder);
    EXPECT_EQ(ref.Get(stage), &recorder);

    // Removing the component leaves its object alive: the reference becomes null after the frame,
    // while the object's id still resolves.
    stage.Destroy(recorder);
    stage.RunFrame(Frame(1));
    EXPECT_EQ(ref.Get(stage), nullptr);
    EXPECT_EQ(stage.Resolve(firstId), &first);

    stage.Destroy(first);
    stage.RunFrame(Frame(2));
    SceneObject& second = stage.CreateObject("second");  // takes the freed slot
    EXPECT_EQ(second.Id().index, firstId.index);
    // The index alone does not identify an object. Although `second` now has the index of `first`,
    // the old id must give null rather than the newcomer.
    EXPECT_EQ(stage.Resolve(firstId), nullptr);
}

TEST(StageTest, FindsActiveObjectsByTypeAndName) {
    Log log;  // outlives the stage, whose objects write to it as they go
    Stage stage;
    SceneObject& a = stage.CreateObject("a");
    SceneObject& b = stage.CreateObject("b");
    a.AddComponent<Recorder>(log, "a");
    b.AddComponent<Recorder>(log, "b");
    SceneObject& deep = stage.CreateObject("deep", &b);
    stage.CreateObject("deeper", &deep);
    EXPECT_EQ(stage.FindAllByType<Recorder>().size(), 2u);
    a.SetActive(false);
    // Deactivating `a` takes it out of searches by type and by name, so the only Recorder left to
    // find is the one on `b`.
    EXPECT_EQ(stage.FindByType<Recorder>(), b.GetComponent<Recorder>());
    EXPECT_EQ(stage.FindByName("a"), nullptr);
    // The path is followed one child at a time, with names parted by slashes. A step that does not
    // exist gives null.
    EXPECT_EQ(b.FindChild("deep/deeper")->Name(), "deeper");
    EXPECT_EQ(b.FindChild("deep/nothing"), nullptr);
    // The search begins with the object itself, so `b` finds its own component although none of
    // its children has one.
    EXPECT_EQ(b.GetComponentInChildren<Recorder>(), b.GetComponent<Recorder>());
}

TEST(StageTest, CloneCopiesATemplateWholeAndRunsHooksOnlyOnTheCopy) {
    Log log;  // outlives the stage, whose objects write to it as they go
    Stage stage;
    SceneObject& prototype = stage.CreateTemplate("creature");
    prototype.AddComponent<Recorder>(log, "body");
    // A child made under a template belongs to the template too, so its hooks stay silent and type
    // searches pass over it.
    SceneObject& head = stage.CreateObject("head", &prototype);
    head.GetTransform().SetLocalPosition({0, 1.5f, 0});
    head.AddComponent<Recorder>(log, "head");
    stage.RunFrame(Frame(1));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(stage.FindByType<Recorder>(), nullptr);

    SceneObject& copy = stage.Clone(prototype);
    // Hooks run for the copy within the Clone call, and the parent finishes create and enable
    // before its child begins.
    EXPECT_EQ(log, (Log{"body:create", "body:enable", "head:create", "head:enable"}));
    ASSERT_NE(copy.FindChild("head"), nullptr);
    // The child's local offset came along with it. The copy's root stands at height 0, so the
    // world height equals that offset.
    EXPECT_FLOAT_EQ(copy.FindChild("head")->GetTransform().Position().y, 1.5f);
    EXPECT_TRUE(copy.ActiveInHierarchy());

    struct Unique : Component {
        Unique() = default;
        // Such a component can be added to an object, but cloning that object is refused with an
        // exception at run time.
        Unique(const Unique&) = delete;
    };
    copy.AddComponent<Unique>();
    EXPECT_THROW(stage.Clone(copy), std::logic_error);
}

TEST(StageTest, QuitRequestGoesToTheGameOrQuitsAtOnce) {
    Log log;  // outlives the stage, whose objects write to it as they go
    Stage stage;
    stage.CreateObject("o").AddComponent<Recorder>(log, "o");
    {
        int asked = 0;
        // While someone listens, a request is only passed on and the stage keeps running. The
        // listener goes away with this block, so the next request finds none and quits at once.
        Connection c = stage.QuitRequested.Subscribe([&] { ++asked; });
        stage.RequestQuit();
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(stage.IsQuitting());
    }
    stage.RequestQuit();
    EXPECT_TRUE(stage.IsQuitting());
    log.clear();
    stage.Shutdown();
    // No frame was run, so start never appears. Each object still gets quit before its disable and
    // destroy.
    EXPECT_EQ(log, (Log{"o:quit", "o:disable", "o:destroy"}));
    EXPECT_EQ(stage.ObjectCount(), 0u);
}

TEST(StageTest, AFailingHookIsLoggedAndTheFrameGoesOn) {
    Log log;  // outlives the stage, whose objects write to it as they go
    Stage stage;
    struct Thrower : Component {
        void OnFrame() override { throw std::runtime_error("broken"); }
    };
    // Created first, so it throws before the recorder's frame hook. "g:frame" in the log shows
    // that the stage carried on past the exception.
    stage.CreateObject("bad").AddComponent<Thrower>();
    stage.CreateObject("good").AddComponent<Recorder>(log, "g");
    stage.RunFrame(Frame(1));
    EXPECT_EQ(log, (Log{"g:create", "g:enable", "g:start", "g:frame", "g:end"}));
}

}  // namespace
}  // namespace engine
