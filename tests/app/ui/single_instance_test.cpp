/*
 * Plays two launches of the application in one process: the first to ask finds nobody, and later
 * ones with the same path find it and hand over.
 */
#include "app/ui/SingleInstance.h"

#include <unistd.h>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include "app/ui/QtTestApp.h"

namespace dovren {
namespace {

class SingleInstanceTest : public ::testing::Test {
  protected:
    void SetUp() override { testing_support::qtTestApp(); }
    void TearDown() override { QFile::remove(path); }

    // The process id keeps test runs at the same time from sharing a socket.
    QString path = QDir::tempPath() + QString("/dovren-single-%1.socket").arg(getpid());
};

TEST_F(SingleInstanceTest, ALaterLaunchHandsOverToTheRunningOne) {
    SingleInstance first(path);
    int reopens = 0;
    first.onReopen = [&] { ++reopens; };
    // Asked before `second`, so that `first` is the one already running.
    ASSERT_FALSE(first.handOverToRunningInstance());

    SingleInstance second(path);
    EXPECT_TRUE(second.handOverToRunningInstance());
    const QDeadlineTimer deadline(5000);
    while (reopens == 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(reopens, 1);
}

TEST_F(SingleInstanceTest, ASocketLeftByAnEndedInstanceIsTakenOver) {
    {
        // An ordinary file with nobody listening takes the place of the leftover socket.
        QFile stale(path);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    SingleInstance instance(path);
    EXPECT_FALSE(instance.handOverToRunningInstance());
    SingleInstance later(path);
    EXPECT_TRUE(later.handOverToRunningInstance());
}

}  // namespace
}  // namespace dovren
