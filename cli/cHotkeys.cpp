// The command that finds the hotkeys a table makes collide on a mod's
// control bar.
#include "cCommon.h"

#include "mCommandSets.h"
#include "mGameText.h"
#include "mGlobal.h"
#include "mHotkeys.h"

#include <algorithm>
#include <new>

namespace {

// The one flag of the hotkeys command: AddHotkeyCommands registers this same string and Hotkeys
// asks for it, so the two cannot drift apart.
const QString Suggest = QStringLiteral("--suggest");

// Mod data or a table that cannot be read is a wrong use (exit 2), apart
// from a table with conflicts (exit 1).
TModData LoadMod(const QString& path) {
    // A failed read is reported with its own message, and running out of memory with the path in
    // front; both give the wrong-use exit.
    try {
        return mCommandSets::Load(path);
    } catch (const EError& error) {
        Refuse(error.Message(), WrongUsage);
    } catch (const std::bad_alloc&) {
        Refuse(QStringLiteral("%1: %2").arg(path, QLatin1String(mGlobal::NotEnoughMemoryMessage)),
               WrongUsage);
    }
}

void LoadAnyTable(TCSF& table, const QString& path) {
    // The format comes from the path's extension, and an extension that names none is read as a
    // CSF table rather than refused.
    const TTableFormat* format = mFormats::ByPath(path);
    try {
        LoadTableIn(table, path, format ? *format : mFormats::Csf());
    } catch (const EError& error) {
        Refuse(QStringLiteral("%1: %2").arg(path, error.Message()), WrongUsage);
    } catch (const std::bad_alloc&) {
        Refuse(QStringLiteral("%1: %2").arg(path, QLatin1String(mGlobal::NotEnoughMemoryMessage)),
               WrongUsage);
    }
}

QString Shown(const TModData& mod, const THotkeyButton& button) {
    // Gives one holder as NAME=LABEL, where button.button indexes the mod's buttons; a button
    // named Attack with label A shows as "Attack=A".
    return QString::fromLatin1(mod.buttons[button.button].name + '=' + button.label);
}

// What the table leaves without a key, on standard error: the output keeps
// one conflict a line.
void TellOthers(const TModData& mod, const TSetHotkeys& set) {
    const QString name = QString::fromLatin1(mod.sets[set.set].name);
    // One note per button whose label the table lacks.
    for (const THotkeyButton& button : set.missing)
        WriteError(
            QStringLiteral("%1: %2: the table has no such label").arg(name, Shown(mod, button)));
    // One note per button whose key no key press can give, naming that key.
    for (const THotkeyButton& button : set.unusable)
        WriteError(QStringLiteral("%1: %2: no key press gives the key %3")
                       .arg(name, Shown(mod, button), mGameText::KeyName(*button.key)));
}

int Hotkeys(const TArguments& args) {
    // Registration fixes the positional count at exactly two (the mod, then the table), so both
    // indexes are in range.
    const TModData mod = LoadMod(args.Positional()[0]);
    TCSF table;
    LoadAnyTable(table, args.Positional()[1]);
    QList<TSetHotkeys> sets = mHotkeys::OfMod(mod, table);
    // Sets come out ordered by name whatever order OfMod returns them in, and the stable sort
    // keeps sets of equal names in their found order.
    std::stable_sort(sets.begin(), sets.end(), [&](const TSetHotkeys& a, const TSetHotkeys& b) {
        return mod.sets[a.set].name < mod.sets[b.set].name;
    });
    const bool suggest = args.Has(Suggest);
    QString out;
    int conflicts = 0;
    for (TSetHotkeys& set : sets) {
        // Notes go to standard error as each set is reached, while its conflict lines wait in out;
        // all notes therefore appear before any output line.
        TellOthers(mod, set);
        // A global command that takes a key comes before every button.
        struct TLine {
            // Position on the bar, used only to order the lines.
            int slot;
            unsigned char key;
            // Every button or command that claims the key, in order; the first keeps the key.
            QStringList holders;
            // The free letters, printed only with --suggest.
            QString free;
        };
        QList<TLine> lines;
        // A clash with a global command lists the CommandMap entry first, then the button.
        for (const TGlobalClash& clash : set.globals)
            lines.append({clash.button.slot,
                          *clash.button.key,
                          {QStringLiteral("CommandMap=") +
                               QString::fromLatin1(mod.globalKeys[clash.globalKey].name),
                           Shown(mod, clash.button)},
                          clash.free});
        for (const THotkeyConflict& conflict : set.conflicts) {
            QStringList holders;
            for (const THotkeyButton& button : conflict.buttons)
                holders.append(Shown(mod, button));
            // A conflict is placed by the slot of its first button.
            lines.append({conflict.buttons[0].slot, conflict.key, holders, conflict.free});
        }
        // Global lines are appended before conflicts and the sort is stable, so for a tie a global
        // clash at slot 3 still prints before a conflict at slot 3.
        std::stable_sort(lines.begin(), lines.end(),
                         [](const TLine& a, const TLine& b) { return a.slot < b.slot; });
        const QString name = QString::fromLatin1(mod.sets[set.set].name);
        for (const TLine& line : lines) {
            // Every printed line counts, with or without --suggest; notes sent to standard error
            // never count.
            ++conflicts;
            const QString key = mGameText::KeyName(line.key);
            // Tab-separated as SET, KEY, then each holder, e.g. three fields plus one per holder.
            out += name + QLatin1Char('\t') + key + QLatin1Char('\t') +
                   line.holders.join(QLatin1Char('\t')) + QLatin1Char('\n');
            // The suggestion follows its conflict line and repeats the set and key, so each line
            // stands alone.
            if (suggest)
                out += QStringLiteral("%1\t%2\tfree: %3\n").arg(name, key, line.free);
        }
    }
    WriteOut(out);
    // Any conflict line gives the refused exit; the notes alone never do.
    return conflicts == 0 ? Success : Refused;
}

} // namespace

void AddHotkeyCommands(std::vector<TCommand>& commands) {
    // Fields in order: name, synopsis, summary, example, fewest and most positional arguments
    // (here exactly two), flags, options taking a value, and the function to run.
    commands.push_back(
        {QStringLiteral("hotkeys"),
         QStringLiteral("hotkeys MOD TABLE [--suggest]"),
         QStringLiteral("hotkeys that collide in the mod's command sets, one a line: "
                        "SET, KEY, BUTTON=LABEL... (the first keeps the key); --suggest adds "
                        "the free letters; exit 1 if any"),
         QStringLiteral("verbatel-cli hotkeys MyMod german.csf --suggest"),
         2,
         2,
         {Suggest},
         {},
         Hotkeys});
}
