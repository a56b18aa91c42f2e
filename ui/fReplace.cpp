/*
 * Builds the non-modal Find and Replace dialog and hands all the work to its owner through three
 * signals: FindNextClicked, ReplaceClicked and ReplaceAllClicked. The dialog itself searches
 * nothing. Each of these buttons first saves the options and the replacement through
 * SearchSettings, then emits. Open refills the boxes from those settings only while the dialog is
 * hidden, then shows it within the screen and focuses the find text. Options and Replacement read
 * the current boxes for the owner.
 */
#include "fReplace.h"

#include "fSearch.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Sets the object name and returns the widget with its own type, so creating and naming fit in one
// expression.
template <typename W> W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

TfrmReplace::TfrmReplace(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmReplace"));
    setWindowTitle(QStringLiteral("Find and Replace"));
    // Non-modal, so the user can keep working in the main window while the dialog stays open.
    setModal(false);
    auto* grid = new QGridLayout(this);
    txtFind = Named(new QLineEdit(this), "txtFind");
    txtReplace = Named(new QLineEdit(this), "txtReplace");
    txtFind->setMinimumWidth(260);
    auto* lblFind = Named(new QLabel(QStringLiteral("Fi&nd what:"), this), "lblFind");
    auto* lblReplace = Named(new QLabel(QStringLiteral("Re&place with:"), this), "lblReplace");
    lblFind->setBuddy(txtFind);
    lblReplace->setBuddy(txtReplace);
    chkMatchCase = Named(new QCheckBox(QStringLiteral("Match &case"), this), "chkMatchCase");
    chkWholeWords = Named(new QCheckBox(QStringLiteral("&Whole words"), this), "chkWholeWords");
    chkRegularExpression =
        Named(new QCheckBox(QStringLiteral("Regular e&xpression"), this), "chkRegularExpression");
    chkInNames = Named(new QCheckBox(QStringLiteral("In na&mes"), this), "chkInNames");
    chkRegularExpression->setToolTip(
        QStringLiteral("A Perl-compatible regular expression; ^ and $ stand at each line. In the "
                       "replacement, \\1 to \\9 stand for its groups, \\0 for the whole match, "
                       "\\n for a line break, \\t for a tab and \\\\ for a backslash"));
    chkInNames->setToolTip(QStringLiteral("Look at and replace in the label names too"));
    cmdFindNext = Named(new QPushButton(QStringLiteral("&Find Next"), this), "cmdFindNext");
    cmdReplace = Named(new QPushButton(QStringLiteral("&Replace"), this), "cmdReplace");
    cmdReplaceAll = Named(new QPushButton(QStringLiteral("Replace &All"), this), "cmdReplaceAll");
    cmdClose = Named(new QPushButton(QStringLiteral("Close"), this), "cmdClose");
    cmdReplace->setToolTip(QStringLiteral("Replace the match found, then find the next"));
    cmdReplaceAll->setToolTip(
        QStringLiteral("Replace every match in the table as one step that Undo takes back"));
    // In a dialog, a focused auto-default button becomes the default. Turning that off keeps Enter
    // on Find Next even while Replace or Replace All has focus.
    for (QPushButton* button : {cmdReplace, cmdReplaceAll, cmdClose})
        button->setAutoDefault(false);
    cmdFindNext->setDefault(true); // Enter finds the next match
    grid->addWidget(lblFind, 0, 0);
    grid->addWidget(txtFind, 0, 1);
    grid->addWidget(lblReplace, 1, 0);
    grid->addWidget(txtReplace, 1, 1);
    auto* options = new QVBoxLayout;
    for (QCheckBox* box : {chkMatchCase, chkWholeWords, chkRegularExpression, chkInNames})
        options->addWidget(box);
    grid->addLayout(options, 2, 1);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {cmdFindNext, cmdReplace, cmdReplaceAll, cmdClose})
        buttons->addWidget(button);
    buttons->addStretch(1);
    // The button column spans the three rows. The empty row 3 takes the spare height, so the rows
    // stay at the top when the dialog grows.
    grid->addLayout(buttons, 0, 2, 3, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
    setSizeGripEnabled(true);
    connect(cmdFindNext, &QPushButton::clicked, this, [this] {
        // The search is remembered before emitting, whatever the owner then does with it.
        Remember();
        emit FindNextClicked();
    });
    connect(cmdReplace, &QPushButton::clicked, this, [this] {
        Remember();
        emit ReplaceClicked();
    });
    connect(cmdReplaceAll, &QPushButton::clicked, this, [this] {
        Remember();
        emit ReplaceAllClicked();
    });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmReplace::Open() {
    // Refilling only while hidden keeps what the user typed while the dialog stays open. A
    // reopened dialog shows the last remembered search.
    if (!isVisible()) {
        const mSearch::TSearchOptions last = SearchSettings::Load();
        txtFind->setText(last.text);
        txtReplace->setText(SearchSettings::LoadReplacement());
        chkMatchCase->setChecked(last.caseSensitive);
        chkWholeWords->setChecked(last.wholeWords);
        chkRegularExpression->setChecked(last.regularExpression);
        chkInNames->setChecked(last.inNames);
    }
    show();
    // This runs after show, so the frame being measured is the one actually placed.
    KeepOnScreen();
    raise();
    activateWindow();
    txtFind->setFocus();
    // Selecting the text lets a new search replace it at the first keystroke.
    txtFind->selectAll();
}

// Beside a window partly off the screen, the dialog still shows whole.
void TfrmReplace::KeepOnScreen() {
    const QRect screen = this->screen()->availableGeometry();
    QRect frame = frameGeometry();
    // Right and bottom are pulled in first, then left and top, so a dialog larger than the screen
    // keeps its top-left corner visible. For example, with the screen's right edge at 1919 and a
    // frame from 1800 to 2199, moving the right edge to 1919 puts the left edge at 1520.
    frame.moveRight(qMin(frame.right(), screen.right()));
    frame.moveBottom(qMin(frame.bottom(), screen.bottom()));
    frame.moveLeft(qMax(frame.left(), screen.left()));
    frame.moveTop(qMax(frame.top(), screen.top()));
    move(frame.topLeft());
}

// The options are read fresh from the boxes at each call, not from the settings.
mSearch::TSearchOptions TfrmReplace::Options() const {
    mSearch::TSearchOptions options;
    options.text = txtFind->text();
    options.caseSensitive = chkMatchCase->isChecked();
    options.wholeWords = chkWholeWords->isChecked();
    options.regularExpression = chkRegularExpression->isChecked();
    options.inNames = chkInNames->isChecked();
    return options;
}

QString TfrmReplace::Replacement() const {
    return txtReplace->text();
}

void TfrmReplace::Remember() const {
    // The options and the replacement are stored separately, both as the boxes stand at the click.
    SearchSettings::Save(Options(), false);
    SearchSettings::SaveReplacement(Replacement());
}
