#pragma once

#include "engine/base/Event.h"

namespace engine::ui {

/// An event that a cloned widget does not carry over: the copy starts with no handlers, since the
/// handlers belong to whoever wired the original.
template <class... Args>
class Signal : public Event<Args...> {
  public:
    Signal() = default;
    Signal(const Signal&) : Event<Args...>() {}
    Signal& operator=(const Signal&) { return *this; }
};

}  // namespace engine::ui

namespace engine::ui {

/// A subscription held by a widget; a copy of the widget starts without it and subscribes anew.
class WidgetConnection {
  public:
    WidgetConnection() = default;
    WidgetConnection(const WidgetConnection&) {}
    WidgetConnection& operator=(const WidgetConnection&) { return *this; }
    WidgetConnection& operator=(Connection connection) {
        _connection = std::move(connection);
        return *this;
    }
    void Disconnect() { _connection.Disconnect(); }

  private:
    Connection _connection;
};

}  // namespace engine::ui
