/*
 * Stands in for a person by answering each prompt from a first-in, first-out queue that the test
 * fills beforehand. Each kind of prompt has its own queue, so order matters within a kind but not
 * between kinds. Messages and prompts, apart from file dialogs and forms, are recorded before they
 * are answered, so an unexpected one still shows up in messages(). When a queue is empty the test
 * fails and the caller gets a refusal or an empty result, which lets the code under test carry on
 * without blocking.
 */
#include "ScriptedUser.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPrinter>
#include <gtest/gtest.h>

// Reports through the running test, so the object has to be destroyed before that test ends.
ScriptedUser::~ScriptedUser() {
    for (const ExpectedForm& f : forms_)
        ADD_FAILURE() << "expected form never shown: " << f.objectName.toStdString();
    if (!answers_.empty())
        ADD_FAILURE() << answers_.size() << " queued answer(s) never asked for";
    if (!files_.empty())
        ADD_FAILURE() << files_.size() << " queued file name(s) never asked for";
    if (!passwords_.empty())
        ADD_FAILURE() << passwords_.size() << " queued password(s) never asked for";
    if (!printers_.empty())
        ADD_FAILURE() << printers_.size() << " queued print dialog(s) never shown";
}

void ScriptedUser::answer(bool yes) {
    answers_.push_back(yes);
}

void ScriptedUser::expectForm(const QString& objectName, FormDriver driver) {
    forms_.push_back({objectName, std::move(driver)});
}

void ScriptedUser::expectFile(const QString& path) {
    files_.push_back(path);
}

// An empty string counts as given, so a user who confirms an empty password differs from one who
// cancels.
void ScriptedUser::expectPassword(std::optional<QString> secret) {
    passwords_.push_back(secret ? Secret{true, *secret} : Secret{});
}

void ScriptedUser::expectPrinter(const QString& pdfPath) {
    printers_.push_back(pdfPath);
}

ScriptedUser::Message ScriptedUser::lastMessage() const {
    return messages_.empty() ? Message{} : messages_.back();
}

// Compares the whole text, not a part of it, and ignores titles.
bool ScriptedUser::sawText(const QString& text) const {
    for (const Message& m : messages_) {
        if (m.text == text)
            return true;
    }
    return false;
}

int ScriptedUser::RunModal(QDialog& form) {
    formsShown_.push_back(form.objectName());
    if (forms_.empty()) {
        ADD_FAILURE() << "unexpected modal form: " << form.objectName().toStdString();
        return 2;
    }
    // The entry leaves the queue before the driver runs, because the driver may open another modal
    // form, which must find its own entry at the front.
    ExpectedForm expected = std::move(forms_.front());
    forms_.pop_front();
    if (expected.objectName != form.objectName()) {
        ADD_FAILURE() << "expected form " << expected.objectName.toStdString() << ", shown "
                      << form.objectName().toStdString();
        return 2;
    }
    // Clears the result of an earlier run, so that form.result() below can only come from this
    // one.
    form.setResult(0);
    form.show();
    QCoreApplication::processEvents();
    const int driven = expected.driver(form);
    QCoreApplication::processEvents();
    // A form that closed itself keeps its own result and the driver's return value is ignored. One
    // still open is closed with the driver's value.
    if (!form.isVisible())
        return form.result();
    form.done(driven);
    return driven;
}

bool ScriptedUser::takeAnswer(const Message& question) {
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected question: [" << question.title.toStdString() << "] "
                      << question.text.toStdString();
        return false;
    }
    const bool yes = answers_.front();
    answers_.pop_front();
    return yes;
}

bool ScriptedUser::ShowDlg(const QString& title, const QString& text, const QString& kind) {
    // Only this kind takes a queued answer; other kinds return true and leave the queue alone.
    Message m{title, text, kind, kind == QStringLiteral("选择")};
    messages_.push_back(m);
    return m.question ? takeAnswer(m) : true;
}

int ScriptedUser::MessageBox(const QString& text, const QString& title, Icon icon, Buttons buttons) {
    Message m{title, text, iconName(icon), buttons != Buttons::Ok};
    messages_.push_back(m);
    if (!m.question)
        return IdOk;
    const bool yes = takeAnswer(m);
    switch (buttons) {
    case Buttons::OkCancel:
        return yes ? IdOk : IdCancel;
    // A scripted no gives IdNo even where Cancel is offered, so a script cannot choose Cancel in a
    // YesNoCancel box.
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
        return yes ? IdYes : IdNo;
    case Buttons::Ok:
        break;
    }
    return IdOk;
}

void ScriptedUser::ShowMessage(const QString& text) {
    messages_.push_back({QString(), text, "message", false});
}

// Open and save dialogs share one queue. An empty result may be a scripted cancel or an unexpected
// dialog, but only the latter fails the test.
QString ScriptedUser::takeFile(const QString& caption) {
    if (files_.empty()) {
        ADD_FAILURE() << "unexpected file dialog: " << caption.toStdString();
        return {};
    }
    const QString path = files_.front();
    files_.pop_front();
    return path;
}

QString ScriptedUser::GetOpenFileName(const QString& caption, const QString&, const QString&) {
    return takeFile(caption);
}

QString ScriptedUser::GetSaveFileName(const QString& caption, const QString&, const QString&) {
    return takeFile(caption);
}

std::optional<QString> ScriptedUser::GetPassword(const QString& title, const QString& label) {
    messages_.push_back({title, label, "password", true});
    if (passwords_.empty()) {
        ADD_FAILURE() << "unexpected password prompt: [" << title.toStdString() << "] "
                      << label.toStdString();
        return std::nullopt;
    }
    const Secret secret = passwords_.front();
    passwords_.pop_front();
    if (!secret.given)
        return std::nullopt;
    return secret.text;
}

bool ScriptedUser::ChoosePrinter(QPrinter& printer, const QString& title) {
    messages_.push_back({title, QString(), "print", true});
    if (printers_.empty()) {
        ADD_FAILURE() << "unexpected print dialog: " << title.toStdString();
        return false;
    }
    const QString path = printers_.front();
    printers_.pop_front();
    // A cancelled dialog leaves the printer's settings untouched.
    if (path.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return true;
}
