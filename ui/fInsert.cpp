/*
 * Asks for a new entry's name and value in a fixed-size dialog. Execute resets the boxes and runs
 * the dialog modally. Add checks the name, through the nameTaken callback when one is set, and
 * only then copies both texts into resultName and resultValue and accepts; Cancel clears them and
 * rejects. TPlainDialog swallows Enter and Esc, so this class handles them itself, and an event
 * filter on the value box catches Ctrl+Enter.
 */
#include "fInsert.h"

#include "Desktop.h"
#include "Widgets.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TfrmInsert::TfrmInsert(IDesktop& desktop, QWidget* owner)
    : TPlainDialog(owner, "frmInsert", QStringLiteral("Insert New String"), 387, 225),
      desktop(desktop) {
    Place(new QLabel(QStringLiteral("Name:"), this), "lblName", 8, 8);
    txtName = Place(new TNameEdit(this), "txtName", 8, 24, 369, 21);
    Place(new QLabel(QStringLiteral("Value:"), this), "lblValue", 8, 56);
    // The value box wraps at its width with no scroll bars, and Tab moves on to the next control.
    txtMain = Place(new QPlainTextEdit(this), "txtMain", 8, 72, 369, 105);
    txtMain->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtMain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtMain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtMain->setTabChangesFocus(true);
    cmdAdd = Place(new TPlainButton(QStringLiteral("&Add"), this), "cmdAdd", 280, 192, 97, 25);
    cmdCancel =
        Place(new TPlainButton(QStringLiteral("&Cancel"), this), "cmdCancel", 176, 192, 97, 25);
    txtMain->installEventFilter(this);
    connect(cmdAdd, &QPushButton::clicked, this, &TfrmInsert::cmdAddClick);
    connect(cmdCancel, &QPushButton::clicked, this, &TfrmInsert::cmdCancelClick);
}

bool TfrmInsert::Execute() {
    // The name is selected so that typing replaces it.
    txtName->setText(QStringLiteral("NEW:ITEM"));
    txtMain->clear();
    txtName->setFocus();
    txtName->selectAll();
    return exec() == QDialog::Accepted;
}

void TfrmInsert::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Esc cancels only without modifiers; with a modifier it goes to TPlainDialog, which swallows
    // it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdCancelClick();
    } else if (enter) {
        // A button that has the focus is the one Enter presses.
        auto* button = qobject_cast<QPushButton*>(focusWidget());
        // With the focus on Cancel, Enter cancels; in the name box or on Add, it adds.
        if (button)
            button->click();
        else
            cmdAddClick();
    } else {
        TPlainDialog::keyPressEvent(event);
    }
}

bool TfrmInsert::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees the key before the value box does, so Ctrl+Enter adds instead of breaking
    // the line; returning true stops it there. The modifiers are tested with a mask, so
    // Ctrl+Shift+Enter adds too.
    if (watched == txtMain && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & Qt::ControlModifier)) {
            cmdAddClick();
            return true;
        }
    }
    return TPlainDialog::eventFilter(watched, event);
}

void TfrmInsert::cmdAddClick() {
    // An empty name is refused and the dialog stays open with both texts.
    if (txtName->text().isEmpty()) {
        desktop.ShowError(this, QStringLiteral("Can't add an string with no name!"));
        return;
    }
    // Refused here, so that both texts stay for the user to change.
    if (nameTaken && nameTaken(txtName->text())) {
        desktop.ShowError(this, QStringLiteral("String item name already exists!"));
        txtName->setFocus();
        txtName->selectAll();
        return;
    }
    resultName = txtName->text();
    resultValue = txtMain->toPlainText();
    accept();
}

void TfrmInsert::cmdCancelClick() {
    // After a cancel, ResultName and ResultValue read empty.
    resultName.clear();
    resultValue.clear();
    reject();
}
