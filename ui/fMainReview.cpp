// The reference beside the table: Open Reference and Close Reference and the
// strip's progress.
#include "Desktop.h"
#include "EntryActions.h"
#include "EntryEditor.h"
#include "EntryFilter.h"
#include "ProblemsPane.h"
#include "ReviewActions.h"
#include "StatusStrip.h"
#include "fMain.h"
#include "mDocument.h"
#include "mGlobal.h"
#include "mReadReport.h"
#include "mReview.h"

namespace {

// Any table a document opens in or an archive, then each of them.
QString ReferenceFilter() {
    const QList<const TTableFormat*> formats = mFormats::DocumentFormats();
    const QStringList big = {QStringLiteral("*.big")};
    return QStringList{mFormats::AnyOfFilter(QStringLiteral("Generals Tables"), formats, big),
                       mFormats::DialogFilter(formats, mFormats::TAllFiles::Left),
                       mFormats::FilterPair(QStringLiteral("Generals .BIG Files"), big),
                       QString::fromLatin1(mFormats::AllFilesFilter)}
        .join(u'|');
}

} // namespace

// A file in a format that opens as a document, or else (.csf by its name or
// none) a table of a .big archive, picked as the import from an archive
// picks it; the notes of the read into report, with the name of what was
// read. A file that is neither is told with its reader's message.
bool TfrmMain::OpenReferenceFile(const QString& path, TReadReport& report, QString& name) {
    const TTableFormat& format = mFormats::DocumentFormatOf(path);
    name = mGlobal::FileNamePart(path);
    try {
        review->OpenReference(path, format, &report);
        return true;
    } catch (const ENotTableError& error) {
        TBIG archive;
        if (&format == &mFormats::Csf() && archive.LoadIndex(path))
            return OpenReferenceEntry(path, archive, report, name);
        desktop.ShowError(this, error.Message());
        return false;
    }
}

bool TfrmMain::OpenReferenceEntry(const QString& path, const TBIG& archive, TReadReport& report,
                                  QString& name) {
    if (archive.Tables().isEmpty()) {
        desktop.ShowInformation(this, QString::fromLatin1(mGlobal::NoLanguageFileMessage));
        return false;
    }
    const int entry = ChooseArchiveTable(desktop, this, archive, path);
    if (entry == 0)
        return false; // the user keeps the reference there was
    name += u':' + QString::fromLatin1(archive.EntryName(entry));
    try {
        review->OpenReferenceEntry(path, archive, entry, &report);
    } catch (const ENotTableError& error) {
        desktop.ShowError(this, error.Message());
        return false;
    }
    return true;
}

void TfrmMain::mnuViewOpenReferenceClick() {
    const QString path = desktop.OpenFileName(this, ReferenceFilter());
    if (path.isEmpty() || !actions->CommitBoxes())
        return;
    TReadReport report;
    QString name;
    if (!OpenReferenceFile(path, report, name))
        return;
    review->FinishChecks();
    ShowReview();
    if (review->ProblemCount() > 0)
        dckProblems->show();
    ShowReadNotes(desktop, this, name, report);
}

void TfrmMain::mnuViewCloseReferenceClick() {
    if (!actions->CommitBoxes())
        return;
    review->CloseReference();
    ShowReview();
}

// After the list was made anew: the entry shown is the current line again.
void TfrmMain::ShowReferenceState() {
    mnuViewCloseReference->setEnabled(review->HasReference());
    pnlStatus->ShowReview(*review);
}

void TfrmMain::ShowReview() {
    ShowReferenceState();
    const int row = items->RowOf(editor->Shown());
    if (row >= 0)
        actions->SelectLine(row);
    else if (editor->Shown() == 0 && items->rowCount() > 0 &&
             document->Origin() != TCsfDocument::TOrigin::None)
        actions->GoToLine(0);
    reviewActions->SetEnabled(document->Origin() != TCsfDocument::TOrigin::None);
}
