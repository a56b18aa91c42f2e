#include "EntryEditor.h"

#include "Desktop.h"
#include "Widgets.h"
#include "mDocument.h"

#include <QLabel>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

// The value box's text as the table shows values: lines joined by CR LF.
// Read block by block, so that characters such as a no-break space come
// back exactly as they were put in.
QString ValueBoxText(const QPlainTextEdit* box) {
    QStringList lines;
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    return lines.join(QStringLiteral("\r\n"));
}

QByteArray NameBoxText(const QLineEdit* box) {
    return box->text().toLatin1();
}

} // namespace

TEntryEditor::TEntryEditor(TCsfDocument& document, IDesktop& desktop, QWidget* parent)
    : QWidget(parent), document(document), desktop(desktop) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 1, 6, 7);
    layout->setSpacing(0);
    lblName = new QLabel(QStringLiteral("Name:"));
    lblName->setObjectName(QStringLiteral("lblName"));
    txtName = new TNameEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    lblValue = new QLabel(QStringLiteral("Value:"));
    lblValue->setObjectName(QStringLiteral("lblValue"));
    txtMain = new TValueEdit(this);
    txtMain->setObjectName(QStringLiteral("txtMain"));
    txtMain->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtMain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMain->setTabChangesFocus(false);
    txtMain->setFocusPolicy(Qt::ClickFocus);
    layout->addWidget(lblName);
    layout->addWidget(txtName);
    layout->addSpacing(11);
    layout->addWidget(lblValue);
    layout->addWidget(txtMain, 1);
    connect(txtName, &QLineEdit::textEdited, this, &TEntryEditor::Typed);
    // The entry shown keeps its place as entries come and go.
    connect(&document, &TCsfDocument::TableReset, this, &TEntryEditor::ShowNone);
    connect(&document, &TCsfDocument::EntriesRemoved, this, [this](const QList<int>& removed) {
        int before = 0;
        for (int p : removed) {
            if (p == shown)
                return ShowNone();
            before += p < shown ? 1 : 0;
        }
        shown -= shown > 0 ? before : 0;
    });
    connect(&document, &TCsfDocument::EntriesInserted, this, [this](const QList<int>& inserted) {
        for (int p : inserted)
            shown += shown > 0 && p <= shown ? 1 : 0;
    });
    connect(txtMain->document(), &QTextDocument::contentsChange, this, [this] {
        if (txtMain->document()->isModified())
            emit Typed();
    });
}

QLineEdit* TEntryEditor::NameBox() const {
    return txtName;
}

QPlainTextEdit* TEntryEditor::ValueBox() const {
    return txtMain;
}

void TEntryEditor::Show(int position) {
    shown = position;
    const TCSF& table = document.Table();
    txtMain->setPlainText(table.GetValue(position));
    txtName->setText(QString::fromLatin1(table.GetName(position)));
    txtName->setModified(false);
    txtMain->document()->setModified(false);
    txtName->setReadOnly(false);
    txtMain->setReadOnly(false);
}

void TEntryEditor::ShowNone() {
    shown = 0;
    txtName->clear();
    txtMain->clear();
    txtName->setReadOnly(true);
    txtMain->setReadOnly(true);
}

bool TEntryEditor::HasTypedChanges() const {
    if (shown == 0)
        return false;
    const TCSF& table = document.Table();
    return (txtName->isModified() && NameBoxText(txtName) != table.GetName(shown)) ||
           (txtMain->document()->isModified() && ValueBoxText(txtMain) != table.GetValue(shown));
}

// Only text the user changed is stored, so showing an entry never alters it.
bool TEntryEditor::Commit() {
    if (shown == 0)
        return true;
    const TCSF& table = document.Table();
    const QByteArray name = NameBoxText(txtName);
    if (name.isEmpty() && !table.NameView(shown).isEmpty()) // the user emptied the name box
        return Refuse(QStringLiteral("A label name cannot be empty."));
    if (txtName->isModified() && table.GetName(shown) != name) {
        if (table.FindLabel(name) > 0)
            return Refuse(QStringLiteral("String entry already exists!"));
        document.Rename(shown, name);
    }
    txtName->setModified(false);
    if (!txtMain->document()->isModified())
        return true;
    const QString value = ValueBoxText(txtMain);
    if (table.GetValue(shown) != value)
        document.ChangeValue(shown, value);
    txtMain->document()->setModified(false);
    return true;
}

bool TEntryEditor::Refuse(const QString& why) {
    desktop.ShowError(window(), why);
    txtName->setFocus();
    txtName->selectAll();
    return false;
}
