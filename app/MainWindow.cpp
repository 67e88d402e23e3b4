/*
 * Fills the window's fixed area menus with actions made from plug-in entries and shows the
 * enterprise name in the status bar. buildMenus can run again after another login: it empties the
 * menus, adds an action per entry and then disables the menus that show nothing. A triggered
 * action calls its entry's function with the context it was built with, by reference.
 */
#include "MainWindow.h"

#include "ui_MainWindow.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), ui_(new Ui::MainWindow), enterprise_(new QLabel(this)) {
    ui_->setupUi(this);
    enterprise_->setObjectName(QStringLiteral("lblEnterprise"));
    statusBar()->addPermanentWidget(enterprise_);
    connect(ui_->actExit, &QAction::triggered, this, &QWidget::close);
}

MainWindow::~MainWindow() {
    // Ui::MainWindow is a plain object, not a child of the window, so it needs its own delete; the
    // widgets it points to belong to the window.
    delete ui_;
}

QMenu* MainWindow::menu(MenuArea area) const {
    switch (area) {
    case MenuArea::Register:
        return ui_->mnuRegister;
    case MenuArea::Surveying:
        return ui_->mnuSurveying;
    case MenuArea::Applications:
        return ui_->mnuApplications;
    case MenuArea::Materials:
        return ui_->mnuMaterials;
    case MenuArea::Contracts:
        return ui_->mnuContracts;
    case MenuArea::Transfer:
        return ui_->mnuTransfer;
    }
    // Reached only for a value outside the enumerators. buildMenus uses the result unchecked, so a
    // new area needs its case here.
    return nullptr;
}

namespace {

// An area left out here would keep its old actions on a rebuild and gain duplicates.
const MenuArea kAreas[] = {MenuArea::Register,  MenuArea::Surveying, MenuArea::Applications,
                           MenuArea::Materials, MenuArea::Contracts, MenuArea::Transfer};

} // namespace

void MainWindow::buildMenus(const QList<PluginEntry>& entries, const HostContext& context) {
    for (MenuArea area : kAreas)
        menu(area)->clear();
    for (const PluginEntry& entry : entries) {
        QMenu* m = menu(entry.Menu);
        const bool available = entry.AvailableTo(context);
        // QMenu::isEmpty ignores hidden actions, so the first visible entry gets no separator
        // above it even when hidden ones precede it.
        if (entry.SeparatorBefore && available && !m->isEmpty())
            m->addSeparator();
        QAction* action = m->addAction(entry.Caption);
        action->setObjectName(entry.ObjectName);
        action->setEnabled(available);
        action->setVisible(available);
        // The function is copied because the entries may be a temporary list, gone long before the
        // action is triggered.
        const std::function<void(const HostContext&)> run = entry.Run;
        connect(action, &QAction::triggered, this, [run, &context] {
            if (run)
                run(context);
        });
    }
    // An area without an entry for these users cannot be opened.
    for (MenuArea area : kAreas) {
        bool any = false;
        for (const QAction* a : menu(area)->actions())
            any = any || (a->isVisible() && !a->isSeparator());
        menu(area)->menuAction()->setEnabled(any);
    }
}

void MainWindow::setEnterpriseName(const QString& name) {
    enterprise_->setText(name);
}

QString MainWindow::enterpriseName() const {
    return enterprise_->text();
}
