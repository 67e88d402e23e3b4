/*
 * Makes a masked line edit behave as a date field. The displayed text is the only store of the
 * date, and Date() and DateState() parse it afresh on each call. Typing, SetDate, SetText and the
 * calendar all end in a change of that text, which onTextEdited turns into DateChanged when the
 * parsed date differs from the last one. The calendar is created at its first opening and then
 * reused.
 */
#include "TbsSkinDateEdit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QStyle>

namespace {

// Qt's mask for "!0000/99/99;1; ": '9' is a required digit, '0' an optional one, blank ' '.
const QString kMask = QStringLiteral("9999-00-00; ");

} // namespace

TbsSkinDateEdit::TbsSkinDateEdit(QWidget* parent) : QLineEdit(parent) {
    setInputMask(kMask);
    QAction* drop = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    drop->setToolTip(QStringLiteral("选择日期"));
    connect(drop, &QAction::triggered, this, &TbsSkinDateEdit::openCalendar);
    // textChanged also fires for changes made by code, so SetDate and SetText report through the
    // same path as typing.
    connect(this, &QLineEdit::textChanged, this, &TbsSkinDateEdit::onTextEdited);
}

QString TbsSkinDateEdit::BlankText() {
    return QStringLiteral("    -  -  ");
}

QDate TbsSkinDateEdit::Date() const {
    // displayText() keeps the mask's blanks, while text() drops them; the fixed positions below
    // (year 0-3, month 5-6, day 8-9) hold only with the blanks in place. "2026-1 -05" is read as 5
    // January 2026.
    const QString t = displayText();
    bool okY = false;
    bool okM = false;
    bool okD = false;
    const int y = t.mid(0, 4).toInt(&okY);
    const int m = t.mid(5, 2).trimmed().toInt(&okM);
    const int d = t.mid(8, 2).trimmed().toInt(&okD);
    // toInt ignores spaces at the ends, so a year typed as "202 " would pass as 202 without the
    // test for a blank.
    if (!okY || !okM || !okD || t.mid(0, 4).contains(QLatin1Char(' ')))
        return {};
    const QDate date(y, m, d);
    return date.isValid() ? date : QDate();
}

void TbsSkinDateEdit::SetDate(const QDate& date) {
    if (!date.isValid()) {
        Clear();
        return;
    }
    QLineEdit::setText(date.toString(QStringLiteral("yyyy-MM-dd")));
}

bool TbsSkinDateEdit::SetText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t == BlankText().trimmed() || t == QLatin1String("--") || t == QLatin1String("//")) {
        Clear();
        return true;
    }
    static const QRegularExpression shape(
        QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})(?:[ T].*)?$|^(\\d{4})(\\d{2})(\\d{2})$"));
    const QRegularExpressionMatch m = shape.match(t);
    if (!m.hasMatch())
        return false;
    // Groups 1 to 3 belong to the form with separators, 4 to 6 to the eight-digit form. "2026/1/5
    // 08:00" uses the first set and becomes "2026-01-05"; "20261227" uses the second.
    const int base = m.capturedLength(1) > 0 ? 1 : 4;
    // Digits that make no real date are shown as given, so that validation can name them.
    QLineEdit::setText(QStringLiteral("%1-%2-%3")
                           .arg(m.captured(base))
                           .arg(m.captured(base + 1).toInt(), 2, 10, QLatin1Char('0'))
                           .arg(m.captured(base + 2).toInt(), 2, 10, QLatin1Char('0')));
    return true;
}

TbsSkinDateEdit::State TbsSkinDateEdit::DateState() const {
    const QString t = displayText();
    bool anyDigit = false;
    for (const QChar c : t) {
        if (c.isDigit())
            anyDigit = true;
    }
    if (!anyDigit)
        return State::Blank;
    return Date().isValid() ? State::Valid : State::Invalid;
}

void TbsSkinDateEdit::SetDefaultToday(bool on) {
    defaultToday_ = on;
    if (on && IsBlank())
        SetDate(QDate::currentDate());
}

void TbsSkinDateEdit::Clear() {
    QLineEdit::clear();
}

void TbsSkinDateEdit::showEvent(QShowEvent* event) {
    // The default is filled in at the first show only; an edit cleared later stays blank when it
    // is hidden and shown again.
    if (!shownOnce_) {
        shownOnce_ = true;
        if (defaultToday_ && IsBlank())
            SetDate(QDate::currentDate());
    }
    QLineEdit::showEvent(event);
}

void TbsSkinDateEdit::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) ||
        event->key() == Qt::Key_F4) {
        openCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// Compares parsed dates, not texts, so typing that does not yet form a date is silent. Half-edited
// text can still be a date: removing the last digit of "2026-12-27" leaves day 2 and reports 2
// December.
void TbsSkinDateEdit::onTextEdited() {
    const QDate now = Date();
    if (now != lastDate_) {
        lastDate_ = now;
        emit DateChanged(now);
    }
}

void TbsSkinDateEdit::openCalendar() {
    if (isReadOnly() || !isEnabled())
        return;
    if (!calendar_) {
        calendar_ = new QCalendarWidget(this);
        calendar_->setWindowFlags(Qt::Popup);
        calendar_->setGridVisible(true);
        auto pick = [this](const QDate& date) {
            SetDate(date);
            calendar_->hide();
            setFocus();
        };
        connect(calendar_, &QCalendarWidget::clicked, this, pick);
        connect(calendar_, &QCalendarWidget::activated, this, pick);
    }
    const QDate current = Date();
    // A blank or invalid edit opens the calendar on today without writing that date into the edit.
    calendar_->setSelectedDate(current.isValid() ? current : QDate::currentDate());
    calendar_->adjustSize();
    calendar_->move(mapToGlobal(QPoint(0, height())));
    calendar_->show();
    calendar_->setFocus();
}
