// The edits of a table as undoable commands. Each keeps whole entries, so
// that undo gives back every byte an entry had.
#pragma once

#include "mCSF.h"
#include "mReplace.h"

#include <QUndoCommand>

class TCsfDocument;

// A command on the document's table. A file of several languages shows one
// of them at a time; each command is undone and redone in the language it
// was made in, which the document then shows.
class TTableCommand : public QUndoCommand {
protected:
    TTableCommand(TCsfDocument& document, const QString& text);
    void InItsLanguage();

    TCsfDocument& document;
    int language;
};

class TRenameEntry : public TTableCommand {
public:
    TRenameEntry(TCsfDocument& document, int position, const QByteArray& name);
    void redo() override;
    void undo() override;

private:
    int position;
    QByteArray name;
    t_csf_stringheader before;
};

// Successive edits of one entry's value merge into one step.
class TChangeValue : public TTableCommand {
public:
    TChangeValue(TCsfDocument& document, int position, const QString& value);
    void redo() override;
    void undo() override;
    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    int position;
    QString value;
    t_csf_stringheader before;
};

class TInsertEntry : public TTableCommand {
public:
    TInsertEntry(TCsfDocument& document, const QByteArray& name, const QString& value);
    void redo() override;
    void undo() override;
    int Position() const { return position; }

private:
    QByteArray name;
    QString value;
    int position = 0;
    QList<TCSF::TTakenEntry> taken; // the entry while it is undone
};

// Several new entries at the end of the table, as one step.
class TAddEntries : public TTableCommand {
public:
    struct TNewEntry {
        QByteArray name;
        QString value; // line breaks as single LF characters
    };
    TAddEntries(TCsfDocument& document, const QList<TNewEntry>& added, const QString& text);
    void redo() override;
    void undo() override;

private:
    QList<TNewEntry> added;
    QList<int> positions;
    QList<TCSF::TTakenEntry> taken; // the entries while they are undone
};

class TDeleteEntries : public TTableCommand {
public:
    TDeleteEntries(TCsfDocument& document, const QList<int>& positions);
    void redo() override;
    void undo() override;

private:
    QList<int> positions;
    QList<TCSF::TTakenEntry> taken;
};

// New values for several entries at once: an import, one step.
class TSetValues : public TTableCommand {
public:
    struct TChange {
        int position;
        QString value;
    };
    TSetValues(TCsfDocument& document, const QList<TChange>& changes);
    void redo() override;
    void undo() override;

private:
    QList<TChange> changes;
    QList<t_csf_stringheader> before; // each entry whole, in the order of changes
};

// New names and values for the entries a replace changes, as one step.
class TReplaceTexts : public TTableCommand {
public:
    TReplaceTexts(TCsfDocument& document, const QList<mReplace::TEntryReplace>& changes,
                  const QString& text);
    void redo() override;
    void undo() override;

private:
    QList<mReplace::TEntryReplace> changes;
    QList<int> positions;
    QList<t_csf_stringheader> before; // each entry whole, in the order of changes
};
