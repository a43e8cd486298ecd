#pragma once

#include "engine/base/Event.h"
#include "ui/windows/BaseWindow.h"

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace engine::ui {
class Element;
class InputField;
}  // namespace engine::ui

namespace vm {

class JavaAdapterClient;
class JavaPlayerData;

/// Asks for the player's nickname before the first multiplayer game. The name is sent to the online
/// service when the field is left with some text in it (cut to 25 characters, blanks kept); a blank
/// field goes back to the stored name. The random button puts one of the names the service proposed
/// into the field and sends it as if typed. OK raises the loading screen and runs the action the window was
/// last shown with, which joins the world chosen. The client and identity must outlive the window; main
/// thread only.
class NickNameWindow final : public BaseWindow {
  public:
    static constexpr int kMaxLength = 25;

    NickNameWindow(engine::ui::Element* root, JavaAdapterClient& client, JavaPlayerData* identity);
    ~NickNameWindow() override;

    /// Opens with an empty field, asks the service for suggestions, and makes `action` OK's only one.
    void Show(std::function<void()> action);

    void OnNickNameEdited(const std::string& text);
    void PickRandomName();
    void Confirm();
    const std::vector<std::string>& Names() const { return _names; }

  private:
    using BaseWindow::Show;
    void OnNickNameReceived(const std::vector<std::string>& names);

    JavaAdapterClient& _client;
    JavaPlayerData* _identity;
    engine::ui::InputField* _inputField = nullptr;
    engine::ui::Element* _randomButton = nullptr;
    engine::ui::Element* _okButton = nullptr;
    std::vector<std::string> _names;
    std::function<void()> _action;
    std::mt19937 _random{std::random_device{}()};
    std::vector<engine::Connection> _connections;
};

}  // namespace vm
