/*
 * Turns the wheel over the controls of the settings window and checks who takes it: the page
 * scrolls and no setting changes, unless the control was given the focus first. Helpers open the
 * window on one page, collect its visible controls, send wheel events and find the scroll bar
 * around a control. The first test goes through the visible pages in both modes; the second covers
 * the focused case.
 */
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QWheelEvent>
#include <numeric>
#include <set>

#include "AppWindowsTestContext.h"
#include "windows/SegmentedControl.h"
#include "windows/SettingsWindow.h"

using namespace dovren;
using namespace dovren::testing_support;

namespace {

// Three notches of the wheel downwards over the middle of the widget.
void turnWheel(QWidget* widget) {
    for (int notch = 0; notch < 3; ++notch) {
        const QPointF centre = QRectF(widget->rect()).center();
        // An angle of -120 is one notch towards the user. A wheel event that the widget ignores is
        // passed by Qt to its parents, which is how the scroll area gets it.
        QWheelEvent wheel(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(widget, &wheel);
    }
}

bool takesWheelByNature(QWidget* widget) {
    // A scroll bar is a QAbstractSlider too and has to be ruled out, as scrolling is its purpose.
    return qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
           (qobject_cast<QAbstractSlider*>(widget) && !qobject_cast<QScrollBar*>(widget));
}

// The value controls of the page shown, and its segments and check boxes.
std::vector<QWidget*> controlsOf(QWidget& window) {
    std::vector<QWidget*> found;
    for (auto* widget : window.findChildren<QWidget*>()) {
        // Segments need dynamic_cast: their className() is expected as "QPushButton" below, so
        // they carry no meta object of their own for qobject_cast.
        if (widget->isVisible() &&
            (takesWheelByNature(widget) || dynamic_cast<SegmentButton*>(widget) != nullptr ||
             qobject_cast<QCheckBox*>(widget) != nullptr)) {
            found.push_back(widget);
        }
    }
    return found;
}

QScrollBar* pageScrollBar(QWidget* control) {
    // Climbs from the control to the nearest scroll area; a control outside one gives null, which
    // callers must check.
    for (QWidget* up = control->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            return area->verticalScrollBar();
        }
    }
    return nullptr;
}

int writes(WindowsTestContext& test) {
    return std::accumulate(test.writeCount.begin(), test.writeCount.end(), 0,
                           [](int sum, const auto& entry) { return sum + entry.second; });
}

QWidget& openOn(AppWindowsTestContext& app, SettingsDestination destination) {
    QWidget& window = app.open(AppWindowKind::settings);
    click(child(&window, ("sidebar_" + std::string(destinationKey(destination))).c_str()));
    QCoreApplication::processEvents();
    return window;
}

TEST(SettingsWheelTest, TheWheelScrollsEveryPageAndChangesNoSetting) {
    std::set<std::string> kinds;
    for (const auto mode : {UIComplexity::simple, UIComplexity::powerUser}) {
        for (const auto destination : visibleDestinations(mode)) {
            SCOPED_TRACE(destinationKey(destination));
            AppWindowsTestContext app(inMode(mode));
            QWidget& window = openOn(app, destination);
            const auto controls = controlsOf(window);
            // Both values are needed: a setting changed and changed back leaves the same text, but
            // its writes still raise the count.
            const std::string settings = app.test.settings().toJson().dump();
            const int writesBefore = writes(app.test);
            for (QWidget* control : controls) {
                SCOPED_TRACE(control->metaObject()->className() + std::string(" ") +
                             control->objectName().toStdString() + " " +
                             control->accessibleName().toStdString());
                kinds.insert(control->metaObject()->className());
                // With Qt::WheelFocus a mere turn of the wheel would focus the control, and a
                // focused one takes the wheel, as the next test shows.
                EXPECT_NE(control->focusPolicy(), Qt::WheelFocus);
                // The sidebar's mode switch is the one control outside the page's scroll area.
                QScrollBar* bar = pageScrollBar(control);
                if (bar != nullptr) {
                    // Back to the top for each control, so that a value above 0 afterwards comes
                    // from this turn alone.
                    bar->setValue(0);
                }
                turnWheel(control);
                // A page that fits its window has maximum 0 and cannot scroll, so nothing is asked
                // of it.
                if (takesWheelByNature(control) && bar != nullptr && bar->maximum() > 0) {
                    EXPECT_GT(bar->value(), 0) << "the page did not scroll";
                }
            }
            EXPECT_EQ(app.test.settings().toJson().dump(), settings);
            EXPECT_EQ(writes(app.test), writesBefore) << "something was stored";
            window.close();
        }
    }
    // Menus, sliders and segments all had their turn (the pages hold no number field).
    EXPECT_TRUE(kinds.contains("QComboBox"));
    EXPECT_TRUE(kinds.contains("QSlider"));
    EXPECT_TRUE(kinds.contains("QPushButton"));
    EXPECT_TRUE(kinds.contains("QCheckBox"));
}

TEST(SettingsWheelTest, AControlClickedIntoTakesTheWheel) {
    AppWindowsTestContext app(inMode(UIComplexity::powerUser));
    QWidget& window = openOn(app, SettingsDestination::aiCommands);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* provider = child<QComboBox>(&window, "providerMenu");
    const int before = provider->currentIndex();
    // The focus makes the difference to the test above: the same three notches now change the
    // value.
    provider->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(provider->hasFocus());
    turnWheel(provider);
    EXPECT_NE(provider->currentIndex(), before);

    auto* sensitivity = child<QSlider>(&window, "sensitivitySlider");
    const double stored = app.test.settings().commandSensitivity;
    sensitivity->setFocus(Qt::TabFocusReason);
    turnWheel(sensitivity);
    EXPECT_NE(app.test.stored().commandSensitivity, stored);
}

}  // namespace
