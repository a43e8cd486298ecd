#pragma once

#include "engine/base/Event.h"
#include "engine/scene/Routine.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Component;
}
namespace engine::ui {
class Element;
class InputField;
class ScrollRect;
class Text;
class Toggle;
}  // namespace engine::ui

namespace vm {

class ChatWindow;
class IPlayer;
class PlayerBase;
class PlayerManager;
struct NetPlayer;

/// The lines of one view of the chat: at most `limit`, the oldest leaving first; the text is every
/// line followed by a line break. A plain value.
class ChatLines {
  public:
    explicit ChatLines(std::size_t limit) : _limit(limit) {}
    void Add(std::string line);
    /// Removes the oldest line; false when there was none.
    bool RemoveOldest();
    std::size_t Count() const { return _lines.size(); }
    const std::string& Text() const { return _text; }

  private:
    std::size_t _limit;
    std::deque<std::size_t> _lengths;  // of each line with its break, oldest first
    std::deque<std::string> _lines;
    std::string _text;
};

/// One row of the list of players beside the chat: the player's nickname.
class ChatPlayerInfo {
  public:
    explicit ChatPlayerInfo(engine::ui::Element* row);
    void Show(const NetPlayer& player);
    void Hide();
    engine::ui::Element* Row() const { return _row; }
    const std::string& ShownName() const { return _shown; }

  private:
    engine::ui::Element* _row;
    engine::ui::Text* _playerNickName = nullptr;
    std::string _shown;
};

/// The list of the players in the game, shown beside the chat: one row per player in registry
/// order; rows are made from the template as needed and kept, the spare ones hidden.
class ChatOnlinePlayers {
  public:
    ChatOnlinePlayers(engine::ui::Element* rowTemplate, engine::ui::Element* grid);
    ~ChatOnlinePlayers();
    void UpdateOnlinePlayersInfo(const std::vector<NetPlayer>& players, int heightShift);
    const std::vector<std::unique_ptr<ChatPlayerInfo>>& Viewers() const { return _viewers; }

  private:
    engine::ui::Element* _chatPlayerInfo;
    engine::ui::Element* _grid;
    engine::ui::ScrollRect* _scrollbar = nullptr;  // the list's scroll view, none without one
    std::vector<std::unique_ptr<ChatPlayerInfo>> _viewers;
};

/// The chat panel of a multiplayer game on a device: the chat window with the last 30 lines, the
/// field and button that send a line, the hide toggle and the list of players; and, while the window
/// is closed, a strip over the world with up to 4 new lines that leave one by one, 7 s apart after
/// the newest arrived. Lines come from the networked player: players' lines once the host returned
/// them, and the host's system lines. Every text a player typed is drawn as typed, mark-up included.
/// Owned by the HUD with its scene object; does nothing in a single-player game. Main thread.
class ChatController {
  public:
    static constexpr std::size_t INNER_MAX_MESSAGES = 30;
    static constexpr std::size_t OUTER_MAX_MESSAGES = 4;
    static constexpr int HEIGHT_SHIFT = 30;
    static constexpr float OUTER_CHAT_APPEARING_DELAY = 7;
    /// The longest line sent, in UTF-16 code units.
    static constexpr std::size_t kMaxLineUnits = 100;

    /// `root` holds the window ("ChatWindow") and the strip ("OuterChat"); `timer` runs the strip's
    /// clearing. `players` is the game's registry, none in single player.
    ChatController(engine::Component& timer, engine::ui::Element* root, engine::ui::Element* chatButton,
                   PlayerManager* players);
    ~ChatController();
    ChatController(const ChatController&) = delete;
    ChatController& operator=(const ChatController&) = delete;

    void Init(IPlayer* localPlayer);
    /// Where a typed line goes: the local player's chat command.
    void SetSender(std::function<void(const std::string&)> send) { _send = std::move(send); }
    vm::ChatWindow* ChatWindow() const { return _window.get(); }
    bool IsMultiplayer() const { return _players != nullptr; }

    /// A player's line as the host returned it; the local player's own lines stay out of the strip.
    void ReceiveMessage(const std::string& nickName, const std::string& playerId, const std::string& line);
    /// A system line of the host, in the strip too.
    void ReceiveSystemMessage(const std::string& message);
    /// Sends what the field holds, trimmed and cut, and empties the field; nothing for an empty field.
    void SendMessage();
    void Show();
    void Hide();
    void ShowOuterChat();
    void HideOuterChat();
    /// A window over the world covers the chat button; it comes back with the world.
    void CoverButton(bool covered);

    const std::string& InnerText() const { return _inner.Text(); }
    const std::string& OuterText() const { return _outer.Text(); }
    /// The chat button shows that lines came while the window was closed.
    bool IsSignalling() const { return _signalling; }
    bool IsOuterChatShown() const;
    ChatOnlinePlayers* OnlinePlayers() const { return _onlinePlayers.get(); }

    /// A text drawn as it stands: the mark-up's opening brackets are escaped.
    static std::string Literal(std::string_view text);
    /// The two line forms, the name and the message drawn literally.
    static std::string PlayerLine(std::string_view nickName, std::string_view line);
    static std::string SystemLine(std::string_view serverName, std::string_view message);
    /// What the field's text is sent as: trimmed at both ends, then cut to 100 UTF-16 units.
    static std::string Outgoing(std::string_view typed);

  private:
    void PrintMessage(const std::string& line, bool toOuter);
    void AddToInner(std::string line);
    void AddToOuter(std::string line);
    void ClearOldestOuter();
    void ShowOuterText();
    void SetSignal(bool on);
    void RefreshOnlinePlayers();
    void WatchPlayer(const NetPlayer& record);
    void SubscribeInited(const NetPlayer& record);
    bool HideToggleOn() const;

    engine::Component& _timer;
    engine::ui::Element* _root;
    engine::ui::Element* _chatButton;
    PlayerManager* _players;
    std::unique_ptr<vm::ChatWindow> _window;
    engine::ui::Element* _outerStrip = nullptr;
    engine::ui::Text* _innerText = nullptr;
    engine::ui::Text* _outerText = nullptr;
    engine::ui::Element* _innerContent = nullptr;
    engine::ui::InputField* _input = nullptr;
    engine::ui::Toggle* _hideToggle = nullptr;
    engine::ui::Element* _unread = nullptr;
    std::unique_ptr<ChatOnlinePlayers> _onlinePlayers;
    ChatLines _inner{INNER_MAX_MESSAGES};
    ChatLines _outer{OUTER_MAX_MESSAGES};
    IPlayer* _localPlayer = nullptr;
    std::function<void(const std::string&)> _send;
    bool _signalling = false;
    bool _usedEventSent = false;
    engine::RoutineHandle _clearing{};
    std::vector<engine::Connection> _connections;
    struct Watched {
        PlayerBase* player;
        std::vector<engine::Connection> hooks;
    };
    std::vector<Watched> _watched;  // players whose init and nickname the list follows
};

}  // namespace vm
