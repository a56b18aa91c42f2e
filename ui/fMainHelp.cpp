// The Help commands: Contact Me, Read Me and About.
#include "Desktop.h"
#include "Settings.h"
#include "fMain.h"
#include "mGlobal.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

#ifndef VERBATEL_CONTACT
#define VERBATEL_CONTACT ""
#endif

namespace {

// This key is read for the contact and is also named in the error message that tells users where
// to set one.
const QString ContactKey = QStringLiteral("Help/Contact");

// The project's contact, an e-mail address or a web address: the setting,
// by default the one the build was given (VERBATEL_CONTACT); empty when
// neither names one.
QString ContactAddress() {
    // The stored setting wins over the build's default. Trimming makes a value of only spaces
    // count as none.
    return Settings::Store()
        .value(ContactKey, QStringLiteral(VERBATEL_CONTACT))
        .toString()
        .trimmed();
}

QString AboutText() {
    const QString contact = ContactAddress();
    // The first line also becomes the e-mail subject in mnuHelpContactMeClick.
    return QStringLiteral("Verbatel 1.00 Beta\n"
                          "by the Verbatel developers\n"
                          "\n"
                          "Contact Info:\n"
                          "   Contact: %1\n"
                          "   Help: Help > Read Me (F1)\n"
                          "   Files: Generals .csf string tables")
        .arg(contact.isEmpty() ? QStringLiteral("none given with this copy") : contact);
}

} // namespace

void TfrmMain::mnuHelpAboutClick() {
    desktop.ShowInformation(this, AboutText());
}

void TfrmMain::mnuHelpContactMeClick() {
    const QString contact = ContactAddress();
    if (contact.isEmpty()) {
        desktop.ShowError(this, QStringLiteral("This copy of Verbatel has no contact address. "
                                               "Ask whoever gave you this copy: they can name "
                                               "one as %1 in its settings.")
                                    .arg(ContactKey));
        return;
    }
    // A value containing "://" is opened as a web address as it stands. Anything else is taken as
    // an e-mail address and wrapped in a mailto target.
    const bool web = contact.contains(u"://");
    // The subject is the About text's first line, the program name and version.
    const QString subject = AboutText().section(u'\n', 0, 0);
    const QString target =
        web ? contact : QStringLiteral("mailto:%1?subject=\"%2\"").arg(contact, subject);
    // When no program takes the target, the user is shown both the target and the plain address to
    // use by hand.
    if (!desktop.OpenWithShell(target))
        desktop.ShowError(
            this,
            QStringLiteral("No program could open %1. %2 %3 yourself.")
                .arg(target, web ? QStringLiteral("Visit") : QStringLiteral("Write to"), contact));
}

void TfrmMain::mnuHelpReadMeClick() {
    // The guide is looked for beside the executable, not in the working directory.
    const QString path = mGlobal::DirectoryPart(QCoreApplication::applicationFilePath()) +
                         QStringLiteral("readme.txt");
    // A missing file gets its own message before the shell is asked, so the two failures are told
    // apart.
    if (!QFileInfo(path).isFile())
        desktop.ShowError(this, QStringLiteral("The users' guide %1 was not found.").arg(path));
    else if (!desktop.OpenWithShell(path))
        desktop.ShowError(this, QStringLiteral("No program could open the users' guide %1. Open "
                                               "it with a text editor.")
                                    .arg(path));
}
