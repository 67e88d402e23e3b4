/*
 * Asks and tells the user things through modal Qt windows and turns Qt's results into the values
 * of the UserInteraction interface. The message, file, password and print dialogs open over the
 * window that activeParent finds at the moment of the call; RunModal runs a form that already
 * exists. Each call blocks until its window is closed.
 */
#include "QtUserInteraction.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace {

// The active modal window comes first, so that a message raised from an open modal form lies above
// that form and not behind it. With no active window the result is null and the dialog opens
// without a parent.
QWidget* activeParent() {
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

QMessageBox::Icon toQt(UserInteraction::Icon icon) {
    switch (icon) {
    case UserInteraction::Icon::Information:
        return QMessageBox::Information;
    case UserInteraction::Icon::Warning:
        return QMessageBox::Warning;
    case UserInteraction::Icon::Error:
        return QMessageBox::Critical;
    case UserInteraction::Icon::Question:
        return QMessageBox::Question;
    case UserInteraction::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

int QtUserInteraction::RunModal(QDialog& form) {
    return form.exec();
}

// Only the kind "选择" asks a question, and true then means Yes. Any other kind shows a plain notice
// whose result is true however it is closed, so it tells the caller nothing.
bool QtUserInteraction::ShowDlg(const QString& title, const QString& text, const QString& kind) {
    if (kind == QStringLiteral("选择")) {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                        activeParent());
        box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
        box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
        // Enter therefore answers Yes.
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    }
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, activeParent());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
    return true;
}

int QtUserInteraction::MessageBox(const QString& text, const QString& title, Icon icon, Buttons buttons) {
    QMessageBox::StandardButtons qtButtons = QMessageBox::Ok;
    switch (buttons) {
    case Buttons::Ok:
        qtButtons = QMessageBox::Ok;
        break;
    case Buttons::OkCancel:
        qtButtons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case Buttons::YesNo:
        qtButtons = QMessageBox::Yes | QMessageBox::No;
        break;
    case Buttons::YesNoCancel:
        qtButtons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    }
    // The box holds standard buttons only, so exec returns one of their values and the switch
    // below can map it; whatever is not Ok, Yes or No counts as IdCancel.
    QMessageBox box(toQt(icon), title, text, qtButtons, activeParent());
    switch (box.exec()) {
    case QMessageBox::Ok:
        return IdOk;
    case QMessageBox::Yes:
        return IdYes;
    case QMessageBox::No:
        return IdNo;
    default:
        return IdCancel;
    }
}

void QtUserInteraction::ShowMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    activeParent());
    box.exec();
}

QString QtUserInteraction::GetOpenFileName(const QString& caption, const QString& dir,
                                           const QString& filter) {
    // Cancelling gives an empty name, here and in GetSaveFileName, so callers must test for it
    // before using the path.
    return QFileDialog::getOpenFileName(activeParent(), caption, dir, filter);
}

QString QtUserInteraction::GetSaveFileName(const QString& caption, const QString& dir,
                                           const QString& filter) {
    return QFileDialog::getSaveFileName(activeParent(), caption, dir, filter);
}

std::optional<QString> QtUserInteraction::GetPassword(const QString& title, const QString& label) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(activeParent(), title, label, QLineEdit::Password, QString(), &ok);
    // Cancel and an empty password differ: Cancel gives nullopt, Ok on an empty field gives an
    // empty text.
    if (!ok)
        return std::nullopt;
    return text;
}

bool QtUserInteraction::ChoosePrinter(QPrinter& printer, const QString& title) {
    QPrintDialog dialog(&printer, activeParent());
    dialog.setWindowTitle(title);
    return dialog.exec() == QDialog::Accepted;
}
