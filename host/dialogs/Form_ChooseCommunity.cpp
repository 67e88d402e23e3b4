#include "Form_ChooseCommunity.h"

#include "search/TSearch.h"
#include "ui_Form_ChooseCommunity.h"

#include <QKeyEvent>
#include <QLayout>

Tfrmchoosecommunity* frmchoosecommunity = nullptr;

Tfrmchoosecommunity::Tfrmchoosecommunity(QWidget* parent)
    : TfrmBasic(parent), ui_(new Ui::Tfrmchoosecommunity), search_(new TSearch(this)) {
    ui_->setupUi(this);
    // The controls take their designed geometry now, before the form is shown: the controller
    // sizes its first page from the grid's height while setting the form up.
    layout()->activate();
    search_->setObjectName(QStringLiteral("Search"));
    search_->VCLTargetDBName = ui_->cbSearchObj;
    search_->VCLKeyEdit = ui_->edtKey;
    ui_->edtKey->installEventFilter(this);
}

const Ui::Tfrmchoosecommunity& Tfrmchoosecommunity::ui() const {
    return *ui_;
}

Tfrmchoosecommunity::~Tfrmchoosecommunity() = default;

bool Tfrmchoosecommunity::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->edtKey && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            emit KeyPressed(13);
            return true; // Enter runs the search, not the dialog's default button
        }
        if (!key->text().isEmpty())
            emit KeyPressed(key->text().at(0).unicode());
    }
    return TfrmBasic::eventFilter(watched, event);
}
