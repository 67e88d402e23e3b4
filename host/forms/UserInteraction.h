#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QDialog;
class QPrinter;
class QWidget;

// The one seam for the person at the screen. Every modal form, message box, question and file
// dialog goes through the installed UserInteraction: production shows real Qt windows, tests
// install a scripted user.
class UserInteraction {
public:
    // Icon of the application's message box.
    enum class Icon { None, Information, Warning, Error, Question };
    // Buttons of the application's message box.
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    // What the application's message box returns (the host's values).
    enum Answer { IdOk = 1, IdCancel = 2, IdYes = 6, IdNo = 7 };

    virtual ~UserInteraction();

    // Shows `form` modally and returns its modal result (1 OK, 2 cancel, or any other value the
    // form set).
    virtual int RunModal(QDialog& form) = 0;

    // The host's dialog call. `kind` "提示" informs and returns true; "选择" asks yes or no and
    // returns true for yes.
    virtual bool ShowDlg(const QString& title, const QString& text, const QString& kind) = 0;

    // The application's message box. Returns one of Answer.
    virtual int MessageBox(const QString& text, const QString& title, Icon icon,
                           Buttons buttons = Buttons::Ok) = 0;

    // A plain message window with an OK button.
    virtual void ShowMessage(const QString& text) = 0;

    // File dialogs; an empty string when the user cancelled.
    virtual QString GetOpenFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
    virtual QString GetSaveFileName(const QString& caption, const QString& dir, const QString& filter) = 0;

    // Asks for a secret (the input is masked); nothing when the user cancelled. Callers keep the
    // answer only as long as they need it and never log it.
    virtual std::optional<QString> GetPassword(const QString& title, const QString& label) = 0;

    // The print dialog: the user sets up `printer` (a printer or a PDF file). False when cancelled.
    virtual bool ChoosePrinter(QPrinter& printer, const QString& title) = 0;

    // The installed instance. Until one is installed, a Qt implementation is used.
    static UserInteraction& instance();
    // Installs `ui` (not owned) and returns the previous one; nullptr restores the Qt implementation.
    static UserInteraction* install(UserInteraction* ui);

    static QString iconName(Icon icon);
};

// Shorthand for UserInteraction::instance().
inline UserInteraction& userInteraction() {
    return UserInteraction::instance();
}
