#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class IUserManagerService;
class QAbstractButton;
class QPlainTextEdit;
class TbsSkinData;
class TdmBasicService;

// A stock-phrase button: a click opens the phrase chooser of one kind and appends the chosen
// phrase to a memo. Created with the form it serves (its parent), bound once with InitPhraseBtn.
class TvqSkinPhraseButton : public QObject {
    Q_OBJECT
public:
    explicit TvqSkinPhraseButton(QObject* parent = nullptr);

    TdmBasicService* DataService = nullptr; // where the phrases are read
    TbsSkinData* SkinData = nullptr;

    void InitPhraseBtn(QAbstractButton* button, const QString& phraseType, IUserManagerService* remote,
                       QPlainTextEdit* memo);

    QString PhraseType() const { return phraseType_; }
    // What a click does: choose a phrase and append it to the memo (nothing on cancel).
    void SelectPhrase();

private:
    QPointer<QAbstractButton> button_;
    QPointer<QPlainTextEdit> memo_;
    IUserManagerService* remote_ = nullptr;
    QString phraseType_;
};
