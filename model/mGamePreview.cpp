#include "mGamePreview.h"

#include "mGameText.h"
#include "mPlaceholders.h"

namespace {

using mGamePreview::TMark;
using mGamePreview::TPreview;

// A '&' that marks a key: neither drawn nor given a place.
constexpr unsigned char Dropped = 0x80;

// Where the text ends for the game: a stored 0 ends it, and the .csf reader
// stops turning the units back at the first one stored as 0 (U+FFFF).
QStringView ReadPart(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i].unicode() == 0 || text[i].unicode() == 0xFFFF)
            return text.left(i);
    return text;
}

bool IsControl(QChar c) {
    return c != QLatin1Char('\n') && c.category() == QChar::Other_Control;
}

// A button's drawing (render2dsentence.cpp, Build_Sentence_Not_Centered):
// a '&' followed by a character above the space is not drawn, nor is that
// character, whose place is kept.
bool MarksKey(QStringView text, qsizetype i) {
    return text[i] == QLatin1Char('&') && i + 1 < text.size() && text[i + 1].unicode() > u' ';
}

// The key the button draws in the place of the last hidden character
// (W3DDisplayString.cpp, draw): searchHotKey's byte, not lower-cased,
// widened back as a signed char.
QChar DrawnKey(QStringView text) {
    const qsizetype marker = text.indexOf(QLatin1Char('&'));
    const auto byte = static_cast<signed char>(text[marker + 1].unicode() & 0xFF);
    return QChar(static_cast<char16_t>(byte));
}

void Append(TPreview& preview, QChar c, unsigned char marks) {
    if (preview.runs.empty() || preview.runs.back().marks != marks)
        preview.runs.push_back({QString(), marks});
    preview.runs.back().text.append(c);
}

// The runs of a text as the game has it once read.
TPreview Drawn(QStringView text) {
    std::vector<TPlaceholder> placeholders;
    mPlaceholders::Find(text, placeholders);
    std::vector<unsigned char> marks(size_t(text.size()), TMark::Plain);
    for (const TPlaceholder& placeholder : placeholders)
        for (qsizetype i = placeholder.at; i < placeholder.at + placeholder.length; ++i)
            marks[size_t(i)] |= TMark::Placeholder;
    qsizetype lastHidden = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (MarksKey(text, i)) {
            marks[size_t(i)] = Dropped;
            marks[size_t(++i)] |= TMark::Hidden;
            lastHidden = i;
        } else if (IsControl(text[i])) {
            marks[size_t(i)] |= TMark::Control;
        }
    }
    // A key with no hidden place is a blank or a control character, drawn
    // where the text starts: nothing to see.
    const bool drawsKey = lastHidden >= 0 && mGameText::HotkeyOf(text).has_value();
    TPreview preview;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (marks[size_t(i)] == Dropped)
            continue;
        if (drawsKey && i == lastHidden)
            Append(preview, DrawnKey(text),
                   static_cast<unsigned char>((marks[size_t(i)] & ~TMark::Hidden) | TMark::Hotkey));
        else
            Append(preview, text[i], marks[size_t(i)]);
    }
    return preview;
}

} // namespace

TPreview mGamePreview::OfText(QStringView text) {
    return Drawn(mGameText::StrippedSpaces(ReadPart(text)));
}

// GameText.cpp, fetch: format(L"MISSING: '%hs'", label).
TPreview mGamePreview::OfMissing(QByteArrayView label) {
    TPreview preview = Drawn(QStringLiteral("MISSING: '%1'").arg(QString::fromLatin1(label)));
    preview.missing = true;
    return preview;
}

QString mGamePreview::Characters(const TPreview& preview) {
    QString characters;
    for (const TRun& run : preview.runs)
        characters += run.text;
    return characters;
}
