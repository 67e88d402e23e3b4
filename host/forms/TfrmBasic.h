#pragma once

#include <QDialog>

// The skin data of the host's skinned controls: passed to every form and kept; it has no effect.
class TbsSkinData {};

// The base form of every window. Its modal result is the integer the form closes with: 1 OK,
// 2 cancel, or any other value a window uses; closing by the window button or Esc is cancel (2).
class TfrmBasic : public QDialog {
    Q_OBJECT
public:
    enum { mrNone = 0, mrOk = 1, mrCancel = 2 };

    explicit TfrmBasic(QWidget* parent = nullptr);

    int ModalResult() const { return result(); }
    // Setting a result other than 0 on a shown form closes it with that result.
    void SetModalResult(int result);

    // Shows the form modally through the user-interaction seam; returns the modal result.
    int ShowModal();

    TbsSkinData* SkinData = nullptr;

    // Runs when the form is shown. Forms with a show handler of their own override it and call
    // TfrmBasic::FormShow() first.
    virtual void FormShow();

    void accept() override { done(mrOk); }
    void reject() override { done(mrCancel); }

protected:
    void showEvent(QShowEvent* event) override;
};

// The form factory: creates a form into its form variable. The caller frees it with FreeForm after
// its modal run.
template <class T> T* CreateForm(T*& variable, QWidget* parent = nullptr) {
    variable = new T(parent);
    return variable;
}

template <class T> void FreeForm(T*& variable) {
    delete variable;
    variable = nullptr;
}

// The host's dialog call: showDlg(title, text, "", kind, skin, True). Kind "提示" informs (returns
// true); "选择" asks yes or no (true for yes).
bool showDlg(const QString& title, const QString& text, const QString& unused = QString(),
             const QString& kind = QStringLiteral("提示"), TbsSkinData* skin = nullptr, bool flag = true);
