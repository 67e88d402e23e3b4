#pragma once

#include "forms/UserInteraction.h"

#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

// The person at the screen, scripted: records every message with its title and kind, answers
// questions from a queue, drives modal forms by their object name and hands out file names. Anything
// it was not told to expect fails the running test. Steps still queued at destruction fail it too.
class ScriptedUser : public UserInteraction {
public:
    struct Message {
        QString title;
        QString text;
        // "提示" or "选择" for the host's dialog call; the icon name ("information", "warning",
        // "error", "question", "none") for the message box; "message" for a plain message window.
        QString kind;
        bool question = false;
    };
    // Drives a shown form; returns the modal result to close it with when the form did not close
    // itself (for example by a button that sets its modal result).
    using FormDriver = std::function<int(QDialog& form)>;

    ScriptedUser() = default;
    ~ScriptedUser() override;
    ScriptedUser(const ScriptedUser&) = delete;
    ScriptedUser& operator=(const ScriptedUser&) = delete;

    // Queues the answer to the next question (true: yes / OK).
    void answer(bool yes);
    // Queues a modal form, by object name, and what the user does in it.
    void expectForm(const QString& objectName, FormDriver driver);
    // Queues the file name the next file dialog returns (empty: the user cancels).
    void expectFile(const QString& path);
    // Queues what the user types into the next password prompt (nothing: the user cancels).
    void expectPassword(std::optional<QString> secret);
    // Queues the PDF file the next print dialog prints to (empty: the user cancels).
    void expectPrinter(const QString& pdfPath);

    const std::vector<Message>& messages() const { return messages_; }
    // The last message, or an empty one when there was none.
    Message lastMessage() const;
    bool sawText(const QString& text) const;
    void clearMessages() { messages_.clear(); }
    // Object names of the forms run so far, in order.
    const std::vector<QString>& formsShown() const { return formsShown_; }

    int RunModal(QDialog& form) override;
    bool ShowDlg(const QString& title, const QString& text, const QString& kind) override;
    int MessageBox(const QString& text, const QString& title, Icon icon, Buttons buttons) override;
    void ShowMessage(const QString& text) override;
    QString GetOpenFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString GetSaveFileName(const QString& caption, const QString& dir, const QString& filter) override;
    // Recorded as a message of kind "password" (the label as its text; the answer is never recorded).
    std::optional<QString> GetPassword(const QString& title, const QString& label) override;
    // Recorded as a message of kind "print".
    bool ChoosePrinter(QPrinter& printer, const QString& title) override;

private:
    bool takeAnswer(const Message& question);
    QString takeFile(const QString& caption);

    struct ExpectedForm {
        QString objectName;
        FormDriver driver;
    };
    std::vector<Message> messages_;
    std::vector<QString> formsShown_;
    std::deque<bool> answers_;
    std::deque<ExpectedForm> forms_;
    std::deque<QString> files_;
    struct Secret {
        bool given = false; // false: the user cancels
        QString text;
    };
    std::deque<Secret> passwords_;
    std::deque<QString> printers_;
};
