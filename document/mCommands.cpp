/*
 * Undoable table edits. Each command records the language shown when it was made, switches the
 * document back to that language, then calls the document's Set, Append, Take or PutBack methods.
 * Commands that change existing entries keep the whole entries from before and restore them on
 * undo. Commands that add or delete keep the entries that Take returned between undo and redo.
 */
#include "mCommands.h"

#include "mDocument.h"

#include <QCoreApplication>

TTableCommand::TTableCommand(TCsfDocument& document, const QString& text)
    : QUndoCommand(text), document(document), language(document.ShownLanguage()) {}

void TTableCommand::InItsLanguage() {
    // The stored positions and entries belong to that language's table, so the document must show
    // it before any change.
    document.ShowLanguage(language);
}

TRenameEntry::TRenameEntry(TCsfDocument& document, int position, const QByteArray& name)
    : TTableCommand(document, QCoreApplication::translate("TRenameEntry", "Rename")),
      position(position), name(name), before(document.Table().Entry(position)) {}

void TRenameEntry::redo() {
    InItsLanguage();
    document.SetName(position, name);
}

void TRenameEntry::undo() {
    InItsLanguage();
    document.SetEntry(position, before);
}

TChangeValue::TChangeValue(TCsfDocument& document, int position, const QString& value)
    : TTableCommand(document, QCoreApplication::translate("TChangeValue", "Edit Value")),
      position(position), value(value), before(document.Table().Entry(position)) {}

void TChangeValue::redo() {
    InItsLanguage();
    document.SetValue(position, value);
}

void TChangeValue::undo() {
    InItsLanguage();
    document.SetEntry(position, before);
}

bool TChangeValue::mergeWith(const QUndoCommand* other) {
    // QUndoStack offers only commands of the same id for merging, and id 1 is TChangeValue's.
    const auto* next = static_cast<const TChangeValue*>(other);
    if (next->position != position || next->language != language)
        return false;
    // The older `before` stays. For example, edits "a"→"ab"→"abc" become one step holding before
    // "a" and value "abc", so undo returns to "a".
    value = next->value;
    return true;
}

TInsertEntry::TInsertEntry(TCsfDocument& document, const QByteArray& name, const QString& value)
    : TTableCommand(document, QCoreApplication::translate("TInsertEntry", "Insert")), name(name),
      value(value) {}

void TInsertEntry::redo() {
    InItsLanguage();
    // An empty `taken` means the first redo, run by push, which appends the entry and records its
    // position for Position() and undo.
    if (taken.isEmpty()) {
        position = document.Append(name, value);
        return;
    }
    // A later redo puts back exactly the entry that undo took.
    document.PutBack(taken);
    taken.clear();
}

void TInsertEntry::undo() {
    InItsLanguage();
    taken = document.Take({position});
}

TAddEntries::TAddEntries(TCsfDocument& document, const QList<TNewEntry>& added, const QString& text)
    : TTableCommand(document, text), added(added) {}

void TAddEntries::redo() {
    InItsLanguage();
    if (taken.isEmpty()) {
        QList<std::pair<QByteArray, QString>> entries;
        entries.reserve(added.size());
        for (const TNewEntry& entry : added)
            entries.append({entry.name, entry.value});
        // The positions are kept so that undo can take these same entries.
        positions = document.AppendAll(entries);
        added.clear(); // the table holds them from now on
        return;
    }
    document.PutBack(taken);
    taken.clear();
}

void TAddEntries::undo() {
    InItsLanguage();
    taken = document.Take(positions);
}

// The count picks the text: 1 gives "Delete Entry", 3 gives "Delete 3 Entries".
static QString DeleteText(qsizetype count) {
    return count == 1
               ? QCoreApplication::translate("TDeleteEntries", "Delete Entry")
               : QCoreApplication::translate("TDeleteEntries", "Delete %1 Entries").arg(count);
}

TDeleteEntries::TDeleteEntries(TCsfDocument& document, const QList<int>& positions)
    : TTableCommand(document, DeleteText(positions.size())), positions(positions) {}

void TDeleteEntries::redo() {
    InItsLanguage();
    taken = document.Take(positions);
}

void TDeleteEntries::undo() {
    InItsLanguage();
    document.PutBack(taken);
    // Cleared so the next redo fills it afresh from Take.
    taken.clear();
}

TSetValues::TSetValues(TCsfDocument& document, const QList<TChange>& changes)
    : TTableCommand(document, QCoreApplication::translate("TSetValues", "Import")),
      changes(changes) {
    // `before` runs parallel to `changes`, each captured before any change, so before[i] belongs
    // to changes[i].position.
    before.reserve(changes.size());
    for (const TChange& change : changes)
        before.append(document.Table().Entry(change.position));
}

void TSetValues::redo() {
    InItsLanguage();
    for (const TChange& change : changes)
        document.SetValue(change.position, change.value);
}

void TSetValues::undo() {
    InItsLanguage();
    for (qsizetype i = changes.size() - 1; i >= 0; --i)
        document.SetEntry(changes[i].position, before[i]);
}

TReplaceTexts::TReplaceTexts(TCsfDocument& document, const QList<mReplace::TEntryReplace>& changes,
                             const QString& text)
    : TTableCommand(document, text), changes(changes) {
    // `positions` and `before` run parallel to `changes`, for the single SetEntries call on undo.
    positions.reserve(changes.size());
    before.reserve(changes.size());
    for (const mReplace::TEntryReplace& change : changes) {
        positions.append(change.position);
        before.append(document.Table().Entry(change.position));
    }
}

void TReplaceTexts::redo() {
    InItsLanguage();
    document.SetTexts(changes);
}

void TReplaceTexts::undo() {
    InItsLanguage();
    document.SetEntries(positions, before);
}
