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
                           const mSTR::TWriteOptions& found) {
    const bool wasModified = IsModified();
    table = std::move(loaded);
    origin = from;
    format = &in.KeptAs(found);
    form = found;
    fileName = path;
    archive = link;
    linesLeftOut = 0;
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
    return !SavePath().isEmpty() && info.exists() &&
           (info.size() != fileOnDisk.size || info.lastModified() != fileOnDisk.time);
}

void TCsfDocument::LoadFile(const QString& path, const TTableFormat& in, TReadReport* report,
                            const TReadOptions& options) {
    TCSF loaded;
    TReadReport read;
    in.Read(path, loaded, options, &read);
    Replace(std::move(loaded), TOrigin::File, path, TArchiveLink(), in, read.Form());
    linesLeftOut = read.LeftOut().skippedLines;
    if (report)
        *report = read;
}

void TCsfDocument::LoadArchiveEntry(const QString& path, const TBIG& index, int i,
                                    TReadReport* report) {
    TCSF loaded;
    TReadReport read;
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
    return &as == format ? form : mSTR::TWriteOptions();
}

void TCsfDocument::SaveAs(const QString& path, const TTableFormat& as) {
    const mSTR::TWriteOptions kept = FormIn(as);
    as.Write(table, path, {nullptr, nullptr, kept});
    format = &as;
    form = kept;
    fileName = path;
    archive = {};
    linesLeftOut = 0;
    RememberFileOnDisk();
    undoStack.setClean();
}

bool TCsfDocument::Save(const TBIG::TProgress& progress) {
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
    return kept.Extensions() == format->Extensions() ? *format : kept;
}

// The entry's bytes replaced, every other byte of the archive as it was;
// the document then saves there, in that format.
bool TCsfDocument::WriteIntoArchive(const TArchiveLink& link, const TTableFormat& as,
                                    const TBIG::TProgress& progress) {
    TBIG index;
    const mSTR::TWriteOptions kept = FormIn(as);
    if (!index.ReplaceEntry(link.path, link.entry, as.ToBytes(table, kept), progress, link.nth))
        return false;
    archive = link;
    format = &as;
    form = kept;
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
    return command->Position();
}

void TCsfDocument::Delete(const QList<int>& positions) {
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
    const std::vector<int> positions = TPairing::EntriesNamed(table, labels);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const TImported& imported = values[i];
        const int position = positions[size_t(i)];
        if (position == 0) {
            notFound.append(imported.label);
            continue;
        }
        table.ValueInto(position, current);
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
        if (entry.renames)
            table.SetName(entry.position, entry.name);
        if (entry.changesValue)
            table.SetValue(entry.position, entry.value);
        positions.append(entry.position);
    }
    emit EntriesChanged(positions);
}

void TCsfDocument::SetEntries(const QList<int>& positions,
                              const QList<t_csf_stringheader>& entries) {
    emit AboutToEdit();
    for (qsizetype i = 0; i < positions.size(); ++i)
        table.SetEntry(positions[i], entries[i]);
    emit EntriesChanged(positions);
}

int TCsfDocument::Append(const QByteArray& name, const QString& value) {
    emit AboutToEdit();
    table.AddEntry(name, value);
    emit EntriesInserted({table.LabelCount()});
    return table.LabelCount();
}

QList<int> TCsfDocument::AppendAll(const QList<std::pair<QByteArray, QString>>& entries) {
    emit AboutToEdit();
    QList<int> positions;
    positions.reserve(entries.size());
    for (const auto& [name, value] : entries) {
        table.AddEntry(name, value);
        positions.append(table.LabelCount());
    }
    if (!positions.isEmpty())
        emit EntriesInserted(positions);
    return positions;
}

QList<TCSF::TTakenEntry> TCsfDocument::Take(const QList<int>& positions) {
    emit AboutToEdit();
    QList<TCSF::TTakenEntry> taken = table.TakeEntries(positions);
    QList<int> removed;
    removed.reserve(taken.size());
    for (const TCSF::TTakenEntry& each : taken)
        removed.append(each.position);
    emit EntriesRemoved(removed);
    return taken;
}

void TCsfDocument::PutBack(const QList<TCSF::TTakenEntry>& taken) {
    emit AboutToEdit();
    table.PutBackEntries(taken);
    QList<int> inserted;
    inserted.reserve(taken.size());
    for (const TCSF::TTakenEntry& each : taken)
        inserted.append(each.position);
    emit EntriesInserted(inserted);
}
