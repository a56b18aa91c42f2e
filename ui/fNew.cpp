/*
 * Builds a fixed-layout dialog whose language combo is filled in the order of
 * mLanguages::Languages, so a combo index is also an index into that table. Execute resets result
 * to -1, runs the dialog modally and returns what Ok or Cancel stored. Closing the window any
 * other way keeps -1.
 */
#include "fNew.h"

#include "Widgets.h"
#include "mLanguages.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

TfrmNew::TfrmNew(QWidget* owner)
    : TPlainDialog(owner, "frmNew", QStringLiteral("New String Table"), 265, 114) {
    Place(new QLabel(QStringLiteral("Language:"), this), "lblLanguage", 8, 16);
    cboLanguage = Place(new QComboBox(this), "cboLanguage", 8, 32, 249, 24);
    for (const TLanguage& language : mLanguages::Languages)
        cboLanguage->addItem(QString::fromLatin1(language.name));
    cboLanguage->setCurrentIndex(0);
    cmdOk = Place(new TPlainButton(QStringLiteral("&Ok"), this), "cmdOk", 160, 80, 97, 25);
    cmdCancel =
        Place(new TPlainButton(QStringLiteral("&Cancel"), this), "cmdCancel", 56, 80, 97, 25);
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        result = cboLanguage->currentIndex();
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        result = -1;
        reject();
    });
}

void TfrmNew::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Esc goes through the Cancel button, so result is set to -1 just as a click would set it.
        cmdCancel->click();
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter clicks the focused button, so Enter on Cancel cancels. From the combo it falls
        // back to Ok.
        auto* button = qobject_cast<QPushButton*>(focusWidget());
        (button ? button : cmdOk)->click();
    } else {
        TPlainDialog::keyPressEvent(event);
    }
}

int TfrmNew::Execute() {
    result = -1;
    cboLanguage->setFocus();
    exec();
    return result;
}

// index must be a valid list index; mnuFileNewClick passes only a choice of 0 or more.
qint32 TfrmNew::LanguageCode(int index) {
    return mLanguages::Languages[size_t(index)].code;
}
