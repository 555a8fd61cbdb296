/*
 * Shows an alert as a blocking message box and returns the index of the clicked button, with the
 * last index standing for no choice.
 */
#include "app/ui/QtAlertPresenter.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

namespace dovren {

std::size_t QtAlertPresenter::runWarning(const AlertContent& alert) {
    // Two buttons give 1; an empty list gives 0, which is also the index of the Ok button added
    // below.
    const std::size_t letBe = alert.buttons.empty() ? 0 : alert.buttons.size() - 1;
    if (refusing_) {
        return letBe;
    }
    QMessageBox box(QMessageBox::Warning, "Dovren", QString::fromStdString(alert.message));
    box.setInformativeText(QString::fromStdString(alert.informativeText));
    std::vector<QAbstractButton*> buttons;
    for (const auto& title : alert.buttons) {
        buttons.push_back(
            box.addButton(QString::fromStdString(title),
                          buttons.empty() ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
    }
    if (buttons.empty()) {
        buttons.push_back(box.addButton(QMessageBox::Ok));
    }
    box.setDefaultButton(qobject_cast<QPushButton*>(buttons.front()));
    // Runs a nested event loop, so other main-thread work continues while the alert is open.
    box.exec();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == buttons[i]) {
            return i;
        }
    }
    return letBe;
}

}  // namespace dovren
