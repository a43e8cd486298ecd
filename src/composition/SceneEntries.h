#pragma once

#include "core/services/SceneComponents.h"
#include "engine/scene/Component.h"

namespace vm {

/// The menu scene's entry: starts the workers and makes and fills the menu part of the service
/// registry as the scene is created, before any other object of the scene starts.
class MenuInitializer final : public engine::Component {
  public:
    MenuInitializer(MenuComponents menuComponents, bool isEditor = false)
        : _menuComponents(std::move(menuComponents)), _isEditor(isEditor) {}

  protected:
    void OnCreate() override;

  private:
    MenuComponents _menuComponents;
    bool _isEditor;
};

/// The world scene's entry: adds the game part of the registry when the scene starts.
class GameInitializer final : public engine::Component {
  public:
    explicit GameInitializer(GameComponents gameComponents) : _gameComponents(gameComponents) {}

  protected:
    void OnStart() override;

  private:
    GameComponents _gameComponents;
};

}  // namespace vm
