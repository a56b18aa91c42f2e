// Import from a .big archive, INI export and import, and the Help commands.
#include "Desktop.h"
#include "EntryActions.h"
#include "fMain.h"
#include "mConvert.h"
#include "mDocument.h"
#include "mGlobal.h"

#include <QCoreApplication>

namespace {

const QString BigFilter = QStringLiteral("Generals .BIG Files (*.big)|*.big|All Files (*.*)|*.*");
const QString IniFilter = QStringLiteral("INI Files (*.ini)|*.ini");
const QString ContactAddress = QStringLiteral("verbatel@example.org");
const QString AboutText = QStringLiteral("Verbatel 1.00 Beta\n"
                                         "by the Verbatel developers\n"
                                         "\n"
                                         "Contact Info:\n"
                                         "   E-Mail: verbatel@example.org\n"
                                         "   Help: Help > Read Me\n"
                                         "   Files: Generals .csf string tables");

} // namespace

void TfrmMain::mnuFileImportClick() {
    const QString path = ChooseFileToLoad(BigFilter);
    if (path.isEmpty())
        return;
    if (!BIG.LoadIndex(path)) {
        Reset();
        desktop.ShowError(this, QString::fromLatin1(mGlobal::InvalidBigMessage));
        return;
    }
    if (BIG.Tables().isEmpty()) {
        Reset();
        desktop.ShowInformation(this, QString::fromLatin1(mGlobal::NoLanguageFileMessage));
        return;
    }
    const int entry = ChooseArchiveTable(path);
    if (entry == 0)
        return; // the user keeps the table shown
    const bool isTable = LoadTable(path, entry);
    SetTitle(mGlobal::FileNamePart(path) + u':' + QString::fromLatin1(BIG.EntryName(entry)));
    if (!isTable)
        desktop.ShowError(this, QString::fromLatin1(mGlobal::InvalidCsfMessage));
}

// The only table of the archive just indexed, or the one the user picks
// among several; 0 when the user cancels.
int TfrmMain::ChooseArchiveTable(const QString& path) {
    const QList<int> tables = BIG.Tables();
    if (tables.size() == 1)
        return tables.first();
    QList<IDesktop::TArchiveEntry> offered;
    for (int i : tables)
        offered.append({QString::fromLatin1(BIG.EntryName(i)), BIG.EntrySize(i)});
    const int chosen = desktop.ChooseArchiveEntry(this, mGlobal::FileNamePart(path), offered);
    return chosen < 0 ? 0 : tables[chosen];
}

void TfrmMain::mnuFileExportToINIClick() {
    // The file holds what the user sees, edits in the boxes included; a
    // table the layout cannot give back is refused before a name is asked.
    if (actions->CurrentLine() >= 0 && !actions->CommitBoxes())
        return;
    mConvert::CheckINICanName(Table());
    const QString path = desktop.SaveFileName(this, QString(), IniFilter);
    if (path.isEmpty())
        return;
    mConvert::SaveTableAsINI(Table(), path);
}

void TfrmMain::mnuFileImportFromINIClick() {
    const QString path = ChooseFileToLoad(IniFilter);
    if (path.isEmpty())
        return;
    bool isTable = false;
    try {
        isTable = document->ImportINI(path);
    } catch (const EConvertError&) {
        Reset(); // a document that is not a table, as below
        throw;
    }
    if (!isTable) {
        Reset();
        desktop.ShowError(this, QString::fromLatin1(mGlobal::InvalidIniMessage));
        return;
    }
    ResetView();
    SetTitle(mGlobal::FileNamePart(path));
    PresentTable();
}

void TfrmMain::mnuHelpAboutClick() {
    desktop.ShowInformation(this, AboutText);
}

void TfrmMain::mnuHelpContactMeClick() {
    const QString subject = AboutText.section(u'\n', 0, 0);
    desktop.OpenWithShell(QStringLiteral("mailto:%1?subject=\"%2\"").arg(ContactAddress, subject));
}

void TfrmMain::mnuHelpReadMeClick() {
    desktop.OpenWithShell(mGlobal::DirectoryPart(QCoreApplication::applicationFilePath()) +
                          QStringLiteral("readme.txt"));
}
