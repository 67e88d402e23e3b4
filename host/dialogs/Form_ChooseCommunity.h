#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_ChooseCommunity.h"

#include <memory>

class TSearch;

// The host's community choice form: the query combo and key edit of its search component, the
// result grid, the page label and buttons, and the register, confirm and cancel buttons. The
// community controller wires every control. Enter in the key edit is passed to KeyPressed instead
// of pressing a button.
class Tfrmchoosecommunity : public TfrmBasic {
    Q_OBJECT
public:
    explicit Tfrmchoosecommunity(QWidget* parent = nullptr);
    ~Tfrmchoosecommunity() override;

    // The controls, by the names of the form's layout.
    const Ui::Tfrmchoosecommunity& ui() const;

    TSearch* Search() const { return search_; }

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
