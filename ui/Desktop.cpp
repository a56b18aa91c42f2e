/*
 * Puts IDesktop on Qt: message boxes made for each call, two file dialogs kept for the desktop's
 * lifetime, the shell through QDesktopServices, and a progress dialog made at its first report. A
 * filter comes as "description|patterns" pairs joined by '|'. NameFilters turns these into Qt's
 * "description (patterns)" form for the dialog, and FilterPairs gives back the pairs so that the
 * index the dialog reports can name the pair chosen. KeptDialog::Run stores that index in
 * filterIndex, which OpenFileName and SaveFileName read right after the call to set chosenFilter.
 * StartDialogsNear only sets the folder a dialog falls back to when the settings store holds none
 * for it.
 */
#include "Desktop.h"

#include "Settings.h"
#include "fArchiveEntry.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QUrl>

// Example: "A (*.a)|*.a|All (*.*)|*.*" splits into four parts and gives "A (*.a)|*.a" and "All
// (*.*)|*.*". A last part with no partner is dropped, because i + 1 must exist.
QStringList FilterPairs(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList pairs;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        pairs.append(parts[i] + u'|' + parts[i + 1]);
    return pairs;
}

QStringList NameFilters(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        // Qt adds the bracketed patterns itself, so the description's own last "(...)" is cut.
        // With open > 0, a description that starts with '(' is kept whole.
        const qsizetype open = description.lastIndexOf(u'(');
        if (open > 0)
            description = description.left(open).trimmed();
        // "*.*" would only match names with a dot here.
        QString patterns = parts[i + 1];
        patterns.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        // Qt separates patterns with spaces. For example, "CSF (*.csf)" with "*.csf;*.str" becomes
        // "CSF (*.csf *.str)".
        filters.append(QStringLiteral("%1 (%2)").arg(description, patterns.replace(u';', u' ')));
    }
    return filters;
}

// The first filter of FILTER whose patterns take FILENAME's extension, or -1.
static int FilterIndexOfName(const QString& filter, const QString& fileName) {
    // The suffix is the text after the last dot, so "a.b.CSF" gives "CSF". It matches "*.csf"
    // because the compare ignores case. A name with no dot, or an empty name, gives -1.
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.isEmpty())
        return -1;
    const QString pattern = QStringLiteral("*.") + suffix;
    const QStringList pairs = FilterPairs(filter);
    for (qsizetype i = 0; i < pairs.size(); ++i)
        for (const QString& each : pairs[i].section(u'|', 1).split(u';'))
            if (each.compare(pattern, Qt::CaseInsensitive) == 0)
                return int(i);
    return -1;
}

// A file dialog with, for each list of filters, the one it last returned a
// file with; a file name given to it selects the type of that name instead.
struct QtDesktop::KeptDialog {
    QFileDialog dialog;
    // Keyed by the whole filter text, so each distinct filter list keeps its own last choice.
    QHash<QString, int> chosenIn; // filter list -> index
    // The index within the list of the last accepted run; the callers read it right after Run.
    int filterIndex = 0;

    QString Run(QWidget* owner, const QString& fileName, const QString& filter,
                const QString& startFolder) {
        const QStringList filters = NameFilters(filter);
        dialog.setNameFilters(filters);
        const int ofName = FilterIndexOfName(filter, fileName);
        // The type of a given file name wins over the remembered choice. With an empty filter
        // there are no name filters, so index 0 is not selected.
        const int shown = ofName >= 0 ? ofName : chosenIn.value(filter, 0);
        if (shown < filters.size())
            dialog.selectNameFilter(filters[shown]);
        // The folder of the last file returned, this run or an earlier one.
        const QString folder = Settings::Store().value(FolderKey(), startFolder).toString();
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            dialog.setDirectory(folder);
        dialog.selectFile(fileName);
        // Owned by the window only while shown: the window must never delete
        // this dialog, which lives as long as the desktop.
        dialog.setParent(owner, dialog.windowFlags());
        const bool accepted = dialog.exec() == QDialog::Accepted;
        HideCompletions();
        dialog.setParent(nullptr, dialog.windowFlags());
        if (!accepted || dialog.selectedFiles().isEmpty())
            return QString();
        // If the selected filter text is not found in the list, indexOf gives -1, which becomes 0,
        // the first pair.
        filterIndex = qMax(0, int(filters.indexOf(dialog.selectedNameFilter())));
        chosenIn.insert(filter, filterIndex);
        const QString path = dialog.selectedFiles().first();
        // The folder is stored under this dialog's key, so the next run starts there, in this
        // session or the next.
        Settings::Store().setValue(FolderKey(), QFileInfo(path).absolutePath());
        return path;
    }
    // Gives "Folders/dOpen" and "Folders/dSave", so opening and saving remember separate folders.
    // The object names are set in the constructor, before any Run.
    QString FolderKey() const { return QStringLiteral("Folders/") + dialog.objectName(); }
    // The completion list of a name typed and taken with Enter would stay
    // over the window: the dialog is hidden, not destroyed.
    void HideCompletions() {
        for (const QCompleter* completer : dialog.findChildren<QCompleter*>())
            if (completer->popup())
                completer->popup()->hide();
    }
};

// Both dialogs are owned here and deleted in the destructor. The save dialog adds no default
// suffix to typed names.
QtDesktop::QtDesktop() : dOpen(new KeptDialog), dSave(new KeptDialog) {
    dOpen->dialog.setObjectName(QStringLiteral("dOpen"));
    dOpen->dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dOpen->dialog.setFileMode(QFileDialog::ExistingFile);
    dSave->dialog.setObjectName(QStringLiteral("dSave"));
    dSave->dialog.setAcceptMode(QFileDialog::AcceptSave);
    dSave->dialog.setFileMode(QFileDialog::AnyFile);
    dSave->dialog.setDefaultSuffix(QString());
}

QtDesktop::~QtDesktop() {
    delete dOpen;
    delete dSave;
}

static void ShowBox(QWidget* owner, QMessageBox::Icon icon, const QString& title,
                    const QString& text) {
    // OK is both the default and the escape button, so Enter and Esc both just close the box.
    QMessageBox box(icon, title, text, QMessageBox::Ok, owner);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
}

void QtDesktop::ShowError(QWidget* owner, const QString& text) {
    ShowBox(owner, QMessageBox::Critical, QStringLiteral("Error"), text);
}

void QtDesktop::ShowInformation(QWidget* owner, const QString& text) {
    ShowBox(owner, QMessageBox::Information, QStringLiteral("Information"), text);
}

IDesktop::Answer QtDesktop::AskToSaveChanges(QWidget* owner) {
    const auto answer = QMessageBox::warning(
        owner, QStringLiteral("Verbatel"),
        QStringLiteral("The language file has been modified.\nDo you want to save your changes?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save)
        return Answer::Save;
    // Any answer other than Save or Discard counts as Cancel.
    return answer == QMessageBox::Discard ? Answer::Discard : Answer::Cancel;
}

bool QtDesktop::AskYesNo(QWidget* owner, const QString& question) {
    // No is the default, so Enter alone answers No.
    return QMessageBox::warning(owner, QStringLiteral("Verbatel"), question,
                                QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}

std::optional<bool> QtDesktop::AskYesNoCancel(QWidget* owner, const QString& question) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Verbatel"), question,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, owner);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    const int answer = box.exec();
    // Esc gives Cancel here, because Cancel is the escape button.
    if (answer == QMessageBox::Cancel)
        return std::nullopt;
    return answer == QMessageBox::Yes;
}

bool QtDesktop::AskOkCancel(QWidget* owner, const QString& question) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Verbatel"), question,
                    QMessageBox::Ok | QMessageBox::Cancel, owner);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

QString QtDesktop::OpenFileName(QWidget* owner, const QString& filter) {
    const QString path = dOpen->Run(owner, QString(), filter, documentFolder);
    // On cancel the earlier choice is cleared. QStringList::value gives an empty string for an
    // index outside the list.
    chosenFilter = path.isEmpty() ? QString() : FilterPairs(filter).value(dOpen->filterIndex);
    return path;
}

QString QtDesktop::SaveFileName(QWidget* owner, const QString& fileName, const QString& filter) {
    const QString path = dSave->Run(owner, fileName, filter, documentFolder);
    chosenFilter = path.isEmpty() ? QString() : FilterPairs(filter).value(dSave->filterIndex);
    return path;
}

bool QtDesktop::AcceptLosses(QWidget* owner, const QString& format, const QStringList& losses) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Verbatel"),
                    QStringLiteral("A %1 file cannot hold all of this table. Saved in it, the "
                                   "table is simplified:")
                        .arg(format),
                    QMessageBox::Cancel, owner);
    box.setObjectName(QStringLiteral("dLosses"));
    // Each loss becomes a bullet line: {"a", "b"} gives "• a\n• b".
    box.setInformativeText(QStringLiteral("\u2022 ") + losses.join(QStringLiteral("\n\u2022 ")));
    QPushButton* save = box.addButton(QStringLiteral("Save Simplified"), QMessageBox::AcceptRole);
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    // True only when Save Simplified was clicked; Cancel and Esc give false.
    return box.clickedButton() == save;
}

void QtDesktop::StartDialogsNear(const QString& file) {
    documentFolder = QFileInfo(file).absolutePath();
}

bool QtDesktop::OpenWithShell(const QString& target) {
    // "mailto:" and anything with "://" are treated as links. Any other text, such as
    // "dir/file.csf", is opened as a local path.
    const bool link = target.startsWith(QStringLiteral("mailto:")) || target.contains(u"://");
    const QUrl url = link ? QUrl(target, QUrl::TolerantMode) : QUrl::fromLocalFile(target);
    return QDesktopServices::openUrl(url);
}

int QtDesktop::ChooseArchiveEntry(QWidget* owner, const QString& archive,
                                  const QList<TArchiveEntry>& entries) {
    TfrmArchiveEntry dialog(owner);
    return dialog.Execute(archive, entries);
}

namespace {

// A progress dialog made at the first report, shown by Qt only once the
// operation looks like lasting longer than half a second.
class TProgressDialog : public IProgress {
public:
    TProgressDialog(QWidget* owner, const QString& text) : owner(owner), text(text) {}

    bool Advance(qint64 done, qint64 total) override {
        if (!dialog) {
            dialog =
                std::make_unique<QProgressDialog>(text, QStringLiteral("Cancel"), 0, Steps, owner);
            dialog->setObjectName(QStringLiteral("dlgProgress"));
            dialog->setWindowTitle(QStringLiteral("Verbatel"));
            dialog->setWindowModality(Qt::WindowModal);
            dialog->setMinimumDuration(500);
            // Reaching the maximum neither hides nor resets the dialog, so "Finishing..." stays
            // shown until this object is destroyed.
            dialog->setAutoClose(false);
            dialog->setAutoReset(false);
            dialog->setValue(0);
        }
        // All handed over, the system still writes it to the disk: too late to stop.
        if (done >= total && !finishing) {
            finishing = true;
            // An empty text removes the Cancel button. The finishing flag makes this relabelling
            // happen once.
            dialog->setCancelButtonText(QString());
            dialog->setLabelText(text + QStringLiteral("\nFinishing..."));
        }
        // A modal dialog handles the events here, Cancel among them.
        dialog->setValue(total > 0 ? int(done * Steps / total) : Steps);
        // With auto reset off, wasCanceled stays true, so every later call also returns false.
        return !dialog->wasCanceled();
    }

private:
    // A fixed range of 1000, so qint64 byte counts of any size map into QProgressDialog's int
    // range.
    static constexpr int Steps = 1000;
    QWidget* owner;
    QString text;
    std::unique_ptr<QProgressDialog> dialog;
    bool finishing = false;
};

} // namespace

std::unique_ptr<IProgress> QtDesktop::StartProgress(QWidget* owner, const QString& text) {
    // No dialog exists yet; the first Advance makes it, so an operation that never reports shows
    // nothing.
    return std::make_unique<TProgressDialog>(owner, text);
}
