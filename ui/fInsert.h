// The Insert dialog: asks for the name and value of a new entry.
#pragma once

#include "Widgets.h"

#include <functional>

class IDesktop;

class TfrmInsert : public TPlainDialog {
    Q_OBJECT

public:
    TfrmInsert(IDesktop& desktop, QWidget* owner);

    // Shows the dialog with name "NEW:ITEM" and an empty value. False when
    // the user cancels or closes it; the name is never empty otherwise.
    bool Execute();
    QString ResultName() const { return resultName; }
    QString ResultValue() const { return resultValue; }
    // Tells Add whether a name is taken; a taken name keeps the dialog open.
    void SetNameTaken(std::function<bool(const QString& name)> taken) {
        nameTaken = std::move(taken);
    }

protected:
    // Enter adds (Ctrl+Enter in the value box, where Enter starts a new
    // line); Esc cancels.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* txtName;
    QPlainTextEdit* txtMain;
    QPushButton* cmdAdd;
    QPushButton* cmdCancel;

    void cmdAddClick();
    void cmdCancelClick();

    IDesktop& desktop;
    std::function<bool(const QString&)> nameTaken;
    QString resultName;
    QString resultValue;
};
