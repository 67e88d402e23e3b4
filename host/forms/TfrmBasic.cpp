/*
 * Closes forms with an integer result and sends modal runs and host dialogs through the
 * user-interaction seam.
 */
#include "TfrmBasic.h"

#include "UserInteraction.h"

#include <QShowEvent>

TfrmBasic::TfrmBasic(QWidget* parent) : QDialog(parent) {}

void TfrmBasic::SetModalResult(int result) {
    // A form that is not visible has nothing to close, so the value is just stored.
    if (result != mrNone && isVisible())
        done(result);
    else
        setResult(result);
}

int TfrmBasic::ShowModal() {
    return userInteraction().RunModal(*this);
}

void TfrmBasic::FormShow() {}

void TfrmBasic::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimized window,
    // and must not rerun FormShow.
    if (!event->spontaneous())
        FormShow();
}

bool showDlg(const QString& title, const QString& text, const QString&, const QString& kind, TbsSkinData*,
             bool) {
    return userInteraction().ShowDlg(title, text, kind);
}
