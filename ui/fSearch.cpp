#include "fSearch.h"

#include "Widgets.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

TfrmSearch::TfrmSearch(QWidget* owner)
    : TPlainDialog(owner, "frmSearch", QStringLiteral("Search String"), 385, 122) {
    Place(new QLabel(QStringLiteral("Find:"), this), "Label1", 8, 8);
    txtFind = Place(new QLineEdit(this), "txtFind", 8, 24, 265, 21);
    chkCaseSensitive =
        Place(new QCheckBox(QStringLiteral("&Case Sensitive"), this), "chkCaseSensitive", 8, 56);
    GroupBox1 =
        Place(new QGroupBox(QStringLiteral("Direction"), this), "GroupBox1", 144, 56, 121, 57);
    chkUp = Place(new QRadioButton(QStringLiteral("&Up"), GroupBox1), "chkUp", 8, 18);
    chkDown = Place(new QRadioButton(QStringLiteral("&Down"), GroupBox1), "chkDown", 8, 36);
    chkUp->setChecked(true);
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
    options.upwards = chkUp->isChecked();
    options.caseSensitive = chkCaseSensitive->isChecked();
    options.text = txtFind->text();
    accept();
}

void TfrmSearch::cmdCancelClick() {
    options.text.clear();
    reject();
}
