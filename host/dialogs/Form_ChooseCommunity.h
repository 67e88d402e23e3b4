#pragma once

#include "forms/TfrmBasic.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TSearch;
class TSkinColorDBGrid;

namespace Ui {
class Tfrmchoosecommunity;
}

// The host's community choice form: the query combo and key edit of its search component, the
// result grid, the page label and buttons, and the register, confirm and cancel buttons. The
// community controller wires every control. Enter in the key edit is passed to KeyPressed instead
// of pressing a button.
class Tfrmchoosecommunity : public TfrmBasic {
    Q_OBJECT
public:
    explicit Tfrmchoosecommunity(QWidget* parent = nullptr);
    ~Tfrmchoosecommunity() override;

    TSearch* Search() const { return search_; }
    QComboBox* QueryCombo() const;
    QLineEdit* KeyEdit() const;
    QPushButton* SearchButton() const;
    TSkinColorDBGrid* Grid() const;
    QLabel* PageLabel() const;
    QPushButton* PrePageButton() const;
    QPushButton* NextPageButton() const;
    QPushButton* RegisterButton() const;
    QPushButton* ConfirmButton() const;
    QPushButton* CancelButton() const;

signals:
    // A key was pressed in the key edit (its character code; 13 for Enter).
    void KeyPressed(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::Tfrmchoosecommunity> ui_;
    TSearch* search_;
};

extern Tfrmchoosecommunity* frmchoosecommunity;
