/*
 * Holds one table, where it came from, its format and write form, and the undo stack whose clean
 * state is reported as ModifiedChanged. Every load goes through Replace, which resets all of this
 * state and the stack. Edits are pushed as commands, which call back into the Set, Append, Take
 * and PutBack methods; each of these emits AboutToEdit first and a change signal after. For a .str
 * file, the shown language lives in `table` and the others in `languages`, where the shown slot is
 * empty. Name changes, additions and removals are mirrored into the other languages and into
 * `blockOf`, so that every language stays aligned by position.
 */
#include "mDocument.h"

#include "mCommands.h"
#include "mPairing.h"
#include "mReadReport.h"

#include <QFileInfo>
#include <algorithm>

TCsfDocument::TCsfDocument(QObject* parent) : QObject(parent) {
    connect(&undoStack, &QUndoStack::cleanChanged, this,
            [this](bool clean) { emit ModifiedChanged(!clean); });
}

// The stack would announce its clearing to views that are being destroyed
// along with the window.
TCsfDocument::~TCsfDocument() {
    QObject::disconnect(&undoStack, nullptr, nullptr, nullptr);
}

void TCsfDocument::Replace(TCSF&& loaded, TOrigin from, const QString& path,
                           const TArchiveLink& link, const TTableFormat& in,
                           const mSTR::TWriteOptions& found, std::unique_ptr<TStrFile> str) {
    // Read before the stack is cleared, so views learn the document is unchanged when it had been
    // changed.
    const bool wasModified = IsModified();
    strFile = std::move(str);
    languages.clear();
    blockOf.clear();
    takenElsewhere.clear();
    shown = 0;
    if (strFile) {
        // The file's language 0 becomes the table and leaves its slot empty, as the shown slot
        // always is. The `loaded` argument is replaced here, so callers pass an empty table.
        languages = strFile->tables;
        loaded = std::move(languages[0]);
        // At first entry n comes from block n-1; for example, 3 blocks give {0, 1, 2}.
        blockOf.resize(strFile->blocks.size());
        for (size_t b = 0; b < blockOf.size(); ++b)
            blockOf[b] = int(b);
    }
    table = std::move(loaded);
    origin = from;
    format = &in.KeptAs(found);
    form = found;
    fileName = path;
    archive = link;
    linesLeftOut = 0;
    // Runs after fileName and archive are set, because SavePath reads them.
    RememberFileOnDisk();
    undoStack.clear();
    emit TableReset();
    if (wasModified)
        emit ModifiedChanged(false);
}

void TCsfDocument::RememberFileOnDisk() {
    const QFileInfo info(SavePath());
    fileOnDisk = {info.size(), info.lastModified()};
}

bool TCsfDocument::FileChangedOnDisk() const {
    const QFileInfo info(SavePath());
    // An empty save path or a missing file counts as unchanged.
    return !SavePath().isEmpty() && info.exists() &&
           (info.size() != fileOnDisk.size || info.lastModified() != fileOnDisk.time);
}

bool TCsfDocument::IsStrFormat(const TTableFormat& as) const {
    // Formats are compared by address, as they are throughout this file.
    return &as == mFormats::ByName(QStringLiteral("str"));
}

QList<QByteArray> TCsfDocument::Languages() const {
    return strFile ? strFile->codes : QList<QByteArray>();
}

const TCSF& TCsfDocument::LanguageTable(int k) const {
    return k == shown ? table : languages.at(size_t(k));
}

QString TCsfDocument::ContextOf(int i) const {
    // i is 1-based. A -1 block marks an entry added since the read, so it has no context.
    if (!strFile || i < 1 || i > int(blockOf.size()) || blockOf[size_t(i - 1)] < 0)
        return QString();
    return strFile->ContextOf(blockOf[size_t(i - 1)]);
}

void TCsfDocument::ShowLanguage(int k) {
    // A table that is not .str has no languages, so this always returns for one.
    if (k == shown || k < 0 || k >= int(languages.size()))
        return;
    // The first swap moves the table into the shown slot and empties `table`. The second moves
    // language k into `table` and leaves slot k empty. For example, with 0 shown and k = 2, slot 0
    // gets the table and slot 2 becomes empty.
    std::swap(table, languages[size_t(shown)]);
    std::swap(table, languages[size_t(k)]);
    shown = k;
    emit TableReset();
    emit LanguageShown(k);
}

// Written in another format, the table no longer stands for the file: the
// other languages go, and with them the steps made in them.
void TCsfDocument::ForgetStrFile() {
    // Read before clearing. With one language the steps still fit `table`, so the stack is kept.
    const bool several = languages.size() > 1;
    strFile.reset();
    languages.clear();
    blockOf.clear();
    takenElsewhere.clear();
    shown = 0;
    if (several) {
        undoStack.clear();
        emit LanguageShown(0);
    }
}

template <class Change> void TCsfDocument::InOtherLanguages(const Change& change) {
    // The shown slot is empty and is skipped.
    for (size_t k = 0; k < languages.size(); ++k)
        if (int(k) != shown)
            change(languages[k]);
}

mSTRFile::TEdited TCsfDocument::Edited() const {
    mSTRFile::TEdited edited;
    // LanguageTable gives `table` for the shown index, so the list holds every language in the
    // file's order.
    for (int k = 0; k < int(languages.size()); ++k)
        edited.tables.push_back(&LanguageTable(k));
    edited.blockOf = &blockOf;
    return edited;
}

// A .str table written in its own format, of the same encoding, goes back
// into its own file's bytes; in any other, the file's bytes no longer fit.
bool TCsfDocument::WritesStrFile(const TTableFormat& as) const {
    return strFile && &as == format;
}

QByteArray TCsfDocument::BytesIn(const TTableFormat& as, const mSTR::TWriteOptions& kept) const {
    return WritesStrFile(as) ? mSTRFile::Text(*strFile, Edited()) : as.ToBytes(table, kept);
}

void TCsfDocument::LoadFile(const QString& path, const TTableFormat& in, TReadReport* report,
                            const TReadOptions& options) {
    TCSF loaded;
    TReadReport read;
    if (IsStrFormat(in)) {
        auto file = std::make_unique<TStrFile>();
        // Throwing before Replace leaves the document as it was.
        if (!mSTRFile::Load(path, *file, &read))
            throw ENotTableError(mGlobal::NotReadMessage(path, mGlobal::NotRegularFileMessage));
        // An empty table is passed because Replace takes language 0 out of the file.
        Replace(TCSF(), TOrigin::File, path, TArchiveLink(), in, read.Form(), std::move(file));
        if (report)
            *report = read;
        return;
    }
    in.Read(path, loaded, options, &read);
    Replace(std::move(loaded), TOrigin::File, path, TArchiveLink(), in, read.Form());
    // Set after Replace, which zeroes it.
    linesLeftOut = read.LeftOut().skippedLines;
    if (report)
        *report = read;
}

void TCsfDocument::LoadArchiveEntry(const QString& path, const TBIG& index, int i,
                                    TReadReport* report) {
    TCSF loaded;
    TReadReport read;
    const TTableFormat& kept = mFormats::EntryFormat(index, i);
    if (IsStrFormat(kept)) {
        auto file = std::make_unique<TStrFile>();
        if (!mSTRFile::Load(path, *file, &read, {}, index.EntryOffset(i), index.EntrySize(i)))
            throw ENotTableError(mGlobal::NotReadMessage(path, mGlobal::NotRegularFileMessage));
        Replace(TCSF(), TOrigin::ArchiveEntry, QString(),
                {path, index.EntryName(i), index.Occurrence(i)}, kept, read.Form(),
                std::move(file));
        if (report)
            *report = read;
        return;
    }
    const TTableFormat& in = mFormats::ReadArchiveTable(path, index, i, loaded, &read);
    Replace(std::move(loaded), TOrigin::ArchiveEntry, QString(),
            {path, index.EntryName(i), index.Occurrence(i)}, in, read.Form());
    linesLeftOut = read.LeftOut().skippedLines;
    if (report)
        *report = read;
}

void TCsfDocument::ImportINI(const QString& path, TReadReport* report) {
    TCSF imported;
    mFormats::ByName(QStringLiteral("ini"))->Read(path, imported, {}, report);
    // Without a path, SavePath is empty and saving must ask for a file. The format comes from
    // Replace's defaults.
    Replace(std::move(imported), TOrigin::IniImport, QString(), TArchiveLink());
}

void TCsfDocument::NewTable(qint32 languageCode) {
    TCSF made;
    made.NewTable(languageCode);
    Replace(std::move(made), TOrigin::New, QString(), TArchiveLink());
}

void TCsfDocument::Close() {
    Replace(TCSF(), TOrigin::None, QString(), TArchiveLink());
}

void TCsfDocument::SaveAs(const QString& path) {
    SaveAs(path, *format);
}

mSTR::TWriteOptions TCsfDocument::FormIn(const TTableFormat& as) const {
    // The read form survives only a write in the same format; any other format gets default
    // options.
    return &as == format ? form : mSTR::TWriteOptions();
}

void TCsfDocument::SaveAs(const QString& path, const TTableFormat& as) {
    const mSTR::TWriteOptions kept = FormIn(as);
    if (WritesStrFile(as)) {
        mSTRFile::Save(*strFile, Edited(), path);
    } else {
        as.Write(table, path, {nullptr, nullptr, kept});
        // Once written in another format, the table no longer stands for the .str file.
        if (strFile)
            ForgetStrFile();
    }
    format = &as;
    form = kept;
    fileName = path;
    // With the archive cleared, SavePath becomes the new file.
    archive = {};
    linesLeftOut = 0;
    RememberFileOnDisk();
    undoStack.setClean();
}

bool TCsfDocument::Save(const TBIG::TProgress& progress) {
    // No archive: write the file again in the current format.
    if (archive.path.isEmpty()) {
        SaveAs(fileName);
        return true;
    }
    return WriteIntoArchive(archive, *format, progress);
}

bool TCsfDocument::SaveIntoArchive(const QString& path, const TBIG& index, int i,
                                   const TBIG::TProgress& progress) {
    const TArchiveLink link{path, index.EntryName(i), index.Occurrence(i)};
    return WriteIntoArchive(link, FormatForEntry(index, i), progress);
}

const TTableFormat& TCsfDocument::FormatForEntry(const TBIG& index, int i) const {
    const TTableFormat& kept = mFormats::EntryFormat(index, i);
    // When the extensions match, the table's own format is kept, and FormIn then keeps its form
    // too.
    return kept.Extensions() == format->Extensions() ? *format : kept;
}

// The entry's bytes replaced, every other byte of the archive as it was;
// the document then saves there, in that format.
bool TCsfDocument::WriteIntoArchive(const TArchiveLink& link, const TTableFormat& as,
                                    const TBIG::TProgress& progress) {
    TBIG index;
    const mSTR::TWriteOptions kept = FormIn(as);
    // A stopped or failed replace returns before any state changes, so the document stays
    // modified.
    if (!index.ReplaceEntry(link.path, link.entry, BytesIn(as, kept), progress, link.nth))
        return false;
    archive = link;
    format = &as;
    form = kept;
    // With fileName cleared, SavePath and Save go to the archive.
    fileName.clear();
    linesLeftOut = 0;
    RememberFileOnDisk();
    undoStack.setClean();
    return true;
}

void TCsfDocument::Rename(int i, const QByteArray& name) {
    undoStack.push(new TRenameEntry(*this, i, name));
}

void TCsfDocument::ChangeValue(int i, const QString& value) {
    undoStack.push(new TChangeValue(*this, i, value));
}

int TCsfDocument::Insert(const QByteArray& name, const QString& value) {
    auto* command = new TInsertEntry(*this, name, value);
    undoStack.push(command);
    // push has already run redo, so the position is set.
    return command->Position();
}

void TCsfDocument::Delete(const QList<int>& positions) {
    // Sorted and deduplicated; for example, {5, 2, 5} becomes {2, 5}. An empty list pushes no
    // step.
    QList<int> unique = positions;
    std::sort(unique.begin(), unique.end());
    unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    if (!unique.isEmpty())
        undoStack.push(new TDeleteEntries(*this, unique));
}

QList<QByteArray> TCsfDocument::ImportValues(const QList<TImported>& values, int* changed) {
    QList<QByteArray> notFound;
    QList<TSetValues::TChange> changes;
    QString current;
    QList<QByteArray> labels;
    labels.reserve(values.size());
    for (const TImported& imported : values)
        labels.append(imported.label);
    // positions[i] answers values[i]; 0 means no entry has that label.
    const std::vector<int> positions = TPairing::EntriesNamed(table, labels);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const TImported& imported = values[i];
        const int position = positions[size_t(i)];
        if (position == 0) {
            notFound.append(imported.label);
            continue;
        }
        table.ValueInto(position, current);
        // Equal values make no change, so they are neither counted nor part of the step. For
        // example, 4 imports with 1 unchanged and 1 not found give changed = 2.
        if (current != imported.value)
            changes.append({position, imported.value});
    }
    if (changed)
        *changed = int(changes.size());
    if (!changes.isEmpty())
        undoStack.push(new TSetValues(*this, changes));
    return notFound;
}

void TCsfDocument::SetName(int i, const QByteArray& name) {
    emit AboutToEdit();
    table.SetName(i, name);
    // Names are shared by all languages, while values are not, so SetValue touches only the shown
    // table.
    InOtherLanguages([&](TCSF& other) { other.SetName(i, name); });
    emit EntryChanged(i);
}

void TCsfDocument::SetValue(int i, const QString& value) {
    emit AboutToEdit();
    table.SetValue(i, value);
    emit EntryChanged(i);
}

void TCsfDocument::SetEntry(int i, const t_csf_stringheader& entry) {
    emit AboutToEdit();
    table.SetEntry(i, entry);
    // The whole entry comes back in the shown language; FollowName keeps the other languages' name
    // in step with it.
    FollowName(i);
    emit EntryChanged(i);
}

void TCsfDocument::ReplaceTexts(const QList<mReplace::TEntryReplace>& entries,
                                const QString& text) {
    if (!entries.isEmpty())
        undoStack.push(new TReplaceTexts(*this, entries, text));
}

void TCsfDocument::SetTexts(const QList<mReplace::TEntryReplace>& entries) {
    emit AboutToEdit();
    QList<int> positions;
    positions.reserve(entries.size());
    for (const mReplace::TEntryReplace& entry : entries) {
        if (entry.renames) {
            table.SetName(entry.position, entry.name);
            // The other languages follow each new name one entry at a time; values stay in the
            // shown language.
            FollowName(entry.position);
        }
        if (entry.changesValue)
            table.SetValue(entry.position, entry.value);
        positions.append(entry.position);
    }
    emit EntriesChanged(positions);
}

void TCsfDocument::SetEntries(const QList<int>& positions,
                              const QList<t_csf_stringheader>& entries) {
    emit AboutToEdit();
    for (qsizetype i = 0; i < positions.size(); ++i) {
        table.SetEntry(positions[i], entries[i]);
        FollowName(positions[i]);
    }
    emit EntriesChanged(positions);
}

int TCsfDocument::Append(const QByteArray& name, const QString& value) {
    emit AboutToEdit();
    table.AddEntry(name, value);
    AddedElsewhere(name);
    // The new entry is last, so its position is the label count; for example, 10 labels give 11.
    emit EntriesInserted({table.LabelCount()});
    return table.LabelCount();
}

QList<int> TCsfDocument::AppendAll(const QList<std::pair<QByteArray, QString>>& entries) {
    emit AboutToEdit();
    QList<int> positions;
    positions.reserve(entries.size());
    for (const auto& [name, value] : entries) {
        table.AddEntry(name, value);
        AddedElsewhere(name);
        positions.append(table.LabelCount());
    }
    if (!positions.isEmpty())
        emit EntriesInserted(positions);
    return positions;
}

QList<TCSF::TTakenEntry> TCsfDocument::Take(const QList<int>& positions) {
    emit AboutToEdit();
    // Each taken entry carries its old position, which gives the removed list for the other
    // languages and the signal.
    QList<TCSF::TTakenEntry> taken = table.TakeEntries(positions);
    QList<int> removed;
    removed.reserve(taken.size());
    for (const TCSF::TTakenEntry& each : taken)
        removed.append(each.position);
    if (strFile)
        TakeElsewhere(taken, removed);
    emit EntriesRemoved(removed);
    return taken;
}

void TCsfDocument::PutBack(const QList<TCSF::TTakenEntry>& taken) {
    emit AboutToEdit();
    table.PutBackEntries(taken);
    // Only a .str document keeps other languages and blocks to restore.
    if (strFile)
        PutBackElsewhere(taken);
    QList<int> inserted;
    inserted.reserve(taken.size());
    for (const TCSF::TTakenEntry& each : taken)
        inserted.append(each.position);
    emit EntriesInserted(inserted);
}

// The other languages' entry takes the shown one's name.
void TCsfDocument::FollowName(int i) {
    if (languages.empty())
        return;
    const QByteArrayView name = table.NameView(i);
    InOtherLanguages([&](TCSF& other) {
        // A name that already matches is left as it is.
        if (other.NameView(i) != name)
            other.SetName(i, name.toByteArray());
    });
}

// A new label has no text in the other languages, and no block of the file.
void TCsfDocument::AddedElsewhere(const QByteArray& name) {
    if (!strFile)
        return;
    InOtherLanguages([&](TCSF& other) { other.AddEntry(name, QString()); });
    // -1 marks an entry with no block of the file.
    blockOf.push_back(-1);
}

void TCsfDocument::TakeElsewhere(const QList<TCSF::TTakenEntry>& taken, const QList<int>& removed) {
    TTakenElsewhere elsewhere;
    for (const TCSF::TTakenEntry& each : taken)
        elsewhere.keys.append(each.key);
    for (size_t k = 0; k < languages.size(); ++k)
        elsewhere.tables.push_back(int(k) == shown ? QList<TCSF::TTakenEntry>()
                                                   : languages[k].TakeEntries(removed));
    // Erasing from the back keeps the earlier indices valid, and prepending keeps the blocks
    // ascending. For example, removing {2, 5} erases index 4, then index 1, and gives blocks
    // {blockOf[1], blockOf[4]}.
    for (qsizetype j = removed.size() - 1; j >= 0; --j) {
        elsewhere.blocks.prepend(blockOf[size_t(removed[j] - 1)]);
        blockOf.erase(blockOf.begin() + (removed[j] - 1));
    }
    takenElsewhere.append(std::move(elsewhere));
}

// The entries a step puts back are the ones it took, most likely the last
// taken: a step undone and not redone leaves its entries taken for good.
void TCsfDocument::PutBackElsewhere(const QList<TCSF::TTakenEntry>& taken) {
    QList<quint32> keys;
    for (const TCSF::TTakenEntry& each : taken)
        keys.append(each.key);
    // Searches from the newest taking for one with the same keys, in the same order.
    for (qsizetype t = takenElsewhere.size() - 1; t >= 0; --t) {
        if (takenElsewhere[t].keys != keys)
            continue;
        TTakenElsewhere elsewhere = takenElsewhere.takeAt(t);
        for (size_t k = 0; k < languages.size(); ++k)
            if (int(k) != shown)
                languages[k].PutBackEntries(elsewhere.tables[k]);
        for (qsizetype j = 0; j < taken.size(); ++j)
            blockOf.insert(blockOf.begin() + (taken[j].position - 1), elsewhere.blocks[j]);
        return;
    }
}
