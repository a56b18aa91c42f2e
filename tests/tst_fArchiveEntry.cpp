/*
 * Tests the archive entry chooser dialog. SetEntries fills its list and prompt without showing it,
 * while Execute shows it and returns the picked row, or -1 when cancelled. Because Execute blocks
 * until the dialog closes, keys and clicks are queued on a zero-delay timer, which fires only once
 * Execute's loop runs. Every test shares the three entries of Tables.
 */
#include "fArchiveEntry.h"

#include <QLabel>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Three paths with sizes. The 12-byte entry shows the plain form "12 bytes", while 674255 shows as
// "674,255 bytes".
const QList<IDesktop::TArchiveEntry> Tables = {
    {"Data\\English\\generals.csf", 674255},
    {"Data\\German\\generals.csf", 12},
    {"Data\\Russian\\generals.csf", 545126},
};

QTreeWidget* List(TfrmArchiveEntry& dialog) {
    return dialog.findChild<QTreeWidget*>("lstEntries");
}

// Runs keys on the dialog's list once it is shown, and gives Execute's answer.
int ExecuteWithKeys(TfrmArchiveEntry& dialog, const QList<Qt::Key>& keys) {
    // A zero delay makes the lambda run inside Execute's event loop, once the dialog is up. Run
    // directly, it would act before Execute and find the chooser hidden.
    QTimer::singleShot(0, &dialog, [&dialog, keys] {
        if (!dialog.isVisible())
            qFatal("the chooser was not shown");
        for (Qt::Key key : keys)
            QTest::keyClick(List(dialog), key);
    });
    return dialog.Execute("English.big", Tables);
}

} // namespace

class TestArchiveEntry : public QObject {
    Q_OBJECT

private slots:
    void listsPathsAndSizes();
    void keysPickOrCancel_data();
    void keysPickOrCancel();
    void doubleClickPicks();
};

void TestArchiveEntry::listsPathsAndSizes() {
    TfrmArchiveEntry dialog(nullptr);
    dialog.SetEntries("English.big", Tables);
    QTreeWidget* list = List(dialog);
    QCOMPARE(list->topLevelItemCount(), 3);
    QCOMPARE(list->topLevelItem(0)->text(0), "Data\\English\\generals.csf");
    QCOMPARE(list->topLevelItem(0)->text(1), "674,255 bytes");
    QCOMPARE(list->topLevelItem(1)->text(1), "12 bytes");
    QCOMPARE(dialog.Chosen(), 0);
    QVERIFY(dialog.findChild<QLabel*>("lblPrompt")->text().startsWith("English.big holds 3"));
}

void TestArchiveEntry::keysPickOrCancel_data() {
    QTest::addColumn<QList<Qt::Key>>("keys");
    QTest::addColumn<int>("chosen");
    // Enter picks the current row, which starts at 0. Three Downs from row 0 stop at row 2, the
    // last of three. Esc gives -1 even after a move.
    QTest::newRow("Enter") << QList<Qt::Key>{Qt::Key_Return} << 0;
    QTest::newRow("down to the last, Enter")
        << QList<Qt::Key>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Enter} << 2;
    QTest::newRow("Esc") << QList<Qt::Key>{Qt::Key_Down, Qt::Key_Escape} << -1;
}

void TestArchiveEntry::keysPickOrCancel() {
    QFETCH(QList<Qt::Key>, keys);
    QFETCH(int, chosen);
    TfrmArchiveEntry dialog(nullptr);
    QCOMPARE(ExecuteWithKeys(dialog, keys), chosen);
}

void TestArchiveEntry::doubleClickPicks() {
    TfrmArchiveEntry dialog(nullptr);
    QTimer::singleShot(0, &dialog, [&dialog] {
        QTreeWidget* list = List(dialog);
        const QRect line = list->visualItemRect(list->topLevelItem(1));
        // The single click selects row 1 first and the double click then picks it, as a real
        // double click arrives.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, line.center());
    });
    QCOMPARE(dialog.Execute("English.big", Tables), 1);
}

QTEST_MAIN(TestArchiveEntry)
#include "tst_fArchiveEntry.moc"
