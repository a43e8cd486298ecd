/*
 * Tests how a promotion travels from the client's list to the screen: its name becomes two file
 * names, its pictures are read from the folder or fetched, and then the icon fills in and the page
 * can open a store link. The fixture replaces the download and the link opener with callbacks that
 * record addresses. Fetching happens on pool threads while the controller lives on the stage, so a
 * test has to run both the main thread queue and stage frames before it looks at a result.
 */
#include "core/threading/ThreadProcessor.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "meta/promo/Promo.h"
#include "meta/promo/PromoController.h"
#include "meta/promo/PromoWindows.h"
#include "online/JavaAdapterClient.h"
#include "services/GameAnalyticsController.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <mutex>

namespace vm {
namespace {

TEST(PromoFiles, ANameFromTheServiceIsAlwaysOnePlainFileInTheDataFolder) {
    const std::filesystem::path folder = "/data";
    // Characters other than plain letters, digits, '_' and '-' become underscores, one for each
    // byte: the four Cyrillic letters take two bytes each in UTF-8 and give eight. Names are cut
    // at 64 characters, so 100 become 64.
    const std::pair<std::string, std::string> cases[] = {
        {"promo_1", "promo_1"},   {"../../etc/passwd", "______etc_passwd"},      {"a/b\\c:d e", "a_b_c_d_e"},
        {"Игра-2", "________-2"}, {std::string(100, 'x'), std::string(64, 'x')},
    };
    for (const auto& [name, file] : cases) {
        const auto files = PromoFiles::Of(folder, name);
        ASSERT_TRUE(files) << name;
        EXPECT_EQ(files->page, folder / (file + ".png")) << name;
        EXPECT_EQ(files->icon, folder / (file + "_icon.png")) << name;
        EXPECT_EQ(files->page.parent_path(), folder) << name;
    }
    // A name with nothing usable in it gives no files at all, rather than a name made only of
    // underscores.
    EXPECT_FALSE(PromoFiles::Of(folder, ""));
    EXPECT_FALSE(PromoFiles::Of(folder, "///"));
}

/// A menu's promotion controller on a bare stage, its pictures fetched from a table of addresses.
class Promotions : public ::testing::Test {
  protected:
    Promotions() : folder("vellmark-promo") {
        // The pool has to run before a list arrives, since the pictures are fetched on its
        // threads.
        ThreadProcessor::Instance().StarPool();
        engine::Image picture(4, 4, {200, 160, 40, 255});
        png = [&] {
            const auto bytes = engine::EncodePng(picture);
            return std::string(bytes.begin(), bytes.end());
        }();
        engine::ui::Element& button = canvas.Root().CreateChild("PromoIcon");
        button.CreateChild("Picture").AddComponent<engine::ui::RawImage>();
        icon = std::make_unique<PromoIcon>(&button);
        icon->Show();
        controller = &stage.CreateObject("Promo").AddComponent<PromoController>(
            client, *icon, folder.Path(),
            [this](const std::string& url) -> std::optional<std::string> {
                // The fetch callback runs on pool threads while the test reads the list, so both
                // sides take the mutex.
                std::lock_guard lock(mutex);
                fetched.push_back(url);
                if (url.find("broken") != std::string::npos) return std::nullopt;
                return png;
            },
            [this](const std::string& url) { opened.push_back(url); });
        events = GameAnalyticsController::Instance().DesignEventSent.Subscribe(
            [this](const std::string& text) { reported.push_back(text); });
        // One frame passes before the test body, so the new component has been through the stage
        // once when the first list is raised.
        Frames(1);
    }
    // Time moves by a fixed thirtieth of a second per frame, not by the clock, so the progress of
    // an animation depends only on the number of frames.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            time.frame++;
            time.delta = 1.0f / 30;
            time.time += time.delta;
            stage.RunFrame(time);
        }
    }
    // Each poll runs the queued main thread work and one frame, so the number of frames used
    // varies. It returns without another frame once the controller is idle, and pictures fetched
    // for later may still be on their way.
    bool Settle() {
        return vm::test::WaitFor([&] {
            if (!controller->Busy()) return true;
            ThreadProcessor::Instance().RunMainThreadQueue(0);
            Frames(1);
            return false;
        });
    }
    // Writes both pictures, since a promotion counts as present only with page and icon. The name
    // must be one that PromoFiles::Of accepts, as the optional is dereferenced unchecked.
    void Keep(const std::string& name) {
        const auto files = *PromoFiles::Of(folder.Path(), name);
        std::ofstream(files.page, std::ios::binary) << png;
        std::ofstream(files.icon, std::ios::binary) << png;
    }
    static ClientPromoData Promotion(std::string name, std::string host = "http://127.0.0.1:9/") {
        return {name, host + name + ".png", host + name + "_icon.png", "https://store.invalid/" + name};
    }
    // Returns a copy made under the lock, so the caller can compare it while fetching goes on.
    std::vector<std::string> Fetched() {
        std::lock_guard lock(mutex);
        return fetched;
    }

    test::TempFolder folder;
    engine::ui::Canvas canvas;
    engine::Stage stage;
    engine::FrameTime time;
    JavaAdapterClient client;
    std::unique_ptr<PromoIcon> icon;
    // The stage owns the controller, and this pointer is good only as long as the stage lives.
    PromoController* controller = nullptr;
    std::string png;
    std::mutex mutex;
    std::vector<std::string> fetched;
    std::vector<std::string> opened;
    std::vector<std::string> reported;
    // Declared last and so destroyed first, before the list its handler writes to.
    engine::Connection events;
};

TEST_F(Promotions, APromotionWithItsPicturesShowsAtOnceWhileAnothersAreFetchedForNextTime) {
    Keep("kept");
    client.PromoDataReceived.Raise(std::vector<ClientPromoData>{Promotion("fresh"), Promotion("kept")});
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(controller->ActivePromo());
    // The promotion listed first has no pictures yet, so the second one, complete in the folder,
    // is chosen.
    EXPECT_EQ(controller->ActivePromo()->PromoName, "kept");
    // The pictures are drawn into the controller's two textures, which the next promotion fills again.
    EXPECT_EQ(controller->ActivePromo()->Sprite->Name(), "PromoTex");
    EXPECT_EQ(controller->ActivePromo()->Icon->Width(), 4);
    // The icon fills in over ten frames, then counts as shown.
    for (int i = 0; i < 10; ++i) {
        // Checked before each of the ten frames; the frame after the loop completes the fill.
        EXPECT_FALSE(icon->IsPromoShown());
        Frames(1);
    }
    Frames(1);
    EXPECT_TRUE(icon->IsPromoShown());
    EXPECT_FLOAT_EQ(icon->FillAmount(), 1);
    // The other's pictures arrive in the background, one after the other.
    ASSERT_TRUE(test::WaitFor([&] {
        ThreadProcessor::Instance().RunMainThreadQueue(0);
        Frames(1);
        return PromoFiles::Of(folder.Path(), "fresh")->Present();
    }));
    EXPECT_EQ(Fetched(), (std::vector<std::string>{"http://127.0.0.1:9/fresh.png",
                                                   "http://127.0.0.1:9/fresh_icon.png"}));
    // A later list of the same menu is ignored.
    client.PromoDataReceived.Raise(std::vector<ClientPromoData>{Promotion("other")});
    EXPECT_EQ(controller->Promotions()->size(), 2u);
}

TEST_F(Promotions, TheIconFillsItsPictureInAndStandsFilledOnceInactive) {
    Keep("kept");
    client.PromoDataReceived.Raise(std::vector<ClientPromoData>{Promotion("kept")});
    ASSERT_TRUE(Settle());
    auto* picture = canvas.Root().Find("PromoIcon/Picture")->GetComponent<engine::ui::RawImage>();
    ASSERT_TRUE(icon->AnimationInProgress());
    // Three of the ten frames leave the picture partly filled, strictly between 0 and 1.
    Frames(3);
    EXPECT_GT(picture->FillAmount(), 0.0f);
    EXPECT_LT(picture->FillAmount(), 1.0f);
    // It appears by filling, never by fading.
    EXPECT_EQ(picture->GetColor().a, 255);
    // Deactivating in the middle of the fill finishes it at once, so the icon is not left half
    // drawn when it comes back.
    canvas.Root().Find("PromoIcon")->SetActive(false);
    EXPECT_FLOAT_EQ(picture->FillAmount(), 1);
}

TEST_F(Promotions, WithNoPicturesOnlyTheFirstIsFetchedAndOnlyFromTheWeb) {
    // In the file name the two dots and the slash become three underscores, while the address that
    // is fetched keeps the name as given.
    ClientPromoData odd = Promotion("../odd");
    odd.IconUrl = "file:///etc/passwd";
    client.PromoDataReceived.Raise(std::vector<ClientPromoData>{odd, Promotion("second")});
    ASSERT_TRUE(Settle());
    // The page came; the icon's address is not a web address, so nothing is fetched for it and the
    // promotion, still missing a picture, is not shown.
    EXPECT_EQ(Fetched(), std::vector<std::string>{"http://127.0.0.1:9/../odd.png"});
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "___odd.png"));
    EXPECT_FALSE(controller->ActivePromo());
    EXPECT_FALSE(icon->IsPromoShown());
}

TEST_F(Promotions, TryingThePageReportsItClosedThenClickedAndOpensOnlyAWebLink) {
    Keep("game");
    ClientPromoData promo = Promotion("game");
    client.PromoDataReceived.Raise(std::vector<ClientPromoData>{promo});
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(controller->ActivePromo());
    PromoWindow window(nullptr, [&] { return controller; });
    // The window only announces that it wants to go back; this handler takes the owner's part and
    // hides it, which leads to the closed report.
    auto back = window.BackClicked.Subscribe([](BaseWindow& w) { w.Hide(); });
    window.Show();
    // Drops what was reported while the window opened, so the comparison covers the button alone.
    reported.clear();
    window.OnTryButton();
    EXPECT_EQ(reported, (std::vector<std::string>{"Promo info : Promo closed : game",
                                                  "Promo info : Promo clicked : game"}));
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.invalid/game"});
}

TEST_F(Promotions, AStoreLinkThatIsNoWebAddressIsNeverOpened) {
    Keep("game");
    ClientPromoData promo = Promotion("game");
    promo.ShopUrl = "file:///etc/passwd";
    client.PromoDataReceived.Raise(std::vector<ClientPromoData>{promo});
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(controller->ActivePromo());
    // Calls the controller without a window, so the address check is shown to sit in the
    // controller itself.
    controller->ShowPromoPageAndClose();
    EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace vm
