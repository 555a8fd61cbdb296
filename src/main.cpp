#include <QApplication>

#include "linux/QtScheduler.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Dovren");
    QApplication::setOrganizationName("Dovren");
    QApplication::setQuitOnLastWindowClosed(false);

    dovren::desktop::QtScheduler scheduler;
    scheduler.post([] { qInfo("Dovren: started"); });
    return app.exec();
}
