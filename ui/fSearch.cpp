/*
 * Builds the Search dialog from widgets placed at fixed spots, and keeps the last search in the
 * shared settings store. Execute fills the boxes from SearchSettings::Load, then runs the dialog
 * modally. Find copies the boxes into options, saves them with their direction and accepts. Cancel
 * clears the text and rejects without saving. The SearchSettings functions read and write keys
 * under one group, and the Replace dialog shares them.
 */
#include "fSearch.h"

#include "Settings.h"
#include "Widgets.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QSettings>

TfrmSearch::TfrmSearch(QWidget* owner)
    : TPlainDialog(owner, "frmSearch", QStringLiteral("Search String"), 385, 140) {
    auto* lblFind = Place(new QLabel(QStringLiteral("Fi&nd:"), this), "lblFind", 8, 8);
    txtFind = Place(new QLineEdit(this), "txtFind", 8, 24, 265, 21);
    // The buddy lets the label's Alt shortcut move focus into the text box.
    lblFind->setBuddy(txtFind);
    chkCaseSensitive =
        Place(new QCheckBox(QStringLiteral("&Match case"), this), "chkCaseSensitive", 8, 52);
    chkWholeWords =
        Place(new QCheckBox(QStringLiteral("&Whole words"), this), "chkWholeWords", 8, 72);
    chkRegularExpression = Place(new QCheckBox(QStringLiteral("Regular e&xpression"), this),
                                 "chkRegularExpression", 8, 92);
    chkInNames = Place(new QCheckBox(QStringLiteral("In na&mes"), this), "chkInNames", 8, 112);
    chkInNames->setToolTip(QStringLiteral("Look at each label's name before its value"));
    chkRegularExpression->setToolTip(
        QStringLiteral("A Perl-compatible regular expression; ^ and $ stand at each line"));
    grpDirection =
        Place(new QGroupBox(QStringLiteral("Direction"), this), "grpDirection", 152, 52, 121, 57);
    optUp = Place(new QRadioButton(QStringLiteral("&Up"), grpDirection), "optUp", 8, 18);
    optDown = Place(new QRadioButton(QStringLiteral("&Down"), grpDirection), "optDown", 8, 36);
    // Down is only the starting state; Execute checks whichever direction the settings hold.
    optDown->setChecked(true);
    cmdFind = Place(new TPlainButton(QStringLiteral("&Find"), this), "cmdFind", 280, 8, 97, 25);
    cmdFind->setDefault(true); // Enter finds
    cmdCancel =
        Place(new TPlainButton(QStringLiteral("&Cancel"), this), "cmdCancel", 280, 40, 97, 25);
    connect(cmdFind, &QPushButton::clicked, this, &TfrmSearch::cmdFindClick);
    connect(cmdCancel, &QPushButton::clicked, this, &TfrmSearch::cmdCancelClick);
}

// Enter presses Find and Esc closes as the close box does, as dialogs do.
void TfrmSearch::keyPressEvent(QKeyEvent* event) {
    // Passing every key on keeps QDialog's own handling: Enter presses the default Find button,
    // and Esc rejects directly without cmdCancelClick. So after Esc, cancelled stays false and
    // nothing is saved.
    QDialog::keyPressEvent(event);
}

bool TfrmSearch::Execute() {
    const mSearch::TSearchOptions last = SearchSettings::Load();
    txtFind->setText(last.text);
    chkCaseSensitive->setChecked(last.caseSensitive);
    chkWholeWords->setChecked(last.wholeWords);
    chkRegularExpression->setChecked(last.regularExpression);
    chkInNames->setChecked(last.inNames);
    (last.upwards ? optUp : optDown)->setChecked(true);
    txtFind->setFocus();
    txtFind->selectAll();
    // Resets the flag so that a Cancel from an earlier Execute does not carry over to this one.
    cancelled = false;
    // Accepted comes only from cmdFindClick's accept(); Esc, Cancel and the close box all reject.
    return exec() == QDialog::Accepted;
}

void TfrmSearch::cmdFindClick() {
    options.upwards = optUp->isChecked();
    options.caseSensitive = chkCaseSensitive->isChecked();
    options.wholeWords = chkWholeWords->isChecked();
    options.regularExpression = chkRegularExpression->isChecked();
    options.inNames = chkInNames->isChecked();
    options.text = txtFind->text();
    // True stores the direction as well, so the Replace dialog, which has none, reuses the one
    // Find last chose.
    SearchSettings::Save(options, true);
    accept();
}

void TfrmSearch::cmdCancelClick() {
    // Options() then reports an empty text after Cancel, while the stored settings stay as they
    // were.
    options.text.clear();
    cancelled = true;
    reject();
}

namespace SearchSettings {

namespace {
// The trailing slash makes each key, such as "Find/text", sit inside a Find group in QSettings.
const QString Group = QStringLiteral("Find/");
}

mSearch::TSearchOptions Load() {
    QSettings& store = Settings::Store();
    mSearch::TSearchOptions options;
    // With no default given, a missing key yields an empty string.
    options.text = store.value(Group + QStringLiteral("text")).toString();
    options.upwards = store.value(Group + QStringLiteral("upwards"), false).toBool();
    options.caseSensitive = store.value(Group + QStringLiteral("matchCase"), false).toBool();
    options.wholeWords = store.value(Group + QStringLiteral("wholeWords"), false).toBool();
    options.regularExpression =
        store.value(Group + QStringLiteral("regularExpression"), false).toBool();
    options.inNames = store.value(Group + QStringLiteral("inNames"), false).toBool();
    return options;
}

void Save(const mSearch::TSearchOptions& options, bool withDirection) {
    QSettings& store = Settings::Store();
    // When withDirection is false, the stored direction is left as it was.
    if (withDirection)
        store.setValue(Group + QStringLiteral("upwards"), options.upwards);
    store.setValue(Group + QStringLiteral("text"), options.text);
    store.setValue(Group + QStringLiteral("matchCase"), options.caseSensitive);
    store.setValue(Group + QStringLiteral("wholeWords"), options.wholeWords);
    store.setValue(Group + QStringLiteral("regularExpression"), options.regularExpression);
    store.setValue(Group + QStringLiteral("inNames"), options.inNames);
}

QString LoadReplacement() {
    // The replacement is kept apart from the options, so Load and Save never touch it.
    return Settings::Store().value(Group + QStringLiteral("replacement")).toString();
}

void SaveReplacement(const QString& replacement) {
    Settings::Store().setValue(Group + QStringLiteral("replacement"), replacement);
}

} // namespace SearchSettings
