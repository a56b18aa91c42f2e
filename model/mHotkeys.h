// The hotkeys a mod's command sets get from a string table, as the game's
// control bar hands them out (ControlBar.cpp setControlCommand,
// ControlBarCommand.cpp populateCommand, HotKey.cpp addHotKey): in slot
// order each button takes the key of its label's text; a key already taken
// is dropped, so the later button has none.
#pragma once

#include "mCommandSets.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

class TCSF;

// One button of a set that takes a key, as the game registers it.
struct THotkeyButton {
    int slot = 0;   // 1 to 18
    int button = 0; // in TModData::buttons
    QByteArray label;
    QString text; // as the game shows it; "MISSING: 'LABEL'" for a missing label
    bool missing = false;
    std::optional<unsigned char> key;
};

// Buttons of one set whose texts bind the same key: the first keeps it.
struct THotkeyConflict {
    unsigned char key = 0;
    QList<THotkeyButton> buttons;
    // Letters of the later buttons' texts that no button of the set binds
    // and no global command takes, in upper case: keys they could take
    // instead.
    QString free;
};

// A button whose key a global command of CommandMap.ini takes first: the
// key's release never reaches the control bar.
struct TGlobalClash {
    int globalKey = 0; // in TModData::globalKeys
    THotkeyButton button;
    QString free; // as for a conflict
};

struct TSetHotkeys {
    int set = 0;                  // in TModData::sets
    QList<THotkeyButton> buttons; // in the order they register
    QList<THotkeyConflict> conflicts;
    QList<THotkeyButton> missing;  // buttons whose label the table lacks
    QList<THotkeyButton> unusable; // buttons whose key no key press gives
    QList<TGlobalClash> globals;   // buttons that hold a key a global command takes
};

// The text and key of each label as the table gives them, looked up once
// and kept until told that the label's entry changed.
class THotkeyTexts {
public:
    struct TText {
        QString text; // as the game shows it; "MISSING: 'LABEL'" for a missing label
        bool missing = false;
        std::optional<unsigned char> key;
    };
    explicit THotkeyTexts(const TCSF& table) : table(table) {}
    // The label as the buttons name it, letter case as written.
    const TText& Of(const QByteArray& label);
    void Forget(const QByteArray& label) { texts.remove(label); }

private:
    const TCSF& table;
    QHash<QByteArray, TText> texts;
};

namespace mHotkeys {

// The buttons of the set that take a key, in the order the game registers
// them: a set with exit buttons is a transport's, whose exit buttons go
// first; elsewhere they are skipped. Empty slots and script-only buttons take
// no key. Buttons the game hides after setting them up keep theirs.
QList<int> RegisteringSlots(const TModData& mod, int set);

// The set's hotkeys against the table.
TSetHotkeys OfSet(const TModData& mod, int set, const TCSF& table);
TSetHotkeys OfSet(const TModData& mod, int set, THotkeyTexts& texts);
// Every set's, in the mod's order.
QList<TSetHotkeys> OfMod(const TModData& mod, const TCSF& table);

// The sets whose buttons show each label, by label in lower case: the sets
// an edit of that label's text changes.
QHash<QByteArray, QList<int>> SetsByLabel(const TModData& mod);

} // namespace mHotkeys
