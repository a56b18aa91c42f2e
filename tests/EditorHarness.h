// The program as its entry builds it, answered by a fake desktop, and the
// helpers that drive it as a user would.
#pragma once

#include "EntryView.h"
#include "FakeDesktop.h"
#include "Settings.h"
#include "Widgets.h"
#include "fInsert.h"
#include "fMain.h"
#include "fNew.h"
#include "fSearch.h"
#include "mCSF.h"
#include "mDocument.h"

#include <QAction>
#include <QLabel>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QtTest>
#include <functional>

// Keeps a window's settings in a file of its own, so that no test sees
// what another one, or the user, left there; or in the file shared, for a
// window that starts where another one left off.
struct TestSettings {
    QTemporaryDir folder;
    QString path;
    explicit TestSettings(const QString& shared = QString())
        : path(shared.isEmpty() ? folder.filePath(QStringLiteral("settings.ini")) : shared) {
        Settings::UseFile(path);
    }
};

// The program as the entry builds it, answered by a fake desktop.
struct Editor {
    TestSettings settings;
    FakeDesktop desktop;
    TfrmMain window{desktop};
    TfrmInsert insert{desktop, &window};
    TfrmNew newTable{&window};
    TfrmSearch search{&window};

    // settingsFile: the settings another Editor left (its settings.path).
    explicit Editor(const QStringList& arguments = {}, const QString& settingsFile = QString())
        : settings(settingsFile) {
        window.SetDialogs(&insert, &newTable, &search);
        window.OpenStartupFile(QStringList{"verbatel"} + arguments);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("the main window was not shown");
    }

    // A control of the window, found by its object name.
    template <class T> T* Find(const char* name) const {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        if (!found)
            qFatal("the window has no %s", name);
        return found;
    }
    QAction* Action(const char* name) const { return Find<QAction>(name); }
    // A control of a dialog, found by its object name.
    template <class T> static T* In(QWidget& dialog, const char* name) {
        T* found = dialog.findChild<T*>(QString::fromLatin1(name));
        if (!found)
            qFatal("the dialog %s has no %s", qPrintable(dialog.objectName()), name);
        return found;
    }
    TEntryView* List() const { return Find<TEntryView>("lstItems"); }
    QLineEdit* NameBox() const { return Find<QLineEdit>("txtName"); }
    QPlainTextEdit* ValueBox() const { return Find<QPlainTextEdit>("txtMain"); }
    const TCSF& Table() const { return window.Table(); }

    QStringList Lines() const {
        QStringList lines;
        const QAbstractItemModel* model = List()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            lines.append(model->index(row, 0).data().toString());
        return lines;
    }
    int Current() const { return List()->currentIndex().row(); }
    QString Name() const { return NameBox()->text(); }
    QString Value() const { return ValueBox()->toPlainText(); }
    QString StatusMessage() const { return Find<QStatusBar>("sbHint")->currentMessage(); }
    // The shown entry's name and the selected text of its value with its
    // start: "a0@1:bc".
    QString ValueSelection() const {
        const QTextCursor cursor = ValueBox()->textCursor();
        return QStringLiteral("%1@%2:%3")
            .arg(Name())
            .arg(cursor.selectionStart())
            .arg(cursor.selectedText());
    }

    // A click on a line of the entry list, as the user makes it.
    void ClickLine(int row, Qt::KeyboardModifiers modifiers = {}) {
        const QRect rect = List()->visualRect(List()->model()->index(row, 0));
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, modifiers, rect.center());
    }
    // Replaces a box's text by typing; "\n" presses Enter.
    static void Type(QWidget* box, const QString& text) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        const QStringList lines = text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(box, Qt::Key_Return);
            for (QChar c : lines[i]) {
                if (c.unicode() < 128)
                    QTest::keyClick(box, c.toLatin1());
                else
                    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), {});
            }
        }
    }
    void TypeName(const QString& text) { Type(NameBox(), text); }
    void TypeValue(const QString& text) { Type(ValueBox(), text); }
};

// Runs answer once the next modal dialog has been shown.
inline void WhenShown(QDialog* dialog, const std::function<void()>& answer) {
    QTimer::singleShot(0, dialog, [=] {
        if (!dialog->isVisible())
            qFatal("the dialog was not shown");
        answer();
    });
}

inline void AnswerInsert(Editor& editor, const QString& name, const QString& value) {
    WhenShown(&editor.insert, [&editor, name, value] {
        Editor::Type(Editor::In<QLineEdit>(editor.insert, "txtName"), name);
        Editor::Type(Editor::In<QPlainTextEdit>(editor.insert, "txtMain"), value);
        Editor::In<QPushButton>(editor.insert, "cmdAdd")->click();
    });
}

// Fills in the Search dialog and presses Find.
inline void AnswerSearch(Editor& editor, const QString& text, bool upwards = false,
                         bool caseSensitive = false) {
    WhenShown(&editor.search, [&editor, text, upwards, caseSensitive] {
        Editor::In<QLineEdit>(editor.search, "txtFind")->setText(text);
        Editor::In<QRadioButton>(editor.search, upwards ? "optUp" : "optDown")->setChecked(true);
        Editor::In<QCheckBox>(editor.search, "chkCaseSensitive")->setChecked(caseSensitive);
        Editor::In<QPushButton>(editor.search, "cmdFind")->click();
    });
}

inline QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
