#pragma once

#include "forms/PluginEntry.h"

#include <QMainWindow>

class QLabel;
class QMenu;
struct HostContext;

namespace Ui {
class MainWindow;
}

// The host's shell: a menu per area of the system and the logged-in enterprise in the status bar.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    QMenu* menu(MenuArea area) const;
    // The area menus from the plug-in's entries: every entry gets its action (object name and
    // caption of the entry); the context's users see and run theirs, the others' stay hidden and
    // disabled. `context` must outlive the window.
    void buildMenus(const QList<PluginEntry>& entries, const HostContext& context);
    void setEnterpriseName(const QString& name);
    QString enterpriseName() const;

private:
    Ui::MainWindow* ui_;
    QLabel* enterprise_;
};
