/*
 * Works out, for each command set of a mod, which key each button's text binds and where those
 * keys collide. RegisteringSlots fixes the order in which buttons claim keys. OfSet walks that
 * order, looking each label's text up once through a THotkeyTexts cache, which OfMod shares across
 * all sets. The first button to claim a key holds it, and later claimants are gathered into
 * conflicts. Keys taken by control-bar-blocking global commands are then added, so suggested free
 * letters avoid them too.
 */
#include "mHotkeys.h"

#include "mCSF.h"
#include "mGameText.h"
#include "mGlobal.h"

#include <array>
#include <bitset>

namespace {

// Slots are 1-based and buttonAt is 0-based, so slot 1 reads buttonAt[0]; callers pass only slots
// from RegisteringSlots, whose button index is never negative.
THotkeyButton ButtonIn(const TModData& mod, const TCommandSet& set, int slot, THotkeyTexts& texts) {
    THotkeyButton shown;
    shown.slot = slot;
    shown.button = set.buttonAt[size_t(slot - 1)];
    shown.label = mod.buttons[shown.button].textLabel;
    if (shown.label.isEmpty())
        return shown; // the game fetches "": no text, no key
    // The fields are copied out at once, before any later insert into the cache can move the
    // entry.
    const THotkeyTexts::TText& text = texts.Of(shown.label);
    shown.text = text.text;
    shown.missing = text.missing;
    shown.key = text.key;
    return shown;
}

// The letters of the texts, in upper case, whose keys are not taken.
QString FreeLetters(const QList<THotkeyButton>& buttons, const std::bitset<256>& taken) {
    QString free;
    for (const THotkeyButton& button : buttons) {
        for (const QChar c : button.text) {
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

// Memoised by label exactly as written, so labels differing only in case are looked up separately;
// only an index above zero counts as found. A missing label's placeholder text still yields a key
// through HotkeyOf.
const THotkeyTexts::TText& THotkeyTexts::Of(const QByteArray& label) {
    const auto known = texts.constFind(label);
    if (known != texts.cend())
        return *known;
    TText made;
    const int entry = table.FindLabel(label);
    if (entry > 0) {
        made.text = mGameText::StrippedSpaces(table.Value(entry));
    } else {
        // What the game shows for a label it lacks (GameText.cpp fetch).
        made.missing = true;
        made.text = QStringLiteral("MISSING: '%1'").arg(QString::fromLatin1(label));
    }
    made.key = mGameText::HotkeyOf(made.text);
    // insert returns an iterator to the stored copy, so the reference points into the cache rather
    // than at the local.
    return *texts.insert(label, made);
}

namespace mHotkeys {

// Exits and others are collected apart, each in slot order; exits in slots 5 and 9 and others in 1
// and 2 give 5, 9, 1, 2.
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
    THotkeyTexts texts(table);
    return OfSet(mod, set, texts);
}

TSetHotkeys OfSet(const TModData& mod, int set, THotkeyTexts& texts) {
    TSetHotkeys keys;
    keys.set = set;
    const TCommandSet& commands = mod.sets[set];
    // Both hold indices into keys.buttons and keys.conflicts respectively; -1 means none yet.
    std::array<int, 256> holderOf;   // key -> the button that took it
    std::array<int, 256> conflictOf; // key -> its conflict
    holderOf.fill(-1);
    conflictOf.fill(-1);
    std::array<int, 256> globalOf; // key -> the first global command that takes it
    globalOf.fill(-1);
    // Only the first control-bar-blocking global command per character is recorded.
    for (int g = 0; g < mod.globalKeys.size(); ++g) {
        const TGlobalKey& global = mod.globalKeys[g];
        if (global.BlocksControlBar() && globalOf[global.Character()] < 0)
            globalOf[global.Character()] = g;
    }
    std::bitset<256> taken;
    for (const int slot : RegisteringSlots(mod, set)) {
        const THotkeyButton shown = ButtonIn(mod, commands, slot, texts);
        keys.buttons.append(shown);
        if (shown.missing)
            keys.missing.append(shown);
        if (!shown.key)
            continue;
        const unsigned char key = *shown.key;
        // An unusable key is noted but still claims the key, so a later button with it still
        // counts as a conflict.
        if (!mGameText::IsUsableKey(key))
            keys.unusable.append(shown);
        if (!taken[key]) {
            taken[key] = true;
            holderOf[key] = int(keys.buttons.size() - 1);
            // A global clash is recorded only for the holder; later buttons with that key appear
            // only in the conflict.
            if (globalOf[key] >= 0)
                keys.globals.append({globalOf[key], shown, QString()});
            continue;
        }
        // Created on the second claimant and seeded with the holder, so buttons[0] is always the
        // button that keeps the key.
        if (conflictOf[key] < 0) {
            THotkeyConflict conflict;
            conflict.key = key;
            conflict.buttons.append(keys.buttons[holderOf[key]]);
            keys.conflicts.append(conflict);
            conflictOf[key] = int(keys.conflicts.size() - 1);
        }
        keys.conflicts[conflictOf[key]].buttons.append(shown);
    }
    // Global keys join taken only now, after holding was decided, so they only narrow the
    // suggestions.
    for (int key = 0; key < 256; ++key)
        taken[size_t(key)] = taken[size_t(key)] || globalOf[size_t(key)] >= 0;
    for (THotkeyConflict& conflict : keys.conflicts)
        conflict.free = FreeLetters(conflict.buttons.mid(1), taken);
    for (TGlobalClash& clash : keys.globals)
        clash.free = FreeLetters({clash.button}, taken);
    return keys;
}

QList<TSetHotkeys> OfMod(const TModData& mod, const TCSF& table) {
    THotkeyTexts texts(table);
    QList<TSetHotkeys> all;
    all.reserve(mod.sets.size());
    for (int set = 0; set < mod.sets.size(); ++set)
        all.append(OfSet(mod, set, texts));
    return all;
}

QHash<QByteArray, QList<int>> SetsByLabel(const TModData& mod) {
    QHash<QByteArray, QList<int>> sets;
    for (int set = 0; set < mod.sets.size(); ++set) {
        for (const int slot : RegisteringSlots(mod, set)) {
            const QByteArray label = mGlobal::LowerCaseASCII(
                mod.buttons[mod.sets[set].buttonAt[size_t(slot - 1)]].textLabel);
            QList<int>& users = sets[label];
            // Sets are visited in ascending order, so checking only the last entry keeps a set
            // from being listed twice when several of its slots show the label.
            if (users.isEmpty() || users.last() != set)
                users.append(set);
        }
    }
    return sets;
}

} // namespace mHotkeys
