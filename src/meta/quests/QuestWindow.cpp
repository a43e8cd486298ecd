/*
 * Fills a column with a pooled banner for each quest of a journal and shows the chosen quest in an
 * info panel. Fill goes through AddBanner, which takes a banner, binds it to its quest and listens
 * to its QuestSelected; switching the banner's toggle on raises that event, and OnQuestSelected
 * rebuilds the panel. Clear undoes this and Show runs it at each opening, so Fill has to come
 * after Show. Banners travel through the registry's pool service while it holds this window's
 * pool, and straight through that pool otherwise.
 */
#include "meta/quests/QuestWindow.h"

#include "core/pool/IPoolManager.h"
#include "core/services/ServiceLocator.h"
#include "core/sprites/SpriteManager.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Scroll.h"
#include "engine/ui/Widgets.h"
#include "gameplay/items/Item.h"
#include "meta/quests/QuestSet.h"
#include "ui/menu/MenuParts.h"

#include <fmt/format.h>

#include <algorithm>

namespace vm::quests {

// ---- banners

QuestBanerView::QuestBanerView(engine::ui::Element& element, engine::ui::Element* rest)
    : _element(element), _rest(rest), _toggle(element.GetComponent<engine::ui::Toggle>()) {
    if (_toggle) _changed = _toggle->ValueChanged.Subscribe([this](bool on) { OnSelected(on); });
}

QuestBanerView::~QuestBanerView() = default;

void QuestBanerView::Init(const QuestPtr& quest) {
    _quest = quest;
    SetLabel(&_element, "Label", quest ? quest->QuestName() : std::string());
}

// Switching off raises nothing, so when the choice moves from one banner to another, listeners
// hear of the newly chosen quest alone.
void QuestBanerView::OnSelected(bool selected) {
    if (selected) QuestSelected.Raise(_quest);
}

void QuestBanerView::OnGetFromPool() {
    _isCached = false;
    _element.SetActive(true);
}

// Listeners go first, then the toggle leaves its group and is switched off without notice, so a
// returning banner neither reports a choice nor stays counted in the group. The quest stays bound
// until the next Init replaces it.
void QuestBanerView::OnPutToPool() {
    _isCached = true;
    QuestSelected.Clear();
    if (_toggle) {
        _toggle->SetGroup(nullptr);
        _toggle->SetIsOnWithoutNotify(false);
    }
    _element.SetActive(false);
    if (_rest) _element.SetParent(*_rest, false);
}

// The banner returned last is handed out first. The result is null when none waits and the
// template or resting place is missing, so callers must check it.
QuestBanerView* QuestBannerPool::GetQuestBanner() {
    std::lock_guard lock(_lock);
    QuestBanerView* banner = nullptr;
    if (!_waiting.empty()) {
        banner = _waiting.back();
        _waiting.pop_back();
    } else if (_template && _rest) {
        // None waiting: another is made, however many are out.
        engine::ui::Element& copy = _template->Clone(*_rest);
        // The pool owns its banners through _made for as long as it lives; _waiting and the window
        // hold plain pointers, which stay good when the vector grows because the banners
        // themselves don't move.
        _made.push_back(std::make_unique<QuestBanerView>(copy, _rest));
        banner = _made.back().get();
        banner->OnPoolInitialize();
    }
    if (banner) banner->OnGetFromPool();
    return banner;
}

// A banner must be put back once per taking: a second Put would list it twice and hand it to two
// quests. The lock isn't recursive, so OnPutToPool must not call back into the pool.
void QuestBannerPool::Put(QuestBanerView* banner) {
    if (!banner) return;
    std::lock_guard lock(_lock);
    banner->OnPutToPool();
    _waiting.push_back(banner);
}

std::size_t QuestBannerPool::Waiting() const {
    std::lock_guard lock(_lock);
    return _waiting.size();
}

// ---- rewards and the info panel

QuestRewardViewer::QuestRewardViewer(engine::ui::Element& element, const SpriteManager* icons)
    : _element(element),
      _icons(icons),
      _icon(FindPart<engine::ui::Image>(&element, "Icon")),
      _count(FindPart<engine::ui::Text>(&element, "Count")) {}

// Experience and gold set a named sprite on the "Icon" image, while an item's icon goes to the
// separate "ItemIcon" raw image. A count of 5 reads "x5" for all three kinds.
void QuestRewardViewer::Init(const QuestReward& questReward) {
    engine::ui::Image* picture = _icon;
    auto* itemPicture = FindPart<engine::ui::RawImage>(&_element, "ItemIcon");
    switch (questReward.RewardType()) {
        case RewardType::Experience:
            if (picture) picture->SetSprite(_experienceImage);
            break;
        case RewardType::Gold:
            if (picture) picture->SetSprite(_coinsImage);
            break;
        case RewardType::Item: {
            // An item reward without its item keeps the template's picture.
            const auto* withItem = dynamic_cast<const QuestRewardItem*>(&questReward);
            const ItemPtr item = withItem ? withItem->RewardItem() : nullptr;
            const Sprite* sprite =
                item && _icons ? _icons->GetItemIcon(item->ItemId(), item->DecorId()) : nullptr;
            // The icon is a rectangle of a texture, hence both the texture and its UV corners are
            // set. The two images are swapped only when the sprite and both images exist, so the
            // reward isn't left without a picture.
            if (sprite && itemPicture && picture) {
                itemPicture->SetTexture(sprite->Texture);
                itemPicture->SetUvRect(sprite->UvMin, sprite->UvMax);
                itemPicture->GetElement().SetActive(true);
                picture->GetElement().SetActive(false);
            }
            break;
        }
    }
    if (_count) _count->SetText(fmt::format("x{0}", questReward.Count()));
}

QuestInfo::QuestInfo(engine::ui::Element* root, const SpriteManager* icons) : _root(root), _icons(icons) {
    // Without a root the parts stay null; Init and ConditionsText test for that, so the panel then
    // does nothing and its conditions read as empty.
    if (!root) return;
    _questName = FindPart<engine::ui::Text>(root, "Name");
    _questDescription = FindPart<engine::ui::Text>(root, "Description");
    _conditionsDescription = FindPart<engine::ui::Text>(root, "Conditions");
    _template = root->Find("RewardTemplate");
    _rewardContainer = root->Find("Rewards");
}

void QuestInfo::Clear() {
    // A viewer holds just a reference to its row, so the row has to be destroyed through it before
    // the viewer goes.
    for (const auto& viewer : _questRewardViewers) viewer->Element().Destroy();
    _questRewardViewers.clear();
}

void QuestInfo::Init(const Quest& quest) {
    Clear();
    if (_questName) _questName->SetText(quest.QuestName());
    if (_questDescription) _questDescription->SetText(quest.Description());
    std::string conditions;
    for (const auto& condition : quest.QuestConditions()) {
        // The break is added before a description once there is text, so conditions A and B become
        // two lines with no empty line at the end.
        if (!conditions.empty()) conditions += '\n';
        conditions += condition->Description();
    }
    if (_conditionsDescription) _conditionsDescription->SetText(conditions);
    // The texts are already set here; without a template or container the quest is shown with no
    // rewards and RewardCount stays 0.
    if (!_template || !_rewardContainer) return;
    for (const auto& reward : quest.QuestRewards()) {
        engine::ui::Element& made = _template->Clone(*_rewardContainer);
        made.SetActive(true);
        auto viewer = std::make_unique<QuestRewardViewer>(made, _icons);
        viewer->Init(*reward);
        _questRewardViewers.push_back(std::move(viewer));
    }
}

std::string QuestInfo::ConditionsText() const {
    return _conditionsDescription ? _conditionsDescription->GetText() : std::string();
}

// ---- the window

namespace {

/// The pools of the registry standing now.
IPoolManager* Pools() {
    IServiceLocator* services = ServiceLocator::Instance();
    return services ? services->PoolManager() : nullptr;
}

}  // namespace

QuestWindow::QuestWindow(engine::ui::Element* root, const SpriteManager* icons)
    : BaseWindow(root, root ? root->Find("Frame/QuestBackButton") : nullptr),
      _questBannerView(root ? root->Find("Frame/BannerTemplate") : nullptr),
      _questInfo(root ? root->Find("Frame/QuestInfo") : nullptr, icons),
      _pool(std::make_shared<QuestBannerPool>(_questBannerView,
                                              root ? root->Find("Frame/QuestBanersContainer") : nullptr)) {
    // The pool was built from _questBannerView, which is declared before _pool in the class and so
    // is set first; swapping the two members would give the pool an unset template.
    if (IPoolManager* pools = Pools()) pools->SetQuestBanners(_pool);
    if (!root) return;
    if (auto* scroll = FindPart<engine::ui::ScrollRect>(root, "Frame/Banners")) {
        _questBannersContainer = scroll->Content();
        if (_questBannersContainer) {
            _toggleGroup = _questBannersContainer->GetComponent<engine::ui::ToggleGroup>();
            if (!_toggleGroup)
                _toggleGroup = &_questBannersContainer->AddComponent<engine::ui::ToggleGroup>();
            // Switching off is allowed so that the column can stand with no quest chosen, as it
            // does after Clear.
            _toggleGroup->SetAllowSwitchOff(true);
        }
    }
}

QuestWindow::~QuestWindow() {
    _selections.clear();
    // The banners are copies inside this window: the service keeps none of them past it.
    IPoolManager* pools = Pools();
    // A window made later may have registered its own pool by now; the comparison keeps this one
    // from removing it.
    if (pools && pools->QuestBanners() == _pool.get()) pools->SetQuestBanners(nullptr);
}

QuestBanerView* QuestWindow::GetQuestBanner() {
    IPoolManager* pools = Pools();
    return pools && pools->QuestBanners() == _pool.get() ? pools->GetQuestBanner() : _pool->GetQuestBanner();
}

// Makes the same test as GetQuestBanner, so a banner returns to this window's pool even if the
// service has been given another one since it was taken.
void QuestWindow::Put(QuestBanerView* banner) {
    IPoolManager* pools = Pools();
    if (pools && pools->QuestBanners() == _pool.get()) {
        pools->Put(banner);
    } else {
        _pool->Put(banner);
    }
}

void QuestWindow::Show(IPlayer* /*player*/) {
    BaseWindow::Show();
    Clear();
}

// Subscriptions are dropped before the banners go back, and the list of banners is emptied last
// because the loop still reads it. Running it on an empty column does no harm.
void QuestWindow::Clear() {
    _selections.clear();
    for (QuestBanerView* banner : _bannerViews) Put(banner);
    if (_toggleGroup) _toggleGroup->Clear();
    _questInfo.Clear();
    if (_questInfo.Root()) _questInfo.Root()->SetActive(false);
    if (Root())
        if (engine::ui::Element* hint = Root()->Find("Frame/Hint")) hint->SetActive(true);
    _bannerViews.clear();
}

void QuestWindow::OnQuestSelected(const QuestPtr& quest) {
    // A banner without a quest leaves the panel and the hint as they were. Otherwise the two
    // change places, the reverse of what Clear does.
    if (!quest) return;
    _questInfo.Init(*quest);
    if (_questInfo.Root()) _questInfo.Root()->SetActive(true);
    if (Root())
        if (engine::ui::Element* hint = Root()->Find("Frame/Hint")) hint->SetActive(false);
}

void QuestWindow::AddBanner(const QuestPtr& quest) {
    QuestBanerView* banner = GetQuestBanner();
    // With no banner to be had, the quest is left out of the column and the rest are still listed.
    if (!banner) return;
    banner->Init(quest);
    if (_questBannersContainer) banner->Element().SetParent(*_questBannersContainer, false);
    if (banner->Toggle() && _toggleGroup) banner->Toggle()->SetGroup(_toggleGroup);
    _selections.push_back(
        banner->QuestSelected.Subscribe([this](const QuestPtr& chosen) { OnQuestSelected(chosen); }));
    _bannerViews.push_back(banner);
}

// Adds to what the column already holds, so a second Fill without a Clear between would list the
// quests twice.
void QuestWindow::Fill(const QuestsJournal& journal) {
    for (const QuestPtr& quest : journal.ActiveQuests()) AddBanner(quest);
    for (const QuestPtr& quest : journal.CompletedQuests()) AddBanner(quest);
}

}  // namespace vm::quests
