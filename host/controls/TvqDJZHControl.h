#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class TdmBasicService;
class TpcPublicflag;

// The registration-number control of the application wizards: binds a form's registration word
// combo, number edit and auto-number check box.
//
// - The caption names the registration word ("预售许可证登记字"); the number it stands for is the
//   caption with "字" turned into "号", and the numbering rule of the data service that reserves
//   such numbers is "系统保留" followed by that ("系统保留预售许可证登记号",
//   "系统保留商品房初始登记登记号").
// - When the word combo is empty, it offers the words of the application variable named by the
//   caption (words separated by commas or semicolons).
// - With the check box ticked (auto-number mode) the number edit is read-only: CheckDJZHData
//   reserves the next number of the rule, shows it and keeps it as ReservedNo(); a commit that
//   fails afterwards gives it back (IUserManagerService::ReleaseReservedNumber with RuleName() and
//   ReservedNo()).
// - IsModify marks an existing application: its number stays as loaded, the check box is off and
//   disabled, and CheckDJZHData neither checks nor reserves.
// - With `numberRequired` (the last argument of InitDJZH) a number typed by hand may not be empty;
//   CheckDJZHData then tells the user ("提示") and gives the number edit the focus.
class TvqDJZHControl : public QObject {
    Q_OBJECT
public:
    explicit TvqDJZHControl(QObject* parent = nullptr);

    void InitDJZH(const QString& caption, QComboBox* wordCombo, QLineEdit* numberEdit, QCheckBox* autoNumber,
                  TpcPublicflag* flags, TdmBasicService* service, bool numberRequired);

    bool IsModify = false;

    // Validates the entry and, in auto-number mode, reserves the number. False when the entry is
    // not complete or no number could be reserved (nothing is then held).
    bool CheckDJZHData();

    QString Caption() const { return caption_; }
    QString NumberCaption() const; // the caption with "字" turned into "号"
    QString RuleName() const;
    QString ReservedNo() const { return reservedNo_; }
    bool AutoNumber() const;
    QString Word() const;
    QString Number() const;

private:
    void applyMode();

    QString caption_;
    QPointer<QComboBox> word_;
    QPointer<QLineEdit> number_;
    QPointer<QCheckBox> auto_;
    TpcPublicflag* flags_ = nullptr;
    TdmBasicService* service_ = nullptr;
    bool required_ = false;
    QString reservedNo_;
};
