#pragma once

#include <string>

namespace vm {

/// Whether a loading screen offers its exit button, and whether it shows the first-world tip.
enum class ExitButton : bool { Off, On };
enum class FirstWorldTip : bool { Off, On };

/// The loading screen as its callers see it: a job of so many steps, reported as they finish.
class ILoadingScreen {
  public:
    virtual ~ILoadingScreen() = default;
    /// Starts a job of `maxProgress` steps under `text`. The exit button is offered only to a joined
    /// client, whose host may stall; `firstGeneration` shows the first-world tip.
    virtual void Show(int maxProgress, const std::string& text, bool exitButtonEnabled,
                      bool firstGeneration) = 0;
    /// The same with the two switches named.
    void Show(int maxProgress, const std::string& text, ExitButton exit, FirstWorldTip tip) {
        Show(maxProgress, text, exit == ExitButton::On, tip == FirstWorldTip::On);
    }
    virtual void Hide() = 0;
    /// `count` more steps done, and a new caption when `text` is not empty; the screen goes once the
    /// steps reach the maximum.
    virtual void OnAmountChanged(int count, const std::string& text) = 0;
    /// The job is moving though no step is done yet (a column came from the host, say): a stall is
    /// measured from now. Nothing while the screen is hidden.
    virtual void KeepWaiting() {}
    virtual bool IsShown() const = 0;
    /// The job cannot finish: the screen stays up with `text` and the exit button back to the menu,
    /// and retries nothing.
    virtual void OfferExit(const std::string& text) = 0;
};

/// The loading screen of the current registry, or none (tools, a test without an interface). The
/// interface's loading screen answers it.
ILoadingScreen* CurrentLoadingScreen();

}  // namespace vm
