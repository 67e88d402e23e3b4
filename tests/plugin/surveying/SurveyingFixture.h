#pragma once

#include "TestHost.h"
#include "controls/TSkinColorDBGrid.h"
#include "data/TClientDataSet.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <gtest/gtest.h>

// Rows and choices the surveying tests share. Keys from 900 up are the fixtures' own; the
// sequence gives the demo's commission and every new one far below them.
namespace surveying {

// A commission row of `user` (UM_SYSUSER.SYSUSERSN), dated 2020-01-02.
inline void addCommission(TestHost& host, int sn, int status, qint64 user, const QString& company,
                          const QString& old = QStringLiteral("null"),
                          const QString& type = QStringLiteral("商品房实测")) {
    host.exec(
        QStringLiteral(
            "insert into PLRM.FCCH_CHGL_REQUEST (FCCH_CHGLSN, ID, WTR, JSDW, ZX_FLAG, WT_DATE, "
            "FWZL, GCMC, WTBMFLAG, CHGSID, WTLX, SYSUSERSN, OLDCHGLSN) values (%1, %1, '旧委托人', "
            "'旧建设单位', %2, to_date('2020-01-02', 'yyyy-mm-dd'), '旧坐落', '旧项目%1', 'KFSYC', "
            "%3, '%4', %5, %6)")
            .arg(QString::number(sn), QString::number(status), company, type, QString::number(user), old));
}

// A delivered project under the commission of the same key.
inline void addProject(TestHost& host, int sn) {
    host.exec(
        QStringLiteral("insert into PLRM.FCCH_CHGL (FCCH_CHGLSN, ID, GCMC, FWZL, WTR, JSDW, WT_DATE, CHLX) "
                       "values (%1, %1, '项目%1', '坐落%1', '委托人%1', '建设单位%1', "
                       "to_date('2021-02-03', 'yyyy-mm-dd'), '商品房实测')")
            .arg(sn));
}

// Status of each fixture commission, "key:status" by key (a withdrawn one is gone).
inline QStringList statuses(TestHost& host) {
    return host.column(QStringLiteral("select FCCH_CHGLSN||':'||ZX_FLAG from PLRM.FCCH_CHGL_REQUEST where "
                                      "FCCH_CHGLSN >= 900 order by FCCH_CHGLSN"));
}

// Lists every row of the configured search dialog on one page.
inline TClientDataSet* searchAll(QDialog& form) {
    auto* grid = form.findChild<TSkinColorDBGrid*>(QStringLiteral("gdMain"));
    grid->setFixedHeight(2000);
    form.findChild<QLineEdit*>(QStringLiteral("edSearchValue"))->setText(QStringLiteral("%"));
    form.findChild<QPushButton*>(QStringLiteral("btnSearch"))->click();
    return grid->DataSet();
}

// The keys (column FCCH_CHGLSN) the dialog offers.
inline QStringList offered(QDialog& form) {
    TClientDataSet* rows = searchAll(form);
    QStringList keys;
    for (rows->First(); !rows->Eof(); rows->Next())
        keys << rows->FieldByName(QStringLiteral("FCCH_CHGLSN")).AsString();
    return keys;
}

// In the configured search dialog: the row of `key` is chosen, or the dialog is cancelled when
// `key` is empty (or not offered, which fails the test).
inline ScriptedUser::FormDriver choose(const QString& key) {
    return [key](QDialog& form) {
        const QStringList keys = offered(form);
        const int row = static_cast<int>(keys.indexOf(key));
        if (!key.isEmpty()) {
            EXPECT_GE(row, 0) << "commission " << key.toStdString() << " is not offered";
        }
        if (row < 0) {
            form.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
            return 2;
        }
        form.findChild<TSkinColorDBGrid*>(QStringLiteral("gdMain"))->selectRow(row);
        form.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        return 2;
    };
}

} // namespace surveying
