/*
 * Drives a word combo, a number edit and an automatic-numbering check box handed in by the caller.
 * InitDJZH has to run first: it stores the controls, fills the combo and sets the mode.
 * CheckDJZHData then either fetches a number from the user manager service or tests that the
 * required fields are filled. With IsModify set, automatic numbering is off and the check passes
 * at once.
 */
#include "TvqDJZHControl.h"

#include "config/TpcPublicflag.h"
#include "data/IUserManagerService.h"
#include "data/TdmBasicService.h"
#include "forms/TfrmBasic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>

TvqDJZHControl::TvqDJZHControl(QObject* parent) : QObject(parent) {}

// A final "字" is replaced and otherwise "号" is just appended: "凭证字" gives "凭证号", from which
// RuleName makes "系统保留凭证号".
QString TvqDJZHControl::NumberCaption() const {
    QString c = caption_.trimmed();
    if (c.endsWith(QChar(u'字')))
        c.chop(1);
    return c + QChar(u'号');
}

QString TvqDJZHControl::RuleName() const {
    return QStringLiteral("系统保留") + NumberCaption();
}

bool TvqDJZHControl::AutoNumber() const {
    return !IsModify && auto_ && auto_->isChecked();
}

QString TvqDJZHControl::Word() const {
    return word_ ? word_->currentText().trimmed() : QString();
}

QString TvqDJZHControl::Number() const {
    return number_ ? number_->text().trimmed() : QString();
}

void TvqDJZHControl::InitDJZH(const QString& caption, QComboBox* wordCombo, QLineEdit* numberEdit,
                              QCheckBox* autoNumber, TpcPublicflag* flags, TdmBasicService* service,
                              bool numberRequired) {
    // On a repeated call this drops the earlier connection; without it the box would run applyMode
    // twice per toggle, or a replaced box would still trigger it.
    if (auto_)
        disconnect(auto_, nullptr, this, nullptr);
    caption_ = caption;
    word_ = wordCombo;
    number_ = numberEdit;
    auto_ = autoNumber;
    flags_ = flags;
    service_ = service;
    required_ = numberRequired;
    reservedNo_.clear();

    // Only an empty combo is filled, so existing items stay. A value such as "A,B；;C" gives A, B
    // and C, as empty parts are skipped.
    if (word_ && word_->count() == 0 && flags_) {
        bool found = false;
        const QString words = flags_->AppVarValue(caption_, &found);
        if (found) {
            static const QRegularExpression separators(QStringLiteral("[,，;；]"));
            for (const QString& w : words.split(separators)) {
                if (!w.trimmed().isEmpty())
                    word_->addItem(w.trimmed());
            }
            if (word_->count() > 0 && word_->currentIndex() < 0)
                word_->setCurrentIndex(0);
        }
    }
    if (auto_)
        connect(auto_, &QCheckBox::toggled, this, [this] { applyMode(); });
    applyMode();
}

// Clearing a ticked box fires toggled and so enters this method once more; the nested call finds
// the box clear and the recursion ends there.
void TvqDJZHControl::applyMode() {
    if (auto_) {
        if (IsModify)
            auto_->setChecked(false);
        auto_->setEnabled(!IsModify);
    }
    if (number_)
        number_->setReadOnly(AutoNumber());
}

bool TvqDJZHControl::CheckDJZHData() {
    if (IsModify)
        return true;
    if (AutoNumber()) {
        // Cleared before the request, so a failed one leaves no earlier number behind. Each call
        // asks the service again, and a failure returns false without a message from here.
        reservedNo_.clear();
        IUserManagerService* ums = service_ ? service_->UserManagerService() : nullptr;
        const QString number = ums ? ums->NextReservedNumber(0, RuleName()) : QString();
        if (number.isEmpty())
            return false;
        reservedNo_ = number;
        if (number_)
            number_->setText(number);
        return true;
    }
    if (required_) {
        // A combo without items offers nothing to choose, so it does not block the check.
        if (word_ && word_->count() > 0 && Word().isEmpty()) {
            showDlg(QStringLiteral("提示"), QStringLiteral("请选择%1！").arg(caption_));
            word_->setFocus();
            return false;
        }
        if (number_ && Number().isEmpty()) {
            showDlg(QStringLiteral("提示"), QStringLiteral("请填写%1！").arg(NumberCaption()));
            number_->setFocus();
            return false;
        }
    }
    return true;
}
