#include "mCommands.h"

#include "mDocument.h"

#include <QCoreApplication>

TRenameEntry::TRenameEntry(TCsfDocument& document, int position, const QByteArray& name)
    : QUndoCommand(QCoreApplication::translate("TRenameEntry", "Rename")), document(document),
      position(position), name(name), before(document.Table().Entry(position)) {}

void TRenameEntry::redo() {
    document.SetName(position, name);
}

void TRenameEntry::undo() {
    document.SetEntry(position, before);
}

TChangeValue::TChangeValue(TCsfDocument& document, int position, const QString& value)
    : QUndoCommand(QCoreApplication::translate("TChangeValue", "Edit Value")), document(document),
      position(position), value(value), before(document.Table().Entry(position)) {}

void TChangeValue::redo() {
    document.SetValue(position, value);
}

void TChangeValue::undo() {
    document.SetEntry(position, before);
}

bool TChangeValue::mergeWith(const QUndoCommand* other) {
    const auto* next = static_cast<const TChangeValue*>(other);
    if (next->position != position)
        return false;
    value = next->value;
    return true;
}

TInsertEntry::TInsertEntry(TCsfDocument& document, const QByteArray& name, const QString& value)
    : QUndoCommand(QCoreApplication::translate("TInsertEntry", "Insert")), document(document),
      name(name), value(value) {}

void TInsertEntry::redo() {
    if (taken.isEmpty()) {
        position = document.Append(name, value);
        return;
    }
    document.PutBack(taken);
    taken.clear();
}

void TInsertEntry::undo() {
    taken = document.Take({position});
}

TAddEntries::TAddEntries(TCsfDocument& document, const QList<TNewEntry>& added, const QString& text)
    : QUndoCommand(text), document(document), added(added) {}

void TAddEntries::redo() {
    if (taken.isEmpty()) {
        QList<std::pair<QByteArray, QString>> entries;
        entries.reserve(added.size());
        for (const TNewEntry& entry : added)
            entries.append({entry.name, entry.value});
        positions = document.AppendAll(entries);
        added.clear(); // the table holds them from now on
        return;
    }
    document.PutBack(taken);
    taken.clear();
}

void TAddEntries::undo() {
    taken = document.Take(positions);
}

static QString DeleteText(qsizetype count) {
    return count == 1
               ? QCoreApplication::translate("TDeleteEntries", "Delete Entry")
               : QCoreApplication::translate("TDeleteEntries", "Delete %1 Entries").arg(count);
}

TDeleteEntries::TDeleteEntries(TCsfDocument& document, const QList<int>& positions)
    : QUndoCommand(DeleteText(positions.size())), document(document), positions(positions) {}

void TDeleteEntries::redo() {
    taken = document.Take(positions);
}

void TDeleteEntries::undo() {
    document.PutBack(taken);
    taken.clear();
}

TSetValues::TSetValues(TCsfDocument& document, const QList<TChange>& changes)
    : QUndoCommand(QCoreApplication::translate("TSetValues", "Import")), document(document),
      changes(changes) {
    before.reserve(changes.size());
    for (const TChange& change : changes)
        before.append(document.Table().Entry(change.position));
}

void TSetValues::redo() {
    for (const TChange& change : changes)
        document.SetValue(change.position, change.value);
}

void TSetValues::undo() {
    for (qsizetype i = changes.size() - 1; i >= 0; --i)
        document.SetEntry(changes[i].position, before[i]);
}

TReplaceTexts::TReplaceTexts(TCsfDocument& document, const QList<mReplace::TEntryReplace>& changes,
                             const QString& text)
    : QUndoCommand(text), document(document), changes(changes) {
    positions.reserve(changes.size());
    before.reserve(changes.size());
    for (const mReplace::TEntryReplace& change : changes) {
        positions.append(change.position);
        before.append(document.Table().Entry(change.position));
    }
}

void TReplaceTexts::redo() {
    document.SetTexts(changes);
}

void TReplaceTexts::undo() {
    document.SetEntries(positions, before);
}
