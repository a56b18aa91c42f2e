/*
 * Reads a .str file into a TStrFile (its bytes, blocks, text lines and one table per language) and
 * writes edited tables back so that every unchanged part keeps its original bytes. Read runs
 * mSTR::ReadFile and then LearnStyle, which records the line end, indentation and block spacing
 * that new lines copy. TWriter walks the edited entries in table order and passes their output
 * through TPieces. Runs of original bytes go to the write callback as views into file.bytes, so
 * the file must outlive the write. Only changed labels and text lines are spliced in, deleted
 * blocks leave just their heading comments, and new entries become new blocks.
 */
#include "mSTRFile.h"

#include "mGlobal.h"
#include "mLanguages.h"
#include "mReadReport.h"
#include "mSTR.h"

#include <algorithm>

namespace {

// A line with no byte from 0x80 up reads the same as UTF-8 and as Latin-1, so the encoding
// question only arises when this is true.
bool HasHighBytes(QByteArrayView bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) >= 0x80; });
}

// The text as it stands between the quotes: line breaks, tabs, quotes and
// backslashes escaped; what the game cannot read back (a NUL, CR and the
// other blanks it reads as spaces, lone surrogates) replaced, as mSTR's
// writer does.
QString Escaped(QStringView value) {
    QString text;
    text.reserve(value.size() + 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        // A nonzero letter means the character is written as a backslash followed by that letter,
        // as in a line break becoming \n.
        if (const char letter = mSTR::EscapeLetter(c)) {
            text += u'\\';
            text += QLatin1Char(letter);
            continue;
        }
        switch (c) {
        // The game reads these blanks inside quotes as spaces, so they are written as spaces and
        // read back the same.
        case u'\r':
        case u'\v':
        case u'\f':
            text += u' ';
            break;
        // A NUL is dropped, since the form cannot hold it.
        case 0:
            break;
        default:
            // A valid high and low surrogate pair is copied as both units, and the index skips the
            // low one; a surrogate without its partner becomes U+FFFD.
            if (QChar::isHighSurrogate(c) && i + 1 < value.size() &&
                QChar::isLowSurrogate(value[i + 1].unicode())) {
                text += value.sliced(i, 2);
                ++i;
            } else if (QChar::isSurrogate(c)) {
                text += QChar(0xFFFD);
            } else {
                text += QChar(c);
            }
        }
    }
    return text;
}

// A line made of bytes kept and new characters that reads back as written:
// in a Latin-1 file the characters as Latin-1 where the line then is not
// UTF-8 (which would be read as UTF-8), else as UTF-8 where the line then is
// UTF-8; empty when neither reads back.
QByteArray LineOf(bool latin1, QByteArrayView before, QStringView middle, QByteArrayView after) {
    QByteArray line;
    // FitsOneByte excludes U+00FF, because a 0xFF byte ends the file for the game.
    const bool fitsLatin1 = std::all_of(middle.begin(), middle.end(), mSTR::FitsOneByte);
    if (latin1 && fitsLatin1) {
        line.append(before).append(middle.toLatin1()).append(after);
        // The Latin-1 bytes are kept when the line has no high byte, or when it is not valid
        // UTF-8, so the reader falls back to Latin-1. For example, "Ã©" as Latin-1 is C3 A9, which
        // is valid UTF-8 for "é", so that line is rebuilt as UTF-8 instead.
        if (!HasHighBytes(line) || mGlobal::FirstNotUtf8(line) >= 0)
            return line;
        line.clear();
    }
    // The kept bytes around the middle may be Latin-1 high bytes that make the UTF-8 line invalid;
    // the result is then empty and the caller builds a line without them.
    line.append(before).append(middle.toUtf8()).append(after);
    if (mGlobal::FirstNotUtf8(line) < 0)
        return line;
    return QByteArray();
}

// Two entries count as the same when both lack a string, or when both have one with equal extra
// text and equal value; one and other are the caller's scratch strings.
bool SameText(const TCSF& a, int i, const TCSF& b, int j, QString& one, QString& other) {
    const bool hasString = a.StringCountOf(i) >= 1;
    if (hasString != (b.StringCountOf(j) >= 1))
        return false;
    if (!hasString)
        return true;
    if (a.ExtraView(i) != b.ExtraView(j))
        return false;
    a.ValueInto(i, one);
    b.ValueInto(j, other);
    return one == other;
}

[[noreturn]] void RefuseName(QByteArrayView name, int position) {
    QString shown = mGlobal::Shortened(name);
    // CR and LF are shown escaped so the error message stays on one line.
    shown.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
    throw EConvertError(QStringLiteral("The label of entry %1, \"%2\", cannot be written to a "
                                       ".str file: a name may not be empty or END, start with "
                                       "\"//\" or a quote, hold a line break, nor start or end "
                                       "with a blank, or it would not read back.")
                            .arg(position)
                            .arg(shown));
}

// The output in pieces as they are made: a run of the file's own bytes is
// handed on as it stands in them, however long, without a copy; lines made
// anew are gathered until the next run.
class TPieces {
public:
    TPieces(QByteArrayView bytes, const mSTRFile::TWrite& write) : bytes(bytes), write(write) {}

    // A range that starts where the open run ends extends it; for example, Keep(0,10) then
    // Keep(10,25) is handed on as one slice 0..25. keptTo of -1 means no run is open.
    void Keep(qint64 from, qint64 to) {
        if (from >= to)
            return;
        if (from != keptTo) {
            Flush();
            keptFrom = from;
        }
        keptTo = to;
        size += to - from;
        // The last byte is remembered so EndsWithLineBreak works without looking at the pieces
        // already handed on.
        last = bytes[to - 1];
    }
    void Add(QByteArrayView piece) {
        if (piece.isEmpty())
            return;
        // The open run is flushed first, which keeps output order and ensures made is always empty
        // while a run is open.
        FlushKept();
        made.append(piece);
        size += piece.size();
        last = piece.back();
    }
    void Flush() {
        FlushKept();
        if (!made.isEmpty())
            write(made);
        made.resize(0);
    }
    qint64 Size() const { return size; }
    bool EndsWithLineBreak() const { return last == '\n'; }

private:
    const QByteArrayView bytes;
    const mSTRFile::TWrite& write;
    qint64 keptFrom = 0;
    qint64 keptTo = -1;
    QByteArray made;
    qint64 size = 0;
    char last = 0;

    void FlushKept() {
        if (keptTo > keptFrom)
            write(bytes.sliced(keptFrom, keptTo - keptFrom));
        keptFrom = 0;
        keptTo = -1;
    }
};

class TWriter {
public:
    // blockOf gives, for each entry (position i+1), the index of the block it was read from, or -1
    // for a new entry; it is dereferenced, so edited.blockOf must be set.
    TWriter(const TStrFile& file, const mSTRFile::TEdited& edited, const mSTRFile::TWrite& write)
        : file(file), bytes(file.bytes), tables(edited.tables), blockOf(*edited.blockOf),
          out(bytes, write) {}

    void Write() {
        // The bytes before the first block are kept as they stand.
        out.Keep(0, file.bodyStart);
        // A block that no entry refers to has been deleted.
        std::vector<bool> kept(file.blocks.size(), false);
        for (int b : blockOf)
            if (b >= 0)
                kept[size_t(b)] = true;
        int last = -1; // the last block written, in the file's order
        // Entries are written in table order. For example, with blocks 0, 1 and 2 and blockOf {2,
        // 0}, deleted block 1 leaves its heading comments, then block 2 is written as entry 1 and
        // block 0 as entry 2.
        for (size_t i = 0; i < blockOf.size(); ++i) {
            const int b = blockOf[i];
            if (b < 0) {
                NewBlock(int(i) + 1);
                continue;
            }
            for (int d = last + 1; d < b; ++d)
                if (!kept[size_t(d)])
                    KeepCommentsOf(d);
            // last only grows, so a block moved earlier does not cause the comments of deleted
            // blocks to be emitted twice.
            last = std::max(last, b);
            Block(b, int(i) + 1);
        }
        for (int d = last + 1; d < int(file.blocks.size()); ++d)
            if (!kept[size_t(d)])
                KeepCommentsOf(d);
        // The tail after the last block starts on its own line.
        if (file.tailStart < bytes.size())
            EndLine();
        out.Keep(file.tailStart, bytes.size());
        out.Flush();
    }

private:
    struct TSplice {
        qint64 from;
        qint64 to;
        QByteArray with;
    };

    const TStrFile& file;
    const QByteArrayView bytes;
    const std::vector<const TCSF*>& tables;
    const std::vector<int>& blockOf;
    TPieces out;
    std::vector<TSplice> splices; // of the block being written
    QString one;
    QString other;

    QByteArrayView Bytes(qint64 from, qint64 to) const { return bytes.sliced(from, to - from); }

    // What goes on after the last thing written starts on a line of its own.
    void EndLine() {
        // A line end is added only when something beyond the header has been written, so an empty
        // body gets no stray line break.
        if (out.Size() > file.bodyStart && !out.EndsWithLineBreak())
            out.Add(file.lineEnd);
    }

    // Of a deleted block, the comments of the gap before it that are not
    // its own (a heading of the blocks after it): up to their last line.
    void KeepCommentsOf(int d) {
        const TStrBlock& block = file.blocks[size_t(d)];
        // keptEnd moves to the end of each non-blank line, so the trailing blank lines of the gap
        // are dropped with the block.
        qint64 keptEnd = block.gapStart;
        qint64 at = block.gapStart;
        while (at < block.ownStart) {
            qint64 next = bytes.indexOf('\n', at);
            next = next < 0 || next + 1 > block.ownStart ? block.ownStart : next + 1;
            if (!mSTR::TrimmedLine(Bytes(at, next)).isEmpty())
                keptEnd = next;
            at = next;
        }
        out.Keep(block.gapStart, keptEnd);
    }

    // Labels are read from the table of language 0 only.
    QByteArrayView NameAt(int position) const { return tables[0]->NameView(position); }

    void CheckName(int position) const {
        if (!mSTR::CanName(NameAt(position)))
            RefuseName(NameAt(position), position);
    }

    QByteArray LabelLine(QByteArrayView before, int position, QByteArrayView after) const {
        const QString name = QString::fromLatin1(NameAt(position));
        QByteArray line = LineOf(file.latin1, before, name, after);
        // When the kept bytes around the name do not read back, the label is written on a bare
        // line with the file's line end.
        return line.isEmpty() ? LineOf(false, {}, name, file.lineEnd) : line;
    }

    // The new text line of language k for the entry: the kept bytes around
    // its text where they still read back, else a line made anew.
    QByteArray TextLine(int k, int position, QByteArrayView before, QByteArrayView after,
                        QByteArrayView lineEnd) {
        const TCSF& table = *tables[size_t(k)];
        table.ValueInto(position, one);
        // The opening quote stays in before, and the closing quote is added here so the whole text
        // goes through LineOf as one piece.
        const QString text = Escaped(one) + u'"';
        QByteArray line = LineOf(file.latin1, before, text, after.toByteArray().append(lineEnd));
        if (!line.isEmpty())
            return line;
        // The fallback is a fresh line with the learned indentation, language code and speech
        // name.
        return LineOf(false, NewLineStart(k), text, SpeechPart(k, position).append(lineEnd));
    }

    // For a multi-language file with indentation "  " and code "de", this gives the start   de: ".
    QByteArray NewLineStart(int k) const {
        QByteArray start = file.indent;
        if (file.IsMultiLanguage())
            start.append(file.codes[k]).append(": ");
        return start.append('"');
    }

    QByteArray SpeechPart(int k, int position) const {
        const QByteArrayView speech = tables[size_t(k)]->ExtraView(position);
        // An extra text that would not read back as a speech name is left out, together with its
        // space.
        return mSTR::CanBeSpeechName(speech) ? QByteArray(" ").append(speech) : QByteArray();
    }

    bool HasString(int k, int position) const {
        return tables[size_t(k)]->StringCountOf(position) >= 1;
    }

    const TStrTextLine* LineOfLanguage(const TStrBlock& block, int language) const {
        for (int l = block.firstLine; l < block.firstLine + block.lineCount; ++l)
            if (file.lines[size_t(l)].language == language)
                return &file.lines[size_t(l)];
        return nullptr;
    }

    // Where a line of language k that the block lacks goes: before the line
    // of the next language the block has, else before END.
    qint64 InsertAt(const TStrBlock& block, int k) const {
        for (int l = block.firstLine; l < block.firstLine + block.lineCount; ++l)
            if (file.lines[size_t(l)].language > k)
                return file.lines[size_t(l)].start;
        return block.endStart;
    }

    // An entry whose bytes are still the ones read is unchanged without a
    // look at its text; only an edited one is compared.
    bool SameAsRead(int k, int position, int b) {
        const TCSF& now = *tables[size_t(k)];
        const TCSF& read = file.tables[size_t(k)];
        // Table positions are 1-based, so block b holds entry b+1 of the read tables.
        return now.SameStoredEntry(position, read, b + 1) ||
               SameText(now, position, read, b + 1, one, other);
    }

    void Block(int b, int position) {
        const TStrBlock& block = file.blocks[size_t(b)];
        splices.clear();
        // The label is rewritten only when its name actually differs, and the name is checked
        // before anything is spliced.
        if (!tables[0]->SameStoredEntry(position, file.tables[0], b + 1) &&
            NameAt(position) != file.tables[0].NameView(b + 1)) {
            CheckName(position);
            splices.push_back({block.labelStart, block.labelEnd,
                               LabelLine(Bytes(block.labelStart, block.nameAt), position,
                                         Bytes(block.nameEnd, block.labelEnd))});
        }
        for (int k = 0; k < int(tables.size()); ++k) {
            if (SameAsRead(k, position, b))
                continue;
            // A single-language file marks its lines with language -1.
            const TStrTextLine* line = LineOfLanguage(block, file.IsMultiLanguage() ? k : -1);
            const bool speechKept =
                tables[size_t(k)]->ExtraView(position) == file.tables[size_t(k)].ExtraView(b + 1);
            // A language whose string is gone has its whole line removed.
            if (line && !HasString(k, position)) {
                splices.push_back({line->start, line->end, QByteArray()});
            } else if (line) {
                const QByteArray after =
                    speechKept ? Bytes(line->closeAt + 1, line->contentEnd).toByteArray()
                               : SpeechPart(k, position);
                splices.push_back({line->start, line->end,
                                   TextLine(k, position, Bytes(line->start, line->openAt + 1),
                                            after, Bytes(line->contentEnd, line->end))});
            } else {
                const qint64 at = InsertAt(block, k);
                splices.push_back({at, at,
                                   TextLine(k, position, NewLineStart(k), SpeechPart(k, position),
                                            file.lineEnd)});
            }
        }
        // The block's own bytes must start on a line of their own, even after a new block or a
        // kept run without a final line break.
        EndLine();
        // The stable sort keeps the insertions at the same position in language order.
        std::stable_sort(splices.begin(), splices.end(),
                         [](const TSplice& a, const TSplice& z) { return a.from < z.from; });
        // The gap before the block, holding its comments, is kept along with the block.
        qint64 at = block.gapStart;
        for (const TSplice& splice : splices) {
            out.Keep(at, splice.from);
            out.Add(splice.with);
            at = splice.to;
        }
        out.Keep(at, block.end);
    }

    void NewBlock(int position) {
        // An unwritable name raises before any byte of this block is added.
        CheckName(position);
        EndLine();
        // A blank line separates blocks only when the file's style has one, and never right after
        // the header.
        if (file.blankBetween && out.Size() > file.bodyStart)
            out.Add(file.lineEnd);
        out.Add(LabelLine({}, position, file.lineEnd));
        for (int k = 0; k < int(tables.size()); ++k)
            if (HasString(k, position))
                out.Add(
                    TextLine(k, position, NewLineStart(k), SpeechPart(k, position), file.lineEnd));
        out.Add(QByteArray("END").append(file.lineEnd));
    }
};

// What new lines of the file look like: its line end, the indentation of
// its text lines, blank lines between blocks.
void LearnStyle(TStrFile& file) {
    const qsizetype firstEnd = file.bytes.indexOf('\n');
    // The line end of the first line is used, so a first line "A\r\n" gives CR LF.
    file.lineEnd = firstEnd > 0 && file.bytes[firstEnd - 1] == '\r' ? "\r\n" : "\n";
    file.indent.clear();
    if (!file.lines.empty()) {
        const TStrTextLine& line = file.lines.front();
        qint64 at = line.start;
        // The indentation is the run of blanks at the start of the first text line, stopping at
        // the opening quote.
        while (at < line.openAt && mSTR::IsBlank(file.bytes[at]) && file.bytes[at] != '\n')
            ++at;
        file.indent = file.bytes.mid(line.start, at - line.start);
    }
    // With fewer than two blocks there is no gap to learn from, so blocks are separated by blank
    // lines.
    file.blankBetween = true;
    if (file.blocks.size() >= 2) {
        const TStrBlock& second = file.blocks[1];
        const QByteArrayView gap =
            QByteArrayView(file.bytes).sliced(second.gapStart, second.ownStart - second.gapStart);
        file.blankBetween = !gap.isEmpty();
    }
}

} // namespace

int TStrFile::LanguageOf(QByteArrayView code) const {
    for (qsizetype k = 0; k < codes.size(); ++k)
        if (codes[k] == code)
            return int(k);
    // -1 means the code is not one of the file's languages.
    return -1;
}

int TStrFile::LinesIn(int k) const {
    // Counts only the entries of language k that have a string.
    return mSTRFile::CountWithString(tables[size_t(k)]);
}

QString TStrFile::ContextOf(int block) const {
    const TStrBlock& at = blocks[size_t(block)];
    const QByteArrayView gap =
        QByteArrayView(bytes).sliced(at.gapStart, at.labelStart - at.gapStart);
    QStringList context;
    qsizetype from = 0;
    while (from < gap.size()) {
        qsizetype next = gap.indexOf('\n', from);
        next = next < 0 ? gap.size() : next + 1;
        const QByteArrayView line = mSTR::TrimmedLine(gap.sliced(from, next - from));
        // Marker lines are matched in any letter case after trimming; each line's text is decoded
        // as UTF-8, or as Latin-1 when it is not UTF-8, and several lines are joined with LF.
        static constexpr QByteArrayView Marker = "// context:";
        if (line.size() >= Marker.size() &&
            qstrnicmp(line.data(), Marker.data(), size_t(Marker.size())) == 0) {
            QString text;
            mGlobal::AppendUtf8OrLatin1(text, mSTR::TrimmedLine(line.sliced(Marker.size())));
            context.append(text);
        }
        from = next;
    }
    return context.join(u'\n');
}

namespace mSTRFile {

void Read(QByteArray bytes, TStrFile& file, TReadReport* report, QByteArrayView onlyLanguage) {
    // The result is built in a local and moved in only at the end, so file stays as it was if
    // reading raises.
    TStrFile read;
    read.bytes = std::move(bytes);
    mSTR::ReadFile(read, report, onlyLanguage);
    LearnStyle(read);
    file = std::move(read);
}

bool Load(const QString& path, TStrFile& file, TReadReport* report, QByteArrayView onlyLanguage,
          qint64 offset, qint64 length) {
    TBytes bytes;
    // offset and length select the part of the file to read; false means there is no file.
    if (!mGlobal::ReadExistingFile(path, bytes, offset, length))
        return false;
    Read(QByteArray(bytes.data(), bytes.size()), file, report, onlyLanguage);
    return true;
}

int CountWithString(const TCSF& table) {
    int count = 0;
    // Positions run from 1 to LabelCount.
    for (int i = 1; i <= table.LabelCount(); ++i)
        if (table.StringCountOf(i) >= 1)
            ++count;
    return count;
}

void Write(const TStrFile& file, const TEdited& edited, const TWrite& write) {
    TWriter(file, edited, write).Write();
}

QByteArray Text(const TStrFile& file, const TEdited& edited) {
    QByteArray text;
    // The output is usually close to the size of the original file, so that size plus some slack
    // is reserved.
    text.reserve(file.bytes.size() + 4096);
    Write(file, edited, [&text](QByteArrayView piece) { text.append(piece); });
    return text;
}

void Save(const TStrFile& file, const TEdited& edited, const QString& path) {
    mGlobal::WriteFileAtomically(path, [&](const mGlobal::TPieceWriter& put) {
        Write(file, edited, [&put](QByteArrayView piece) { put(piece.data(), piece.size()); });
    });
}

qint32 LanguageIdOf(QByteArrayView code) {
    const mLanguages::TLanguageCode* known = mLanguages::FindCode(code.toByteArray());
    // A code that FindCode does not know falls back to 9.
    return known ? known->id : 9;
}

QString LanguageName(QByteArrayView code) {
    const mLanguages::TLanguageCode* known = mLanguages::FindCode(code.toByteArray());
    const QString shown = QString::fromLatin1(code);
    // A known code is shown as its name followed by the code in parentheses; an unknown one as the
    // code alone.
    return known ? QStringLiteral("%1 (%2)").arg(QString::fromLatin1(known->name), shown) : shown;
}

} // namespace mSTRFile
