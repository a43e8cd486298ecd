#pragma once

#include "engine/scene/Component.h"

#include <algorithm>
#include <vector>

namespace vm {

/// The frame step of a container of pooled views: a class-wide list of the views out of their pool
/// (room for 100 at the start), emptied when the container is made, and each listed view's
/// `UpdateCore` called once a frame in the order the views were taken. A view joins the list when
/// taken from its pool and leaves it when put back or destroyed. Main thread only.
template <class View>
class ActiveViewsUpdater : public engine::Component {
  public:
    static std::vector<View*>& ActiveItems() {
        static std::vector<View*> views = [] {
            std::vector<View*> list;
            list.reserve(100);
            return list;
        }();
        return views;
    }

  protected:
    void OnCreate() override { ActiveItems().clear(); }
    void OnFrame() override {
        // A copy: a view may go back to its pool while the pass runs (a body disposed by what it shows).
        const std::vector<View*> views = ActiveItems();
        for (View* view : views) {
            const auto& live = ActiveItems();
            if (std::find(live.begin(), live.end(), view) != live.end()) view->UpdateCore();
        }
    }
};

}  // namespace vm
