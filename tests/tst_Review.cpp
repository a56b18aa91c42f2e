// The window with a reference open: the list's states and missing lines,
// the filter, the reference box and the problems, the review commands, the
// progress, and the marks kept beside the table.
#include "Builders.h"
#include "EditorHarness.h"
#include "EntryModel.h"
#include "ProblemsPane.h"
#include "ReviewActions.h"
#include "StatusStrip.h"
#include "mReview.h"
#include "mSTR.h"
#include "mSidecar.h"

#include <QComboBox>
#include <QDockWidget>
#include <QHeaderView>
#include <QStatusBar>
#include <QTableView>
#include <QTreeWidget>

namespace {

QByteArray ReferenceTable() {
    CsfBuilder table;
    table.Header(7, 7);
    table.Entry("GUI:Apply", "Apply")
        .Entry("GUI:Cancel", "Cancel")
        .Entry("GUI:OK", "OK")
        .Entry("GUI:Build", "Build %d units")
        .Entry("GUI:Lines", "one\ntwo")
        .Entry("NEW:First", "New first")
        .Entry("NEW:Second", "New second");
    return table.bytes;
}

// Translated, untranslated twice (empty, equal), translated with a
// placeholder problem and with a line break lost, and one label of its own.
QByteArray Translation() {
    CsfBuilder table;
    table.Header(6, 6);
    table.Entry("GUI:Apply", QString::fromUtf8("Применить"))
        .Entry("GUI:Cancel", "")
        .Entry("GUI:OK", "OK")
        .Entry("GUI:Build", QString::fromUtf8("Строить %s"))
        .Entry("GUI:Lines", QString::fromUtf8("одна"))
        .Entry("MOD:Own", QString::fromUtf8("Своё"));
    return table.bytes;
}

const QStringList AllLines = {"GUI:Apply", "GUI:Build", "GUI:Cancel", "GUI:Lines",
                              "GUI:OK",    "MOD:Own",   "NEW:First",  "NEW:Second"};

// The translation open in the window, the reference beside it.
struct Reviewing {
    QTemporaryDir dir;
    QString tablePath = WriteFixture(dir, "ru.csf", Translation());
    QString referencePath = WriteFixture(dir, "en.csf", ReferenceTable());
    Editor editor{{tablePath}};

    Reviewing() {
        editor.desktop.openNames = {referencePath};
        editor.Action("mnuViewOpenReference")->trigger();
    }
    QVariant Data(int row, int role) const {
        return editor.List()->model()->index(row, 0).data(role);
    }
    QString Progress() const { return editor.Find<QLabel>("pnlProgress")->text(); }
    QString Message() const { return editor.Find<QStatusBar>("sbHint")->currentMessage(); }
    QString Reference() const { return editor.Find<QPlainTextEdit>("txtReference")->toPlainText(); }
    void Filter(int state, const QString& text = QString()) {
        editor.Find<QComboBox>("cboFilter")->setCurrentIndex(state);
        editor.Find<QLineEdit>("txtFilter")->setText(text);
    }
    void NextUntranslated(bool backwards = false) {
        QTest::keyClick(editor.List(), Qt::Key_J,
                        backwards ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
    }
};

} // namespace

class TestReview : public QObject {
    Q_OBJECT

private slots:
    void eachLineShowsItsState();
    void filterNarrowsTheList_data();
    void filterNarrowsTheList();
    void filterKeepsTheTableAndTheLineShown();
    void referenceBoxAndLiveProblems();
    void addMissingIsOneStepThatUndoesExactly();
    void addMissingCancelAddsNothing_data();
    void addMissingCancelAddsNothing();
    void addMissingFillsKnownTranslations();
    void typingIntoAMissingLineAddsTheLabel();
    void nextUntranslatedWrapsWithAMessage();
    void markAsTranslatedSurvivesSaveAndReload();
    void unreadableMarksFileIsKeptUntilTheUserSaysYes();
    void problemsPanelGoesToTheEntry();
    void problemsPanelSortsBySeverity();
    void problemsPanelListsTheWholeTablesProblems();
    void inconsistentLineShowsTheOtherLabels();
    void checksDoneLaterShowAsWhole();
    void progressFollowsTheEdits();
    void referenceFromAnArchive();
    void referenceFromAStrFileOrAChosenArchiveTable();
    void closeReferenceLeavesThePlainList();
    void closeTableClosesItsReferenceToo();
};

void TestReview::eachLineShowsItsState() {
    Reviewing review;
    QCOMPARE(review.editor.Lines(), AllLines);
    const QList<std::pair<int, TState>> states = {
        {0, TState::Translated}, {2, TState::Untranslated}, {4, TState::Untranslated},
        {5, TState::OnlyHere},   {6, TState::Missing},      {7, TState::Missing}};
    for (const auto& [row, state] : states) {
        QCOMPARE(review.Data(row, TEntryModel::StateRole).toInt(), int(state));
        QVERIFY(review.Data(row, Qt::ToolTipRole).toString().startsWith(mStates::StateName(state)));
        QVERIFY(!review.Data(row, Qt::DecorationRole).value<QIcon>().isNull());
    }
    // Each state has a shape of its own, not a colour alone.
    QSet<qint64> icons;
    for (int row : {0, 2, 5, 6})
        icons.insert(review.Data(row, Qt::DecorationRole).value<QIcon>().cacheKey());
    QCOMPARE(icons.size(), 4);
    QVERIFY(review.Data(6, Qt::ForegroundRole).isValid()); // greyed
    QVERIFY(!review.Data(0, Qt::ForegroundRole).isValid());
    QVERIFY(review.Data(1, Qt::ToolTipRole).toString().contains("placeholder"));
    QCOMPARE(review.editor.Table().LabelCount(), 6); // the missing lines are not entries
}

void TestReview::filterNarrowsTheList_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("all") << 0 << "" << AllLines;
    QTest::newRow("untranslated") << 1 << "" << QStringList{"GUI:Cancel", "GUI:OK"};
    QTest::newRow("missing") << 2 << "" << QStringList{"NEW:First", "NEW:Second"};
    QTest::newRow("only here") << 3 << "" << QStringList{"MOD:Own"};
    QTest::newRow("with problems")
        << 4 << "" << QStringList{"GUI:Build", "GUI:Cancel", "GUI:Lines"};
    QTest::newRow("name, letters folded") << 0 << "gui:c" << QStringList{"GUI:Cancel"};
    QTest::newRow("value, Unicode folded")
        << 0 << QString::fromUtf8("ПРИМЕН") << QStringList{"GUI:Apply"};
    QTest::newRow("reference text") << 0 << "units" << QStringList{"GUI:Build"};
    QTest::newRow("missing label's reference text") << 0 << "second" << QStringList{"NEW:Second"};
    QTest::newRow("state and text") << 2 << "first" << QStringList{"NEW:First"};
    QTest::newRow("nothing") << 0 << QString::fromUtf8("нигде") << QStringList{};
}

void TestReview::filterNarrowsTheList() {
    QFETCH(int, state);
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    Reviewing review;
    review.Filter(state, text);
    QCOMPARE(review.editor.Lines(), lines);
    review.Filter(0);
    QCOMPARE(review.editor.Lines(), AllLines);
    // Typed key by key, each text narrowing the last one's lines.
    review.Filter(state);
    for (qsizetype typed = 1; typed <= text.size(); ++typed)
        review.editor.Find<QLineEdit>("txtFilter")->setText(text.left(typed));
    QCOMPARE(review.editor.Lines(), lines);
    review.Filter(0);
    QCOMPARE(review.editor.Lines(), AllLines);
}

// The filter never changes the table; the boxes are stored first, and a line
// edited out of the filter stays until the filter is applied again.
void TestReview::filterKeepsTheTableAndTheLineShown() {
    Reviewing review;
    Editor& editor = review.editor;
    const QByteArray before = editor.Table().ToBytes();
    review.Filter(1);
    editor.ClickLine(0);
    QCOMPARE(editor.Name(), "GUI:Cancel");
    QCOMPARE(editor.Table().ToBytes(), before);
    editor.TypeValue(QString::fromUtf8("Отмена"));
    review.Filter(1, "gui");
    QCOMPARE(editor.Table().Value(2), QString::fromUtf8("Отмена")); // stored before filtering
    QCOMPARE(editor.Lines(), QStringList{"GUI:OK"});
    editor.ClickLine(0);
    editor.TypeValue(QString::fromUtf8("Хорошо"));
    editor.ClickLine(0); // stored; the line stays although it is translated now
    QCOMPARE(editor.Lines(), QStringList{"GUI:OK"});
    QCOMPARE(review.Data(0, TEntryModel::StateRole).toInt(), int(TState::Translated));
}

void TestReview::referenceBoxAndLiveProblems() {
    Reviewing review;
    Editor& editor = review.editor;
    QVERIFY(editor.Find<QPlainTextEdit>("txtReference")->isVisible());
    QVERIFY(editor.Find<QPlainTextEdit>("txtReference")->isReadOnly());
    QCOMPARE(editor.Find<QLabel>("lblReference")->text(), "Reference:");
    editor.ClickLine(3);                      // GUI:Lines
    QCOMPARE(review.Reference(), "one\ntwo"); // as the value box shows line breaks
    auto* problems = editor.Find<QLabel>("lblProblems");
    QVERIFY(problems->text().contains("line-breaks"));
    editor.TypeValue(QString::fromUtf8("одна\nдве"));
    QVERIFY(!problems->text().contains("line-breaks")); // as typed, before it is stored
    editor.ClickLine(5);
    QCOMPARE(review.Reference(), "(not in the reference)");
    editor.TypeValue(QString::fromUtf8("&Ärger")); // no reference: the key alone, as typed
    QVERIFY(problems->text().contains("unusable-key: the game cannot use this key: 0xC4"));
    editor.TypeValue(QString::fromUtf8("&Eigen"));
    QVERIFY(problems->isHidden());
    editor.ClickLine(1);
    QVERIFY(problems->text().contains("placeholder"));
    editor.TypeValue(QString::fromUtf8("Строить %d"));
    QVERIFY(problems->isHidden());
}

void TestReview::addMissingIsOneStepThatUndoesExactly() {
    Reviewing review;
    Editor& editor = review.editor;
    const QByteArray before = editor.Table().ToBytes();
    editor.desktop.yesNoCancel = {true}; // the reference's texts
    editor.Action("mnuActionAddMissing")->trigger();
    QCOMPARE(editor.desktop.asked.size(), 1);
    QCOMPARE(editor.Table().LabelCount(), 8);
    QCOMPARE(editor.Table().Value(editor.Table().FindLabel("NEW:Second")), "New second");
    QCOMPARE(editor.Lines(), AllLines);
    QCOMPARE(review.Data(6, TEntryModel::StateRole).toInt(), int(TState::Untranslated));
    editor.Action("mnuEditUndo")->trigger();
    QCOMPARE(editor.Table().ToBytes(), before);
    QCOMPARE(review.Data(7, TEntryModel::StateRole).toInt(), int(TState::Missing));
    editor.desktop.yesNoCancel = {false}; // empty values
    editor.Action("mnuActionAddMissing")->trigger();
    QCOMPARE(editor.Table().Value(editor.Table().FindLabel("NEW:First")), QString());
    editor.Action("mnuActionAddMissing")->trigger(); // none left
    QCOMPARE(editor.desktop.informations.size(), 1);
}

void TestReview::addMissingCancelAddsNothing_data() {
    QTest::addColumn<bool>("referenceTexts"); // else the missing labels are empty there
    QTest::newRow("Yes, No or Cancel") << true;
    QTest::newRow("OK or Cancel") << false;
}

// Cancel, which Esc presses, adds nothing; without texts to take there is
// nothing to choose but whether to add.
void TestReview::addMissingCancelAddsNothing() {
    QFETCH(bool, referenceTexts);
    Reviewing review;
    Editor& editor = review.editor;
    if (!referenceTexts) {
        const QByteArray empties =
            CsfBuilder().Header(2, 2).Entry("GUI:Apply", "Apply").Entry("NEW:Blank", "").bytes;
        editor.desktop.openNames = {WriteFixture(review.dir, "blank.csf", empties)};
        editor.Action("mnuViewOpenReference")->trigger();
    }
    const QByteArray before = editor.Table().ToBytes();
    editor.Action("mnuActionAddMissing")->trigger(); // no answer: Cancel
    QCOMPARE(editor.desktop.asked.size(), 1);
    QCOMPARE(editor.desktop.asked[0].contains("Fill them"), referenceTexts);
    QCOMPARE(editor.Table().ToBytes(), before);
    QVERIFY(!editor.window.isWindowModified());
    if (referenceTexts)
        editor.desktop.yesNoCancel = {false};
    else
        editor.desktop.okCancel = {true};
    editor.Action("mnuActionAddMissing")->trigger();
    QCOMPARE(editor.Table().LabelCount(), referenceTexts ? 8 : 7);
}

// A missing label whose reference text the table translates, always
// alike, can get that translation: one step, remembered as filled while it
// holds that text, kept in the marks file, shown by the Filled filter.
void TestReview::addMissingFillsKnownTranslations() {
    Reviewing review;
    Editor& editor = review.editor;
    const QByteArray reference = CsfBuilder()
                                     .Header(5, 5)
                                     .Entry("GUI:Apply", "Apply")
                                     .Entry("GUI:OK", "OK")
                                     .Entry("NEW:Apply", "Apply")
                                     .Entry("NEW:OK", "OK")
                                     .Entry("NEW:Other", "Other")
                                     .bytes;
    editor.desktop.openNames = {WriteFixture(review.dir, "known.csf", reference)};
    editor.Action("mnuViewOpenReference")->trigger();
    const QByteArray before = editor.Table().ToBytes();
    editor.desktop.yesNoCancel = {true, false}; // the known translations; the others empty
    editor.Action("mnuActionAddMissing")->trigger();
    QCOMPARE(editor.desktop.asked.size(), 2);
    QVERIFY(editor.desktop.asked[0].contains("1 of them"));
    const TCSF& table = editor.Table();
    QCOMPARE(table.Value(table.FindLabel("NEW:Apply")), QString::fromUtf8("Применить"));
    QCOMPARE(table.Value(table.FindLabel("NEW:OK")), QString()); // "OK" is untranslated here
    QCOMPARE(table.Value(table.FindLabel("NEW:Other")), QString());
    review.Filter(5);
    QCOMPARE(editor.Lines(), QStringList{"NEW:Apply"});
    editor.Action("mnuEditUndo")->trigger();
    QCOMPARE(editor.Table().ToBytes(), before);
    review.Filter(0);
    review.Filter(5);
    QCOMPARE(editor.Lines(), QStringList());
    editor.Action("mnuEditRedo")->trigger();
    review.Filter(0);
    review.Filter(5);
    QCOMPARE(editor.Lines(), QStringList{"NEW:Apply"});
    editor.Action("mnuFileSave")->trigger();
    QCOMPARE(mSidecar::Load(mSidecar::PathFor(review.tablePath)).FilledText("NEW:Apply"),
             QString::fromUtf8("Применить"));
    // Edited, it is no longer what was filled in.
    editor.ClickLine(0);
    editor.TypeValue(QString::fromUtf8("Принять"));
    review.Filter(0);
    review.Filter(5);
    QCOMPARE(editor.Lines(), QStringList());
}

void TestReview::typingIntoAMissingLineAddsTheLabel() {
    Reviewing review;
    Editor& editor = review.editor;
    editor.ClickLine(6);
    QCOMPARE(editor.Name(), "NEW:First");
    QVERIFY(editor.NameBox()->isReadOnly());
    QCOMPARE(review.Reference(), "New first");
    QCOMPARE(editor.Table().LabelCount(), 6); // looking adds nothing
    editor.ClickLine(7);
    QCOMPARE(editor.Table().LabelCount(), 6);
    editor.TypeValue(QString::fromUtf8("Новый второй"));
    editor.ClickLine(0);
    QCOMPARE(editor.Table().LabelCount(), 7);
    QCOMPARE(editor.Table().Value(7), QString::fromUtf8("Новый второй"));
    QCOMPARE(editor.Lines(), AllLines); // the line stays where it was, a table line now
    QCOMPARE(review.Data(7, TEntryModel::StateRole).toInt(), int(TState::Translated));
    QCOMPARE(editor.Current(), 0);
    editor.Action("mnuEditUndo")->trigger();
    QCOMPARE(editor.Table().LabelCount(), 6);
    QCOMPARE(editor.Lines(), AllLines);
    QCOMPARE(review.Data(7, TEntryModel::StateRole).toInt(), int(TState::Missing));
}

void TestReview::nextUntranslatedWrapsWithAMessage() {
    Reviewing review;
    Editor& editor = review.editor;
    editor.ClickLine(0);
    review.NextUntranslated();
    QCOMPARE(editor.Name(), "GUI:Cancel");
    editor.TypeValue(QString::fromUtf8("Отмена")); // stored by the jump
    review.NextUntranslated();
    QCOMPARE(editor.Table().Value(2), QString::fromUtf8("Отмена"));
    QCOMPARE(editor.Name(), "GUI:OK");
    review.NextUntranslated();
    QCOMPARE(editor.Name(), "NEW:First");
    review.NextUntranslated();
    review.NextUntranslated();
    QCOMPARE(editor.Name(), "GUI:OK");
    QCOMPARE(review.Message(), TReviewActions::WrappedDownMessage());
    review.NextUntranslated(true);
    QCOMPARE(editor.Name(), "NEW:Second");
    QCOMPARE(review.Message(), TReviewActions::WrappedUpMessage());
    review.NextUntranslated();
    QCOMPARE(editor.Name(), "GUI:OK");
}

void TestReview::markAsTranslatedSurvivesSaveAndReload() {
    Reviewing review;
    Editor& editor = review.editor;
    editor.ClickLine(4); // GUI:OK, rightly "OK"
    QAction* mark = editor.Action("mnuActionMarkTranslated");
    QVERIFY(mark->isEnabled() && !mark->isChecked());
    const QString progress = review.Progress();
    mark->trigger();
    QVERIFY(mark->isChecked());
    QCOMPARE(review.Data(4, TEntryModel::StateRole).toInt(), int(TState::Translated));
    QVERIFY(review.Progress() != progress);
    QVERIFY(editor.window.isWindowModified());
    editor.Action("mnuFileSave")->trigger();
    const QString sidecar = mSidecar::PathFor(review.tablePath);
    QVERIFY(ReadFile(sidecar).contains("GUI:OK"));
    QCOMPARE(ReadFile(review.tablePath), Translation()); // never inside the table
    editor.desktop.openNames = {review.tablePath};
    editor.Action("mnuFileOpen")->trigger();
    QCOMPARE(editor.Lines(), AllLines); // the reference stays open
    QCOMPARE(review.Data(4, TEntryModel::StateRole).toInt(), int(TState::Translated));
    editor.ClickLine(4);
    QVERIFY(mark->isChecked());
    mark->trigger(); // unmarked: the file goes when the table is saved
    QCOMPARE(review.Data(4, TEntryModel::StateRole).toInt(), int(TState::Untranslated));
    editor.Action("mnuFileSave")->trigger();
    QVERIFY(!QFile::exists(sidecar));
}

// A marks file that could not be read is neither deleted nor overwritten by
// a Save until the user agrees; then it is replaced and not asked about again.
void TestReview::unreadableMarksFileIsKeptUntilTheUserSaysYes() {
    QTemporaryDir dir;
    const QString tablePath = WriteFixture(dir, "ru.csf", Translation());
    const QString sidecar = WriteFixture(dir, "ru.csf.verbatel.json", "{ damaged");
    Editor editor{{tablePath}};
    QCOMPARE(editor.desktop.errors.size(), 1);
    QVERIFY(editor.desktop.errors[0].contains("kept as it is"));
    editor.Action("mnuFileSave")->trigger(); // no answer: No
    QCOMPARE(editor.desktop.asked.size(), 1);
    QVERIFY(editor.desktop.asked[0].contains(sidecar));
    QCOMPARE(ReadFile(sidecar), QByteArray("{ damaged"));
    QCOMPARE(ReadFile(tablePath), Translation());
    editor.desktop.yesNo = {true};
    editor.Action("mnuFileSave")->trigger();
    QVERIFY(!QFile::exists(sidecar)); // the table has no marks now
    editor.Action("mnuFileSave")->trigger();
    QCOMPARE(editor.desktop.asked.size(), 2);
}

// A table's window shows before its entries are checked; once the idle
// slices are done, the Problems dock and the "With problems" filter hold
// every problem, as the review checked whole has them.
void TestReview::checksDoneLaterShowAsWhole() {
    QTemporaryDir dir;
    CsfBuilder table;
    const int size = 20000; // more than one idle slice checks
    table.Header(size, size);
    for (int i = 0; i < size; ++i)
        table.Entry(i % 7 == 0 ? "GUI:Twin" + QByteArray::number(i % 5)
                               : "GUI:N" + QByteArray::number(i),
                    i % 11 == 0 ? QStringLiteral("stray\u0001") : QStringLiteral("text"));
    // Opened in a shown window, asked before any event: idle slices that
    // ran while the window was being shown would make this chance.
    Editor editor;
    editor.window.OpenStartupFile({"verbatel", WriteFixture(dir, "big.csf", table.bytes)});
    const TReview& review = editor.window.Review();
    QVERIFY(review.ChecksPending());
    const QList<mChecks::TProblem> fresh =
        mChecks::CheckTable(editor.window.Table(), nullptr, nullptr);
    QSet<int> withProblems;
    for (const mChecks::TProblem& problem : fresh)
        withProblems.insert(problem.position);
    auto* filter = editor.Find<QComboBox>("cboFilter");
    filter->setCurrentIndex(filter->findText("With problems")); // asks for every entry now
    QCOMPARE(editor.List()->model()->rowCount(), withProblems.size());
    filter->setCurrentIndex(0);
    QTRY_VERIFY_WITH_TIMEOUT(!review.IdleWorkLeft(), 20000);
    const QList<mChecks::TProblem> all = review.AllProblems();
    QCOMPARE(all.size(), fresh.size());
    for (qsizetype k = 0; k < all.size(); ++k) {
        QCOMPARE(all[k].position, fresh[k].position);
        QCOMPARE(all[k].detail, fresh[k].detail);
    }
    const QAbstractItemModel* problems = editor.Find<QTableView>("tblProblems")->model();
    QCOMPARE(problems->rowCount(), all.size());
    for (int row = 0; row < problems->rowCount(); row += 97) {
        QCOMPARE(problems->index(row, TProblemModel::LabelColumn).data().toString(),
                 QString::fromLatin1(all[row].label));
        QCOMPARE(problems->index(row, TProblemModel::DetailColumn).data().toString(),
                 all[row].detail);
    }
}

void TestReview::problemsPanelGoesToTheEntry() {
    Reviewing review;
    Editor& editor = review.editor;
    auto* dock = editor.Find<QDockWidget>("dckProblems");
    QVERIFY(dock->isVisible()); // the reference brought problems
    auto* table = editor.Find<QTableView>("tblProblems");
    const QAbstractItemModel* problems = table->model();
    QCOMPARE(problems->rowCount(), 3);
    QCOMPARE(problems->index(0, TProblemModel::LabelColumn).data().toString(), "GUI:Build");
    QCOMPARE(problems->index(0, TProblemModel::KindColumn).data().toString(), "placeholder");
    QCOMPARE(problems->index(2, TProblemModel::LabelColumn).data().toString(), "GUI:Lines");
    review.Filter(3); // the entry is filtered out: the filter is cleared
    table->scrollTo(problems->index(2, TProblemModel::DetailColumn));
    const QRect cell = table->visualRect(problems->index(2, TProblemModel::DetailColumn));
    // As the system sends it: a click, then the second press as a double click.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(editor.Name(), "GUI:Lines");
    QCOMPARE(editor.Current(), 3);
    QCOMPARE(editor.Lines(), AllLines);
    // Enter on a problem goes to its entry too.
    table->setFocus();
    table->setCurrentIndex(problems->index(0, TProblemModel::LabelColumn));
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(editor.Name(), "GUI:Build");
    editor.ClickLine(3);
    editor.TypeValue(QString::fromUtf8("одна\nдве"));
    editor.ClickLine(0);
    QCOMPARE(problems->rowCount(), 2);
}

// Bytes after the last label the header announces are the whole table's
// problem: listed first, under no label, an error; a double click goes
// nowhere, and the line stays while entries change.
void TestReview::problemsPanelListsTheWholeTablesProblems() {
    QTemporaryDir dir;
    const QString path = WriteFixture(
        dir, "t.csf", CsfBuilder().Header(2, 2).Entry("A", "a").Entry("B", "b").bytes + "abcdef");
    Editor editor{{path}};
    editor.Action("mnuViewProblems")->trigger();
    auto* table = editor.Find<QTableView>("tblProblems");
    QVERIFY(editor.Find<QDockWidget>("dckProblems")->isVisible());
    const QAbstractItemModel* problems = table->model();
    QCOMPARE(problems->rowCount(), 1);
    QCOMPARE(problems->index(0, TProblemModel::LabelColumn).data().toString(), "(the whole table)");
    QCOMPARE(problems->index(0, TProblemModel::KindColumn).data().toString(), "trailing-bytes");
    QCOMPARE(problems->index(0, TProblemModel::SeverityColumn).data().toString(), "error");
    editor.ClickLine(1);
    const QRect cell = table->visualRect(problems->index(0, TProblemModel::DetailColumn));
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(editor.Name(), "B");
    editor.TypeValue("changed");
    editor.ClickLine(0);
    QCOMPARE(problems->rowCount(), 1);
    QVERIFY(problems->index(0, TProblemModel::DetailColumn)
                .data()
                .toString()
                .startsWith("the header announces 2 label(s); 6 byte(s)"));
}

// A click on an inconsistent line lists the other labels of its reference
// text beside it, those translated alike first; a double click on one shows
// it, and a line of another kind lists nothing.
void TestReview::inconsistentLineShowsTheOtherLabels() {
    QTemporaryDir dir;
    CsfBuilder reference, translation;
    reference.Header(5, 5)
        .Entry("A:One", "Medium")
        .Entry("A:Two", "Medium")
        .Entry("A:Three", "Medium")
        .Entry("A:Four", "Medium")
        .Entry("B:Count", "%d units");
    translation.Header(5, 5)
        .Entry("A:One", QString::fromUtf8("Средний"))
        .Entry("A:Two", QString::fromUtf8("Средняя"))
        .Entry("A:Three", QString::fromUtf8("Средний"))
        .Entry("A:Four", "Medium") // untranslated: not in the group
        .Entry("B:Count", QString::fromUtf8("%s единиц"));
    Editor editor{{WriteFixture(dir, "ru.csf", translation.bytes)}};
    editor.desktop.openNames = {WriteFixture(dir, "en.csf", reference.bytes)};
    editor.Action("mnuViewOpenReference")->trigger();
    auto* table = editor.Find<QTableView>("tblProblems");
    const QAbstractItemModel* problems = table->model();
    auto* group = editor.Find<QTreeWidget>("lstGroup");
    const auto rowOf = [&](const QString& label, const QString& kind) {
        for (int row = 0; row < problems->rowCount(); ++row)
            if (problems->index(row, TProblemModel::LabelColumn).data() == label &&
                problems->index(row, TProblemModel::KindColumn).data() == kind)
                return row;
        return -1;
    };
    const auto click = [&](int row) {
        QVERIFY(row >= 0);
        const QRect cell = table->visualRect(problems->index(row, TProblemModel::KindColumn));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    };
    const auto listed = [&] {
        QStringList lines;
        for (int i = 0; i < group->topLevelItemCount(); ++i)
            lines.append(group->topLevelItem(i)->text(0) + u'=' + group->topLevelItem(i)->text(1));
        return lines;
    };
    QVERIFY(!group->isVisible());
    click(rowOf("A:One", "inconsistent"));
    QVERIFY(group->isVisible());
    QCOMPARE(listed(), (QStringList{QString::fromUtf8("A:Three=Средний"),
                                    QString::fromUtf8("A:Two=Средняя")}));
    QCOMPARE(editor.Find<QLabel>("lblGroup")->text(),
             "\"Medium\" in 2 other label(s), 1 translated alike:");
    click(rowOf("A:Two", "inconsistent"));
    QCOMPARE(listed(), (QStringList{QString::fromUtf8("A:One=Средний"),
                                    QString::fromUtf8("A:Three=Средний")}));
    const QRect line = group->visualItemRect(group->topLevelItem(1));
    // As the system sends it: a click, then the second press as a double click.
    QTest::mouseClick(group->viewport(), Qt::LeftButton, {}, {10, line.center().y()});
    QTest::mouseDClick(group->viewport(), Qt::LeftButton, {}, {10, line.center().y()});
    QCOMPARE(editor.Name(), "A:Three");
    click(rowOf("B:Count", "placeholder"));
    QVERIFY(!group->isVisible());
}

// Each line shows its severity, as a word and an icon; a click on a
// column's header sorts by it, a second click the other way, and the order
// holds while the problems change.
void TestReview::problemsPanelSortsBySeverity() {
    Reviewing review;
    Editor& editor = review.editor;
    auto* table = editor.Find<QTableView>("tblProblems");
    const QAbstractItemModel* problems = table->model();
    QHeaderView* header = table->horizontalHeader();
    const auto column = [&](int of) {
        QStringList cells;
        for (int row = 0; row < problems->rowCount(); ++row)
            cells.append(problems->index(row, of).data().toString());
        return cells;
    };
    const auto click = [&](int section) {
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                   header->height() / 2));
    };
    // At first by severity, errors first (each severity by label).
    QCOMPARE(header->sortIndicatorSection(), int(TProblemModel::SeverityColumn));
    QCOMPARE(column(TProblemModel::LabelColumn),
             (QStringList{"GUI:Build", "GUI:Cancel", "GUI:Lines"}));
    QCOMPARE(column(TProblemModel::SeverityColumn), (QStringList{"error", "warning", "warning"}));
    QVERIFY(!problems->index(0, TProblemModel::SeverityColumn)
                 .data(Qt::DecorationRole)
                 .value<QIcon>()
                 .isNull());
    click(TProblemModel::DetailColumn);
    QCOMPARE(column(TProblemModel::LabelColumn),
             (QStringList{"GUI:Build", "GUI:Lines", "GUI:Cancel"}));
    click(TProblemModel::SeverityColumn);
    QCOMPARE(column(TProblemModel::LabelColumn),
             (QStringList{"GUI:Build", "GUI:Cancel", "GUI:Lines"}));
    click(TProblemModel::SeverityColumn); // warnings first
    QCOMPARE(column(TProblemModel::LabelColumn),
             (QStringList{"GUI:Lines", "GUI:Cancel", "GUI:Build"}));
    const QRect cell = table->visualRect(problems->index(2, TProblemModel::DetailColumn));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(editor.Name(), "GUI:Build");
    editor.TypeValue(QString::fromUtf8("Строить %d"));
    editor.ClickLine(0);
    QCOMPARE(column(TProblemModel::LabelColumn), (QStringList{"GUI:Lines", "GUI:Cancel"}));
}

void TestReview::progressFollowsTheEdits() {
    QCOMPARE(mStates::ProgressText({5421, 1000, 1, 7}), "5,421 of 6,422 translated (84%)");
    QCOMPARE(mStates::ProgressText({0, 0, 0, 0}), "0 of 0 translated (100%)");
    Reviewing review;
    Editor& editor = review.editor;
    QCOMPARE(review.Progress(), "3 of 7 translated (42%)");
    QVERIFY(editor.Find<QLabel>("pnlReference")->text().contains("en.csf"));
    editor.ClickLine(2);
    editor.TypeValue(QString::fromUtf8("Отмена"));
    editor.ClickLine(0);
    QCOMPARE(review.Progress(), "4 of 7 translated (57%)");
    editor.Action("mnuEditUndo")->trigger();
    QCOMPARE(review.Progress(), "3 of 7 translated (42%)");
}

void TestReview::referenceFromAnArchive() {
    QTemporaryDir dir;
    const QString table = WriteFixture(dir, "ru.csf", Translation());
    const QByteArray archive = BigBuilder()
                                   .Add("Data\\readme.txt", "text")
                                   .Add("Data\\English\\generals.csf", ReferenceTable())
                                   .Bytes();
    Editor editor({table});
    editor.desktop.openNames = {WriteFixture(dir, "English.big", archive)};
    editor.Action("mnuViewOpenReference")->trigger();
    QVERIFY(editor.desktop.errors.isEmpty());
    QCOMPARE(editor.window.Review().ReferenceName(), "English.big:Data\\English\\generals.csf");
    QCOMPARE(editor.Lines(), AllLines);
    editor.desktop.openNames = {WriteFixture(dir, "plain.txt", QByteArray(64, 'x'))};
    editor.Action("mnuViewOpenReference")->trigger();
    QCOMPARE(editor.desktop.errors.size(), 1);
    QVERIFY(editor.window.Review().HasReference()); // the one open stays
}

// The reference may be the game's text form, or one of several tables of an
// archive, picked in the chooser; cancelling it keeps the reference there was.
void TestReview::referenceFromAStrFileOrAChosenArchiveTable() {
    QTemporaryDir dir;
    TCSF reference;
    QVERIFY(reference.LoadFromBytes(ReferenceTable()));
    const QByteArray referenceText = mSTR::ToText(reference);
    const QString table = WriteFixture(dir, "ru.csf", Translation());
    Editor editor({table});
    editor.desktop.openNames = {WriteFixture(dir, "en.str", referenceText)};
    editor.Action("mnuViewOpenReference")->trigger();
    QVERIFY(editor.desktop.errors.isEmpty());
    QCOMPARE(editor.window.Review().ReferenceName(), "en.str");
    QCOMPARE(editor.Lines(), AllLines);

    const QByteArray archive = BigBuilder()
                                   .Add("Data\\German\\generals.csf", Translation())
                                   .Add("Data\\English\\generals.str", referenceText)
                                   .Bytes();
    const QString archivePath = WriteFixture(dir, "Languages.big", archive);
    editor.desktop.openNames = {archivePath};
    editor.desktop.chosen = {}; // cancel
    editor.Action("mnuViewOpenReference")->trigger();
    QCOMPARE(editor.window.Review().ReferenceName(), "en.str");
    QCOMPARE(editor.desktop.offered.size(), 1);
    QCOMPARE(editor.desktop.offered[0].size(), 2);
    editor.desktop.openNames = {archivePath};
    editor.desktop.chosen = {1};
    editor.Action("mnuViewOpenReference")->trigger();
    QVERIFY(editor.desktop.errors.isEmpty());
    QCOMPARE(editor.window.Review().ReferenceName(), "Languages.big:Data\\English\\generals.str");
    QCOMPARE(editor.Lines(), AllLines);
}

void TestReview::closeReferenceLeavesThePlainList() {
    Reviewing review;
    Editor& editor = review.editor;
    editor.ClickLine(3);
    review.Filter(2); // Missing: no such lines without a reference
    editor.ClickLine(0);
    review.Filter(0);
    editor.ClickLine(3);
    review.Filter(1);
    editor.Action("mnuViewCloseReference")->trigger();
    QCOMPARE(editor.Find<QComboBox>("cboFilter")->currentIndex(), 0);
    review.Filter(0);
    QCOMPARE(editor.Lines().size(), 6);
    QCOMPARE(editor.Name(), "GUI:Lines");
    QVERIFY(!editor.Find<QPlainTextEdit>("txtReference")->isVisible());
    QVERIFY(!editor.Find<QLabel>("pnlProgress")->isVisible());
    QVERIFY(!editor.Action("mnuActionNextUntranslated")->isEnabled());
    QVERIFY(!review.Data(0, Qt::DecorationRole).isValid());
    auto* states = editor.Find<QComboBox>("cboFilter");
    QVERIFY(!(states->model()->flags(states->model()->index(1, 0)) & Qt::ItemIsEnabled));
    QVERIFY(states->model()->flags(states->model()->index(4, 0)) & Qt::ItemIsEnabled);
}

// Close leaves the window as it starts: a table opened next is not reviewed
// against the reference of the one closed, and no message of it stays.
void TestReview::closeTableClosesItsReferenceToo() {
    Reviewing review;
    Editor& editor = review.editor;
    editor.window.show();
    editor.Action("mnuFileSave")->trigger();
    QVERIFY(!review.Message().isEmpty());
    editor.Action("mnuFileClose")->trigger();
    QCOMPARE(review.Message(), QString());
    QVERIFY(!editor.Find<QLabel>("pnlReference")->isVisible());
    QVERIFY(!editor.Action("mnuViewCloseReference")->isEnabled());
    editor.desktop.openNames = {review.tablePath};
    editor.Action("mnuFileOpen")->trigger();
    QCOMPARE(editor.Lines().size(), 6);
    QVERIFY(!review.Data(0, Qt::DecorationRole).isValid()); // no states without a reference
    QVERIFY(!editor.Find<QPlainTextEdit>("txtReference")->isVisible());
}

QTEST_MAIN(TestReview)
#include "tst_Review.moc"
