// The edits of a table as undoable commands. Each keeps whole entries, so
// that undo gives back every byte an entry had.
#pragma once

#include "mCSF.h"
#include "mReplace.h"

#include <QUndoCommand>

class TCsfDocument;

class TRenameEntry : public QUndoCommand {
public:
    TRenameEntry(TCsfDocument& document, int position, const QByteArray& name);
    void redo() override;
    void undo() override;

private:
    TCsfDocument& document;
    int position;
    QByteArray name;
    t_csf_stringheader before;
};

// Successive edits of one entry's value merge into one step.
class TChangeValue : public QUndoCommand {
public:
    TChangeValue(TCsfDocument& document, int position, const QString& value);
    void redo() override;
    void undo() override;
    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    TCsfDocument& document;
    int position;
    QString value;
    t_csf_stringheader before;
};

class TInsertEntry : public QUndoCommand {
public:
    TInsertEntry(TCsfDocument& document, const QByteArray& name, const QString& value);
    void redo() override;
    void undo() override;
    int Position() const { return position; }

private:
    TCsfDocument& document;
    QByteArray name;
    QString value;
    int position = 0;
    QList<TCSF::TTakenEntry> taken; // the entry while it is undone
};

// Several new entries at the end of the table, as one step.
class TAddEntries : public QUndoCommand {
public:
    struct TNewEntry {
        QByteArray name;
        QString value; // line breaks as single LF characters
    };
    TAddEntries(TCsfDocument& document, const QList<TNewEntry>& added, const QString& text);
    void redo() override;
    void undo() override;

private:
    TCsfDocument& document;
    QList<TNewEntry> added;
    QList<int> positions;
    QList<TCSF::TTakenEntry> taken; // the entries while they are undone
};

class TDeleteEntries : public QUndoCommand {
public:
    TDeleteEntries(TCsfDocument& document, const QList<int>& positions);
    void redo() override;
    void undo() override;

private:
    TCsfDocument& document;
    QList<int> positions;
    QList<TCSF::TTakenEntry> taken;
};

// New values for several entries at once: an import, one step.
class TSetValues : public QUndoCommand {
public:
    struct TChange {
        int position;
        QString value;
    };
    TSetValues(TCsfDocument& document, const QList<TChange>& changes);
    void redo() override;
    void undo() override;

private:
    TCsfDocument& document;
    QList<TChange> changes;
    QList<t_csf_stringheader> before; // each entry whole, in the order of changes
};

// New names and values for the entries a replace changes, as one step.
class TReplaceTexts : public QUndoCommand {
public:
    TReplaceTexts(TCsfDocument& document, const QList<mReplace::TEntryReplace>& changes,
                  const QString& text);
    void redo() override;
    void undo() override;

private:
    TCsfDocument& document;
    QList<mReplace::TEntryReplace> changes;
    QList<int> positions;
    QList<t_csf_stringheader> before; // each entry whole, in the order of changes
};
