// The document the window shows: one table, where it came from, and the
// undo stack that every edit goes through. Views follow it by its signals
// and never copy its entries.
#pragma once

#include "mBIG.h"
#include "mCSF.h"
#include "mFormats.h"
#include "mReplace.h"
#include "mSTRFile.h"

#include <QDateTime>
#include <QObject>
#include <QUndoStack>
#include <memory>
#include <vector>

class TCsfDocument : public QObject {
    Q_OBJECT

public:
    enum class TOrigin { None, File, ArchiveEntry, IniImport, New };

    explicit TCsfDocument(QObject* parent = nullptr);
    ~TCsfDocument() override;

    const TCSF& Table() const { return table; }
    QUndoStack* UndoStack() { return &undoStack; }
    TOrigin Origin() const { return origin; }
    // The format the table was read in, which Save writes back (a .str file
    // of one byte a character is in the game's one-byte .str).
    const TTableFormat& Format() const { return *format; }
    // The line ends and byte order mark of the .str file or entry it was
    // read from, which Save, and Save As in the same format, keep.
    const mSTR::TWriteOptions& Form() const { return form; }
    // The file Save writes to; empty when the table has none yet.
    QString FileName() const { return fileName; }
    // The archive and its entry the table was read from, which Save writes
    // back into; empty otherwise, also once Save As gave the table a file.
    QString ArchivePath() const { return archive.path; }
    QByteArray ArchiveEntry() const { return archive.entry; }
    // The file or the archive Save writes to; empty when it must ask.
    QString SavePath() const { return archive.path.isEmpty() ? fileName : archive.path; }
    // Changed since it was read or last saved: the stack is off its clean index.
    bool IsModified() const { return !undoStack.isClean(); }
    // True when another program replaced or changed the file (or archive)
    // Save writes to since it was read or saved here: its size or
    // modification time differ.
    bool FileChangedOnDisk() const;
    // How many lines of the file or entry the table was read from the table
    // does not hold (lines of a .str block the game skips): Save would write
    // it without them.
    int LinesLeftOut() const { return linesLeftOut; }

    // A .str table keeps the file it was read from (mSTRFile): Save writes
    // its bytes back with only the lines of what changed rewritten. Null for
    // a table of any other format.
    const TStrFile* StrFile() const { return strFile.get(); }
    // The codes of the languages of a .str file of several ("US", "DE", ...),
    // in the file's order; empty for any other table.
    QList<QByteArray> Languages() const;
    // The language the table shows and edits: an index into Languages(), 0
    // for a table of one language.
    int ShownLanguage() const { return shown; }
    // The table becomes language k's texts (the undo stack stays: each step
    // goes back in its own language); announced as TableReset and
    // LanguageShown. Nothing happens for a k out of range.
    void ShowLanguage(int k);
    // Language k's table, every language with the same labels in the same
    // order; the shown one is Table().
    const TCSF& LanguageTable(int k) const;
    // The "// context:" comments of entry i's block in a .str file, one a
    // line; empty without.
    QString ContextOf(int i) const;

    // Each replaces the table with the one the file holds and starts a fresh
    // undo stack. The readers' errors (ENotTableError for a file that is not
    // a table) are raised, leaving the document as it was. The notes of the
    // read go into the report, when given.
    void LoadFile(const QString& path, const TTableFormat& in = mFormats::Csf(),
                  TReadReport* report = nullptr, const TReadOptions& options = {});
    // Entry i of the archive's index, read from path in the format its name
    // opens in (.csf or .str).
    void LoadArchiveEntry(const QString& path, const TBIG& index, int i,
                          TReadReport* report = nullptr);
    void ImportINI(const QString& path, TReadReport* report = nullptr);
    void NewTable(qint32 languageCode);
    void Close();
    // Writes the table to path, which Save uses from then on, and marks the
    // document unchanged.
    void SaveAs(const QString& path);
    // The same in that format, which Save uses from then on.
    void SaveAs(const QString& path, const TTableFormat& as);
    // Writes the table to SavePath() in its format: the file, or the entry in
    // its archive with the rest of the archive as it was. False, with nothing
    // written and the document still changed, when progress stopped it.
    bool Save(const TBIG::TProgress& progress = nullptr);
    // Writes the table into entry i of the archive at path, whose index is
    // given, in FormatForEntry, every other byte of the archive as it was;
    // Save writes there from then on. False, with nothing written, when
    // progress stopped it.
    bool SaveIntoArchive(const QString& path, const TBIG& index, int i,
                         const TBIG::TProgress& progress = nullptr);
    // The format the entry is kept in (mFormats::EntryFormat); the table's
    // own, in its form, when that takes the entry's name (a .str table into
    // a .str entry).
    const TTableFormat& FormatForEntry(const TBIG& index, int i) const;

    // Edits, each one step on the undo stack. Positions are 1-based.
    void Rename(int i, const QByteArray& name);
    // Successive value edits of the same entry are one step.
    void ChangeValue(int i, const QString& value);
    // The new entry goes last; its position is returned.
    int Insert(const QByteArray& name, const QString& value);
    void Delete(const QList<int>& positions);
    // Gives each entry the value imported for it, as one step: the nth value
    // of a label (ASCII letters folded) goes to the nth entry of that label.
    // Returns the labels no entry stands for, in order.
    struct TImported {
        QByteArray label;
        QString value;
    };
    // How many entries changed goes into changed, when given.
    QList<QByteArray> ImportValues(const QList<TImported>& values, int* changed = nullptr);
    // The names and values a replace gives the entries (ascending positions),
    // as one step that text names.
    void ReplaceTexts(const QList<mReplace::TEntryReplace>& entries, const QString& text);

    // The changes the commands make, each announced to the views.
    void SetName(int i, const QByteArray& name);
    void SetValue(int i, const QString& value);
    void SetEntry(int i, const t_csf_stringheader& entry);
    // Many entries at once, announced at once (positions ascending).
    void SetTexts(const QList<mReplace::TEntryReplace>& entries);
    void SetEntries(const QList<int>& positions, const QList<t_csf_stringheader>& entries);
    int Append(const QByteArray& name, const QString& value);
    // The entries go last, announced at once; their positions are returned.
    QList<int> AppendAll(const QList<std::pair<QByteArray, QString>>& entries);
    QList<TCSF::TTakenEntry> Take(const QList<int>& positions);
    void PutBack(const QList<TCSF::TTakenEntry>& taken);

signals:
    // An edit is about to change the table (the set functions above).
    void AboutToEdit();
    // The whole table was replaced.
    void TableReset();
    // Entries now stand at these positions (ascending).
    void EntriesInserted(const QList<int>& positions);
    // Entries that stood at these positions (ascending) are gone.
    void EntriesRemoved(const QList<int>& positions);
    void EntryChanged(int position);
    // The names or values of the entries at these positions (ascending) changed.
    void EntriesChanged(const QList<int>& positions);
    void ModifiedChanged(bool modified);
    // ShowLanguage changed the language the table shows.
    void LanguageShown(int k);

private:
    TCSF table;
    TOrigin origin = TOrigin::None;
    const TTableFormat* format = &mFormats::Csf();
    mSTR::TWriteOptions form;
    QString fileName;
    struct TArchiveLink {
        QString path;
        QByteArray entry;
        int nth = 1; // which of the entries with that name
    } archive;
    struct {
        qint64 size = -1;
        QDateTime time;
    } fileOnDisk; // the file as it was when read or written here
    QUndoStack undoStack;
    int linesLeftOut = 0;
    // Of a .str table: the file as read, the tables of the languages not
    // shown (the shown one's place is empty), and for each entry the block
    // it was read from (-1: added since).
    std::unique_ptr<TStrFile> strFile;
    std::vector<TCSF> languages;
    std::vector<int> blockOf;
    int shown = 0;
    // What Take took out of the other languages, until PutBack puts it back.
    struct TTakenElsewhere {
        QList<quint32> keys; // of the shown table's taken entries
        std::vector<QList<TCSF::TTakenEntry>> tables;
        QList<int> blocks;
    };
    QList<TTakenElsewhere> takenElsewhere;

    void RememberFileOnDisk();
    bool IsStrFormat(const TTableFormat& as) const;
    mSTRFile::TEdited Edited() const;
    bool WritesStrFile(const TTableFormat& as) const;
    QByteArray BytesIn(const TTableFormat& as, const mSTR::TWriteOptions& kept) const;
    // Each of the other languages' tables, to follow a change of names and entries.
    template <class Change> void InOtherLanguages(const Change& change);
    void ForgetStrFile();
    void FollowName(int i);
    void AddedElsewhere(const QByteArray& name);
    void TakeElsewhere(const QList<TCSF::TTakenEntry>& taken, const QList<int>& removed);
    void PutBackElsewhere(const QList<TCSF::TTakenEntry>& taken);
    bool WriteIntoArchive(const TArchiveLink& link, const TTableFormat& as,
                          const TBIG::TProgress& progress);

    // The form a write in that format keeps: the table's own in its format.
    mSTR::TWriteOptions FormIn(const TTableFormat& as) const;

    // The views hear of the new table once its origin is all set.
    void Replace(TCSF&& loaded, TOrigin from, const QString& path, const TArchiveLink& link,
                 const TTableFormat& in = mFormats::Csf(), const mSTR::TWriteOptions& found = {},
                 std::unique_ptr<TStrFile> str = nullptr);
};
