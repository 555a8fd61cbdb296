// The modal alert's answer when the user gives none: an alert that the application's quitting
// closes, or one asked for once it is quitting, must not be read as its default button (which
// opens other windows as the application ends).
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "app/ui/QtAlertPresenter.h"
#include "app/ui/QtTestApp.h"

namespace dovren {
namespace {

const AlertContent kAlert{"No Microphone Available", "", {"Open Sound Settings", "Later"}};

TEST(QtAlertPresenterTest, TheButtonClickedIsTheAnswer) {
    testing_support::qtTestApp();
    QtAlertPresenter alerts;
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->defaultButton()->click();
    });
    EXPECT_EQ(alerts.runWarning(kAlert), 0U);
}

TEST(QtAlertPresenterTest, AnAlertEndedWithoutAButtonLetsThingsBe) {
    testing_support::qtTestApp();
    QtAlertPresenter alerts;
    // The application's loops end under the alert, as when it quits.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->hide(); });
    EXPECT_EQ(alerts.runWarning(kAlert), 1U);

    alerts.refuseNewAlerts();
    EXPECT_EQ(alerts.runWarning(kAlert), 1U);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace dovren
