#pragma once

#include "players/control/IInputController.h"

namespace vm {

/// The input source of a joined player's body on the host: its device steers it, so this one never
/// produces input of its own. A reset stops whatever it steers. Main thread only.
class ServerInputController final : public IInputController {
  public:
    bool Enable() const override { return _enable; }
    void SetEnable(bool enable) override { _enable = enable; }
    IControllable* Controllee() const override { return _controllee; }
    void SetControllee(IControllable* controllee) override { _controllee = controllee; }

    void ResetInput() override;
    /// Flying is the device's business.
    void Fly(bool) override {}

  private:
    bool _enable = false;
    IControllable* _controllee = nullptr;
};

}  // namespace vm
