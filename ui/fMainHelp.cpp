// The Help commands: Contact Me, Read Me and About.
#include "Desktop.h"
#include "fMain.h"
#include "mGlobal.h"

#include <QCoreApplication>

namespace {

const QString ContactAddress = QStringLiteral("verbatel@example.org");
const QString AboutText = QStringLiteral("Verbatel 1.00 Beta\n"
                                         "by the Verbatel developers\n"
                                         "\n"
                                         "Contact Info:\n"
                                         "   E-Mail: verbatel@example.org\n"
                                         "   Help: Help > Read Me\n"
                                         "   Files: Generals .csf string tables");

} // namespace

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
