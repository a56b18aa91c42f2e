// A mod's command buttons and command sets, read from the game's own INI
// files as its control bar reads them (ControlBar.cpp, INI.cpp in the game's
// source; docs/game-text.md tells each rule and its place).
#pragma once

#include "mGlobal.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <array>

// A mod's INI text the game would refuse, or mod data that cannot be found
// or read. The message names the file and, for a text, the line.
class EModDataError : public EError {
public:
    using EError::EError;
};

struct TCommandButton {
    QByteArray name;
    QByteArray textLabel;      // empty when the button names none
    QByteArray command;        // as written
    QList<QByteArray> options; // the flags set, upper-cased
    QString file;              // where it was first defined
    int line = 0;

    bool HasOption(const char* flag) const;
    // Shown only when a script places it: it takes no key.
    bool IsScriptOnly() const { return HasOption("SCRIPT_ONLY"); }
    // A transport's exit button.
    bool ExitsContainer() const;
};

struct TCommandSet {
    static constexpr int SlotCount = 18;
    QByteArray name;
    // The button of each slot (an index into TModData::buttons), -1 for none.
    std::array<int, SlotCount> buttonAt;
    QString file;
    int line = 0;

    TCommandSet() { buttonAt.fill(-1); }
};

// A global command of CommandMap.ini: a key the keyboard's translator
// takes before the control bar does (MetaEvent.cpp).
struct TGlobalKey {
    QByteArray name;          // the command, as the block names it
    QByteArray key;           // "KEY_A", upper-cased; empty for none
    bool onRelease = false;   // Transition = UP (the default is DOWN)
    bool anyModifier = false; // Modifiers other than NONE
    bool inGame = false;      // UseableIn holds GAME (the default is none)
    QString file;
    int line = 0;

    // The character the key gives on the game's US key table; 0 for a key
    // that gives none (Keyboard.cpp, initKeyNames).
    unsigned char Character() const;
    // Whether it takes the key from the control bar: the bar acts on the
    // key's release without modifiers, and a command that matches the release
    // swallows it; one that acts on the press lets the release through.
    bool BlocksControlBar() const { return onRelease && !anyModifier && inGame && Character(); }
};

class TModData {
public:
    QList<TCommandButton> buttons;
    QList<TCommandSet> sets;
    QList<TGlobalKey> globalKeys;

    // Names are compared as the game does, letter case counting; -1 if none.
    int FindButton(QByteArrayView name) const { return buttonAt.value(name.toByteArray(), -1); }
    int FindSet(QByteArrayView name) const { return setAt.value(name.toByteArray(), -1); }
    // The button or set of that name, new when there was none.
    int ButtonNamed(const QByteArray& name, const QString& file, int line);
    int SetNamed(const QByteArray& name, const QString& file, int line);
    // Commands are matched ignoring letter case, as the game's lookup does.
    int GlobalKeyNamed(const QByteArray& name, const QString& file, int line);

private:
    QHash<QByteArray, int> buttonAt;
    QHash<QByteArray, int> setAt;
    QHash<QByteArray, int> globalKeyAt;
};

namespace mCommandSets {

// The longest line the game's INI reader takes (INI_MAX_CHARS_PER_LINE
// less its terminator); it cuts a longer one and reads the rest as a line
// of its own.
constexpr int MaxLineLength = 1027;

// The files read, in the game's order, below Data\INI: the defaults, the
// buttons, the sets, the keyboard's global commands.
const QList<QByteArray>& FileNames();

// Reads the CommandButton, CommandSet and CommandMap blocks of one INI text into mod,
// later definitions of a name merged into the earlier ones field by field.
// file names the text in messages. Raises EModDataError, with the line, for
// what the game refuses: an unknown block or field (names are compared with
// their letter case), a line too long, a block without "End", a field
// without a value, a slot that is no number from 1 to 18 or names a button
// not defined before.
void ReadText(QByteArrayView bytes, const QString& file, TModData& mod);

// Reads a mod's data: from an archive (.big) whose Data\INI entries hold the
// files, or from a folder (the folder itself, or INI or Data\INI below it,
// names in any letter case) with the archives in that folder behind it, a
// loose file before an archive's entry and the first archive in name order
// before the others, as the game's file system takes them. A path to an
// .ini file stands for its folder. Raises EModDataError when there is no
// CommandSet.ini, a file cannot be read or a text is refused.
TModData Load(const QString& path);

} // namespace mCommandSets
