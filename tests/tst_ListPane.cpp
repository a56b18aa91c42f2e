// The entry list's columns as the user works them: sorting by a click on a
// column's header, hiding and showing columns, each line's tooltip, line
// breaks shown as a mark, and the header as the next window finds it.
#include "Builders.h"
#include "EditorHarness.h"
#include "EntryModel.h"

#include "EntryView.h"
#include <QHeaderView>
#include <QSettings>
#include <QTextDocument>
#include <QToolTip>

namespace {

// Translated (A, d), untranslated (b equal to the reference, c empty), only
// here (e), and a label only the reference has (f).
QByteArray Translation() {
    CsfBuilder table;
    table.Header(5, 5);
    table.Entry("b", "Zebra")
        .Entry("A", "apple")
        .Entry("c", "")
        .Entry("d", "Mango\nTwo")
        .Entry("e", "only");
    return table.bytes;
}

QByteArray ReferenceTable() {
    CsfBuilder table;
    table.Header(5, 5);
    table.Entry("a", "Apple")
        .Entry("b", "Zebra")
        .Entry("c", "Cat")
        .Entry("d", "Mango")
        .Entry("f", "Fig");
    return table.bytes;
}

constexpr int Label = TEntryModel::LabelColumn;
constexpr int Value = TEntryModel::ValueColumn;
constexpr int Reference = TEntryModel::ReferenceColumn;
constexpr int State = TEntryModel::StateColumn;

// The translation open, the reference beside it.
struct Reviewing {
    QTemporaryDir dir;
    QString tablePath = WriteFixture(dir, "t.csf", Translation());
    QString referencePath = WriteFixture(dir, "r.csf", ReferenceTable());
    Editor editor{{tablePath}};

    explicit Reviewing(bool withReference = true) {
        if (!withReference)
            return;
        editor.desktop.openNames = {referencePath};
        editor.Action("mnuViewOpenReference")->trigger();
    }
    QHeaderView* Header() const { return editor.List()->horizontalHeader(); }
    // A click on the middle of a column's header, as the user makes it.
    void ClickHeader(int column) const {
        QHeaderView* header = Header();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    QString Text(int row, int column, int role = Qt::DisplayRole) const {
        return editor.List()->model()->index(row, column).data(role).toString();
    }
    int Row(const QString& label) const { return int(editor.Lines().indexOf(label)); }
};

} // namespace

class TestListPane : public QObject {
    Q_OBJECT

private slots:
    void sortsByAClickOnAColumn_data();
    void sortsByAClickOnAColumn();
    void sortKeepsTheCurrentLineAndTheHighlight();
    void insertUnderASortGoesToItsPlace();
    void columnsHideAndShow();
    void referenceColumnsFollowTheReference();
    void tooltipHoldsTheWholeTexts();
    void lineBreaksShowAsAMark();
    void headerIsRememberedByTheNextWindow();
};

void TestListPane::sortsByAClickOnAColumn_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QStringList>("lines");
    // The missing label's line stays after the table's in every order;
    // equal keys keep the order the lines stood in (by label).
    QTest::newRow("label, first order")
        << Label << 0 << false << QStringList{"A", "b", "c", "d", "e", "f"};
    QTest::newRow("label, other way")
        << Label << 1 << true << QStringList{"e", "d", "c", "b", "A", "f"};
    QTest::newRow("value") << Value << 1 << false << QStringList{"c", "A", "d", "e", "b", "f"};
    QTest::newRow("value, other way")
        << Value << 2 << true << QStringList{"b", "e", "d", "A", "c", "f"};
    QTest::newRow("reference") << Reference << 1 << false
                               << QStringList{"e", "A", "c", "d", "b", "f"};
    QTest::newRow("reference, other way")
        << Reference << 2 << true << QStringList{"b", "d", "c", "A", "e", "f"};
    QTest::newRow("state") << State << 1 << false << QStringList{"A", "d", "b", "c", "e", "f"};
    QTest::newRow("state, other way")
        << State << 2 << true << QStringList{"e", "b", "c", "A", "d", "f"};
    QTest::newRow("back to the label")
        << Label << -1 << false << QStringList{"A", "b", "c", "d", "e", "f"};
}

void TestListPane::sortsByAClickOnAColumn() {
    QFETCH(int, column);
    QFETCH(int, clicks);
    QFETCH(bool, descending);
    QFETCH(QStringList, lines);
    Reviewing review;
    if (clicks < 0) { // by value first, then by the label again
        review.ClickHeader(Value);
        clicks = 1;
    }
    for (int i = 0; i < clicks; ++i)
        review.ClickHeader(column);
    QCOMPARE(review.editor.Lines(), lines);
    QCOMPARE(review.Header()->sortIndicatorSection(), column);
    QCOMPARE(review.Header()->sortIndicatorOrder(),
             descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// The entry the boxes show stays current and highlighted wherever its line
// goes; so do the other highlighted lines, and commands act on them.
void TestListPane::sortKeepsTheCurrentLineAndTheHighlight() {
    Reviewing review;
    Editor& editor = review.editor;
    editor.ClickLine(review.Row("A"));
    editor.ClickLine(review.Row("d"), Qt::ControlModifier); // d current, A and d highlighted
    QCOMPARE(editor.Name(), "d");
    review.ClickHeader(Value);
    QCOMPARE(editor.Lines(), QStringList({"c", "A", "d", "e", "b", "f"}));
    QCOMPARE(editor.Current(), review.Row("d"));
    QCOMPARE(editor.Name(), "d");
    QItemSelectionModel* selection = editor.List()->selectionModel();
    QVERIFY(selection->isRowSelected(review.Row("A"), QModelIndex()));
    QVERIFY(selection->isRowSelected(review.Row("d"), QModelIndex()));
    QVERIFY(!selection->isRowSelected(review.Row("c"), QModelIndex()));
    editor.List()->setFocus();
    QTest::keyClick(editor.List(), Qt::Key_Delete);
    QCOMPARE(editor.Table().LabelCount(), 3);
    const QStringList left = editor.Lines();
    QCOMPARE(left.mid(0, 3), QStringList({"c", "e", "b"}));
    QCOMPARE(QSet<QString>(left.begin() + 3, left.end()), QSet<QString>({"a", "d", "f"}));
    QTest::keyClick(editor.List(), Qt::Key_Down); // the list still answers the keyboard
    QCOMPARE(editor.Name(), editor.Lines()[editor.Current()]);
}

// A new entry goes to its place in the order the user chose, and a value
// edit leaves its line where it is.
void TestListPane::insertUnderASortGoesToItsPlace() {
    Reviewing review;
    Editor& editor = review.editor;
    review.ClickHeader(Value);
    AnswerInsert(editor, "g", "kiwi");
    editor.Action("mnuActionInsert")->trigger();
    QCOMPARE(editor.Lines(), QStringList({"c", "A", "g", "d", "e", "b", "f"}));
    editor.ClickLine(review.Row("A"));
    editor.TypeValue("zz");
    editor.ClickLine(review.Row("c"));
    QCOMPARE(editor.Lines(), QStringList({"c", "A", "g", "d", "e", "b", "f"}));
    review.ClickHeader(Value);
    review.ClickHeader(Value);
    QCOMPARE(editor.Lines(), QStringList({"c", "g", "d", "e", "b", "A", "f"}));
}

// Every column but the label's can be hidden through the header's context
// menu, and comes back at its width.
void TestListPane::columnsHideAndShow() {
    Reviewing review;
    TEntryView* list = review.editor.List();
    const QList<QAction*> menu = review.Header()->actions();
    QCOMPARE(review.Header()->contextMenuPolicy(), Qt::ActionsContextMenu);
    QCOMPARE(menu.size(), 3);
    QAction* value = review.editor.Action("mnuColumnValue");
    QVERIFY(menu.contains(value) && value->isChecked() && value->isEnabled());
    review.Header()->resizeSection(Value, 123);
    value->trigger();
    QVERIFY(list->isColumnHidden(Value));
    QVERIFY(!value->isChecked());
    QVERIFY(!list->isColumnHidden(Label) && !list->isColumnHidden(Reference));
    value->trigger();
    QVERIFY(!list->isColumnHidden(Value));
    QCOMPARE(review.Header()->sectionSize(Value), 123);
    review.editor.Action("mnuColumnState")->trigger();
    QVERIFY(list->isColumnHidden(State));
}

// Without a reference there is no reference text or state to show; a column
// the user hid stays hidden when a reference opens.
void TestListPane::referenceColumnsFollowTheReference() {
    Reviewing review(false);
    Editor& editor = review.editor;
    TEntryView* list = editor.List();
    QVERIFY(list->isColumnHidden(Reference) && list->isColumnHidden(State));
    QVERIFY(!list->isColumnHidden(Label) && !list->isColumnHidden(Value));
    QVERIFY(!editor.Action("mnuColumnReference")->isEnabled());
    QVERIFY(!editor.Action("mnuColumnState")->isEnabled());
    QVERIFY(editor.Action("mnuColumnValue")->isEnabled());
    editor.desktop.openNames = {review.referencePath};
    editor.Action("mnuViewOpenReference")->trigger();
    QVERIFY(!list->isColumnHidden(Reference) && !list->isColumnHidden(State));
    QCOMPARE(review.Text(0, State), "translated");
    QCOMPARE(review.Text(0, Reference), "Apple");
    editor.Action("mnuColumnReference")->trigger();
    review.ClickHeader(State);
    QCOMPARE(editor.Lines(), QStringList({"A", "d", "b", "c", "e", "f"}));
    editor.Action("mnuViewCloseReference")->trigger();
    QVERIFY(list->isColumnHidden(Reference) && list->isColumnHidden(State));
    // Without the state to sort by, the list stands by label until a
    // reference comes back.
    QCOMPARE(editor.Lines(), QStringList({"A", "b", "c", "d", "e"}));
    editor.desktop.openNames = {review.referencePath};
    editor.Action("mnuViewOpenReference")->trigger();
    QVERIFY(list->isColumnHidden(Reference) && !list->isColumnHidden(State));
    QCOMPARE(editor.Lines(), QStringList({"A", "d", "b", "c", "e", "f"}));
}

// The tooltip the list shows holds the state, the label and the whole
// value and reference text, as text (never as markup).
void TestListPane::tooltipHoldsTheWholeTexts() {
    QTemporaryDir dir;
    const QString longValue = QString(2000, u'x') + QStringLiteral(" <b>end</b> & more");
    CsfBuilder table, reference;
    table.Header(1, 1).Entry("GUI:Long", longValue);
    reference.Header(1, 1).Entry("GUI:Long", "The\nsource");
    Editor editor({WriteFixture(dir, "t.csf", table.bytes)});
    editor.desktop.openNames = {WriteFixture(dir, "r.csf", reference.bytes)};
    editor.Action("mnuViewOpenReference")->trigger();
    TEntryView* list = editor.List();
    const QString shown = list->model()->index(0, Value).data().toString();
    QVERIFY(shown.size() < longValue.size()); // the line shows what fits
    const QRect line = list->visualRect(list->model()->index(0, Value));
    QHelpEvent help(QEvent::ToolTip, line.center(), list->viewport()->mapToGlobal(line.center()));
    QApplication::sendEvent(list->viewport(), &help);
    QVERIFY(QToolTip::isVisible());
    const QString tip = QToolTip::text();
    QVERIFY(Qt::mightBeRichText(tip));
    QTextDocument document;
    document.setHtml(tip);
    const QString read = document.toPlainText();
    QVERIFY2(read.startsWith("translated"), qPrintable(read.left(80)));
    QVERIFY(read.contains("Label: GUI:Long"));
    QVERIFY(read.contains("Value: " + longValue));
    QVERIFY(read.contains(QStringLiteral("Reference: The\nsource")) ||
            read.contains(QStringLiteral("Reference: The\u2028source")));
    QToolTip::hideText();
}

// A value or reference text with line breaks stays on its one line, each
// break a mark; the boxes show the breaks themselves.
void TestListPane::lineBreaksShowAsAMark() {
    Reviewing review;
    const int d = review.Row("d");
    QCOMPARE(review.Text(d, Value), QString("Mango") + TEntryModel::LineBreakMark + "Two");
    QCOMPARE(review.Text(d, Label), "d");
    review.editor.ClickLine(d);
    QCOMPARE(review.editor.Value(), "Mango\nTwo");
    const QRect line = review.editor.List()->visualRect(review.editor.List()->model()->index(d, 0));
    QCOMPARE(line.height(),
             review.editor.List()->visualRect(review.editor.List()->model()->index(0, 0)).height());
}

// Widths, hidden columns and the order chosen in one window are how the
// next window, reading the same settings file, shows its list.
void TestListPane::headerIsRememberedByTheNextWindow() {
    Reviewing review;
    const QString settingsFile =
        review.editor.settings.folder.filePath(QStringLiteral("settings.ini"));
    review.Header()->resizeSection(Label, 181);
    review.Header()->resizeSection(Value, 97);
    review.editor.Action("mnuColumnState")->trigger();
    review.ClickHeader(Value);
    review.ClickHeader(Value);
    Settings::Store().sync();
    Settings::UseFile(settingsFile); // as a new run reads the file

    FakeDesktop desktop;
    TfrmMain second(desktop);
    second.OpenStartupFile({"verbatel", review.tablePath});
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    auto* list = second.findChild<TEntryView*>(QStringLiteral("lstItems"));
    QHeaderView* header = list->horizontalHeader();
    QCOMPARE(header->sectionSize(Label), 181);
    QCOMPARE(header->sortIndicatorSection(), Value);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    QStringList lines;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        lines.append(list->model()->index(row, 0).data().toString());
    QCOMPARE(lines, QStringList({"b", "e", "d", "A", "c"}));
    desktop.openNames = {review.referencePath};
    second.findChild<QAction*>(QStringLiteral("mnuViewOpenReference"))->trigger();
    QVERIFY(list->isColumnHidden(State));
    QVERIFY(!list->isColumnHidden(Reference));
    QCOMPARE(header->sectionSize(Value), 97);
    QVERIFY(!second.findChild<QAction*>(QStringLiteral("mnuColumnState"))->isChecked());
}

QTEST_MAIN(TestListPane)
#include "tst_ListPane.moc"
