/*
 * Builds the suggestions pane beside the value box, and keeps the list of memory files in the
 * settings. The constructor makes a TTableMemory over the open table, then reads the saved files
 * into fromFiles through UseMemoryFiles. Refresh looks up the reference text of the label the
 * editor shows in both memories. It merges, sorts and trims the results into shown and fills the
 * list from it. The Take actions and a double click hand one element of shown to the editor, so
 * the list rows and shown must stay in the same order. Review changes decide whether the pane is
 * visible and, on a new summary, run Refresh again.
 */
#include "SuggestionsPane.h"

#include "Desktop.h"
#include "EntryEditor.h"
#include "Settings.h"
#include "Widgets.h"
#include "fMemory.h"
#include "mDocument.h"
#include "mGlobal.h"
#include "mReview.h"
#include "mTableMemory.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QSettings>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The files are kept as a settings array under Memory/files, each element holding a path and a
// reference.
const QString FilesKey = QStringLiteral("Memory/files");
const QString PathKey = QStringLiteral("path");
const QString ReferenceKey = QStringLiteral("reference");

} // namespace

// Gives the elements in stored order. When the array is absent its count is zero and the list is
// empty, and a missing key in an element reads as an empty string.
QList<TMemoryFile> mMemoryFiles::Load() {
    QSettings& store = Settings::Store();
    QList<TMemoryFile> files;
    const int count = store.beginReadArray(FilesKey);
    for (int i = 0; i < count; ++i) {
        store.setArrayIndex(i);
        files.append({store.value(PathKey).toString(), store.value(ReferenceKey).toString()});
    }
    store.endArray();
    return files;
}

void mMemoryFiles::Save(const QList<TMemoryFile>& files) {
    QSettings& store = Settings::Store();
    // The whole array is removed first, so only the elements written now remain and a list that
    // shrank keeps none of its earlier entries.
    store.remove(FilesKey);
    store.beginWriteArray(FilesKey, int(files.size()));
    for (int i = 0; i < int(files.size()); ++i) {
        store.setArrayIndex(i);
        store.setValue(PathKey, files[i].path);
        store.setValue(ReferenceKey, files[i].reference);
    }
    store.endArray();
}

// fromTable, lstSuggestions and takes must exist before the last line runs, because UseMemoryFiles
// ends in Refresh, which reads all three.
TSuggestionsPane::TSuggestionsPane(TCsfDocument& document, const TReview& review,
                                   TEntryEditor& editor, IDesktop& desktop, QWidget& window)
    : QWidget(&window), document(document), review(review), editor(editor), desktop(desktop),
      window(window) {
    setObjectName(QStringLiteral("pnlSuggestions"));
    // Parented to the pane, which deletes it with itself.
    fromTable = new TTableMemory(review, QStringLiteral("this table"), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 1, 6, 7);
    layout->setSpacing(0);
    lblSuggestions = new QLabel(QStringLiteral("Suggestions:"));
    lblSuggestions->setObjectName(QStringLiteral("lblSuggestions"));
    lstSuggestions = new QListWidget;
    lstSuggestions->setObjectName(QStringLiteral("lstSuggestions"));
    lstSuggestions->setWordWrap(true);
    // Ctrl+1 to Ctrl+5 take them from the keyboard; Tab stays in the boxes.
    lstSuggestions->setFocusPolicy(Qt::NoFocus);
    lstSuggestions->setStatusTip(QStringLiteral(
        "What this label's reference text is translated as elsewhere: Ctrl+1 to Ctrl+5 (or a "
        "double click) take one"));
    layout->addWidget(lblSuggestions);
    layout->addWidget(lstSuggestions, 1);
    // One window-level action is made per slot, Ctrl+1 for slot 0 up to Ctrl+5 for slot 4. Adding
    // Qt::Key_1 + i works because the digit key codes are consecutive. The actions are kept in
    // takes so that Refresh can disable the slots that hold nothing.
    for (int i = 0; i < Most; ++i) {
        auto* take = new QAction(QStringLiteral("Take Suggestion %1").arg(i + 1), &window);
        take->setObjectName(QStringLiteral("mnuActionTakeSuggestion%1").arg(i + 1));
        take->setShortcut(QKeySequence(int(Qt::CTRL) | (Qt::Key_1 + i)));
        take->setShortcutContext(Qt::WindowShortcut);
        // The lambda copies i, so each action takes its own slot.
        connect(take, &QAction::triggered, this, [this, i] { Take(i); });
        window.addAction(take);
        takes.append(take);
    }
    mnuViewMemory =
        MakeCommandAction(window, this, "mnuViewMemory", QStringLiteral("Translation &Memory..."),
                          QStringLiteral("Choose the files whose translations are suggested"),
                          [this] { mnuViewMemoryClick(); });
    // itemActivated comes from a double click or Enter on a row. The row number indexes shown
    // because Refresh adds the items in shown's order.
    connect(lstSuggestions, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { Take(lstSuggestions->row(item)); });
    connect(&review, &TReview::Changed, this, &TSuggestionsPane::Follow);
    // Hidden until a reference is open; Follow updates this afterwards.
    setVisible(review.HasReference());
    // Reading the saved files also runs the first Refresh.
    UseMemoryFiles(mMemoryFiles::Load());
}

// Rebuilds fromFiles in list order, and one failing file does not stop the rest. For example, with
// three files of which the second cannot be read, the first and third load and the single error
// box names only the second. Refresh then runs, so the suggestions come from the new set.
void TSuggestionsPane::UseMemoryFiles(const QList<TMemoryFile>& files) {
    fromFiles.Clear();
    QStringList failed;
    for (const TMemoryFile& file : files) {
        try {
            mMemory::AddFile(fromFiles, file.path, file.reference);
        } catch (const EError& error) {
            failed.append(mGlobal::FileNamePart(file.path) + QStringLiteral(": ") +
                          error.Message());
        }
    }
    if (!failed.isEmpty())
        desktop.ShowError(&window, QStringLiteral("These memory files were left out:\n") +
                                       failed.join(u'\n'));
    Refresh();
}

// The choice takes effect, and is remembered, with OK.
void TSuggestionsPane::mnuViewMemoryClick() {
    // The dialog is made once and kept, so the accepted handler is connected only once. On OK the
    // list is saved and then loaded; a file that fails to load stays in the saved list.
    if (!frmMemory) {
        frmMemory = new TfrmMemory(desktop, &window);
        connect(frmMemory, &QDialog::accepted, this, [this] {
            mMemoryFiles::Save(frmMemory->Files());
            UseMemoryFiles(frmMemory->Files());
        });
    }
    // Each opening starts from the saved list, so changes dropped with Cancel do not carry over.
    frmMemory->SetFiles(mMemoryFiles::Load());
    // open() shows the dialog window-modal without blocking; its result arrives through accepted.
    frmMemory->open();
}

// Reference and TableReset can change whether any reference text exists, so they only decide
// visibility. A Summary change runs Refresh so the list follows the review's latest state.
void TSuggestionsPane::Follow(const TReviewChange& change) {
    using TKind = TReviewChange::TKind;
    if (change.kind == TKind::Reference || change.kind == TKind::TableReset)
        setVisible(review.HasReference()); // nothing to look up without reference texts
    if (change.kind == TKind::Summary)
        Refresh();
}

// A missing label is looked up directly by its index in the reference; an entry is mapped to its
// reference entry through ReferenceOf. The result is empty when there is no reference, no entry
// shown (0), a position past the table's label count, or no matching reference entry. Refresh
// treats empty as nothing to suggest.
QString TSuggestionsPane::ShownReferenceText() const {
    if (!review.HasReference())
        return QString();
    if (editor.ShownMissing() > 0)
        return review.Reference().Value(editor.ShownMissing());
    const int shownEntry = editor.Shown();
    if (shownEntry == 0 || shownEntry > document.Table().LabelCount())
        return QString();
    const int r = review.ReferenceOf(shownEntry);
    return r > 0 ? review.Reference().Value(r) : QString();
}

// Exact ones of the table, then of the files; then the similar ones by
// score, the table's first. A translation is offered once, and never the
// value the label already has.
void TSuggestionsPane::Refresh() {
    // Clearing first means an empty source leaves the list empty and every Take action disabled.
    shown.clear();
    const QString source = ShownReferenceText();
    if (!source.isEmpty()) {
        // The value of the entry shown, or empty while a missing label is shown (Shown() is 0). A
        // suggestion equal to it is skipped.
        const QString current =
            editor.Shown() > 0 ? document.Table().Value(editor.Shown()) : QString();
        // Asking each source for Most + 1 lets one result equal to the current value be dropped
        // while still leaving up to Most from that source.
        QList<TSuggestion> all = fromTable->Memory().Suggest(source, Most + 1);
        all.append(fromFiles.Suggest(source, Most + 1));
        // Exact ones come before similar ones, and the higher score goes first within each group.
        // Because the sort is stable, ties keep the table's results ahead of the files'. For
        // example, table {A similar 80} and files {B exact, C similar 80} sort to B, A, C.
        std::stable_sort(all.begin(), all.end(), [](const TSuggestion& a, const TSuggestion& b) {
            return a.exact != b.exact ? a.exact : a.score > b.score;
        });
        QStringList offered;
        for (const TSuggestion& one : all) {
            // The first, best-placed copy of a target wins, and later duplicates and the current
            // value are skipped. Once Most are taken, every remaining result is skipped.
            if (shown.size() == Most || one.target == current || offered.contains(one.target))
                continue;
            offered.append(one.target);
            shown.append(one);
        }
    }
    lstSuggestions->clear();
    // Each row shows its number, the target shortened to 200, and an indented second line. For
    // example, a second suggestion with score 87 reads "2. " and its target, then "87%," and its
    // origin on the next line.
    for (int i = 0; i < int(shown.size()); ++i) {
        const TSuggestion& one = shown[i];
        lstSuggestions->addItem(
            QStringLiteral("%1. %2\n    %3, %4")
                .arg(i + 1)
                .arg(mGlobal::Shortened(one.target, 200),
                     one.exact ? QStringLiteral("exact") : QStringLiteral("%1%").arg(one.score),
                     one.origin));
    }
    // With three suggestions, Ctrl+4 and Ctrl+5 are disabled and do nothing.
    for (int i = 0; i < Most; ++i)
        takes[i]->setEnabled(i < shown.size());
}

void TSuggestionsPane::Take(int i) {
    // An index outside shown, such as -1, is ignored.
    if (i < 0 || i >= shown.size())
        return;
    editor.TakeText(shown[i].target);
}
