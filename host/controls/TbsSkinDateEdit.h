#pragma once

#include <QDate>
#include <QLineEdit>
#include <QString>

class QCalendarWidget;

// The masked date edit of the forms: mask "!0000/99/99;1; " (four digits of year, two of month,
// two of day, '-' between them), so the text reads "2026-12-27", or "    -  -  " when blank. A
// button at its right end opens a calendar. The text may be set as "2026-12-27", "2026/12/27",
// "2026-1-5" or a date with a time after it.
class TbsSkinDateEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QDate Date READ Date WRITE SetDate NOTIFY DateChanged)
    Q_PROPERTY(bool DefaultToday READ DefaultToday WRITE SetDefaultToday)

public:
    // What the edit holds, for validation.
    enum class State {
        Blank,   // nothing typed: "    -  -  "
        Invalid, // something typed that is not a real date (a digit missing, 2026-02-30)
        Valid,
    };

    explicit TbsSkinDateEdit(QWidget* parent = nullptr);

    // The text of a blank edit.
    static QString BlankText();

    // The date shown; a null date when the edit is blank or holds no real date.
    QDate Date() const;
    // Shows the date; a null date blanks the edit.
    void SetDate(const QDate& date);

    // The text as the system reads it: "2026-12-27", "    -  -  ", or what was typed so far.
    QString Text() const { return displayText(); }
    // Shows a date given as text (see the class comment); blank text blanks the edit. Returns
    // false, leaving the edit as it was, for a text that is not shaped like a date.
    bool SetText(const QString& text);

    State DateState() const;
    bool IsBlank() const { return DateState() == State::Blank; }
    bool IsValidDate() const { return DateState() == State::Valid; }

    // True: a blank edit shows today's date, now and whenever the edit is shown blank the first time.
    bool DefaultToday() const { return defaultToday_; }
    void SetDefaultToday(bool on);

    void Clear();

signals:
    // The date changed (a null date: blank or not a real date).
    void DateChanged(const QDate& date);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openCalendar();
    void onTextEdited();

    bool defaultToday_ = false;
    bool shownOnce_ = false;
    QDate lastDate_;
    QCalendarWidget* calendar_ = nullptr;
};
