// What the game draws of a text, as runs of characters each with how it is
// drawn: the text after the game has read it (its spaces stripped), with
// its hotkey as a button draws it and its placeholders marked. The window's
// Game Preview shows these runs; docs/game-text.md tells each rule and its
// place in the game's source.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <vector>

namespace mGamePreview {

// How the game draws a run; a run can carry several marks.
enum TMark : unsigned char {
    Plain = 0,
    // A placeholder the game fills in before it draws the text.
    Placeholder = 1,
    // The character after a '&' that marks a key: its place is kept, but
    // nothing is drawn there.
    Hidden = 2,
    // The key, drawn in the bold font in the hotkey colour over the place
    // of the last hidden character: the character after the first '&', cut
    // to its low byte and widened back with its sign, so "&Строить" shows
    // "!троить" and "&Ärger" shows U+FFC4 where the 'Ä' was.
    Hotkey = 4,
    // A control character other than a line break (a tab, a CR): drawn as
    // the font's glyph for its code, without tab stops.
    Control = 8,
};

struct TRun {
    QString text;
    unsigned char marks = Plain;
    bool operator==(const TRun& other) const { return marks == other.marks && text == other.text; }
};

struct TPreview {
    std::vector<TRun> runs;
    // The text the game shows for a label its tables lack.
    bool missing = false;
};

// A label's text as the game shows it in a button: cut at the first U+0000
// or U+FFFF (the end of a text as the game reads a .csf), its spaces
// stripped as the game strips them, its keys and placeholders marked.
TPreview OfText(QStringView text);

// What the game shows for a label it does not have: "MISSING: 'LABEL'", the
// label's bytes widened one by one, drawn as any text is (not stripped).
TPreview OfMissing(QByteArrayView label);

// The characters the runs hold, in order.
QString Characters(const TPreview& preview);

} // namespace mGamePreview
