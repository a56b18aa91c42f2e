/*
 * Implements the shared widget helpers. They load icons from the compiled-in resources and provide
 * the fixed-size dialog and the edit boxes with their own key handling. They also supply a
 * delegate that marks the current line, the conversion between a value and a text box, and the
 * makers of command actions and menu accelerators. Each piece stands alone; the windows combine
 * them.
 */
#include "Widgets.h"

#include <QTextBlock>

#include <QAbstractItemView>
#include <QDir>
#include <QImageReader>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

// Every NAME-*.png in the resource folder is added to one icon, so Qt can pick the size closest to
// the one asked for. A name with no drawings gives a null icon.
QIcon DrawnIcon(const QString& name) {
    QIcon icon;
    const QDir drawings(QStringLiteral(":/icons/png"));
    for (const QString& file : drawings.entryList({name + QStringLiteral("-*.png")}))
        icon.addFile(drawings.filePath(file));
    return icon;
}

QIcon OwnIcon(const QString& name) {
    // Checked once, on the first call: the supported formats include "svg" only when Qt's SVG
    // image plugin is present.
    static const bool drawsSvg = QImageReader::supportedImageFormats().contains("svg");
    return drawsSvg ? QIcon(QStringLiteral(":/icons/%1.svg").arg(name)) : DrawnIcon(name);
}

TPlainDialog::TPlainDialog(QWidget* owner, const char* name, const QString& caption, int width,
                           int height)
    : QDialog(owner) {
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    setFixedSize(width, height);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
}

// Swallowing Esc, Return and Enter keeps QDialog from rejecting on Esc or pressing a default
// button on Enter. Subclasses decide what those keys do, and every other key goes to QDialog.
void TPlainDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

TNameEdit::TNameEdit(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(4096);
    // Built once and shared by every box. NUL and anything past U+00FF are refused whether typed
    // or pasted.
    static const QRegularExpression nameCharacters(QStringLiteral("[\\x{0001}-\\x{00FF}]*"));
    setValidator(new QRegularExpressionValidator(nameCharacters, this));
}

const QKeySequence TValueEdit::TabKey(Qt::CTRL | Qt::Key_Tab);

TValueEdit::TValueEdit(QWidget* parent) : QPlainTextEdit(parent) {
    // Tab and Shift+Tab move the focus. keyPressEvent catches Ctrl+Tab before the base class sees
    // it.
    setTabChangesFocus(true);
}

void TValueEdit::keyPressEvent(QKeyEvent* event) {
    // The modifiers must be exactly Control, so Ctrl+Shift+Tab goes to the base class.
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier) {
        insertPlainText(QStringLiteral("\t"));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TCurrentLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // Row and parent are compared, not the whole index, so every column of the current row is
    // marked. The faint marker (alpha 60) is drawn only on an unselected row, because a selected
    // one is already highlighted; the base paint then draws the text over it.
    const bool current = view && view->currentIndex().row() == index.row() &&
                         view->currentIndex().parent() == index.parent();
    if (current && !(option.state & QStyle::State_Selected)) {
        QColor marker = option.palette.color(QPalette::Highlight);
        marker.setAlpha(60);
        painter->fillRect(option.rect, marker);
    }
    QStyledItemDelegate::paint(painter, option, index);
}

void ShowValue(QPlainTextEdit* box, const QString& value) {
    box->setPlainText(value);
}

QString BoxValue(const QPlainTextEdit* box) {
    QStringList lines;
    // Each block is one line. Two blocks "a" and "b" give "a\nb", and an empty box, which has one
    // empty block, gives "".
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    return lines.join(u'\n');
}

QAction* MakeCommandAction(QWidget& window, QObject* context, const char* name, const QString& text,
                           const QString& hint, std::function<void()> run) {
    // The action is parented to the window, and context is the receiver, so the connection ends
    // when context is destroyed.
    auto* action = new QAction(text, &window);
    action->setObjectName(QString::fromLatin1(name));
    action->setStatusTip(hint);
    QObject::connect(action, &QAction::triggered, context, std::move(run));
    return action;
}

QString WithAccelerator(const QString& text, QString& taken) {
    // The first letter whose lower-case form is not in taken is marked and added to taken. For
    // example, "Save" with taken "s" gives "S&ave" and leaves taken as "sa". A text with no free
    // letter comes back unchanged.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar key = text[i].toLower();
        if (text[i].isLetter() && !taken.contains(key)) {
            taken.append(key);
            return text.left(i) + u'&' + text.mid(i);
        }
    }
    return text;
}
