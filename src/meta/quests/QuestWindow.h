#pragma once

#include "meta/quests/Quest.h"
#include "ui/windows/BaseWindow.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine::ui {
class Element;
class Image;
class Text;
class Toggle;
class ToggleGroup;
}  // namespace engine::ui

namespace vm {

class IPlayer;
class SpriteManager;

namespace quests {

class QuestsJournal;

/// One quest in the window's column: a tab with the quest's name, kept in a pool between showings.
/// Switching it on tells whoever listens which quest was chosen. Main thread.
class QuestBanerView {
  public:
    /// `rest` is where a banner waits while it is in the pool (the window's hidden
    /// "QuestBanersContainer").
    QuestBanerView(engine::ui::Element& element, engine::ui::Element* rest);
    ~QuestBanerView();
    QuestBanerView(const QuestBanerView&) = delete;
    QuestBanerView& operator=(const QuestBanerView&) = delete;

    void Init(const QuestPtr& quest);
    void OnSelected(bool selected);
    engine::ui::Toggle* Toggle() const { return _toggle; }
    engine::ui::Element& Element() const { return _element; }
    const QuestPtr& ShownQuest() const { return _quest; }

    // The pool's operations.
    void OnGetFromPool();
    void OnPutToPool();
    void OnPoolInitialize() {}
    void Dispose() {}
    bool IsCached() const { return _isCached; }

    engine::Event<const QuestPtr&> QuestSelected;

  private:
    engine::ui::Element& _element;
    engine::ui::Element* _rest;
    engine::ui::Toggle* _toggle = nullptr;
    QuestPtr _quest;
    bool _isCached = false;
    engine::Connection _changed;
};

/// The pool of quest banners: it starts empty and makes more when all are out. Set up with a capacity
/// of 50 and overflow allowed, it keeps every banner that comes back. The window hands it to the pool
/// service, through which its banners are taken and given back. Taking and giving back are safe from
/// any thread; the banners themselves are the main thread's.
class QuestBannerPool {
  public:
    /// Banners are copies of `banner`, made under `rest`.
    QuestBannerPool(engine::ui::Element* banner, engine::ui::Element* rest)
        : _template(banner), _rest(rest) {}
    QuestBanerView* GetQuestBanner();
    void Put(QuestBanerView* banner);
    std::size_t Waiting() const;

  private:
    engine::ui::Element* _template;
    engine::ui::Element* _rest;
    mutable std::mutex _lock;
    std::vector<std::unique_ptr<QuestBanerView>> _made;
    std::vector<QuestBanerView*> _waiting;
};

/// One reward of the chosen quest: its picture and "x" with its count.
class QuestRewardViewer {
  public:
    QuestRewardViewer(engine::ui::Element& element, const SpriteManager* icons);
    void Init(const QuestReward& questReward);
    engine::ui::Element& Element() const { return _element; }

  private:
    engine::ui::Element& _element;
    const SpriteManager* _icons;
    engine::ui::Image* _icon = nullptr;
    engine::ui::Text* _count = nullptr;
    std::string _experienceImage = "icon_xp";
    std::string _coinsImage = "coin";
};

/// The chosen quest's name, description, conditions (one a line) and rewards. Main thread.
class QuestInfo {
  public:
    QuestInfo(engine::ui::Element* root, const SpriteManager* icons);
    void Init(const Quest& quest);
    /// Takes away the reward views made for the last quest.
    void Clear();
    engine::ui::Element* Root() const { return _root; }
    /// The conditions as the panel shows them.
    std::string ConditionsText() const;
    std::size_t RewardCount() const { return _questRewardViewers.size(); }

  private:
    engine::ui::Element* _root;
    engine::ui::Text* _questName = nullptr;
    engine::ui::Text* _questDescription = nullptr;
    engine::ui::Text* _conditionsDescription = nullptr;
    engine::ui::Element* _template = nullptr;
    engine::ui::Element* _rewardContainer = nullptr;
    const SpriteManager* _icons;
    std::vector<std::unique_ptr<QuestRewardViewer>> _questRewardViewers;
};

/// The player's quests: a column of banners in one toggle group and the info panel of the one chosen.
/// It opens empty; the panel shows once a quest is chosen. Its back button asks the host to close it.
/// Its banners come from the pool service, which it gives its pool while it stands (a window made
/// with no service keeps the pool to itself). Main thread.
class QuestWindow final : public BaseWindow {
  public:
    QuestWindow(engine::ui::Element* root, const SpriteManager* icons);
    ~QuestWindow() override;

    /// Opens as every window does, then empties the column and hides the panel.
    void Show(IPlayer* player);
    /// Gives every banner back to the pool and hides the info panel.
    void Clear();
    /// A banner's quest was chosen: the panel shows it.
    void OnQuestSelected(const QuestPtr& quest);
    /// Lists the journal's active quests, then its completed ones, one banner each.
    void Fill(const QuestsJournal& journal);

    QuestInfo& Info() { return _questInfo; }
    const std::vector<QuestBanerView*>& Banners() const { return _bannerViews; }
    QuestBannerPool& Pool() { return *_pool; }

  private:
    void AddBanner(const QuestPtr& quest);
    QuestBanerView* GetQuestBanner();
    void Put(QuestBanerView* banner);

    engine::ui::Element* _questBannerView;  // the banner template
    engine::ui::Element* _questBannersContainer = nullptr;
    engine::ui::ToggleGroup* _toggleGroup = nullptr;
    QuestInfo _questInfo;
    std::shared_ptr<QuestBannerPool> _pool;
    std::vector<QuestBanerView*> _bannerViews;
    std::vector<engine::Connection> _selections;
};

}  // namespace quests
}  // namespace vm
