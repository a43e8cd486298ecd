#pragma once

namespace vm {

class IControllable;

/// An input source that steers a body through its commands: the host's stand-in for a joined player,
/// which produces nothing, or the developer's bot. Main thread only.
class IInputController {
  public:
    virtual ~IInputController() = default;

    virtual bool Enable() const = 0;
    virtual void SetEnable(bool enable) = 0;
    /// The receiver of every command; none until one is set.
    virtual IControllable* Controllee() const = 0;
    virtual void SetControllee(IControllable* controllee) = 0;
    /// The body stands: no move, no vertical push, not sneaking.
    virtual void ResetInput() = 0;
    /// Switches flying where the source may.
    virtual void Fly(bool fly) = 0;
};

}  // namespace vm
