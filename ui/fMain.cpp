// The main window's controls and the routines that every command shares.
#include "fMain.h"

#include "Desktop.h"
#include "EntryActions.h"
#include "EntryEditor.h"
#include "EntryFilter.h"
#include "EntryView.h"
#include "FindActions.h"
#include "KeyboardActions.h"
#include "LanguageActions.h"
#include "ListPane.h"
#include "ProblemsPane.h"
#include "ReviewActions.h"
#include "Settings.h"
#include "Spelling.h"
#include "StatusStrip.h"
#include "SuggestionsPane.h"
#include "Widgets.h"
#include "mDocument.h"
#include "mGlobal.h"
#include "mReview.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QVBoxLayout>
#include <new>

namespace {

// Settings keys for the two View check items, read in CreateActions and written by their click
// handlers.
const QString WrapKey = QStringLiteral("View/WrapLongLines");
const QString PreviewKey = QStringLiteral("View/GamePreview");

} // namespace

// The icons are compiled into this library; a static library's resources
// are registered by hand.
static void RegisterResources() {
    Q_INIT_RESOURCE(resources);
}

// The review follows the document before any view does.
TfrmMain::TfrmMain(IDesktop& desktop)
    : desktop(desktop), document(new TCsfDocument(this)), review(new TReview(*document, this)) {
    // The resources are registered before OwnIcon below reads the window icon from them.
    RegisterResources();
    setObjectName(QStringLiteral("frmMain"));
    setWindowIcon(OwnIcon(QStringLiteral("verbatel")));
    // Built first, because its list (lstItems) and filtered model (items) are passed to the action
    // objects below.
    QWidget* leftPane = CreateLeftPane();
    // This window filters both boxes, so eventFilter can take file drops on them and keep plain
    // Insert and Delete for them.
    editor = new TEntryEditor(*document, *review, desktop);
    editor->NameBox()->installEventFilter(this);
    editor->ValueBox()->installEventFilter(this);
    // Every action object runs its commands through Guarded, so their errors end in an error box
    // instead of leaving the event loop.
    const auto guard = [this](const std::function<void()>& command) { Guarded(command); };
    actions = new TEntryActions(*document, desktop, *this, *lstItems, *items, *editor, guard);
    // The strip is made before any callback that writes a hint into it can run.
    pnlStatus = new TStatusStrip;
    findActions =
        new TFindActions(*document, desktop, *this, *lstItems, *items, *editor, *actions, guard,
                         [this](const QString& message) { pnlStatus->ShowHint(message); });
    reviewActions =
        new TReviewActions(*review, desktop, *this, *items, *editor, *actions, guard,
                           [this](const QString& message) { pnlStatus->ShowHint(message); });
    fileActions =
        new TFileActions(*document, *review, desktop, *this, *this, *actions, *editor, guard);
    keyboard = new TKeyboardActions(*document, *review, *this, *lstItems, *items, *editor, *actions,
                                    guard);
    // The language actions get three callbacks: one stores the boxes before a switch, one gives
    // the entry shown, and one goes to an entry.
    languages = new TLanguageActions(
        *this, *document, *review, [this] { return actions->CommitBoxes(); },
        [this] { return editor->Shown(); }, [this](int position) { GoToEntry(position); });
    pnlSuggestions = new TSuggestionsPane(*document, *review, *editor, desktop, *this);
    spelling = new TSpelling(*document, *review, *editor->ValueBox(), desktop, *this);
    // The order matters. CreateMenus adds the View actions that CreateActions makes, and
    // CreateToolbar gives icons to actions the menus already hold. CreateMenus also makes
    // mnuViewProblems, which CreateProblemsPane sets up later.
    CreateActions();
    CreateMenus();
    CreateToolbar();
    sSplitter = new QSplitter(Qt::Horizontal);
    sSplitter->setObjectName(QStringLiteral("sSplitter"));
    sSplitter->setHandleWidth(7);
    sSplitter->setOpaqueResize(true);
    sSplitter->setChildrenCollapsible(false);
    sSplitter->addWidget(leftPane);
    sSplitter->addWidget(editor);
    sSplitter->addWidget(pnlSuggestions);
    // The list and the boxes share the window's width, and what it gains.
    sSplitter->setStretchFactor(0, 1);
    sSplitter->setStretchFactor(1, 1);
    // The suggestions pane keeps its width as the window grows; 460, 340 and 180 are only the
    // starting widths.
    sSplitter->setStretchFactor(2, 0);
    sSplitter->setSizes({460, 340, 180});
    auto* client = new QWidget;
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sSplitter, 1);
    setCentralWidget(client);
    // Under the docks too, across the whole window.
    auto* bar = new QStatusBar;
    bar->setSizeGripEnabled(false);
    bar->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 makes the strip take the bar's full width.
    bar->addWidget(pnlStatus, 1);
    setStatusBar(bar);
    // Needs mnuViewProblems from CreateMenus and the spelling object made above.
    CreateProblemsPane();
    CreateHotkeysPane();
    // The filter controls are found in the left pane by object name and head the keyboard's tab
    // order.
    keyboard->SetTabOrder({pnlLeft->findChild<QWidget*>(QStringLiteral("cboFilter")),
                           pnlLeft->findChild<QWidget*>(QStringLiteral("txtFilter"))});
    setAcceptDrops(true);
    TakeFileDrops();
    RestoreWindowState();
    WireDocument();
    // Reset runs last, once every pane and connection exists.
    fileActions->Reset();
}

// The views follow the review; the title and the Undo and Redo commands
// follow its undo stack.
void TfrmMain::WireDocument() {
    // The title follows both the table's modified state and each keystroke in the boxes, so its
    // mark covers unsaved typing too.
    connect(document, &TCsfDocument::ModifiedChanged, this, &TfrmMain::UpdateTitle);
    connect(document, &TCsfDocument::LanguageShown, this, &TfrmMain::UpdateStatusPanels);
    connect(editor, &TEntryEditor::Typed, this, &TfrmMain::UpdateTitle);
    // One handler makes the status panels, title, review and keyboard actions, and suggestions all
    // follow the entry now shown.
    connect(actions, &TEntryActions::EntryShown, this, [this] {
        UpdateStatusPanels();
        UpdateTitle();
        reviewActions->FollowShownEntry();
        keyboard->FollowShownEntry();
        pnlSuggestions->Refresh();
    });
    // The boxes take typing only while there are lines to show.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(items->sourceModel(), signal, this, &TfrmMain::UpdateBoxesEnabled);
    // A reset changes the row count too; for example, a table opened with no entries leaves the
    // boxes disabled.
    connect(items->sourceModel(), &QAbstractItemModel::modelReset, this,
            &TfrmMain::UpdateBoxesEnabled);
    // Only a Summary change updates the strip's reference and progress panels.
    connect(review, &TReview::Changed, this, [this](const TReviewChange& change) {
        if (change.kind == TReviewChange::TKind::Summary)
            pnlStatus->ShowReview(*review);
    });
    // The filter is applied to a new entry too, and cleared when it hides it.
    connect(actions, &TEntryActions::Inserted, this, [this](int position) {
        // With Show All and no filter text, the filter can hide nothing, so applying it is
        // skipped.
        if (items->Show() == TEntryFilter::TShow::All && items->Text().isEmpty())
            return;
        pnlLeft->ApplyFilter();
        if (items->RowOf(position) < 0)
            pnlLeft->ClearFilter();
    });
    // Run through Guarded, so an error from storing the boxes or filtering shows in an error box.
    connect(pnlLeft, &TListPane::FilterEdited, this,
            [this] { Guarded([this] { ApplyFilter(); }); });
}

const TCSF& TfrmMain::Table() const {
    return document->Table();
}

bool TfrmMain::HasUnsavedChanges() const {
    return fileActions->HasUnsavedChanges();
}

// arguments[0] is the program itself; the second argument is the file to open, and any later ones
// are ignored.
void TfrmMain::OpenStartupFile(const QStringList& arguments) {
    if (arguments.size() >= 2)
        fileActions->OpenStartupFile(arguments[1]);
}

// The list takes the keyboard: Down moves through the lines at once.
void TfrmMain::PresentTable() {
    // The commands are enabled before the table is presented, which also decides whether the boxes
    // take typing.
    SetDocumentCommandsEnabled(true);
    actions->PresentTable();
    lstItems->setFocus(Qt::OtherFocusReason);
}

TfrmMain::~TfrmMain() = default;

// The dialogs are made elsewhere and handed to the action objects that use them.
void TfrmMain::SetDialogs(TfrmInsert* insert, TfrmNew* newTable, TfrmSearch* search) {
    fileActions->SetNewDialog(newTable);
    actions->SetDialogs(insert);
    findActions->SetDialog(search);
}

QAction* TfrmMain::MakeAction(const char* name, const QString& text, const QString& hint,
                              void (TfrmMain::*command)()) {
    // The member command runs through Guarded; the lambda keeps the member pointer by value.
    return MakeCommandAction(*this, this, name, text, hint,
                             [this, command] { Guarded([=] { (this->*command)(); }); });
}

void TfrmMain::CreateActions() {
    mnuViewOpenReference = MakeAction("mnuViewOpenReference", "Open &Reference...",
                                      "Open a table to translate from, beside this one",
                                      &TfrmMain::mnuViewOpenReferenceClick);
    mnuViewCloseReference =
        MakeAction("mnuViewCloseReference", "&Close Reference", "Close the reference table",
                   &TfrmMain::mnuViewCloseReferenceClick);
    // Starts disabled.
    mnuViewCloseReference->setEnabled(false);
    mnuViewHotkeys = MakeAction("mnuViewHotkeys", "&Hotkeys...",
                                "Show the hotkeys this table makes collide in a mod's command sets",
                                &TfrmMain::mnuViewHotkeysClick);
    mnuHelpContactMe =
        MakeAction("mnuHelpContactMe", "&Contact Me", "", &TfrmMain::mnuHelpContactMeClick);
    mnuHelpReadMe = MakeAction("mnuHelpReadMe", "&Read Me", "Show the users' guide",
                               &TfrmMain::mnuHelpReadMeClick);
    mnuHelpReadMe->setShortcut(Qt::Key_F1);
    mnuViewWrap =
        MakeAction("mnuViewWrap", "&Wrap Long Lines",
                   "Wrap long lines in the Reference and Value boxes", &TfrmMain::mnuViewWrapClick);
    mnuViewWrap->setCheckable(true);
    // Wrap defaults to on and preview to off. The saved states reach the editor at once, before
    // any table is open.
    mnuViewWrap->setChecked(Settings::Store().value(WrapKey, true).toBool());
    editor->SetWrap(mnuViewWrap->isChecked());
    mnuViewPreview = MakeAction("mnuViewPreview", "&Game Preview",
                                "Show the value under its box as the game will show it",
                                &TfrmMain::mnuViewPreviewClick);
    mnuViewPreview->setCheckable(true);
    mnuViewPreview->setChecked(Settings::Store().value(PreviewKey, false).toBool());
    editor->SetPreviewShown(mnuViewPreview->isChecked());
    mnuHelpAbout =
        MakeAction("mnuHelpAbout", "&About...", "Show information about this application",
                   &TfrmMain::mnuHelpAboutClick);
}

void TfrmMain::CreateMenus() {
    menuBar()->setObjectName(QStringLiteral("mMenu"));
    auto addMenu = [this](const char* name, const QString& title) {
        QMenu* menu = menuBar()->addMenu(title);
        menu->setObjectName(QString::fromLatin1(name));
        return menu;
    };
    QMenu* file = addMenu("mnuFile", "&File");
    const TFileActions::TCommands& files = fileActions->Commands();
    file->addActions({files.mnuFileNew, files.mnuFileOpen});
    file->addMenu(fileActions->RecentMenu());
    file->addAction(files.mnuFileClose);
    file->addSeparator()->setObjectName(QStringLiteral("mnuFileLine0"));
    file->addActions({files.mnuFileSave, files.mnuFileSaveAs});
    file->addSeparator()->setObjectName(QStringLiteral("mnuFileBar1"));
    QMenu* import = file->addMenu(QStringLiteral("&Import"));
    import->setObjectName(QStringLiteral("mnuFileImport"));
    import->addActions({files.mnuFileImportFromBIG, files.mnuFileImportFromINI,
                        files.mnuFileImportFromPO, files.mnuFileImportFromCSV});
    QMenu* exportMenu = file->addMenu(QStringLiteral("&Export"));
    exportMenu->setObjectName(QStringLiteral("mnuFileExport"));
    exportMenu->addActions(
        {files.mnuFileExportToINI, files.mnuFileExportToPO, files.mnuFileExportToCSV});
    file->addSeparator()->setObjectName(QStringLiteral("mnuFileBar2"));
    file->addAction(files.mnuFileExit);
    QMenu* edit = addMenu("mnuEdit", "&Edit");
    const TEntryActions::TCommands& entry = actions->Commands();
    const TReviewActions::TCommands& reviewing = reviewActions->Commands();
    edit->addActions({entry.mnuEditUndo, entry.mnuEditRedo});
    const TKeyboardActions::TCommands& keys = keyboard->Commands();
    QMenu* action = addMenu("mnuAction", "&Action");
    action->addActions({entry.mnuActionInsert, entry.mnuActionDelete});
    action->addSeparator()->setObjectName(QStringLiteral("mnuActionBar0"));
    const TFindActions::TCommands& finding = findActions->Commands();
    action->addActions(
        {finding.mnuActionFind, finding.mnuActionFindNext, finding.mnuActionReplace});
    action->addSeparator()->setObjectName(QStringLiteral("mnuActionBar1"));
    action->addActions({reviewing.mnuActionNextUntranslated,
                        reviewing.mnuActionPreviousUntranslated, reviewing.mnuActionMarkTranslated,
                        reviewing.mnuActionAddMissing, keys.mnuActionCopyReference});
    QMenu* view = addMenu("mnuView", "&View");
    view->addActions({mnuViewOpenReference, mnuViewCloseReference});
    view->addMenu(languages->LanguageMenu());
    view->addMenu(languages->ReferenceMenu());
    view->addSeparator()->setObjectName(QStringLiteral("mnuViewBar0"));
    // Made here as a plain item; CreateProblemsPane makes it checkable and ties it to the dock.
    mnuViewProblems = view->addAction(QStringLiteral("&Problems"));
    view->addAction(languages->Panel()->toggleViewAction());
    view->addAction(mnuViewHotkeys);
    view->addActions({mnuViewWrap, mnuViewPreview});
    view->addAction(pnlSuggestions->MemoryAction());
    view->addMenu(spelling->Menu());
    QMenu* help = addMenu("mnuHelp", "&Help");
    help->addActions({mnuHelpContactMe, mnuHelpReadMe});
    help->addSeparator()->setObjectName(QStringLiteral("mnuHelpBar0"));
    help->addAction(mnuHelpAbout);
    // The popup shares actions with the menus, so enabling or disabling an action applies in both
    // places.
    mnuPopup = new QMenu(this);
    mnuPopup->setObjectName(QStringLiteral("mnuPopup"));
    mnuPopup->addActions({entry.mnuPopupInsert, entry.mnuPopupDelete});
    mnuPopup->addSeparator()->setObjectName(QStringLiteral("mnuPopupBar0"));
    mnuPopup->addActions(
        {keys.mnuPopupCopyName, keys.mnuPopupCopyValue, keys.mnuActionCopyReference});
    mnuPopup->addSeparator()->setObjectName(QStringLiteral("mnuPopupBar1"));
    mnuPopup->addAction(reviewing.mnuActionMarkTranslated);
}

void TfrmMain::CreateToolbar() {
    tbToolbar = addToolBar(QStringLiteral("Toolbar"));
    tbToolbar->setObjectName(QStringLiteral("tbToolbar"));
    tbToolbar->setMovable(false);
    tbToolbar->setFloatable(false);
    tbToolbar->setIconSize(QSize(21, 23));
    // Hiding the toggle, and the NoContextMenu policy below, leave the user no menu for hiding the
    // toolbar.
    tbToolbar->toggleViewAction()->setVisible(false);
    // QMainWindow's right-click menu for the toolbar and docks is turned off.
    setContextMenuPolicy(Qt::NoContextMenu);
    // The toolbar shows the menu's own actions with their icons.
    // Each button's tooltip names its command and its key.
    const auto button = [this](QAction* action, const char* icon) {
        action->setIcon(OwnIcon(QLatin1String(icon)));
        // The icons show on the toolbar only, not in the menus that share the actions.
        action->setIconVisibleInMenu(false);
        // For example, "&Open" with Ctrl+O gets the tooltip "Open (Ctrl+O)"; a command without a
        // key gets just its name.
        QString tip = action->text().remove(u'&');
        if (!action->shortcut().isEmpty())
            tip +=
                QStringLiteral(" (%1)").arg(action->shortcut().toString(QKeySequence::NativeText));
        action->setToolTip(tip);
        tbToolbar->addAction(action);
    };
    const auto separator = [this](const char* name) {
        tbToolbar->addSeparator()->setObjectName(QLatin1String(name));
    };
    const TEntryActions::TCommands& entry = actions->Commands();
    const TFileActions::TCommands& files = fileActions->Commands();
    button(files.mnuFileNew, "new");
    button(files.mnuFileOpen, "open");
    button(files.mnuFileSave, "save");
    separator("tbsFile");
    button(entry.mnuActionInsert, "insert");
    button(entry.mnuActionDelete, "delete");
    separator("tbsEdit");
    button(findActions->Commands().mnuActionFind, "find");
    button(findActions->Commands().mnuActionFindNext, "findnext");
    separator("tbsSearch");
    button(mnuHelpAbout, "about");
}

// The left pane: its list opens the context menu.
QWidget* TfrmMain::CreateLeftPane() {
    auto* pane = new TListPane(*document, *review);
    pnlLeft = pane;
    lstItems = pane->List();
    items = pane->Model();
    connect(lstItems, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { mnuPopup->popup(lstItems->viewport()->mapToGlobal(at)); });
    return pane;
}

// Shows the entry's line, the filter cleared when it hides the line.
void TfrmMain::GoToEntry(int position) {
    Guarded([&] {
        // Positions run from 1 to LabelCount. If storing the boxes fails, the view does not move.
        if (position < 1 || position > Table().LabelCount() || !actions->CommitBoxes())
            return;
        // A row below 0 means the filter hides the entry. After clearing the filter the row is
        // looked up again, and the move is given up if the row is still missing.
        if (items->RowOf(position) < 0)
            pnlLeft->ClearFilter();
        const int line = items->RowOf(position);
        if (line < 0)
            return;
        findActions->Forget();
        actions->SelectLine(line);
        actions->lstItemsClick();
    });
}

// The boxes are stored first: the filter may hide the line they show.
void TfrmMain::ApplyFilter() {
    if (!actions->CommitBoxes())
        return;
    // The entry or missing label shown is read before filtering. Afterwards its row is found
    // again, and if the filter hides it (row below 0) no line is selected.
    const int shown = editor->Shown();
    const int shownMissing = editor->ShownMissing();
    pnlLeft->ApplyFilter();
    const int row = shownMissing > 0 ? items->RowOfMissing(shownMissing) : items->RowOf(shown);
    if (row >= 0)
        actions->SelectLine(row);
}

void TfrmMain::CreateProblemsPane() {
    dckProblems = new TProblemsPane(*review, this);
    // The dock may sit at the bottom or right, and starts hidden.
    dckProblems->setAllowedAreas(Qt::BottomDockWidgetArea | Qt::RightDockWidgetArea);
    addDockWidget(Qt::BottomDockWidgetArea, dckProblems);
    dckProblems->hide();
    connect(dckProblems, &TProblemsPane::EntryPicked, this, &TfrmMain::GoToEntry);
    connect(spelling, &TSpelling::Typed, this,
            [this](bool typed, const QList<mChecks::TProblem>& problems) {
                // The entry shown is passed only when the problems come from typing; otherwise 0
                // is passed.
                dckProblems->Model()->ShowTyped(typed ? editor->Shown() : 0, problems);
            });
    QAction* toggle = dckProblems->toggleViewAction();
    mnuViewProblems->setCheckable(true);
    // The View item and the dock's own toggle stay in step. The item shows or hides the dock, and
    // the toggle's state sets the item's check.
    connect(mnuViewProblems, &QAction::triggered, dckProblems, &QDockWidget::setVisible);
    connect(toggle, &QAction::toggled, mnuViewProblems, &QAction::setChecked);
    mnuViewProblems->setObjectName(QStringLiteral("mnuViewProblems"));
    mnuViewProblems->setStatusTip(QStringLiteral("Show or hide the list of problems"));
    // Once the last problem is gone there is nothing to show; a dock the
    // user opened, or that a window opened before, stays until then.
    connect(review, &TReview::Changed, this, [this](const TReviewChange& change) {
        // Not while entries wait to be checked: their summary follows.
        if (change.kind != TReviewChange::TKind::Summary || review->ChecksPending())
            return;
        const int problems = review->ProblemCount();
        // problemsShown holds the last count. Going from 3 to 0 hides the dock, while 0 followed
        // by 0 does not, so a dock opened with no problems stays open.
        if (problems == 0 && problemsShown > 0)
            dckProblems->hide();
        problemsShown = problems;
    });
    connect(dckProblems, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        // The dock's height is checked each time it becomes visible.
        if (visible)
            FitProblemsPane();
    });
}

// A few lines high, so that neither the list nor the problems are squeezed;
// a height the user gave it within reason stays.
void TfrmMain::FitProblemsPane() {
    if (dckProblems->isFloating() || dockWidgetArea(dckProblems) != Qt::BottomDockWidgetArea)
        return;
    // For example, a font 16 high gives lines of 20 and a lowest height of 120. A window 900 high
    // gives a highest of 300, so a 100-high dock becomes qBound(120, 225, 300) = 225, and a
    // 200-high one stays.
    const int line = dckProblems->fontMetrics().height() + 4;
    const int lowest = 6 * line;
    const int highest = qMax(lowest, height() / 3);
    const int now = dckProblems->height();
    if (now < lowest || now > highest)
        resizeDocks({dckProblems}, {qBound(lowest, height() / 4, highest)}, Qt::Vertical);
}

bool TfrmMain::event(QEvent* event) {
    // The strip is a normal widget of the status bar, and the bar's own temporary message would
    // hide it, so tips go straight to the strip.
    if (event->type() == QEvent::StatusTip) {
        pnlStatus->ShowHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    // File drops are checked first, on any watched object.
    if (FileDropEvent(watched, event))
        return true;
    if (event->type() == QEvent::ShortcutOverride &&
        (watched == editor->NameBox() || watched == editor->ValueBox())) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting ShortcutOverride for plain Insert and Delete in a box sends the key to the box
        // as a key press instead of to any window shortcut bound to it.
        if (key->modifiers() == Qt::NoModifier &&
            (key->key() == Qt::Key_Insert || key->key() == Qt::Key_Delete))
            event->accept();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // allowed starts false, so an error inside Guarded keeps the window open.
    bool allowed = false;
    Guarded([&] { allowed = fileActions->MaySetTableAside(); });
    if (allowed) {
        SaveWindowState();
        event->accept();
    } else
        event->ignore();
}

void TfrmMain::Guarded(const std::function<void()>& command) {
    // EError shows its own message and bad_alloc a fixed one; any other exception passes through.
    try {
        command();
    } catch (const EError& error) {
        desktop.ShowError(this, error.Message());
    } catch (const std::bad_alloc&) {
        desktop.ShowError(this, QString::fromLatin1(mGlobal::NotEnoughMemoryMessage));
    }
}

void TfrmMain::SetTitle(const QString& name) {
    title = name;
    UpdateTitle();
}

// "Verbatel - [name][*]": Qt shows the mark while the table or the boxes
// hold changes that were not saved.
void TfrmMain::UpdateTitle() {
    // Without a title the bare program name has no [*] placeholder, so no modified mark can show.
    setWindowTitle(title.isEmpty() ? QStringLiteral("Verbatel")
                                   : QStringLiteral("Verbatel - [%1][*]").arg(title));
    setWindowModified(HasUnsavedChanges());
}

void TfrmMain::SetDocumentCommandsEnabled(bool enabled) {
    fileActions->SetEnabled(enabled);
    actions->SetEnabled(enabled);
    findActions->SetEnabled(enabled);
    reviewActions->SetEnabled(enabled);
    keyboard->SetEnabled(enabled);
    // Recorded before UpdateBoxesEnabled, which reads it.
    tableOpen = enabled;
    UpdateBoxesEnabled();
}

void TfrmMain::UpdateBoxesEnabled() {
    // The boxes need an open table and at least one row in the unfiltered source model, so a
    // filter that shows nothing still leaves them enabled.
    editor->setEnabled(tableOpen && items->sourceModel()->rowCount() > 0);
}

void TfrmMain::mnuViewWrapClick() {
    editor->SetWrap(mnuViewWrap->isChecked());
    // The choice is saved at once, on each click.
    Settings::Store().setValue(WrapKey, mnuViewWrap->isChecked());
}

void TfrmMain::mnuViewPreviewClick() {
    editor->SetPreviewShown(mnuViewPreview->isChecked());
    Settings::Store().setValue(PreviewKey, mnuViewPreview->isChecked());
}

// The window as for a table just read: nothing shown, searched or filtered.
void TfrmMain::ResetView() {
    // Commands go off first, so nothing can act on the table while the view is cleared.
    SetDocumentCommandsEnabled(false);
    SetTitle(QString());
    pnlLeft->ClearFilter();
    editor->ShowNone();
    pnlStatus->ShowNoTable();
    pnlStatus->ShowHint(QString()); // a message of the table set aside
    ShowReferenceState();
    findActions->Forget();
}

void TfrmMain::ShowMessage(const QString& text) {
    pnlStatus->ShowHint(text);
}

void TfrmMain::UpdateStatusPanels() {
    // A .str file of several languages names the one shown.
    const QList<QByteArray> codes = document->Languages();
    // With no codes, ShowTable names the table's own language; otherwise the code at ShownLanguage
    // is turned into its name.
    pnlStatus->ShowTable(Table(), codes.isEmpty()
                                      ? QString()
                                      : mSTRFile::LanguageName(codes[document->ShownLanguage()]));
}
