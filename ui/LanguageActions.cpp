/*
 * Builds the Language and Reference Language menus and the Languages dock from the document's
 * language codes, and keeps them in step with it. Rebuild runs at construction, on a table reset
 * and when another language is shown. It makes the menu actions anew only when the codes no longer
 * match them; otherwise it reloads the reference from its edited table. ShowLanguage and
 * UseReference both store the edit boxes first, read the entry shown, and go back to it
 * afterwards. Entry edits restart a 200 ms single-shot timer, so a burst of changes recounts the
 * progress list once.
 */
#include "LanguageActions.h"

#include "Widgets.h"
#include "mDocument.h"
#include "mReview.h"
#include "mSTRFile.h"

#include <QActionGroup>
#include <QDockWidget>
#include <QListWidget>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>

TLanguageActions::TLanguageActions(QMainWindow& window, TCsfDocument& document, TReview& review,
                                   std::function<bool()> commitBoxes,
                                   std::function<int()> shownEntry, std::function<void(int)> goTo)
    : QObject(&window), document(document), review(review), commitBoxes(std::move(commitBoxes)),
      shownEntry(std::move(shownEntry)), goTo(std::move(goTo)) {
    mnuViewLanguage = new QMenu(QStringLiteral("&Language"), &window);
    mnuViewLanguage->setObjectName(QStringLiteral("mnuViewLanguage"));
    mnuViewReferenceLanguage = new QMenu(QStringLiteral("Reference La&nguage"), &window);
    mnuViewReferenceLanguage->setObjectName(QStringLiteral("mnuViewReferenceLanguage"));
    dckLanguages = new QDockWidget(QStringLiteral("Languages"), &window);
    dckLanguages->setObjectName(QStringLiteral("dckLanguages"));
    lstLanguages = new QListWidget(dckLanguages);
    lstLanguages->setObjectName(QStringLiteral("lstLanguages"));
    lstLanguages->setStatusTip(
        QStringLiteral("Each language's labels with a text; double-click one to edit it"));
    dckLanguages->setWidget(lstLanguages);
    dckLanguages->toggleViewAction()->setObjectName(QStringLiteral("mnuViewLanguages"));
    dckLanguages->toggleViewAction()->setText(QStringLiteral("Lang&uages"));
    window.addDockWidget(Qt::RightDockWidgetArea, dckLanguages);
    // Hidden at first; Rebuild enables its view action only when the document lists languages.
    dckLanguages->hide();
    progressLater = new QTimer(this);
    progressLater->setSingleShot(true);
    // Single-shot and restarted by each entry signal below, so ShowProgress runs once, 200 ms
    // after the last of a run of edits.
    progressLater->setInterval(200);
    connect(progressLater, &QTimer::timeout, this, &TLanguageActions::ShowProgress);
    // Row k of the list is language k, as ShowProgress writes the rows in the codes' order.
    connect(lstLanguages, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { ShowLanguage(lstLanguages->row(item)); });
    connect(&document, &TCsfDocument::TableReset, this, &TLanguageActions::Rebuild);
    connect(&document, &TCsfDocument::LanguageShown, this, &TLanguageActions::Rebuild);
    connect(&document, &TCsfDocument::EntryChanged, progressLater, qOverload<>(&QTimer::start));
    connect(&document, &TCsfDocument::EntriesChanged, progressLater, qOverload<>(&QTimer::start));
    connect(&document, &TCsfDocument::EntriesInserted, progressLater, qOverload<>(&QTimer::start));
    connect(&document, &TCsfDocument::EntriesRemoved, progressLater, qOverload<>(&QTimer::start));
    // Fills the menus and the list for the document already open.
    Rebuild();
}

void TLanguageActions::ShowLanguage(int k) {
    // An already shown language, or boxes that could not be stored, leave everything as it is.
    if (k == document.ShownLanguage() || !commitBoxes())
        return;
    // Read before the switch, so goTo returns to the same entry in the new language; a value of 0
    // or less skips goTo.
    const int shown = shownEntry();
    document.ShowLanguage(k);
    if (shown > 0)
        goTo(shown);
}

void TLanguageActions::UseReference(int k) {
    // Unlike ShowLanguage, picking the current reference again still reloads it from the document.
    if (!commitBoxes())
        return;
    const int shown = shownEntry();
    referenceLanguage = k;
    // The reference is language k's table, named for the review by its code's language name.
    review.UseReferenceTable(document.LanguageTable(k),
                             mSTRFile::LanguageName(document.Languages()[k]));
    // Check ticks k in the Reference Language menu only if the review now has a reference.
    Check();
    if (shown > 0)
        goTo(shown);
}

// The menus list the file's languages; without several, they are off.
void TLanguageActions::Rebuild() {
    const QList<QByteArray> codes = document.Languages();
    // The actions are made anew only when their count differs from the codes' or the first
    // action's code is not codes[0]; e.g. a menu built for EN, DE is rebuilt for a file with FR,
    // DE, while the same list again only refreshes the reference.
    if (mnuViewLanguage->actions().size() != codes.size() ||
        (codes.size() > 0 && mnuViewLanguage->actions()[0]->data().toByteArray() != codes[0])) {
        mnuViewLanguage->clear();
        mnuViewReferenceLanguage->clear();
        // Indexes into the old code list mean nothing in the new one, so no reference language
        // stays picked.
        referenceLanguage = -1;
        // Each group is exclusive, so at most one language is checked per menu.
        auto* shown = new QActionGroup(mnuViewLanguage);
        auto* reference = new QActionGroup(mnuViewReferenceLanguage);
        QString taken;
        for (int k = 0; k < codes.size(); ++k) {
            // taken goes to WithAccelerator with each name in turn; the same resulting name is
            // used in both menus.
            const QString name = WithAccelerator(mSTRFile::LanguageName(codes[k]), taken);
            QAction* language = mnuViewLanguage->addAction(name);
            language->setObjectName(QStringLiteral("mnuViewLanguage") +
                                    QString::fromLatin1(codes[k]));
            language->setData(codes[k]);
            language->setCheckable(true);
            shown->addAction(language);
            // Each action keeps its index k in the codes as they were when built.
            connect(language, &QAction::triggered, this, [this, k] { ShowLanguage(k); });
            QAction* against = mnuViewReferenceLanguage->addAction(name);
            against->setObjectName(QStringLiteral("mnuViewReferenceLanguage") +
                                   QString::fromLatin1(codes[k]));
            against->setCheckable(true);
            reference->addAction(against);
            connect(against, &QAction::triggered, this, [this, k] { UseReference(k); });
        }
    } else if (referenceLanguage >= 0 && review.HasReference()) {
        // The reference follows the edits made in its language.
        review.UseReferenceTable(document.LanguageTable(referenceLanguage),
                                 mSTRFile::LanguageName(codes[referenceLanguage]));
    }
    mnuViewLanguage->setEnabled(!codes.isEmpty());
    mnuViewReferenceLanguage->setEnabled(!codes.isEmpty());
    // Nothing to show for a table of one language, even where the dock was
    // left open last time.
    dckLanguages->toggleViewAction()->setEnabled(!codes.isEmpty());
    if (codes.isEmpty())
        dckLanguages->hide();
    // Check and ShowProgress run on both paths, so ticks, bold line and counts follow every reset.
    Check();
    ShowProgress();
}

void TLanguageActions::Check() {
    // Action k is language k, as Rebuild adds them in the codes' order.
    const QList<QAction*> shown = mnuViewLanguage->actions();
    for (int k = 0; k < shown.size(); ++k)
        shown[k]->setChecked(k == document.ShownLanguage());
    const QList<QAction*> reference = mnuViewReferenceLanguage->actions();
    for (int k = 0; k < reference.size(); ++k)
        reference[k]->setChecked(k == referenceLanguage && review.HasReference());
}

// "DE 6,412 of 6,536 (98%)": the labels with a text in each language.
void TLanguageActions::ShowProgress() {
    const QList<QByteArray> codes = document.Languages();
    // The shown table's label count is the total for every language.
    const int labels = document.Table().LabelCount();
    // English grouping gives "6,412" whatever the system locale.
    const QLocale locale(QLocale::English);
    // Rows are reused in place; only those past the last language are deleted.
    while (lstLanguages->count() > codes.size())
        delete lstLanguages->takeItem(lstLanguages->count() - 1);
    for (int k = 0; k < codes.size(); ++k) {
        const int with = mSTRFile::CountWithString(document.LanguageTable(k));
        const QString text =
            QStringLiteral("%1 %2 of %3 (%4%)")
                .arg(QString::fromLatin1(codes[k]), locale.toString(with), locale.toString(labels))
                .arg(labels == 0 ? 100 : with * 100 / labels);
        if (k >= lstLanguages->count())
            lstLanguages->addItem(text);
        else
            lstLanguages->item(k)->setText(text);
        QFont font = lstLanguages->item(k)->font();
        // The language the table shows is bold.
        font.setBold(k == document.ShownLanguage());
        lstLanguages->item(k)->setFont(font);
    }
}
