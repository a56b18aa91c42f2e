#include "mHotkeys.h"

#include "mCSF.h"
#include "mGameText.h"
#include "mGlobal.h"

#include <bitset>

namespace {

THotkeyButton ButtonIn(const TModData& mod, const TCommandSet& set, int slot, const TCSF& table) {
    THotkeyButton shown;
    shown.slot = slot;
    shown.button = set.buttonAt[size_t(slot - 1)];
    shown.label = mod.buttons[shown.button].textLabel;
    if (shown.label.isEmpty())
        return shown; // the game fetches "": no text, no key
    const int entry = table.FindLabel(shown.label);
    if (entry > 0) {
        shown.text = mGameText::StrippedSpaces(table.Value(entry));
    } else {
        // What the game shows for a label it lacks (GameText.cpp fetch).
        shown.missing = true;
        shown.text = QStringLiteral("MISSING: '%1'").arg(QString::fromLatin1(shown.label));
    }
    shown.key = mGameText::HotkeyOf(shown.text);
    return shown;
}

QString FreeLetters(const THotkeyConflict& conflict, const std::bitset<256>& taken) {
    QString free;
    for (qsizetype b = 1; b < conflict.buttons.size(); ++b) {
        for (const QChar c : conflict.buttons[b].text) {
            const char16_t unit = c.unicode();
            if (unit >= 0x80 || !QChar::isLetterOrNumber(unit))
                continue;
            const unsigned char key = uchar(unit >= 'A' && unit <= 'Z' ? unit + 32 : unit);
            const QChar shown = QChar(key).toUpper();
            if (!taken[key] && mGameText::IsUsableKey(key) && !free.contains(shown))
                free += shown;
        }
    }
    return free;
}

} // namespace

namespace mHotkeys {

QList<int> RegisteringSlots(const TModData& mod, int set) {
    const TCommandSet& commands = mod.sets[set];
    QList<int> exits, others;
    for (int slot = 1; slot <= TCommandSet::SlotCount; ++slot) {
        const int button = commands.buttonAt[size_t(slot - 1)];
        if (button < 0)
            continue;
        const TCommandButton& shown = mod.buttons[button];
        if (shown.ExitsContainer())
            exits.append(slot);
        else if (!shown.IsScriptOnly())
            others.append(slot);
    }
    return exits + others;
}

TSetHotkeys OfSet(const TModData& mod, int set, const TCSF& table) {
    TSetHotkeys keys;
    keys.set = set;
    const TCommandSet& commands = mod.sets[set];
    QHash<unsigned char, int> conflictOf; // key -> conflict
    QHash<unsigned char, int> holderOf;   // key -> the button that took it
    std::bitset<256> taken;
    for (const int slot : RegisteringSlots(mod, set)) {
        const THotkeyButton shown = ButtonIn(mod, commands, slot, table);
        keys.buttons.append(shown);
        if (shown.missing)
            keys.missing.append(shown);
        if (!shown.key)
            continue;
        const unsigned char key = *shown.key;
        if (!mGameText::IsUsableKey(key))
            keys.unusable.append(shown);
        if (!taken[key]) {
            taken[key] = true;
            holderOf.insert(key, int(keys.buttons.size() - 1));
            continue;
        }
        int at = conflictOf.value(key, -1);
        if (at < 0) {
            THotkeyConflict conflict;
            conflict.key = key;
            conflict.buttons.append(keys.buttons[holderOf.value(key)]);
            keys.conflicts.append(conflict);
            at = int(keys.conflicts.size() - 1);
            conflictOf.insert(key, at);
        }
        keys.conflicts[at].buttons.append(shown);
    }
    for (THotkeyConflict& conflict : keys.conflicts)
        conflict.free = FreeLetters(conflict, taken);
    return keys;
}

QList<TSetHotkeys> OfMod(const TModData& mod, const TCSF& table) {
    QList<TSetHotkeys> all;
    all.reserve(mod.sets.size());
    for (int set = 0; set < mod.sets.size(); ++set)
        all.append(OfSet(mod, set, table));
    return all;
}

QHash<QByteArray, QList<int>> SetsByLabel(const TModData& mod) {
    QHash<QByteArray, QList<int>> sets;
    for (int set = 0; set < mod.sets.size(); ++set) {
        for (const int slot : RegisteringSlots(mod, set)) {
            const QByteArray label = mGlobal::LowerCaseASCII(
                mod.buttons[mod.sets[set].buttonAt[size_t(slot - 1)]].textLabel);
            QList<int>& users = sets[label];
            if (users.isEmpty() || users.last() != set)
                users.append(set);
        }
    }
    return sets;
}

} // namespace mHotkeys
