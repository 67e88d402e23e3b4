/*
 * Implements the UserInteraction interface with modal Qt windows, so code that talks to the user
 * through that interface gets real dialogs. The class has no state of its own, and its methods
 * return only once their window is closed.
 */
#pragma once

#include "UserInteraction.h"

// Real Qt windows for the person at the screen.
class QtUserInteraction : public UserInteraction {
public:
    int RunModal(QDialog& form) override;
    bool ShowDlg(const QString& title, const QString& text, const QString& kind) override;
    int MessageBox(const QString& text, const QString& title, Icon icon, Buttons buttons) override;
    void ShowMessage(const QString& text) override;
    QString GetOpenFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString GetSaveFileName(const QString& caption, const QString& dir, const QString& filter) override;
    std::optional<QString> GetPassword(const QString& title, const QString& label) override;
    bool ChoosePrinter(QPrinter& printer, const QString& title) override;
};
