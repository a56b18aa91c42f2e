// Small widget helpers shared by the windows.
#pragma once

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <functional>

// One of the program's own icons (resources/icons, NAME.svg): drawn from its
// SVG file where Qt can draw SVG, else from its PNG drawings.
QIcon OwnIcon(const QString& name);
// The icon from its PNG drawings alone (NAME-WxH.png in resources/icons/png,
// made by scripts/render-icons.sh): for a Qt without its SVG module.
QIcon DrawnIcon(const QString& name);

// Gives a child its object name and, where given, its place and size.
template <typename W>
W* Place(W* widget, const char* name, int x, int y, int width = -1, int height = -1) {
    widget->setObjectName(QString::fromLatin1(name));
    if (width < 0) {
        widget->adjustSize();
        widget->move(x, y);
    } else {
        widget->setGeometry(x, y, width, height);
    }
    return widget;
}

// A command's action, named as the users' guide names it, owned by the
// window, its hint shown in the status strip; triggering it runs the
// command while context lives.
QAction* MakeCommandAction(QWidget& window, QObject* context, const char* name, const QString& text,
                           const QString& hint, std::function<void()> run);

#include <QDialog>

// A fixed-size dialog with a title bar, system menu and minimise box, whose
// Enter and Esc keys do nothing special: none of its buttons is a default
// or cancel button.
class TPlainDialog : public QDialog {
public:
    TPlainDialog(QWidget* owner, const char* name, const QString& caption, int width, int height);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A push button that is never the dialog's default button.
class TPlainButton : public QPushButton {
public:
    TPlainButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
        setAutoDefault(false);
        setDefault(false);
    }
};

// A single-line box that takes only the characters a label name can hold
// (U+0001 to U+00FF), at most 4096 of them.
class TNameEdit : public QLineEdit {
public:
    explicit TNameEdit(QWidget* parent);
};

// The value box: nothing typed or pasted is ever cut. Tab and Shift+Tab move
// the focus on, as in every other box; Ctrl+Tab types a tab character.
class TValueEdit : public QPlainTextEdit {
public:
    static const QKeySequence TabKey;
    explicit TValueEdit(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

#include <QStyledItemDelegate>

// Marks the list's current line, across its columns, even when it is not highlighted, so that
// the user always sees which entry the boxes show.
class TCurrentLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

// A value box and the model's text: the model gives and takes values with
// LF line breaks; a box holds one block per line. ShowValue puts a value's
// lines into the box; BoxValue gives them back joined by LF, read block by
// block, so that characters such as a no-break space come back exactly as
// they were put in (toPlainText would turn it into a space).
void ShowValue(QPlainTextEdit* box, const QString& value);
// The text with "&" before its first letter that is not in taken yet (the
// keys the menu's other items use), which then takes it.
QString WithAccelerator(const QString& text, QString& taken);
QString BoxValue(const QPlainTextEdit* box);
