// The RPC encoders compared, the service socket under load, and a tile look printed as source.
#include "devscenes/DevPanel.h"
#include "devscenes/DevScenes.h"
#include "devtools/net/EchoTest.h"
#include "devtools/net/TestSerializer.h"
#include "devtools/tiles/Maper.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"

namespace vm::dev {

namespace {

// Turns three panel commands into calls on one TestSerializer, which is kept between presses. Each
// command is checked every frame, and its test runs to its end within that frame.
class SerializerButtons final : public engine::Component {
  public:
    explicit SerializerButtons(DevPanel& panel) : _panel(&panel) {}

  protected:
    void OnFrame() override {
        if (_panel->Command("RunTest")) _test.RunTest();
        if (_panel->Command("TestCompatibility")) _test.TestCompatibility();
        if (_panel->Command("TestPerformance")) _test.TestPerformance();
    }

  private:
    DevPanel* _panel;
    devtools::TestSerializer _test;
};

/// Holds the run open while the echo test sends, and reports its counts.
class EchoWatch final : public engine::Component {
  public:
    // The run is marked busy from construction, before the first frame, so it is already held open
    // when the scene starts.
    EchoWatch(DevPanel& panel, devtools::EchoTest& echo) : _panel(&panel), _echo(&echo) { panel.AddBusy(); }

  protected:
    void OnFrame() override {
        _panel->Text("Sent " + std::to_string(_echo->SentCount()) + ", received " +
                     std::to_string(_echo->RecievedCount()));
        // Finished is asked every frame, so _done makes sure that the one AddBusy is matched by
        // exactly one RemoveBusy.
        if (_echo->Finished() && !_done) {
            _done = true;
            _panel->RemoveBusy();
        }
    }

  private:
    DevPanel* _panel;
    devtools::EchoTest* _echo;
    bool _done = false;
};

// Runs the conversion on request and reports a failure to the panel.
class MaperButtons final : public engine::Component {
  public:
    MaperButtons(DevPanel& panel, devtools::Maper maper) : _panel(&panel), _maper(std::move(maper)) {}

  protected:
    void OnFrame() override {
        // Convert is called only when the command was given, because the second operand is skipped
        // otherwise.
        if (_panel->Command("Convert") && !_maper.Convert()) _panel->Fail("the tile look was not written");
    }

  private:
    DevPanel* _panel;
    devtools::Maper _maper;
};

void BuildSerializer(DevSceneContext& context) {
    context.stage.CreateObject("TestSerializer").AddComponent<SerializerButtons>(context.panel);
}

void BuildEcho(DevSceneContext& context) {
    engine::SceneObject& object = context.stage.CreateObject("EchoTest");
    // The echo test is made first because the watch keeps a pointer to it. Both sit on the same
    // object. The url and count options replace the defaults when set.
    auto& echo = object.AddComponent<devtools::EchoTest>(
        context.options.Value("url", devtools::EchoTest::kDefaultUrl),
        context.options.IntValue("count", devtools::EchoTest::kMessages));
    object.AddComponent<EchoWatch>(context.panel, echo);
}

void BuildMaper(DevSceneContext& context) {
    // Without an output directory the data directory is used, so the converter is given a place to
    // write either way.
    const std::filesystem::path out =
        context.options.outDir.empty() ? context.options.dataDir : context.options.outDir;
    devtools::Maper maper(out, context.options.Value("item"), context.options.IntValue("order", 0));
    // The converter is moved into the component, which keeps it for later presses; the local one
    // must not be used after this.
    context.stage.CreateObject("Maper").AddComponent<MaperButtons>(context.panel, std::move(maper));
}

// These constants exist for their initialisers, which register the scenes when the program's
// statics are set up. The build functions run later, when a scene is wanted.
const bool kSerializer = RegisterDevScene({"serializer-test",
                                           "Compares the two RPC encoders on sync-variable data: round trip, "
                                           "size and time (RunTest)",
                                           DevSceneDisplay::Headless, BuildSerializer});
const bool kEcho =
    RegisterDevScene({"echo-test",
                      "Sends a large text to an echo server over the service socket many times "
                      "and counts what comes back (--set url=ws://..., --set count=N)",
                      DevSceneDisplay::Headless, BuildEcho});
const bool kMaper = RegisterDevScene({"maper",
                                      "Appends one tile look as a line of source to Map.txt in --out "
                                      "(--set item=NAME --set order=N, then Convert)",
                                      DevSceneDisplay::Headless, BuildMaper});

}  // namespace

}  // namespace vm::dev
