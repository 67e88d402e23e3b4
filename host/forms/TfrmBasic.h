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

// The form factory: creates a form into its form variable and hands back the scope that owns it.
// When the scope ends (or Free is called) the form is freed and the variable gets back the value
// it had before, so a nested form of the same class and an early return never leave it dangling.
template <class T> class FormScope {
public:
    FormScope(T*& variable, QWidget* parent)
        : variable_(&variable), previous_(variable), form_(new T(parent)) {
        variable = form_;
    }
    ~FormScope() { Free(); }
    FormScope(const FormScope&) = delete;
    FormScope& operator=(const FormScope&) = delete;

    T* get() const { return form_; }
    T* operator->() const { return form_; }
    T& operator*() const { return *form_; }

    void Free() {
        if (!variable_)
            return;
        *variable_ = previous_;
        variable_ = nullptr;
        delete form_;
        form_ = nullptr;
    }

private:
    T** variable_;
    T* previous_;
    T* form_;
};

template <class T> [[nodiscard]] FormScope<T> CreateForm(T*& variable, QWidget* parent = nullptr) {
    return FormScope<T>(variable, parent);
}

// The host's dialog call: showDlg(title, text, "", kind, skin, True). Kind "提示" informs (returns
// true); "选择" asks yes or no (true for yes).
bool showDlg(const QString& title, const QString& text, const QString& unused = QString(),
             const QString& kind = QStringLiteral("提示"), TbsSkinData* skin = nullptr, bool flag = true);
