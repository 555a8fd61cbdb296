#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QPointer>
#include <QWidget>

namespace dovren {

// The windows the application opens on request.
enum class AppWindowKind { settings, history, onboarding, cheatSheet };

struct AppWindowSpec {
    std::string identifier;
    std::string title;
    // The window's size; absent: the size its content asks for.
    std::optional<QSize> size;
};
AppWindowSpec appWindowSpec(AppWindowKind kind);

// Shows the window in front of the other applications' windows and gives it the keyboard.
void bringForward(QWidget& window);

// Makes the content of a window; the shell hosts it.
using AppWindowContentFactory = std::function<QWidget*(AppWindowKind)>;

// One on-demand window: created at the first request, brought forward while it is open, and
// made anew after it was closed (closing destroys it). Only this route creates the window.
class AppWindowSlot {
  public:
    AppWindowSlot(AppWindowKind kind, AppWindowContentFactory makeContent);
    ~AppWindowSlot();
    AppWindowSlot(const AppWindowSlot&) = delete;
    AppWindowSlot& operator=(const AppWindowSlot&) = delete;

    // Fronts the open window or builds a new one; returns it.
    QWidget& show(bool showInTaskbar);
    void close();
    // Gives the open window a task-bar entry or takes it away.
    void setShownInTaskbar(bool show);
    // The window while it exists.
    QWidget* window() const { return window_.data(); }

  private:
    AppWindowKind kind_;
    AppWindowContentFactory makeContent_;
    QPointer<QWidget> window_;
};

}  // namespace dovren
