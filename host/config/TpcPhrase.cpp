/*
 * Reads the phrases of one kind from the database and lets the user pick one in a modal dialog
 * that is built anew for each call. The query fills the dataset, the dataset fills the list, and
 * the row that is current when the form closes with OK becomes the result. A missing data service
 * or a failed query ends the call before a dialog appears.
 */
#include "TpcPhrase.h"

#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/TfrmBasic.h"
#include "forms/UserInteraction.h"
#include "util/SqlText.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

QString TpcPhrase::ShowSelectPage(const QString& kind) {
    if (!DataService)
        return QString();
    TClientDataSet ds;
    if (!DataService->GetQueryBySQL(
            ds,
            QStringLiteral("select PHRASE from PLRM.UM_PHRASE where PHRASETYPE=%1 order by PX, PHRASESN")
                .arg(SqlText::quote(kind)),
            -1))
        return QString();

    // The form is a local object and the parent of its widgets, so the chosen text has to be taken
    // out before the method returns.
    TfrmBasic form;
    form.setObjectName(QStringLiteral("frmPhrase"));
    form.setWindowTitle(QStringLiteral("选择常用语"));
    form.SkinData = SkinData;
    auto* layout = new QVBoxLayout(&form);
    auto* caption = new QLabel(kind, &form);
    auto* list = new QListWidget(&form);
    list->setObjectName(QStringLiteral("lstPhrase"));
    for (ds.First(); !ds.Eof(); ds.Next())
        list->addItem(ds.Fields(0).AsString());
    // With the first row preselected, OK works at once. An empty list has no current item, which
    // the check after ShowModal turns into an empty result.
    if (list->count() > 0)
        list->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &form);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定(&M)"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消(&C)"));
    layout->addWidget(caption);
    layout->addWidget(list);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &form, &TfrmBasic::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &form, &TfrmBasic::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &form, &TfrmBasic::accept);

    if (form.ShowModal() != TfrmBasic::mrOk || !list->currentItem())
        return QString();
    return list->currentItem()->text();
}
