#include "mSTR.h"

#include "mCSF.h"
#include "mGlobal.h"
#include "mReadReport.h"
#include "mSTRFile.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

const char ByteOrderMark[] = "\xEF\xBB\xBF";

// Raised while a line is read as UTF-8 on the first bytes that are not UTF-8.
struct TNotUtf8 {};

// END in any letter case.
bool IsEnd(QByteArrayView text) {
    return text.size() == 3 && mGlobal::FoldedASCII(text[0]) == 'e' &&
           mGlobal::FoldedASCII(text[1]) == 'n' && mGlobal::FoldedASCII(text[2]) == 'd';
}

[[noreturn]] void Refuse(int line, const QString& message) {
    throw EConvertError(QStringLiteral("Line %1: %2").arg(line).arg(message));
}

// How a line's bytes are read: as UTF-8, or as Latin-1 for a line that is
// not UTF-8.
class TDecoder {
public:
    bool utf8 = true;

    // The piece's characters up to a quote or backslash into the value; the
    // bytes taken.
    qsizetype AppendUntilQuote(TCsfBuilder& entries, QByteArrayView piece) const {
        if (utf8) {
            const qsizetype taken = entries.AppendUtf8Until(piece, '"', '\\');
            if (taken < 0)
                throw TNotUtf8();
            return taken;
        }
        const qsizetype taken =
            std::find_if(piece.begin(), piece.end(), [](char c) { return c == '"' || c == '\\'; }) -
            piece.begin();
        entries.AppendLatin1(piece.first(taken));
        return taken;
    }
    // Bytes that are skipped must still be UTF-8 for the line to be read so.
    void Check(QByteArrayView bytes) const {
        if (utf8 && mGlobal::FirstNotUtf8(bytes) >= 0)
            throw TNotUtf8();
    }
    // A byte order mark at the start is kept, unlike in QString::fromUtf8.
    static QString Text(QByteArrayView bytes, bool utf8) {
        if (!utf8)
            return QString::fromLatin1(bytes);
        QString text;
        mGlobal::AppendUtf8OrLatin1(text, bytes);
        return text;
    }
    QString Text(QByteArrayView bytes) const {
        Check(bytes);
        return Text(bytes, utf8);
    }
};

// A byte order mark at the start of a line, as files put together from
// several have, is dropped there; inside a quoted text it is kept.
QByteArrayView WithoutMark(QByteArrayView text) {
    return text.size() >= 3 && uchar(text[0]) == 0xEF && text.startsWith(ByteOrderMark)
               ? text.sliced(3)
               : text;
}

// What the game makes of a file differently from what it seems to say, one
// note a kind: the first place and how many more.
class TGameNotes {
public:
    enum TKind {
        UnknownEscape,
        WhitespaceInQuotes,
        SkippedLine,
        SecondText,
        IgnoredAfterText,
        SpeechDigit,
        Kinds
    };

    // How many of each kind so far, to go back to when a line is read again.
    struct TCounts {
        int of[Kinds];
    };
    TCounts Counts() const {
        TCounts counts;
        for (int kind = 0; kind < Kinds; ++kind)
            counts.of[kind] = notes[kind].count;
        return counts;
    }
    void GoBackTo(const TCounts& counts) {
        for (int kind = 0; kind < Kinds; ++kind)
            notes[kind].count = counts.of[kind];
    }

    void Add(TKind kind, int line, const QString& what = QString()) {
        TNote& note = notes[kind];
        if (note.count++ == 0) {
            note.line = line;
            note.what = what;
        }
    }

    void AddTo(TReadReport* report) const {
        if (!report)
            return;
        for (int kind = 0; kind < Kinds; ++kind) {
            const TNote& note = notes[kind];
            if (note.count == 0)
                continue;
            QString text =
                QStringLiteral("Line %1: %2").arg(note.line).arg(Text(TKind(kind), note.what));
            if (note.count > 1)
                text += QStringLiteral(" (%1 more like it)").arg(note.count - 1);
            report->Add(text);
        }
    }

private:
    struct TNote {
        int count = 0;
        int line = 0;
        QString what;
    };
    TNote notes[Kinds];

    static QString Text(TKind kind, const QString& what) {
        switch (kind) {
        case UnknownEscape:
            return QStringLiteral("`\\%1` is not an escape the game knows; the game shows `%1`.")
                .arg(what);
        case WhitespaceInQuotes:
            return QStringLiteral("a tab or other blank inside the quotes; the game shows a "
                                  "space (write \\t for a tab).");
        case SkippedLine:
            return QStringLiteral("the game skips this line of the block of \"%1\".").arg(what);
        case SecondText:
            return QStringLiteral("a second text in the block of \"%1\"; the game takes only "
                                  "the first.")
                .arg(what);
        case IgnoredAfterText:
            return QStringLiteral("the game ignores `%1` after the text.").arg(what);
        case SpeechDigit:
            return QStringLiteral("the speech name \"%1\" ends in a digit; the game reads it as "
                                  "\"%1e\".")
                .arg(what);
        case Kinds:
            break;
        }
        return QString();
    }
};

bool IsSpeechCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Blanks other than the space, which the game turns into spaces inside quotes.
constexpr QStringView OtherBlanks = u"\t\v\f\r";

bool HasOtherBlanks(QByteArrayView bytes) {
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return c == '\t' || c == '\v' || c == '\f' || c == '\r'; });
}

// Reads the blocks line by line into a table builder, as the game reads
// them: a text in quotes may go on over several lines, each line break a
// space; after the closing quote a speech name may follow; the lines of a
// block that are neither its text nor END are skipped. The bytes are decoded
// only where they become a value or a label: a line is read as UTF-8 until
// bytes turn out not to be, and then read again as Latin-1.
class TReader {
public:
    TReader(qsizetype textSize, mSTR::TEncoding readAs)
        : oneByte(readAs == mSTR::TEncoding::OneByte) {
        entries.Reserve(2 * textSize + 1024);
        decoder.utf8 = !oneByte;
    }
    // Reading a file as a document, keeping where everything stands in it and
    // the texts of every language, or of the one language only.
    TReader(TStrFile& file, QByteArrayView onlyLanguage)
        : oneByte(false), file(&file), onlyLanguage(onlyLanguage), previousEnd(file.bodyStart) {}

    // The line at start in the file's bytes, next where the line after starts.
    void Line(QByteArrayView raw, qint64 start, qint64 next) {
        ++line;
        if (raw.endsWith('\r'))
            raw.chop(1);
        if (file)
            return DocumentLine(raw, start, next);
        if (oneByte)
            return Read(raw);
        const TState before = state;
        const qsizetype valueEnd = entries.ValueEnd();
        const TGameNotes::TCounts noted = notes.Counts();
        try {
            Read(raw);
        } catch (const TNotUtf8&) {
            state = before;
            entries.DropValueFrom(valueEnd);
            notes.GoBackTo(noted);
            latin1.Add(line, mGlobal::FirstNotUtf8(raw) + 1);
            decoder.utf8 = false;
            Read(raw);
            decoder.utf8 = true;
            return;
        }
        if (!utf8BeyondAscii)
            utf8BeyondAscii = std::any_of(raw.begin(), raw.end(), [](char c) { return c & 0x80; });
    }

    // One byte a character when the file was read so, or when lines were
    // read as Latin-1 and none read as UTF-8 holds more than ASCII.
    bool ReadAsOneByte() const { return oneByte || (latin1.Count() > 0 && !utf8BeyondAscii); }
    bool ReadsAsTheGame() const { return oneByte; }

    void Finish(TCSF& table, TReadReport* report) {
        if (state.inQuote)
            Refuse(state.quoteLine,
                   QStringLiteral("the quoted text has no closing quote before the end of the "
                                  "file."));
        if (state.inBlock)
            Refuse(labelLine, QStringLiteral("the block of \"%1\" ends with the file, without END.")
                                  .arg(LabelText()));
        if (file)
            return FinishFile(report);
        entries.MakeTable(0, table);
        latin1.AddTo(report);
        notes.AddTo(report);
        if (report) {
            TLeftOut leftOut;
            leftOut.skippedLines = skippedLines;
            report->SetLeftOut(leftOut);
        }
    }

private:
    // Where the reading stands between lines.
    struct TState {
        bool inBlock = false;
        bool hasText = false;
        bool inQuote = false;
        bool keepingQuote = false; // the text in quotes is the block's own
        bool skipping = false;     // the text in quotes is of a language not read
        int language = -1;         // whose text is in quotes: -1 the plain one
        int quoteLine = 0;
        qsizetype quoteEnd = 0; // of the value, where a second text's units start
    };

    const bool oneByte;           // every byte one character, as the game reads
    bool utf8BeyondAscii = false; // a line read as UTF-8 holds more than ASCII
    TDecoder decoder;
    TCsfBuilder entries;
    TLatin1Lines latin1;
    TGameNotes notes;
    TState state;
    int line = 0;
    QByteArrayView label; // as it stands in the text
    bool labelUtf8 = true;
    int labelLine = 0;
    QByteArray name;
    QByteArray speech;
    int skippedLines = 0;

    // Read as a document: where the line stands, the block being read, the
    // text line whose quote is open, and the languages' own texts.
    struct TLanguageText {
        QByteArray code;
        quint16 key = 0;  // the code's two letters, to find it by
        bool read = true; // its texts are read, else only skipped over
        TCsfBuilder entries;
        bool hasText = false;
        QByteArray speech;
    };
    TStrFile* file = nullptr;
    const QByteArrayView onlyLanguage; // empty: every language
    const char* rawData = nullptr;
    qint64 lineStart = 0;
    qint64 lineNext = 0;
    qint64 commentsFrom = -1; // comment lines right before this one start there
    qint64 previousEnd = 0;
    TStrBlock block;
    TStrTextLine openLine;
    std::vector<std::unique_ptr<TLanguageText>> languages;
    std::vector<QByteArray> names; // of the labels so far, for a language that starts late

    qint64 At(const char* where) const { return lineStart + (where - rawData); }

    TCsfBuilder& Builder() {
        return state.language < 0 ? entries : languages[size_t(state.language)]->entries;
    }
    QByteArray& Speech() {
        return state.language < 0 ? speech : languages[size_t(state.language)]->speech;
    }

    // A document's line is read as UTF-8 or as Latin-1 as a whole before it
    // is read at all.
    void DocumentLine(QByteArrayView raw, qint64 start, qint64 next) {
        rawData = raw.data();
        lineStart = start;
        lineNext = next;
        const qsizetype notUtf8 = mGlobal::FirstNotUtf8(raw);
        decoder.utf8 = notUtf8 < 0;
        if (notUtf8 >= 0) {
            latin1.Add(line, notUtf8 + 1);
        } else if (!utf8BeyondAscii) {
            utf8BeyondAscii =
                std::any_of(raw.begin(), raw.end(), [](char c) { return uchar(c) >= 0x80; });
        }
        Read(raw);
        decoder.utf8 = true;
    }

    void FinishFile(TReadReport* report) {
        file->tailStart = previousEnd;
        file->latin1 = ReadAsOneByte();
        file->codes.clear();
        file->tables.clear();
        if (languages.empty()) {
            file->tables.resize(1);
            entries.MakeTable(0, file->tables[0]);
        } else {
            file->tables.resize(languages.size());
            for (size_t k = 0; k < languages.size(); ++k) {
                file->codes.append(languages[k]->code);
                if (languages[k]->read)
                    languages[k]->entries.MakeTable(0, file->tables[k]);
            }
        }
        latin1.AddTo(report);
        notes.AddTo(report);
    }

    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    // `XX: "text"`: a language's text, read as the block's text is.
    bool LanguageLine(QByteArrayView text) {
        if (text.size() < 4 || !IsLetter(text[0]) || !IsLetter(text[1]) || text[2] != ':')
            return false;
        const QByteArrayView quoted = mSTR::TrimmedLine(text.sliced(3));
        if (quoted.isEmpty() || quoted[0] != '"')
            return false;
        const int k = LanguageNamed(text.first(2));
        TLanguageText& language = *languages[size_t(k)];
        state.keepingQuote = !language.hasText;
        if (!state.keepingQuote)
            notes.Add(TGameNotes::SecondText, line, LabelText());
        language.hasText = true;
        state.language = k;
        state.skipping = !language.read;
        OpenQuote(quoted, k);
        return true;
    }

    static quint16 CodeKey(QByteArrayView code) {
        return quint16(uchar(code[0]) << 8 | uchar(code[1]));
    }

    // The language of the code, made when the file first uses it: the labels
    // before have no string in it.
    int LanguageNamed(QByteArrayView code) {
        const quint16 key = CodeKey(code);
        for (size_t k = 0; k < languages.size(); ++k)
            if (languages[k]->key == key)
                return int(k);
        auto language = std::make_unique<TLanguageText>();
        language->code = code.toByteArray();
        language->key = key;
        language->read = onlyLanguage.isEmpty() || code == onlyLanguage;
        if (language->read) {
            for (size_t i = 0; i + 1 < names.size(); ++i) {
                language->entries.StartLabel(names[i]);
                language->entries.FinishLabel(false);
            }
            language->entries.StartLabel(names.back());
        }
        languages.push_back(std::move(language));
        return int(languages.size() - 1);
    }

    void OpenQuote(QByteArrayView quoted, int language) {
        state.inQuote = true;
        state.quoteLine = line;
        state.quoteEnd = state.skipping ? 0 : Builder().ValueEnd();
        if (file && state.keepingQuote) {
            openLine = TStrTextLine();
            openLine.start = lineStart;
            openLine.openAt = At(quoted.data());
            openLine.language = language;
        }
        InQuotes(quoted.sliced(1));
    }

    static bool IsComment(QByteArrayView text) {
        return text.size() >= 2 && text[0] == '/' && text[1] == '/';
    }

    void Read(QByteArrayView raw) {
        if (state.inQuote)
            return GoOnQuoted(raw);
        const QByteArrayView text = mSTR::TrimmedLine(oneByte ? raw : WithoutMark(raw));
        if (text.isEmpty()) {
            commentsFrom = -1;
            return;
        }
        if (IsComment(text)) {
            if (commentsFrom < 0)
                commentsFrom = lineStart;
            return decoder.Check(text);
        }
        if (!state.inBlock)
            return Label(text);
        if (text[0] == '"')
            return Quoted(text);
        if (IsEnd(text))
            return End();
        if (file && LanguageLine(text))
            return;
        decoder.Check(text);
        notes.Add(TGameNotes::SkippedLine, line, LabelText());
        ++skippedLines;
    }

    // The label as a message quotes it.
    QString LabelText() const { return mGlobal::Shortened(TDecoder::Text(label, labelUtf8)); }

    void Label(QByteArrayView text) {
        if (IsEnd(text))
            Refuse(line, QStringLiteral("END without a label before it."));
        const QByteArrayView name = NameOf(text);
        entries.StartLabel(name);
        if (file)
            StartBlock(text, name);
        label = text;
        labelUtf8 = decoder.utf8;
        labelLine = line;
        state.inBlock = true;
        state.hasText = false;
        speech.clear();
    }

    void StartBlock(QByteArrayView text, QByteArrayView name) {
        block = TStrBlock();
        block.gapStart = previousEnd;
        block.ownStart = commentsFrom >= 0 ? commentsFrom : lineStart;
        block.labelStart = lineStart;
        block.nameAt = At(text.data());
        block.nameEnd = block.nameAt + text.size();
        block.labelEnd = lineNext;
        block.firstLine = int(file->lines.size());
        names.push_back(name.toByteArray());
        for (const auto& language : languages) {
            if (language->read)
                language->entries.StartLabel(name);
            language->hasText = false;
            language->speech.clear();
        }
        state.language = -1;
    }

    // The label's characters as the name's Latin-1 bytes.
    QByteArrayView NameOf(QByteArrayView text) {
        if (std::all_of(text.begin(), text.end(), [](char c) { return uchar(c) < 0x80; }))
            return text;
        const QString characters = decoder.Text(text);
        name.resize(characters.size());
        for (qsizetype i = 0; i < characters.size(); ++i) {
            if (characters[i].unicode() > 0xFF)
                Refuse(line, QStringLiteral("the label \"%1\" holds characters beyond U+00FF, "
                                            "which a label name cannot hold.")
                                 .arg(characters));
            name[i] = char(characters[i].unicode());
        }
        return name;
    }

    // A text line: the block's text, or a second one the game ignores, whose
    // units are dropped once its quote closes.
    void Quoted(QByteArrayView text) {
        state.keepingQuote = !state.hasText;
        if (!state.keepingQuote) {
            notes.Add(TGameNotes::SecondText, line, LabelText());
            ++skippedLines;
        }
        state.hasText = true;
        state.language = -1;
        state.skipping = false;
        OpenQuote(text, -1);
    }

    // A line of a text that goes on from the line before: the line break is
    // a space.
    void GoOnQuoted(QByteArrayView raw) {
        if (!state.skipping)
            Builder().AppendUnit(u' ');
        InQuotes(raw);
    }

    // The characters up to the closing quote into the value; what follows
    // the quote, when it is on this line.
    void InQuotes(QByteArrayView piece) {
        if (state.skipping)
            return SkipInQuotes(piece);
        TCsfBuilder& into = Builder();
        const qsizetype from = into.ValueEnd();
        qsizetype at = 0;
        while (at < piece.size() && piece[at] != '"') {
            if (piece[at] != '\\')
                at += decoder.AppendUntilQuote(into, piece.sliced(at));
            else
                at += Escape(piece, at);
        }
        if (HasOtherBlanks(piece.first(at))) {
            into.ReplaceInValue(from, OtherBlanks, u' ');
            notes.Add(TGameNotes::WhitespaceInQuotes, line);
        }
        if (at < piece.size())
            CloseQuote(piece.sliced(at + 1));
    }

    // The same for a language not read: the closing quote found, the notes
    // taken, no character decoded.
    void SkipInQuotes(QByteArrayView piece) {
        qsizetype at = 0;
        bool blanks = false;
        for (;;) {
            at = NextStop(piece, at);
            if (at == piece.size() || piece[at] == '"')
                break;
            if (piece[at] != '\\') {
                blanks = blanks || IsOtherBlank(piece[at]);
                ++at;
                continue;
            }
            const bool known = at + 1 < piece.size() && IsKnownEscape(piece[at + 1]);
            if (!known && at + 1 < piece.size())
                notes.Add(TGameNotes::UnknownEscape, line, EscapedCharacter(piece.sliced(at + 1)));
            at += known ? 2 : 1;
        }
        if (blanks)
            notes.Add(TGameNotes::WhitespaceInQuotes, line);
        if (at < piece.size())
            CloseQuote(piece.sliced(at + 1));
    }

    static bool IsOtherBlank(char c) { return c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

    // From at, the first quote, backslash or control character (among them
    // the blanks the game reads as spaces), else the piece's end: eight
    // bytes at a time while none of the eight is one.
    static qsizetype NextStop(QByteArrayView piece, qsizetype at) {
        constexpr quint64 Ones = 0x0101010101010101ull;
        constexpr quint64 Highs = 0x8080808080808080ull;
        const auto hasLess = [](quint64 v, quint64 n) { return (v - Ones * n) & ~v & Highs; };
        const auto hasByte = [&](quint64 v, quint64 c) { return hasLess(v ^ (Ones * c), 1); };
        for (quint64 eight; piece.size() - at >= 8; at += 8) {
            memcpy(&eight, piece.data() + at, 8);
            if (hasByte(eight, '"') | hasByte(eight, '\\') | hasLess(eight, 14))
                break;
        }
        while (at < piece.size() && piece[at] != '"' && piece[at] != '\\' && uchar(piece[at]) >= 14)
            ++at;
        return at;
    }

    static bool IsKnownEscape(char c) {
        return c == 'n' || c == 't' || c == '"' || c == '\\' || c == '\'' || c == '?';
    }

    void CloseQuote(QByteArrayView rest) {
        state.inQuote = false;
        decoder.Check(rest);
        if (!state.keepingQuote) {
            if (!state.skipping)
                Builder().DropValueFrom(state.quoteEnd);
            return;
        }
        if (file) {
            openLine.closeAt = At(rest.data()) - 1;
            openLine.contentEnd = At(rest.data() + rest.size());
            openLine.end = lineNext;
            file->lines.push_back(openLine);
        }
        QByteArray& speechName = Speech();
        qsizetype at = 0;
        while (at < rest.size() && (mSTR::IsBlank(rest[at]) || rest[at] == '='))
            ++at;
        const qsizetype nameAt = at;
        while (at < rest.size() && IsSpeechCharacter(rest[at]))
            ++at;
        speechName = rest.sliced(nameAt, at - nameAt).toByteArray();
        if (!speechName.isEmpty() && speechName.back() >= '0' && speechName.back() <= '9') {
            notes.Add(TGameNotes::SpeechDigit, line, QString::fromLatin1(speechName));
            speechName.append('e');
        }
        const QByteArrayView ignored = mSTR::TrimmedLine(rest.sliced(at));
        if (!ignored.isEmpty() && !IsComment(ignored))
            notes.Add(TGameNotes::IgnoredAfterText, line,
                      mGlobal::Shortened(decoder.Text(ignored)));
    }

    // The escape at text[at] into the value; the bytes it takes. The game
    // knows \n, \t, \\, \', \" and \?; of any other it drops the backslash
    // and keeps what follows, and a backslash that ends the line is dropped.
    qsizetype Escape(QByteArrayView text, qsizetype at) {
        if (at + 1 >= text.size())
            return 1;
        const char next = text[at + 1];
        switch (next) {
        case 'n':
            Builder().AppendUnit(u'\n');
            return 2;
        case 't':
            Builder().AppendUnit(u'\t');
            return 2;
        case '"':
        case '\\':
        case '\'':
        case '?':
            Builder().AppendUnit(char16_t(next));
            return 2;
        default:
            notes.Add(TGameNotes::UnknownEscape, line, EscapedCharacter(text.sliced(at + 1)));
            return 1;
        }
    }

    // The character that starts bytes, as the line is read.
    QString EscapedCharacter(QByteArrayView bytes) const {
        qsizetype size = 1;
        if (decoder.utf8)
            while (size < bytes.size() && (uchar(bytes[size]) & 0xC0) == 0x80)
                ++size;
        return TDecoder::Text(bytes.first(size), decoder.utf8);
    }

    void End() {
        entries.FinishLabel(state.hasText, speech);
        state.inBlock = false;
        if (!file)
            return;
        for (const auto& language : languages)
            if (language->read)
                language->entries.FinishLabel(language->hasText, language->speech);
        block.endStart = lineStart;
        block.end = lineNext;
        block.lineCount = int(file->lines.size()) - block.firstLine;
        file->blocks.push_back(block);
        previousEnd = lineNext;
        commentsFrom = -1;
    }
};

// Hands the reader each line, and returns how the lines end and whether a
// byte order mark starts them.
mSTR::TWriteOptions ReadLines(TReader& reader, QByteArrayView bytes) {
    mSTR::TWriteOptions form;
    const char* const start = bytes.data();
    const char* at = start;
    // The game reads a mark as the first label's first bytes: so does the
    // reader of a text read one byte a character as the game reads it.
    form.byteOrderMark = !reader.ReadsAsTheGame() && bytes.startsWith(ByteOrderMark);
    if (form.byteOrderMark)
        at += 3;
    qsizetype crLfs = 0;
    qsizetype lineEnds = 0;
    const char* const end = start + bytes.size();
    while (at < end) {
        const auto* lineEnd = static_cast<const char*>(memchr(at, '\n', size_t(end - at)));
        const char* next = lineEnd ? lineEnd : end;
        if (lineEnd) {
            ++lineEnds;
            crLfs += lineEnd > at && lineEnd[-1] == '\r';
        }
        reader.Line(QByteArrayView(at, next - at), at - start, qMin(next + 1, end) - start);
        at = next + 1;
    }
    form.crLf = 2 * crLfs > lineEnds;
    form.encoding = reader.ReadAsOneByte() ? mSTR::TEncoding::OneByte : mSTR::TEncoding::Utf8;
    return form;
}

void ReadText(QByteArrayView bytes, TCSF& table, TReadReport* report, mSTR::TEncoding readAs) {
    TReader reader(bytes.size(), readAs);
    const mSTR::TWriteOptions form = ReadLines(reader, bytes);
    reader.Finish(table, report);
    if (report)
        report->SetForm(form);
}

// The escape of a character that has a letter of its own, else 0: only
// the ones the game knows.
// The value as it stands between the quotes, in UTF-8: line breaks, tabs,
// quotes and backslashes escaped. What the game cannot read back (a NUL, CR
// and the other blanks it reads as spaces, lone surrogates) is replaced:
// the losses name it before a write.
void AppendEscaped(QByteArray& out, QStringView value) {
    const qsizetype start = out.size();
    out.resize(start + 3 * value.size()); // no unit takes more than three bytes
    char* at = out.data() + start;
    const char16_t* in = value.utf16();
    const char16_t* const end = in + value.size();
    while (in < end) {
        const char16_t c = *in;
        if (c >= 0x80) {
            if (!mGlobal::PutUtf8(in, end, at)) {
                const char16_t replacement = 0xFFFD; // a lone surrogate
                const char16_t* one = &replacement;
                mGlobal::PutUtf8(one, one + 1, at);
            }
            continue;
        }
        ++in;
        if (const char letter = mSTR::EscapeLetter(c)) {
            *at++ = '\\';
            *at++ = letter;
        } else if (c == '\r' || c == '\v' || c == '\f') {
            *at++ = ' ';
        } else if (c != 0) {
            *at++ = char(c);
        }
    }
    out.truncate(at - out.constData());
}

// The same in one byte a character: what that cannot carry becomes "?"
// (a pair of surrogates one).
void AppendEscapedOneByte(QByteArray& out, QStringView value) {
    const qsizetype start = out.size();
    out.resize(start + 2 * value.size());
    char* at = out.data() + start;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (const char letter = mSTR::EscapeLetter(c.unicode())) {
            *at++ = '\\';
            *at++ = letter;
        } else if (c == u'\r' || c == u'\v' || c == u'\f') {
            *at++ = ' ';
        } else if (!mSTR::FitsOneByte(c)) {
            *at++ = '?';
            if (c.isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate())
                ++i;
        } else if (!c.isNull()) {
            *at++ = char(c.unicode());
        }
    }
    out.truncate(at - out.constData());
}

// A name's Latin-1 bytes in UTF-8.
void AppendName(QByteArray& out, QByteArrayView name) {
    for (char byte : name) {
        const uchar c = uchar(byte);
        if (c < 0x80) {
            out.append(byte);
        } else {
            out.append(char(0xC0 | c >> 6));
            out.append(char(0x80 | (c & 0x3F)));
        }
    }
}

void CheckCanName(const TCSF& table) {
    const QList<int> refused = mSTR::EntriesItCannotName(table);
    if (refused.isEmpty())
        return;
    const QByteArrayView name = table.NameView(refused.first());
    QString shown = mGlobal::Shortened(name);
    shown.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
    throw EConvertError(
        QStringLiteral("%1 label(s) cannot be written to a .str file: a name may not be empty or "
                       "END, start with \"//\" or a quote, hold a line break, nor start or end "
                       "with a blank, or it would not read back. Rename them first, the first "
                       "is entry %2, \"%3\".")
            .arg(refused.size())
            .arg(refused.first())
            .arg(shown));
}

// The text in pieces of about 64 KiB, each handed to write.
template <class Write>
void WriteText(const TCSF& table, const mSTR::TWriteOptions& options, const Write& write) {
    constexpr qsizetype Piece = 1 << 16;
    const bool oneByte = options.encoding == mSTR::TEncoding::OneByte;
    const QByteArrayView lineEnd = options.crLf ? "\r\n" : "\n";
    QByteArray text;
    text.reserve(2 * Piece);
    if (options.byteOrderMark)
        text.append(ByteOrderMark);
    QString value;
    for (int i = 1; i <= table.LabelCount(); ++i) {
        if (i > 1)
            text.append(lineEnd);
        if (oneByte)
            text.append(table.NameView(i));
        else
            AppendName(text, table.NameView(i));
        text.append(lineEnd);
        table.ValueInto(i, value);
        // An empty value is an empty string only when the entry has a string.
        if (!value.isEmpty() || table.StringCountOf(i) >= 1) {
            text.append('"');
            if (oneByte)
                AppendEscapedOneByte(text, value);
            else
                AppendEscaped(text, value);
            text.append('"');
            const QByteArrayView speech = table.ExtraView(i);
            if (mSTR::CanBeSpeechName(speech))
                text.append(' ').append(speech);
            text.append(lineEnd);
        }
        text.append("END").append(lineEnd);
        if (text.size() >= Piece) {
            write(QByteArrayView(text));
            text.resize(0);
        }
    }
    write(QByteArrayView(text));
}

} // namespace

namespace mSTR {

char EscapeLetter(char16_t c) {
    switch (c) {
    case '\n':
        return 'n';
    case '\t':
        return 't';
    case '"':
        return '"';
    case '\\':
        return '\\';
    default:
        return 0;
    }
}

bool IsBlank(char c) {
    return uchar(c) <= 32;
}

QByteArrayView TrimmedLine(QByteArrayView line) {
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && IsBlank(line[start]))
        ++start;
    while (end > start && IsBlank(line[end - 1]))
        --end;
    return line.sliced(start, end - start);
}

void TableFromText(QByteArrayView bytes, TCSF& table, TReadReport* report, TEncoding readAs) {
    table.ResetTable();
    ReadText(bytes, table, report, readAs);
}

void ReadFile(TStrFile& file, TReadReport* report, QByteArrayView onlyLanguage) {
    file.blocks.clear();
    file.lines.clear();
    file.bodyStart = file.bytes.startsWith(ByteOrderMark) ? 3 : 0;
    TReader reader(file, onlyLanguage);
    const TWriteOptions form = ReadLines(reader, file.bytes);
    TCSF unused;
    reader.Finish(unused, report);
    if (report)
        report->SetForm(form);
}

bool LoadTable(const QString& path, TCSF& table, TReadReport* report, TEncoding readAs) {
    TBytes bytes;
    if (!mGlobal::ReadExistingFile(path, bytes)) {
        table.ResetTable();
        return false;
    }
    TableFromText(bytes.view(), table, report, readAs);
    return true;
}

bool CanName(QByteArrayView name) {
    if (name.isEmpty() || uchar(name.front()) <= 32 || uchar(name.back()) <= 32)
        return false;
    if (name.contains('\n') || name.contains('\r') || name.startsWith("//") || name.startsWith('"'))
        return false;
    return !IsEnd(name);
}

bool CanBeSpeechName(QByteArrayView name) {
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), IsSpeechCharacter) &&
           !(name.back() >= '0' && name.back() <= '9');
}

QList<int> EntriesItCannotName(const TCSF& table) {
    QList<int> refused;
    for (int i = 1; i <= table.LabelCount(); ++i) {
        if (!CanName(table.NameView(i)))
            refused.append(i);
    }
    return refused;
}

QByteArray ToText(const TCSF& table, const TWriteOptions& options) {
    CheckCanName(table);
    QByteArray text;
    WriteText(table, options, [&text](QByteArrayView piece) { text.append(piece); });
    return text;
}

void SaveTable(const TCSF& table, const QString& path, const TWriteOptions& options) {
    CheckCanName(table);
    mGlobal::WriteFileAtomically(path, [&](const mGlobal::TPieceWriter& write) {
        WriteText(table, options,
                  [&write](QByteArrayView piece) { write(piece.data(), piece.size()); });
    });
}

} // namespace mSTR
