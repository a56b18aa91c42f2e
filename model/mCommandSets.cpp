/*
 * Reads a mod's CommandButton, CommandSet and CommandMap INI text into a TModData, taking each
 * file loose from a folder or from a .big archive's Data\INI. Load builds a TModFiles from the
 * path and asks it for each name of FileNames in turn. Each file found goes to ReadText, whose
 * TReader walks the lines, checks block and field names, and fills records it gets through
 * ButtonNamed, SetNamed and GlobalKeyNamed. A set's slots are resolved to button indices while the
 * set is read, so the button files come first in FileNames. Any fault stops the load with an
 * EModDataError giving file and line.
 */
#include "mCommandSets.h"

#include "mBIG.h"
#include "mGlobal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// The field names of a CommandButton block (CommandButton's field parse
// table); the game refuses any other.
const QList<QByteArray>& ButtonFields() {
    // Checked byte for byte against the field token, so "textlabel" is refused; only TextLabel,
    // Command and Options are stored, and the other fields only pass the check.
    static const QList<QByteArray> fields = {
        "Command",          "Options",          "Object",
        "Upgrade",          "WeaponSlot",       "MaxShotsToFire",
        "Science",          "SpecialPower",     "TextLabel",
        "DescriptLabel",    "PurchasedLabel",   "ConflictingLabel",
        "ButtonImage",      "CursorName",       "InvalidCursorName",
        "ButtonBorderType", "RadiusCursorType", "UnitSpecificSound"};
    return fields;
}

// The field names of a CommandMap block (MetaEvent.cpp's field parse table).
const QList<QByteArray>& GlobalKeyFields() {
    // Only Key, Transition, Modifiers and UseableIn change the record; the other fields are
    // checked and then dropped.
    static const QList<QByteArray> fields = {"Key",      "Transition",  "Modifiers",  "UseableIn",
                                             "Category", "Description", "DisplayName"};
    return fields;
}

// One line's tokens as the game's INI reader splits them: ';' ends the
// content, control bytes are blanks, tokens part at blanks and '='.
QList<QByteArrayView> Tokens(QByteArrayView line) {
    QList<QByteArrayView> tokens;
    // start is -1 while no token is open.
    qsizetype start = -1;
    // Runs one byte past the end as a 0, so a token reaching the line's end is closed.
    // "Key=KEY_A;x" gives "Key" (closed by '='), then "KEY_A" (closed by ';', which also stops the
    // loop). A trailing '\r' counts as a blank.
    for (qsizetype i = 0; i <= line.size(); ++i) {
        const uchar c = i < line.size() ? uchar(line[i]) : 0;
        const bool ends = c == 0 || c == ';';
        const bool parts = ends || c <= ' ' || c == '=';
        if (parts && start >= 0) {
            tokens.append(line.sliced(start, i - start));
            start = -1;
        } else if (!parts && start < 0) {
            start = i;
        }
        if (ends)
            break;
    }
    return tokens;
}

// How long the line is as the game's buffer holds it: up to a comment.
qsizetype ContentLength(QByteArrayView line) {
    // Leading blanks and a trailing '\r' count, but a comment of any length does not.
    const qsizetype comment = line.indexOf(';');
    return comment < 0 ? line.size() : comment;
}

class TReader {
public:
    // file is kept by reference and must outlive the reader; ReadText's temporary reader does.
    TReader(QByteArrayView bytes, const QString& file, TModData& mod)
        : bytes(bytes), file(file), mod(mod) {}

    void Read() {
        // Block readers consume their lines through "End", so this loop sees only the lines
        // between blocks, and each non-blank one must open a block.
        while (NextLine()) {
            if (tokens.isEmpty())
                continue;
            const QByteArrayView block = tokens[0];
            if (block == "CommandButton")
                ReadButton();
            else if (block == "CommandSet")
                ReadSet();
            else if (block == "CommandMap")
                ReadGlobalKey();
            else
                Fail(QStringLiteral("unknown block \"%1\" (the game takes \"CommandButton\", "
                                    "\"CommandSet\" and \"CommandMap\", letter case counting)")
                         .arg(Quoted(block)));
        }
    }

private:
    QByteArrayView bytes;
    const QString& file;
    TModData& mod;
    // at is the offset where the next line starts; line is the 1-based number of the line in
    // tokens.
    qsizetype at = 0;
    int line = 0;
    QList<QByteArrayView> tokens;

    bool NextLine() {
        // A file ending in '\n' yields no last empty line. Without a final '\n', at becomes size +
        // 1, which this test also stops.
        if (at >= bytes.size())
            return false;
        qsizetype end = bytes.indexOf('\n', at);
        if (end < 0)
            end = bytes.size();
        const QByteArrayView text = bytes.sliced(at, end - at);
        at = end + 1;
        ++line;
        // Measured before tokenising, so an overlong line fails even inside a block or when it
        // holds no tokens.
        if (ContentLength(text) > mCommandSets::MaxLineLength)
            Fail(QStringLiteral("the line is longer than the game reads (%1 characters)")
                     .arg(mCommandSets::MaxLineLength));
        tokens = Tokens(text);
        return true;
    }

    [[noreturn]] void Fail(const QString& what) const { FailAt(line, what); }
    // FailAt is used to name a line other than the current one, such as a block's opening line.
    [[noreturn]] void FailAt(int where, const QString& what) const {
        throw EModDataError(QStringLiteral("%1:%2: %3").arg(file).arg(where).arg(what));
    }

    static QString Quoted(QByteArrayView token) {
        // At most 80 bytes, so a huge token cannot swamp the message.
        return QString::fromLatin1(
            token.first(std::min<qsizetype>(token.size(), 80)).toByteArray());
    }

    QByteArray BlockName(const char* kind) {
        if (tokens.size() < 2)
            Fail(QStringLiteral("%1 without a name").arg(QLatin1String(kind)));
        // Tokens after the name are ignored.
        return tokens[1].toByteArray();
    }

    // Reads the block's lines up to its "End" (any letter case, first on its
    // line), handing each field line to take.
    template <typename Take> void ReadFields(const char* kind, Take take) {
        // Kept because line has reached the file's end by the time "End" is found missing.
        const int start = line;
        while (NextLine()) {
            if (tokens.isEmpty())
                continue;
            // "End" is matched in any letter case, while field names must match exactly.
            if (tokens[0].compare("End", Qt::CaseInsensitive) == 0)
                return;
            take();
        }
        FailAt(start, QStringLiteral("%1 has no \"End\"").arg(QLatin1String(kind)));
    }

    QByteArrayView Value() const {
        // Only the second token is the value. ':' does not part tokens, so "TextLabel =
        // CONTROLBAR:Attack" gives "CONTROLBAR:Attack".
        if (tokens.size() < 2)
            Fail(QStringLiteral("\"%1\" without a value").arg(Quoted(tokens[0])));
        return tokens[1];
    }

    void ReadButton() {
        // A name read before gives the same index back, so a second block of that name overwrites
        // fields of the first record and keeps its file and line.
        const int i = mod.ButtonNamed(BlockName("CommandButton"), file, line);
        ReadFields("CommandButton", [&] {
            TCommandButton& button = mod.buttons[i];
            const QByteArrayView field = tokens[0];
            if (!ButtonFields().contains(field))
                Fail(QStringLiteral("unknown field \"%1\" of a CommandButton (letter case "
                                    "counts)")
                         .arg(Quoted(field)));
            if (field == "TextLabel")
                button.textLabel = Value().toByteArray();
            else if (field == "Command")
                button.command = Value().toByteArray();
            else if (field == "Options")
                ReadOptions(button.options);
        });
    }

    // The flags as the game's bit string reader takes them: a list sets
    // them, NONE clears them, +FLAG and -FLAG change the ones set.
    void ReadOptions(QList<QByteArray>& options) {
        // Called only to fail when no flag follows the field name.
        Value();
        bool changes = false, sets = false;
        for (qsizetype t = 1; t < tokens.size(); ++t) {
            // Flags are stored in upper case, so any letter case is accepted.
            QByteArray flag = tokens[t].toByteArray().toUpper();
            // NONE clears the list and ignores every token after it.
            if (flag == "NONE") {
                options.clear();
                return;
            }
            // A list such as "A B" sets the flags; "+A -B" adds A and drops B from the current
            // list. Mixing the two forms fails.
            const bool plus = flag.startsWith('+'), minus = flag.startsWith('-');
            (plus || minus ? changes : sets) = true;
            if (changes && sets)
                Fail(QStringLiteral("\"Options\" mixes flags with +FLAG or -FLAG"));
            // The list is cleared only at the first token, when it is a plain flag. Later plain
            // flags append to the new list.
            if (t == 1 && sets)
                options.clear();
            if (plus || minus)
                flag.remove(0, 1);
            // Removing before appending keeps each flag once, moved to the end.
            options.removeAll(flag);
            if (!minus)
                options.append(flag);
        }
    }

    void ReadGlobalKey() {
        // Keyed by the lower-cased name, so CommandMap blocks differing only in letter case share
        // one record; buttons and sets are keyed by the exact name.
        const int i = mod.GlobalKeyNamed(BlockName("CommandMap"), file, line);
        ReadFields("CommandMap", [&] {
            TGlobalKey& global = mod.globalKeys[i];
            const QByteArrayView field = tokens[0];
            if (!GlobalKeyFields().contains(field))
                Fail(QStringLiteral("unknown field \"%1\" of a CommandMap (letter case counts)")
                         .arg(Quoted(field)));
            // Every field needs a value, the unstored ones too. Values are upper-cased, so "key_a"
            // is kept as "KEY_A".
            const QByteArray value = Value().toByteArray().toUpper();
            if (field == "Key") {
                // KEY_NONE is kept as an empty key, for which Character gives 0.
                global.key = value == "KEY_NONE" ? QByteArray() : value;
            } else if (field == "Transition") {
                // Any transition other than UP counts as a press.
                global.onRelease = value == "UP";
            } else if (field == "Modifiers") {
                // Any value but NONE (CTRL, say) sets anyModifier.
                global.anyModifier = value != "NONE";
            } else if (field == "UseableIn") {
                QList<QByteArray> places;
                // places starts empty, so "+GAME" yields GAME and NONE yields nothing.
                ReadOptions(places);
                global.inGame = places.contains("GAME");
            }
        });
    }

    void ReadSet() {
        const int i = mod.SetNamed(BlockName("CommandSet"), file, line);
        ReadFields("CommandSet", [&] {
            bool isNumber = false;
            // The round trip refuses forms that toInt takes: "01" reads as 1, but "1" differs from
            // "01", so it fails.
            const int slot = tokens[0].toInt(&isNumber);
            if (!isNumber || slot < 1 || slot > TCommandSet::SlotCount ||
                QByteArray::number(slot) != tokens[0])
                Fail(QStringLiteral("unknown field \"%1\" of a CommandSet (slots are 1 to %2)")
                         .arg(Quoted(tokens[0]))
                         .arg(TCommandSet::SlotCount));
            // A negative index fails the load; the slot keeps the button's index, not its name.
            const int button = mod.FindButton(Value());
            if (button < 0)
                Fail(QStringLiteral("slot %1 names the button \"%2\", which is not defined")
                         .arg(slot)
                         .arg(Quoted(Value())));
            // Slots are 1-based in the file. A later line for the same slot overwrites the earlier
            // one.
            mod.sets[i].buttonAt[size_t(slot - 1)] = button;
        });
    }
};

// The child of dir whose name matches ignoring ASCII letter case, as the
// folder spells it (a name spelled alike first); empty if none. Found in the
// listing, never by asking for the name: a file system that ignores case
// would give back the spelling asked for.
QString ChildOf(const QString& dir, const QString& name) {
    // An empty dir gives an empty result, which Below passes down once any part is missing.
    if (dir.isEmpty())
        return QString();
    const QDir folder(dir);
    const QStringList all = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // An exact spelling wins over other spellings in the listing; otherwise the first match in
    // listing order is taken.
    if (all.contains(name))
        return folder.filePath(name);
    for (const QString& child : all) {
        if (child.compare(name, Qt::CaseInsensitive) == 0)
            return folder.filePath(child);
    }
    return QString();
}

// A path of parts below dir, each matched ignoring letter case.
QString Below(const QString& dir, const QStringList& parts) {
    // Parts are matched in turn, so "Default\CommandButton.ini" finds "default/commandbutton.ini".
    QString at = dir;
    for (const QString& part : parts)
        at = ChildOf(at, part);
    return at;
}

QByteArray ReadFile(const QString& path, qint64 offset = 0, qint64 size = -1) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        throw EModDataError(QStringLiteral("%1: cannot be read").arg(path));
    // size -1 reads to the end, for loose files; archive entries give their offset and size.
    QByteArray bytes = size < 0 ? file.readAll() : file.read(size);
    // A short read throws rather than returning a truncated entry.
    if (size >= 0 && bytes.size() != size)
        throw EModDataError(QStringLiteral("%1: cannot be read").arg(path));
    return bytes;
}

struct TArchive {
    // The archive is reopened by path for each entry read.
    QString path;
    TBIG index;
};

// Where each of the files comes from: a loose file, else the first
// archive that holds the entry.
class TModFiles {
public:
    explicit TModFiles(const QString& path) {
        const QFileInfo info(path);
        // For a folder, both its INI folder and the .big archives directly in it are searched. For
        // an .ini file, only loose files beside it are.
        if (info.isDir()) {
            folder = FindFolder(info.filePath());
            AddArchivesOf(info.filePath());
        } else if (info.suffix().compare(QLatin1String("ini"), Qt::CaseInsensitive) == 0) {
            folder = info.path();
        } else if (info.exists()) {
            AddArchive(info.filePath());
            // AddArchive skips a file whose index does not load, so an empty list means the file
            // is not a .big.
            if (archives.isEmpty())
                throw EModDataError(QStringLiteral("%1: not a .big archive").arg(path));
        } else {
            throw EModDataError(QStringLiteral("%1: no such folder or archive").arg(path));
        }
    }

    // The text of the file below Data\INI, and the name messages give it;
    // false when neither a loose file nor an archive holds it.
    bool Find(const QByteArray& name, QByteArray& bytes, QString& shownAs) const {
        const QStringList parts = QString::fromLatin1(name).split(QLatin1Char('\\'));
        // With no folder, Below gives an empty path and only archives are searched.
        const QString loose = Below(folder, parts);
        // Loose files win over archives. isFile refuses a folder of that name.
        if (!loose.isEmpty() && QFileInfo(loose).isFile()) {
            bytes = ReadFile(loose);
            shownAs = QDir::toNativeSeparators(loose);
            return true;
        }
        // Archive entries are looked up by their full path inside the archive.
        const QByteArray entry = "Data\\INI\\" + name;
        for (const TArchive& archive : archives) {
            const int i = archive.index.FindEntry(entry);
            // An index of 0 is taken as "not in this archive".
            if (i == 0)
                continue;
            shownAs = QStringLiteral("%1:%2").arg(QDir::toNativeSeparators(archive.path),
                                                  QString::fromLatin1(archive.index.EntryName(i)));
            // Throws instead of reading past the archive's end.
            if (archive.index.IsBroken(i))
                throw EModDataError(
                    QStringLiteral("%1: the entry lies outside the archive").arg(shownAs));
            bytes =
                ReadFile(archive.path, archive.index.EntryOffset(i), archive.index.EntrySize(i));
            return true;
        }
        return false;
    }

private:
    QString folder;
    QList<TArchive> archives;

    static QString FindFolder(const QString& dir) {
        // Tries the folder itself, then INI, then Data\INI, each part matched ignoring case. The
        // first that holds CommandSet.ini or CommandButton.ini is taken; if none does, only
        // archives are searched.
        for (const QStringList& below :
             {QStringList(), QStringList{QStringLiteral("INI")},
              QStringList{QStringLiteral("Data"), QStringLiteral("INI")}}) {
            const QString at = below.isEmpty() ? dir : Below(dir, below);
            if (!at.isEmpty() && (!ChildOf(at, QStringLiteral("CommandSet.ini")).isEmpty() ||
                                  !ChildOf(at, QStringLiteral("CommandButton.ini")).isEmpty()))
                return at;
        }
        return QString();
    }

    void AddArchivesOf(const QString& dir) {
        // Only files directly in dir are listed. Sorting ignoring case fixes the search order on
        // every platform: "a.big" is searched before "B.big".
        QStringList names = QDir(dir).entryList(QDir::Files);
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        for (const QString& name : names) {
            if (name.endsWith(QLatin1String(".big"), Qt::CaseInsensitive))
                AddArchive(QDir(dir).filePath(name));
        }
    }

    void AddArchive(const QString& path) {
        TArchive archive{path, TBIG()};
        try {
            // A file that is not a .big is skipped quietly; a failure while reading it stops the
            // load.
            if (!archive.index.LoadIndex(path))
                return;
        } catch (const EError&) {
            throw EModDataError(QStringLiteral("%1: cannot be read").arg(path));
        }
        archives.append(std::move(archive));
    }
};

} // namespace

bool TCommandButton::HasOption(const char* flag) const {
    // ReadOptions stores flags upper-cased, so flag must be given in upper case.
    return options.contains(QByteArrayView(flag));
}

bool TCommandButton::ExitsContainer() const {
    // The command is stored as written, so it is compared ignoring case.
    return command.compare("EXIT_CONTAINER", Qt::CaseInsensitive) == 0;
}

namespace {

// The index in LIST of the record kept under KEY, a new one named NAME at
// FILE:LINE when there is none yet.
template <typename TRecord>
int RecordNamed(QList<TRecord>& list, QHash<QByteArray, int>& at, const QByteArray& key,
                const QByteArray& name, const QString& file, int line) {
    // key is what is looked up and name what is kept, so a folded key can still keep the spelling
    // first read.
    const int found = at.value(key, -1);
    if (found >= 0)
        return found;
    TRecord record;
    record.name = name;
    record.file = file;
    record.line = line;
    list.append(record);
    // The new record's index is the list's last.
    at.insert(key, int(list.size() - 1));
    return int(list.size() - 1);
}

} // namespace

int TModData::ButtonNamed(const QByteArray& name, const QString& file, int line) {
    return RecordNamed(buttons, buttonAt, name, name, file, line);
}

int TModData::GlobalKeyNamed(const QByteArray& name, const QString& file, int line) {
    return RecordNamed(globalKeys, globalKeyAt, mGlobal::LowerCaseASCII(name), name, file, line);
}

int TModData::SetNamed(const QByteArray& name, const QString& file, int line) {
    return RecordNamed(sets, setAt, name, name, file, line);
}

unsigned char TGlobalKey::Character() const {
    // Gives the character the key types, or 0. A key stored in upper case is handled: "KEY_A"
    // yields 'A' + 32, which is 'a', and "KEY_7" yields '7'.
    if (!key.startsWith("KEY_"))
        return 0;
    const QByteArray name = key.mid(4);
    if (name.size() == 1 &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')))
        return uchar(name[0] >= 'A' && name[0] <= 'Z' ? name[0] + 32 : name[0]);
    // Names not listed here, and names longer than one letter or digit, give 0.
    static const QHash<QByteArray, char> others = {
        {"SPACE", ' '},      {"MINUS", '-'},     {"EQUAL", '='},       {"LBRACKET", '['},
        {"RBRACKET", ']'},   {"SEMICOLON", ';'}, {"APOSTROPHE", '\''}, {"TICK", '`'},
        {"BACKSLASH", '\\'}, {"COMMA", ','},     {"PERIOD", '.'},      {"SLASH", '/'}};
    return uchar(others.value(name, 0));
}

namespace mCommandSets {

const QList<QByteArray>& FileNames() {
    static const QList<QByteArray> names = {"Default\\CommandButton.ini", "CommandButton.ini",
                                            "CommandSet.ini", "CommandMap.ini"};
    return names;
}

void ReadText(QByteArrayView bytes, const QString& file, TModData& mod) {
    // The first fault throws, leaving mod holding whatever was read before it.
    TReader(bytes, file, mod).Read();
}

TModData Load(const QString& path) {
    const TModFiles files(path);
    TModData mod;
    // Only CommandSet.ini must exist; the other files are skipped when absent.
    for (const QByteArray& name : FileNames()) {
        QByteArray bytes;
        QString shownAs;
        if (files.Find(name, bytes, shownAs))
            ReadText(bytes, shownAs, mod);
        else if (name == "CommandSet.ini")
            throw EModDataError(
                QStringLiteral("%1: no CommandSet.ini, loose or in a .big archive's Data\\INI")
                    .arg(QDir::toNativeSeparators(path)));
    }
    return mod;
}

} // namespace mCommandSets
