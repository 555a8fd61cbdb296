#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

namespace dovren {

// The application's windows in the order the user last had them in front: a window counts
// from the moment it is noted or becomes the active window. Main thread only.
class RecentWindows {
  public:
    RecentWindows();
    ~RecentWindows();
    RecentWindows(const RecentWindows&) = delete;
    RecentWindows& operator=(const RecentWindows&) = delete;

    // Makes the window the most recent one.
    void note(QWidget* window);
    // The most recent window that is still open, or null.
    QWidget* mostRecentVisible() const;

  private:
    std::vector<QPointer<QWidget>> windows_;  // oldest first
    QMetaObject::Connection activation_;
};

}  // namespace dovren
