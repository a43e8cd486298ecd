#pragma once

namespace vm {

class IControllable;

/// The input source of a joined player's body on the host: its device steers it, so this one never
/// produces input of its own. A reset stops whatever it steers. Main thread only.
class ServerInputController {
  public:
    bool Enable() const { return _enable; }
    void SetEnable(bool enable) { _enable = enable; }
    IControllable* Controllee() const { return _controllee; }
    void SetControllee(IControllable* controllee) { _controllee = controllee; }

    /// The body stands: no move, no vertical push, not sneaking.
    void ResetInput();
    /// Flying is the device's business.
    void Fly(bool) {}

  private:
    bool _enable = false;
    IControllable* _controllee = nullptr;
};

}  // namespace vm
