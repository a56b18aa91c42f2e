#include "fSearch.h"

#include "Widgets.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

TfrmSearch::TfrmSearch(QWidget* owner)
    : TPlainDialog(owner, "frmSearch", QStringLiteral("Search String"), 385, 122) {
    Place(new QLabel(QStringLiteral("Find:"), this), "lblFind", 8, 8);
    txtFind = Place(new QLineEdit(this), "txtFind", 8, 24, 265, 21);
    chkCaseSensitive =
        Place(new QCheckBox(QStringLiteral("&Case Sensitive"), this), "chkCaseSensitive", 8, 56);
    grpDirection =
        Place(new QGroupBox(QStringLiteral("Direction"), this), "grpDirection", 144, 56, 121, 57);
    optUp = Place(new QRadioButton(QStringLiteral("&Up"), grpDirection), "optUp", 8, 18);
    optDown = Place(new QRadioButton(QStringLiteral("&Down"), grpDirection), "optDown", 8, 36);
    optUp->setChecked(true);
    cmdFind = Place(new TPlainButton(QStringLiteral("&Find"), this), "cmdFind", 280, 8, 97, 25);
    cmdCancel =
        Place(new TPlainButton(QStringLiteral("&Cancel"), this), "cmdCancel", 280, 40, 97, 25);
    connect(cmdFind, &QPushButton::clicked, this, &TfrmSearch::cmdFindClick);
    connect(cmdCancel, &QPushButton::clicked, this, &TfrmSearch::cmdCancelClick);
}

bool TfrmSearch::Execute() {
    txtFind->setFocus();
    txtFind->selectAll();
    return exec() == QDialog::Accepted;
}

void TfrmSearch::cmdFindClick() {
    options.upwards = optUp->isChecked();
    options.caseSensitive = chkCaseSensitive->isChecked();
    options.text = txtFind->text();
    accept();
}

void TfrmSearch::cmdCancelClick() {
    options.text.clear();
    reject();
}
