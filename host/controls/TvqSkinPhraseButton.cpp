/*
 * Ties a button's click to the phrase chooser; InitPhraseBtn may be called again to bind another
 * button, memo or phrase kind.
 */
#include "TvqSkinPhraseButton.h"

#include "config/TpcPhrase.h"

#include <QAbstractButton>
#include <QPlainTextEdit>

TvqSkinPhraseButton::TvqSkinPhraseButton(QObject* parent) : QObject(parent) {}

void TvqSkinPhraseButton::InitPhraseBtn(QAbstractButton* button, const QString& phraseType,
                                        IUserManagerService* remote, QPlainTextEdit* memo) {
    // Without this, binding the same button twice would run SelectPhrase twice for one click.
    if (button_)
        disconnect(button_, nullptr, this, nullptr);
    button_ = button;
    memo_ = memo;
    remote_ = remote;
    phraseType_ = phraseType;
    if (button_)
        connect(button_, &QAbstractButton::clicked, this, &TvqSkinPhraseButton::SelectPhrase);
}

void TvqSkinPhraseButton::SelectPhrase() {
    // memo_ is a QPointer, so it is null here once the memo was destroyed.
    if (!memo_)
        return;
    TpcPhrase phrase;
    phrase.UserManagerService = remote_;
    phrase.DataService = DataService;
    phrase.SkinData = SkinData;
    const QString chosen = phrase.ShowSelectPage(phraseType_);
    if (!chosen.isEmpty())
        memo_->setPlainText(memo_->toPlainText() + chosen);
}
