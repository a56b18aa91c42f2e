// Any text either reads as command buttons and sets or raises the reader's
// own error naming the file and line; what it reads holds only buttons that
// exist, and their hotkeys against a table come out whole.
#include "mCSF.h"
#include "mCommandSets.h"
#include "mHotkeys.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    TModData mod;
    try {
        // Read twice, as the defaults and the buttons file are: the second
        // merges into the first.
        mCommandSets::ReadText(input, QStringLiteral("a.ini"), mod);
        mCommandSets::ReadText(input, QStringLiteral("b.ini"), mod);
    } catch (const EModDataError& error) {
        if (!error.Message().startsWith(QLatin1String("a.ini:")) &&
            !error.Message().startsWith(QLatin1String("b.ini:")))
            abort();
        return 0;
    }
    for (const TCommandSet& set : mod.sets) {
        for (const int button : set.buttonAt) {
            if (button < -1 || button >= mod.buttons.size())
                abort();
        }
    }
    TCSF table;
    table.NewTable(0);
    for (const TCommandButton& button : mod.buttons) {
        if (!button.textLabel.isEmpty() && button.textLabel.size() % 2)
            table.AddEntry(button.textLabel, QString::fromLatin1(button.textLabel));
    }
    for (const TSetHotkeys& set : mHotkeys::OfMod(mod, table)) {
        for (const THotkeyConflict& conflict : set.conflicts) {
            if (conflict.buttons.size() < 2)
                abort();
        }
    }
    mHotkeys::SetsByLabel(mod);
    return 0;
}
